#include "ShellFixture.h"

#include "base/IniFile.h"
#include "base/LanguageFile.h"
#include "base/LayoutReset.h"
#include "base/Paths.h"
#include "base/SafeWrite.h"
#include "planner/ComplexNames.h"
#include "planner/ComplexReport.h"
#include "shell/KeptAside.h"
#include "shell/LiveFileHold.h"
#include "support/FileSizeLimit.h"
#include "support/HeldToPermissions.h"
#include "support/TestEnv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QUrl>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace korvalt;
using test::readBytes;
using test::writeBytes;

namespace {

// Another byte at the end of the file, which keeps its size and its times.
bool changeLastByte(const QString &path)
{
    struct stat before;
    if (::stat(QFile::encodeName(path).constData(), &before) != 0)
        return false;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite) || !file.seek(file.size() - 1))
            return false;
        char last = 0;
        if (!file.getChar(&last) || !file.seek(file.size() - 1) || !file.putChar(char(last ^ 0x5a)))
            return false;
    }
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// The stamp earlier versions noted of a file: its inode, size and time of
// change.
QString oldFormStamp(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("none");
    return QStringLiteral("%1:%2:%3.%4")
        .arg(quint64(status.st_ino))
        .arg(qint64(status.st_size))
        .arg(qint64(status.st_mtim.tv_sec))
        .arg(qint64(status.st_mtim.tv_nsec), 9, 10, QLatin1Char('0'));
}

// What happens to the database file after a log was kept aside from it.
enum class Change {
    None,
    TimeTouched,  // its time of change set, nothing written
    CopyWithTime, // an identical copy put in its place, with the file's times
    CopyNewTime,  // an identical copy put in its place, with times of its own
    ByteChanged,  // one byte written, its size and times as they were
    Grown,        // a page added
    Removed,
};

bool changeFile(const QString &path, Change how)
{
    switch (how) {
    case Change::None:
        return true;
    case Change::TimeTouched: {
        QFile file(path);
        return file.open(QIODevice::ReadWrite) &&
               file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
    }
    case Change::CopyWithTime:
    case Change::CopyNewTime:
        return test::copyInPlace(path, how == Change::CopyWithTime);
    case Change::ByteChanged:
        return changeLastByte(path);
    case Change::Grown: {
        QFile file(path);
        return file.open(QIODevice::Append) && file.write(QByteArray(4096, '\0')) == 4096;
    }
    case Change::Removed:
        return QFile::remove(path);
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Change)

// The note of the log files a restore keeps aside, how the start reads it back
// and what it does with them by what the database file holds then.
class TestKeptAside : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { test::resetProfile(); }

    // The note of the files a failed restore kept aside reads back as written,
    // whatever their paths hold (blanks at the ends, ";", "->", a line break,
    // letters outside ASCII): the settings file gets none of it bare. A pair
    // that is not a side file of the game beside its hidden name is not taken.
    void keptAsideNoteReadsBack()
    {
        const QString folder = test::freshDir(QStringLiteral(" Папка; a -> b\nc "));
        const QString target = folder + "/korvalt.mdb";
        QVERIFY(test::makeShellFixture(target, 1, {}));
        const QString live = datastore::liveDatabasePath("Korvalt");
        QVERIFY(QDir().mkpath(QFileInfo(live).absolutePath()));
        QVERIFY(QFile::link(target, live));
        const datastore::KeptAside kept{
            datastore::liveFileStamp("Korvalt"),
            {{target + "-wal", folder + "/.korvalt.mdb-wal.aside-Ab12Cd", QString()},
             {live + "-shm", datastore::dataDir("Korvalt") + ".korvalt.mdb-shm.aside-x9Y8z7", QString()}}};
        QVERIFY(datastore::writeKeptAside("Korvalt", kept));
        const QString value = IniFile(settings::filePath()).readString("MAIN", "KEPTASIDE_TC", "");
        QVERIFY2(!value.contains(QLatin1Char('\n')) && !value.contains(QStringLiteral("Папка")),
                 qPrintable(value));
        const datastore::KeptAside read = datastore::readKeptAside("Korvalt");
        QCOMPARE(read.liveStamp, kept.liveStamp);
        QVERIFY(!read.underWay);
        QCOMPARE(read.files.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(read.files.at(i).path, kept.files.at(i).path);
            QCOMPARE(read.files.at(i).keptAs, kept.files.at(i).keptAs);
        }
        QVERIFY(datastore::readKeptAside("Korvalt R").isEmpty());
        datastore::KeptAside underWay = kept;
        underWay.underWay = true;
        QVERIFY(datastore::writeKeptAside("Korvalt", underWay));
        QVERIFY(datastore::readKeptAside("Korvalt").underWay);
        QCOMPARE(datastore::readKeptAside("Korvalt").liveStamp, kept.liveStamp);

        const QString dir = datastore::dataDir("Korvalt");
        const auto pair = [](const QString &path, const QString &keptAs) {
            return QString::fromLatin1(QUrl::toPercentEncoding(path, "/") + " -> " +
                                       QUrl::toPercentEncoding(keptAs, "/"));
        };
        const QStringList notOurs{
            pair(dir + "notes.txt", dir + ".notes.txt.aside-Ab12Cd"),
            pair(live + "-wal", folder + "/.korvalt.mdb-wal.aside-Ab12Cd"),
            pair(live + "-wal", dir + ".korvalt.mdb-shm.aside-Ab12Cd"),
            pair(live + "-wal", dir + "korvalt.mdb"),
            pair(datastore::liveDatabasePath("Korvalt R") + "-wal", dir + ".korvalt.mdb-wal.aside-Ab12Cd"),
        };
        QVERIFY(settings::write(settings::MainKeptAsideTC, kept.liveStamp + "; " + notOurs.join("; ")));
        QVERIFY(datastore::readKeptAside("Korvalt").isEmpty());

        // Nothing kept: the note goes.
        QVERIFY(datastore::writeKeptAside("Korvalt", {}));
        QCOMPARE(IniFile(settings::filePath()).readString("MAIN", "KEPTASIDE_TC", "<none>"), QString());
    }

    // A file kept aside goes back only to a free name, and only beside the
    // database file it was kept from; one no longer under its kept name is
    // dropped.
    void keptAsideGoesBackBesideItsFile()
    {
        QVERIFY(test::placeLiveFixture("Korvalt", 1, {}));
        const QString live = datastore::liveDatabasePath("Korvalt");
        const QString keptAs = datastore::dataDir("Korvalt") + ".korvalt.mdb-wal.aside-Ab12Cd";
        const auto write = [](const QString &path, const QByteArray &bytes) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        const auto read = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
        };
        QVERIFY(write(keptAs, "log"));
        datastore::KeptAside kept{datastore::liveFileStamp("Korvalt"), {{live + "-wal", keptAs, QString()}}};

        // The database file changed since (another program wrote it, or it was replaced).
        QVERIFY(changeFile(live, Change::Grown));
        datastore::KeptAside left = datastore::settleKeptAside("Korvalt", kept);
        QCOMPARE(left.files.size(), 1);
        QVERIFY(!left.files.first().reason.isEmpty());
        QCOMPARE(read(keptAs), QByteArray("log"));
        QVERIFY(!QFileInfo::exists(live + "-wal"));
        // Those of a restore cut short are the replaced file's: dropped, and left where they are.
        kept.underWay = true;
        QVERIFY(datastore::settleKeptAside("Korvalt", kept).isEmpty());
        QCOMPARE(read(keptAs), QByteArray("log"));
        QVERIFY(!QFileInfo::exists(live + "-wal"));
        kept.underWay = false;

        // The name taken: nothing is replaced.
        kept.liveStamp = datastore::liveFileStamp("Korvalt");
        QVERIFY(write(live + "-wal", "other"));
        left = datastore::settleKeptAside("Korvalt", kept);
        QCOMPARE(left.files.size(), 1);
        QCOMPARE(read(live + "-wal"), QByteArray("other"));
        QCOMPARE(read(keptAs), QByteArray("log"));

        QVERIFY(QFile::remove(live + "-wal"));
        QVERIFY(datastore::settleKeptAside("Korvalt", kept).isEmpty());
        QCOMPARE(read(live + "-wal"), QByteArray("log"));
        QVERIFY(!QFileInfo::exists(keptAs));
        // Gone from its kept name: dropped.
        QVERIFY(datastore::settleKeptAside("Korvalt", kept).isEmpty());
    }

    // Whether the database file is the one a log was kept from is decided by
    // what it holds, not by where it lies on the disk: an identical copy put in
    // its place keeps the log, also one of a restore cut short; a file that
    // holds other bytes, even of the same size and time, does not.
    void keptAsideFollowsWhatTheFileHolds_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("underWay");
        QTest::addColumn<bool>("sameFile");
        QTest::newRow("untouched") << Change::None << false << true;
        QTest::newRow("its time touched") << Change::TimeTouched << false << true;
        QTest::newRow("a copy in place, times kept") << Change::CopyWithTime << false << true;
        QTest::newRow("a copy in place, times new") << Change::CopyNewTime << false << true;
        QTest::newRow("a copy in place, restore under way") << Change::CopyWithTime << true << true;
        QTest::newRow("a copy in place, times new, restore under way") << Change::CopyNewTime << true << true;
        QTest::newRow("a byte written, size and times kept") << Change::ByteChanged << false << false;
        QTest::newRow("a byte written, restore under way") << Change::ByteChanged << true << false;
        QTest::newRow("grown") << Change::Grown << false << false;
        QTest::newRow("removed") << Change::Removed << false << false;
    }
    void keptAsideFollowsWhatTheFileHolds()
    {
        QFETCH(Change, change);
        QFETCH(bool, underWay);
        QFETCH(bool, sameFile);
        QVERIFY(test::placeLiveFixture("Korvalt", 1, {}));
        const QString live = datastore::liveDatabasePath("Korvalt");
        const QString keptAs = datastore::dataDir("Korvalt") + ".korvalt.mdb-wal.aside-Ab12Cd";
        QVERIFY(writeBytes(keptAs, "log"));
        const datastore::KeptAside kept{
            datastore::liveFileStamp("Korvalt"), {{live + "-wal", keptAs, QString()}}, underWay};
        QVERIFY(datastore::writeKeptAside("Korvalt", kept));
        QVERIFY(changeFile(live, change));

        const datastore::KeptAside left =
            datastore::settleKeptAside("Korvalt", datastore::readKeptAside("Korvalt"));
        if (sameFile) {
            QVERIFY(left.isEmpty());
            QCOMPARE(readBytes(live + "-wal"), QByteArray("log"));
            QVERIFY(!QFileInfo::exists(keptAs));
            return;
        }
        // Those of a restore cut short are the replaced file's: dropped, left
        // where they are; others stay kept, with the advice for a changed file.
        QCOMPARE(left.files.size(), underWay ? 0 : 1);
        QCOMPARE(left.changed, !underWay);
        QCOMPARE(readBytes(keptAs), QByteArray("log"));
        QVERIFY(!QFileInfo::exists(live + "-wal"));
    }

    // A restore cut short notes both the file it takes away and the one it
    // puts in place: beside the old file the log goes back, beside the new one
    // the note is done, and beside a third file the log stays kept, with the
    // advice for a changed file. A note of an earlier version names the old
    // file only: any other file is taken for the new one, as then. The note
    // keeps the new file's stamp as a part of its own, which such a version
    // skips.
    void cutShortNoteTellsThreeFiles_data()
    {
        QTest::addColumn<bool>("newNoted");
        QTest::addColumn<int>("found"); // 0 the old file, 1 the new one, 2 a third
        for (const bool newNoted : {true, false}) {
            const char *note = newNoted ? "both noted" : "an earlier version's note";
            QTest::addRow("%s, the old file", note) << newNoted << 0;
            QTest::addRow("%s, the new file", note) << newNoted << 1;
            QTest::addRow("%s, a third file", note) << newNoted << 2;
        }
    }
    void cutShortNoteTellsThreeFiles()
    {
        QFETCH(bool, newNoted);
        QFETCH(int, found);
        QVERIFY(test::placeLiveFixture("Korvalt", 1, {}));
        const QString live = datastore::liveDatabasePath("Korvalt");
        const QString restored = test::freshDir("restored") + "/korvalt.mdb";
        QVERIFY(test::makeShellFixture(restored, 14, {"Kept"}));
        const QString keptAs = datastore::dataDir("Korvalt") + ".korvalt.mdb-wal.aside-Ab12Cd";
        QVERIFY(writeBytes(keptAs, "log"));
        datastore::KeptAside kept{
            datastore::liveFileStamp("Korvalt"), {{live + "-wal", keptAs, QString()}}, true};
        if (newNoted)
            kept.newStamp = archive::fileStamp(restored);
        QVERIFY(datastore::writeKeptAside("Korvalt", kept));
        const QString text = settings::read(settings::MainKeptAsideTC);
        QCOMPARE(text.contains("; into sha256:"), newNoted);
        QCOMPARE(datastore::readKeptAside("Korvalt").newStamp, kept.newStamp);
        if (found >= 1)
            QVERIFY(QFile::remove(live) && QFile::copy(restored, live));
        if (found == 2)
            QVERIFY(changeLastByte(live));

        const datastore::KeptAside left =
            datastore::settleKeptAside("Korvalt", datastore::readKeptAside("Korvalt"));
        if (found == 0) {
            QVERIFY(left.isEmpty());
            QCOMPARE(readBytes(live + "-wal"), QByteArray("log"));
            return;
        }
        QCOMPARE(readBytes(keptAs), QByteArray("log"));
        QVERIFY(!QFileInfo::exists(live + "-wal"));
        if (found == 1 || !newNoted) {
            QVERIFY(left.isEmpty());
            return;
        }
        QCOMPARE(left.files.size(), 1);
        QVERIFY(left.changed);
        QVERIFY(!left.underWay);
        QVERIFY(left.newStamp.isEmpty());
        // Kept like any other from now on: written back, the note no longer
        // names a new file, and a later start still keeps them.
        QVERIFY(datastore::writeKeptAside("Korvalt", left));
        QVERIFY(!settings::read(settings::MainKeptAsideTC).contains("into "));
        QVERIFY(datastore::settleKeptAside("Korvalt", datastore::readKeptAside("Korvalt")).changed);
    }

    // A note an earlier version wrote names the file by its inode, size and
    // time: it keeps working, compared as it was then, and once the file is
    // found to be that one, the note names it by what it holds.
    void keptAsideNotedByAnEarlierVersion_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("underWay");
        QTest::addColumn<bool>("sameFile");
        QTest::newRow("untouched") << Change::None << false << true;
        QTest::newRow("untouched, restore under way") << Change::None << true << true;
        QTest::newRow("written") << Change::Grown << false << false;
        QTest::newRow("replaced") << Change::CopyNewTime << false << false;
    }
    void keptAsideNotedByAnEarlierVersion()
    {
        QFETCH(Change, change);
        QFETCH(bool, underWay);
        QFETCH(bool, sameFile);
        QVERIFY(test::placeLiveFixture("Korvalt", 1, {}));
        const QString live = datastore::liveDatabasePath("Korvalt");
        const QString keptAs = datastore::dataDir("Korvalt") + ".korvalt.mdb-wal.aside-Ab12Cd";
        QVERIFY(writeBytes(keptAs, "log"));
        const QString pair = QString::fromLatin1(QUrl::toPercentEncoding(live + "-wal", "/") + " -> " +
                                                 QUrl::toPercentEncoding(keptAs, "/"));
        QVERIFY(settings::write(settings::MainKeptAsideTC,
                                (underWay ? "restoring " : "") + oldFormStamp(live) + "; " + pair));
        QVERIFY(changeFile(live, change));
        // The name taken at first: the note stays.
        QVERIFY(QDir().mkdir(live + "-wal"));
        datastore::KeptAside left =
            datastore::settleKeptAside("Korvalt", datastore::readKeptAside("Korvalt"));
        QCOMPARE(left.files.size(), 1);
        QCOMPARE(left.changed, !sameFile);
        QVERIFY(!left.underWay);
        QVERIFY(datastore::writeKeptAside("Korvalt", left));
        QVERIFY(QDir().rmdir(live + "-wal"));
        if (!sameFile) {
            QCOMPARE(datastore::settleKeptAside("Korvalt", datastore::readKeptAside("Korvalt")).files.size(),
                     1);
            QCOMPARE(readBytes(keptAs), QByteArray("log"));
            return;
        }
        QCOMPARE(datastore::readKeptAside("Korvalt").liveStamp, datastore::liveFileStamp("Korvalt"));
        // Named by what it holds, an identical copy in its place is the same file.
        QVERIFY(test::copyInPlace(live, false));
        QVERIFY(datastore::settleKeptAside("Korvalt", datastore::readKeptAside("Korvalt")).isEmpty());
        QCOMPARE(readBytes(live + "-wal"), QByteArray("log"));
    }

    // A database file that can't be read can't be told from another: nothing is
    // put back beside it and nothing dropped, also of a restore under way,
    // until it can be read again.
    void keptAsideBesideAnUnreadableFile()
    {
        QVERIFY(test::placeLiveFixture("Korvalt", 1, {}));
        const QString live = datastore::liveDatabasePath("Korvalt");
        const QString keptAs = datastore::dataDir("Korvalt") + ".korvalt.mdb-wal.aside-Ab12Cd";
        QVERIFY(writeBytes(keptAs, "log"));
        const datastore::KeptAside kept{
            datastore::liveFileStamp("Korvalt"), {{live + "-wal", keptAs, QString()}}, true};
        const QFile::Permissions readable = QFile::permissions(live);
        QVERIFY(QFile::setPermissions(live, QFile::WriteOwner));
        {
            const test::HeldToPermissions heldTo;
            QVERIFY(heldTo.holds());
            const datastore::KeptAside left = datastore::settleKeptAside("Korvalt", kept);
            QCOMPARE(left.files.size(), 1);
            QVERIFY(left.underWay);
            QVERIFY(!left.changed);
            QCOMPARE(left.liveStamp, kept.liveStamp);
        }
        QCOMPARE(readBytes(keptAs), QByteArray("log"));
        QVERIFY(!QFileInfo::exists(live + "-wal"));
        QVERIFY(QFile::setPermissions(live, readable));
        QVERIFY(datastore::settleKeptAside("Korvalt", kept).isEmpty());
        QCOMPARE(readBytes(live + "-wal"), QByteArray("log"));
    }

    // A hidden name of a restore's is that whole name: one with a line break
    // after it is neither read back as a pair of ours nor swept as empty.
    void asideNamesEndWhereTheNameEnds()
    {
        QVERIFY(test::placeLiveFixture("Korvalt", 1, {}));
        const QString live = datastore::liveDatabasePath("Korvalt");
        const QString keptAs = datastore::dataDir("Korvalt") + ".korvalt.mdb-wal.aside-Ab12Cd";
        for (const QString &name : {keptAs, keptAs + "\n"})
            QVERIFY(writeBytes(name, QByteArray()));
        datastore::removeUnnotedEmptyAside("Korvalt");
        QVERIFY(!QFileInfo::exists(keptAs));
        QVERIFY(QFileInfo::exists(keptAs + "\n"));

        const QString pair = QString::fromLatin1(QUrl::toPercentEncoding(live + "-wal", "/") + " -> " +
                                                 QUrl::toPercentEncoding(keptAs + "\n", "/"));
        QVERIFY(
            settings::write(settings::MainKeptAsideTC, datastore::liveFileStamp("Korvalt") + "; " + pair));
        QVERIFY(datastore::readKeptAside("Korvalt").isEmpty());
    }
};

KORVALT_TEST_MAIN(TestKeptAside)
#include "tst_keptaside.moc"

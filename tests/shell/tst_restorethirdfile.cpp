// A restore cut short after it moved the files beside the live one aside, and
// then the database file as the next start finds it: the old file gets its log
// back, the new file is the restore's and opens, and a third file put there
// since gets the box for a changed file, its log kept where it lies.

#include "KeptAsideTexts.h"
#include "RestoreCutFixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace korvalt;
using namespace korvalt::test::main_window;
using namespace korvalt::test::restore_cut;
using namespace korvalt::test::kept_texts;

namespace {

// What is put in place of the database file after the cut.
enum class Change {
    None,
    ByteChanged, // one byte of the header written (the application's id), its size and times kept
    OtherBytes,  // a file of the same size with other bytes
    Shorter,     // the file's first half
};

bool changeFile(const QString &path, Change how)
{
    const QByteArray bytes = readBytes(path);
    if (bytes.size() < 4096)
        return false;
    switch (how) {
    case Change::None:
        return true;
    case Change::ByteChanged: {
        struct stat before;
        if (::stat(QFile::encodeName(path).constData(), &before) != 0)
            return false;
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite) || !file.seek(68) || !file.putChar(char(bytes.at(68) ^ 0x5a)))
            return false;
        file.close();
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
    }
    case Change::OtherBytes:
        return writeBytes(path, QByteArray(bytes.size(), '\x5a'));
    case Change::Shorter:
        return writeBytes(path, bytes.left(bytes.size() / 2));
    }
    return false;
}

enum class Found {
    OldFile,   // its log goes back, and it opens with the log's work
    NewFile,   // the restore's file opens; the old file's log stays hidden
    ThirdFile, // the changed-file box; the log stays kept where it lies
};

} // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Found)

class TestRestoreThirdFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { test::resetProfile(); }

    // The restore's steps: the scratch file, the new file extracted, the note,
    // the log moved aside, its index moved aside, the new file in place, a
    // removal for each.
    void oldNewOrThirdFile_data()
    {
        QTest::addColumn<int>("cut");
        QTest::addColumn<Change>("change");
        QTest::addColumn<Found>("found");
        QTest::newRow("log moved, the old file") << 4 << Change::None << Found::OldFile;
        QTest::newRow("log moved, a byte changed") << 4 << Change::ByteChanged << Found::ThirdFile;
        QTest::newRow("log moved, other bytes of its size") << 4 << Change::OtherBytes << Found::ThirdFile;
        QTest::newRow("both moved, a byte changed") << 5 << Change::ByteChanged << Found::ThirdFile;
        QTest::newRow("both moved, a shorter file") << 5 << Change::Shorter << Found::ThirdFile;
        QTest::newRow("new file in place") << 6 << Change::None << Found::NewFile;
        QTest::newRow("new file in place, a byte changed") << 6 << Change::ByteChanged << Found::ThirdFile;
        QTest::newRow("new file in place, a shorter file") << 6 << Change::Shorter << Found::ThirdFile;
    }
    void oldNewOrThirdFile()
    {
        QFETCH(int, cut);
        QFETCH(Change, change);
        QFETCH(Found, found);
        const QString live = datastore::liveDatabasePath("Korvalt");
        const QString dataDir = datastore::dataDir("Korvalt");
        settings::write(settings::MainFirstStartTC, false);
        QVERIFY(QDir().mkpath(dataDir) && test::placeLogLeft(live, LoggedComplex));
        const QString zip = backupArchive();
        QVERIFY(!zip.isEmpty());
        DiskAtCut disk;
        QVERIFY(restoreThroughMenu(zip, cut, &disk) > 0);
        QVERIFY(disk.taken);
        disk.layBack(dataDir);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(disk.settings.contains("\nKEPTASIDE_TC=restoring "));
        QVERIFY(changeFile(live, change));
        const QStringList aside = disk.files.filter(".aside-");
        QCOMPARE(aside.size(), cut == 4 ? 1 : 2);
        QByteArrayList asideBytes;
        for (const QString &name : aside)
            asideBytes << readBytes(dataDir + name);

        test::ScriptedDialogs dialogs;
        if (found == Found::ThirdFile) {
            const QString advice = (aside.size() == 1 ? ChangedOneRu : ChangedManyRu)
                                       .arg(QDir::toNativeSeparators(QFileInfo(live).absolutePath()));
            dialogs.expectMessage(MsgAnswer::Ok, advice);
        }
        {
            TMDI_Korvalt window;
            QCOMPARE(window.database().isOpen(), found != Found::ThirdFile);
            if (found == Found::OldFile)
                QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Alpha", "Logged"}));
            if (found == Found::NewFile)
                QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList{"Kept"});
            window.close();
        }
        QVERIFY(dialogs.allUsed());
        const datastore::KeptAside noted = datastore::readKeptAside("Korvalt");
        if (found != Found::ThirdFile) {
            QVERIFY(dialogs.shown().isEmpty());
            QVERIFY(noted.isEmpty());
            return;
        }
        QVERIFY(dialogs.last().text.startsWith(KeptClosedRu));
        for (const QString &name : aside)
            QVERIFY2(dialogs.last().text.contains(QDir::toNativeSeparators(dataDir + name)),
                     qPrintable(name));
        // Kept as any file beside a changed database: no longer under way, each
        // where it lies, byte for byte, and the log's name free.
        QVERIFY(!noted.underWay);
        QCOMPARE(noted.files.size(), aside.size());
        for (int i = 0; i < aside.size(); ++i)
            QCOMPARE(readBytes(dataDir + aside.at(i)), asideBytes.at(i));
        QVERIFY(!QFileInfo::exists(live + "-wal"));

        // The advice followed: moved out of that folder, they are gone from the
        // note, and the file opens as it is, without the log's work.
        if (change != Change::ByteChanged)
            return;
        const QString away = test::freshDir(test::uniqueName("away"));
        for (const QString &name : aside)
            QVERIFY(QFile::rename(dataDir + name, away + "/" + name));
        dialogs.clear();
        {
            TMDI_Korvalt window;
            QVERIFY(window.database().isOpen());
            QVERIFY(!captions(window.findChild<QMenu *>("N14")).contains("Logged"));
            window.close();
        }
        QVERIFY(dialogs.shown().isEmpty());
        QVERIFY(datastore::readKeptAside("Korvalt").isEmpty());
    }
};

KORVALT_TEST_MAIN(TestRestoreThirdFile)
#include "tst_restorethirdfile.moc"

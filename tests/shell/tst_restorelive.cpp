// The restore and the archive beside what the program does not own: another
// program in the live database, a live file that is damaged, empty, read-only,
// unreadable or no database at all, a crash's journal or a log beside it, and a
// restore that fails once the file is held.

#include "ArchiveFixture.h"
#include "ShellFixture.h"

#include "base/Database.h"
#include "base/Schema.h"
#include "shell/Archive.h"
#include "shell/LiveFileHold.h"
#include "support/FileSizeLimit.h"
#include "support/HeldToPermissions.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <optional>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

using namespace korvalt;
using namespace korvalt::test::zipfixture;

Q_DECLARE_METATYPE(korvalt::test::Spoiled)

class TestRestoreLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Another program in the live database: the restore waits a little, then
    // refuses and changes nothing, and that program's transaction goes on.
    void restoreRefusedWhileInUse_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("sideFile"); // what the other connection keeps beside the file
        QTest::newRow("writing") << QStringList{"BEGIN IMMEDIATE",
                                                "UPDATE RACES SET RUS = 'x' WHERE ID_RACES = 2"}
                                 << "-journal";
        QTest::newRow("reading") << QStringList{"BEGIN", "SELECT count(*) FROM RACES"} << QString();
        QTest::newRow("write-ahead log, idle")
            << QStringList{"PRAGMA journal_mode = WAL", "PRAGMA wal_autocheckpoint = 0",
                           "UPDATE RACES SET RUS = 'x' WHERE ID_RACES = 2"}
            << "-wal";
    }
    void restoreRefusedWhileInUse()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, sideFile);
        const QString dataDir = test::freshDir("in-use");
        const QString live = dataDir + "/korvalt.mdb";
        QVERIFY(makeDatabase(live, schema::Version::Current, 3));
        const QString zipPath = test::freshDir("in-use-zip") + "/korvalt-07-02-2024_18.05.zip";
        QVERIFY(writeZip(zipPath, {"korvalt.mdb"}, {databaseBytes(schema::Version::Current, 5)}));

        {
            Database other(QStringLiteral("other"));
            QVERIFY(other.open(live));
            for (const QString &sql : std::as_const(statements))
                exec(other.handle(), sql);
            const QByteArray liveBefore = readFile(live);
            const QByteArray sideBefore = sideFile.isEmpty() ? QByteArray() : readFile(live + sideFile);
            QVERIFY(sideFile.isEmpty() || !sideBefore.isEmpty());

            const archive::Result refused = archive::restoreArchive(zipPath, dataDir, "korvalt.mdb");
            QVERIFY(!refused.ok);
            QCOMPARE(refused.failure, archive::Failure::Locked);
            QVERIFY(!refused.detail.isEmpty());
            QCOMPARE(readFile(live), liveBefore);
            if (!sideFile.isEmpty())
                QCOMPARE(readFile(live + sideFile), sideBefore);
            QStringList left = QDir(dataDir).entryList(QDir::Files | QDir::Hidden);
            QVERIFY2(std::none_of(left.cbegin(), left.cend(),
                                  [](const QString &name) { return name.contains(".restore-"); }),
                     qPrintable(left.join(' ')));

            // The other program's work is whole.
            if (statements.first().startsWith("BEGIN"))
                exec(other.handle(), "COMMIT");
            QCOMPARE(textOrEmpty(scalar(other.handle(), "PRAGMA quick_check")), QString("ok"));
        }
        if (statements.last().startsWith("UPDATE")) {
            Database check(QStringLiteral("check"));
            QVERIFY(check.open(live));
            QCOMPARE(textOrEmpty(scalar(check.handle(), "SELECT RUS FROM RACES WHERE ID_RACES = 2")),
                     QString("x"));
        }

        // Once it has let go the restore goes through, and leaves nothing of the
        // old file beside the new one.
        const archive::Result restored = archive::restoreArchive(zipPath, dataDir, "korvalt.mdb");
        QVERIFY2(restored.ok, qPrintable(restored.detail));
        QCOMPARE(raceCount(live), 5);
        QCOMPARE(QDir(dataDir).entryList(QDir::Files | QDir::Hidden), QStringList{"korvalt.mdb"});
    }

    // While another program writes, the archive holds the last committed state;
    // while it holds the file to itself, the archive says so.
    void archiveWhileAnotherProgramWrites()
    {
        const QString base = test::freshDir("archive-in-use");
        const QString live = base + "/korvalt.mdb";
        QVERIFY(makeDatabase(live, schema::Version::Current, 3));
        Database db(QStringLiteral("live"));
        QVERIFY(db.open(live));
        Database other(QStringLiteral("other"));
        QVERIFY(other.open(live));
        exec(other.handle(), "BEGIN IMMEDIATE");
        exec(other.handle(), "UPDATE RACES SET RUS = 'x' WHERE ID_RACES = 2");

        const archive::Result made =
            archive::createArchive(db.handle(), base + "/Save", "korvalt.mdb", Evening);
        QVERIFY2(made.ok, qPrintable(made.detail));
        const QList<Entry> entries = readZip(made.archivePath);
        QCOMPARE(entries.size(), 1);
        const QString copy = test::freshDir("archive-in-use-copy") + "/korvalt.mdb";
        QVERIFY(writeFile(copy, entries.first().data));
        {
            Database check(QStringLiteral("check"));
            QVERIFY(check.open(copy));
            QCOMPARE(textOrEmpty(scalar(check.handle(), "SELECT RUS FROM RACES WHERE ID_RACES = 2")),
                     QString("Раса 2"));
        }
        exec(other.handle(), "COMMIT");

        exec(other.handle(), "PRAGMA locking_mode = EXCLUSIVE");
        exec(other.handle(), "BEGIN EXCLUSIVE");
        const archive::Result refused =
            archive::createArchive(db.handle(), base + "/Save", "korvalt.mdb", Evening.addSecs(60));
        QVERIFY(!refused.ok);
        QCOMPARE(refused.failure, archive::Failure::Locked);
        QVERIFY(!QFileInfo::exists(refused.archivePath));
        exec(other.handle(), "COMMIT");
        QCOMPARE(QDir(base + "/Save").entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(made.archivePath).fileName()});
    }

    // Every live file the start sends to the archive is replaced by a good
    // backup while nobody holds it, with nothing of it left beside the new one.
    void restoreOverUnusableLiveFile_data()
    {
        QTest::addColumn<test::Spoiled>("how");
        using S = test::Spoiled;
        QTest::newRow("bytes 100 to 300 overwritten") << S::Overwritten;
        QTest::newRow("cut to two pages") << S::Cut;
        QTest::newRow("not a database") << S::NotADatabase;
        QTest::newRow("empty") << S::Empty;
        QTest::newRow("lacks a table") << S::LacksTable;
        QTest::newRow("cut, a crash's journal beside") << S::CutWithJournal;
        QTest::newRow("cut, a write-ahead log beside") << S::CutWithLog;
    }
    void restoreOverUnusableLiveFile()
    {
        QFETCH(test::Spoiled, how);
        const QString dataDir = test::freshDir("restore-unusable");
        const QString live = dataDir + "/korvalt.mdb";
        QVERIFY(test::placeSpoiledFile(live, how));
        const QByteArray backup = databaseBytes(schema::Version::Current, 4);
        const QString zipPath = test::freshDir("restore-unusable-zip") + "/backup.zip";
        QVERIFY(writeZip(zipPath, {"korvalt.mdb"}, {backup}));

        const archive::Result result = archive::restoreArchive(zipPath, dataDir, "korvalt.mdb");
        QVERIFY2(result.ok, qPrintable(result.detail));
        QCOMPARE(readFile(live), backup);
        QCOMPARE(QDir(dataDir).entryList(QDir::Files | QDir::Hidden), QStringList{"korvalt.mdb"});
        QCOMPARE(raceCount(live), 4);
    }

    // Only a file another connection holds is refused, damaged or not; one that
    // may not be written is refused as such. Either way the live file and what
    // lies beside it stay as they were.
    void restoreRefusedOverLiveFile_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<archive::Failure>("failure");
        QTest::newRow("damaged, held by another program") << "held" << archive::Failure::Locked;
        QTest::newRow("cut while another program reads it") << "read" << archive::Failure::Locked;
        QTest::newRow("file read-only") << "file read-only" << archive::Failure::ReadOnly;
        QTest::newRow("damaged file read-only") << "damaged read-only" << archive::Failure::ReadOnly;
        QTest::newRow("folder read-only") << "folder read-only" << archive::Failure::ReadOnly;
        QTest::newRow("file may not be read") << "unreadable" << archive::Failure::NoAccess;
    }
    void restoreRefusedOverLiveFile()
    {
        QFETCH(QString, setup);
        QFETCH(archive::Failure, failure);
        const QString dataDir = test::freshDir(test::uniqueName("restore-refused"));
        const QString live = dataDir + "/korvalt.mdb";
        const QString zipPath = test::freshDir("restore-refused-zip") + "/backup.zip";
        QVERIFY(writeZip(zipPath, {"korvalt.mdb"}, {databaseBytes(schema::Version::Current, 4)}));
        const QString holder = test::uniqueName("holder");
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", holder);
        const auto release = qScopeGuard([&] {
            QFile::setPermissions(dataDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            other.close();
            other = QSqlDatabase();
            QSqlDatabase::removeDatabase(holder);
        });
        if (setup == "held") {
            QVERIFY(test::placeSpoiledFile(live, test::Spoiled::Overwritten));
            other.setDatabaseName(live);
            QVERIFY(other.open());
            exec(other, "PRAGMA locking_mode = EXCLUSIVE");
            exec(other, "BEGIN EXCLUSIVE");
        } else if (setup == "read") {
            QVERIFY(test::makeShellFixture(live, 3, {}));
            other.setDatabaseName(live);
            QVERIFY(other.open());
            exec(other, "BEGIN");
            exec(other, "SELECT count(*) FROM RACES");
            QVERIFY(QFile::resize(live, 2 * 4096));
        } else if (setup == "unreadable") {
            QVERIFY(test::makeShellFixture(live, 3, {}));
            QVERIFY(QFile::setPermissions(live, QFile::Permissions()));
        } else {
            QVERIFY(setup == "damaged read-only" ? test::placeSpoiledFile(live, test::Spoiled::Cut)
                                                 : test::makeShellFixture(live, 3, {}));
            QVERIFY(QFile::setPermissions(setup == "folder read-only" ? dataDir : live,
                                          QFile::ReadOwner | QFile::ExeOwner));
        }
        const QByteArray before = readFile(live);
        archive::Result refused;
        {
            const test::HeldToPermissions held;
            QVERIFY(held.holds());
            refused = archive::restoreArchive(zipPath, dataDir, "korvalt.mdb");
        }
        QVERIFY(!refused.ok);
        QCOMPARE(refused.failure, failure);
        QVERIFY(!refused.detail.isEmpty());
        QCOMPARE(readFile(live), before);
        QCOMPARE(QDir(dataDir).entryList(QDir::Files | QDir::Hidden), QStringList{"korvalt.mdb"});
    }

    // A restore that fails once the live file is held, by a full disk or broken
    // off, leaves the live file and what lay beside it byte for byte: SQLite
    // neither rolled a crash's journal back nor played a log in, also into a file
    // it can't read. The next opening then does, as after any crash.
    void failedRestoreLeavesLiveFile_data()
    {
        QTest::addColumn<QString>("left");   // "-journal": a crash's journal; "-wal": a log and its index
        QTest::addColumn<QString>("spoil");  // what became of the file since
        QTest::addColumn<bool>("brokenOff"); // an exception, not a full disk
        QTest::newRow("good file, a crash's journal beside") << "-journal" << QString() << false;
        QTest::newRow("empty file, a crash's journal beside") << "-journal"
                                                              << "empty" << false;
        QTest::newRow("good file, a log left") << "-wal" << QString() << false;
        QTest::newRow("header overwritten, a log left") << "-wal"
                                                        << "header" << false;
        QTest::newRow("good file, a log left, broken off") << "-wal" << QString() << true;
        QTest::newRow("good file, a crash's journal beside, broken off") << "-journal" << QString() << true;
    }
    void failedRestoreLeavesLiveFile()
    {
        QFETCH(QString, left);
        QFETCH(QString, spoil);
        QFETCH(bool, brokenOff);
        const QString dataDir = test::freshDir(test::uniqueName("restore-fails-late"));
        const QString live = dataDir + "/korvalt.mdb";
        QVERIFY(left == "-journal" ? test::placeHotJournal(live) : test::placeLogLeft(live));
        if (spoil == "empty")
            QVERIFY(QFile::resize(live, 0));
        if (spoil == "header")
            QVERIFY(test::overwriteHeader(live));
        const QByteArrayList before = test::filesAt(live);
        QVERIFY(QFileInfo(live + left).size() > 0);
        const QString zipPath = test::freshDir("restore-fails-late-zip") + "/backup.zip";
        QVERIFY(writeZip(zipPath, {"korvalt.mdb"}, {databaseBytes(schema::Version::Current, 5000)}));
        archive::Result result;
        bool thrown = false;
        {
            // It fails once what lay beside the file is out of the way, while the
            // new file is written.
            std::optional<test::FileSizeLimit> full;
            const archive::KeepResponsive failLate = [&] {
                if (QFileInfo::exists(live + left))
                    return;
                if (brokenOff)
                    throw std::runtime_error("broken off");
                if (!full)
                    full.emplace(1024);
            };
            try {
                result = archive::restoreArchive(zipPath, dataDir, "korvalt.mdb", failLate);
            } catch (const std::runtime_error &) {
                thrown = true;
            }
            QCOMPARE(thrown, brokenOff);
            QVERIFY(brokenOff || (full && full->holds()));
        }
        if (!brokenOff) {
            QVERIFY(!result.ok);
            QCOMPARE(result.failure, archive::Failure::NotWritten);
            QVERIFY(result.kept.isEmpty());
        }
        const QStringList files = QDir(dataDir).entryList(QDir::Files | QDir::Hidden);
        QVERIFY2(std::none_of(files.cbegin(), files.cend(),
                              [](const QString &name) { return name.startsWith('.'); }),
                 qPrintable(files.join(' ')));
        QCOMPARE(test::filesAt(live), before);
        if (spoil.isEmpty()) {
            Database check(QStringLiteral("check"));
            QVERIFY(check.open(live));
            QCOMPARE(textOrEmpty(scalar(check.handle(), "PRAGMA quick_check")), QString("ok"));
            if (left == "-wal") {
                QCOMPARE(textOrEmpty(scalar(check.handle(), "SELECT ENG FROM RACES WHERE ID_RACES = 2")),
                         QString("logged"));
            } else {
                QCOMPARE(intOr0(scalar(check.handle(), "SELECT count(*) FROM RACES WHERE ENG = ?",
                                       {QString(200, 'c')})),
                         0);
                QCOMPARE(intOr0(scalar(check.handle(), "SELECT count(*) FROM RACES")), 1003);
            }
        }
    }

    // The note of the files to move aside names the live file by what it
    // holds, read while the file stays held: read and closed the plain way, it
    // would have lost the hold's locks to whoever comes next. It names the new
    // file too, as it is once in place.
    void noteNamesTheHeldFile()
    {
        const QString dataDir = test::freshDir("restore-notes");
        const QString live = dataDir + "/korvalt.mdb";
        QVERIFY(test::placeLogLeft(live));
        const QString before = archive::fileStamp(live);
        QVERIFY(before.startsWith("sha256:"));
        const QString zipPath = test::freshDir("restore-notes-zip") + "/backup.zip";
        QVERIFY(writeZip(zipPath, {"korvalt.mdb"}, {databaseBytes(schema::Version::Current, 5)}));
        const int fd = ::open(QFile::encodeName(live).constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        const auto closeAfter = qScopeGuard([fd] { ::close(fd); });
        QString noted;
        QString notedNew;
        int notes = 0;
        bool held = false;
        const archive::Result result = archive::restoreArchive(
            zipPath, dataDir, "korvalt.mdb", {},
            [&](const QString &stamp, const QString &newStamp, const QList<archive::KeptFile> &) {
                ++notes;
                noted = stamp;
                notedNew = newStamp;
                // SQLite's lock of a writer: a lock of another open file
                // conflicts with it, also in this process.
                struct flock lock
                {
                };
                lock.l_type = F_WRLCK;
                lock.l_whence = SEEK_SET;
                lock.l_start = 0x40000000 + 2;
                lock.l_len = 510;
                held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
                return true;
            });
        QVERIFY(result.ok);
        QCOMPARE(notes, 1);
        QCOMPARE(noted, before);
        QVERIFY(held);
        QVERIFY(notedNew.startsWith("sha256:"));
        QVERIFY(notedNew != before);
        QCOMPARE(notedNew, archive::fileStamp(live));
    }

    // A file that lay beside the live one and can't be put back after a failed
    // restore is kept under its hidden name, named in the result, and no start
    // sweeps it away as a leftover.
    void sideFileNotPutBackIsKept()
    {
        const QString dataDir = test::freshDir("restore-keeps");
        const QString live = dataDir + "/korvalt.mdb";
        QVERIFY(test::placeLogLeft(live));
        QVERIFY(test::overwriteHeader(live));
        const QByteArray log = readFile(live + "-wal");
        const QString zipPath = test::freshDir("restore-keeps-zip") + "/backup.zip";
        QVERIFY(writeZip(zipPath, {"korvalt.mdb"}, {databaseBytes(schema::Version::Current, 5000)}));
        archive::Result result;
        {
            // Once the log is aside, its name is taken by a folder and the disk fills.
            std::optional<test::FileSizeLimit> full;
            result = archive::restoreArchive(zipPath, dataDir, "korvalt.mdb", [&] {
                if (!full && !QFileInfo::exists(live + "-wal") && QDir().mkdir(live + "-wal"))
                    full.emplace(1024);
            });
            QVERIFY(full && full->holds());
        }
        QVERIFY(!result.ok);
        QCOMPARE(result.failure, archive::Failure::NotWritten);
        QCOMPARE(result.kept.size(), 1);
        QCOMPARE(result.kept.first().path, live + "-wal");
        const QString keptAs = result.kept.first().keptAs;
        QCOMPARE(QFileInfo(keptAs).absolutePath(), QFileInfo(live).absolutePath());
        QVERIFY2(result.detail.contains(QDir::toNativeSeparators(keptAs)), qPrintable(result.detail));
        QCOMPARE(readFile(keptAs), log);

        archive::removeStaleTemporaryFiles(dataDir, dataDir + "/Save", "korvalt.mdb");
        QCOMPARE(readFile(keptAs), log);
        QVERIFY(QDir().rmdir(live + "-wal"));
        QVERIFY(QFile::rename(keptAs, live + "-wal"));
        QCOMPARE(QDir(dataDir).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"korvalt.mdb", "korvalt.mdb-shm", "korvalt.mdb-wal"}));
    }
};

KORVALT_TEST_MAIN(TestRestoreLive)
#include "tst_restorelive.moc"

/*
 * Tests making a zip backup of an open database, restoring one over the live file, and the
 * start-up sweep of scratch files that a killed archive or restore leaves. createArchive takes a
 * connection, a save folder, the database name and a time, and names the zip from that time.
 * restoreArchive takes a zip, a data folder and the name. The refusal rows check that the live
 * file and every folder are unchanged, and that the progress callback ran only where the refusal
 * came after copying began. removeStaleTemporaryFiles is checked against names it must remove and
 * near-miss names it must keep, including through symbolic links. In the full-disk cases a
 * file-size limit is set while a call is running.
 */
#include "ArchiveFixture.h"
#include "ShellFixture.h"

#include "base/Database.h"
#include "base/Game.h"
#include "base/Schema.h"
#include "shell/Archive.h"
#include "shell/LiveFileHold.h"
#include "support/FileSizeLimit.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QTest>

#include <algorithm>
#include <optional>

#include <zip.h>

#include <sys/stat.h>

using namespace korvalt;
using namespace korvalt::test::zipfixture;

class TestArchive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void archiveFileName_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");
        // The name is the database's base name, then day-month-year, an underscore and
        // hours.minutes, with the seconds dropped: 31 Dec 2023 at 00:09:59 gives
        // korvaltr-31-12-2023_00.09.zip.
        QTest::newRow("Terran Conflict") << "korvalt.mdb" << Evening << "korvalt-07-02-2024_18.05.zip";
        QTest::newRow("Reunion") << "korvaltr.mdb" << QDateTime(QDate(2023, 12, 31), QTime(0, 9, 59))
                                 << "korvaltr-31-12-2023_00.09.zip";
        QTest::newRow("late evening") << "korvalt.mdb" << QDateTime(QDate(2025, 11, 3), QTime(23, 59))
                                      << "korvalt-03-11-2025_23.59.zip";
    }
    void archiveFileName()
    {
        QFETCH(QString, database);
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        // A German default locale is set so that a name built from the locale's date format would
        // show up as a mismatch. The guard puts back the previous locale even when QCOMPARE
        // returns early.
        const QLocale previous;
        const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(archive::archiveFileName(database, now), expected);
    }

    void archiveHoldsOneDeflatedCopy()
    {
        const QString base = test::freshDir("create");
        const QString live = base + "/korvaltr.mdb";
        // The third argument is the number of race rows, which raceCount reads back from the
        // archived copy.
        QVERIFY(makeDatabase(live, schema::Version::Current, 3));
        Database db(QStringLiteral("live"));
        QVERIFY(db.open(live));

        const QString saveDir = base + "/Save"; // missing: made by the command
        const archive::Result result = archive::createArchive(db.handle(), saveDir, "korvaltr.mdb", Evening);
        QVERIFY2(result.ok, qPrintable(result.detail));
        QCOMPARE(result.archivePath, saveDir + "/korvaltr-07-02-2024_18.05.zip");
        // Only the archive remains: the copy is gone.
        QCOMPARE(QDir(saveDir).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"korvaltr-07-02-2024_18.05.zip"});

        // The archive holds a single entry named after the database alone, with no folder part,
        // compressed with deflate.
        const QList<Entry> entries = readZip(result.archivePath);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].name, QString("korvaltr.mdb"));
        QCOMPARE(entries[0].method, ZIP_CM_DEFLATE);
        const QString copy = test::freshDir("create-check") + "/copy.mdb";
        QVERIFY(writeFile(copy, entries[0].data));
        // The copy written from the entry is a readable database that still holds the three rows
        // made above.
        QCOMPARE(raceCount(copy), 3);
        QVERIFY(db.isOpen()); // archiving leaves the connection as it was
    }

    void twoArchivesInOneMinuteShareTheName()
    {
        const QString base = test::freshDir("twice");
        const QString live = base + "/korvalt.mdb";
        QVERIFY(makeDatabase(live, schema::Version::Current, 1));
        Database db(QStringLiteral("live"));
        QVERIFY(db.open(live));
        const QString saveDir = base + "/Save";

        const archive::Result first = archive::createArchive(db.handle(), saveDir, "korvalt.mdb", Evening);
        QVERIFY2(first.ok, qPrintable(first.detail));
        // Adding a row between the two archives makes them tell apart: the count goes from 1 to 2.
        exec(db.handle(), "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (2, 'Boron', 'Бороны')");
        // 18:05 plus 45 seconds is still within the same minute, so the name is the same. The
        // second archive replaces the first rather than sitting beside it, and its entry holds the
        // new row.
        const archive::Result second =
            archive::createArchive(db.handle(), saveDir, "korvalt.mdb", Evening.addSecs(45));
        QVERIFY2(second.ok, qPrintable(second.detail));

        QCOMPARE(second.archivePath, first.archivePath);
        QCOMPARE(QDir(saveDir).entryList(QDir::Files | QDir::Hidden).size(), 1);
        const QList<Entry> entries = readZip(second.archivePath);
        QCOMPARE(entries.size(), 1);
        const QString copy = test::freshDir("twice-check") + "/copy.mdb";
        QVERIFY(writeFile(copy, entries[0].data));
        QCOMPARE(raceCount(copy), 2);
    }

    void archiveOfClosedDatabaseFails()
    {
        const QString saveDir = test::freshDir("closed") + "/Save";
        // A default-constructed QSqlDatabase is not open. The call must fail with a reason, and no
        // file may appear in the save folder.
        const archive::Result result =
            archive::createArchive(QSqlDatabase(), saveDir, "korvalt.mdb", Evening);
        QVERIFY(!result.ok);
        QVERIFY(!result.detail.isEmpty());
        QVERIFY(QDir(saveDir).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void restoreReplacesLiveFile_data()
    {
        QTest::addColumn<bool>("liveExists");
        QTest::addColumn<bool>("older");
        QTest::newRow("over the live file") << true << false;
        QTest::newRow("no live file (opening had failed)") << false << false;
        // The file stays older; the reopening upgrades it.
        QTest::newRow("older schema") << true << true;
    }
    void restoreReplacesLiveFile()
    {
        QFETCH(bool, liveExists);
        QFETCH(bool, older);
        const QString dataDir = test::freshDir("restore-good") + "/data";
        QVERIFY(QDir().mkpath(dataDir));
        const QString live = dataDir + "/korvalt.mdb";
        if (liveExists)
            QVERIFY(makeDatabase(live, schema::Version::Current, 1));
        // The backup carries four races and the chosen schema. The check on COMPLEX expects 24
        // columns for the older schema and 25 for the current one, as the backup had them.
        const QByteArray backup = databaseBytes(older ? schema::Version::Older : schema::Version::Current, 4);
        const QString zipPath = test::freshDir("restore-good-zip") + "/korvalt-07-02-2024_18.05.zip";
        QVERIFY(writeZip(zipPath, {"korvalt.mdb"}, {backup}));

        const archive::Result result = archive::restoreArchive(zipPath, dataDir, "korvalt.mdb");
        QVERIFY2(result.ok, qPrintable(result.detail));
        QCOMPARE(readFile(live), backup);
        // Only the live file remains in the data folder, so no scratch file of the restore is left
        // behind.
        QCOMPARE(QDir(dataDir).entryList(QDir::Files | QDir::Hidden), QStringList{"korvalt.mdb"});
        QCOMPARE(raceCount(live), 4);
        Database db(QStringLiteral("restored"));
        QVERIFY(db.open(live));
        QCOMPARE(schema::columnCount(db.handle(), "COMPLEX"), older ? 24 : 25);
    }

    void restoreOfOwnArchive()
    {
        const QString base = test::freshDir("roundtrip");
        const QString live = base + "/korvalt.mdb";
        QVERIFY(makeDatabase(live, schema::Version::Current, 5));
        archive::Result made;
        {
            Database db(QStringLiteral("live"));
            QVERIFY(db.open(live));
            made = archive::createArchive(db.handle(), base + "/Save", "korvalt.mdb", Evening);
            QVERIFY2(made.ok, qPrintable(made.detail));
            // The rows are deleted after archiving, so a count of 5 after the restore can only
            // come from the archive. The connection is closed at the end of the block before the
            // restore runs.
            exec(db.handle(), "DELETE FROM RACES");
        } // the caller closes its connection before a restore
        const archive::Result restored = archive::restoreArchive(made.archivePath, base, "korvalt.mdb");
        QVERIFY2(restored.ok, qPrintable(restored.detail));
        QCOMPARE(raceCount(live), 5);
    }

    void restoreRefused_data()
    {
        QTest::addColumn<QByteArray>("rawZip"); // when set, the archive file as it is
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QByteArrayList>("contents");
        QTest::addColumn<archive::Failure>("failure");
        QTest::addColumn<bool>("copies"); // the refusal comes only once copying has begun
        using F = archive::Failure;

        // A valid database of the current schema with two races. It is reused by the rows whose
        // refusal must come from the entry's name or from its header rather than from its
        // contents.
        const QByteArray good = databaseBytes(schema::Version::Current, 2);
        const QString absolute = test::tempHome() + "/abs/korvalt.mdb";
        // Entry names that climb out of the folder, are absolute, sit in a subfolder or belong to
        // the other game are each refused as having no database entry, before any copying. The abs
        // folder must not appear afterwards.
        QTest::newRow("climbing out") << QByteArray() << QStringList{"../korvalt.mdb"} << QByteArrayList{good}
                                      << F::NoDatabaseEntry << false;
        QTest::newRow("absolute path")
            << QByteArray() << QStringList{absolute} << QByteArrayList{good} << F::NoDatabaseEntry << false;
        QTest::newRow("in a subfolder") << QByteArray() << QStringList{"sub/korvalt.mdb"}
                                        << QByteArrayList{good} << F::NoDatabaseEntry << false;
        QTest::newRow("all three") << QByteArray()
                                   << QStringList{"../korvalt.mdb", absolute, "sub/korvalt.mdb"}
                                   << QByteArrayList{good, good, good} << F::NoDatabaseEntry << false;
        QTest::newRow("other game") << QByteArray() << QStringList{"korvaltr.mdb"} << QByteArrayList{good}
                                    << F::NoDatabaseEntry << false;
        // Bytes that are not a database, and an empty entry, are refused as NotDatabase before any
        // chunk is copied.
        QTest::newRow("garbage entry") << QByteArray() << QStringList{"korvalt.mdb"}
                                       << QByteArrayList{QByteArray(5000, 'x')} << F::NotDatabase << false;
        QTest::newRow("empty entry") << QByteArray() << QStringList{"korvalt.mdb"}
                                     << QByteArrayList{QByteArray()} << F::NotDatabase << false;

        // A database, but not ours.
        const QString foreign = test::freshDir("foreign") + "/foreign.mdb";
        {
            // A real SQLite file with only a table of its own. It passes the checks made before
            // copying and is refused as NotDatabase only after copying has begun, so this row
            // expects progress calls.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
            db.setDatabaseName(foreign);
            QVERIFY(db.open());
            exec(db, "CREATE TABLE NOTES (ID INTEGER, TEXT TEXT)");
            db.close();
        }
        QSqlDatabase::removeDatabase("foreign");
        QTest::newRow("foreign database") << QByteArray() << QStringList{"korvalt.mdb"}
                                          << QByteArrayList{readFile(foreign)} << F::NotDatabase << true;

        // The text starts with the zip signature letters but is no archive, so opening it fails as
        // ArchiveUnreadable.
        QTest::newRow("not a zip") << QByteArray("PK this is not really an archive") << QStringList()
                                   << QByteArrayList() << F::ArchiveUnreadable << false;

        // A stored entry with a byte changed: its checksum no longer matches.
        const QString stored = test::freshDir("stored") + "/stored.zip";
        // The entry is stored uncompressed so that the database bytes appear as they are inside
        // the zip and can be found by the SQLite header text. Flipping one byte 3000 past it
        // breaks the entry's checksum. The mismatch surfaces only while reading, so this row
        // expects progress calls.
        QVERIFY(writeZip(stored, {"korvalt.mdb"}, {good}, ZIP_CM_STORE));
        QByteArray damaged = readFile(stored);
        const int at = damaged.indexOf("SQLite format 3");
        QVERIFY(at > 0);
        damaged[at + 3000] = char(damaged[at + 3000] ^ 0x5a);
        QTest::newRow("checksum mismatch")
            << damaged << QStringList() << QByteArrayList() << F::ArchiveUnreadable << true;

        // A real database followed by zeros: longer than its header says.
        QTest::newRow("zeros after the database")
            << QByteArray() << QStringList{"korvalt.mdb"} << QByteArrayList{good + QByteArray(1 << 20, '\0')}
            << F::WrongLength << false;
        // A header that records more pages than the file has.
        QByteArray morePages = good;
        // Bytes 28–31 of the SQLite header hold the page count, big-endian. Adding 5 makes the
        // header claim five more pages than the file has, refused as WrongLength.
        const quint32 pages = qFromBigEndian<quint32>(morePages.constData() + 28);
        qToBigEndian<quint32>(pages + 5, morePages.data() + 28);
        QTest::newRow("header records more pages") << QByteArray() << QStringList{"korvalt.mdb"}
                                                   << QByteArrayList{morePages} << F::WrongLength << false;
        // A header that records more than any database of ours: 65536 pages of 32 KiB.
        QByteArray hugeHeader = good;
        // The page size at bytes 16–17 is set to 32768 and the page count to 65536, and 32768 ×
        // 65536 = 2,147,483,648 bytes. This is refused as TooLarge from the header alone, before
        // anything is copied.
        qToBigEndian<quint16>(32768, hugeHeader.data() + 16);
        qToBigEndian<quint32>(65536, hugeHeader.data() + 28);
        QTest::newRow("header records 2 GiB") << QByteArray() << QStringList{"korvalt.mdb"}
                                              << QByteArrayList{hugeHeader} << F::TooLarge << false;
        // An entry that says it unpacks to 2 GiB is not even opened.
        QTest::newRow("entry of 2 GiB")
            << withEntrySize(good, 0x7fffffff) << QStringList() << QByteArrayList() << F::TooLarge << false;
    }
    void restoreRefused()
    {
        QFETCH(QByteArray, rawZip);
        QFETCH(QStringList, names);
        QFETCH(QByteArrayList, contents);
        QFETCH(archive::Failure, failure);
        QFETCH(bool, copies);

        const QString base = test::freshDir("restore-bad");
        const QString dataDir = base + "/data";
        QVERIFY(QDir().mkpath(dataDir));
        const QString live = dataDir + "/korvalt.mdb";
        QVERIFY(makeDatabase(live, schema::Version::Current, 1));
        // The live file's bytes before the restore, compared byte for byte afterwards.
        const QByteArray before = readFile(live);
        // Removes any abs folder left by an earlier row, so the check at the end shows that this
        // row's restore wrote nothing at the absolute path.
        QDir(test::tempHome() + "/abs").removeRecursively();

        const QString zipPath = test::freshDir("restore-bad-zip") + "/backup.zip";
        // A row with raw bytes has them written as the archive file; the other rows build a zip
        // from the names and contents.
        if (!rawZip.isEmpty())
            QVERIFY(writeFile(zipPath, rawZip));
        else
            QVERIFY(writeZip(zipPath, names, contents));

        // Counts progress calls. Any call at all means copying had begun when the refusal came.
        int chunksCopied = 0;
        const archive::Result result =
            archive::restoreArchive(zipPath, dataDir, "korvalt.mdb", [&chunksCopied] { ++chunksCopied; });
        QVERIFY(!result.ok);
        QCOMPARE(result.failure, failure);
        QVERIFY(!result.detail.isEmpty());
        QCOMPARE(chunksCopied > 0, copies);
        // The live file is untouched and nothing was written anywhere else.
        QCOMPARE(readFile(live), before);
        // Hidden entries and folders are listed too, so a scratch file or folder left by the
        // refused restore would make the list differ.
        QCOMPARE(QDir(dataDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"korvalt.mdb"});
        // The zip lives in a separate fresh folder, so base must hold nothing but data.
        QCOMPARE(QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"data"});
        QVERIFY(!QFile::exists(test::tempHome() + "/abs"));
    }

    // The restored file keeps the permissions the live file had; with no live
    // file it gets those of any new file.
    void restoreKeepsPermissions_data()
    {
        QTest::addColumn<int>("liveMode"); // -1: no live file
        QTest::newRow("0644") << 0644;
        QTest::newRow("0600") << 0600;
        QTest::newRow("0640") << 0640;
        QTest::newRow("no live file") << -1;
    }
    void restoreKeepsPermissions()
    {
        QFETCH(int, liveMode);
        const QString dataDir = test::freshDir("restore-mode");
        const QString live = dataDir + "/korvalt.mdb";
        // The mask is set to 0022, so a new file gets 0666 & ~0022 = 0644. With a live file the
        // expected mode is its own: 0600 stays 0600 even though a new file would be 0644. The old
        // mask is put back right after the restore, before any check can return early.
        const mode_t mask = ::umask(0022);
        int expected = 0666 & ~0022;
        if (liveMode >= 0) {
            QVERIFY(makeDatabase(live, schema::Version::Current, 1));
            QCOMPARE(::chmod(QFile::encodeName(live).constData(), mode_t(liveMode)), 0);
            expected = liveMode;
        }
        const QString zipPath = test::freshDir("restore-mode-zip") + "/backup.zip";
        QVERIFY(writeZip(zipPath, {"korvalt.mdb"}, {databaseBytes(schema::Version::Current, 3)}));
        const archive::Result result = archive::restoreArchive(zipPath, dataDir, "korvalt.mdb");
        ::umask(mask);
        QVERIFY2(result.ok, qPrintable(result.detail));
        QCOMPARE(raceCount(live), 3);
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(live).constData(), &info), 0);
        // Only the permission bits are compared; the file-type bits are masked off.
        QCOMPARE(int(info.st_mode & 0777), expected);
    }

    // What a killed archive or restore left goes at the next start; nothing else does.
    void staleTemporaryFilesRemoved()
    {
        // The save folder sits inside the data folder, as it does in the program, so it appears in
        // the data folder's listing.
        const QString dataDir = test::freshDir("stale");
        const QString saveDir = dataDir + "/Save";
        QVERIFY(QDir().mkpath(saveDir));
        // A folder with a restore scratch name must stay: the sweep removes only files.
        QVERIFY(QDir().mkpath(dataDir + "/.korvalt.mdb.restore-Dir123"));
        // QTemporaryFile replaces XXXXXX with six characters and, with auto-remove off, keeps the
        // file. This gives real scratch names of exactly the form a killed run would leave.
        auto reserve = [](const QString &pattern) {
            QTemporaryFile file(pattern);
            file.setAutoRemove(false);
            return file.open() ? file.fileName() : QString();
        };
        const QString restore = reserve(dataDir + "/.korvalt.mdb.restore-XXXXXX");
        const QString copy = reserve(saveDir + "/.korvalt.mdb.copy-XXXXXX");
        QVERIFY(!restore.isEmpty() && !copy.isEmpty());
        // These must go: the two reserved files, a restore's journal in the data folder and a
        // copy's log in the save folder.
        const QStringList gone{QFileInfo(restore).fileName(), QFileInfo(copy).fileName(),
                               ".korvalt.mdb.restore-aB3xY9-journal", ".korvalt.mdb.copy-Zz0000-wal"};
        QVERIFY(writeFile(dataDir + "/" + gone.at(2), "j"));
        QVERIFY(writeFile(saveDir + "/" + gone.at(3), "w"));
        // These are near misses that must stay: a suffix of five or of eight characters instead of
        // six, no leading dot, the other game's database, a copy name in the data folder, and text
        // after the suffix.
        const QStringList kept{"korvalt.mdb",
                               "notes.txt",
                               ".korvalt.mdb.restore-short",
                               ".korvalt.mdb.restore-toolong7",
                               "korvalt.mdb.restore-aB3xY9",
                               ".korvaltr.mdb.restore-aB3xY9",
                               ".korvalt.mdb.copy-aB3xY9",
                               ".korvalt.mdb.restore-aB3xY9.bak"};
        for (const QString &name : kept)
            QVERIFY(writeFile(dataDir + "/" + name, "keep"));
        // A restore name in the save folder stays, so each pattern is swept only in its own
        // folder. A finished archive stays too.
        QVERIFY(writeFile(saveDir + "/.korvalt.mdb.restore-aB3xY9", "keep"));
        QVERIFY(writeFile(saveDir + "/korvalt-07-02-2024_18.05.zip", "keep"));

        archive::removeStaleTemporaryFiles(dataDir, saveDir, "korvalt.mdb");
        QStringList expected = kept;
        expected << ".korvalt.mdb.restore-Dir123"
                 << "Save";
        expected.sort();
        // Both listings are sorted before comparing, since entryList's order is not part of what
        // is tested.
        QStringList left = QDir(dataDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        left.sort();
        QCOMPARE(left, expected);
        QStringList leftInSave =
            QDir(saveDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        leftInSave.sort();
        QCOMPARE(leftInSave, QStringList({".korvalt.mdb.restore-aB3xY9", "korvalt-07-02-2024_18.05.zip"}));
    }

    // The archive is written under hidden names of ours only, so that the
    // start-up sweep never has to guess at a name the user sees: a finished
    // archive and the user's copies of it survive, what a killed archive leaves
    // goes. The names libzip really uses are taken as it writes.
    void killedArchiveLeftoverRemoved()
    {
        const QString base = test::freshDir("killed-archive");
        const QString saveDir = base + "/Save";
        const QString live = base + "/korvalt.mdb";
        QVERIFY(makeDatabase(live, schema::Version::Current, 3));
        const QString archiveName = "korvalt-07-02-2024_18.05.zip";
        // Collects every file name in the save folder at each progress call, so libzip's own
        // temporary names are caught while it writes.
        QStringList seen;
        {
            Database db(QStringLiteral("live"));
            QVERIFY(db.open(live));
            const archive::Result made =
                archive::createArchive(db.handle(), saveDir, "korvalt.mdb", Evening, [&] {
                    for (const QString &name : QDir(saveDir).entryList(QDir::Files | QDir::Hidden)) {
                        if (!seen.contains(name))
                            seen << name;
                    }
                });
            QVERIFY2(made.ok, qPrintable(made.detail));
        }
        // libzip's own temporary file was among them, beside our hidden archive.
        QVERIFY2(std::any_of(seen.cbegin(), seen.cend(),
                             [](const QString &name) {
                                 // libzip's temporary file adds one more dotted part to our hidden
                                 // archive name, giving four dots, e.g.
                                 // ".korvalt.mdb.zip-Ab3xY9.zz0000".
                                 return name.startsWith(".korvalt.mdb.zip-") && name.count('.') == 4;
                             }),
                 qPrintable(seen.join(' ')));
        // Every file seen while archiving starts with the hidden prefix, so the sweep can
        // recognise all of them by name.
        for (const QString &name : std::as_const(seen))
            QVERIFY2(name.startsWith(".korvalt.mdb."), qPrintable(name));

        // The names seen are added to two made-up names of the same two forms; all of them must be
        // removed.
        QStringList gone = seen;
        gone << ".korvalt.mdb.zip-Ab3xY9"
             << ".korvalt.mdb.zip-Ab3xY9.zz0000";
        // These must stay: visible archive names with any suffix, another zip's backup, a suffix
        // of the wrong length, text after the suffix, and the other game's name.
        const QStringList kept{archiveName,
                               "korvalt-07-02-2024_18.05.zip.backup",
                               "korvalt-07-02-2024_18.05.zip.copy01",
                               "korvalt-07-02-2024_18.05.zip.2024v2",
                               "korvalt-31-12-2023_00.09.zip.Ab3xY9",
                               "notes.zip.backup1",
                               ".korvalt.mdb.zip-short",
                               ".korvalt.mdb.zip-Ab3xY9.bak",
                               ".korvaltr.mdb.zip-Ab3xY9"};
        const QByteArray finished = readFile(saveDir + "/" + archiveName);
        // Writes every name except the finished archive, which stays as createArchive left it so
        // its bytes can be compared after the sweep.
        for (const QString &name : gone + kept)
            QVERIFY(name == archiveName || writeFile(saveDir + "/" + name, "zip"));

        archive::removeStaleTemporaryFiles(base, saveDir, "korvalt.mdb");
        QStringList left = QDir(saveDir).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        QStringList expected = kept;
        expected.sort();
        QCOMPARE(left, expected);
        QCOMPARE(readFile(saveDir + "/" + archiveName), finished);
        QCOMPARE(readZip(saveDir + "/" + archiveName).size(), 1);
        // The archive is the user's like any new file, not private as a hidden scratch file.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(saveDir + "/" + archiveName).constData(), &info), 0);
        // The archive gets the mode of any new file under the current mask, e.g. 0644 under 0022,
        // and not the private mode of a scratch file.
        QCOMPARE(int(info.st_mode & 0777), int(0666 & ~mask));
    }

    // A full disk: the archive fails and an older archive of the same name stays
    // whole; the restore fails and the live file stays. Nothing is left behind.
    void fullDisk()
    {
        const QString base = test::freshDir("full-disk");
        const QString saveDir = base + "/Save";
        const QString live = base + "/korvalt.mdb";
        QVERIFY(makeDatabase(live, schema::Version::Current, 3));
        QVERIFY(QDir().mkpath(saveDir));
        const QString archivePath = saveDir + "/korvalt-07-02-2024_18.05.zip";
        {
            Database db(QStringLiteral("live"));
            QVERIFY(db.open(live));
            // An earlier archive with the very name the failing run will target, so the test can
            // show that it survives whole.
            const archive::Result older =
                archive::createArchive(db.handle(), saveDir, "korvalt.mdb", Evening);
            QVERIFY2(older.ok, qPrintable(older.detail));
        }
        const QByteArray olderArchive = readFile(archivePath);
        archive::Result made;
        {
            Database db(QStringLiteral("live"));
            QVERIFY(db.open(live));
            // The disk fills once the copy of the database is made, while the
            // archive is written.
            std::optional<test::FileSizeLimit> full;
            // The limit is set at the first progress call, after the copy of the database exists,
            // so writing the zip is what runs out of room. holds() confirms that the limit really
            // took effect.
            made = archive::createArchive(db.handle(), saveDir, "korvalt.mdb", Evening, [&full] {
                if (!full)
                    full.emplace(200);
            });
            QVERIFY(full && full->holds());
        }
        QVERIFY(!made.ok);
        QCOMPARE(made.failure, archive::Failure::NotWritten);
        // The older archive is byte for byte unchanged, and the save folder holds nothing else.
        QCOMPARE(readFile(archivePath), olderArchive);
        QCOMPARE(QDir(saveDir).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(archivePath).fileName()});

        // The live file is replaced with plain bytes so that any write by the restore would show
        // in the comparison below.
        QVERIFY(writeFile(live, "live data that stays"));
        archive::Result restored;
        {
            // The limit is in force only for this block, so the restore fails while writing with
            // NotWritten and the live file keeps its bytes.
            const test::FileSizeLimit full(4096);
            QVERIFY(full.holds());
            restored = archive::restoreArchive(archivePath, base, "korvalt.mdb");
        }
        QVERIFY(!restored.ok);
        QCOMPARE(restored.failure, archive::Failure::NotWritten);
        QCOMPARE(readFile(live), QByteArray("live data that stays"));
        // Only the live file remains in base; the failed restore left no scratch file.
        QCOMPARE(QDir(base).entryList(QDir::Files | QDir::Hidden), QStringList{"korvalt.mdb"});
    }

    // A live database that is a symbolic link stays one: the restore replaces the
    // file it points to, and works beside that file.
    void restoreOntoLinkedLiveFile()
    {
        const QString dataDir = test::freshDir("linked-data");
        const QString elsewhere = test::freshDir("linked-target");
        const QString target = elsewhere + "/real.mdb";
        const QString live = dataDir + "/korvalt.mdb";
        QVERIFY(makeDatabase(target, schema::Version::Current, 1));
        // The link is relative and is resolved from the data folder, so it relies on both fresh
        // folders sharing one parent.
        QVERIFY(QFile::link("../" + QFileInfo(elsewhere).fileName() + "/real.mdb", live));
        const QByteArray backup = databaseBytes(schema::Version::Current, 4);
        const QString zipPath = test::freshDir("linked-zip") + "/korvalt-07-02-2024_18.05.zip";
        QVERIFY(writeZip(zipPath, {"korvalt.mdb"}, {backup}));

        const archive::Result result = archive::restoreArchive(zipPath, dataDir, "korvalt.mdb");
        QVERIFY2(result.ok, qPrintable(result.detail));
        // The link is still a link after the restore; the new bytes went into the file it points
        // to.
        QVERIFY(QFileInfo(live).isSymLink());
        QCOMPARE(readFile(target), backup);
        QCOMPARE(raceCount(live), 4);
        // System is included so that a link would be listed even if broken. Only the live link is
        // in the data folder, with nothing of the restore's left there.
        QCOMPARE(QDir(dataDir).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{"korvalt.mdb"});
        // Nothing is left beside the target either, though the restore worked in that folder.
        QCOMPARE(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden), QStringList{"real.mdb"});

        // What a killed restore leaves there is swept at the next start.
        QVERIFY(writeFile(elsewhere + "/.korvalt.mdb.restore-aB3xY9", "scratch"));
        QVERIFY(writeFile(elsewhere + "/notes.txt", "mine"));
        // The sweep follows the live link to the target's folder: the scratch file there goes and
        // the user's notes.txt stays.
        archive::removeStaleTemporaryFiles(dataDir, dataDir + "/Save", "korvalt.mdb");
        QStringList left = QDir(elsewhere).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        QCOMPARE(left, QStringList({"notes.txt", "real.mdb"}));
    }

    // A long copy lets the caller keep its windows painted.
    void copiesReportProgress()
    {
        const QString base = test::freshDir("progress");
        const QString live = base + "/korvalt.mdb";
        QVERIFY(makeDatabase(live, schema::Version::Current, 3));
        archive::Result made;
        int calls = 0;
        {
            Database db(QStringLiteral("live"));
            QVERIFY(db.open(live));
            made = archive::createArchive(db.handle(), base + "/Save", "korvalt.mdb", Evening,
                                          [&calls] { ++calls; });
        }
        QVERIFY2(made.ok, qPrintable(made.detail));
        QVERIFY(calls > 0);
        calls = 0;
        const archive::Result restored =
            archive::restoreArchive(made.archivePath, base, "korvalt.mdb", [&calls] { ++calls; });
        QVERIFY2(restored.ok, qPrintable(restored.detail));
        QVERIFY(calls > 0);
    }

    void restoreOfMissingArchiveFails()
    {
        const QString dataDir = test::freshDir("restore-missing");
        const archive::Result result =
            archive::restoreArchive(dataDir + "/nowhere.zip", dataDir, "korvalt.mdb");
        QVERIFY(!result.ok);
        QVERIFY(result.detail.contains("nowhere.zip"));
    }

    // The data folder a link (data/Korvalt to ../disk/real) and the live file in
    // it a relative link with ".." (../store/korvalt.mdb): the ".." starts from
    // where the link really lies, so it leads to disk/store, not to data/store as
    // the path as written reads. The restore replaces the file it leads to and
    // works beside that file; nothing appears in data/store, and the next start's
    // sweep removes a scratch file beside the file it leads to, not one of that
    // name in data/store.
    void restoreThroughLinkInLinkedFolder()
    {
        // The canonical path keeps root free of links of its own, so the only links are the two
        // that the test makes.
        const QString root = QDir(test::freshDir("linked-folder")).canonicalPath();
        QVERIFY(QDir().mkpath(root + "/data") && QDir().mkpath(root + "/disk/real") &&
                QDir().mkpath(root + "/disk/store"));
        const QString dataDir = root + "/data/Korvalt";
        // data/Korvalt points to disk/real, so the data folder as written and where its files
        // really lie differ.
        QVERIFY(QFile::link("../disk/real", dataDir));
        const QString target = root + "/disk/store/korvalt.mdb";
        const QString live = dataDir + "/korvalt.mdb";
        QVERIFY(makeDatabase(target, schema::Version::Current, 1));
        // The ".." is resolved from disk/real, where this link lies, giving
        // disk/store/korvalt.mdb. Read as text from data/Korvalt it would point to data/store
        // instead.
        QVERIFY(QFile::link("../store/korvalt.mdb", root + "/disk/real/korvalt.mdb"));
        const QByteArray backup = databaseBytes(schema::Version::Current, 4);
        const QString zipPath = test::freshDir("linked-folder-zip") + "/korvalt-07-02-2024_18.05.zip";
        QVERIFY(writeZip(zipPath, {"korvalt.mdb"}, {backup}));

        const archive::Result result = archive::restoreArchive(zipPath, dataDir, "korvalt.mdb");
        QVERIFY2(result.ok, qPrintable(result.detail));
        QVERIFY(QFileInfo(live).isSymLink());
        QVERIFY(QFileInfo(dataDir).isSymLink());
        QCOMPARE(readFile(target), backup);
        QCOMPARE(raceCount(live), 4);
        // data still holds only the Korvalt link; System lists links even when they are broken.
        QCOMPARE(QDir(root + "/data")
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{"Korvalt"});
        QCOMPARE(QDir(root + "/disk/store").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"korvalt.mdb"});

        // A killed restore's scratch file beside the file the link leads to
        // goes; one of that name where the written path would lead is not ours.
        const QString scratch = "/.korvalt.mdb.restore-aB3xY9";
        // data/store is made only now, after the restore, to hold a decoy file that has the
        // scratch name.
        QVERIFY(QDir().mkpath(root + "/data/store"));
        QVERIFY(writeFile(root + "/disk/store" + scratch, "scratch"));
        QVERIFY(writeFile(root + "/data/store" + scratch, "someone else's"));
        // Only the file beside the real target may go; the decoy under the written path must keep
        // its bytes.
        archive::removeStaleTemporaryFiles(dataDir, dataDir + "/Save", "korvalt.mdb");
        QVERIFY(!QFileInfo::exists(root + "/disk/store" + scratch));
        QCOMPARE(readFile(root + "/data/store" + scratch), QByteArray("someone else's"));
    }

    // The sweep's names end where the name ends: one of ours with a line break
    // (or anything) after it is not ours.
    void sweptNamesEndWhereTheNameEnds_data()
    {
        // Rows name the folder each kind of scratch file is swept from: restore files from the
        // data folder, copy and archive files from the save folder.
        QTest::addColumn<QString>("folder"); // "data" or "save"
        QTest::addColumn<QString>("name");
        QTest::newRow("restore") << "data"
                                 << ".korvalt.mdb.restore-aB3xY9";
        QTest::newRow("restore's journal") << "data"
                                           << ".korvalt.mdb.restore-aB3xY9-journal";
        QTest::newRow("copy's log") << "save"
                                    << ".korvalt.mdb.copy-aB3xY9-wal";
        QTest::newRow("archive") << "save"
                                 << ".korvalt.mdb.zip-aB3xY9";
        QTest::newRow("libzip's") << "save"
                                  << ".korvalt.mdb.zip-aB3xY9.Zz0000";
    }
    void sweptNamesEndWhereTheNameEnds()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        const QString dataDir = test::freshDir("swept-whole");
        const QString saveDir = dataDir + "/Save";
        QVERIFY(QDir().mkpath(saveDir));
        const QString dir = folder == "data" ? dataDir : saveDir;
        QVERIFY(writeFile(dir + "/" + name, "ours"));
        // Each variant is the swept name with a line break or carriage return before or after it.
        // Only the exact name is removed, and every variant keeps its bytes.
        const QStringList kept{name + "\n", name + "\n\n", "\n" + name, name + "\r"};
        for (const QString &other : kept)
            QVERIFY(writeFile(dir + "/" + other, "not ours"));
        archive::removeStaleTemporaryFiles(dataDir, saveDir, "korvalt.mdb");
        QVERIFY(!QFileInfo::exists(dir + "/" + name));
        for (const QString &other : kept)
            QCOMPARE(readFile(dir + "/" + other), QByteArray("not ours"));
    }

    // A stamp of an earlier version is that whole text and nothing more.
    void oldFormStampIsTheWholeText_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<bool>("oldForm");
        // An old-form stamp counts only as exactly this text. A line break at either end makes it
        // not old-form, and so does a stamp that begins with a hash name.
        QTest::newRow("old form") << "1234:4096:1700000000.123456789" << true;
        QTest::newRow("line break after") << "1234:4096:1700000000.123456789\n" << false;
        QTest::newRow("line break before") << "\n1234:4096:1700000000.123456789" << false;
        QTest::newRow("by what it holds") << "sha256:4096:00ff" << false;
    }
    void oldFormStampIsTheWholeText()
    {
        QFETCH(QString, stamp);
        QFETCH(bool, oldForm);
        // isOldFormStamp decides on the text alone; no file is involved.
        QCOMPARE(archive::isOldFormStamp(stamp), oldForm);
    }
};

KORVALT_TEST_MAIN(TestArchive)
#include "tst_archive.moc"

#include "ShellFixture.h"

#include "base/Database.h"
#include "base/Game.h"
#include "base/Schema.h"
#include "shell/Archive.h"
#include "support/FileSizeLimit.h"
#include "support/HeldToPermissions.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <optional>

#include <zip.h>

#include <sys/stat.h>

using namespace korvalt;

Q_DECLARE_METATYPE(korvalt::test::Spoiled)

namespace {

const QDateTime Evening(QDate(2024, 2, 7), QTime(18, 5, 10));

// A database file with the schema asked for and `races` rows in RACES.
bool makeDatabase(const QString &path, schema::Version version, int races)
{
    if (!schema::createDatabaseFile(path, version))
        return false;
    Database db(QStringLiteral("fixture"));
    if (!db.open(path))
        return false;
    for (int id = 1; id <= races; ++id)
        exec(db.handle(), "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (?, ?, ?)",
             {id, QStringLiteral("Race %1").arg(id), QStringLiteral("Раса %1").arg(id)});
    return true;
}

QByteArray databaseBytes(schema::Version version, int races)
{
    const QString path = test::freshDir("fixture-bytes") + "/db.mdb";
    if (!makeDatabase(path, version, races))
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An archive with the given entries, written the way any zip tool would.
bool writeZip(const QString &path, const QStringList &names, const QByteArrayList &contents,
              zip_int32_t method = ZIP_CM_DEFLATE)
{
    QFile::remove(path);
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    for (int i = 0; i < names.size(); ++i) {
        zip_source_t *source =
            zip_source_buffer(archive, contents.at(i).constData(), contents.at(i).size(), 0);
        const zip_int64_t index = zip_file_add(archive, names.at(i).toUtf8().constData(), source, 0);
        if (index < 0 || zip_set_file_compression(archive, zip_uint64_t(index), method, 0) < 0) {
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

struct Entry
{
    QString name;
    zip_int32_t method = -1;
    QByteArray data;
};

QList<Entry> readZip(const QString &path)
{
    QList<Entry> entries;
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        Entry entry{QString::fromUtf8(stat.name), stat.comp_method, QByteArray()};
        entry.data.resize(qsizetype(stat.size));
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (file) {
            zip_fread(file, entry.data.data(), stat.size);
            zip_fclose(file);
        }
        entries << entry;
    }
    zip_discard(archive);
    return entries;
}

// The archive of one stored entry (korvalt.mdb) with the size it says it
// unpacks to changed, in its local header and in the central directory.
QByteArray withEntrySize(const QByteArray &content, quint32 size)
{
    const QString path = test::freshDir("entry-size") + "/entry.zip";
    if (!writeZip(path, {"korvalt.mdb"}, {content}, ZIP_CM_STORE))
        return QByteArray();
    QByteArray zip = readFile(path);
    const int local = zip.indexOf(QByteArray("PK\x03\x04", 4));
    const int central = zip.indexOf(QByteArray("PK\x01\x02", 4));
    if (local < 0 || central < 0)
        return QByteArray();
    qToLittleEndian<quint32>(size, zip.data() + local + 22);
    qToLittleEndian<quint32>(size, zip.data() + central + 24);
    return zip;
}

int raceCount(const QString &path)
{
    Database db(QStringLiteral("count"));
    if (!db.open(path))
        return -1;
    return intOr0(scalar(db.handle(), "SELECT count(*) FROM RACES"));
}

} // namespace

class TestArchive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void archiveFileName_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");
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
        const QLocale previous;
        const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(archive::archiveFileName(database, now), expected);
    }

    void archiveHoldsOneDeflatedCopy()
    {
        const QString base = test::freshDir("create");
        const QString live = base + "/korvaltr.mdb";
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

        const QList<Entry> entries = readZip(result.archivePath);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].name, QString("korvaltr.mdb"));
        QCOMPARE(entries[0].method, ZIP_CM_DEFLATE);
        const QString copy = test::freshDir("create-check") + "/copy.mdb";
        QVERIFY(writeFile(copy, entries[0].data));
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
        exec(db.handle(), "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (2, 'Boron', 'Бороны')");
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
        const QByteArray backup = databaseBytes(older ? schema::Version::Older : schema::Version::Current, 4);
        const QString zipPath = test::freshDir("restore-good-zip") + "/korvalt-07-02-2024_18.05.zip";
        QVERIFY(writeZip(zipPath, {"korvalt.mdb"}, {backup}));

        const archive::Result result = archive::restoreArchive(zipPath, dataDir, "korvalt.mdb");
        QVERIFY2(result.ok, qPrintable(result.detail));
        QCOMPARE(readFile(live), backup);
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

        const QByteArray good = databaseBytes(schema::Version::Current, 2);
        const QString absolute = test::tempHome() + "/abs/korvalt.mdb";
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
        QTest::newRow("garbage entry") << QByteArray() << QStringList{"korvalt.mdb"}
                                       << QByteArrayList{QByteArray(5000, 'x')} << F::NotDatabase << false;
        QTest::newRow("empty entry") << QByteArray() << QStringList{"korvalt.mdb"}
                                     << QByteArrayList{QByteArray()} << F::NotDatabase << false;

        // A database, but not ours.
        const QString foreign = test::freshDir("foreign") + "/foreign.mdb";
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
            db.setDatabaseName(foreign);
            QVERIFY(db.open());
            exec(db, "CREATE TABLE NOTES (ID INTEGER, TEXT TEXT)");
            db.close();
        }
        QSqlDatabase::removeDatabase("foreign");
        QTest::newRow("foreign database") << QByteArray() << QStringList{"korvalt.mdb"}
                                          << QByteArrayList{readFile(foreign)} << F::NotDatabase << true;

        QTest::newRow("not a zip") << QByteArray("PK this is not really an archive") << QStringList()
                                   << QByteArrayList() << F::ArchiveUnreadable << false;

        // A stored entry with a byte changed: its checksum no longer matches.
        const QString stored = test::freshDir("stored") + "/stored.zip";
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
        const quint32 pages = qFromBigEndian<quint32>(morePages.constData() + 28);
        qToBigEndian<quint32>(pages + 5, morePages.data() + 28);
        QTest::newRow("header records more pages") << QByteArray() << QStringList{"korvalt.mdb"}
                                                   << QByteArrayList{morePages} << F::WrongLength << false;
        // A header that records more than any database of ours: 65536 pages of 32 KiB.
        QByteArray hugeHeader = good;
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
        const QByteArray before = readFile(live);
        QDir(test::tempHome() + "/abs").removeRecursively();

        const QString zipPath = test::freshDir("restore-bad-zip") + "/backup.zip";
        if (!rawZip.isEmpty())
            QVERIFY(writeFile(zipPath, rawZip));
        else
            QVERIFY(writeZip(zipPath, names, contents));

        int chunksCopied = 0;
        const archive::Result result =
            archive::restoreArchive(zipPath, dataDir, "korvalt.mdb", [&chunksCopied] { ++chunksCopied; });
        QVERIFY(!result.ok);
        QCOMPARE(result.failure, failure);
        QVERIFY(!result.detail.isEmpty());
        QCOMPARE(chunksCopied > 0, copies);
        // The live file is untouched and nothing was written anywhere else.
        QCOMPARE(readFile(live), before);
        QCOMPARE(QDir(dataDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"korvalt.mdb"});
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
        QCOMPARE(int(info.st_mode & 0777), expected);
    }

    // What a killed archive or restore left goes at the next start; nothing else does.
    void staleTemporaryFilesRemoved()
    {
        const QString dataDir = test::freshDir("stale");
        const QString saveDir = dataDir + "/Save";
        QVERIFY(QDir().mkpath(saveDir));
        QVERIFY(QDir().mkpath(dataDir + "/.korvalt.mdb.restore-Dir123"));
        auto reserve = [](const QString &pattern) {
            QTemporaryFile file(pattern);
            file.setAutoRemove(false);
            return file.open() ? file.fileName() : QString();
        };
        const QString restore = reserve(dataDir + "/.korvalt.mdb.restore-XXXXXX");
        const QString copy = reserve(saveDir + "/.korvalt.mdb.copy-XXXXXX");
        QVERIFY(!restore.isEmpty() && !copy.isEmpty());
        const QStringList gone{QFileInfo(restore).fileName(), QFileInfo(copy).fileName(),
                               ".korvalt.mdb.restore-aB3xY9-journal", ".korvalt.mdb.copy-Zz0000-wal"};
        QVERIFY(writeFile(dataDir + "/" + gone.at(2), "j"));
        QVERIFY(writeFile(saveDir + "/" + gone.at(3), "w"));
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
        QVERIFY(writeFile(saveDir + "/.korvalt.mdb.restore-aB3xY9", "keep"));
        QVERIFY(writeFile(saveDir + "/korvalt-07-02-2024_18.05.zip", "keep"));

        archive::removeStaleTemporaryFiles(dataDir, saveDir, "korvalt.mdb");
        QStringList expected = kept;
        expected << ".korvalt.mdb.restore-Dir123"
                 << "Save";
        expected.sort();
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
                                 return name.startsWith(".korvalt.mdb.zip-") && name.count('.') == 4;
                             }),
                 qPrintable(seen.join(' ')));
        for (const QString &name : std::as_const(seen))
            QVERIFY2(name.startsWith(".korvalt.mdb."), qPrintable(name));

        QStringList gone = seen;
        gone << ".korvalt.mdb.zip-Ab3xY9"
             << ".korvalt.mdb.zip-Ab3xY9.zz0000";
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
        QCOMPARE(int(info.st_mode & 0777), int(0666 & ~mask));
    }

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
            made = archive::createArchive(db.handle(), saveDir, "korvalt.mdb", Evening, [&full] {
                if (!full)
                    full.emplace(200);
            });
            QVERIFY(full && full->holds());
        }
        QVERIFY(!made.ok);
        QCOMPARE(made.failure, archive::Failure::NotWritten);
        QCOMPARE(readFile(archivePath), olderArchive);
        QCOMPARE(QDir(saveDir).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(archivePath).fileName()});

        QVERIFY(writeFile(live, "live data that stays"));
        archive::Result restored;
        {
            const test::FileSizeLimit full(4096);
            QVERIFY(full.holds());
            restored = archive::restoreArchive(archivePath, base, "korvalt.mdb");
        }
        QVERIFY(!restored.ok);
        QCOMPARE(restored.failure, archive::Failure::NotWritten);
        QCOMPARE(readFile(live), QByteArray("live data that stays"));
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
        QVERIFY(QFile::link("../" + QFileInfo(elsewhere).fileName() + "/real.mdb", live));
        const QByteArray backup = databaseBytes(schema::Version::Current, 4);
        const QString zipPath = test::freshDir("linked-zip") + "/korvalt-07-02-2024_18.05.zip";
        QVERIFY(writeZip(zipPath, {"korvalt.mdb"}, {backup}));

        const archive::Result result = archive::restoreArchive(zipPath, dataDir, "korvalt.mdb");
        QVERIFY2(result.ok, qPrintable(result.detail));
        QVERIFY(QFileInfo(live).isSymLink());
        QCOMPARE(readFile(target), backup);
        QCOMPARE(raceCount(live), 4);
        QCOMPARE(QDir(dataDir).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{"korvalt.mdb"});
        QCOMPARE(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden), QStringList{"real.mdb"});

        // What a killed restore leaves there is swept at the next start.
        QVERIFY(writeFile(elsewhere + "/.korvalt.mdb.restore-aB3xY9", "scratch"));
        QVERIFY(writeFile(elsewhere + "/notes.txt", "mine"));
        archive::removeStaleTemporaryFiles(dataDir, dataDir + "/Save", "korvalt.mdb");
        QStringList left = QDir(elsewhere).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        QCOMPARE(left, QStringList({"notes.txt", "real.mdb"}));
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

    // A restore that fails once the live file is held leaves it as it was: a
    // crash's journal beside a good file rolled back by SQLite, beside a file
    // SQLite can't read moved away and put back.
    void failedRestoreLeavesLiveFile_data()
    {
        QTest::addColumn<bool>("emptied"); // the file emptied after the crash
        QTest::newRow("good file, a crash's journal beside") << false;
        QTest::newRow("empty file, a crash's journal beside") << true;
    }
    void failedRestoreLeavesLiveFile()
    {
        QFETCH(bool, emptied);
        const QString dataDir = test::freshDir("restore-fails-late");
        const QString live = dataDir + "/korvalt.mdb";
        QVERIFY(test::placeHotJournal(live));
        if (emptied)
            QVERIFY(QFile::resize(live, 0));
        const QByteArray journal = readFile(live + "-journal");
        QVERIFY(!journal.isEmpty());
        const QString zipPath = test::freshDir("restore-fails-late-zip") + "/backup.zip";
        QVERIFY(writeZip(zipPath, {"korvalt.mdb"}, {databaseBytes(schema::Version::Current, 5000)}));
        archive::Result result;
        {
            // The disk fills once the journal is dealt with, while the new file is written.
            std::optional<test::FileSizeLimit> full;
            result = archive::restoreArchive(zipPath, dataDir, "korvalt.mdb", [&] {
                if (!full && !QFileInfo::exists(live + "-journal"))
                    full.emplace(1024);
            });
            QVERIFY(full && full->holds());
        }
        QVERIFY(!result.ok);
        QCOMPARE(result.failure, archive::Failure::NotWritten);
        const QStringList left = QDir(dataDir).entryList(QDir::Files | QDir::Hidden);
        QVERIFY2(std::none_of(left.cbegin(), left.cend(),
                              [](const QString &name) { return name.startsWith('.'); }),
                 qPrintable(left.join(' ')));
        if (emptied) {
            QCOMPARE(QFileInfo(live).size(), 0);
            QCOMPARE(readFile(live + "-journal"), journal);
        } else {
            Database check(QStringLiteral("check"));
            QVERIFY(check.open(live));
            QCOMPARE(textOrEmpty(scalar(check.handle(), "PRAGMA quick_check")), QString("ok"));
            QCOMPARE(intOr0(scalar(check.handle(), "SELECT count(*) FROM RACES WHERE ENG = ?",
                                   {QString(200, 'c')})),
                     0);
            QCOMPARE(intOr0(scalar(check.handle(), "SELECT count(*) FROM RACES")), 1003);
        }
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
};

KORVALT_TEST_MAIN(TestArchive)
#include "tst_archive.moc"

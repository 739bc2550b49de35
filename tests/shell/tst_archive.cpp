#include "base/Database.h"
#include "base/Game.h"
#include "base/Schema.h"
#include "shell/Archive.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <zip.h>

using namespace korvalt;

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
        QVERIFY2(result.ok, qPrintable(result.message.builtInText()));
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
        QVERIFY2(first.ok, qPrintable(first.message.builtInText()));
        exec(db.handle(), "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (2, 'Boron', 'Бороны')");
        const archive::Result second =
            archive::createArchive(db.handle(), saveDir, "korvalt.mdb", Evening.addSecs(45));
        QVERIFY2(second.ok, qPrintable(second.message.builtInText()));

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
        QVERIFY(!result.message.isEmpty());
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
        QVERIFY2(result.ok, qPrintable(result.message.builtInText()));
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
            QVERIFY2(made.ok, qPrintable(made.message.builtInText()));
            exec(db.handle(), "DELETE FROM RACES");
        } // the caller closes its connection before a restore
        const archive::Result restored = archive::restoreArchive(made.archivePath, base, "korvalt.mdb");
        QVERIFY2(restored.ok, qPrintable(restored.message.builtInText()));
        QCOMPARE(raceCount(live), 5);
    }

    void restoreRefused_data()
    {
        QTest::addColumn<QByteArray>("rawZip"); // when set, the archive file as it is
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QByteArrayList>("contents");

        const QByteArray good = databaseBytes(schema::Version::Current, 2);
        const QString absolute = test::tempHome() + "/abs/korvalt.mdb";
        QTest::newRow("climbing out")
            << QByteArray() << QStringList{"../korvalt.mdb"} << QByteArrayList{good};
        QTest::newRow("absolute path") << QByteArray() << QStringList{absolute} << QByteArrayList{good};
        QTest::newRow("in a subfolder")
            << QByteArray() << QStringList{"sub/korvalt.mdb"} << QByteArrayList{good};
        QTest::newRow("all three") << QByteArray()
                                   << QStringList{"../korvalt.mdb", absolute, "sub/korvalt.mdb"}
                                   << QByteArrayList{good, good, good};
        QTest::newRow("other game") << QByteArray() << QStringList{"korvaltr.mdb"} << QByteArrayList{good};
        QTest::newRow("garbage entry")
            << QByteArray() << QStringList{"korvalt.mdb"} << QByteArrayList{QByteArray(5000, 'x')};
        QTest::newRow("empty entry") << QByteArray() << QStringList{"korvalt.mdb"}
                                     << QByteArrayList{QByteArray()};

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
        QTest::newRow("foreign database")
            << QByteArray() << QStringList{"korvalt.mdb"} << QByteArrayList{readFile(foreign)};

        QTest::newRow("not a zip") << QByteArray("PK this is not really an archive") << QStringList()
                                   << QByteArrayList();

        // A stored entry with a byte changed: its checksum no longer matches.
        const QString stored = test::freshDir("stored") + "/stored.zip";
        QVERIFY(writeZip(stored, {"korvalt.mdb"}, {good}, ZIP_CM_STORE));
        QByteArray damaged = readFile(stored);
        const int at = damaged.indexOf("SQLite format 3");
        QVERIFY(at > 0);
        damaged[at + 3000] = char(damaged[at + 3000] ^ 0x5a);
        QTest::newRow("checksum mismatch") << damaged << QStringList() << QByteArrayList();
    }
    void restoreRefused()
    {
        QFETCH(QByteArray, rawZip);
        QFETCH(QStringList, names);
        QFETCH(QByteArrayList, contents);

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

        const archive::Result result = archive::restoreArchive(zipPath, dataDir, "korvalt.mdb");
        QVERIFY(!result.ok);
        QVERIFY(!result.message.isEmpty());
        // The live file is untouched and nothing was written anywhere else.
        QCOMPARE(readFile(live), before);
        QCOMPARE(QDir(dataDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"korvalt.mdb"});
        QCOMPARE(QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"data"});
        QVERIFY(!QFile::exists(test::tempHome() + "/abs"));
    }

    void restoreOfMissingArchiveFails()
    {
        const QString dataDir = test::freshDir("restore-missing");
        const archive::Result result =
            archive::restoreArchive(dataDir + "/nowhere.zip", dataDir, "korvalt.mdb");
        QVERIFY(!result.ok);
        QVERIFY(result.message.builtInText().contains("nowhere.zip"));
        // Said in the interface language; libzip's own words only in the details.
        QVERIFY(result.message.in(LanguageEnglish).startsWith("The archive "));
        QVERIFY(result.message.in(LanguageRussian).startsWith(QStringLiteral("Не удалось открыть архив")));
        QVERIFY(!result.message.details.isEmpty());
        QVERIFY(!result.message.in(LanguageRussian).contains(result.message.details));
    }
};

KORVALT_TEST_MAIN(TestArchive)
#include "tst_archive.moc"

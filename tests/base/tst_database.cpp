/*
 * Tests the database layer end to end. It covers opening (missing, damaged and locked files, and
 * files with a write-ahead log left beside them), turning SQLite failures into a DbCause, the
 * UNICASE collation and its ASCII fast path, schema upgrade and completeness checks, cycle texts,
 * reading stored numbers into 32-bit ints, and handing out keys. Each test makes its own database
 * file in a fresh folder and opens it through a uniquely named Database, then works on its handle
 * with exec and scalar. Most tests are data-driven: a _data slot lists rows, and the slot of the
 * same name fetches each row and runs once per row.
 */
#include "base/Cycle.h"
#include "base/Database.h"
#include "base/Keys.h"
#include "base/Schema.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTest>

#include <functional>
#include <optional>
#include <random>

using namespace korvalt;

// Registered so DbCause can be a QTest data column and be compared with QCOMPARE.
Q_DECLARE_METATYPE(korvalt::DbCause)

namespace {

// What the collation computed before it had a fast path: two QStrings compared
// without regard to case.
int fullComparison(const QString &left, const QString &right)
{
    // QString::compare may return any magnitude, so it is clamped to -1, 0 or 1 to match
    // compareUnicodeNoCase; a result of 5 becomes 1.
    const int result = left.compare(right, Qt::CaseInsensitive);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// A database whose last work is in a write-ahead log beside it, with the log's
// index: what a writer killed in that mode leaves. Returns the file's path.
QString logLeft(const QString &name)
{
    const QString dir = test::freshDir(name);
    const QString scratch = dir + "/scratch.mdb";
    const QString path = dir + "/left.mdb";
    // An empty path on any setup failure makes the caller's later open fail, rather than the test
    // going on with a half-made file.
    if (!schema::createDatabaseFile(scratch, schema::Version::Current))
        return QString();
    Database writer(name);
    if (!writer.open(scratch))
        return QString();
    // WAL mode puts each change into the -wal file rather than the main file.
    exec(writer.handle(), "PRAGMA journal_mode = WAL");
    // With automatic checkpoints off, the inserted row stays only in the log.
    exec(writer.handle(), "PRAGMA wal_autocheckpoint = 0");
    exec(writer.handle(), "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (1, 'a', 'a')");
    // The copies are taken while the writer is still open, before any close could play the log in.
    // The copy therefore holds the row only in its log, as a killed writer leaves it.
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::copy(scratch + QLatin1String(suffix), path + QLatin1String(suffix));
    return path;
}

// The file, its log and the log's index, byte for byte.
QByteArrayList filesAt(const QString &path)
{
    QByteArrayList files;
    for (const char *suffix : {"", "-wal", "-shm"}) {
        QFile file(path + QLatin1String(suffix));
        // A file that cannot be read shows as "missing", so each list always has three entries and
        // a file removed by an open shows up as a change.
        files << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing"));
    }
    return files;
}

} // namespace

// Registered so Access can be a QTest data column.
Q_DECLARE_METATYPE(korvalt::Database::Access)

class TestDatabase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void missingFileIsNotCreated()
    {
        const QString path = test::freshDir("db") + "/missing.mdb";
        Database db(QStringLiteral("t1"));
        QString error;
        QVERIFY(!db.open(path, &error));
        QVERIFY(!error.isEmpty());
        // Opening a missing file must not create it.
        QVERIFY(!QFile::exists(path));
    }

    void damagedFileFailsToOpen()
    {
        const QString path = test::freshDir("db") + "/damaged.mdb";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is not a database at all, just text of some length ....................");
        file.close();
        Database db(QStringLiteral("t2"));
        QVERIFY(!db.open(path));
    }

    // The cause of a failure comes from SQLite's own code, wherever the access
    // layer meets it: opening, a statement, a commit.
    void failureCause_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<DbCause>("expected");
        QTest::newRow("open: missing") << "open-missing" << DbCause::Missing;
        QTest::newRow("open: a folder") << "open-folder" << DbCause::NotAFile;
        QTest::newRow("open: not a database") << "open-text" << DbCause::NotADatabase;
        // SQLite would take it for an empty database, and make one of it.
        QTest::newRow("open: empty file") << "open-empty" << DbCause::NotADatabase;
        QTest::newRow("open: locked") << "open-locked" << DbCause::Busy;
        QTest::newRow("read under another's lock") << "read-locked" << DbCause::Busy;
        QTest::newRow("commit while another reads") << "commit-locked" << DbCause::Busy;
        QTest::newRow("write to a read-only database") << "read-only" << DbCause::ReadOnly;
        QTest::newRow("disk full") << "full" << DbCause::DiskFull;
        QTest::newRow("damaged table") << "damaged" << DbCause::Corrupt;
        QTest::newRow("statement refused") << "bad-statement" << DbCause::Other;
        // One connection, no other program: its own read stands in the way.
        QTest::newRow("drop while an own read is pending") << "own-read-pending" << DbCause::OwnLock;
    }
    // Each setup provokes one failure and records its cause, either from a thrown DbError or from
    // open's out parameter. The final check needs a cause, so a setup that does not fail fails its
    // row.
    void failureCause()
    {
        QFETCH(QString, setup);
        QFETCH(DbCause, expected);
        const QString folder = test::freshDir(test::uniqueName("cause"));
        const QString path = folder + "/db.mdb";
        QVERIFY(schema::createDatabaseFile(path, schema::Version::Current));
        Database db(test::uniqueName("cause"));
        // A second connection to the same file plays the part of another program holding locks.
        Database other(test::uniqueName("other"));
        std::optional<DbCause> cause;
        const auto attempt = [&cause](const std::function<void()> &body) {
            try {
                body();
            } catch (const DbError &e) {
                cause = e.cause();
            }
        };
        // The cause is recorded only when the open fails. A successful open leaves it empty, and
        // the row then fails at the final check.
        const auto failedOpen = [&cause, &db](const QString &file) {
            DbCause why = DbCause::Other;
            QString error;
            if (!db.open(file, &error, &why)) {
                QVERIFY(!error.isEmpty());
                cause = why;
            }
        };
        if (setup == "open-missing") {
            failedOpen(folder + "/none.mdb");
        } else if (setup == "open-folder") {
            failedOpen(folder);
        } else if (setup == "open-text") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(4096, 't'));
            file.close();
            failedOpen(path);
        } else if (setup == "open-empty") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.close();
            failedOpen(path);
            // Opening the empty file must leave it empty, not turn it into a new database.
            QCOMPARE(QFileInfo(path).size(), 0);
        } else if (setup == "open-locked") {
            QVERIFY(other.open(path));
            // The other connection's exclusive transaction keeps db from reading the file during
            // open, so the open fails as busy.
            exec(other.handle(), "BEGIN EXCLUSIVE");
            failedOpen(path);
        } else if (setup == "read-locked") {
            QVERIFY(db.open(path));
            QVERIFY(other.open(path));
            exec(other.handle(), "BEGIN EXCLUSIVE");
            attempt([&db] { exec(db.handle(), "SELECT count(*) FROM RACES"); });
        } else if (setup == "commit-locked") {
            QVERIFY(db.open(path));
            QVERIFY(other.open(path));
            // The other connection's open read transaction keeps db's commit from getting the lock
            // it needs to write.
            exec(other.handle(), "BEGIN");
            exec(other.handle(), "SELECT count(*) FROM RACES");
            attempt([&db] {
                Transaction transaction(db.handle());
                exec(db.handle(), "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (1, 'a', 'а')");
                transaction.commit();
            });
        } else if (setup == "read-only") {
            QVERIFY(db.open(path));
            // query_only makes this connection refuse writes, which SQLite reports as read-only.
            exec(db.handle(), "PRAGMA query_only = 1");
            attempt(
                [&db] { exec(db.handle(), "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (1, 'a', 'а')"); });
        } else if (setup == "full") {
            QVERIFY(db.open(path));
            // The page limit is set to the current page count, so the file cannot grow and a
            // 100000-character insert fails as full.
            const int pages = intOr0(scalar(db.handle(), "PRAGMA page_count"));
            scalar(db.handle(), QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
            attempt([&db] {
                exec(db.handle(), "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (1, ?, 'а')",
                     {QString(100000, 'a')});
            });
        } else if (setup == "damaged") {
            QString table;
            int pageSize = 0;
            {
                QVERIFY(db.open(path));
                // The table rooted at page 2 is found so that damaging that page breaks a known
                // table.
                table = scalar(db.handle(), "SELECT name FROM sqlite_master WHERE rootpage = 2").toString();
                pageSize = intOr0(scalar(db.handle(), "PRAGMA page_size"));
                db.close();
            }
            QVERIFY(!table.isEmpty());
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Pages are numbered from 1 at offset 0, so page 2 starts at one page size; with
            // 4096-byte pages the write lands on byte 4096, the start of that table's root page.
            QVERIFY(file.seek(pageSize));
            file.write("\xff", 1);
            file.close();
            // The file was closed before the edit and is reopened after it, so the damage is read
            // from disk.
            QVERIFY(db.open(path));
            attempt([&db, &table] { exec(db.handle(), QStringLiteral("SELECT * FROM %1").arg(table)); });
        } else if (setup == "own-read-pending") {
            QVERIFY(db.open(path));
            exec(db.handle(), "CREATE TABLE SCRATCH (ID INTEGER)");
            // A forward-only query stepped once keeps its statement running on db's own
            // connection.
            QSqlQuery pending(db.handle());
            pending.setForwardOnly(true);
            QVERIFY(pending.exec("SELECT * FROM sqlite_master") && pending.next());
            QVERIFY(statementInProgress(db.handle()));
            // Dropping a table while the same connection still has that statement running fails
            // with a lock of its own, with no other program involved.
            attempt([&db] { exec(db.handle(), "DROP TABLE SCRATCH"); });
        } else if (setup == "bad-statement") {
            QVERIFY(db.open(path));
            attempt([&db] { exec(db.handle(), "SELECT * FROM NO_SUCH_TABLE"); });
        }
        // The other connection's transaction is ended so its lock is released before both
        // connections go.
        if (other.isOpen())
            exec(other.handle(), "ROLLBACK");
        QVERIFY(cause.has_value());
        QCOMPARE(*cause, expected);
    }

    // Extended result codes fall under their primary code.
    void causeOfExtendedCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<DbCause>("expected");
        QTest::newRow("busy") << 5 << DbCause::Busy;
        QTest::newRow("locked") << 6 << DbCause::OwnLock;
        QTest::newRow("locked, shared cache") << 262 << DbCause::OwnLock;
        QTest::newRow("busy recovery") << 261 << DbCause::Busy;
        QTest::newRow("read-only rollback") << 776 << DbCause::ReadOnly;
        QTest::newRow("read-only directory") << 1544 << DbCause::ReadOnly;
        QTest::newRow("delete failed") << 2570 << DbCause::IoError;
        QTest::newRow("full") << 13 << DbCause::DiskFull;
        QTest::newRow("corrupt index") << 779 << DbCause::Corrupt;
        QTest::newRow("not a database") << 26 << DbCause::NotADatabase;
        QTest::newRow("can't open") << 14 << DbCause::CantOpen;
        QTest::newRow("error") << 1 << DbCause::Other;
        QTest::newRow("constraint") << 19 << DbCause::Other;
    }
    void causeOfExtendedCode()
    {
        QFETCH(int, code);
        QFETCH(DbCause, expected);
        // An extended code falls under the primary code in its low byte: 262 is 256 + 6, so it
        // maps as 6 does, to OwnLock.
        QCOMPARE(dbCauseOfCode(code), expected);
    }

    void unicodeCollationFoldsCyrillic()
    {
        const QString path = test::freshDir("db") + "/new.mdb";
        QVERIFY(schema::createDatabaseFile(path, schema::Version::Current));
        Database db(QStringLiteral("t3"));
        QVERIFY(db.open(path));
        // The row holds a Cyrillic and a Latin name, so the case-insensitive match is checked in
        // both scripts.
        exec(db.handle(), "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (?, ?, ?)", {1, "Argon", "Аргон"});
        QCOMPARE(intOr0(scalar(db.handle(), "SELECT count(*) FROM RACES WHERE RUS = ? COLLATE UNICASE",
                               {"аРГОН"})),
                 1);
        QCOMPARE(intOr0(scalar(db.handle(), "SELECT count(*) FROM RACES WHERE ENG = ? COLLATE UNICASE",
                               {"ARGON"})),
                 1);
        // RACES holds ID 1, so the next key is 2; SECTORS is empty, so its first key is 1.
        QCOMPARE(largestKeyPlusOne(db.handle(), "RACES", "ID_RACES"), 2);
        QCOMPARE(largestKeyPlusOne(db.handle(), "SECTORS", "ID"), 1);
        // A table name that carries another statement is refused with DbError, not run.
        QVERIFY_THROWS_EXCEPTION(DbError, largestKeyPlusOne(db.handle(), "RACES; DROP TABLE RACES", "ID"));
        // A quote in a value is just a character.
        exec(db.handle(), "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (?, ?, ?)", {2, "O'Neil", "О'Нил"});
        // The quote is bound as a value, so it needs no escaping in the statement.
        QCOMPARE(intOr0(scalar(db.handle(), "SELECT ID_RACES FROM RACES WHERE ENG = ?", {"O'Neil"})), 2);
    }

    // The collation's fast path for ASCII gives what the full comparison gives.
    void collationOrder_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<int>("expected");
        QTest::newRow("equal") << "Base"
                               << "base" << 0;
        QTest::newRow("less") << "alpha"
                              << "Beta" << -1;
        QTest::newRow("greater") << "beta"
                                 << "ALPHA" << 1;
        QTest::newRow("prefix") << "Base"
                                << "BASEMENT" << -1;
        QTest::newRow("prefix, then other text") << "Base"
                                                 << "baseё" << -1;
        QTest::newRow("empty") << ""
                               << "a" << -1;
        QTest::newRow("both empty") << ""
                                    << "" << 0;
        QTest::newRow("long s") << "Baſe"
                                << "Base" << 0;
        QTest::newRow("final sigma") << "ΣΤΑΘΜΟΣ"
                                     << "σταθμος" << 0;
        QTest::newRow("micro sign") << "µ-1"
                                    << "Μ-1" << 0;
        QTest::newRow("cyrillic") << "Станция"
                                  << "СТАНЦИЯ" << 0;
        QTest::newRow("kelvin sign") << "Kilo"
                                     << "Kilo" << 0;
        QTest::newRow("punctuation after letters") << "a_b"
                                                   << "A[b" << 1;
    }
    void collationOrder()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(int, expected);
        // Swapping the sides must flip the sign, and the equality helper must agree with a zero
        // result.
        QCOMPARE(compareUnicodeNoCase(left.toUtf8(), right.toUtf8()), expected);
        QCOMPARE(compareUnicodeNoCase(right.toUtf8(), left.toUtf8()), -expected);
        QCOMPARE(sameUnicodeNoCase(left, right), expected == 0);
        // The fast path must give exactly what the full QString comparison gives.
        QCOMPARE(compareUnicodeNoCase(left.toUtf8(), right.toUtf8()), fullComparison(left, right));

        // The database compares with exactly this.
        const QString path = test::freshDir("collation") + "/c.mdb";
        QVERIFY(schema::createDatabaseFile(path, schema::Version::Current));
        Database db(QStringLiteral("collation"));
        QVERIFY(db.open(path));
        // UNICASE inside SQLite gives the same equality as the helpers above.
        const QVariant equal = scalar(db.handle(), "SELECT ? = ? COLLATE UNICASE", {left, right});
        QCOMPARE(intOr0(equal) == 1, expected == 0);
    }

    void collationFastPathMatchesFullComparison()
    {
        // Texts that share long ASCII prefixes and then differ in any way.
        const QStringList pieces{"a", "A", "z", "Z", "s", "S", "k", "K", "_", "[", "0", " ", "ſ", "K",
                                 "ß", "σ", "ς", "Σ", "µ", "Μ", "μ", "ё", "Ё", "ж", "İ", "ı", "😀", "é"};
        // A fixed seed gives the same 20000 pairs on each run, so a failing pair can be
        // reproduced.
        std::mt19937 random(20240207);
        auto text = [&] {
            QString t;
            // Each text is 0 to 6 pieces long, so empty texts and texts that are prefixes of
            // others come up often.
            const int length = int(random() % 7);
            for (int i = 0; i < length; ++i)
                t += pieces.at(int(random() % pieces.size()));
            return t;
        };
        for (int round = 0; round < 20000; ++round) {
            // Odd rounds put the same ASCII prefix before both texts, so the fast path runs over a
            // shared ASCII start before reaching the part that differs.
            const QString prefix = round % 2 ? QStringLiteral("Complex ") : QString();
            const QString left = prefix + text();
            const QString right = prefix + text();
            QCOMPARE(compareUnicodeNoCase(left.toUtf8(), right.toUtf8()), fullComparison(left, right));
        }
    }

    // An opening that fails leaves the log it found beside the file where it is,
    // and the file as it was: nothing played in, nothing removed. A look does not
    // even rebuild the log's index.
    void failedOpeningLeavesLog_data()
    {
        QTest::addColumn<Database::Access>("access");
        QTest::newRow("work") << Database::Access::Work;
        QTest::newRow("look") << Database::Access::Look;
    }
    void failedOpeningLeavesLog()
    {
        QFETCH(Database::Access, access);
        const QString path = logLeft(test::uniqueName("log-left"));
        QFile file(path);
        // Overwriting the first 16 bytes breaks the SQLite header string, so the open must fail as
        // not a database while the log sits beside the file.
        QVERIFY(file.open(QIODevice::ReadWrite) && file.write(QByteArray(16, 'x')) == 16);
        file.close();
        const QByteArrayList before = filesAt(path);
        {
            Database db(QStringLiteral("failing"));
            QString error;
            DbCause cause = DbCause::Other;
            QVERIFY(!db.open(path, &error, &cause, access));
            QCOMPARE(cause, DbCause::NotADatabase);
        }
        const QByteArrayList after = filesAt(path);
        // The main file and the log must be byte for byte as before, whatever the access.
        QCOMPARE(after.at(0), before.at(0));
        QCOMPARE(after.at(1), before.at(1));
        // Only a look must leave the log's index untouched; a working open may rebuild it.
        if (access == Database::Access::Look)
            QCOMPARE(after.at(2), before.at(2));
    }

    // A connection keeps a log it found until it is accepted; then its close
    // plays the log in and removes it, as SQLite does.
    void acceptedOpeningPlaysLogIn()
    {
        const QString path = logLeft(test::uniqueName("log-accepted"));
        // The first round closes without accepting and must leave the log. The second accepts, so
        // its close must play the log in and remove it.
        for (bool accepted : {false, true}) {
            Database db(QStringLiteral("accepting"));
            QVERIFY(db.open(path));
            QCOMPARE(intOr0(scalar(db.handle(), "SELECT count(*) FROM RACES")), 1);
            if (accepted)
                db.accept();
            db.close();
            QCOMPARE(QFileInfo::exists(path + "-wal"), !accepted);
        }
        Database check(QStringLiteral("accepted"));
        QVERIFY(check.open(path));
        // With the log gone, the row can only come from the main file, which shows it was played
        // in.
        QCOMPARE(intOr0(scalar(check.handle(), "SELECT count(*) FROM RACES")), 1);
    }

    void upgradeAppendsColumnsOnce()
    {
        const QString path = test::freshDir("db") + "/old.mdb";
        QVERIFY(schema::createDatabaseFile(path, schema::Version::Older));
        Database db(QStringLiteral("t4"));
        QVERIFY(db.open(path));
        QSqlDatabase h = db.handle();
        // An older file has 24 COMPLEX and 4 SOLAR_CICL columns before upgrade adds more.
        QCOMPARE(schema::columnCount(h, "COMPLEX"), 24);
        QCOMPARE(schema::columnCount(h, "SOLAR_CICL"), 4);
        exec(h, "INSERT INTO SOLAR_CICL (ID, FAB_SIZE, SUN, CICL) VALUES (1, 'M', 0, '00:05:07')");
        schema::upgrade(h);
        QCOMPARE(schema::columnCount(h, "SOLAR_CICL"), 6);
        QCOMPARE(schema::columnCount(h, "SECTORS"), 7);
        QCOMPARE(schema::columnCount(h, "COMPLEX"), 25);
        QCOMPARE(schema::columnCount(h, "WARE_ID"), 10);
        QSqlQuery q = exec(h, "SELECT * FROM SOLAR_CICL");
        QVERIFY(q.next());
        // Columns added to an existing row read as NULL.
        QVERIFY(q.value(4).isNull());
        QVERIFY(q.value(5).isNull());
        // The new columns come after the old ones, so CRISTAL_CICL ends up sixth.
        QCOMPARE(q.record().fieldName(5), QString("CRISTAL_CICL"));
        // The query is dropped so none of its statements stays open on the handle while upgrade
        // runs again.
        q = QSqlQuery();
        schema::upgrade(h); // a second run changes nothing
        QCOMPARE(schema::columnCount(h, "SOLAR_CICL"), 6);
    }

    void missingPart_data()
    {
        QTest::addColumn<bool>("older");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("againstOlder");
        QTest::addColumn<QString>("againstCurrent");
        QTest::newRow("complete") << false << ""
                                  << ""
                                  << "";
        QTest::newRow("older schema") << true << ""
                                      << ""
                                      << "COMPLEX.SECTOR";
        QTest::newRow("table missing") << false << "DROP TABLE WARE_NAME"
                                       << "WARE_NAME"
                                       << "WARE_NAME";
        QTest::newRow("column missing") << false << "ALTER TABLE FABS_ID DROP COLUMN VOLUME"
                                        << "FABS_ID.VOLUME"
                                        << "FABS_ID.VOLUME";
        QTest::newRow("newer column missing") << false << "ALTER TABLE WARE_ID DROP COLUMN MAX_2"
                                              << ""
                                              << "WARE_ID.MAX_2";
        QTest::newRow("column renamed") << false << "ALTER TABLE RACES RENAME COLUMN RUS TO RU"
                                        << "RACES.RUS"
                                        << "RACES.RUS";
        QTest::newRow("column of another case") << false << "ALTER TABLE RACES RENAME COLUMN RUS TO rus"
                                                << ""
                                                << "";
        QTest::newRow("column added at the end") << false << "ALTER TABLE RACES ADD COLUMN NOTE TEXT"
                                                 << ""
                                                 << "";
    }
    // missingPart names the first missing table, or the table and column, for a schema version,
    // and is empty when nothing is missing. Column names match without regard to case, and extra
    // columns do not count as missing.
    void missingPart()
    {
        QFETCH(bool, older);
        QFETCH(QString, change);
        QFETCH(QString, againstOlder);
        QFETCH(QString, againstCurrent);
        const QString path = test::freshDir("check") + "/check.mdb";
        QVERIFY(schema::createDatabaseFile(path, older ? schema::Version::Older : schema::Version::Current));
        Database db(QStringLiteral("check"));
        QVERIFY(db.open(path));
        if (!change.isEmpty())
            exec(db.handle(), change);
        // A column that only the current version has, such as WARE_ID.MAX_2 or COMPLEX.SECTOR, is
        // missing only against the current version.
        QCOMPARE(schema::missingPart(db.handle(), schema::Version::Older), againstOlder);
        QCOMPARE(schema::missingPart(db.handle(), schema::Version::Current), againstCurrent);
    }

    void shippedDatabasesAreComplete_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("Terran Conflict") << "korvalt.mdb";
        QTest::newRow("Reunion") << "korvaltr.mdb";
    }
    void shippedDatabasesAreComplete()
    {
        QFETCH(QString, file);
        const QString path = test::freshDir("shipped") + "/" + file;
        // Each test works on a copy, so the shipped file itself is never opened.
        QVERIFY(test::copyShippedDatabase(file, path));
        Database db(QStringLiteral("shipped"));
        QVERIFY(db.open(path));
        QCOMPARE(schema::missingPart(db.handle(), schema::Version::Current), QString());
    }

    void cycles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("seconds");
        QTest::newRow("plain") << "01:02:03" << 3723;
        QTest::newRow("milliseconds") << "00:01:09.750" << 69;
        QTest::newRow("largest") << "23:59:59" << 86399;
        QTest::newRow("zero") << "00:00:00" << 0;
        QTest::newRow("bad minutes") << "00:60:00" << -1;
        QTest::newRow("words") << "abc" << -1;
        QTest::newRow("two parts") << "01:02" << -1;
    }
    void cycles()
    {
        QFETCH(QString, text);
        QFETCH(int, seconds);
        const auto parsed = parseCycle(text);
        if (seconds < 0) {
            QVERIFY(!parsed);
            QVERIFY_THROWS_EXCEPTION(DbError, cycleSeconds(text));
        } else {
            // 01:02:03 is 3600 + 120 + 3 = 3723 seconds; a fraction such as .750 is dropped, so
            // 00:01:09.750 gives 69.
            QCOMPARE(*parsed, seconds);
            QCOMPARE(cycleSeconds(text), seconds);
            // Turning the seconds back into text must parse to the same seconds.
            QCOMPARE(parseCycle(cycleText(seconds)), std::optional<int>(seconds));
        }
    }

    void nullReadings()
    {
        // The lenient readers give 0 or an empty string for NULL; the strict ones throw.
        QCOMPARE(intOr0(QVariant()), 0);
        QCOMPARE(textOrEmpty(QVariant()), QString());
        QVERIFY_THROWS_EXCEPTION(DbError, strictInt(QVariant()));
        QVERIFY_THROWS_EXCEPTION(DbError, cycleSeconds(QVariant()));
        QCOMPARE(strictInt(QVariant(5)), 5);
    }

    // A stored number outside the 32-bit range is an error, never another number.
    void wideNumbers_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<int>("read");
        QTest::newRow("largest int") << QVariant(qlonglong(2147483647)) << true << 2147483647;
        QTest::newRow("smallest int") << QVariant(qlonglong(-2147483648LL)) << true << int(-2147483647 - 1);
        QTest::newRow("one above") << QVariant(qlonglong(2147483648LL)) << false << 0;
        QTest::newRow("eleven digits") << QVariant(qlonglong(99999999999LL)) << false << 0;
        QTest::newRow("as text") << QVariant(QString("99999999999")) << false << 0;
        QTest::newRow("one below") << QVariant(qlonglong(-2147483649LL)) << false << 0;
        QTest::newRow("no number") << QVariant(QString("x")) << true << 0;
    }

    void wideNumbers()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, fits);
        QFETCH(int, read);
        if (fits) {
            // Text that is no number reads as 0 without an error; only a number outside the int
            // range throws.
            QCOMPARE(intOr0(stored), read);
        } else {
            // 2147483648 is one above the largest int, so it throws; it must not wrap to a
            // negative number.
            QVERIFY_THROWS_EXCEPTION(StoredNumberTooLarge, intOr0(stored));
            QVERIFY_THROWS_EXCEPTION(StoredNumberTooLarge, strictInt(stored));
        }
    }

    // The largest key has no successor: nothing wraps to a negative key.
    void largestKeyHasNoSuccessor()
    {
        Database db(QStringLiteral("wide-keys"));
        QVERIFY(test::openFreshDatabase(db, "wide-keys"));
        exec(db.handle(), "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (2147483646, 'a', 'a')");
        // The key below the largest int gets the largest int, 2147483647, as its successor.
        QCOMPARE(largestKeyPlusOne(db.handle(), "RACES", "ID_RACES"), 2147483647);
        exec(db.handle(), "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (2147483647, 'b', 'b')");
        // Once the largest int is used, asking for one more throws.
        QVERIFY_THROWS_EXCEPTION(StoredNumberTooLarge, largestKeyPlusOne(db.handle(), "RACES", "ID_RACES"));
    }

    // The keys the database gives: above its sequence and above the largest ID,
    // and none when the last one asked for would pass the largest 32-bit number.
    void databaseKeys_data()
    {
        QTest::addColumn<qlonglong>("largestId"); // 0: no row
        QTest::addColumn<qlonglong>("sequence");  // -1: no sequence row
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("first"); // 0: none
        QTest::newRow("empty table") << 0LL << -1LL << 1 << 1;
        QTest::newRow("sequence above the rows") << 5LL << 100LL << 1 << 101;
        QTest::newRow("rows above the sequence") << 50LL << 3LL << 1 << 51;
        QTest::newRow("the last key") << 0LL << 2147483646LL << 1 << 2147483647;
        QTest::newRow("sequence at the end") << 0LL << 2147483647LL << 1 << 0;
        QTest::newRow("no sequence row, largest ID at the end") << 2147483647LL << -1LL << 1 << 0;
        QTest::newRow("two keys left of three") << 0LL << 2147483645LL << 3 << 0;
        QTest::newRow("two keys left of two") << 0LL << 2147483645LL << 2 << 2147483646;
        QTest::newRow("a key already too wide") << 2147483648LL << -1LL << 1 << 0;
    }
    void databaseKeys()
    {
        QFETCH(qlonglong, largestId);
        QFETCH(qlonglong, sequence);
        QFETCH(int, count);
        QFETCH(int, first);
        const QString name = test::uniqueName(QStringLiteral("db-keys"));
        Database db(name);
        QVERIFY(test::openFreshDatabase(db, name));
        const QSqlDatabase h = db.handle();
        // Any row makes the sequence row; a row deleted leaves it behind.
        exec(h, "INSERT INTO PRICE (ID, ID_WARE) VALUES (?, 1)", {largestId > 0 ? largestId : 1});
        if (largestId == 0)
            exec(h, "DELETE FROM PRICE");
        if (sequence < 0)
            exec(h, "DELETE FROM sqlite_sequence WHERE name = 'PRICE'");
        else
            exec(h, "UPDATE sqlite_sequence SET seq = ? WHERE name = 'PRICE'", {sequence});

        // The first key is one above the larger of the sequence and the largest ID; with a
        // sequence of 100 and rows up to 5 it is 101. A count of 3 from 2147483645 would end at
        // 2147483648, past the int range, so there are no keys; a count of 2 ends at 2147483647
        // and fits.
        const std::optional<int> keys = korvalt::databaseKeys(h, QStringLiteral("PRICE"), count);
        QCOMPARE(keys.value_or(0), first);
        // The answer is what SQLite does give the next row.
        exec(h, "INSERT INTO PRICE (ID_WARE) VALUES (2)");
        const qlonglong given = scalar(h, "SELECT max(ID) FROM PRICE").toLongLong();
        if (first != 0)
            QCOMPARE(given, qlonglong(first));
        else
            QVERIFY(given + count - 1 > 2147483647LL);
        // A table that does not exist is an error, not an empty answer.
        QVERIFY_THROWS_EXCEPTION(DbError, korvalt::databaseKeys(h, QStringLiteral("NO_TABLE")));
    }
};

KORVALT_TEST_MAIN(TestDatabase)
#include "tst_database.moc"

// The indexes of COMPLEX and PRICE by complex name: every file has them (shipped,
// new, upgraded), the planner's lookups use them, and a file the program wrote
// stays writable for any SQLite tool.

#include "ComplexFixture.h"
#include "base/Database.h"
#include "base/Game.h"
#include "base/Schema.h"
#include "planner/ComplexNames.h"
#include "planner/ComplexStore.h"
#include "planner/MineYield.h"
#include "planner/Prices.h"
#include "planner/Sunlight.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QSqlDriver>
#include <QTest>

#include <sqlite3.h>

using namespace korvalt;
using namespace korvalt::planner;
namespace fx = korvalt::test;

namespace {

// Automatic indexes that SQLite creates for key constraints have a null sql, so they are left out.
// The names are sorted so that the result compares directly with Indexes.
QStringList indexNames(const QSqlDatabase &db)
{
    QSqlQuery q =
        exec(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                                "ORDER BY name"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// Listed in name order, to match the ORDER BY in indexNames.
const QStringList Indexes{QStringLiteral("COMPLEX_BY_NAME"), QStringLiteral("PRICE_BY_NAME")};

// The statements run on a connection, each with the rows it stepped through in
// full-table scans.
struct Scans
{
    // Each entry holds the statement's SQL text and its SQLITE_STMTSTATUS_FULLSCAN_STEP count
    // taken when the statement finished.
    QVector<QPair<QString, int>> statements;
};

// Callback for sqlite3_trace_v2. For SQLITE_TRACE_PROFILE events, the third argument is the
// finished statement and the context is the Scans passed when tracing began. Passing 0 as the
// reset flag reads the counter without clearing it.
int profile(unsigned type, void *context, void *statement, void *)
{
    if (type == SQLITE_TRACE_PROFILE) {
        auto *stmt = static_cast<sqlite3_stmt *>(statement);
        static_cast<Scans *>(context)->statements.append(
            {QString::fromUtf8(sqlite3_sql(stmt)),
             sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0)});
    }
    return 0;
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    // The Qt SQLite driver hands out its connection as a QVariant holding a sqlite3 pointer;
    // constData gives the address of that pointer.
    const QVariant handle = db.driver()->handle();
    return *static_cast<sqlite3 *const *>(handle.constData());
}

} // namespace

class TestComplexIndex : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each test starts from a fresh profile, so settings and files written by one test do not
    // reach the next.
    void init() { fx::resetProfile(); }

    void shippedDatabasesHaveTheIndexes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("Terran Conflict") << QStringLiteral("korvalt.mdb");
        QTest::newRow("Reunion") << QStringLiteral("korvaltr.mdb");
    }
    void shippedDatabasesHaveTheIndexes()
    {
        QFETCH(QString, file);
        // Works on a copy in a fresh directory, because opening a file can upgrade it.
        const QString path = fx::freshDir(QStringLiteral("shipped")) + QLatin1Char('/') + file;
        QVERIFY(fx::copyShippedDatabase(file, path));
        Database db(test::uniqueName(QStringLiteral("index")));
        QVERIFY(db.open(path));
        QCOMPARE(indexNames(db.handle()), Indexes);
    }

    // Files made before the indexes get them when they are opened (the upgrade).
    void upgradeAddsTheIndexes_data()
    {
        QTest::addColumn<bool>("older");
        QTest::newRow("older schema") << true;
        QTest::newRow("current schema without indexes") << false;
    }
    void upgradeAddsTheIndexes()
    {
        QFETCH(bool, older);
        const QString path = fx::freshDir(QStringLiteral("upgrade")) + QStringLiteral("/korvalt.mdb");
        QVERIFY(schema::createDatabaseFile(path, older ? schema::Version::Older : schema::Version::Current));
        Database db(test::uniqueName(QStringLiteral("index")));
        QVERIFY(db.open(path));
        const QSqlDatabase h = db.handle();
        // Dropping every index imitates a file written before the indexes existed.
        for (const QString &name : indexNames(h))
            exec(h, QStringLiteral("DROP INDEX %1").arg(name));
        QVERIFY(indexNames(h).isEmpty());
        schema::upgrade(h);
        QCOMPARE(indexNames(h), Indexes);
        schema::upgrade(h); // a second opening changes nothing
        QCOMPARE(indexNames(h), Indexes);
        // Creating the indexes leaves the file consistent.
        QCOMPARE(scalar(h, QStringLiteral("PRAGMA integrity_check")).toString(), QString("ok"));
    }

    // A file that can't be written still opens: the indexes only speed lookups up.
    void fileThatCannotTakeTheIndexesStillOpens()
    {
        const QString path = fx::freshDir(QStringLiteral("readonly")) + QStringLiteral("/korvalt.mdb");
        QVERIFY(schema::createDatabaseFile(path, schema::Version::Current));
        Database db(test::uniqueName(QStringLiteral("index")));
        QVERIFY(db.open(path));
        const QSqlDatabase h = db.handle();
        for (const QString &name : indexNames(h))
            exec(h, QStringLiteral("DROP INDEX %1").arg(name));
        // With query_only set, every write fails, so the upgrade cannot create the indexes; it
        // must still return, and lookups must still work without them.
        exec(h, QStringLiteral("PRAGMA query_only = 1"));
        schema::upgrade(h);
        QVERIFY(indexNames(h).isEmpty());
        QVERIFY(loadStationRows(h, FreeComplexName).isEmpty());
    }

    // With other complexes in the file, the planner finds the rows of its complex
    // through the indexes: no statement steps through the other complexes' rows.
    void lookupsScanNoOtherComplex()
    {
        fx::ComplexFixture f;
        const QSqlDatabase h = f.h();
        const AddContext free{FreeComplexName, QStringLiteral("Korvalt")};
        const AddContext saved{QStringLiteral("Saved"), QStringLiteral("Korvalt")};
        QVERIFY(addFactories(h, saved, fx::OreMine, 2).ok());
        QVERIFY(addFactories(h, saved, fx::Bakery, 1).ok());
        // 3,000 rows of other complexes beside.
        f.run(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
            "INSERT INTO COMPLEX (ID_FABS, RESURS, NAME_FABS, CICL, SHTUK, ID_PRODUCT, COL_VO_FABRIC, "
            "COMPLEX_NAME) "
            "SELECT 10, 0, 'x', '00:01:00', 1, 3001, 1, 'Other ' || (i % 100) FROM n, (SELECT 1 UNION ALL "
            "SELECT 2 UNION ALL SELECT 3)"));
        // Adds one price row per row of the other complexes, so PRICE has thousands of rows that
        // do not belong to the complex being looked up.
        f.run(QStringLiteral(
            "INSERT INTO PRICE (ID_WARE, WARE_NAME, PRICE_WARE, RESURS, COMPLEX_NAME) "
            "SELECT ID_PRODUCT, 'x', 1, 0, COMPLEX_NAME FROM COMPLEX WHERE COMPLEX_NAME <> 'Saved'"));
        // 1000 generated numbers times 3 gives 3000 rows spread over the 100 names "Other 0" to
        // "Other 99". The free complex is still empty at this point. Any statement whose full-scan
        // steps reach this count must have walked through other complexes' rows.
        const int beside =
            f.count(QStringLiteral("SELECT count(*) FROM COMPLEX WHERE COMPLEX_NAME <> 'Saved'"));
        QVERIFY(beside >= 3000);

        Scans scans;
        // Tracing begins only after seeding, so only the planner's own statements are recorded.
        sqlite3_trace_v2(handleOf(h), SQLITE_TRACE_PROFILE, profile, &scans);
        QVERIFY(addFactories(h, free, fx::WheatFarm, 1).ok());
        QVERIFY(addFactories(h, free, fx::WheatFarm, 1).ok());
        QVERIFY(addFactories(h, free, fx::SolarM, 1).ok());
        const StoreResult mines = addFactories(h, free, fx::OreMine, 2);
        QVERIFY(mines.ok());
        const ComplexRows rows = ComplexRows::load(h, FreeComplexName);
        QCOMPARE(rows.stations.size(), 4);
        QVERIFY(removeOneStation(h, FreeComplexName, rows.stations.first().id).ok());
        QVERIFY(SetWarePrice(h, FreeComplexName, 3001, 31).has_value());
        ResetAllPrices(h, FreeComplexName);
        QCOMPARE(SetMineYield(h, FreeComplexName, mines.rowIds.first(), 40).status, MineYieldStatus::Stored);
        QCOMPARE(SelectSector(h, FreeComplexName, QStringLiteral("Korvalt"), 1).status,
                 SunlightStatus::Applied);
        QCOMPARE(SetSunlightByHand(h, FreeComplexName, QStringLiteral("Korvalt"), 1).status,
                 SunlightStatus::Applied);
        QVERIFY(deleteStations(h, FreeComplexName, {StationRef::row(mines.rowIds.last())}).ok());
        // 100 "Other" names plus "Saved" make 101 saved names; the free complex is not among them.
        QCOMPARE(savedComplexNames(h).size(), 101);
        QCOMPARE(offeredSaveName(h, QStringLiteral("Saved"), QStringLiteral("Новый комплекс")),
                 QString("Saved"));
        QCOMPARE(saveComplexAs(h, FreeComplexName, QStringLiteral("Mine"), QStringLiteral("Новый комплекс")),
                 SaveOutcome::Saved);
        deleteComplex(h, QStringLiteral("Mine"));
        // Tracing is switched off before the checks run, so their statements are not counted.
        sqlite3_trace_v2(handleOf(h), 0, nullptr, nullptr);

        // More than 20 recorded statements shows that the trace actually captured the planner's
        // work, so the loop below has something to check.
        QVERIFY(scans.statements.size() > 20);
        for (const auto &[sql, steps] : scans.statements) {
            if (steps >= beside)
                QFAIL(qPrintable(QStringLiteral("%1 rows scanned by: %2").arg(steps).arg(sql)));
        }
    }

    // The indexes carry no collation of the program's own: a tool without it (the
    // sqlite3 shell) reads, writes and checks a file the program wrote.
    void anyToolWritesAFileTheProgramWrote()
    {
        QString path;
        {
            fx::ComplexFixture f;
            QVERIFY(addFactories(f.h(), {FreeComplexName, QStringLiteral("Korvalt")}, fx::Bakery, 2).ok());
            QVERIFY(addFactories(f.h(), {QStringLiteral("Жук"), QStringLiteral("Korvalt")}, fx::WheatFarm, 1)
                        .ok());
            path = f.db.filePath();
        }
        sqlite3 *tool = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &tool, SQLITE_OPEN_READWRITE, nullptr),
                 SQLITE_OK);
        // 'жук' and 'Жук' differ only in letter case. The tool inserts under one and deletes under
        // the other, and the loads at the end show that both the tool and the program treat them
        // as different names.
        const char *statements[] = {
            "INSERT INTO COMPLEX (ID_FABS, NAME_FABS, COMPLEX_NAME) VALUES (11, 'Пекарня', 'жук')",
            "INSERT INTO PRICE (ID_WARE, WARE_NAME, PRICE_WARE, RESURS, COMPLEX_NAME) VALUES (3002, 'x', 5, "
            "0, 'жук')",
            "UPDATE COMPLEX SET COMPLEX_NAME = 'Tool' WHERE COMPLEX_NAME = 'free'",
            "UPDATE PRICE SET COMPLEX_NAME = 'Tool' WHERE COMPLEX_NAME = 'free'",
            "DELETE FROM COMPLEX WHERE COMPLEX_NAME = 'Жук'",
            "DELETE FROM PRICE WHERE COMPLEX_NAME = 'Жук'",
        };
        for (const char *sql : statements) {
            char *message = nullptr;
            const int rc = sqlite3_exec(tool, sql, nullptr, nullptr, &message);
            // message stays null when a statement succeeds, so an empty text is used in that case.
            const QString error = QString::fromUtf8(message ? message : "");
            sqlite3_free(message);
            QVERIFY2(rc == SQLITE_OK, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(sql), error)));
        }
        sqlite3_stmt *check = nullptr;
        QCOMPARE(sqlite3_prepare_v2(tool, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(check), SQLITE_ROW);
        QCOMPARE(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(check, 0))),
                 QString("ok"));
        sqlite3_finalize(check);
        sqlite3_close(tool);

        // And the program reads what the tool wrote.
        Database db(test::uniqueName(QStringLiteral("index")));
        QVERIFY(db.open(path));
        // The two bakeries from the free complex were stored as one counted row, and the tool
        // renamed that row to "Tool".
        QCOMPARE(loadStationRows(db.handle(), QStringLiteral("Tool")).size(), 1);
        QCOMPARE(loadStationRows(db.handle(), QStringLiteral("жук")).size(), 1);
        QCOMPARE(loadPriceRows(db.handle(), QStringLiteral("жук")).size(), 1);
    }
};

KORVALT_TEST_MAIN(TestComplexIndex)
#include "tst_complexindex.moc"

/*
 * Exercises the complex store end to end through its free functions. `addFactories`,
 * `removeOneStation` and `deleteStations` change the COMPLEX and PRICE rows of a named complex;
 * `updateResourceFlags`, `saveComplexAs`, `deleteComplex` and the name and catalogue queries are
 * then checked against those rows through `ComplexFixture`'s column and count helpers. Each test
 * builds its own `ComplexFixture` and starts from an empty COMPLEX table. It checks merged totals,
 * per-station shares on removal, price-row order and pruning, and resource flags. It also checks
 * that every refused change (missing reference rows, totals past 32 bits, exhausted keys, clashing
 * save names) leaves both tables exactly as they were.
 */
#include "ComplexFixture.h"
#include "planner/Catalogue.h"
#include "planner/ComplexNames.h"
#include "planner/ComplexStore.h"
#include "planner/PriceRows.h"

#include <QTest>

using namespace korvalt;
using namespace korvalt::planner;
using korvalt::test::ComplexFixture;
namespace fx = korvalt::test;

namespace {
// Complex name of the working complex; `savedComplexNames` never lists it in any letter case.
const QString Free = QStringLiteral("free");
// Game value passed in `AddContext`; the solar cases show it takes cycle and amounts differently
// from `R`.
const QString TC = QStringLiteral("Korvalt");
const QString R = QStringLiteral("Korvalt R");
} // namespace

// Slots ending in `_data` feed rows to the slot of the same name through `QFETCH`.
class TestComplexStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // One station of the wheat farm type carries 10 units, cost 1000, storage 100 and 30 of its
    // first resource; five stations give 50, 5000, 500 and 150.
    void addingMergesIntoOneRowScaledByCount()
    {
        ComplexFixture f;
        // A count above one still produces a single row whose totals are the per-station values
        // times the count.
        const StoreResult first = addFactories(f.h(), {Free, TC}, fx::WheatFarm, 5);
        QVERIFY(first.ok());
        QCOMPARE(first.rowIds.size(), 1);
        const int id = first.rowIds.first();
        QCOMPARE(f.complexColumn(id, "COL_VO_FABRIC").toInt(), 5);
        QCOMPARE(f.complexColumn(id, "SHTUK").toInt(), 50);
        QCOMPARE(f.complexColumn(id, "PRICE_FAB").toInt(), 5000);
        QCOMPARE(f.complexColumn(id, "SCLAD").toInt(), 500);
        QCOMPARE(f.complexColumn(id, "SHTUK_RES1").toInt(), 150);
        // The type has no second resource, so `SHTUK_RES2` stays NULL rather than 0.
        QVERIFY(f.complexColumn(id, "SHTUK_RES2").isNull());
        QCOMPARE(f.complexColumn(id, "NAME_FABS").toString(), QString("Пшеничная ферма M"));
        QCOMPARE(f.complexColumn(id, "NAME_PRODUCT").toString(), QString("Пшеница"));
        QCOMPARE(f.complexColumn(id, "RACE_NAME").toString(), QString("Аргон"));
        QCOMPARE(f.complexColumn(id, "CICL").toString(), QString("00:02:00"));
        QCOMPARE(f.complexColumn(id, "PRICE_PRODUCT").toInt(), 30);
        QCOMPARE(f.complexColumn(id, "FAB_SIZE").toString(), QString("M"));
        QCOMPARE(f.complexColumn(id, "ID_IMAGE").toInt(), 1);
        // A first row of an empty complex gets sector 0, while `SUN` and `ASTEROID` stay NULL for
        // a non-solar, non-mine type.
        QCOMPARE(f.complexColumn(id, "SECTOR").toInt(), 0);
        QVERIFY(f.complexColumn(id, "SUN").isNull());
        QVERIFY(f.complexColumn(id, "ASTEROID").isNull());

        // Adding to a type already in the complex merges into its row and returns that same ID.
        const StoreResult second = addFactories(f.h(), {Free, TC}, fx::WheatFarm, 2);
        QVERIFY(second.ok());
        QCOMPARE(second.rowIds, QVector<int>{id});
        QCOMPARE(f.complexRows(Free), 1);
        // Counts and totals add up: 5 + 2 = 7 stations, so 70 units, 7000 cost, 700 storage and 7
        // × 30 = 210 resource.
        QCOMPARE(f.complexColumn(id, "COL_VO_FABRIC").toInt(), 7);
        QCOMPARE(f.complexColumn(id, "SHTUK").toInt(), 70);
        QCOMPARE(f.complexColumn(id, "PRICE_FAB").toInt(), 7000);
        QCOMPARE(f.complexColumn(id, "SCLAD").toInt(), 700);
        QCOMPARE(f.complexColumn(id, "SHTUK_RES1").toInt(), 210);
        // Price rows list the produced ware first, then its resource; the second add creates no
        // duplicate.
        QCOMPARE(f.priceWares(Free), (QList<int>{3001, 2013}));
    }

    // The bakery's type eats 15 wheat as its second resource: 15 per station.
    void removingOneStationTakesOneShare_data()
    {
        // The share taken is the total divided by the station count, truncated, so the remaining
        // total is total − total / count.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shtuk");
        QTest::addColumn<int>("price");
        QTest::addColumn<int>("countAfter");
        QTest::addColumn<int>("shtukAfter");
        QTest::addColumn<int>("priceAfter");
        QTest::addColumn<int>("res2After");
        // Three stations: 30 − 30/3 = 20 units and 300 − 300/3 = 200 cost.
        QTest::newRow("even shares") << 3 << 30 << 300 << 2 << 20 << 200 << 30;    // 45 - 15
        // 10/3 truncates to 3, so 7 units remain and not 6.67.
        QTest::newRow("share truncated") << 3 << 10 << 300 << 2 << 7 << 200 << 30; // 10 - 3
        // Two stations: 5/2 = 2 and 9/2 = 4 are taken, leaving 3 and 5.
        QTest::newRow("two stations") << 2 << 5 << 9 << 1 << 3 << 5 << 15;         // 5 - 2, 9 - 4, 30 - 15
    }
    void removingOneStationTakesOneShare()
    {
        QFETCH(int, count);
        QFETCH(int, shtuk);
        QFETCH(int, price);
        QFETCH(int, countAfter);
        QFETCH(int, shtukAfter);
        QFETCH(int, priceAfter);
        QFETCH(int, res2After);
        ComplexFixture f;
        const int id = addFactories(f.h(), {Free, TC}, fx::Bakery, count).rowIds.first();
        // Totals are overwritten after the add so the share arithmetic runs on values the
        // catalogue would not produce.
        f.run("UPDATE COMPLEX SET SHTUK = ?, PRICE_FAB = ? WHERE ID = ?", {shtuk, price, id});
        const StoreResult r = removeOneStation(f.h(), Free, id);
        QVERIFY(r.ok());
        // One station of several leaves the row and the complex in place.
        QVERIFY(!r.complexDeleted);
        QCOMPARE(f.complexColumn(id, "COL_VO_FABRIC").toInt(), countAfter);
        QCOMPARE(f.complexColumn(id, "SHTUK").toInt(), shtukAfter);
        QCOMPARE(f.complexColumn(id, "PRICE_FAB").toInt(), priceAfter);
        QCOMPARE(f.complexColumn(id, "SHTUK_RES2").toInt(), res2After);
        // The cycle does not scale with the station count.
        QCOMPARE(f.complexColumn(id, "CICL").toString(), QString("00:03:00"));
        // All three price rows stay, because the bakery row still needs its wares.
        QCOMPARE(f.priceRows(Free), 3);
    }

    // A NULL total is left NULL by a removal instead of being taken as 0, while the other totals
    // still lose a share.
    void nullTotalsStayNullWhenRemoving()
    {
        ComplexFixture f;
        const int id = addFactories(f.h(), {Free, TC}, fx::WheatFarm, 3).rowIds.first();
        // Only the storage total is cleared; units must still fall by a share.
        f.run("UPDATE COMPLEX SET SCLAD = NULL WHERE ID = ?", {id});
        QVERIFY(removeOneStation(f.h(), Free, id).ok());
        QVERIFY(f.complexColumn(id, "SCLAD").isNull());
        QVERIFY(f.complexColumn(id, "SHTUK_RES3").isNull());
        // Three wheat farms carry 30 units; one share of 10 leaves 20.
        QCOMPARE(f.complexColumn(id, "SHTUK").toInt(), 20);
    }

    // Mines never merge: each station is its own row with count 1, and a later add of the same
    // type adds rows again.
    void everyMineIsARowOfItsOwn()
    {
        ComplexFixture f;
        const StoreResult r = addFactories(f.h(), {Free, TC}, fx::OreMine, 3);
        QVERIFY(r.ok());
        QCOMPARE(r.rowIds.size(), 3);
        for (int id : r.rowIds) {
            QCOMPARE(f.complexColumn(id, "COL_VO_FABRIC").toInt(), 1);
            // A new mine gets asteroid value 26; 24 units against 144 of its resource is a ratio
            // of 1 to 6.
            QCOMPARE(f.complexColumn(id, "ASTEROID").toInt(), 26);
            QCOMPARE(f.complexColumn(id, "CICL").toString(), QString("00:01:09"));
            QCOMPARE(f.complexColumn(id, "SHTUK").toInt(), 24);
            QCOMPARE(f.complexColumn(id, "SHTUK_RES1").toInt(), 144);
            QCOMPARE(f.complexColumn(id, "PRICE_FAB").toInt(), 500);
            QCOMPARE(f.complexColumn(id, "SCLAD").toInt(), 50);
        }
        // A fourth ore mine makes a fourth row instead of joining an existing one.
        QVERIFY(addFactories(f.h(), {Free, TC}, fx::OreMine, 1).ok());
        QCOMPARE(f.complexRows(Free), 4);
        // The silicon mine's 4 units and 24 resource keep the same 1 to 6 ratio at a different
        // cycle.
        const int silicon = addFactories(f.h(), {Free, TC}, fx::SiliconMine, 1).rowIds.first();
        QCOMPARE(f.complexColumn(silicon, "CICL").toString(), QString("00:01:29"));
        QCOMPARE(f.complexColumn(silicon, "SHTUK").toInt(), 4);
        QCOMPARE(f.complexColumn(silicon, "SHTUK_RES1").toInt(), 24);
        // This type has no size class, so `FAB_SIZE` is NULL and the name carries no class suffix.
        QVERIFY(f.complexColumn(silicon, "FAB_SIZE").isNull());
        QCOMPARE(f.complexColumn(silicon, "NAME_FABS").toString(), QString("Кремниевая шахта"));
        // The new mine's product 2033 is appended after the wares already listed, and ware 2013 is
        // not repeated.
        QCOMPARE(f.priceWares(Free), (QList<int>{2023, 2013, 2033}));

        // Removing one station of a mine deletes its row.
        QVERIFY(removeOneStation(f.h(), Free, silicon).ok());
        // Five rows before the removal, four after: the mine's only station goes with its row.
        QCOMPARE(f.complexRows(Free), 4);
        // Ware 2033 is pruned because no remaining row uses it.
        QCOMPARE(f.priceWares(Free), (QList<int>{2023, 2013}));
    }

    // `sun` and `cycle` are expected on the solar row; the last four columns are totals after two
    // and after three plants.
    void solarPlants_data()
    {
        // `game` picks `TC` or `R`; a nonzero sector is first set on an earlier row of the
        // complex.
        QTest::addColumn<QString>("game");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("sector"); // 0: none
        QTest::addColumn<int>("sun");
        QTest::addColumn<QString>("cycle");
        QTest::addColumn<int>("units");    // of two plants
        QTest::addColumn<int>("crystals"); // of two plants
        QTest::addColumn<int>("unitsOfThree");
        QTest::addColumn<int>("crystalsOfThree");
        // Terran Conflict: the cycle of the sunlight, the catalogue's 100 energy from 2
        // crystals (class M) or 300 from 6 (class L) a station.
        QTest::newRow("TC default sunlight")
            << TC << int(fx::SolarM) << 0 << 2 << "00:02:30" << 200 << 4 << 300 << 6;
        // Cycle × sunlight stays at 300 seconds: 2:30 at sunlight 2, and 1:40 at sunlight 3.
        QTest::newRow("TC sector sunlight")
            << TC << int(fx::SolarM) << 1 << 3 << "00:01:40" << 200 << 4 << 300 << 6;
        // Sector 2 gives no sunlight of its own, so the default of 2 applies and the cycle stays
        // 2:30.
        QTest::newRow("TC sector without sunlight")
            << TC << int(fx::SolarM) << 2 << 2 << "00:02:30" << 200 << 4 << 300 << 6;
        // Without a solar cycle row the type's own 5:00 cycle and catalogue amounts apply: 300
        // units and 6 crystals per plant.
        QTest::newRow("TC no solar cycle row")
            << TC << int(fx::SolarL) << 0 << 2 << "00:05:00" << 600 << 12 << 900 << 18;
        // Reunion: units and crystals of the solar cycle too, 90 and 5 at sunlight 1.
        QTest::newRow("R default sunlight")
            << R << int(fx::SolarM) << 0 << 1 << "00:04:00" << 180 << 10 << 270 << 15;
        // In `R` as well, a missing solar cycle row falls back to the catalogue's 300 and 6 per
        // plant.
        QTest::newRow("R no solar cycle row")
            << R << int(fx::SolarL) << 0 << 1 << "00:05:00" << 600 << 12 << 900 << 18;
    }
    void solarPlants()
    {
        QFETCH(QString, game);
        QFETCH(int, type);
        QFETCH(int, sector);
        QFETCH(int, sun);
        QFETCH(QString, cycle);
        QFETCH(int, units);
        QFETCH(int, crystals);
        QFETCH(int, unitsOfThree);
        QFETCH(int, crystalsOfThree);
        ComplexFixture f;
        const AddContext context{QStringLiteral("Sun's"), game};
        // The sector is set on an existing row of the complex, so the solar row must take it from
        // there.
        if (sector != 0) {
            QVERIFY(addFactories(f.h(), context, fx::WheatFarm, 1).ok());
            // The statement has no WHERE clause, so every row of the fixture, here just the farm,
            // gets the sector.
            f.run("UPDATE COMPLEX SET SECTOR = ?", {sector});
        }
        const StoreResult r = addFactories(f.h(), context, type, 2);
        QVERIFY(r.ok());
        const int id = r.rowIds.first();
        QCOMPARE(f.complexColumn(id, "SUN").toInt(), sun);
        QCOMPARE(f.complexColumn(id, "CICL").toString(), cycle);
        QCOMPARE(f.complexColumn(id, "SHTUK").toInt(), units);
        QCOMPARE(f.complexColumn(id, "SHTUK_RES1").toInt(), crystals);
        // The new solar row copies the complex's sector: 0 when no earlier row exists.
        QCOMPARE(f.complexColumn(id, "SECTOR").toInt(), sector);

        // One more plant: the row grows; in Reunion the solar cycle's amounts again.
        QVERIFY(addFactories(f.h(), context, type, 1).ok());
        // A third plant merges into the same row, the count going 2 → 3.
        QCOMPARE(f.complexColumn(id, "COL_VO_FABRIC").toInt(), 3);
        // Totals grow by one plant's share, for example 200 → 300 units and 4 → 6 crystals at
        // sunlight 2.
        QCOMPARE(f.complexColumn(id, "SHTUK").toInt(), unitsOfThree);
        QCOMPARE(f.complexColumn(id, "SHTUK_RES1").toInt(), crystalsOfThree);
        // Re-adding keeps the cycle the first add computed.
        QCOMPARE(f.complexColumn(id, "CICL").toString(), cycle);
    }

    // Removing the last station of a saved complex deletes all its COMPLEX and PRICE rows and
    // leaves other complexes intact.
    void lastRowRemovedDeletesTheComplex()
    {
        ComplexFixture f;
        // Quotes and double quotes in the complex name must survive as plain data in every
        // statement.
        const QString saved = QStringLiteral("Joe's \"best\"");
        QVERIFY(addFactories(f.h(), {Free, TC}, fx::Bakery, 1).ok());
        const int id = addFactories(f.h(), {saved, TC}, fx::WheatFarm, 1).rowIds.first();
        // A single wheat farm needs two price rows, its product and its resource.
        QCOMPARE(f.priceRows(saved), 2);
        const StoreResult r = removeOneStation(f.h(), saved, id);
        QVERIFY(r.ok());
        // `complexDeleted` reports that the removal emptied the complex.
        QVERIFY(r.complexDeleted);
        QCOMPARE(f.complexRows(saved), 0);
        QCOMPARE(f.priceRows(saved), 0);
        QCOMPARE(f.complexRows(Free), 1);
        QCOMPARE(f.priceRows(Free), 3);
    }

    // `deleteStations` takes row references and mine group references together and removes either
    // all of them or none.
    void deletingRowsGroupsAndSelections()
    {
        ComplexFixture f;
        const QVector<int> ore = addFactories(f.h(), {Free, TC}, fx::OreMine, 2).rowIds;
        const int silicon = addFactories(f.h(), {Free, TC}, fx::SiliconMine, 1).rowIds.first();
        const int farm = addFactories(f.h(), {Free, TC}, fx::WheatFarm, 4).rowIds.first();
        // The loaded station rows supply the `ComplexRow` that `MineGroupKey::of` needs to name
        // the group of ore mines.
        const QVector<ComplexRow> rows = loadStationRows(f.h(), Free);
        const auto oreRow =
            std::find_if(rows.begin(), rows.end(), [&](const ComplexRow &r) { return r.id == ore[0]; });

        // The mine group covers both ore rows, so four rows drop to two: silicon and farm.
        StoreResult r = deleteStations(f.h(), Free, {StationRef::mines(MineGroupKey::of(*oreRow))});
        QVERIFY(r.ok());
        QCOMPARE(f.complexRows(Free), 2);
        QVERIFY(f.complexColumn(silicon, "ID").isValid());
        // Only ware 2023 goes; the remaining wares keep their relative order.
        QCOMPARE(f.priceWares(Free), (QList<int>{2013, 2033, 3001}));

        // A stale row refuses the whole selection.
        r = deleteStations(f.h(), Free, {StationRef::row(farm), StationRef::row(9999)});
        QCOMPARE(r.failure, StoreFailure::StationNotFound);
        // Still two rows: the failure wrote nothing.
        QCOMPARE(f.complexRows(Free), 2);

        // Deleting the last two rows ends the complex, which clears its price rows too.
        r = deleteStations(f.h(), Free, {StationRef::row(farm), StationRef::row(silicon)});
        QVERIFY(r.ok());
        QVERIFY(r.complexDeleted);
        QCOMPARE(f.complexRows(Free), 0);
        QCOMPARE(f.priceRows(Free), 0);
    }

    // A row ID that exists but under another complex name counts as not found, and that row keeps
    // its count of 2.
    void removingAMissingStationIsRefused()
    {
        ComplexFixture f;
        const int other = addFactories(f.h(), {QStringLiteral("other"), TC}, fx::WheatFarm, 2).rowIds.first();
        // A row of another complex is not this complex's station.
        QCOMPARE(removeOneStation(f.h(), Free, other).failure, StoreFailure::StationNotFound);
        QCOMPARE(f.complexColumn(other, "COL_VO_FABRIC").toInt(), 2);
    }

    // `RESURS` marks rows and wares that feed another station of the same complex.
    void resourceFlags()
    {
        ComplexFixture f;
        const int farm = addFactories(f.h(), {Free, TC}, fx::WheatFarm, 1).rowIds.first();
        // One station: its row is never a resource; its price rows are.
        QCOMPARE(f.complexColumn(farm, "RESURS").toInt(), 0);
        // The product of a lone farm is not a resource; its input ware 2013 is.
        QCOMPARE(f.priceColumn(Free, 3001, "RESURS").toInt(), 0);
        QCOMPARE(f.priceColumn(Free, 2013, "RESURS").toInt(), 1);

        const int bakery = addFactories(f.h(), {Free, TC}, fx::Bakery, 1).rowIds.first();
        // Once the bakery consumes the farm's product, the farm row and ware 3001 become
        // resources, while the bakery's own product 3002 does not.
        QCOMPARE(f.complexColumn(farm, "RESURS").toInt(), 1);
        QCOMPARE(f.complexColumn(bakery, "RESURS").toInt(), 0);
        QCOMPARE(f.priceColumn(Free, 3001, "RESURS").toInt(), 1);
        QCOMPARE(f.priceColumn(Free, 3002, "RESURS").toInt(), 0);
        QCOMPARE(f.priceWares(Free), (QList<int>{3001, 2013, 3002}));

        // Removing the consumer keeps the ware (still produced), no longer a resource.
        QVERIFY(removeOneStation(f.h(), Free, bakery).ok());
        QCOMPARE(f.priceWares(Free), (QList<int>{3001, 2013}));
        QCOMPARE(f.priceColumn(Free, 3001, "RESURS").toInt(), 0);
        QCOMPARE(f.complexColumn(farm, "RESURS").toInt(), 0);

        // Removing the producer instead keeps it as a resource.
        const int bakery2 = addFactories(f.h(), {Free, TC}, fx::Bakery, 1).rowIds.first();
        QVERIFY(removeOneStation(f.h(), Free, farm).ok());
        QCOMPARE(f.priceWares(Free), (QList<int>{3001, 2013, 3002}));
        QCOMPARE(f.priceColumn(Free, 3001, "RESURS").toInt(), 1);
        QCOMPARE(f.complexColumn(bakery2, "RESURS").toInt(), 0);
    }

    // The two-row threshold applies to each table apart: COMPLEX needs two rows before a row can
    // be flagged, and PRICE needs two rows before a ware can be.
    void flagsStayZeroBelowTwoRows()
    {
        ComplexFixture f;
        const int farm = addFactories(f.h(), {Free, TC}, fx::WheatFarm, 1).rowIds.first();
        // A station eating its own product is a resource only once the table holds two rows.
        f.run("UPDATE COMPLEX SET RES2 = 3001 WHERE ID = ?", {farm});
        // With one COMPLEX row but two PRICE rows, only the price flag turns on.
        updateResourceFlags(f.h(), Free);
        QCOMPARE(f.complexColumn(farm, "RESURS").toInt(), 0);
        QCOMPARE(f.priceColumn(Free, 3001, "RESURS").toInt(), 1);
        // With ware 2013 gone PRICE holds one row, so recomputing clears 3001's flag.
        f.run("DELETE FROM PRICE WHERE ID_WARE = 2013");
        updateResourceFlags(f.h(), Free);
        QCOMPARE(f.priceColumn(Free, 3001, "RESURS").toInt(), 0);
        // Adding any second station triggers the recomputation inside `addFactories`, and both
        // flags come back.
        QVERIFY(addFactories(f.h(), {Free, TC}, fx::SiliconMine, 1).ok());
        QCOMPARE(f.complexColumn(farm, "RESURS").toInt(), 1);
        QCOMPARE(f.priceColumn(Free, 3001, "RESURS").toInt(), 1);
    }

    // Price rows are inserted produced ware first, then resources in order, skipping wares already
    // present; a new row takes its price and name from the catalogue.
    void priceRowsInOrderWithoutDuplicates()
    {
        ComplexFixture f;
        QVERIFY(addFactories(f.h(), {Free, TC}, fx::CrystalFab, 1).ok());
        QCOMPARE(f.priceWares(Free), (QList<int>{3003, 2013, 3002, 3001}));
        QCOMPARE(f.priceColumn(Free, 3003, "PRICE_WARE").toInt(), 1684);
        QCOMPARE(f.priceColumn(Free, 3002, "WARE_NAME").toString(), QString("Кахуна"));
        QCOMPARE(f.priceColumn(Free, 3003, "RESURS").toInt(), 0);

        // RES2 and RES3 the same ware: one row.
        QVERIFY(addFactories(f.h(), {QStringLiteral("b"), TC}, fx::Bakery, 1).ok());
        // `RES2` and `RES3` of the bakery name the same ware, giving three rows instead of four.
        QCOMPARE(f.priceWares(QStringLiteral("b")), (QList<int>{3002, 2013, 3001}));

        // A ware that already has a row keeps it and its price.
        f.run("UPDATE PRICE SET PRICE_WARE = 99 WHERE ID_WARE = 3002");
        QVERIFY(addFactories(f.h(), {Free, TC}, fx::Bakery, 1).ok());
        QCOMPARE(f.priceWares(Free), (QList<int>{3003, 2013, 3002, 3001}));
        QCOMPARE(f.priceColumn(Free, 3002, "PRICE_WARE").toInt(), 99);
    }

    // Deleting a station prunes only the wares that no remaining row produces or consumes.
    void pruningKeepsWaresStillUsed()
    {
        ComplexFixture f;
        QVERIFY(addFactories(f.h(), {Free, TC}, fx::WheatFarm, 1).ok());
        const int crystal = addFactories(f.h(), {Free, TC}, fx::CrystalFab, 1).rowIds.first();
        QCOMPARE(f.priceWares(Free), (QList<int>{3001, 2013, 3003, 3002}));
        QVERIFY(deleteStations(f.h(), Free, {StationRef::row(crystal)}).ok());
        // 3003 and 3002 leave; 3001 and 2013 are still used by the wheat farm.
        QCOMPARE(f.priceWares(Free), (QList<int>{3001, 2013}));
    }

    // Each fixture type lacks one reference needed to build a row, or carries values that cannot
    // be stored.
    void missingReferenceRowsAreRefused_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("failure");
        // An unknown type ID fails the same way as a type whose ware, name or race row is missing.
        QTest::newRow("no such type") << 12345 << int(StoreFailure::StationNotFound);
        QTest::newRow("no ware") << int(fx::NoWareType) << int(StoreFailure::StationNotFound);
        QTest::newRow("no name") << int(fx::NoNameType) << int(StoreFailure::StationNotFound);
        QTest::newRow("no race") << int(fx::NoRaceType) << int(StoreFailure::StationNotFound);
        // A zero cycle and a missing time are both reported as `InvalidCycle`.
        QTest::newRow("zero cycle") << int(fx::ZeroCycleType) << int(StoreFailure::InvalidCycle);
        QTest::newRow("no time") << int(fx::BadCycleType) << int(StoreFailure::InvalidCycle);
        QTest::newRow("total too large") << int(fx::HugePriceType) << int(StoreFailure::ValueTooLarge);
    }
    // Every failure carries a non-empty `detail`, returns no row IDs and writes no row to either
    // table.
    void missingReferenceRowsAreRefused()
    {
        QFETCH(int, type);
        QFETCH(int, failure);
        ComplexFixture f;
        const StoreResult r = addFactories(f.h(), {Free, TC}, type, 2);
        QCOMPARE(int(r.failure), failure);
        QVERIFY(!r.detail.isEmpty());
        QVERIFY(r.rowIds.isEmpty());
        QCOMPARE(f.count("SELECT count(*) FROM COMPLEX"), 0);
        QCOMPARE(f.count("SELECT count(*) FROM PRICE"), 0);
    }

    // The first add fits at 2000000000; merging a second station would need 4000000000, past
    // 2147483647, so the row keeps its earlier values.
    void aFailedMergeChangesNothing()
    {
        ComplexFixture f;
        const int id = addFactories(f.h(), {Free, TC}, fx::HugePriceType, 1).rowIds.first();
        QVERIFY(id > 0);
        const StoreResult r = addFactories(f.h(), {Free, TC}, fx::HugePriceType, 1);
        QCOMPARE(r.failure, StoreFailure::ValueTooLarge);
        QCOMPARE(f.complexColumn(id, "COL_VO_FABRIC").toInt(), 1);
        QCOMPARE(f.complexColumn(id, "PRICE_FAB").toInt(), 2000000000);
    }

    // A total that the database cannot keep refuses the add with a message naming
    // it, and writes nothing; the adds before it stay.
    void totalsTooLargeNameTheirCause_data()
    {
        // The named catalogue column of the type is raised to 999999999 before any add.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("column"); // of the type, set to 999999999
        QTest::addColumn<int>("added");      // single stations added first
        QTest::addColumn<int>("count");      // then one add of this many: refused
        QTest::addColumn<QString>("message");
        // Two stations total 1999999998, which fits; a third would reach 2999999997, past
        // 2147483647.
        QTest::newRow("cost, third add") << int(fx::WheatFarm) << "PRICE_FAB" << 2 << 1 << "txt108";
        // Three at once in an empty complex is refused by the same check as a merge.
        QTest::newRow("cost, three at once") << int(fx::WheatFarm) << "PRICE_FAB" << 0 << 3 << "txt108";
        QTest::newRow("units") << int(fx::WheatFarm) << "SHTUK" << 2 << 1 << "txt109";
        // A bakery needs a count of 3 to push its second resource past the limit.
        QTest::newRow("resources") << int(fx::Bakery) << "SHTUK_RES2" << 0 << 3 << "txt109";
        // Units and resources share one message key; cost and storage each have their own.
        QTest::newRow("storage") << int(fx::WheatFarm) << "SCLAD" << 2 << 1 << "txt110";
        // Three portions a cycle at the yield a new mine gets.
        QTest::newRow("mine units") << int(fx::OreMine) << "SHTUK" << 0 << 1 << "txt109";
        // A single mine with the raised value is already refused, because a new mine's amounts are
        // multiplied past the limit.
        QTest::newRow("mine resources") << int(fx::OreMine) << "SHTUK_RES1" << 0 << 1 << "txt109";
    }
    void totalsTooLargeNameTheirCause()
    {
        QFETCH(int, type);
        QFETCH(QString, column);
        QFETCH(int, added);
        QFETCH(int, count);
        QFETCH(QString, message);
        ComplexFixture f;
        f.run(QStringLiteral("UPDATE FABS_ID SET %1 = 999999999 WHERE ID = ?").arg(column), {type});
        for (int i = 0; i < added; ++i)
            QVERIFY(addFactories(f.h(), {Free, TC}, type, 1).ok());
        // The state string folds the price row count and each complex row's ID, count, cost and
        // units into one value, so any write shows as a difference.
        const auto state = [&f] {
            return scalar(f.h(),
                          "SELECT (SELECT count(*) FROM PRICE) || '/' || (SELECT group_concat("
                          "ID || ':' || COL_VO_FABRIC || ':' || PRICE_FAB || ':' || SHTUK) FROM COMPLEX)")
                .toString();
        };
        // Taken after the allowed adds, so those stay while the refused one must change nothing.
        const QString before = state();
        const StoreResult r = addFactories(f.h(), {Free, TC}, type, count);
        QCOMPARE(r.failure, StoreFailure::ValueTooLarge);
        // Each cause maps to its own message key, checked against the data column.
        QCOMPARE(QString(r.detail.key), message);
        QVERIFY(!r.detail.details.isEmpty());
        QVERIFY(r.rowIds.isEmpty());
        QCOMPARE(state(), before);
    }

    // The repeated add of the costly factory says what is too large, in both languages.
    void costRefusalSaysCost()
    {
        ComplexFixture f;
        f.run("UPDATE FABS_ID SET PRICE_FAB = 999999999 WHERE ID = ?", {int(fx::WheatFarm)});
        for (int i = 0; i < 2; ++i)
            QVERIFY(addFactories(f.h(), {Free, TC}, fx::WheatFarm, 1).ok());
        const StoreResult r = addFactories(f.h(), {Free, TC}, fx::WheatFarm, 1);
        QCOMPARE(
            r.detail.in("RUS"),
            QString("Стоимость станций комплекса слишком велика: число больше, чем хранит база данных."));
        QCOMPARE(r.detail.in("ENG"), QString("The complex's cost of stations is too large: the number is "
                                             "larger than the database keeps."));
    }

    // Keys the database numbers (COMPLEX.ID, PRICE.ID) that would pass the largest
    // 32-bit number refuse the add; nothing is written.
    void keysUsedUpRefuseTheAdd_data()
    {
        // `sequence` is written into SQLite's `sqlite_sequence` to control the next number
        // AUTOINCREMENT hands out.
        QTest::addColumn<QString>("table");
        QTest::addColumn<qlonglong>("sequence"); // -1: a row with the last ID, no sequence row
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("refused");
        QTest::newRow("station, none left") << "COMPLEX" << 2147483647LL << int(fx::WheatFarm) << 1 << true;
        QTest::newRow("station, largest ID") << "COMPLEX" << -1LL << int(fx::WheatFarm) << 1 << true;
        // With the price sequence at 2147483647 even the first price row would need ID 2147483648.
        QTest::newRow("price, none left") << "PRICE" << 2147483647LL << int(fx::WheatFarm) << 1 << true;
        // A wheat farm needs two price rows, so 2147483646 leaves room for one and the add is
        // still refused.
        QTest::newRow("price, one of two left") << "PRICE" << 2147483646LL << int(fx::WheatFarm) << 1 << true;
        // Three mines would take 2147483646, 2147483647 and 2147483648; the last does not fit in
        // 32 bits.
        QTest::newRow("three mines, two left") << "COMPLEX" << 2147483645LL << int(fx::OreMine) << 3 << true;
        // Two mines use exactly the two IDs left and are accepted.
        QTest::newRow("two mines, two left") << "COMPLEX" << 2147483645LL << int(fx::OreMine) << 2 << false;
    }
    void keysUsedUpRefuseTheAdd()
    {
        QFETCH(QString, table);
        QFETCH(qlonglong, sequence);
        QFETCH(int, type);
        QFETCH(int, count);
        QFETCH(bool, refused);
        ComplexFixture f;
        // Without a sequence row, SQLite continues from the largest ID present, here 2147483647,
        // owned by another complex.
        if (sequence < 0) {
            const QString other = QStringLiteral("Other");
            f.run(QStringLiteral("INSERT INTO %1 (ID, COMPLEX_NAME) VALUES (2147483647, ?)").arg(table),
                  {other});
            f.run("DELETE FROM sqlite_sequence WHERE name = ?", {table});
        } else {
            f.run("DELETE FROM sqlite_sequence WHERE name = ?", {table});
            f.run("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)", {table, sequence});
        }
        const StoreResult r = addFactories(f.h(), {Free, TC}, type, count);
        if (!refused) {
            QVERIFY(r.ok());
            // Only the accepted case returns early, after checking all its rows were written.
            QCOMPARE(f.complexRows(Free), count);
            return;
        }
        QCOMPARE(r.failure, StoreFailure::KeysUsedUp);
        QCOMPARE(QString(r.detail.key), QString("txt107"));
        QCOMPARE(r.detail.in("ENG"), QString("The record numbers are used up: no new record can be added!"));
        QCOMPARE(f.complexRows(Free), 0);
        QCOMPARE(f.priceRows(Free), 0);
        // Neither table ever receives an ID past the 32-bit maximum, even from a partly done add.
        QCOMPARE(f.count("SELECT max(ID) FROM COMPLEX") <= 2147483647 &&
                     f.count("SELECT max(ID) FROM PRICE") <= 2147483647,
                 true);
    }

    // A complex name holding quotes and semicolons must pass as a value through add, load, list,
    // remove, save-as and delete, and must never be read as SQL.
    void namesWithQuotesWorkEverywhere()
    {
        ComplexFixture f;
        const QString name = QStringLiteral("O'Neil's; DROP TABLE COMPLEX; --");
        const int id = addFactories(f.h(), {name, TC}, fx::QuoteFab, 2).rowIds.first();
        // Quotes in the catalogue's names are copied into the row unchanged.
        QCOMPARE(f.complexColumn(id, "NAME_FABS").toString(), QString("Фабрика 'Джо'"));
        QCOMPARE(f.complexColumn(id, "RACE_NAME").toString(), QString("О'Брайен"));
        QVERIFY(addFactories(f.h(), {name, TC}, fx::Bakery, 1).ok());
        // The bakery consumes the quote fab's ware 3001, so that price row becomes a resource.
        QCOMPARE(f.priceColumn(name, 3001, "RESURS").toInt(), 1);
        QCOMPARE(loadStationRows(f.h(), name).size(), 2);
        QCOMPARE(savedComplexNames(f.h()), QStringList{name});
        QVERIFY(removeOneStation(f.h(), name, id).ok());
        const QString renamed = QStringLiteral("Bob's");
        // Save-as moves every row to the new name, leaving none under the old one.
        QCOMPARE(saveComplexAs(f.h(), name, renamed, QStringLiteral("Новый комплекс")), SaveOutcome::Saved);
        QCOMPARE(f.complexRows(name), 0);
        QCOMPARE(f.complexRows(renamed), 2);
        // `deleteComplex` removes the renamed complex's rows from both tables.
        deleteComplex(f.h(), renamed);
        QCOMPARE(f.count("SELECT count(*) FROM COMPLEX"), 0);
        QCOMPARE(f.count("SELECT count(*) FROM PRICE"), 0);
    }

    // `current` is the name of the complex being saved; the saved names list is fixed inside
    // `saveNameRule`.
    void saveNameRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("refused");
        // The offered default text is refused in any letter case.
        QTest::newRow("free offered text") << "Новый комплекс"
                                           << "free" << true;
        QTest::newRow("offered text other case") << "новый КОМПЛЕКС"
                                                 << "free" << true;
        QTest::newRow("free") << "free"
                              << "free" << true;
        // "free" is refused in any case, even when saving a complex that is already saved.
        QTest::newRow("FREE from saved") << "FrEe"
                                         << "Alpha" << true;
        QTest::newRow("other saved name") << "beta"
                                          << "Alpha" << true;
        QTest::newRow("new name") << "Gamma"
                                  << "free" << false;
        // A complex may keep its own name, or change only the letter case of it, Cyrillic
        // included.
        QTest::newRow("own name") << "Alpha"
                                  << "Alpha" << false;
        QTest::newRow("own name other case") << "ALPHA"
                                             << "Alpha" << false;
        QTest::newRow("cyrillic own name other case") << "ЖУК"
                                                      << "жук" << false;
        // This rule alone does not refuse an empty name.
        QTest::newRow("empty name") << ""
                                    << "free" << false;
        // Names the database's collation takes for one, though their lower cases differ.
        QTest::newRow("long s") << "Baſe"
                                << "free" << true;
        // A final sigma folds to the same letter as the saved capital sigma.
        QTest::newRow("final sigma") << "σταθμος"
                                     << "free" << true;
        // The capital Greek letter typed here and the saved micro sign are treated as one.
        QTest::newRow("micro sign") << "Μ-1"
                                    << "free" << true;
        // The same lookalike is allowed when it matches the complex's own name.
        QTest::newRow("own name, final sigma") << "σταθμος"
                                               << "ΣΤΑΘΜΟΣ" << false;
    }
    // Passes the typed text, the current name, the saved names and the offered default to
    // `isSaveNameRefused` and compares its answer.
    void saveNameRule()
    {
        QFETCH(QString, typed);
        QFETCH(QString, current);
        QFETCH(bool, refused);
        const QStringList saved{QStringLiteral("Alpha"), QStringLiteral("Beta"),    QStringLiteral("жук"),
                                QStringLiteral("Base"),  QStringLiteral("ΣΤΑΘΜΟΣ"), QStringLiteral("µ-1")};
        QCOMPARE(isSaveNameRefused(typed, current, saved, QStringLiteral("Новый комплекс")), refused);
    }

    void savingRenamesRows()
    {
        ComplexFixture f;
        const QString offered = QStringLiteral("Новый комплекс");
        // The offered text is returned for "free" whether the complex is empty or not.
        QCOMPARE(offeredSaveName(f.h(), Free, offered), offered);
        // Saving an empty complex returns `Empty` before any name is checked.
        QCOMPARE(saveComplexAs(f.h(), Free, QStringLiteral("X"), offered), SaveOutcome::Empty);
        QVERIFY(addFactories(f.h(), {Free, TC}, fx::Bakery, 1).ok());
        QVERIFY(addFactories(f.h(), {QStringLiteral("Alpha"), TC}, fx::WheatFarm, 1).ok());
        QCOMPARE(offeredSaveName(f.h(), Free, offered), offered);
        // For a saved complex the stored spelling is offered, not the one passed in.
        QCOMPARE(offeredSaveName(f.h(), QStringLiteral("alpha"), offered), QString("Alpha"));

        // The offered text and another complex's name in other case are both refused, leaving the
        // "free" row where it was.
        QCOMPARE(saveComplexAs(f.h(), Free, offered, offered), SaveOutcome::Refused);
        QCOMPARE(saveComplexAs(f.h(), Free, QStringLiteral("ALPHA"), offered), SaveOutcome::Refused);
        QCOMPARE(f.complexRows(Free), 1);

        // A new name moves the one station and its three price rows.
        QCOMPARE(saveComplexAs(f.h(), Free, QStringLiteral("Beta"), offered), SaveOutcome::Saved);
        QCOMPARE(f.complexRows(Free), 0);
        QCOMPARE(f.complexRows(QStringLiteral("Beta")), 1);
        QCOMPARE(f.priceRows(QStringLiteral("Beta")), 3);
        // Saved names come back sorted, and "free" is excluded.
        QCOMPARE(savedComplexNames(f.h()), (QStringList{"Alpha", "Beta"}));

        // Its own name in other letters: the rows take the name as typed.
        QCOMPARE(saveComplexAs(f.h(), QStringLiteral("Beta"), QStringLiteral("BETA"), offered),
                 SaveOutcome::Saved);
        QCOMPARE(f.complexRows(QStringLiteral("BETA")), 1);
        QCOMPARE(f.priceRows(QStringLiteral("BETA")), 3);
    }

    // A name the database would merge with a saved one is refused, so two
    // complexes never share their rows.
    void lookalikeNameRefused()
    {
        ComplexFixture f;
        const QString offered = QStringLiteral("Новый комплекс");
        QVERIFY(addFactories(f.h(), {QStringLiteral("Base"), TC}, fx::WheatFarm, 1).ok());
        QVERIFY(addFactories(f.h(), {Free, TC}, fx::Bakery, 1).ok());
        // "Baſe" is refused because the database's collation would match it with "Base", and
        // neither complex loses its rows.
        QCOMPARE(saveComplexAs(f.h(), Free, QStringLiteral("Baſe"), offered), SaveOutcome::Refused);
        QCOMPARE(f.complexRows(Free), 1);
        QCOMPARE(f.complexRows(QStringLiteral("Base")), 1);
    }

    // The saved names come from the index of names; names that differ only in
    // case are one complex, and "free" in any case is none.
    void savedNamesFoldCase()
    {
        // Rows are inserted by raw SQL, so repeated and case-variant names reach the table as they
        // stand.
        ComplexFixture f;
        for (const char *name : {"free", "FREE", "beta", "Alpha", "alpha", "Жук", "жук", "Alpha"})
            f.run("INSERT INTO COMPLEX (ID_FABS, NAME_FABS, COMPLEX_NAME) VALUES (10, 'x', ?)",
                  {QString::fromUtf8(name)});
        const QStringList names = savedComplexNames(f.h());
        // "free" and "FREE" drop out; the two "Alpha" rows, "alpha", and both spellings of the
        // Cyrillic name each collapse into one entry.
        QCOMPARE(names.size(), 3);
        // Which spelling of a case group is returned is left open; only its lower case is
        // compared.
        QCOMPARE(names[0].toLower(), QString("alpha"));
        QCOMPARE(names[1], QString("beta"));
        QCOMPARE(names[2].toLower(), QString::fromUtf8("жук"));
    }

    // The catalogue lists races that have types, with their types sorted, and captions drawn in
    // the requested language.
    void catalogue()
    {
        ComplexFixture f;
        // "RUS" selects the Russian captions checked below.
        const QVector<CatalogueRace> races = loadCatalogue(f.h(), QStringLiteral("RUS"));
        QCOMPARE(races.size(), 3); // Argon, Boron, O'Brien; Split has no types, 13 none
        QCOMPARE(races[0].raceId, 1);
        QCOMPARE(races[0].caption, QString("Аргон"));
        QStringList argon;
        for (const CatalogueType &t : races[0].types)
            argon << t.caption;
        // Sorted by name then class; the hub (no cycle) and the nameless type are left out.
        QCOMPARE(argon, (QStringList{"Кремниевая шахта", "Кристальная фабрика", "Пекарня кахуны",
                                     "Пшеничная ферма M", "Рудная шахта M", "Солнечная электростанция L",
                                     "Солнечная электростанция M", "Странная фабрика", "Странная фабрика L",
                                     "Странная фабрика M", "Странная фабрика XL"}));
        // The wheat farm is fourth after sorting, showing that `fabsId` keeps the type ID.
        QCOMPARE(races[0].types[3].fabsId, int(fx::WheatFarm));
        QCOMPARE(races[1].raceId, 2);
        QCOMPARE(races[2].caption, QString("О'Брайен"));

        const QVector<CatalogueRace> english = loadCatalogue(f.h(), QStringLiteral("ENG"));
        // The same order loaded in "ENG" gives English captions, and the first type then sorts
        // differently.
        QCOMPARE(english[0].caption, QString("Argon"));
        QCOMPARE(english[0].types[0].caption, QString("Cahoona Bakery"));

        // The caption for saved complexes comes from the race row with ID 13; once that row is
        // deleted the caption is an empty string.
        QCOMPARE(savedComplexesCaption(f.h(), QStringLiteral("ENG")), QString("Player"));
        f.run("DELETE FROM RACES WHERE ID_RACES = 13");
        QCOMPARE(savedComplexesCaption(f.h(), QStringLiteral("RUS")), QString());

        // The catalogue fixture holds no complexes, so the saved name list starts empty.
        QVERIFY(savedComplexNames(f.h()).isEmpty());
        QVERIFY(addFactories(f.h(), {Free, TC}, fx::WheatFarm, 1).ok());
        QVERIFY(addFactories(f.h(), {QStringLiteral("zeta"), TC}, fx::WheatFarm, 1).ok());
        QVERIFY(addFactories(f.h(), {QStringLiteral("Alpha"), TC}, fx::WheatFarm, 1).ok());
        QVERIFY(addFactories(f.h(), {QStringLiteral("Alpha"), TC}, fx::Bakery, 1).ok());
        // "free" is left out, "Alpha" appears once though it holds two rows, and the names are
        // sorted ahead of "zeta".
        QCOMPARE(savedComplexNames(f.h()), (QStringList{"Alpha", "zeta"}));
    }
};

KORVALT_TEST_MAIN(TestComplexStore)
#include "tst_complexstore.moc"

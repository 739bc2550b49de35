/*
 * Tests the planner's non-widget logic: choosing a sector or a sunlight level for a complex's
 * solar plants, the complex's details summary, mine yields, and the sector picker's rows, filters
 * and find. fixture fills a PlannerDb with station types, SOLAR_CICL cycles, races, sectors and
 * six station rows, and returns the row IDs so tests can read columns back. Five of those rows
 * belong to complex "free" and one to "Other". Each test builds its own PlannerDb, so no change
 * carries over. The game passed, TC or R, decides the sunlight levels, the default level and
 * whether solar units follow the cycle.
 */
#include "PlannerDb.h"
#include "planner/Details.h"
#include "planner/MineYield.h"
#include "planner/SectorPicker.h"
#include "planner/Sunlight.h"

#include <QTest>

using namespace korvalt;
using namespace korvalt::planner;
using korvalt::test::PlannerDb;
using korvalt::test::StationRow;

namespace {
// Complex names and game names passed to the planner functions; TC offers five sunlight levels and
// R two.
const QString Free = QStringLiteral("free");
const QString Other = QStringLiteral("Other");
const QString TC = QStringLiteral("Korvalt");
const QString R = QStringLiteral("Korvalt R");

// Row ids of the fixture's complex "free".
struct Rows
{
    int farm, solarM, solarL, mine1, mine2, otherSolar;
};

// A farm of 3, solar plants of class M (2 stations, SOLAR_CICL rows 0-4) and L
// (none), two ore mines; another complex with a solar plant; five sectors.
Rows fixture(PlannerDb &db)
{
    // The details captions add the class to these names, as in "Wheat Farm M".
    db.typeName(1, "Wheat Farm", "Пшеничная ферма");
    db.typeName(4, "Ore Mine", "Рудная шахта");
    db.typeName(65, "Solar Power Plant", "Солнечная электростанция");
    db.type(10, 1, 1000, "00:02:00", 3001, 10, 30, "M");
    db.type(20, 4, 500, "00:01:09", 2023, 8, 48, "M");
    db.type(30, 65, 800, "00:05:00", 2013, 100, 2, "M");
    // Type 31 is the class L plant; its cycle 00:06:00 is used wherever SOLAR_CICL has no class L
    // row.
    db.type(31, 65, 1600, "00:06:00", 2013, 300, 6, "L");
    const QString solar = QStringLiteral("INSERT INTO SOLAR_CICL (ID, FAB_SIZE, SUN, CICL, SHTUK_CICL, "
                                         "CRISTAL_CICL) VALUES (?, ?, ?, ?, ?, ?)");
    // SOLAR_CICL gives class M a cycle, units and crystals for each sunlight level from 0 to 4;
    // class L has no rows.
    db.run(solar, {1, "M", 0, "00:20:00", 40, 1});
    db.run(solar, {2, "M", 1, "00:04:00", 90, 5});
    db.run(solar, {3, "M", 2, "00:02:30", 150, 3});
    db.run(solar, {4, "M", 3, "00:01:40", 200, 4});
    db.run(solar, {5, "M", 4, "00:01:15", 250, 6});

    const QString race = QStringLiteral("INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (?, ?, ?)");
    db.run(race, {1, "Argon", "Аргон"});
    db.run(race, {3, "Split", "Сплит"});
    db.run(race, {5, "Boron", "Бороны"});
    const QString sector = QStringLiteral("INSERT INTO SECTORS (ID, X, Y, ID_RACE, SECTOR_NAME_RUS, "
                                          "SECTOR_NAME_ENG, SUN) VALUES (?, ?, ?, ?, ?, ?, ?)");
    // Sector 2 has no sunlight, and sector 5 belongs to race 9, which has no RACES row.
    db.run(sector, {1, 0, 0, 1, "Аргон Прайм", "Argon Prime", 3});
    db.run(sector, {2, 1, 0, 1, "Тёмный сектор", "Dark Sector", QVariant()});
    db.run(sector, {3, 0, 1, 3, "Семья Жи", "Family Zhi", 2});
    db.run(sector, {4, 2, 2, 5, "Королевская гавань", "Kingdom End", 2});
    db.run(sector, {5, 3, 1, 9, "Аргонская граница", "Argon Border", 1});

    // Rows that set no complex land in "free": five of them, as the SECTOR count after choosing
    // sector 1 shows.
    Rows r{};
    StationRow farm;
    farm.idFabs = 10;
    farm.nameFabs = QStringLiteral("Пшеничная ферма M");
    farm.fabSize = "M";
    farm.count = 3;
    farm.shtuk = 30;
    farm.idProduct = 3001;
    farm.res1 = 2013;
    r.farm = db.station(farm);
    StationRow plant;
    plant.idFabs = 30;
    plant.nameFabs = QStringLiteral("Солнечная электростанция M");
    plant.fabSize = "M";
    plant.count = 2;
    plant.cicl = QStringLiteral("00:02:30");
    plant.shtuk = 200;
    plant.shtukRes1 = 4;
    plant.idProduct = 2013;
    plant.res1 = 3003;
    plant.resurs = 1;
    plant.sun = 2;
    // The M plant starts at level 2 with cycle 00:02:30; the refusal tests check that a refused
    // change leaves these values.
    r.solarM = db.station(plant);
    // The same StationRow is reused for the L plant, so only the fields set here differ; the Other
    // row below copies it again.
    plant.idFabs = 31;
    plant.nameFabs = QStringLiteral("Солнечная электростанция L");
    plant.fabSize = "L";
    plant.count = 1;
    plant.shtuk = 300;
    plant.shtukRes1 = 6;
    plant.cicl = QStringLiteral("00:06:00");
    plant.sun = 4;
    r.solarL = db.station(plant);
    StationRow mine;
    mine.idFabs = 20;
    mine.nameFabs = QStringLiteral("Рудная шахта M");
    mine.fabSize = "M";
    mine.cicl = QStringLiteral("00:01:09");
    mine.shtuk = 24;
    mine.shtukRes1 = 144;
    mine.idProduct = 2023;
    mine.asteroid = 26;
    r.mine1 = db.station(mine);
    // Two identical mine rows let the yield tests show that only the named row changes.
    r.mine2 = db.station(mine);
    // Copied from the L plant, then turned into type 30, class M; it keeps cycle 00:06:00, which
    // the sector test checks, since only complex "free" is changed.
    StationRow other = plant;
    other.complex = Other;
    other.idFabs = 30;
    other.fabSize = "M";
    r.otherSolar = db.station(other);
    return r;
}

// Collects the sector IDs in the order the picker rows come, to check order and filtering
// together.
QList<int> sectorIds(const std::vector<SectorPickerRow> &rows)
{
    QList<int> ids;
    for (const SectorPickerRow &row : rows)
        ids << row.id;
    return ids;
}
} // namespace

class TestSunlight : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The default index is a position in the level list: 2 is "150" for TC and 1 is "100" for R.
    void levelsPerGame()
    {
        QCOMPARE(sunlightLevelTexts(TC), QStringList({"0", "100", "150", "300", "400"}));
        QCOMPARE(sunlightLevelTexts(R), QStringList({"0", "100"}));
        QCOMPARE(defaultSunIndex(TC), 2);
        QCOMPARE(defaultSunIndex(R), 1);
    }

    // Sector 1, Argon Prime at 0,0, has level 3, so all five "free" rows get SECTOR 1 and every
    // solar plant in "free" gets level 3. The M plant takes SOLAR_CICL's level-3 cycle 00:01:40,
    // while the Other complex is left alone.
    void pickingASectorInTerranConflict()
    {
        PlannerDb db;
        const Rows r = fixture(db);
        const SunlightResult result = SelectSector(db.h(), Free, TC, 1);
        QCOMPARE(result.status, SunlightStatus::Applied);
        QCOMPARE(result.sunIndex, 3);
        QCOMPARE(db.value("SELECT count(*) FROM COMPLEX WHERE COMPLEX_NAME = 'free' AND SECTOR = 1").toInt(),
                 5);
        QVERIFY(db.column(r.otherSolar, "SECTOR").isNull());
        QCOMPARE(db.column(r.solarM, "SUN").toInt(), 3);
        QCOMPARE(db.column(r.solarM, "CICL").toString(), QString("00:01:40"));
        QCOMPARE(db.column(r.solarM, "SHTUK").toInt(), 200); // Terran Conflict: units stay
        // No SOLAR_CICL row for class L: the type's own cycle.
        QCOMPARE(db.column(r.solarL, "SUN").toInt(), 3);
        QCOMPARE(db.column(r.solarL, "CICL").toString(), QString("00:06:00"));
        QCOMPARE(db.column(r.otherSolar, "CICL").toString(), QString("00:06:00"));
        QCOMPARE(db.column(r.farm, "CICL").toString(), QString("00:01:00"));

        // The caption joins the sector word, the X,Y pair and the sector name.
        const DetailsData details = InsDetalsData(db.h(), Free, ReferenceData::load(db.h()), "RUS", TC);
        QCOMPARE(details.sectorId, 1);
        QCOMPARE(detailsSectorCaption(details, "Сектор", "Освещенность в секторе"),
                 QString("Сектор (0,0) Аргон Прайм"));
        QCOMPARE(details.sunlightChoice, std::optional<int>(3));
        // Reunion offers two levels: index 3 shows none.
        QVERIFY(!InsDetalsData(db.h(), Free, ReferenceData::load(db.h()), "ENG", R).sunlightChoice);
    }

    // A sector without sunlight gives NoSunlight, and 0 or an unknown ID gives NoChoice; each
    // leaves what the first call for sector 1 wrote.
    void sectorWithoutSunlightChangesNothing()
    {
        PlannerDb db;
        const Rows r = fixture(db);
        QCOMPARE(SelectSector(db.h(), Free, TC, 1).status, SunlightStatus::Applied);
        QCOMPARE(SelectSector(db.h(), Free, TC, 2).status, SunlightStatus::NoSunlight);
        QCOMPARE(SelectSector(db.h(), Free, TC, 0).status, SunlightStatus::NoChoice);
        QCOMPARE(SelectSector(db.h(), Free, TC, 99).status, SunlightStatus::NoChoice);
        QCOMPARE(db.column(r.farm, "SECTOR").toInt(), 1);
        QCOMPARE(db.column(r.solarM, "SUN").toInt(), 3);
        QCOMPARE(db.column(r.solarM, "CICL").toString(), QString("00:01:40"));
    }

    void missingStationTypeWritesNothing()
    {
        PlannerDb db;
        const Rows r = fixture(db);
        // With type 31 gone the L plant's cycle cannot be found; the farm's SECTOR stays NULL and
        // the M plant keeps level 2, so the change is written to all rows or to none.
        db.run("DELETE FROM FABS_ID WHERE ID = 31"); // the L plant needs its catalogue cycle
        QCOMPARE(SelectSector(db.h(), Free, TC, 1).status, SunlightStatus::StationMissing);
        QVERIFY(db.column(r.farm, "SECTOR").isNull());
        QCOMPARE(db.column(r.solarM, "SUN").toInt(), 2);
        QCOMPARE(db.column(r.solarM, "CICL").toString(), QString("00:02:30"));
    }

    // Setting level 0 by hand resets SECTOR to 0 for all five rows and gives the M plant
    // SOLAR_CICL's level-0 cycle 00:20:00; with no sector, the caption is the sunlight text alone.
    void levelSetByHandForgetsTheSector()
    {
        PlannerDb db;
        const Rows r = fixture(db);
        QCOMPARE(SelectSector(db.h(), Free, TC, 1).status, SunlightStatus::Applied);
        const SunlightResult result = SetSunlightByHand(db.h(), Free, TC, 0);
        QCOMPARE(result.status, SunlightStatus::Applied);
        QCOMPARE(db.value("SELECT count(*) FROM COMPLEX WHERE COMPLEX_NAME = 'free' AND SECTOR = 0").toInt(),
                 5);
        QCOMPARE(db.column(r.solarM, "SUN").toInt(), 0);
        QCOMPARE(db.column(r.solarM, "CICL").toString(), QString("00:20:00"));

        const DetailsData details = InsDetalsData(db.h(), Free, ReferenceData::load(db.h()), "RUS", TC);
        QCOMPARE(details.sectorId, 0);
        QCOMPARE(detailsSectorCaption(details, "Сектор", "Освещенность в секторе"),
                 QString("Освещенность в секторе"));
        QCOMPARE(details.sunlightChoice, std::optional<int>(0));
    }

    // Under R the units follow the level: at level 1 the M row's 2 stations get 2 × 90 units and 2
    // × 5 crystals from SOLAR_CICL row 2, with cycle 00:04:00.
    void reunionSolarUnitsFromSolarCycles()
    {
        PlannerDb db;
        const Rows r = fixture(db);
        QCOMPARE(SetSunlightByHand(db.h(), Free, R, 1).status, SunlightStatus::Applied);
        QCOMPARE(db.column(r.solarM, "CICL").toString(), QString("00:04:00"));
        QCOMPARE(db.column(r.solarM, "SHTUK").toInt(), 2 * 90);
        QCOMPARE(db.column(r.solarM, "SHTUK_RES1").toInt(), 2 * 5);
        // Class L has no row: the catalogue's cycle and amounts times the count.
        QCOMPARE(db.column(r.solarL, "CICL").toString(), QString("00:06:00"));
        QCOMPARE(db.column(r.solarL, "SHTUK").toInt(), 300);
        QCOMPARE(db.column(r.solarL, "SHTUK_RES1").toInt(), 6);
        // A SOLAR_CICL row without amounts leaves them as they are.
        db.run("UPDATE SOLAR_CICL SET SHTUK_CICL = NULL, CRISTAL_CICL = NULL WHERE ID = 1");
        QCOMPARE(SetSunlightByHand(db.h(), Free, R, 0).status, SunlightStatus::Applied);
        QCOMPARE(db.column(r.solarM, "CICL").toString(), QString("00:20:00"));
        // 180 is what level 1 wrote, kept because row 1 now has no amounts.
        QCOMPARE(db.column(r.solarM, "SHTUK").toInt(), 2 * 90);
    }

    // The choice is the sunlight index offered when there is no sector. With no plant it is the
    // game's default; otherwise it is the L plant's level 4, which R cannot show with only two
    // levels.
    void detailsWithoutSector_data()
    {
        QTest::addColumn<QString>("game");
        QTest::addColumn<QString>("complex");
        QTest::addColumn<int>("choice"); // -1: none
        QTest::newRow("TC, first plant's 4") << TC << "free" << 4;
        QTest::newRow("R, 4 beyond the list") << R << "free" << -1;
        QTest::newRow("TC, no plant: default") << TC << "Mines" << 2;
        QTest::newRow("R, no plant: default") << R << "Mines" << 1;
    }
    void detailsWithoutSector()
    {
        QFETCH(QString, game);
        QFETCH(QString, complex);
        QFETCH(int, choice);
        PlannerDb db;
        fixture(db);
        StationRow mine;
        mine.complex = QStringLiteral("Mines");
        mine.idFabs = 20;
        mine.idProduct = 2023;
        db.station(mine);
        // Every row of every complex, Mines included, now points at sector 77.
        db.run("UPDATE COMPLEX SET SECTOR = 77"); // a sector deleted since counts as none
        const DetailsData d = InsDetalsData(db.h(), complex, ReferenceData::load(db.h()), "RUS", game);
        QVERIFY(!d.empty);
        QCOMPARE(d.sectorId, 0);
        QCOMPARE(d.sunlightChoice.value_or(-1), choice);
    }

    // Totals count stations, not rows, and exclude the Other complex. The 3 farms plus 2 mines
    // make 5 end-product stations, the two mine rows sharing one caption with count 2. The M
    // plant's 2 and the L plant's 1 make 3 intermediate stations, 8 in all.
    void detailsStationCounts()
    {
        PlannerDb db;
        fixture(db);
        const DetailsData d = InsDetalsData(db.h(), Free, ReferenceData::load(db.h()), "ENG", TC);
        QCOMPARE(d.totalStations, qint64(8));
        QCOMPARE(d.endProductStations, qint64(5));
        QCOMPARE(int(d.endProducts.size()), 2);
        QCOMPARE(d.endProducts[0].caption, QString("Wheat Farm M"));
        QCOMPARE(d.endProducts[0].count, qint64(3));
        QCOMPARE(d.endProducts[1].caption, QString("Ore Mine M"));
        QCOMPARE(d.endProducts[1].count, qint64(2));
        QCOMPARE(d.intermediateStations, qint64(3));
        QCOMPARE(d.intermediates[0].caption, QString("Solar Power Plant L"));
        QCOMPARE(d.intermediates[1].caption, QString("Solar Power Plant M"));
        // A complex with no rows reports empty.
        QVERIFY(
            InsDetalsData(db.h(), QStringLiteral("nothing"), ReferenceData::load(db.h()), "RUS", TC).empty);
    }

    // Changing mine1's yield from 26 to 10 gives cycle 00:01:50, 16 units instead of 24 and 96
    // resources instead of 144, both two thirds of before; mine2, of the same type, keeps yield 26
    // and its cycle.
    void mineYieldRescalesTheRow()
    {
        PlannerDb db;
        const Rows r = fixture(db);
        const MineYieldResult result = SetMineYield(db.h(), Free, r.mine1, 10);
        QCOMPARE(result.status, MineYieldStatus::Stored);
        QCOMPARE(result.cycle, QString("00:01:50"));
        QCOMPARE(result.units, 16);
        QCOMPARE(db.column(r.mine1, "CICL").toString(), QString("00:01:50"));
        QCOMPARE(db.column(r.mine1, "SHTUK").toInt(), 16);
        QCOMPARE(db.column(r.mine1, "SHTUK_RES1").toInt(), 96);
        QCOMPARE(db.column(r.mine1, "ASTEROID").toInt(), 10);
        QCOMPARE(db.column(r.mine2, "ASTEROID").toInt(), 26);
        QCOMPARE(db.column(r.mine2, "CICL").toString(), QString("00:01:09"));
    }

    // Units or resources per cycle that the database cannot keep: the yield is
    // refused with a message naming them, and the row stays as it was.
    void mineYieldTooLargeIsRefused_data()
    {
        QTest::addColumn<QString>("column");
        QTest::newRow("units") << "SHTUK";
        QTest::newRow("resources") << "SHTUK_RES1";
    }
    void mineYieldTooLargeIsRefused()
    {
        QFETCH(QString, column);
        PlannerDb db;
        const Rows r = fixture(db);
        db.run(QStringLiteral("UPDATE FABS_ID SET %1 = 100000000 WHERE ID = 20").arg(column));
        // Three portions at yield 26 fit; sixty at 600 do not.
        QCOMPARE(SetMineYield(db.h(), Free, r.mine2, 26).status, MineYieldStatus::Stored);
        // At yield 600 the total reaches 6000000000, sixty times 100000000, which the refusal
        // details name; the mine2 call at yield 26 stores.
        const MineYieldResult result = SetMineYield(db.h(), Free, r.mine1, 600);
        QCOMPARE(result.status, MineYieldStatus::ValueTooLarge);
        QCOMPARE(QString(result.refusal.key), QString("txt109"));
        QCOMPARE(result.refusal.in("ENG"),
                 QString("The units per cycle are too large: the number is larger than the database keeps."));
        QVERIFY(result.refusal.details.contains("6000000000"));
        // mine1 keeps yield 26, cycle 00:01:09, 24 units and 144 resources: the refusal writes
        // nothing.
        QCOMPARE(db.column(r.mine1, "ASTEROID").toInt(), 26);
        QCOMPARE(db.column(r.mine1, "CICL").toString(), QString("00:01:09"));
        QCOMPARE(db.column(r.mine1, "SHTUK").toInt(), 24);
        QCOMPARE(db.column(r.mine1, "SHTUK_RES1").toInt(), 144);
    }

    // A solar plant row's units or crystals (count × amount) too large for the
    // database: the sunlight is refused, nothing written.
    void sunlightTotalTooLargeIsRefused_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("bySector");
        QTest::newRow("units, by hand") << "SHTUK_CICL" << false;
        QTest::newRow("crystals, by sector") << "CRISTAL_CICL" << true;
    }
    void sunlightTotalTooLargeIsRefused()
    {
        QFETCH(QString, column);
        QFETCH(bool, bySector);
        PlannerDb db;
        const Rows r = fixture(db);
        // Sector 5 has sunlight 1; the class M plant row holds 2 stations.
        db.run(QStringLiteral("UPDATE SOLAR_CICL SET %1 = 1500000000 WHERE FAB_SIZE = 'M' AND SUN = 1")
                   .arg(column));
        // 1500000000 per station times the M row's 2 stations gives the 3000000000 named in the
        // details; level 1 set by hand and sector 5, whose level is 1, reach the same SOLAR_CICL
        // row.
        const SunlightResult result =
            bySector ? SelectSector(db.h(), Free, R, 5) : SetSunlightByHand(db.h(), Free, R, 1);
        QCOMPARE(result.status, SunlightStatus::ValueTooLarge);
        QCOMPARE(QString(result.refusal.key), QString("txt109"));
        QVERIFY(result.refusal.details.contains("3000000000"));
        // The M plant keeps level 2 and its fields, and no row takes sector 5.
        QCOMPARE(db.column(r.solarM, "SUN").toInt(), 2);
        QCOMPARE(db.column(r.solarM, "CICL").toString(), QString("00:02:30"));
        QCOMPARE(db.column(r.solarM, "SHTUK").toInt(), 200);
        QCOMPARE(db.column(r.solarM, "SHTUK_RES1").toInt(), 4);
        QCOMPARE(db.value("SELECT count(*) FROM COMPLEX WHERE SECTOR = 5").toInt(), 0);
    }

    // A negative yield is Refused. A farm row, a row of another complex, an unknown row ID and a
    // mine whose type was deleted all give StationMissing, and none of them writes anything.
    void mineYieldRefusals()
    {
        PlannerDb db;
        const Rows r = fixture(db);
        QCOMPARE(SetMineYield(db.h(), Free, r.mine1, -1).status, MineYieldStatus::Refused);
        QCOMPARE(SetMineYield(db.h(), Free, r.farm, 10).status, MineYieldStatus::StationMissing);
        QCOMPARE(SetMineYield(db.h(), Other, r.mine1, 10).status, MineYieldStatus::StationMissing);
        QCOMPARE(SetMineYield(db.h(), Free, 999, 10).status, MineYieldStatus::StationMissing);
        db.run("DELETE FROM FABS_ID WHERE ID = 20");
        QCOMPARE(SetMineYield(db.h(), Free, r.mine1, 10).status, MineYieldStatus::StationMissing);
        QCOMPARE(db.column(r.mine1, "ASTEROID").toInt(), 26);
        QCOMPARE(db.column(r.farm, "CICL").toString(), QString("00:01:00"));

        // The editor value 26.7 becomes 26, and text holding a number is read; a negative value,
        // 10001, text that is not a number and an empty value give no yield.
        QCOMPARE(yieldFromEditor(26.7).value_or(-1), 26);
        QCOMPARE(yieldFromEditor(QStringLiteral("40")).value_or(-1), 40);
        QVERIFY(!yieldFromEditor(-1));
        QVERIFY(!yieldFromEditor(10001));
        QVERIFY(!yieldFromEditor(QStringLiteral("много")));
        QVERIFY(!yieldFromEditor(QVariant()));
    }

    // Boron is third, after Argon and Split, which is not name order; its item still carries race
    // ID 5 for filtering.
    void pickerFilters()
    {
        PlannerDb db;
        fixture(db);
        const std::vector<RaceFilterItem> races = raceFilterItems(db.h(), "ENG");
        QCOMPARE(int(races.size()), 3);
        QCOMPARE(races[2].name, QString("Boron"));
        QCOMPARE(races[2].raceId, 5); // listed third, filtered as race 5

        // Rows come in X-then-Y order: (0,0) 1, (0,1) 3, (1,0) 2, (2,2) 4, (3,1) 5. Sector 2, with
        // no sunlight, has index -1, and sector 5's race 9 has no name.
        const std::vector<SectorPickerRow> all = sectorPickerRows(db.h(), "RUS");
        QCOMPARE(sectorIds(all), QList<int>({1, 3, 2, 4, 5})); // by X, then Y
        QCOMPARE(all[0].race, QString("Аргон"));
        QCOMPARE(all[0].name, QString("Аргон Прайм"));
        QCOMPARE(all[2].sunIndex, -1);
        QCOMPARE(all[4].race, QString()); // race 9 is gone

        QCOMPARE(sectorIds(sectorPickerRows(db.h(), "ENG", {races[2].raceId, std::nullopt})),
                 QList<int>({4}));
        // sunFilterIndex maps a sunlight combo item to a level: item 3, "150", maps to level 2,
        // and the catch-all item 0 maps to no filter.
        QCOMPARE(sunFilterIndex(3).value_or(-1), 2); // item "150"
        QVERIFY(!sunFilterIndex(0));
        // Level 2 holds sectors 3 and 4; adding race 3 keeps only 3; race 1 at level 0 matches
        // nothing, since sector 1 is at level 3 and sector 2 has no level.
        QCOMPARE(sectorIds(sectorPickerRows(db.h(), "ENG", {std::nullopt, sunFilterIndex(3)})),
                 QList<int>({3, 4}));
        QCOMPARE(sectorIds(sectorPickerRows(db.h(), "ENG", {3, sunFilterIndex(3)})), QList<int>({3}));
        QVERIFY(sectorPickerRows(db.h(), "ENG", {1, 0}).empty());
    }

    // findSector searches the rows in their order and ignores letter case: "Ar" meets Argon Prime,
    // sector 1, before Argon Border, sector 5, and "argon b" reaches sector 5. A text with no
    // match gives NotFound, and an empty text gives Nothing.
    void pickerFind()
    {
        PlannerDb db;
        fixture(db);
        const std::vector<SectorPickerRow> rows = sectorPickerRows(db.h(), "ENG");
        FindResult found = findSector(rows, QStringLiteral("Ar"));
        QCOMPARE(found.kind, FindResult::Found);
        QCOMPARE(rows[found.row].id, 1);
        QCOMPARE(found.completion, QString("Argon Prime"));
        found = findSector(rows, QStringLiteral("argon b"));
        QCOMPARE(found.kind, FindResult::Found);
        QCOMPARE(rows[found.row].id, 5);
        QCOMPARE(findSector(rows, QStringLiteral("Argon Q")).kind, FindResult::NotFound);
        QCOMPARE(findSector(rows, QString()).kind, FindResult::Nothing);
        // Only the listed sectors are searched.
        const std::vector<SectorPickerRow> boron = sectorPickerRows(db.h(), "ENG", {5, std::nullopt});
        QCOMPARE(findSector(boron, QStringLiteral("Ar")).kind, FindResult::NotFound);
        // Russian names are searched too: "Се" completes to Семья Жи.
        QCOMPARE(findSector(sectorPickerRows(db.h(), "RUS"), QStringLiteral("Се")).completion,
                 QString("Семья Жи"));
    }
};

KORVALT_TEST_MAIN(TestSunlight)
#include "tst_sunlight.moc"

/*
 * Seeds a fresh database with sunlight rows, solar power plant types and complex rows, then drives
 * the solar store's input check, saves and delete guards, and reads the tables back one column at
 * a time. Each test function calls open first: it closes the shared database, recreates it empty
 * and seeds it for Terran Conflict or Reunion, so no test sees another's writes. Data-driven tests
 * fetch their row's inputs and compare rule and status values as ints, and stored cycles as
 * "hh:mm:ss" text. The saves are checked on four levels: the sunlight row, its class, the plant
 * types and the complex rows.
 */
#include "base/Cycle.h"
#include "base/Database.h"
#include "base/LanguageFile.h"
#include "base/Schema.h"
#include "editors/production/SolarStore.h"
#include "support/TestEnv.h"

#include <QTest>

using namespace korvalt;
using namespace korvalt::solar;

namespace {

// Cycle text for each sunlight level, indexed by SUN. Terran Conflict seeds all five levels and
// Reunion only the first two, so an unchanged Terran Conflict row can be checked against
// TcCycles.at((id - 1) % 5).
const QStringList TcCycles = {"00:05:07", "00:03:59", "00:03:35", "00:02:45", "00:02:25"};

// Terran Conflict: classes M, L, XL with five sunlight rows each (ids 1-15, built
// in), and the player's class XXL (ids 16-20). Reunion: M, L, XL with two rows each
// (ids 1-6, built in) and XXL (7, 8).
void makeSolarRows(const QSqlDatabase &db, bool reunion)
{
    const int levels = reunion ? 2 : 5;
    // Ids run upward over class, then sunlight. In Terran Conflict id = class index * 5 + sun + 1,
    // so XL at sunlight 2 is 2 * 5 + 2 + 1 = 13; in Reunion id = class index * 2 + sun + 1, so XL
    // at sunlight 1 is 6.
    int id = 0;
    // Classes in id order with their cell amounts. Crystals are the cells divided by 138 in
    // integer arithmetic: XL 5530 / 138 = 40, M 1106 / 138 = 8.
    const QList<std::pair<QString, int>> classes = {{"M", 1106}, {"L", 2765}, {"XL", 5530}, {"XXL", 9000}};
    for (const auto &[size, cells] : classes) {
        for (int sun = 0; sun < levels; ++sun)
            exec(db,
                 "INSERT INTO SOLAR_CICL (ID, FAB_SIZE, SUN, CICL, SHTUK_CICL, CRISTAL_CICL) VALUES (?, ?, "
                 "?, ?, ?, ?)",
                 {++id, size, sun, TcCycles.at(sun), cells, cells / 138});
    }
}

// The solar power plant (name 65 / 64) of races 1 and 2 in the classes M and XL; a
// class XXL plant of race 14; and another station of race 1 that makes energy cells.
void makePlantTypes(const QSqlDatabase &db, bool reunion)
{
    // The name id differs by game, and every plant type points at it, so both games carry the same
    // name text.
    const int plant = reunion ? 64 : 65;
    exec(db,
         "INSERT INTO FABS_NAME (ID_FABS, ENG, RUS) VALUES (?, 'Solar Power Plant', 'Солнечная "
         "электростанция')",
         {plant});
    // A second name, used only by type 301, so the delete test can show that another station
    // making the same ware in the same class keeps its type.
    exec(db, "INSERT INTO FABS_NAME (ID_FABS, ENG, RUS) VALUES (99, 'Cell Forge', 'Кузня батарей')");
    // Each entry is type id, race, class and cell amount; the insert reorders them into ID,
    // ID_RACE, SHTUK and M_L_XL. Every type gets cycle 00:03:35 and 8 units of resource ware 2053.
    const QList<QVariantList> types = {{36, 1, "M", 1106},
                                       {38, 1, "XL", 5530},
                                       {76, 2, "M", 1106},
                                       {78, 2, "XL", 5530},
                                       {300, 14, "XXL", 9000}};
    for (const QVariantList &t : types)
        exec(db,
             "INSERT INTO FABS_ID (ID, ID_NAME, ID_RACE, CICL, ID_WARE, SHTUK, RES1_ID_WARE, SHTUK_RES1, "
             "M_L_XL) "
             "VALUES (?, ?, ?, '00:03:35', 2013, ?, 2053, 8, ?)",
             {t[0], plant, t[1], t[3], t[2]});
    // Type 301 makes ware 2013 in class XXL like type 300, but has its own name and no resource.
    exec(db, "INSERT INTO FABS_ID (ID, ID_NAME, ID_RACE, CICL, ID_WARE, SHTUK, M_L_XL) "
             "VALUES (301, 99, 1, '00:01:00', 2013, 50, 'XXL')");
}

// Adds a complex row of count plants making ware 2013, with cycle 00:09:09 and amounts of 1, so
// any rescale shows. It returns the new row's id by taking the largest ID, which relies on ids
// growing with each insert.
int plantRow(const QSqlDatabase &db, const QString &name, const QString &size, int sun, int count)
{
    exec(db,
         "INSERT INTO COMPLEX (NAME_FABS, ID_PRODUCT, FAB_SIZE, SUN, COL_VO_FABRIC, CICL, SHTUK, SHTUK_RES1, "
         "COMPLEX_NAME) VALUES (?, 2013, ?, ?, ?, '00:09:09', 1, 1, 'free')",
         {name, size, sun, count});
    return intOr0(scalar(db, "SELECT max(ID) FROM COMPLEX"));
}

// Reads one column of one row by ID. The table and column are spliced into the SQL text, so only
// the tests' fixed names go in. The delete test reads a null result as the row being gone.
QVariant value(const QSqlDatabase &db, const QString &table, const char *column, int id)
{
    return scalar(db, QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(column, table), {id});
}

} // namespace

class TestSolarStore : public QObject
{
    Q_OBJECT

    Database database{QStringLiteral("solar-store")};
    // Hands out the handle of the one Database object kept across test functions; open replaces
    // what it holds.
    QSqlDatabase db() const { return database.handle(); }

    // Each test function calls this before anything else. Closing first drops the previous test's
    // data, and the sunlight rows are seeded before the plant types.
    void open(bool reunion)
    {
        database.close();
        QVERIFY(test::openFreshDatabase(database, "solar-store"));
        makeSolarRows(db(), reunion);
        makePlantTypes(db(), reunion);
    }

private Q_SLOTS:
    void checkChain_data()
    {
        QTest::addColumn<int>("cycle"); // -1: no time
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QString>("crystals");
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("message");
        // The expected texts are what ruleMessage returns for form "frmSolar" in "RUS"; accepted
        // input gives an empty message.
        const QString cycle = "Введите время в поле 'Время цикла'!";
        const QString cells = "Введите число в поле 'Батареи (штук в цикл)'!";
        const QString crystals = "Введите число в поле 'Кристаллы (штук в цикл)'!";
        // 215 seconds is 00:03:35, the seeded cycle. Each row changes one input, so it shows which
        // rule that input trips.
        QTest::newRow("valid") << 215 << "1106"
                               << "8" << int(SolarRule::None) << QString();
        QTest::newRow("no time") << -1 << "1106"
                                 << "8" << int(SolarRule::Cycle) << cycle;
        QTest::newRow("zero cycle") << 0 << "1106"
                                    << "8" << int(SolarRule::Cycle) << cycle;
        QTest::newRow("cells empty") << 215 << ""
                                     << "8" << int(SolarRule::Cells) << cells;
        // The crystals are empty here too, yet the expected rule is Cells. So the cells are
        // checked before the crystals, just as the cycle is checked before both.
        QTest::newRow("cells 0") << 215 << "0"
                                 << "" << int(SolarRule::Cells) << cells;
        // Eleven digits exceed the int range, so a number that does not fit is refused like no
        // number.
        QTest::newRow("cells too large") << 215 << "99999999999"
                                         << "8" << int(SolarRule::Cells) << cells;
        QTest::newRow("crystals empty") << 215 << "1106"
                                        << "" << int(SolarRule::Crystals) << crystals;
        QTest::newRow("crystals 0") << 215 << "1106"
                                    << "0" << int(SolarRule::Crystals) << crystals;
    }

    void checkChain()
    {
        QFETCH(int, cycle);
        QFETCH(QString, cells);
        QFETCH(QString, crystals);
        QFETCH(int, rule);
        QFETCH(QString, message);
        // -1 stands for an empty time field and is passed as std::nullopt. 0 is passed as a real
        // zero-second cycle, which is refused too.
        const std::optional<int> seconds = cycle < 0 ? std::nullopt : std::optional<int>(cycle);
        const SolarRule found = checkSolarInput(seconds, cells, crystals);
        QCOMPARE(int(found), rule);
        QCOMPARE(editors::ruleMessage(ruleText(found), "frmSolar", "RUS"), message);
    }

    // Terran Conflict keeps one pair of amounts per class: the whole class takes them.
    void saveTerranConflict_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("typeCycle");
        // Row 13 is XL at sunlight 2, the level the type's own cycle follows. Row 11 is XL at
        // sunlight 0, whose cycle must not reach FABS_ID.
        QTest::newRow("reference sunlight 2") << 13 << true;
        QTest::newRow("sunlight 0") << 11 << false;
    }

    void saveTerranConflict()
    {
        QFETCH(int, row);
        QFETCH(bool, typeCycle);
        open(false);
        // Rows 11-15 are the XL class, so row - 11 gives the sunlight: 13 gives 2, 11 gives 0.
        const int sun = row - 11;
        const int sameSun = plantRow(db(), "Солнечная электростанция XL", "XL", sun, 2);
        // The same class at another sunlight, under the English name. It shows that either
        // language matches, and that the amounts follow while the cycle does not.
        const int otherSun = plantRow(db(), "Solar Power Plant XL", "XL", sun == 0 ? 4 : 0, 3);
        // The same sunlight but class M. Its amount must stay 1, since only XL's amounts change.
        const int otherClass = plantRow(db(), "Солнечная электростанция M", "M", sun, 1);

        // 200 seconds is stored as 00:03:20; the amounts arrive as text, as a form holds them.
        const SaveResult result = saveSolarCycle(db(), "Korvalt", row, 200, "6000", "45");
        QCOMPARE(result.status, SaveStatus::Saved);
        // sameSun and otherSun both change; the M row is not counted.
        QCOMPARE(result.complexRows, 2);
        for (int id = 1; id <= 20; ++id) {
            const bool xl = id >= 11 && id <= 15;
            // The cycle belongs to the sunlight level, so every class's row at that level takes
            // 00:03:20. The amounts belong to the class and reach all five XL rows.
            const bool cycleChanged = (id - 1) % 5 == sun;
            QCOMPARE(value(db(), "SOLAR_CICL", "CICL", id).toString(),
                     cycleChanged ? QString("00:03:20") : TcCycles.at((id - 1) % 5));
            QCOMPARE(value(db(), "SOLAR_CICL", "SHTUK_CICL", id).toInt() == 6000, xl);
            QCOMPARE(value(db(), "SOLAR_CICL", "CRISTAL_CICL", id).toInt() == 45, xl);
        }
        // Both races' XL types take the amounts. Their cycle changes only when the saved row is
        // sunlight 2.
        for (int id : {38, 78}) {
            QCOMPARE(value(db(), "FABS_ID", "CICL", id).toString(), typeCycle ? "00:03:20" : "00:03:35");
            QCOMPARE(value(db(), "FABS_ID", "SHTUK", id).toInt(), 6000);
            QCOMPARE(value(db(), "FABS_ID", "SHTUK_RES1", id).toInt(), 45);
        }
        // The M type keeps its seeded 1106.
        QCOMPARE(value(db(), "FABS_ID", "SHTUK", 36).toInt(), 1106);
        QCOMPARE(value(db(), "COMPLEX", "CICL", sameSun).toString(), QString("00:03:20"));
        // Complex amounts are the plant amounts times the row's plant count: 6000 * 2 = 12000 and
        // 45 * 2 = 90. The other-sunlight row gives 6000 * 3 = 18000 and 45 * 3 = 135, but keeps
        // its 00:09:09 cycle.
        QCOMPARE(value(db(), "COMPLEX", "SHTUK", sameSun).toInt(), 12000);
        QCOMPARE(value(db(), "COMPLEX", "SHTUK_RES1", sameSun).toInt(), 90);
        QCOMPARE(value(db(), "COMPLEX", "CICL", otherSun).toString(), QString("00:09:09"));
        QCOMPARE(value(db(), "COMPLEX", "SHTUK", otherSun).toInt(), 18000);
        QCOMPARE(value(db(), "COMPLEX", "SHTUK_RES1", otherSun).toInt(), 135);
        QCOMPARE(value(db(), "COMPLEX", "SHTUK", otherClass).toInt(), 1);
    }

    // Reunion keeps amounts per row: only the saved row and the plants in its sunlight
    // take them.
    void saveReunion_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("typeCycle");
        // In Reunion the level the type follows is sunlight 1 (row 6, XL); row 5 is XL at sunlight
        // 0.
        QTest::newRow("reference sunlight 1") << 6 << true;
        QTest::newRow("sunlight 0") << 5 << false;
    }

    void saveReunion()
    {
        QFETCH(int, row);
        QFETCH(bool, typeCycle);
        open(true);
        // The XL rows are 5 and 6, so row - 5 gives the sunlight and 1 - sun gives the other
        // level.
        const int sun = row - 5;
        const int sameSun = plantRow(db(), "Солнечная электростанция XL", "XL", sun, 2);
        const int otherSun = plantRow(db(), "Солнечная электростанция XL", "XL", 1 - sun, 3);

        const SaveResult result = saveSolarCycle(db(), "Korvalt R", row, 200, "6000", "45");
        QCOMPARE(result.status, SaveStatus::Saved);
        // Only the same-sunlight complex row changes, unlike Terran Conflict, where the whole
        // class follows.
        QCOMPARE(result.complexRows, 1);
        QCOMPARE(value(db(), "SOLAR_CICL", "SHTUK_CICL", row).toInt(), 6000);
        // The other XL row keeps its seeded 5530.
        QCOMPARE(value(db(), "SOLAR_CICL", "SHTUK_CICL", row == 5 ? 6 : 5).toInt(), 5530);
        for (int id = 1; id <= 8; ++id)
            QCOMPARE(value(db(), "SOLAR_CICL", "CICL", id).toString() == "00:03:20", (id - 1) % 2 == sun);
        for (int id : {38, 78}) {
            // The types take the amount whichever row was saved, but take the cycle only when
            // sunlight 1 was saved.
            QCOMPARE(value(db(), "FABS_ID", "CICL", id).toString(), typeCycle ? "00:03:20" : "00:03:35");
            QCOMPARE(value(db(), "FABS_ID", "SHTUK", id).toInt(), 6000);
        }
        QCOMPARE(value(db(), "COMPLEX", "CICL", sameSun).toString(), QString("00:03:20"));
        // 6000 * 2 plants gives 12000. The other-sunlight row keeps both its cycle and its amount
        // of 1.
        QCOMPARE(value(db(), "COMPLEX", "SHTUK", sameSun).toInt(), 12000);
        QCOMPARE(value(db(), "COMPLEX", "CICL", otherSun).toString(), QString("00:09:09"));
        QCOMPARE(value(db(), "COMPLEX", "SHTUK", otherSun).toInt(), 1);
    }

    void refusedSaveWritesNothing()
    {
        open(false);
        // A cell amount of 0 is refused with rule Cells, and the row still holds its seeded cycle
        // afterwards.
        const SaveResult result = saveSolarCycle(db(), "Korvalt", 13, 200, "0", "45");
        QCOMPARE(result.status, SaveStatus::Refused);
        QCOMPARE(result.rule, SolarRule::Cells);
        QCOMPARE(value(db(), "SOLAR_CICL", "CICL", 13).toString(), QString("00:03:35"));
        // Row 99 does not exist, so even valid input yields Gone.
        QCOMPARE(saveSolarCycle(db(), "Korvalt", 99, 200, "1", "1").status, SaveStatus::Gone);
    }

    // An amount that times a plant's count would pass the largest number refuses the
    // save: no cycle, no amount and no complex row is written.
    void amountTooLarge_data()
    {
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QString>("crystals");
        QTest::addColumn<int>("rule");
        // 715827883 * 3 = 2147483649, past the int maximum 2147483647 for a complex of 3 plants.
        // 715827882 * 3 = 2147483646 still fits.
        QTest::newRow("cells times 3") << "715827883"
                                       << "45" << int(SolarRule::CellsTooLarge);
        // 6000 cells fit, so the refusal names the crystals.
        QTest::newRow("crystals times 3") << "6000"
                                          << "715827883" << int(SolarRule::CrystalsTooLarge);
        QTest::newRow("largest that fits") << "715827882"
                                           << "715827882" << int(SolarRule::None);
    }

    void amountTooLarge()
    {
        QFETCH(QString, cells);
        QFETCH(QString, crystals);
        QFETCH(int, rule);
        open(false);
        // Three XL plants at sunlight 2, the saved row's level, so the amounts are multiplied by
        // 3.
        const int plant = plantRow(db(), "Солнечная электростанция XL", "XL", 2, 3);
        const SaveResult result = saveSolarCycle(db(), "Korvalt", 13, 200, cells, crystals);
        QCOMPARE(int(result.rule), rule);
        if (rule == int(SolarRule::None)) {
            QCOMPARE(result.status, SaveStatus::Saved);
            // 715827882 * 3 = 2147483646, stored as it is.
            QCOMPARE(value(db(), "COMPLEX", "SHTUK", plant).toInt(), 2147483646);
            return;
        }
        QCOMPARE(result.status, SaveStatus::Refused);
        // Both too-large rules share this one message.
        QCOMPARE(editors::ruleMessage(ruleText(result.rule), "frmSolar", "RUS"),
                 QString("Слишком большое число: умноженное на число электростанций в комплексах, оно не "
                         "помещается в базу данных!"));
        // The sunlight row, the XL type and the complex row all keep their seeded values: 00:03:35
        // and 5530 from the seed, 1 and 00:09:09 from plantRow.
        QCOMPARE(value(db(), "SOLAR_CICL", "CICL", 13).toString(), QString("00:03:35"));
        QCOMPARE(value(db(), "SOLAR_CICL", "SHTUK_CICL", 13).toInt(), 5530);
        QCOMPARE(value(db(), "FABS_ID", "SHTUK", 38).toInt(), 5530);
        QCOMPARE(value(db(), "COMPLEX", "SHTUK", plant).toInt(), 1);
        QCOMPARE(value(db(), "COMPLEX", "CICL", plant).toString(), QString("00:09:09"));
    }

    void deleteGuards_data()
    {
        QTest::addColumn<QString>("game");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("usedAs"); // a complex row's NAME_FABS, or empty
        QTest::addColumn<int>("refusal");
        // Terran Conflict rows 1-15 and Reunion rows 1-6 came with the database; 16 and 7 are the
        // first rows of the added class XXL.
        QTest::newRow("TC built-in 15") << "Korvalt" << 15 << "" << int(DeleteRefusal::BuiltIn);
        QTest::newRow("TC 16") << "Korvalt" << 16 << "" << int(DeleteRefusal::None);
        QTest::newRow("R built-in 6") << "Korvalt R" << 6 << "" << int(DeleteRefusal::BuiltIn);
        QTest::newRow("R 7") << "Korvalt R" << 7 << "" << int(DeleteRefusal::None);
        // The guard matches a complex row's name text in either language and in any letter case.
        // It goes by that text rather than FAB_SIZE: a row named XL but stored as XXL does not
        // block the class XXL.
        QTest::newRow("used in Russian")
            << "Korvalt" << 18 << "Солнечная электростанция XXL" << int(DeleteRefusal::InUse);
        QTest::newRow("used in English")
            << "Korvalt" << 16 << "solar power plant xxl" << int(DeleteRefusal::InUse);
        QTest::newRow("another class used")
            << "Korvalt" << 16 << "Солнечная электростанция XL" << int(DeleteRefusal::None);
        QTest::newRow("no such row") << "Korvalt" << 99 << "" << int(DeleteRefusal::Gone);
    }

    void deleteGuards()
    {
        QFETCH(QString, game);
        QFETCH(int, row);
        QFETCH(QString, usedAs);
        QFETCH(int, refusal);
        const bool reunion = game == "Korvalt R";
        open(reunion);
        // The station is stored as XXL at sunlight 2, whatever its name says.
        if (!usedAs.isEmpty())
            plantRow(db(), usedAs, "XXL", 2, 1);
        // The check alone and the delete must give the same answer.
        QCOMPARE(int(checkDeleteSolarSize(db(), game, row)), refusal);
        QCOMPARE(int(deleteSolarSize(db(), game, row)), refusal);
        const int left = intOr0(scalar(db(), "SELECT count(*) FROM SOLAR_CICL WHERE FAB_SIZE = 'XXL'"));
        // A delete removes the whole class, not just the given row: 5 XXL rows in Terran Conflict
        // or 2 in Reunion. A refusal leaves them all.
        QCOMPARE(left, refusal == int(DeleteRefusal::None) ? 0 : (reunion ? 2 : 5));
        if (refusal == int(DeleteRefusal::None)) {
            // The plant types of the class go; another station making energy cells stays.
            QVERIFY(value(db(), "FABS_ID", "ID", 300).isNull());
            QCOMPARE(value(db(), "FABS_ID", "ID", 301).toInt(), 301);
            // Both seeded names remain after the delete.
            QCOMPARE(intOr0(scalar(db(), "SELECT count(*) FROM FABS_NAME")), 2);
        }
    }

    // A class whose rows came with the database is never deleted, even from a row
    // the player added to it.
    void builtInClassStays()
    {
        open(false);
        // Row 40 joins the built-in XL class at sunlight 2.
        exec(db(), "INSERT INTO SOLAR_CICL (ID, FAB_SIZE, SUN, CICL) VALUES (40, 'XL', 2, '00:03:35')");
        QCOMPARE(deleteSolarSize(db(), "Korvalt", 40), DeleteRefusal::BuiltIn);
        // Five seeded XL rows plus row 40.
        QCOMPARE(intOr0(scalar(db(), "SELECT count(*) FROM SOLAR_CICL WHERE FAB_SIZE = 'XL'")), 6);
    }

    void shownAmounts()
    {
        open(false);
        // Row 50 is not in the table and has null cells and crystals.
        const SolarRow old{50, "XL", 2, "00:03:35", QVariant(), QVariant()};
        const QVector<PlantType> types = loadPlantTypes(db(), "Korvalt");
        // With no amounts on the row, the shown values come from the class's plant types: the XL
        // type's 5530 cells and 8 crystals. A class with no type shows null.
        QCOMPARE(cellsShown(old, types, "XL").toInt(), 5530);
        QCOMPARE(crystalsShown(old, types, "XL").toInt(), 8);
        QVERIFY(cellsShown(old, types, "XXXL").isNull());
        // Level 3 is shown as "300"; level 7 and null give empty text.
        QCOMPARE(sunlightText(3), QString("300"));
        QCOMPARE(sunlightText(7), QString());
        QCOMPARE(sunlightText(QVariant()), QString());
        // The title is the type's English name, a blank and the row's class.
        QCOMPARE(plantTitle(db(), "Korvalt", old, "ENG"), QString("Solar Power Plant XL"));
    }
};

KORVALT_TEST_MAIN(TestSolarStore)
#include "tst_solarstore.moc"

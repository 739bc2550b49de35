/*
 * Tests the factory editor's storage layer without its window: the check chain that turns a
 * FactoryForm and a SaveContext into the first broken Rule and its message, inserts, updates that
 * rescale the COMPLEX rows of a type, deletes held back by built-in limits or use, and the sector
 * list's parsing and completion. Each test function starts on a new database filled by the factory
 * fixture, so rows written by one test never reach another. Most tests build a valid form, change
 * one field through a FormChange, then compare what validate, insertFactory, updateFactory or
 * deleteFactory return with rows read back by plain SQL. When an insert or update refuses or
 * throws, the tests expect no row to have changed.
 */
#include "FactoryFixture.h"
#include "base/Database.h"
#include "base/Game.h"
#include "base/Schema.h"
#include "editors/production/FactoryStore.h"
#include "editors/production/SectorList.h"
#include "editors/production/SectorListField.h"
#include "support/TestEnv.h"

#include <QSqlQuery>
#include <QTest>

#include <functional>

using namespace korvalt;
using namespace korvalt::test::factory_fixture;
using factories::FactoryForm;
using factories::Rule;
using factories::SaveContext;

// Registered so that QFETCH can carry rules and delete checks as data-table columns.
Q_DECLARE_METATYPE(Rule)
Q_DECLARE_METATYPE(factories::DeleteCheck)

namespace {

// Adds a station row to COMPLEX with fixed figures (cycle 00:09:09, one unit, one in storage, one
// resource unit, price 777), so a test can tell rescaled rows from untouched ones; SUN and
// SHTUK_RES2 stay NULL unless given.
int addComplexRow(const QSqlDatabase &db, const QString &complex, const QString &name, const QString &race,
                  int product, int count, const QVariant &sun = QVariant(), const QVariant &res2 = QVariant())
{
    exec(db,
         "INSERT INTO COMPLEX (COMPLEX_NAME, NAME_FABS, RACE_NAME, ID_PRODUCT, COL_VO_FABRIC, SUN, CICL, "
         "SHTUK, "
         "SCLAD, SHTUK_RES1, SHTUK_RES2, PRICE_FAB) VALUES (?, ?, ?, ?, ?, ?, '00:09:09', 1, 1, 1, ?, 777)",
         {complex, name, race, product, count, sun, res2});
    // The new row's ID is read back as the largest in COMPLEX, so this relies on the insert
    // getting the largest key.
    return intOr0(scalar(db, "SELECT max(ID) FROM COMPLEX"));
}

// Shorthand for scalar that keeps the checks below short.
QVariant value(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    return scalar(db, sql, values);
}

// A form every check accepts: a new type of race 1 under the unused name.
FactoryForm validForm()
{
    // Every field is filled so that validate returns Ok; each check row then breaks one field, and
    // the rule it gets shows where that field sits in the chain.
    FactoryForm form;
    form.name = "Без станций";
    form.nameChosen = true;
    // A name with no types yet, so the checks that look for existing types or classes of the name
    // pass.
    form.nameId = Unused;
    form.icon = 3;
    form.price = "5000";
    form.size = "120";
    form.rankChosen = true;
    form.rankNotor = 1000;
    form.productChosen = true;
    form.productWare = Lasers;
    form.productUnits = "4";
    form.productStorage = "40";
    // Only resource 1 is set here: ware 2013, 10 units per cycle, storage 100.
    form.res[0] = {true, 2013, "10", "100"};
    // Ninety seconds, which the insert stores as 00:01:30.
    form.cycleSeconds = 90;
    // Sector IDs in their stored form, each followed by a semicolon.
    form.sectorIds = "4;20;";
    return form;
}

// Context for adding a type of Argon with Russian messages; the game variant picks the game rules,
// such as the solar plant's name ID. Tests of an edit set adding to false on it.
SaveContext adding(const QString &game = GameTerranConflict)
{
    SaveContext context;
    context.adding = true;
    context.raceId = Argon;
    context.languageCode = LanguageRussian;
    context.gameVariant = game;
    return context;
}

using FormChange = std::function<void(SaveContext &, FactoryForm &)>;

} // namespace

// FormChange must be a metatype to travel through the data tables; it edits the context as well as
// the form, so a row can switch to a typed name or to an edit.
Q_DECLARE_METATYPE(FormChange)

class TestFabsStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<Database> database;
    // Counts the databases opened, so that each one gets a connection name of its own.
    int connection = 0;

    QSqlDatabase db() const { return database->handle(); }

    // Opens a fresh database and lays down the fixture rows; a failed open stops here through
    // QVERIFY before the fixture runs.
    void freshDatabase()
    {
        // The new Database is built before the old one is released by the assignment, so the names
        // must differ: fabs-store-1, then fabs-store-2, and so on.
        database = std::make_unique<Database>(QStringLiteral("fabs-store-%1").arg(++connection));
        QVERIFY(test::openFreshDatabase(*database, "fabs-store"));
        test::makeFactoryFixture(db());
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and data row, so no test sees rows left by
    // another.
    void init() { freshDatabase(); }

    // --- the check chain -------------------------------------------------------------

    void checkChain_data()
    {
        QTest::addColumn<FormChange>("change");
        QTest::addColumn<Rule>("rule");
        QTest::addColumn<QString>("message");

        // Each row gives a change applied to a valid form, the rule validate must return and that
        // rule's Russian message.
        auto row = [](const char *name, FormChange change, Rule rule, const QString &message) {
            QTest::newRow(name) << change << rule << message;
        };
        // Shared by the rows where no name is chosen, the add entry is left selected, or the typed
        // name is blank.
        const QString chooseName = "Выберите фабрику в раскрывающемся списке,\nили добавьте новое название!";
        const QString typed = "Фабрика с таким названием уже есть, добавьте другое название!";
        row(
            "valid", [](SaveContext &, FactoryForm &) {}, Rule::Ok, QString());
        row(
            "no name chosen", [](SaveContext &, FactoryForm &f) { f.nameChosen = false; }, Rule::NameMissing,
            chooseName);
        row(
            "add entry left", [](SaveContext &, FactoryForm &f) { f.nameIsAddEntry = true; },
            Rule::NameMissing, chooseName);
        // A typed name counts only with context.newName set; trimmed to nothing it counts as
        // missing.
        row(
            "typed name of blanks",
            [](SaveContext &c, FactoryForm &f) {
                c.newName = true;
                f.nameId.reset();
                f.name = "   ";
            },
            Rule::NameMissing, chooseName);
        // The typed name is trimmed and compared without regard to case, against English names
        // too: '  wheat FARM ' collides with the wheat farm.
        row(
            "typed name taken in English, other case",
            [](SaveContext &c, FactoryForm &f) {
                c.newName = true;
                f.nameId.reset();
                f.name = "  wheat FARM ";
            },
            Rule::NameTaken, typed);
        // A mine's name is refused just like a factory's.
        row(
            "typed name of a mine",
            [](SaveContext &c, FactoryForm &f) {
                c.newName = true;
                f.nameId.reset();
                f.name = "Рудная шахта";
            },
            Rule::NameTaken, typed);
        // LaserForge already has an Argon type of class M, so that pair is taken; the next row
        // shows that a class held only by another race's type is free.
        row(
            "class taken",
            [](SaveContext &, FactoryForm &f) {
                f.nameId = LaserForge;
                f.powerClass = "M";
            },
            Rule::ClassTaken,
            "Фабрика с такой мощностью уже есть!\nИзмените мощность или добавьте другое название.");
        row(
            "class of another race's type is free",
            [](SaveContext &, FactoryForm &f) {
                f.nameId = LaserForge;
                f.powerClass = "XL";
            },
            Rule::Ok, QString());
        // A name whose types carry no class takes none: WheatFarm refuses L.
        row(
            "class for a name without classes",
            [](SaveContext &, FactoryForm &f) {
                f.nameId = WheatFarm;
                f.powerClass = "L";
            },
            Rule::ClassNotAllowed, "Для этой фабрики мощность не предусмотрена!");
        // The default name has no types at all, and a class is refused for it as well.
        row(
            "class for a name without types", [](SaveContext &, FactoryForm &f) { f.powerClass = "M"; },
            Rule::ClassNotAllowed, "Для этой фабрики мощность не предусмотрена!");
        // LaserForge's types carry classes, so leaving the class out is refused.
        row(
            "class needed", [](SaveContext &, FactoryForm &f) { f.nameId = LaserForge; }, Rule::ClassNeeded,
            "Для этой фабрики нужно указать мощность!");
        // WheatFarm without a class already has an Argon type, so adding it again is refused.
        row(
            "type exists", [](SaveContext &, FactoryForm &f) { f.nameId = WheatFarm; }, Rule::TypeExists,
            "Такая фабрика уже есть!");
        // The same form passes on an edit: the name, class and type checks run only when adding.
        row(
            "edit skips the name checks",
            [](SaveContext &c, FactoryForm &f) {
                c.adding = false;
                f.nameId = WheatFarm;
            },
            Rule::Ok, QString());
        row(
            "icon", [](SaveContext &, FactoryForm &f) { f.icon.reset(); }, Rule::Icon,
            "Выберите иконку в раскрывающемся списке!");
        // Icon, price and sectors are all broken and Icon is reported, so the icon check comes
        // before the price and sector checks.
        row(
            "first broken rule wins",
            [](SaveContext &, FactoryForm &f) {
                f.icon.reset();
                f.price.clear();
                f.sectorIds.clear();
            },
            Rule::Icon, "Выберите иконку в раскрывающемся списке!");
        row(
            "price empty", [](SaveContext &, FactoryForm &f) { f.price.clear(); }, Rule::Price,
            "Введите число в поле 'Цена фабрики'!");
        // Zero counts as no number, whether written as 0 or as 00.
        row(
            "price 0", [](SaveContext &, FactoryForm &f) { f.price = "0"; }, Rule::Price,
            "Введите число в поле 'Цена фабрики'!");
        row(
            "price 00", [](SaveContext &, FactoryForm &f) { f.price = "00"; }, Rule::Price,
            "Введите число в поле 'Цена фабрики'!");
        row(
            "size", [](SaveContext &, FactoryForm &f) { f.size = "0"; }, Rule::Size,
            "Введите число в поле 'Размер фабрики'!");
        row(
            "rank", [](SaveContext &, FactoryForm &f) { f.rankChosen = false; }, Rule::Rank,
            "Выберите репутацию для покупки в раскрывающемся списке!");
        row(
            "product", [](SaveContext &, FactoryForm &f) { f.productChosen = false; }, Rule::Product,
            "Выберите продукт в раскрывающемся списке!");
        row(
            "product units", [](SaveContext &, FactoryForm &f) { f.productUnits.clear(); },
            Rule::ProductUnits, "Введите число в поле 'шт/цикл' продукта!");
        row(
            "product storage", [](SaveContext &, FactoryForm &f) { f.productStorage = "0"; },
            Rule::ProductStorage, "Введите число в поле 'Склад' продукта!");
        row(
            "resource 1", [](SaveContext &, FactoryForm &f) { f.res[0].chosen = false; }, Rule::Resource1,
            "Выберите Ресурс 1 в раскрывающемся списке!");
        row(
            "resource 1 units", [](SaveContext &, FactoryForm &f) { f.res[0].units.clear(); },
            Rule::Resource1Units, "Введите число в поле 'шт/цикл' ресурса 1!");
        row(
            "resource 1 storage", [](SaveContext &, FactoryForm &f) { f.res[0].storage.clear(); },
            Rule::Resource1Storage, "Введите число в поле 'Склад' ресурса 1!");
        // Resource 2 is checked once chosen, units before storage.
        row(
            "resource 2 units",
            [](SaveContext &, FactoryForm &f) {
                f.res[1] = {true, Wheat, "", "5"};
            },
            Rule::Resource2Units, "Введите число в поле 'шт/цикл' ресурса 2!");
        row(
            "resource 2 storage",
            [](SaveContext &, FactoryForm &f) {
                f.res[1] = {true, Wheat, "5", "0"};
            },
            Rule::Resource2Storage, "Введите число в поле 'Склад' ресурса 2!");
        row(
            "resource 3 units",
            [](SaveContext &, FactoryForm &f) {
                f.res[1] = {true, Wheat, "5", "5"};
                f.res[2] = {true, 2023, "0", "5"};
            },
            Rule::Resource3Units, "Введите число в поле 'шт/цикл' ресурса 3!");
        row(
            "resource 3 storage",
            [](SaveContext &, FactoryForm &f) {
                f.res[1] = {true, Wheat, "5", "5"};
                f.res[2] = {true, 2023, "5", ""};
            },
            Rule::Resource3Storage, "Введите число в поле 'Склад' ресурса 3!");
        // Resource 3 with resource 2 left unchosen is dropped, not checked, so its empty fields
        // don't refuse the form.
        row(
            "resource 3 without resource 2 is dropped",
            [](SaveContext &, FactoryForm &f) {
                f.res[2] = {true, 2023, "", ""};
            },
            Rule::Ok, QString());
        row(
            "cycle", [](SaveContext &, FactoryForm &f) { f.cycleSeconds.reset(); }, Rule::Cycle,
            "Введите время в поле 'Время цикла'!");
        row(
            "cycle of no time", [](SaveContext &, FactoryForm &f) { f.cycleSeconds = 0; }, Rule::Cycle,
            "Введите время в поле 'Время цикла'!");
        // A cycle of no time is refused on an edit too, unlike the name checks.
        row(
            "cycle of no time on an edit",
            [](SaveContext &c, FactoryForm &f) {
                c.adding = false;
                f.cycleSeconds = 0;
            },
            Rule::Cycle, "Введите время в поле 'Время цикла'!");
        // One second is the shortest cycle that passes.
        row(
            "cycle of one second", [](SaveContext &, FactoryForm &f) { f.cycleSeconds = 1; }, Rule::Ok,
            QString());
        // 2147483648 is one past the largest 32-bit signed integer, so it can't go into the
        // integer columns.
        row(
            "price past the integer columns", [](SaveContext &, FactoryForm &f) { f.price = "2147483648"; },
            Rule::Price, "Введите число в поле 'Цена фабрики'!");
        row(
            "no sector", [](SaveContext &, FactoryForm &f) { f.sectorIds.clear(); }, Rule::Sectors,
            "Добавьте хотя бы один сектор, где можно купить фабрику!");
    }

    // Runs validate on the changed form, then checks the rule, its Russian message, that every
    // refusal names a control to focus, and the caption of a refusal's box.
    void checkChain()
    {
        QFETCH(FormChange, change);
        QFETCH(Rule, rule);
        QFETCH(QString, message);
        SaveContext context = adding();
        FactoryForm form = validForm();
        change(context, form);
        QCOMPARE(factories::validate(db(), context, form), rule);
        QCOMPARE(factories::ruleMessage(rule, LanguageRussian), message);
        // Each rule hands the focus to the control of its field.
        QCOMPARE(factories::ruleText(rule).focus == nullptr, rule == Rule::Ok);
        if (rule != Rule::Ok)
            QCOMPARE(factories::messageCaption(LanguageRussian), QString("Внимание!"));
    }

    // validate also edits the form it accepts: the typed name is trimmed, the units of an unchosen
    // resource 2 are cleared, resource 3 after an unchosen resource 2 is unchosen and emptied, and
    // a blank note becomes empty.
    void checksTidyTheForm()
    {
        SaveContext context = adding();
        context.newName = true;
        FactoryForm form = validForm();
        form.nameId.reset();
        form.name = "  Новая ферма  ";
        form.res[1] = {false, QVariant(), "5", "6"};
        form.res[2] = {true, Wheat, "7", "8"};
        form.note = "   ";
        QCOMPARE(factories::validate(db(), context, form), Rule::Ok);
        QCOMPARE(form.name, QString("Новая ферма"));
        QCOMPARE(form.res[1].units, QString());
        QVERIFY(!form.res[2].chosen);
        QCOMPARE(form.res[2].storage, QString());
        QCOMPARE(form.note, QString());

        // A refusal before the resources leaves them as typed.
        form = validForm();
        form.icon.reset();
        form.res[1] = {false, QVariant(), "5", "6"};
        QCOMPARE(factories::validate(db(), adding(), form), Rule::Icon);
        QCOMPARE(form.res[1].units, QString("5"));
    }

    // --- insert ----------------------------------------------------------------------

    void insertUnderNewName()
    {
        SaveContext context = adding();
        context.newName = true;
        FactoryForm form = validForm();
        form.nameId.reset();
        // Apostrophes and surrounding blanks: the stored name keeps the apostrophes and loses the
        // blanks.
        form.name = "  O'Brien's Farm ";
        form.note = "  ";
        QCOMPARE(factories::validate(db(), context, form), Rule::Ok);
        const factories::SaveResult result = factories::insertFactory(db(), context, form);
        QCOMPARE(result.id, 254); // largest ID of all races + 1
        // The typed text goes into both language columns under the new name key 69.
        QCOMPARE(value(db(), "SELECT ENG FROM FABS_NAME WHERE ID_FABS = 69").toString(),
                 QString("O'Brien's Farm"));
        QCOMPARE(value(db(), "SELECT RUS FROM FABS_NAME WHERE ID_FABS = 69").toString(),
                 QString("O'Brien's Farm"));
        QSqlQuery row = exec(db(), "SELECT * FROM FABS_ID WHERE ID = 254");
        QVERIFY(row.next());
        QCOMPARE(row.value("ID_NAME").toInt(), 69);
        QCOMPARE(row.value("ID_RACE").toInt(), Argon);
        QCOMPARE(row.value("NOTOR_BUY").toInt(), 1000);
        // The form's 90 seconds are stored as hours:minutes:seconds.
        QCOMPARE(row.value("CICL").toString(), QString("00:01:30"));
        QCOMPARE(row.value("ID_WARE").toInt(), Lasers);
        QCOMPARE(row.value("SCLAD_RES1").toInt(), 100);
        QCOMPARE(row.value("ID_IMAGE").toInt(), 3);
        QCOMPARE(row.value("SECTORS_BUY").toString(), QString("4;20;"));
        // Unchosen resources, the absent class and the blank note stay NULL, not zero or empty
        // text.
        for (const char *column :
             {"RES2_ID_WARE", "SHTUK_RES2", "RES3_ID_WARE", "SCLAD_RES3", "M_L_XL", "REM"})
            QVERIFY2(row.value(column).isNull(), column);

        // The same name again, typed in another case, is taken.
        form.name = "o'brien's farm";
        QCOMPARE(factories::validate(db(), context, form), Rule::NameTaken);
    }

    // The insert runs without validate here, so the trimmed note shows that the insert trims it
    // itself.
    void insertFallsBackForUnknownWaresAndRanks()
    {
        FactoryForm form = validForm();
        form.productWare = QVariant();
        form.res[0].ware = QVariant();
        form.res[1] = {true, QVariant(), "1", "2"};
        form.rankNotor = QVariant(); // a rank without points
        form.note = " note ";
        // Unknown wares fall back to the solar ware's ID, and a rank without points to 333.
        const factories::SaveResult result = factories::insertFactory(db(), adding(), form);
        QSqlQuery row =
            exec(db(), "SELECT ID_WARE, RES1_ID_WARE, RES2_ID_WARE, NOTOR_BUY, REM FROM FABS_ID WHERE ID = ?",
                 {result.id});
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toInt(), SolarWareId);
        QCOMPARE(row.value(1).toInt(), SolarWareId);
        QCOMPARE(row.value(2).toInt(), SolarWareId);
        QCOMPARE(row.value(3).toInt(), 333);
        QCOMPARE(row.value(4).toString(), QString("note"));
    }

    void insertSolarPlant_data()
    {
        QTest::addColumn<QString>("game");
        QTest::addColumn<QString>("powerClass");
        QTest::addColumn<int>("rowsAdded");
        QTest::addColumn<QString>("storedCycle");
        // For a class with no SOLAR_CICL rows, Terran Conflict adds five rows and Reunion two, and
        // the form's 90-second cycle is kept.
        QTest::newRow("Terran Conflict, new class") << GameTerranConflict << "XL" << 5 << "00:01:30";
        QTest::newRow("Reunion, new class") << GameReunion << "XL" << 2 << "00:01:30";
        // A class that already has rows adds none and takes their reference cycle, 00:03:35 for M.
        QTest::newRow("known class takes the reference cycle")
            << GameTerranConflict << "M" << 0 << "00:03:35";
    }

    void insertSolarPlant()
    {
        QFETCH(QString, game);
        QFETCH(QString, powerClass);
        QFETCH(int, rowsAdded);
        QFETCH(QString, storedCycle);
        // The solar plant's name ID depends on the game.
        const int solarName = gameRules(game).solarPlantNameId;
        FactoryForm form = validForm();
        form.nameId = solarName;
        form.powerClass = powerClass;
        form.productUnits = "1106";
        form.res[0].units = "8";
        const factories::SaveResult result = factories::insertFactory(db(), adding(game), form);
        QCOMPARE(result.solarRowsAdded, rowsAdded);
        QCOMPARE(value(db(), "SELECT CICL FROM FABS_ID WHERE ID = ?", {result.id}).toString(), storedCycle);
        // With rows added the class has exactly that many; with none added, the five it already
        // had.
        QCOMPARE(intOr0(value(db(), "SELECT count(*) FROM SOLAR_CICL WHERE FAB_SIZE = ?", {powerClass})),
                 rowsAdded ? rowsAdded : 5);
        if (rowsAdded) {
            QSqlQuery rows = exec(db(),
                                  "SELECT ID, SUN, CICL, SHTUK_CICL, CRISTAL_CICL FROM SOLAR_CICL "
                                  "WHERE FAB_SIZE = ? ORDER BY ID",
                                  {powerClass});
            for (int sun = 0; sun < rowsAdded; ++sun) {
                QVERIFY(rows.next());
                QCOMPARE(rows.value(0).toInt(), 6 + sun); // above the largest ID, consecutive
                // Sun values run from 0 upward, so the Reunion case gets sun 0 and 1.
                QCOMPARE(rows.value(1).toInt(), sun);
                QCOMPARE(rows.value(2).toString(), QString("00:01:30"));
                // Each new row takes the form's product units, 1106, and resource 1 units, 8, as
                // they are.
                QCOMPARE(rows.value(3).toInt(), 1106);
                QCOMPARE(rows.value(4).toInt(), 8);
            }
        }
    }

    // --- update and rescaling --------------------------------------------------------

    void updateRescalesEveryComplexOfTheType()
    {
        // Three Argon wheat farms: the figures become the form's times 3, e.g. SHTUK 5 × 3 = 15,
        // SCLAD 50 × 3 = 150, SHTUK_RES1 7 × 3 = 21.
        const int free3 = addComplexRow(db(), "free", "Пшеничная ферма", "Аргон", Wheat, 3);
        // The English name and race, written in other cases, still match the type.
        const int saved1 = addComplexRow(db(), "Saved", "wheat farm", "ARGON", Wheat, 1, QVariant(), 4);
        // Rows of another race or with a class belong to other types and keep their figures.
        const int boron = addComplexRow(db(), "Saved", "Пшеничная ферма", "Борон", Wheat, 2);
        const int withClass = addComplexRow(db(), "Saved", "Пшеничная ферма M", "Аргон", Wheat, 2);
        // A mine may carry a factory's name: its rows keep their own figures.
        const int mine = addComplexRow(db(), "Saved", "Пшеничная ферма", "Аргон", OreWareId, 1);
        FactoryForm form = validForm();
        form.productUnits = "5";
        form.productStorage = "50";
        form.res[0].units = "7";
        form.res[1] = {true, Lasers, "2", "9"};
        form.note = "";
        SaveContext context = adding();
        context.adding = false;
        QCOMPARE(factories::validate(db(), context, form), Rule::Ok);
        // Of the five rows, only free3 and saved1 are taken as rows of type 100.
        const factories::SaveResult result = factories::updateFactory(db(), context, 100, form);
        QCOMPARE(result.complexRowsRescaled, 2);

        auto row = [this](int id) {
            QSqlQuery q = exec(db(),
                               "SELECT CICL, SHTUK, SCLAD, SHTUK_RES1, SHTUK_RES2, PRICE_FAB FROM COMPLEX "
                               "WHERE ID = ?",
                               {id});
            q.next();
            return QVariantList{q.value(0).toString(),
                                q.value(1).toInt(),
                                q.value(2).toInt(),
                                q.value(3).toInt(),
                                q.value(4).isNull() ? QVariant() : QVariant(q.value(4).toInt()),
                                q.value(5).toInt()};
        };
        // free3's SHTUK_RES2 stays NULL although resource 2 is now set, while saved1's 4 becomes 2
        // × 1; both take the 00:01:30 cycle and keep PRICE_FAB 777.
        QCOMPARE(row(free3), (QVariantList{"00:01:30", 15, 150, 21, QVariant(), 777}));
        QCOMPARE(row(saved1), (QVariantList{"00:01:30", 5, 50, 7, 2, 777}));
        QCOMPARE(row(boron), (QVariantList{"00:09:09", 1, 1, 1, QVariant(), 777}));
        QCOMPARE(row(withClass), (QVariantList{"00:09:09", 1, 1, 1, QVariant(), 777}));
        QCOMPARE(row(mine), (QVariantList{"00:09:09", 1, 1, 1, QVariant(), 777}));
        QCOMPARE(value(db(), "SELECT SHTUK FROM FABS_ID WHERE ID = 100").toInt(), 5);
        // The empty note clears REM on the type row itself.
        QVERIFY(value(db(), "SELECT REM FROM FABS_ID WHERE ID = 100").isNull());
    }

    // Solar type 103 of class M: each complex row is rescaled by its own station count, and only
    // the row with sun 2 takes the new cycle.
    void updateOfSolarPlantKeepsOtherSunlightCycles()
    {
        const int sun2 =
            addComplexRow(db(), "free", "Солнечная электростанция M", "Аргон", SolarWareId, 2, 2);
        const int sun0 = addComplexRow(db(), "free", "Solar Power Plant M", "Argon", SolarWareId, 1, 0);
        FactoryForm form = validForm();
        form.nameId = Solar;
        form.productUnits = "1106";
        SaveContext context = adding();
        context.adding = false;
        // The form's 90 seconds are replaced by the class's reference cycle, 3 × 60 + 35 = 215
        // seconds.
        const factories::SaveResult result = factories::updateFactory(db(), context, 103, form);
        QCOMPARE(result.cycleSeconds, 215);
        QCOMPARE(value(db(), "SELECT CICL FROM FABS_ID WHERE ID = 103").toString(), QString("00:03:35"));
        QCOMPARE(value(db(), "SELECT CICL FROM COMPLEX WHERE ID = ?", {sun2}).toString(),
                 QString("00:03:35"));
        // The sun 0 row keeps 00:09:09, though its units are still rescaled below.
        QCOMPARE(value(db(), "SELECT CICL FROM COMPLEX WHERE ID = ?", {sun0}).toString(),
                 QString("00:09:09"));
        // 1106 × 2 stations = 2212; the sun 0 row has one station, so 1106.
        QCOMPARE(value(db(), "SELECT SHTUK FROM COMPLEX WHERE ID = ?", {sun2}).toInt(), 2212);
        QCOMPARE(value(db(), "SELECT SHTUK FROM COMPLEX WHERE ID = ?", {sun0}).toInt(), 1106);
    }

    // The type row and its complex rows change together or not at all.
    void failedRescaleChangesNothing()
    {
        addComplexRow(db(), "free", "Пшеничная ферма", "Аргон", Wheat, 3);
        // The trigger makes every UPDATE on COMPLEX abort, so the rescale fails after the type row
        // may already have been changed.
        exec(db(),
             "CREATE TRIGGER no_rescale BEFORE UPDATE ON COMPLEX BEGIN SELECT RAISE(ABORT, 'refused'); END");
        FactoryForm form = validForm();
        form.productUnits = "99";
        SaveContext context = adding();
        context.adding = false;
        QVERIFY_THROWS_EXCEPTION(DbError, factories::updateFactory(db(), context, 100, form));
        // SHTUK stays at its fixture value 2 rather than 99: the type's update is undone along
        // with the failed rescale.
        QCOMPARE(value(db(), "SELECT SHTUK FROM FABS_ID WHERE ID = 100").toInt(), 2);
    }

    // A figure that times a complex's stations would pass the largest number is
    // refused like the planner's own add refuses it: neither the type nor a complex
    // row is written.
    void rescaleTooLarge_data()
    {
        QTest::addColumn<FormChange>("change");
        QTest::addColumn<int>("stations");
        QTest::addColumn<Rule>("rule");
        // 999999999 × 3 = 2999999997 passes 2147483647, while × 2 = 1999999998 fits.
        QTest::newRow("storage of the report, 3 stations")
            << FormChange([](SaveContext &, FactoryForm &f) { f.productStorage = "999999999"; }) << 3
            << Rule::ProductStorageTooLarge;
        QTest::newRow("the same storage, 2 stations fits")
            << FormChange([](SaveContext &, FactoryForm &f) { f.productStorage = "999999999"; }) << 2
            << Rule::Ok;
        // 715827883 × 3 = 2147483649, two past the largest; 715827882 × 3 = 2147483646 is the
        // largest product that still fits.
        QTest::newRow("units") << FormChange([](SaveContext &, FactoryForm &f) {
            f.productUnits = "715827883";
        }) << 3 << Rule::ProductUnitsTooLarge;
        QTest::newRow("resource 1 units")
            << FormChange([](SaveContext &, FactoryForm &f) { f.res[0].units = "715827883"; }) << 3
            << Rule::Resource1UnitsTooLarge;
        QTest::newRow("resource 2 units") << FormChange([](SaveContext &, FactoryForm &f) {
            f.res[1] = {true, Lasers, "715827883", "9"};
        }) << 3 << Rule::Resource2UnitsTooLarge;
        QTest::newRow("largest that fits")
            << FormChange([](SaveContext &, FactoryForm &f) { f.productUnits = "715827882"; }) << 3
            << Rule::Ok;
    }

    // validate accepts these figures; the update checks them against the station counts and
    // reports the refusal in result.refused instead of throwing.
    void rescaleTooLarge()
    {
        QFETCH(FormChange, change);
        QFETCH(int, stations);
        QFETCH(Rule, rule);
        const int row =
            addComplexRow(db(), "free", "Пшеничная ферма", "Аргон", Wheat, stations, QVariant(), 4);
        SaveContext context = adding();
        context.adding = false;
        FactoryForm form = validForm();
        change(context, form);
        QCOMPARE(factories::validate(db(), context, form), Rule::Ok);
        const factories::SaveResult result = factories::updateFactory(db(), context, 100, form);
        QCOMPARE(result.refused, rule);
        if (rule == Rule::Ok) {
            QCOMPARE(result.complexRowsRescaled, 1);
            return;
        }
        QCOMPARE(
            factories::ruleMessage(rule, LanguageRussian),
            QString("Слишком большое число: умноженное на число станций в комплексах, оно не помещается в "
                    "базу данных!"));
        // The type's fixture values (storage 20, units 2, a one-minute cycle) and the complex
        // row's 1 and 00:09:09 all stay.
        QCOMPARE(value(db(), "SELECT SCLAD FROM FABS_ID WHERE ID = 100").toInt(), 20);
        QCOMPARE(value(db(), "SELECT SHTUK FROM FABS_ID WHERE ID = 100").toInt(), 2);
        QCOMPARE(value(db(), "SELECT CICL FROM FABS_ID WHERE ID = 100").toString(), QString("00:01:00"));
        QCOMPARE(value(db(), "SELECT SCLAD FROM COMPLEX WHERE ID = ?", {row}).toInt(), 1);
        QCOMPARE(value(db(), "SELECT CICL FROM COMPLEX WHERE ID = ?", {row}).toString(), QString("00:09:09"));
    }

    // New keys of the insert that would pass the largest number are refused, and
    // nothing is written (not even a new name).
    void keysUsedUp_data()
    {
        QTest::addColumn<QString>("largest");
        QTest::addColumn<bool>("newName");
        QTest::addColumn<QString>("solarClass");
        // Type 253 moved to 2147483647, so the next type key would be one past the largest
        // integer.
        QTest::newRow("station types") << "UPDATE FABS_ID SET ID = 2147483647 WHERE ID = 253" << false << "";
        QTest::newRow("names, for a typed name")
            << "UPDATE FABS_NAME SET ID_FABS = 2147483647 WHERE ID_FABS = 30" << true << "";
        // With ID 5 at 2147483644, five new rows would need 2147483645 to 2147483649, and the last
        // two don't fit.
        QTest::newRow("solar cycles, for a new class: five rows")
            << "UPDATE SOLAR_CICL SET ID = 2147483644 WHERE ID = 5" << false << "XL";
    }

    void keysUsedUp()
    {
        QFETCH(QString, largest);
        QFETCH(bool, newName);
        QFETCH(QString, solarClass);
        exec(db(), largest);
        SaveContext context = adding();
        context.newName = newName;
        FactoryForm form = validForm();
        if (context.newName) {
            form.nameId.reset();
            form.name = "Новая ферма";
        }
        if (!solarClass.isEmpty()) {
            form.nameId = Solar;
            form.powerClass = solarClass;
        }
        // Counted before the insert, so the check afterwards shows no type row was written.
        const int types = intOr0(value(db(), "SELECT count(*) FROM FABS_ID"));
        const factories::SaveResult result = factories::insertFactory(db(), context, form);
        QCOMPARE(result.refused, Rule::KeysUsedUp);
        QCOMPARE(intOr0(value(db(), "SELECT count(*) FROM FABS_ID")), types);
        // The fixture's six names and five solar cycle rows stay, so neither a typed name nor
        // solar rows get in before the keys run out.
        QCOMPARE(intOr0(value(db(), "SELECT count(*) FROM FABS_NAME")), 6);
        QCOMPARE(intOr0(value(db(), "SELECT count(*) FROM SOLAR_CICL")), 5);
        QCOMPARE(factories::ruleMessage(Rule::KeysUsedUp, LanguageRussian),
                 QString("Номера записей исчерпаны: новую запись добавить нельзя!"));
    }

    // --- delete ----------------------------------------------------------------------

    void builtInLimit_data()
    {
        QTest::addColumn<QString>("game");
        QTest::addColumn<int>("id");
        QTest::addColumn<factories::DeleteCheck>("check");
        // Terran Conflict treats 251 as built in and Reunion 200; the ID after each may be
        // deleted.
        QTest::newRow("TC 251") << GameTerranConflict << 251 << factories::DeleteCheck::BuiltIn;
        QTest::newRow("TC 252") << GameTerranConflict << 252 << factories::DeleteCheck::Allowed;
        QTest::newRow("R 200") << GameReunion << 200 << factories::DeleteCheck::BuiltIn;
        QTest::newRow("R 201") << GameReunion << 201 << factories::DeleteCheck::Allowed;
        // No type has ID 999, so the check reports Gone and nothing is deleted.
        QTest::newRow("gone") << GameTerranConflict << 999 << factories::DeleteCheck::Gone;
    }

    void builtInLimit()
    {
        QFETCH(QString, game);
        QFETCH(int, id);
        QFETCH(factories::DeleteCheck, check);
        // Type 252 is moved to the ID under test, so one row is tried at each limit.
        exec(db(), "UPDATE FABS_ID SET ID = ? WHERE ID = 252", {id});
        // Only the gone case has id 999, and there this removes the row just moved.
        exec(db(), "DELETE FROM FABS_ID WHERE ID = 999");
        QCOMPARE(factories::checkDelete(db(), game, id), check);
        const factories::DeleteResult result = factories::deleteFactory(db(), game, id);
        QCOMPARE(result.deleted, check == factories::DeleteCheck::Allowed);
        // A built-in row is still there afterwards, an allowed one is gone, and the gone one never
        // existed.
        QCOMPARE(intOr0(value(db(), "SELECT count(*) FROM FABS_ID WHERE ID = ?", {id})),
                 check == factories::DeleteCheck::BuiltIn ? 1 : 0);
    }

    // Type 253 is in use only through the Argon row carrying its Russian name and class L.
    void typeInUseIsKept()
    {
        // Another race's station of the same name doesn't count, nor another class.
        addComplexRow(db(), "free", "Кузница лазеров L", "Аргон", Lasers, 1);
        addComplexRow(db(), "Saved", "Laser Forge", "Argon", Lasers, 1);
        addComplexRow(db(), "Saved", "Laser Forge M", "Boron", Lasers, 1);
        QCOMPARE(factories::checkDelete(db(), GameTerranConflict, 253), factories::DeleteCheck::InUse);
        QCOMPARE(factories::deleteFactory(db(), GameTerranConflict, 253).deleted, false);

        exec(db(), "DELETE FROM COMPLEX WHERE NAME_FABS = 'Кузница лазеров L'");
        // With that row removed nothing uses 253, and the delete goes through.
        QCOMPARE(factories::checkDelete(db(), GameTerranConflict, 253), factories::DeleteCheck::Allowed);
        const factories::DeleteResult result = factories::deleteFactory(db(), GameTerranConflict, 253);
        QVERIFY(result.deleted);
        QVERIFY(!result.nameDeleted); // other types have the name
        QCOMPARE(intOr0(value(db(), "SELECT count(*) FROM FABS_NAME WHERE ID_FABS = ?", {LaserForge})), 1);
    }

    void unusedNameGoesWithItsLastType()
    {
        // Type 300 is added under name 30 without a class; deleting it is expected to delete name
        // 30 as well.
        exec(db(),
             "INSERT INTO FABS_ID (ID, ID_NAME, ID_RACE, ID_WARE, M_L_XL) VALUES (300, 30, 1, 3000, NULL)");
        // The display name joins the English name and the class: type 253 reads 'Laser Forge L'.
        QCOMPARE(factories::typeDisplayName(db(), *factories::loadType(db(), 253), LanguageEnglish),
                 QString("Laser Forge L"));
        const factories::DeleteResult result = factories::deleteFactory(db(), GameTerranConflict, 300);
        QVERIFY(result.deleted);
        QVERIFY(result.nameDeleted);
        QCOMPARE(intOr0(value(db(), "SELECT count(*) FROM FABS_NAME WHERE ID_FABS = 30")), 0);
    }

    // --- sector list ---------------------------------------------------------------

    void sectorList_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("storedAgain");
        QTest::newRow("empty") << "" << QStringList() << ""
                               << "";
        QTest::newRow("one") << "20;" << QStringList{"Omega Bay"} << "Omega Bay"
                             << "20;";
        // IDs are read in stored order; 999 has no sector and the trailing 'x' has no semicolon,
        // so both are dropped and the list is stored again as 7;4;.
        QTest::newRow("list order, unknown id and rest")
            << "7;999;4;x" << QStringList{"Argon Prime", "Omicron"} << "Argon Prime"
            << "7;4;";
        // A lone ID without its semicolon yields nothing.
        QTest::newRow("no separator") << "7" << QStringList() << ""
                                      << "";
        // firstName looks at the first entry only: an unknown first ID gives empty text although 4
        // follows.
        QTest::newRow("first unknown") << "x;4;" << QStringList{"Omicron"} << ""
                                       << "4;";
        // Duplicates are kept, in the names and in the stored text.
        QTest::newRow("twice") << "4;4;" << QStringList{"Omicron", "Omicron"} << "Omicron"
                               << "4;4;";
    }

    void sectorList()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, names);
        QFETCH(QString, first);
        QFETCH(QString, storedAgain);
        const QVector<sectorlist::Sector> sectors = sectorlist::loadSectors(db(), LanguageEnglish);
        QCOMPARE(sectorlist::namesOf(stored, sectors), names);
        QCOMPARE(sectorlist::firstName(stored, sectors), first);
        QCOMPARE(sectorlist::storedText(names, sectors), storedAgain);
        // Parsing and formatting the stored text again gives the same text, so storedText already
        // writes it in that form.
        QCOMPARE(sectorlist::formatIds(sectorlist::parseIds(storedAgain)), storedAgain);
    }

    void sectorCompletion()
    {
        const QVector<sectorlist::Sector> sectors = sectorlist::loadSectors(db(), LanguageEnglish);
        // Of the names that begin with the text, the first in name order, whatever the ids.
        QCOMPARE(sectorlist::SectorListField::complete(sectors, "Om")->id, 20);
        QCOMPARE(sectorlist::SectorListField::complete(sectors, "omi")->id, 4);
        // No name begins with 'Zz', so there is no sector.
        QCOMPARE(sectorlist::SectorListField::complete(sectors, "Zz"), nullptr);
        // Names with no sector are dropped when storing.
        QCOMPARE(sectorlist::storedText({"Unknown", "Omicron"}, sectors), QString("4;"));
    }
};

KORVALT_TEST_MAIN(TestFabsStore)
#include "tst_fabs_store.moc"

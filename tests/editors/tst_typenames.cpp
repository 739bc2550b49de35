/*
 * Checks that a station type's name, read together with its power class, is compared against every
 * other type's text before a factory or mine is saved. It also checks that rescales and delete
 * guards take complex rows by type id: a station typed as another type is left out even when its
 * text matches, while an untyped station is taken by its text. Before each test function, init
 * creates a new uniquely named database holding the factory fixture and a catalogue of types. Two
 * tests also add older types stored before such checks. The builder helpers fill forms with valid
 * values, so only the name and class decide each outcome.
 */
#include "FactoryFixture.h"
#include "base/Database.h"
#include "base/Game.h"
#include "editors/production/FactoryStore.h"
#include "editors/production/MineStore.h"
#include "editors/production/SolarStore.h"
#include "support/TestEnv.h"

#include <QSqlQuery>
#include <QTest>

#include <functional>

// The complexes find a station type's rows by the text they carry (the name, a
// blank and the power class). A new type may not read as another, and no rescale
// or delete guard takes the stations of another type for its own.
using namespace korvalt;
using namespace korvalt::test::factory_fixture;
using factories::Rule;
using mines::MineRule;

namespace {

// The ore mine's name id. It is stored as ID_NAME of type OreMineM and passed as the chosen name
// in mineForm.
constexpr int OreMine = 66;
constexpr int OreMineM = 110;    // the Argons' ore mine M
constexpr int SolarPlantM = 103; // the Argons' solar power plant M (fixture)
constexpr int SolarLikeType = 300; // "Солнечная электростанция M", a factory of the Argons
constexpr int OreLikeMine = 301;   // "Рудная шахта M", a mine of the Argons
constexpr int CellForgeM = 303;    // a factory of the Argons making energy cells in class M
constexpr int IceBlockMine = 305;  // "Ледяная глыба" M: a mine of the Argons
constexpr int IceBlockForge = 306; // and a factory of the same name, class and race

// Inserts a type with a fixed price, size, rank and cycle, 2 units of its ware and 3 units of
// resource ware 2013. A null powerClass leaves M_L_XL empty.
void addType(const QSqlDatabase &db, int id, int name, int race, int ware, const QVariant &powerClass)
{
    exec(db,
         "INSERT INTO FABS_ID (ID, ID_NAME, ID_RACE, VOLUME, PRICE_FAB, NOTOR_BUY, CICL, ID_WARE, SHTUK, "
         "SCLAD, RES1_ID_WARE, SHTUK_RES1, SCLAD_RES1, M_L_XL, ID_IMAGE, SECTORS_BUY) "
         "VALUES (?, ?, ?, 100, 5000, 1000, '00:01:00', ?, 2, 20, 2013, 3, 30, ?, 1, '4;')",
         {id, name, race, ware, powerClass});
}

// The factories' fixture, the Argons' ore mine M, and types made before a name was
// checked against the others' texts: a factory "Плавильня XL" of the Borons, the
// class XXL of the solar power plant with a factory of the Borons that reads as
// it, and a factory "Рудная шахта L" of the Borons.
void makeCatalogue(const QSqlDatabase &db)
{
    // The fixture goes in first; the rows below add type ids 302, 304 and 307 and name ids 71, 73
    // and 75.
    test::makeFactoryFixture(db);
    addType(db, OreMineM, OreMine, Argon, 2023, "M");
    exec(db, "INSERT INTO FABS_NAME VALUES (71, 'Smelter XL', 'Плавильня XL'), "
             "(73, 'Солнечная электростанция XXL', 'Солнечная электростанция XXL'), "
             "(75, 'Ore Mine L', 'Рудная шахта L')");
    // Three Boron factories with no class of their own whose names already carry one. "Плавильня
    // XL" takes Плавильня in class XL, "Солнечная электростанция XXL" reads as the solar plant's
    // class XXL, and "Рудная шахта L" reads as the ore mine in class L.
    addType(db, 302, 71, Boron, Wheat, QVariant());
    addType(db, 304, 73, Boron, 2013, QVariant());
    addType(db, 307, 75, Boron, Wheat, QVariant());
    // Solar class XXL at sunlight 0-4, ids 16-20; the delete guard test probes row 16.
    for (int sun = 0; sun < 5; ++sun)
        exec(db, "INSERT INTO SOLAR_CICL VALUES (?, 'XXL', ?, '00:03:35', 9000, 60)", {16 + sun, sun});
}

// More of them: a factory and a mine of the Argons that read as their solar power
// plant M and ore mine M, a factory of theirs making energy cells in class M, and a
// mine and a factory of one name and class.
void makeOlderTypes(const QSqlDatabase &db)
{
    // Names 69 and 70 repeat the text of the Argons' solar power plant M and ore mine M in both
    // languages; name 74 is shared by a mine and a factory.
    exec(db, "INSERT INTO FABS_NAME VALUES (69, 'Солнечная электростанция M', 'Солнечная электростанция M'), "
             "(70, 'Рудная шахта M', 'Рудная шахта M'), (72, 'Cell Forge', 'Кузня батарей'), "
             "(74, 'Ice Block', 'Ледяная глыба')");
    addType(db, SolarLikeType, 69, Argon, 2013, QVariant());
    addType(db, OreLikeMine, 70, Argon, 2023, QVariant());
    // CellForgeM makes ware 2013, the same ware the solar plant makes, in class M under a name of
    // its own.
    addType(db, CellForgeM, 72, Argon, 2013, "M");
    addType(db, IceBlockMine, 74, Argon, 2023, "M");
    // Same name, class and race as IceBlockMine but makes Wheat, so only the product and the type
    // id tell the two apart.
    addType(db, IceBlockForge, 74, Argon, Wheat, "M");
}

// A station row as the planner writes it: the type's id, its Russian name with the
// power class, the race's Russian name.
struct Station
{
    QVariant type; // ID_FABS; null: a row whose type is not known
    const char *name = "";
    const char *race = "";
    int product = 0;
    // Null leaves FAB_SIZE empty.
    const char *powerClass = nullptr;
};

// Writes one complex row for s with fixed figures. Solar stations get sunlight 2; mine stations
// get asteroid 26 and one plant, all others two plants. The new id is read back as the largest ID.
int addStation(const QSqlDatabase &db, const Station &s)
{
    const bool mine = isMineWare(s.product);
    exec(db,
         "INSERT INTO COMPLEX (ID_FABS, COMPLEX_NAME, NAME_FABS, RACE_NAME, ID_PRODUCT, FAB_SIZE, SUN, "
         "ASTEROID, COL_VO_FABRIC, CICL, SHTUK, SHTUK_RES1, SCLAD) "
         "VALUES (?, 'free', ?, ?, ?, ?, ?, ?, ?, '00:03:35', 2212, 16, 40)",
         {s.type, s.name, s.race, s.product, s.powerClass ? QVariant(s.powerClass) : QVariant(),
          s.product == SolarWareId ? QVariant(2) : QVariant(), mine ? QVariant(26) : QVariant(),
          mine ? 1 : 2});
    return intOr0(scalar(db, "SELECT max(ID) FROM COMPLEX"));
}

// Joins cycle, amount, resource amount and storage with "/", so one comparison catches a change in
// any of them.
QString stationFigures(const QSqlDatabase &db, int id)
{
    QSqlQuery q = exec(db, "SELECT CICL, SHTUK, SHTUK_RES1, SCLAD FROM COMPLEX WHERE ID = ?", {id});
    q.next();
    return QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                       q.value(3).toString()}
        .join('/');
}

// A factory form that is valid in every field except the name. The name id is set only when
// positive, so 0 leaves the typed text as a new name. The form makes the solar ware from Wheat in
// a one-second cycle, so a save writes figures unlike addStation's 00:03:35/2212/16/40.
factories::FactoryForm factoryForm(const QString &typed, int nameId, const QString &powerClass)
{
    factories::FactoryForm form;
    form.name = typed;
    form.nameChosen = true;
    if (nameId > 0)
        form.nameId = nameId;
    form.powerClass = powerClass;
    form.icon = 3;
    form.price = "5000";
    form.size = "120";
    form.rankChosen = true;
    form.rankNotor = 1000;
    form.productChosen = true;
    form.productWare = SolarWareId;
    form.productUnits = "1";
    form.productStorage = "40";
    form.res[0] = {true, Wheat, "1", "100"};
    form.cycleSeconds = 1;
    form.sectorIds = "4;";
    return form;
}

// Context for an Argon factory in Terran Conflict; newName says whether the form's text is a new
// name.
factories::SaveContext factoryContext(bool adding, bool newName, const QString &language)
{
    factories::SaveContext context;
    context.adding = adding;
    context.newName = newName;
    context.raceId = Argon;
    context.languageCode = language;
    context.gameVariant = GameTerranConflict;
    return context;
}

// A new Boron mine making ware 2023 from 2013. A zero nameId marks the text as a new name and
// leaves nameId null; an empty powerClass leaves the form's class unset.
mines::MineForm mineForm(const QString &typed, int nameId, const QString &powerClass)
{
    mines::MineForm form;
    form.adding = true;
    form.newName = nameId == 0;
    form.raceId = Boron;
    form.nameText = typed;
    form.nameChosen = true;
    form.addEntryText = "Добавить шахту";
    form.nameId = nameId > 0 ? QVariant(nameId) : QVariant();
    if (!powerClass.isEmpty())
        form.powerClass = powerClass;
    form.icon = 1;
    form.price = "900000";
    form.size = "9500";
    form.rankChosen = true;
    form.rankNotor = 1000;
    form.productWareId = 2023;
    form.productUnits = "1";
    form.productStorage = "100";
    form.resourceWareId = 2013;
    form.resourceUnits = "1";
    form.resourceStorage = "2400";
    form.sectorCount = 1;
    form.sectorIds = "4;";
    return form;
}

// Row count of a fixed table name, used to show that a refused save adds no rows.
int count(const QSqlDatabase &db, const char *table)
{
    return intOr0(scalar(db, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))));
}

using Action = std::function<void(const QSqlDatabase &)>;
using Probe = std::function<bool(const QSqlDatabase &)>;

} // namespace

// Makes the enums, Station and both function types storable in QVariant, so they can be test data
// columns.
Q_DECLARE_METATYPE(Rule)
Q_DECLARE_METATYPE(MineRule)
Q_DECLARE_METATYPE(Station)
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Probe)

class TestTypeNames : public QObject
{
    Q_OBJECT

    std::unique_ptr<Database> database;
    QSqlDatabase db() const { return database->handle(); }

private Q_SLOTS:
    // Runs before every test function, so each starts with its own database and catalogue.
    // Assigning the new unique_ptr destroys the previous Database.
    void init()
    {
        database = std::make_unique<Database>(test::uniqueName("type-names"));
        QVERIFY(test::openFreshDatabase(*database, test::uniqueName("type-names")));
        makeCatalogue(db());
    }

    // A new factory type: typed over the add entry (nameId 0) or a known name.
    void factoryName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("nameId");
        QTest::addColumn<QString>("powerClass");
        QTest::addColumn<Rule>("rule");
        const Rule reads = Rule::ReadsAsAnother;
        // The typed text matches after trimming and ignoring case, in either language. The
        // expected hits are the Argons' solar power plant M, their ore mine M, another race's
        // "Кузница лазеров L", and the Borons' "Плавильня XL" once class XL is added to Плавильня.
        QTest::newRow("the solar power plant M") << "Солнечная электростанция M" << 0 << "" << reads;
        QTest::newRow("in English") << "Solar Power Plant M" << 0 << "" << reads;
        QTest::newRow("other case, blanks") << "  солнечная ЭЛЕКТРОСТАНЦИЯ m " << 0 << "" << reads;
        // Text that already ends in M still reads as the plant M, even with class L chosen.
        QTest::newRow("with a class of its own") << "Солнечная электростанция M" << 0 << "L" << reads;
        QTest::newRow("a mine's text") << "Рудная шахта M" << 0 << "" << reads;
        QTest::newRow("another race's type") << "Кузница лазеров L" << 0 << "" << reads;
        QTest::newRow("with the class chosen") << "Плавильня" << 0 << "XL" << reads;
        QTest::newRow("with the class chosen, English") << "smelter" << 0 << "xl" << reads;
        // Плавильня in class L and "Кузница лазеров XXL" match no type's text.
        QTest::newRow("another class") << "Плавильня" << 0 << "L" << Rule::Ok;
        QTest::newRow("a class no type has") << "Кузница лазеров XXL" << 0 << "" << Rule::Ok;
        // The known name Solar in class XXL reads as the Borons' type 304; LaserForge in class XL
        // reads as nothing.
        QTest::newRow("known name, class read by another") << "" << Solar << "XXL" << reads;
        QTest::newRow("known name, free class") << "" << LaserForge << "XL" << Rule::Ok;
    }

    void factoryName()
    {
        QFETCH(QString, typed);
        QFETCH(int, nameId);
        QFETCH(QString, powerClass);
        QFETCH(Rule, rule);
        factories::FactoryForm form = factoryForm(typed, nameId, powerClass);
        // A zero nameId marks the typed text as a new name in the context too.
        const factories::SaveContext context = factoryContext(true, nameId == 0, LanguageRussian);
        QCOMPARE(factories::validate(db(), context, form), rule);
        if (rule == Rule::Ok)
            return;
        // Each refusal is checked in both languages, and must point the form at the name box.
        QCOMPARE(factories::ruleMessage(rule, LanguageRussian),
                 QString("В Ваших комплексах это название (вместе с мощностью) читается как название "
                         "другой станции!\nИзмените название или мощность."));
        QCOMPARE(factories::ruleMessage(rule, LanguageEnglish),
                 QString("In your complexes this name (with its power class) reads as another station's "
                         "name!\nChange the name or the power class."));
        QCOMPARE(factories::ruleText(rule).focus, "cboName");
    }

    // A new mine of the Borons, likewise.
    void mineName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("nameId");
        QTest::addColumn<QString>("powerClass");
        QTest::addColumn<MineRule>("rule");
        const MineRule reads = MineRule::ReadsAsAnother;
        // Mine names are checked against factory texts too: "Solar Power Plant M", and Плавильня
        // in class XL, both read as factories.
        QTest::newRow("the ore mine M") << "Рудная шахта M" << 0 << "" << reads;
        QTest::newRow("in English, other case") << " ORE mine m " << 0 << "" << reads;
        QTest::newRow("a factory's text") << "Solar Power Plant M" << 0 << "" << reads;
        QTest::newRow("with the class chosen") << "Плавильня" << 0 << "XL" << reads;
        QTest::newRow("a class no type has") << "Рудная шахта XL" << 0 << "" << MineRule::None;
        // The ore mine's name in class L reads as the Borons' factory "Рудная шахта L"; in class
        // XL no type has that text.
        QTest::newRow("known name, class read by another") << "Рудная шахта" << OreMine << "L" << reads;
        QTest::newRow("known name, free class") << "Рудная шахта" << OreMine << "XL" << MineRule::None;
    }

    void mineName()
    {
        QFETCH(QString, typed);
        QFETCH(int, nameId);
        QFETCH(QString, powerClass);
        QFETCH(MineRule, rule);
        // Counted before the save. A refusal must leave both tables as they were, and an accepted
        // save adds exactly one type.
        const int names = count(db(), "FABS_NAME");
        const int types = count(db(), "FABS_ID");
        const mines::SaveResult result = mines::saveMine(db(), mineForm(typed, nameId, powerClass));
        QCOMPARE(result.check.rule, rule);
        if (rule == MineRule::None) {
            QCOMPARE(count(db(), "FABS_ID"), types + 1);
            return;
        }
        QCOMPARE(result.status, mines::SaveStatus::Refused);
        QCOMPARE(count(db(), "FABS_NAME"), names);
        QCOMPARE(count(db(), "FABS_ID"), types);
        const editors::RuleText &text = mines::ruleText(rule);
        QCOMPARE(editors::ruleMessage(text, "frmMines", LanguageRussian),
                 QString("В Ваших комплексах это название шахты (вместе с мощностью) читается как название "
                         "другой станции!\nИзмените название или мощность."));
        QCOMPARE(editors::ruleMessage(text, "frmMines", LanguageEnglish),
                 QString("In your complexes this mine's name (with its power class) reads as another "
                         "station's name!\nChange the name or the power class."));
    }

    // A rescale takes the stations whose text reads as the type's, but never those
    // of another type; its own stations, and those of no known type, follow.
    void rescaleKeepsToTheType_data()
    {
        QTest::addColumn<Station>("station");
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("follows");
        // Re-saves SolarLikeType under its own name 69 with no class. The form's figures differ
        // from every station's, so any station it rescales shows the change.
        const Action editFactory = [](const QSqlDatabase &db) {
            const factories::SaveResult result = factories::updateFactory(
                db, factoryContext(false, false, LanguageRussian), SolarLikeType, factoryForm("", 69, ""));
            QCOMPARE(result.refused, Rule::Ok);
        };
        // Re-saves OreLikeMine under name 70 as an Argon mine.
        const Action editMine = [](const QSqlDatabase &db) {
            mines::MineForm form = mineForm("Рудная шахта M", 70, "");
            form.adding = false;
            form.newName = false;
            form.editedId = OreLikeMine;
            form.raceId = Argon;
            QCOMPARE(mines::saveMine(db, form).status, mines::SaveStatus::Saved);
        };
        // Saves Terran Conflict solar row 3 with a one-second cycle and amounts of 1.
        const Action saveSolarCycle = [](const QSqlDatabase &db) {
            QCOMPARE(solar::saveSolarCycle(db, GameTerranConflict, 3, 1, "1", "1").status,
                     solar::SaveStatus::Saved);
        };
        const Station solarPlants{SolarPlantM, "Солнечная электростанция M", "Аргон", SolarWareId, "M"};
        // The fixture's solar plant station carries the same text but is typed SolarPlantM, so
        // editing SolarLikeType must leave it alone. Stations typed SolarLikeType, or with no
        // type, must follow.
        QTest::newRow("factory reading as the solar power plant") << solarPlants << editFactory << false;
        QTest::newRow("factory: its own stations")
            << Station{SolarLikeType, "Солнечная электростанция M", "Аргон", SolarWareId, nullptr}
            << editFactory << true;
        QTest::newRow("factory: a station of no known type")
            << Station{QVariant(), "Солнечная электростанция M", "Аргон", SolarWareId, nullptr} << editFactory
            << true;
        QTest::newRow("mine reading as the ore mine")
            << Station{OreMineM, "Рудная шахта M", "Аргон", 2023, "M"} << editMine << false;
        QTest::newRow("mine: its own stations")
            << Station{OreLikeMine, "Рудная шахта M", "Аргон", 2023, nullptr} << editMine << true;
        // A station making the solar ware in class M but typed CellForgeM must not take the solar
        // cycle; a station typed as the plant must.
        QTest::newRow("solar cycles beside a factory making cells")
            << Station{CellForgeM, "Кузня батарей M", "Аргон", SolarWareId, "M"} << saveSolarCycle << false;
        QTest::newRow("solar cycles: the plants") << solarPlants << saveSolarCycle << true;
    }

    void rescaleKeepsToTheType()
    {
        QFETCH(Station, station);
        QFETCH(Action, action);
        QFETCH(bool, follows);
        // Only this test and the delete guard test add the older types on top of init's catalogue.
        makeOlderTypes(db());
        const int row = addStation(db(), station);
        const QString before = stationFigures(db(), row);
        action(db());
        // follows is true when at least one of the four figures changed.
        QCOMPARE(stationFigures(db(), row) != before, follows);
    }

    // A delete guard counts the stations of the type, never those of another type
    // that read alike.
    void deleteGuardKeepsToTheType_data()
    {
        QTest::addColumn<Station>("station");
        QTest::addColumn<Probe>("inUse");
        QTest::addColumn<bool>("refused");
        // Wraps a factory delete check for the given type id in a probe that tells whether the
        // type is refused as in use.
        auto factory = [](int id) {
            return Probe([id](const QSqlDatabase &db) {
                return factories::checkDelete(db, GameTerranConflict, id) == factories::DeleteCheck::InUse;
            });
        };
        auto mine = [](int id) {
            return Probe([id](const QSqlDatabase &db) {
                return mines::checkDeleteMine(db, GameTerranConflict, id) == mines::DeleteRefusal::InUse;
            });
        };
        const Station solarPlants{SolarPlantM, "Солнечная электростанция M", "Аргон", SolarWareId, "M"};
        const Station iceMine{IceBlockMine, "Ледяная глыба M", "Аргон", 2023, "M"};
        const Station iceForge{IceBlockForge, "Ледяная глыба M", "Аргон", Wheat, "M"};
        QTest::newRow("factory reading as the solar power plant")
            << solarPlants << factory(SolarLikeType) << false;
        QTest::newRow("factory: its own stations")
            << Station{SolarLikeType, "Солнечная электростанция M", "Аргон", SolarWareId, nullptr}
            << factory(SolarLikeType) << true;
        QTest::newRow("mine reading as the ore mine")
            << Station{OreMineM, "Рудная шахта M", "Аргон", 2023, "M"} << mine(OreLikeMine) << false;
        // A Boron factory's station whose text reads as the solar class XXL must not block
        // deleting solar row 16.
        QTest::newRow("solar class read by a factory")
            << Station{304, "Солнечная электростанция XXL", "Борон", SolarWareId, nullptr}
            << Probe([](const QSqlDatabase &db) {
                   return solar::checkDeleteSolarSize(db, GameTerranConflict, 16) ==
                          solar::DeleteRefusal::InUse;
               })
            << false;
        // The Ice Block mine and forge share name, class and race; a station of one type must
        // block only that type.
        QTest::newRow("factory beside a mine of its name") << iceMine << factory(IceBlockForge) << false;
        QTest::newRow("mine beside a factory of its name") << iceForge << mine(IceBlockMine) << false;
        QTest::newRow("mine: its own stations") << iceMine << mine(IceBlockMine) << true;
        // A station with no type id and the shared text blocks the factory, even though its
        // product 2023 is the mine's ware.
        QTest::newRow("factory: a station of no known type")
            << Station{QVariant(), "Ледяная глыба M", "Аргон", 2023, "M"} << factory(IceBlockForge) << true;
    }

    void deleteGuardKeepsToTheType()
    {
        QFETCH(Station, station);
        QFETCH(Probe, inUse);
        QFETCH(bool, refused);
        makeOlderTypes(db());
        addStation(db(), station);
        // refused expects the probed guard to report InUse.
        QCOMPARE(inUse(db()), refused);
    }
};

KORVALT_TEST_MAIN(TestTypeNames)
#include "tst_typenames.moc"

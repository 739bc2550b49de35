/*
 * Tests the mine editor's store: the rule chain `checkMine`, saving new and edited mines through
 * `saveMine`, the rescaling of complex rows that an edit causes, the delete guards and the titles.
 * Before each test a fresh database gets a small catalogue from `makeCatalogue`, with names,
 * races, seven mines and two factories. `validForm` builds a form that passes every rule, and data
 * rows change it through a `FormChange` lambda. Results are read back with `value` and `scalar`,
 * so each test checks what reached the tables and not only the returned result.
 */
#include "base/Cycle.h"
#include "base/Database.h"
#include "base/LanguageFile.h"
#include "base/Schema.h"
#include "editors/production/MineStore.h"
#include "planner/MineCycle.h"
#include "support/TestEnv.h"

#include <QSqlQuery>
#include <QTest>

#include <functional>

using namespace korvalt;
using namespace korvalt::mines;

namespace {

// Station names: 66 ore mine (classes), 67 silicon mine (classes), 70 ice mine
// (no class), 80 a factory, 90 a name with a quote.
void makeCatalogue(const QSqlDatabase &db)
{
    // The id 90 name holds an apostrophe in both languages, so the name matching in
    // `quotedNameRescales` and `deleteInUse` is run against quoted text.
    const QList<QVariantList> names = {{66, "Ore Mine", "Рудная шахта"},
                                       {67, "Silicon Mine", "Кремниевая шахта"},
                                       {70, "Ice Mine", "Ледяная шахта"},
                                       {80, "Bakery", "Пекарня"},
                                       {90, "Miner's Pit", "Шахта 'Кирка'"}};
    for (const QVariantList &n : names)
        exec(db, "INSERT INTO FABS_NAME (ID_FABS, ENG, RUS) VALUES (?, ?, ?)", n);
    // Race ids leave gaps (1, 3, 5, then 12 to 14), which the row "race after the left-out ids"
    // uses by choosing race 14.
    const QList<QVariantList> races = {{1, "Argon", "Аргон"},   {3, "Paranid", "Паранид"},
                                       {5, "Teladi", "Телади"}, {12, "Xenon", "Ксенон"},
                                       {13, "Player", "Игрок"}, {14, "Pirates", "Пираты"}};
    for (const QVariantList &r : races)
        exec(db, "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (?, ?, ?)", r);
    // id, name, race, class, ware, units, storage, resource units
    const QList<QVariantList> mines = {
        {39, 66, 1, "M", 2023, 8, 80, 48},         {40, 66, 3, "M", 2023, 8, 80, 48},
        {41, 66, 3, "L", 2023, 20, 200, 120},      {42, 66, 5, "M", 2023, 8, 80, 48},
        {43, 67, 1, "M", 2033, 4, 40, 96},         {44, 70, 1, QVariant(), 15253, 1, 10, 6},
        {260, 90, 14, QVariant(), 2023, 2, 20, 12}};
    // The class in m[3] is bound last, into M_L_XL. Every mine shares volume 8000, price 500000,
    // notoriety 1000, a two-minute cycle, resource ware 2013 with storage 480, image 0 and sectors
    // '7;'. Ore mines 39, 40 and 42 are class M for races 1, 3 and 5, and 41 is race 3's class L.
    for (const QVariantList &m : mines)
        exec(db,
             "INSERT INTO FABS_ID (ID, ID_NAME, ID_RACE, VOLUME, PRICE_FAB, NOTOR_BUY, CICL, ID_WARE, SHTUK, "
             "SCLAD, "
             "RES1_ID_WARE, SHTUK_RES1, SCLAD_RES1, M_L_XL, ID_IMAGE, SECTORS_BUY) "
             "VALUES (?, ?, ?, 8000, 500000, 1000, '00:02:00', ?, ?, ?, 2013, ?, 480, ?, 0, '7;')",
             {m[0], m[1], m[2], m[4], m[5], m[6], m[7], m[3]});
    // A factory of race 1 (id 5), and one carrying the ore mine's name (id 300).
    exec(db, "INSERT INTO FABS_ID (ID, ID_NAME, ID_RACE, ID_WARE, SHTUK, SCLAD, CICL) "
             "VALUES (5, 80, 1, 3803, 5, 50, '00:05:00')");
    // Factory 300 shares name 66 and class M with the ore mines but makes ware 3803. Its id is the
    // largest FABS_ID key, so a new station gets 301, and `keysUsedUp` moves this row to the top
    // of the key range.
    exec(db, "INSERT INTO FABS_ID (ID, ID_NAME, ID_RACE, ID_WARE, SHTUK, SCLAD, CICL, M_L_XL) "
             "VALUES (300, 66, 1, 3803, 5, 50, '00:05:00', 'M')");
}

// Adds one COMPLEX row with the given yield (ASTEROID) and count (COL_VO_FABRIC), plus the marker
// values cycle '00:09:09', units, cells and storage 1 and price 777, so a test can tell which rows
// a save rewrote. It returns the new row's key by taking max(ID) just after the insert.
int complexRow(const QSqlDatabase &db, const QString &name, const QString &race, int product,
               const QVariant &yield, int count, const QString &complex = "free")
{
    exec(db,
         "INSERT INTO COMPLEX (NAME_FABS, RACE_NAME, ID_PRODUCT, ASTEROID, COL_VO_FABRIC, CICL, SHTUK, "
         "SHTUK_RES1, "
         "SCLAD, PRICE_FAB, COMPLEX_NAME) VALUES (?, ?, ?, ?, ?, '00:09:09', 1, 1, 1, 777, ?)",
         {name, race, product, yield, count, complex});
    return intOr0(scalar(db, "SELECT max(ID) FROM COMPLEX"));
}

// Table, column and key names are spliced into the SQL text and only the id is bound, so only
// fixed names may be passed. When no row matches the result is null, which the delete tests use to
// see that a row is gone.
QVariant value(const QSqlDatabase &db, const QString &table, const char *column, const char *key,
               const QVariant &id)
{
    return scalar(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, table, key), {id});
}

// A valid new mine: race 5, the silicon mine name in class L.
MineForm validForm()
{
    // This form passes the whole chain: race 5 has no silicon mine in any class (43 belongs to
    // race 1), and every figure is a positive number.
    MineForm f;
    f.adding = true;
    f.raceId = 5;
    f.nameText = "Кремниевая шахта";
    f.nameChosen = true;
    // The text of the combo's "add" entry. The row "add entry" copies it into `nameText` to show
    // that picking it does not count as choosing a name.
    f.addEntryText = "Добавить шахту";
    f.nameId = 67;
    f.powerClass = QString("L");
    f.icon = 1;
    f.price = "900000";
    f.size = "9500";
    f.rankChosen = true;
    f.rankNotor = 3000;
    f.productWareId = 2033;
    f.productUnits = "10";
    f.productStorage = "100";
    f.resourceWareId = 2013;
    f.resourceUnits = "240";
    f.resourceStorage = "2400";
    // Two sectors, which matches the two ids in `sectorIds`.
    f.sectorCount = 2;
    f.sectorIds = "12;7;";
    return f;
}

// A new name typed over the add entry.
void useNewName(MineForm &f, const QString &typed)
{
    // The name id is cleared, so a new name can only be judged by its text.
    f.newName = true;
    f.nameId = QVariant();
    f.nameText = typed;
}

using FormChange = std::function<void(MineForm &)>;

} // namespace

// Registers the lambda type so QTest data columns can carry form changes.
Q_DECLARE_METATYPE(FormChange)

class TestMineStore : public QObject
{
    Q_OBJECT

    Database database{QStringLiteral("mine-store")};
    QSqlDatabase db() const { return database.handle(); }

private Q_SLOTS:
    // QTest calls `init` before each test function. The old connection is closed and a fresh
    // database opened, so no test sees another test's writes.
    void init()
    {
        database.close();
        QVERIFY(test::openFreshDatabase(database, "mine-store"));
        makeCatalogue(db());
    }

    // The chain in its order: each row breaks (or keeps) one rule of a valid form.
    void checkChain_data()
    {
        QTest::addColumn<FormChange>("change");
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("message");

        // The rule goes in as an int because the column is int. The focus is Latin-1 widget text
        // and the message is UTF-8 Cyrillic.
        auto row = [](const char *name, FormChange change, MineRule rule, const char *focus,
                      const char *message) {
            QTest::newRow(name) << change << int(rule) << QString::fromLatin1(focus)
                                << QString::fromUtf8(message);
        };
        // Shared by every row that fails the name choice in any of its three ways.
        const char *chooseName = "Выберите шахту в раскрывающемся списке, или добавьте новое название!";
        const char *nameTaken = "Шахта с таким названием уже есть, добавьте другое название!";
        row(
            "valid", [](MineForm &) {}, MineRule::None, "", "");
        row(
            "no race", [](MineForm &f) { f.raceId.reset(); }, MineRule::NoRace, "cboRace",
            "Выберите расу в раскрывающемся списке!");
        row(
            "no name", [](MineForm &f) { f.nameChosen = false; }, MineRule::NoName, "cboName", chooseName);
        row(
            "add entry", [](MineForm &f) { f.nameText = f.addEntryText; }, MineRule::NoName, "cboName",
            chooseName);
        row(
            "blank new name", [](MineForm &f) { useNewName(f, "   "); }, MineRule::NoName, "cboName",
            chooseName);
        // A typed name matches an existing name after trimming and ignoring case, here the Russian
        // name of 66.
        row(
            "new name of a mine", [](MineForm &f) { useNewName(f, "  рудная ШАХТА "); }, MineRule::NameTaken,
            "cboName", nameTaken);
        // The English column also counts, and so do names of non-mine stations such as the factory
        // name 80.
        row(
            "new name of a factory in English", [](MineForm &f) { useNewName(f, "Bakery"); },
            MineRule::NameTaken, "cboName", nameTaken);
        // Race 3 already owns ore mine 41 in class L.
        row(
            "class taken",
            [](MineForm &f) {
                f.raceId = 3;
                f.nameId = 66;
                f.powerClass = QString("L");
            },
            MineRule::ClassTaken, "cboXL",
            "Шахта с такой мощностью уже есть!\nИзмените мощность или добавьте другое название.");
        // Name 70 has only a classless mine (44), while the valid form still carries class L.
        row(
            "class for a classless name", [](MineForm &f) { f.nameId = 70; }, MineRule::ClassNotForName,
            "cboName", "Для этой шахты мощность не предусмотрена!");
        // Name 67 is used with class M (43), so it needs a class.
        row(
            "no class for a classed name", [](MineForm &f) { f.powerClass.reset(); }, MineRule::ClassNeeded,
            "cboXL", "Для этой шахты нужно указать мощность!");
        // Race 1 already owns the classless ice mine 44.
        row(
            "classless mine exists",
            [](MineForm &f) {
                f.raceId = 1;
                f.nameId = 70;
                f.powerClass.reset();
            },
            MineRule::MineExists, "cboName", "Такая шахта уже есть!");
        row(
            "no icon", [](MineForm &f) { f.icon.reset(); }, MineRule::NoIcon, "cboIcon",
            "Выберите иконку в раскрывающемся списке!");
        row(
            "price 0", [](MineForm &f) { f.price = "0"; }, MineRule::NoPrice, "txtPrice",
            "Введите число в поле 'Цена шахты'!");
        row(
            "price empty", [](MineForm &f) { f.price = ""; }, MineRule::NoPrice, "txtPrice",
            "Введите число в поле 'Цена шахты'!");
        // A figure too large for the field fails the same rule as zero and empty.
        row(
            "price too large", [](MineForm &f) { f.price = "99999999999"; }, MineRule::NoPrice, "txtPrice",
            "Введите число в поле 'Цена шахты'!");
        row(
            "size", [](MineForm &f) { f.size = "0"; }, MineRule::NoSize, "txtSize",
            "Введите число в поле 'Размер шахты'!");
        row(
            "rank", [](MineForm &f) { f.rankChosen = false; }, MineRule::NoRank, "cboRanks",
            "Выберите репутацию для покупки в раскрывающемся списке!");
        row(
            "product", [](MineForm &f) { f.productWareId.reset(); }, MineRule::NoProduct, "cboNameProduct",
            "Выберите продукт в раскрывающемся списке!");
        row(
            "product units", [](MineForm &f) { f.productUnits = ""; }, MineRule::NoProductUnits,
            "txtShtCiclProduct", "Введите число в поле 'Множитель базового цикла'!");
        row(
            "product storage", [](MineForm &f) { f.productStorage = "0"; }, MineRule::NoProductStorage,
            "txtScladProduct", "Введите число в поле 'Склад' продукта!");
        row(
            "resource", [](MineForm &f) { f.resourceWareId.reset(); }, MineRule::NoResource, "cboNameRes1",
            "Выберите Ресурс в раскрывающемся списке!");
        row(
            "resource units", [](MineForm &f) { f.resourceUnits = "0"; }, MineRule::NoResourceUnits,
            "txtShtCiclRes1", "Введите число в поле 'Штук в базовый цикл'!");
        row(
            "resource storage", [](MineForm &f) { f.resourceStorage = ""; }, MineRule::NoResourceStorage,
            "txtScladRes1", "Введите число в поле 'Склад' ресурса!");
        row(
            "no sector", [](MineForm &f) { f.sectorCount = 0; }, MineRule::NoSector, "txtSector",
            "Добавьте хотя бы один сектор, где можно купить шахту!");
        // The name rules only guard new mines, and only the name's own race and class.
        row(
            "edit skips the name rules",
            [](MineForm &f) {
                // Race 3's ore M exists as 40, but an edit is not checked against the name rules,
                // so the chain passes.
                f.adding = false;
                f.raceId = 3;
                f.nameId = 66;
                f.powerClass = QString("M");
            },
            MineRule::None, "", "");
        // Race 1 owns ore mine 39 only in class M, so class L is free.
        row(
            "same name in another class",
            [](MineForm &f) {
                f.raceId = 1;
                f.nameId = 66;
                f.powerClass = QString("L");
            },
            MineRule::None, "", "");
        // Only race 1 owns an ice mine, so race 3 may have one.
        row(
            "classless name for another race",
            [](MineForm &f) {
                f.raceId = 3;
                f.nameId = 70;
                f.powerClass.reset();
            },
            MineRule::None, "", "");
        // Race 14 owns no ore mine; its only mine, 260, carries name 90.
        row(
            "race after the left-out ids",
            [](MineForm &f) {
                f.raceId = 14;
                f.nameId = 66;
                f.powerClass = QString("M");
            },
            MineRule::None, "", "");
    }

    // Applies the row's change to a valid form and runs the chain over names, mines and shown
    // names loaded from the database. It then compares the rule, its focus widget and its Russian
    // message for the form "frmMines".
    void checkChain()
    {
        QFETCH(FormChange, change);
        QFETCH(int, rule);
        QFETCH(QString, focus);
        QFETCH(QString, message);

        MineForm f = validForm();
        change(f);
        const MineCheck check =
            checkMine(f, loadStationNames(db()), loadMines(db()), editors::loadShownNames(db()));
        QCOMPARE(int(check.rule), rule);
        const editors::RuleText &text = ruleText(check.rule);
        QCOMPARE(QString::fromLatin1(text.focus), focus);
        QCOMPARE(editors::ruleMessage(text, "frmMines", "RUS"), message);
        // Each rule text names two widgets to clear, and the checks below pin which ones they are
        // for the name and class rules.
        const QStringList clears{QString::fromLatin1(text.clear[0]), QString::fromLatin1(text.clear[1])};
        if (check.rule == MineRule::NameTaken) {
            // The check returns the typed name trimmed, for use in the message.
            QCOMPARE(check.trimmedName, QString(f.nameText.trimmed()));
            QVERIFY(clears.contains("cboName"));
        }
        // Class rules clear only the class combo and leave the chosen name.
        if (check.rule == MineRule::ClassTaken || check.rule == MineRule::ClassNeeded)
            QVERIFY(clears.contains("cboXL") && !clears.contains("cboName"));
        // An existing classless mine clears both the class and the name.
        if (check.rule == MineRule::MineExists)
            QVERIFY(clears.contains("cboXL") && clears.contains("cboName"));
    }

    // Saves a new name with no class for race 14, and checks the new name row and every column of
    // the new station row.
    void insertNewName()
    {
        MineForm f = validForm();
        f.newName = true;
        f.nameId = QVariant();
        f.nameText = "  Шахта 'Глубокая'  ";
        f.powerClass.reset();
        f.raceId = 14;
        f.rankNotor = QVariant(); // a rank without points: the default reputation
        const SaveResult result = saveMine(db(), f);
        QCOMPARE(result.status, SaveStatus::Saved);
        QCOMPARE(result.id, 301); // the largest key of every station type + 1
        // The new name's key is the largest name key, 90, plus 1. The trimmed text goes into both
        // the Russian and the English column.
        QCOMPARE(value(db(), "FABS_NAME", "RUS", "ID_FABS", 91).toString(), QString("Шахта 'Глубокая'"));
        QCOMPARE(value(db(), "FABS_NAME", "ENG", "ID_FABS", 91).toString(), QString("Шахта 'Глубокая'"));

        QSqlQuery q = exec(db(), "SELECT * FROM FABS_ID WHERE ID = 301");
        QVERIFY(q.next());
        // Compared by position over the whole row from SELECT *. Null entries must be null in the
        // table, and the rest are compared as text.
        const QVariantList expected = {301,        91,         14,         9500,       900000,     333,
                                       "00:01:09", 2033,       10,         100,        2013,       240,
                                       2400,       QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                                       QVariant(), QVariant(), 1,          "12;7;",    QVariant()};
        // Nulls are tested apart from the rest because a null value turns into empty text and
        // would pass a text comparison with an empty string.
        for (int i = 0; i < expected.size(); ++i) {
            if (expected[i].isNull())
                QVERIFY2(q.value(i).isNull(), qPrintable(QString::number(i)));
            else
                QCOMPARE(q.value(i).toString(), expected[i].toString());
        }
    }

    // A name picked from the list adds no name row, so the count stays at the catalogue's five.
    void insertKnownName()
    {
        const SaveResult result = saveMine(db(), validForm());
        QCOMPARE(result.status, SaveStatus::Saved);
        QCOMPARE(value(db(), "FABS_ID", "ID_NAME", "ID", result.id).toInt(), 67);
        QCOMPARE(value(db(), "FABS_ID", "M_L_XL", "ID", result.id).toString(), QString("L"));
        QCOMPARE(value(db(), "FABS_ID", "NOTOR_BUY", "ID", result.id).toInt(), 3000);
        QCOMPARE(intOr0(scalar(db(), "SELECT count(*) FROM FABS_NAME")), 5);
    }

    // When the chain refuses the form, the result carries the failing rule and the table keeps its
    // nine catalogue rows (seven mines, two factories).
    void refusedSaveWritesNothing()
    {
        MineForm f = validForm();
        f.sectorCount = 0;
        const SaveResult result = saveMine(db(), f);
        QCOMPARE(result.status, SaveStatus::Refused);
        QCOMPARE(result.check.rule, MineRule::NoSector);
        QCOMPARE(intOr0(scalar(db(), "SELECT count(*) FROM FABS_ID")), 9);
    }

    // Race 3's ore mine M is edited: every race's M row takes the type values, race 3's
    // alone the price and the sectors; every complex's mine rows follow by their yield.
    void updateRescalesComplexes()
    {
        // Complex rows for the edit below: ore26 uses the Russian name with class and race, ore100
        // an English lowercase name in another complex, and oreNull has no yield and two stations.
        // oreL has the other class, and the last row has the mine's name but another product.
        const int ore26 = complexRow(db(), "Рудная шахта M", "Аргон", 2023, 26, 1);
        const int ore100 =
            complexRow(db(), "ore mine m", "Pirates", 2023, 100, 1, "Base"); // English, any case
        const int oreNull = complexRow(db(), "Рудная шахта M", "Телади", 2023, QVariant(), 2);
        const int oreL = complexRow(db(), "Рудная шахта L", "Паранид", 2023, 26, 1);
        const int factory = complexRow(db(), "Рудная шахта M", "Аргон", 3803, 26, 1); // a factory of the name

        MineForm f = validForm();
        f.adding = false;
        f.editedId = 40;
        f.raceId = 3;
        f.nameId = 66;
        f.nameText = "Рудная шахта";
        f.powerClass = QString("M");
        f.productWareId = 2023;
        f.productUnits = "7";
        f.productStorage = "70";
        f.resourceUnits = "40";
        f.icon = 1;
        const SaveResult result = saveMine(db(), f);
        QCOMPARE(result.status, SaveStatus::Saved);
        QCOMPARE(result.id, 40);
        // Three complex rows are rewritten: ore26, ore100 and oreNull.
        QCOMPARE(result.rescaledRows, 3);

        // 39, 40 and 42 are the class M ore mines of races 1, 3 and 5.
        for (int id : {39, 40, 42}) {
            QCOMPARE(value(db(), "FABS_ID", "SHTUK", "ID", id).toInt(), 7);
            QCOMPARE(value(db(), "FABS_ID", "SHTUK_RES1", "ID", id).toInt(), 40);
            QCOMPARE(value(db(), "FABS_ID", "SCLAD", "ID", id).toInt(), 70);
            QCOMPARE(value(db(), "FABS_ID", "VOLUME", "ID", id).toInt(), 9500);
            QCOMPARE(value(db(), "FABS_ID", "NOTOR_BUY", "ID", id).toInt(), 3000);
            QCOMPARE(value(db(), "FABS_ID", "ID_IMAGE", "ID", id).toInt(), 1);
            QCOMPARE(value(db(), "FABS_ID", "CICL", "ID", id).toString(), QString("00:01:09"));
            // Only the edited row 40 takes the form's price and sectors, while the other races
            // keep 500000 and '7;'.
            QCOMPARE(value(db(), "FABS_ID", "PRICE_FAB", "ID", id).toInt(), id == 40 ? 900000 : 500000);
            QCOMPARE(value(db(), "FABS_ID", "SECTORS_BUY", "ID", id).toString(), id == 40 ? "12;7;" : "7;");
        }
        QCOMPARE(value(db(), "FABS_ID", "SHTUK", "ID", 41).toInt(), 20); // class L stays
        QCOMPARE(value(db(), "FABS_ID", "SHTUK", "ID", 300).toInt(), 5); // the factory of the name stays

        // Worked by hand for ore (base step 6) with 7 units and 40 cells per step: the
        // step is 600 / (yield + 1) + 1 seconds, repeated until the cycle reaches a minute.
        //   yield 26: step 600 / 27 + 1 = 23 s, 3 steps: 69 s, 21 units, 120 cells;
        //   yield 100: step 600 / 101 + 1 = 6 s, 10 steps: 60 s, 70 units, 400 cells;
        //   no yield (0): step 600 + 1 = 601 s, 1 step: 7 units, 40 cells.
        struct Expected
        {
            int id;
            const char *cycle;
            int units;
            int cells;
            int storage; // 70 per station
        };
        // oreNull's storage is 70 per station times 2 stations, 140, and its cycle of 601 s reads
        // 00:10:01. Every row keeps its own price of 777.
        for (const Expected &e :
             {Expected{ore26, "00:01:09", 21, 120, 70}, Expected{ore100, "00:01:00", 70, 400, 70},
              Expected{oreNull, "00:10:01", 7, 40, 140}}) {
            QCOMPARE(value(db(), "COMPLEX", "CICL", "ID", e.id).toString(), QString(e.cycle));
            QCOMPARE(value(db(), "COMPLEX", "SHTUK", "ID", e.id).toInt(), e.units);
            QCOMPARE(value(db(), "COMPLEX", "SHTUK_RES1", "ID", e.id).toInt(), e.cells);
            QCOMPARE(value(db(), "COMPLEX", "SCLAD", "ID", e.id).toInt(), e.storage);
            QCOMPARE(value(db(), "COMPLEX", "PRICE_FAB", "ID", e.id).toInt(), 777);
        }
        // A null yield is used as 0 in the rescale but stays null in the row.
        QVERIFY(value(db(), "COMPLEX", "ASTEROID", "ID", oreNull).isNull());
        // A row of another class or another product keeps the marker cycle.
        for (int untouched : {oreL, factory})
            QCOMPARE(value(db(), "COMPLEX", "CICL", "ID", untouched).toString(), QString("00:09:09"));
    }

    // A trigger makes every COMPLEX update fail. `saveMine` throws `DbError`, and mine 39 keeps
    // its 8 units and two-minute cycle, so the mine update and the rescale succeed or fail
    // together.
    void failedRescaleWritesNothing()
    {
        complexRow(db(), "Рудная шахта M", "Аргон", 2023, 26, 1);
        exec(db(),
             "CREATE TRIGGER no_rescale BEFORE UPDATE ON COMPLEX BEGIN SELECT RAISE(ABORT, 'refused'); END");
        MineForm f = validForm();
        f.adding = false;
        f.editedId = 39;
        f.productUnits = "99";
        QVERIFY_THROWS_EXCEPTION(DbError, saveMine(db(), f));
        QCOMPARE(value(db(), "FABS_ID", "SHTUK", "ID", 39).toInt(), 8);
        QCOMPARE(value(db(), "FABS_ID", "CICL", "ID", 39).toString(), QString("00:02:00"));
    }

    // The apostrophe in the name still matches. Yield 100 gives 10 steps a cycle, so 3 units a
    // step make 30.
    void quotedNameRescales()
    {
        const int row = complexRow(db(), "Шахта 'Кирка'", "Пираты", 2023, 100, 1);
        MineForm f = validForm();
        f.adding = false;
        f.editedId = 260;
        f.productUnits = "3";
        QCOMPARE(saveMine(db(), f).rescaledRows, 1);
        QCOMPARE(value(db(), "COMPLEX", "SHTUK", "ID", row).toInt(), 30);
    }

    // Editing a key with no row returns Gone, not an error.
    void editOfDeletedMine()
    {
        MineForm f = validForm();
        f.adding = false;
        f.editedId = 999;
        QCOMPARE(saveMine(db(), f).status, SaveStatus::Gone);
    }

    // The rows place the built-in limit between 251 and 252 for game "Korvalt" and between 200 and
    // 201 for "Korvalt R". A missing key and a factory's key both give Gone.
    void deleteGuards_data()
    {
        QTest::addColumn<QString>("game");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("refusal");
        QTest::newRow("TC built-in 251") << "Korvalt" << 251 << int(DeleteRefusal::BuiltIn);
        QTest::newRow("TC 252") << "Korvalt" << 252 << int(DeleteRefusal::None);
        QTest::newRow("R built-in 200") << "Korvalt R" << 200 << int(DeleteRefusal::BuiltIn);
        QTest::newRow("R 201") << "Korvalt R" << 201 << int(DeleteRefusal::None);
        QTest::newRow("no such mine") << "Korvalt" << 999 << int(DeleteRefusal::Gone);
        QTest::newRow("a factory is no mine") << "Korvalt" << 300 << int(DeleteRefusal::Gone);
    }

    void deleteGuards()
    {
        QFETCH(QString, game);
        QFETCH(int, id);
        QFETCH(int, refusal);
        // Moves mine 260 to the tested key so a mine exists there. Keys 999 and 300 stay as they
        // are, to test a missing key and a factory.
        if (id != 999 && id != 300)
            exec(db(), "UPDATE FABS_ID SET ID = ? WHERE ID = 260", {id});
        QCOMPARE(int(checkDeleteMine(db(), game, id)), refusal);
    }

    // A complex row uses the mine when its name and race match in either language and in any case.
    // A name with a class suffix does not match the classless mine 260.
    void deleteInUse_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("race");
        QTest::addColumn<bool>("blocks");
        QTest::newRow("Russian names") << "Шахта 'Кирка'"
                                       << "Пираты" << true;
        QTest::newRow("English names") << "miner's pit"
                                       << "PIRATES" << true;
        QTest::newRow("another race") << "Шахта 'Кирка'"
                                      << "Аргон" << false;
        QTest::newRow("name with a class") << "Шахта 'Кирка' M"
                                           << "Пираты" << false;
    }

    void deleteInUse()
    {
        QFETCH(QString, name);
        QFETCH(QString, race);
        QFETCH(bool, blocks);
        complexRow(db(), name, race, 2023, 26, 1, "Saved");
        // The check and the delete itself must give the same refusal.
        QCOMPARE(checkDeleteMine(db(), "Korvalt", 260), blocks ? DeleteRefusal::InUse : DeleteRefusal::None);
        QCOMPARE(deleteMine(db(), "Korvalt", 260), blocks ? DeleteRefusal::InUse : DeleteRefusal::None);
        // The mine row is gone only when no complex row blocks the delete.
        QCOMPARE(value(db(), "FABS_ID", "ID", "ID", 260).isNull(), !blocks);
        // The last station type of the name takes the name row along.
        QCOMPARE(value(db(), "FABS_NAME", "ID_FABS", "ID_FABS", 90).isNull(), !blocks);
    }

    // Giving factory 5 name 90 leaves a second station type on the name, so deleting 260 keeps the
    // name row.
    void deleteKeepsSharedName()
    {
        // Another station type of any kind still carries the name: the name row stays.
        exec(db(), "UPDATE FABS_ID SET ID_NAME = 90, ID_WARE = 3803 WHERE ID = 5");
        QCOMPARE(deleteMine(db(), "Korvalt", 260), DeleteRefusal::None);
        QVERIFY(!value(db(), "FABS_NAME", "ID_FABS", "ID_FABS", 90).isNull());
    }

    // A title is race, name and class in the chosen language, and mine 44 shows that a null class
    // is left out.
    void titles()
    {
        const MineRow mine = *loadMine(db(), 40);
        QCOMPARE(mineTitle(db(), mine, "RUS"), QString("Паранид Рудная шахта M"));
        QCOMPARE(mineTitle(db(), mine, "ENG"), QString("Paranid Ore Mine M"));
        QCOMPARE(mineTitle(db(), *loadMine(db(), 44), "ENG"), QString("Argon Ice Mine"));
    }

    // A figure that a complex's mine cycle or station count would take past the
    // largest number refuses the save, and nothing is written.
    void rescaleTooLarge_data()
    {
        // Units and cells are multiplied by the steps a cycle and storage by the station count,
        // and each product must fit in 2147483647. For example, 214748364 times 10 is 2147483640,
        // which fits, while 214748365 times 10 is 2147483650, which does not. Likewise 999999999
        // times 3 does not fit, but times 2, 1999999998, does.
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QString>("storage");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rule");
        // Yield 100 makes 10 steps a cycle (see updateRescalesComplexes).
        QTest::newRow("units fit") << "214748364"
                                   << "1"
                                   << "1" << 1 << int(MineRule::None);
        QTest::newRow("units times 10 steps pass") << "214748365"
                                                   << "1"
                                                   << "1" << 1 << int(MineRule::ProductUnitsTooLarge);
        QTest::newRow("cells times 10 steps pass") << "1"
                                                   << "214748365"
                                                   << "1" << 1 << int(MineRule::ResourceUnitsTooLarge);
        QTest::newRow("storage times 3 stations passes")
            << "1"
            << "1"
            << "999999999" << 3 << int(MineRule::ProductStorageTooLarge);
        QTest::newRow("storage times 2 stations fits") << "1"
                                                       << "1"
                                                       << "999999999" << 2 << int(MineRule::None);
    }

    void rescaleTooLarge()
    {
        QFETCH(QString, units);
        QFETCH(QString, cells);
        QFETCH(QString, storage);
        QFETCH(int, count);
        QFETCH(int, rule);
        // Yield 100 makes 10 steps a cycle, and count sets the stations that storage is multiplied
        // by.
        const int row = complexRow(db(), "Рудная шахта M", "Аргон", 2023, 100, count);
        MineForm f = validForm();
        f.adding = false;
        f.editedId = 39;
        f.nameId = 66;
        f.powerClass = QString("M");
        f.productWareId = 2023;
        f.productUnits = units;
        f.resourceUnits = cells;
        f.productStorage = storage;
        const SaveResult result = saveMine(db(), f);
        QCOMPARE(int(result.check.rule), rule);
        if (rule == int(MineRule::None)) {
            QCOMPARE(result.status, SaveStatus::Saved);
            // Multiplied as 64-bit so the expected figure itself cannot wrap.
            QCOMPARE(value(db(), "COMPLEX", "SCLAD", "ID", row).toLongLong(), storage.toLongLong() * count);
            return;
        }
        QCOMPARE(result.status, SaveStatus::Refused);
        QCOMPARE(editors::ruleMessage(ruleText(result.check.rule), "frmMines", "RUS"),
                 QString("Слишком большое число: в комплексах, где стоит эта шахта, оно не помещается в базу "
                         "данных!"));
        // Neither mine 39 nor race 3's M mine 40, which the save would also rewrite, is changed,
        // and neither is the complex row: the refusal comes before any write.
        QCOMPARE(value(db(), "FABS_ID", "SHTUK", "ID", 39).toInt(), 8);
        QCOMPARE(value(db(), "FABS_ID", "SCLAD", "ID", 39).toInt(), 80);
        QCOMPARE(value(db(), "FABS_ID", "SHTUK", "ID", 40).toInt(), 8);
        QCOMPARE(value(db(), "COMPLEX", "SHTUK", "ID", row).toInt(), 1);
        QCOMPARE(value(db(), "COMPLEX", "SCLAD", "ID", row).toInt(), 1);
    }

    // A new mine's key, or its new name's key, past the largest number is refused.
    void keysUsedUp_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("newName");
        QTest::newRow("station types") << "FABS_ID" << false;
        QTest::newRow("names, for a new name") << "FABS_NAME" << true;
    }

    void keysUsedUp()
    {
        QFETCH(QString, table);
        QFETCH(bool, newName);
        // Puts the largest key at 2147483647, so the next key (largest plus one) would not fit.
        // For a known name only the station key matters, and for a new name the name key runs out
        // first.
        if (table == "FABS_ID")
            exec(db(), "UPDATE FABS_ID SET ID = 2147483647 WHERE ID = 300");
        else
            exec(db(), "UPDATE FABS_NAME SET ID_FABS = 2147483647 WHERE ID_FABS = 80");
        MineForm f = validForm();
        if (newName)
            useNewName(f, "Шахта Новая");
        const int types = intOr0(scalar(db(), "SELECT count(*) FROM FABS_ID"));
        const SaveResult result = saveMine(db(), f);
        QCOMPARE(result.status, SaveStatus::Refused);
        QCOMPARE(result.check.rule, MineRule::KeysUsedUp);
        // Neither table gains a row when the keys are used up.
        QCOMPARE(intOr0(scalar(db(), "SELECT count(*) FROM FABS_ID")), types);
        QCOMPARE(intOr0(scalar(db(), "SELECT count(*) FROM FABS_NAME")), 5);
        // The English message for the same rule, read from the language file.
        QCOMPARE(editors::ruleMessage(ruleText(MineRule::KeysUsedUp), "frmMines", "ENG"),
                 QString("The record numbers are used up: no new record can be added!"));
    }
};

KORVALT_TEST_MAIN(TestMineStore)
#include "tst_minestore.moc"

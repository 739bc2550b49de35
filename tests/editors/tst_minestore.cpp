#include "base/Cycle.h"
#include "base/Database.h"
#include "base/LanguageFile.h"
#include "base/Schema.h"
#include "editors/production/MineStore.h"
#include "planner/MineCycle.h"
#include "support/TestEnv.h"

#include <QSqlQuery>
#include <QTest>

using namespace korvalt;
using namespace korvalt::mines;

namespace {

// Station names: 66 ore mine (classes), 67 silicon mine (classes), 70 ice mine
// (no class), 80 a factory, 90 a name with a quote.
void makeCatalogue(const QSqlDatabase &db)
{
    const QList<QVariantList> names = {{66, "Ore Mine", "Рудная шахта"},
                                       {67, "Silicon Mine", "Кремниевая шахта"},
                                       {70, "Ice Mine", "Ледяная шахта"},
                                       {80, "Bakery", "Пекарня"},
                                       {90, "Miner's Pit", "Шахта 'Кирка'"}};
    for (const QVariantList &n : names)
        exec(db, "INSERT INTO FABS_NAME (ID_FABS, ENG, RUS) VALUES (?, ?, ?)", n);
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
    exec(db, "INSERT INTO FABS_ID (ID, ID_NAME, ID_RACE, ID_WARE, SHTUK, SCLAD, CICL, M_L_XL) "
             "VALUES (300, 66, 1, 3803, 5, 50, '00:05:00', 'M')");
}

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

QVariant value(const QSqlDatabase &db, const QString &table, const char *column, const char *key,
               const QVariant &id)
{
    return scalar(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, table, key), {id});
}

// A valid new mine: race 5, the silicon mine name in class L.
MineForm validForm()
{
    MineForm f;
    f.adding = true;
    f.raceId = 5;
    f.nameText = "Кремниевая шахта";
    f.nameChosen = true;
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
    f.sectorCount = 2;
    f.sectorIds = "12;7;";
    return f;
}

} // namespace

class TestMineStore : public QObject
{
    Q_OBJECT

    Database database{QStringLiteral("mine-store")};
    QSqlDatabase db() const { return database.handle(); }

private Q_SLOTS:
    void init()
    {
        database.close();
        QVERIFY(test::openFreshDatabase(database, "mine-store"));
        makeCatalogue(db());
    }

    void checkChain_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("focus");
        QTest::addColumn<QString>("message");

        auto row = [](const char *name, MineRule rule, MineField focus, const char *message) {
            QTest::newRow(name) << QString(name) << int(rule) << int(focus) << QString::fromUtf8(message);
        };
        row("valid", MineRule::None, MineField::None, "");
        row("no race", MineRule::NoRace, MineField::Race, "Выберите расу в раскрывающемся списке!");
        row("no name", MineRule::NoName, MineField::Name,
            "Выберите шахту в раскрывающемся списке, или добавьте новое название!");
        row("add entry", MineRule::NoName, MineField::Name,
            "Выберите шахту в раскрывающемся списке, или добавьте новое название!");
        row("blank new name", MineRule::NoName, MineField::Name,
            "Выберите шахту в раскрывающемся списке, или добавьте новое название!");
        row("new name of a mine", MineRule::NameTaken, MineField::Name,
            "Шахта с таким названием уже есть, добавьте другое название!");
        row("new name of a factory in English", MineRule::NameTaken, MineField::Name,
            "Шахта с таким названием уже есть, добавьте другое название!");
        row("class taken", MineRule::ClassTaken, MineField::PowerClass,
            "Шахта с такой мощностью уже есть!\nИзмените мощность или добавьте другое название.");
        row("class for a classless name", MineRule::ClassNotForName, MineField::Name,
            "Для этой шахты мощность не предусмотрена!");
        row("no class for a classed name", MineRule::ClassNeeded, MineField::PowerClass,
            "Для этой шахты нужно указать мощность!");
        row("classless mine exists", MineRule::MineExists, MineField::Name, "Такая шахта уже есть!");
        row("no icon", MineRule::NoIcon, MineField::Icon, "Выберите иконку в раскрывающемся списке!");
        row("price 0", MineRule::NoPrice, MineField::Price, "Введите число в поле 'Цена шахты'!");
        row("price empty", MineRule::NoPrice, MineField::Price, "Введите число в поле 'Цена шахты'!");
        row("price too large", MineRule::NoPrice, MineField::Price, "Введите число в поле 'Цена шахты'!");
        row("size", MineRule::NoSize, MineField::Size, "Введите число в поле 'Размер шахты'!");
        row("rank", MineRule::NoRank, MineField::Rank,
            "Выберите репутацию для покупки в раскрывающемся списке!");
        row("product", MineRule::NoProduct, MineField::Product, "Выберите продукт в раскрывающемся списке!");
        row("product units", MineRule::NoProductUnits, MineField::ProductUnits,
            "Введите число в поле 'Множитель базового цикла'!");
        row("product storage", MineRule::NoProductStorage, MineField::ProductStorage,
            "Введите число в поле 'Склад' продукта!");
        row("resource", MineRule::NoResource, MineField::Resource,
            "Выберите Ресурс в раскрывающемся списке!");
        row("resource units", MineRule::NoResourceUnits, MineField::ResourceUnits,
            "Введите число в поле 'Штук в базовый цикл'!");
        row("resource storage", MineRule::NoResourceStorage, MineField::ResourceStorage,
            "Введите число в поле 'Склад' ресурса!");
        row("no sector", MineRule::NoSector, MineField::Sector,
            "Добавьте хотя бы один сектор, где можно купить шахту!");
        // The name rules only guard new mines, and only the name's own race and class.
        row("edit skips the name rules", MineRule::None, MineField::None, "");
        row("same name in another class", MineRule::None, MineField::None, "");
        row("classless name for another race", MineRule::None, MineField::None, "");
        row("race after the left-out ids", MineRule::None, MineField::None, "");
    }

    void checkChain()
    {
        QFETCH(QString, change);
        QFETCH(int, rule);
        QFETCH(int, focus);
        QFETCH(QString, message);

        MineForm f = validForm();
        auto useNewName = [&](const QString &typed) {
            f.newName = true;
            f.nameId = QVariant();
            f.nameText = typed;
        };
        if (change == "no race")
            f.raceId.reset();
        else if (change == "no name")
            f.nameChosen = false;
        else if (change == "add entry")
            f.nameText = f.addEntryText;
        else if (change == "blank new name")
            useNewName("   ");
        else if (change == "new name of a mine")
            useNewName("  рудная ШАХТА ");
        else if (change == "new name of a factory in English")
            useNewName("Bakery");
        else if (change == "class taken") {
            f.raceId = 3;
            f.nameId = 66;
            f.powerClass = QString("L");
        } else if (change == "class for a classless name") {
            f.nameId = 70;
        } else if (change == "no class for a classed name")
            f.powerClass.reset();
        else if (change == "classless mine exists") {
            f.raceId = 1;
            f.nameId = 70;
            f.powerClass.reset();
        } else if (change == "no icon")
            f.icon.reset();
        else if (change == "price 0")
            f.price = "0";
        else if (change == "price empty")
            f.price = "";
        else if (change == "price too large")
            f.price = "99999999999";
        else if (change == "size")
            f.size = "0";
        else if (change == "rank")
            f.rankChosen = false;
        else if (change == "product")
            f.productWareId.reset();
        else if (change == "product units")
            f.productUnits = "";
        else if (change == "product storage")
            f.productStorage = "0";
        else if (change == "resource")
            f.resourceWareId.reset();
        else if (change == "resource units")
            f.resourceUnits = "0";
        else if (change == "resource storage")
            f.resourceStorage = "";
        else if (change == "no sector")
            f.sectorCount = 0;
        else if (change == "edit skips the name rules") {
            f.adding = false;
            f.raceId = 3;
            f.nameId = 66;
            f.powerClass = QString("M");
        } else if (change == "same name in another class") {
            f.raceId = 1;
            f.nameId = 66;
            f.powerClass = QString("L");
        } else if (change == "classless name for another race") {
            f.raceId = 3;
            f.nameId = 70;
            f.powerClass.reset();
        } else if (change == "race after the left-out ids") {
            f.raceId = 14;
            f.nameId = 66;
            f.powerClass = QString("M");
        }

        const MineCheck check = checkMine(f, loadStationNames(db()), loadMines(db()));
        QCOMPARE(int(check.rule), rule);
        QCOMPARE(int(check.focus), focus);
        const MessageText text = ruleMessage(check.rule);
        QString shown = text.key ? LanguageFile::builtIn("frmMines", text.key) : QString();
        if (text.secondKey)
            shown += "\n" + LanguageFile::builtIn("frmMines", text.secondKey);
        QCOMPARE(shown, message);
        if (change == "new name of a mine") {
            QCOMPARE(check.trimmedName, QString("рудная ШАХТА"));
            QVERIFY(check.clearName);
        }
        if (check.rule == MineRule::ClassTaken || check.rule == MineRule::ClassNeeded)
            QVERIFY(check.clearClass && !check.clearName);
        if (check.rule == MineRule::MineExists)
            QVERIFY(check.clearClass && check.clearName);
    }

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
        QCOMPARE(value(db(), "FABS_NAME", "RUS", "ID_FABS", 91).toString(), QString("Шахта 'Глубокая'"));
        QCOMPARE(value(db(), "FABS_NAME", "ENG", "ID_FABS", 91).toString(), QString("Шахта 'Глубокая'"));

        QSqlQuery q = exec(db(), "SELECT * FROM FABS_ID WHERE ID = 301");
        QVERIFY(q.next());
        const QVariantList expected = {301,        91,         14,         9500,       900000,     333,
                                       "00:01:09", 2033,       10,         100,        2013,       240,
                                       2400,       QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                                       QVariant(), QVariant(), 1,          "12;7;",    QVariant()};
        for (int i = 0; i < expected.size(); ++i) {
            if (expected[i].isNull())
                QVERIFY2(q.value(i).isNull(), qPrintable(QString::number(i)));
            else
                QCOMPARE(q.value(i).toString(), expected[i].toString());
        }
    }

    void insertKnownName()
    {
        const SaveResult result = saveMine(db(), validForm());
        QCOMPARE(result.status, SaveStatus::Saved);
        QCOMPARE(value(db(), "FABS_ID", "ID_NAME", "ID", result.id).toInt(), 67);
        QCOMPARE(value(db(), "FABS_ID", "M_L_XL", "ID", result.id).toString(), QString("L"));
        QCOMPARE(value(db(), "FABS_ID", "NOTOR_BUY", "ID", result.id).toInt(), 3000);
        QCOMPARE(intOr0(scalar(db(), "SELECT count(*) FROM FABS_NAME")), 5);
    }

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
        QCOMPARE(result.rescaledRows, 3);

        for (int id : {39, 40, 42}) {
            QCOMPARE(value(db(), "FABS_ID", "SHTUK", "ID", id).toInt(), 7);
            QCOMPARE(value(db(), "FABS_ID", "SHTUK_RES1", "ID", id).toInt(), 40);
            QCOMPARE(value(db(), "FABS_ID", "SCLAD", "ID", id).toInt(), 70);
            QCOMPARE(value(db(), "FABS_ID", "VOLUME", "ID", id).toInt(), 9500);
            QCOMPARE(value(db(), "FABS_ID", "NOTOR_BUY", "ID", id).toInt(), 3000);
            QCOMPARE(value(db(), "FABS_ID", "ID_IMAGE", "ID", id).toInt(), 1);
            QCOMPARE(value(db(), "FABS_ID", "CICL", "ID", id).toString(), QString("00:01:09"));
            QCOMPARE(value(db(), "FABS_ID", "PRICE_FAB", "ID", id).toInt(), id == 40 ? 900000 : 500000);
            QCOMPARE(value(db(), "FABS_ID", "SECTORS_BUY", "ID", id).toString(), id == 40 ? "12;7;" : "7;");
        }
        QCOMPARE(value(db(), "FABS_ID", "SHTUK", "ID", 41).toInt(), 20); // class L stays
        QCOMPARE(value(db(), "FABS_ID", "SHTUK", "ID", 300).toInt(), 5); // the factory of the name stays

        struct Expected
        {
            int id;
            int yield;
            int count;
        };
        for (const Expected &e :
             {Expected{ore26, 26, 1}, Expected{ore100, 100, 1}, Expected{oreNull, 0, 2}}) {
            const MineCycleResult rule = MineCycle(e.yield, 2023, 7, 40);
            QCOMPARE(value(db(), "COMPLEX", "CICL", "ID", e.id).toString(), cycleText(rule.cycleSeconds));
            QCOMPARE(value(db(), "COMPLEX", "SHTUK", "ID", e.id).toInt(), rule.units);
            QCOMPARE(value(db(), "COMPLEX", "SHTUK_RES1", "ID", e.id).toInt(), rule.resourceUnits);
            QCOMPARE(value(db(), "COMPLEX", "SCLAD", "ID", e.id).toInt(), 70 * e.count);
            QCOMPARE(value(db(), "COMPLEX", "PRICE_FAB", "ID", e.id).toInt(), 777);
        }
        QCOMPARE(value(db(), "COMPLEX", "CICL", "ID", ore26).toString(), QString("00:01:09"));
        QCOMPARE(value(db(), "COMPLEX", "SHTUK", "ID", ore26).toInt(), 21);
        QCOMPARE(value(db(), "COMPLEX", "CICL", "ID", ore100).toString(), QString("00:01:00"));
        QCOMPARE(value(db(), "COMPLEX", "SHTUK", "ID", ore100).toInt(), 70);
        QVERIFY(value(db(), "COMPLEX", "ASTEROID", "ID", oreNull).isNull());
        for (int untouched : {oreL, factory})
            QCOMPARE(value(db(), "COMPLEX", "CICL", "ID", untouched).toString(), QString("00:09:09"));
    }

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

    void editOfDeletedMine()
    {
        MineForm f = validForm();
        f.adding = false;
        f.editedId = 999;
        QCOMPARE(saveMine(db(), f).status, SaveStatus::Gone);
    }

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
        if (id != 999 && id != 300)
            exec(db(), "UPDATE FABS_ID SET ID = ? WHERE ID = 260", {id});
        QCOMPARE(int(checkDeleteMine(db(), game, id)), refusal);
    }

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
        QCOMPARE(checkDeleteMine(db(), "Korvalt", 260), blocks ? DeleteRefusal::InUse : DeleteRefusal::None);
        QCOMPARE(deleteMine(db(), "Korvalt", 260), blocks ? DeleteRefusal::InUse : DeleteRefusal::None);
        QCOMPARE(value(db(), "FABS_ID", "ID", "ID", 260).isNull(), !blocks);
        // The last station type of the name takes the name row along.
        QCOMPARE(value(db(), "FABS_NAME", "ID_FABS", "ID_FABS", 90).isNull(), !blocks);
    }

    void deleteKeepsSharedName()
    {
        // Another station type of any kind still carries the name: the name row stays.
        exec(db(), "UPDATE FABS_ID SET ID_NAME = 90, ID_WARE = 3803 WHERE ID = 5");
        QCOMPARE(deleteMine(db(), "Korvalt", 260), DeleteRefusal::None);
        QVERIFY(!value(db(), "FABS_NAME", "ID_FABS", "ID_FABS", 90).isNull());
    }

    void titles()
    {
        const MineRow mine = *loadMine(db(), 40);
        QCOMPARE(mineTitle(db(), mine, "RUS"), QString("Паранид Рудная шахта M"));
        QCOMPARE(mineTitle(db(), mine, "ENG"), QString("Paranid Ore Mine M"));
        QCOMPARE(mineTitle(db(), *loadMine(db(), 44), "ENG"), QString("Argon Ice Mine"));
    }
};

KORVALT_TEST_MAIN(TestMineStore)
#include "tst_minestore.moc"

/*
 * Gives the planner's core tests a fresh database filled with known reference rows. The
 * constructor opens the database and then calls fill, which writes races, station names, wares
 * with their price bands, station types, solar cycles and sectors in one transaction. The public
 * helpers run SQL against the same handle and read back COMPLEX and PRICE rows by complex name. If
 * opening fails, QVERIFY records the failure and returns from the constructor before fill runs, so
 * the tables stay empty.
 */
#pragma once

// A small database of known reference rows for the planner's core tests.

#include "base/Database.h"
#include "base/Schema.h"
#include "support/TestEnv.h"

#include <QTest>

namespace korvalt::test {

// Station types of the fixture (FABS_ID.ID).
enum FixtureType {
    WheatFarm = 10,     // 3001 from energy; class M
    Bakery = 11,        // 3002 from energy, wheat, wheat (RES2 = RES3)
    CrystalFab = 12,    // 3003 from energy, cahoonas, wheat
    OreMine = 20,       // 2023, class M
    SiliconMine = 21,   // 2033, no class
    OreMineBoron = 22,  // 2023, class M, another race: same Russian name
    SolarM = 30,        // 2013 from crystals, class M (SOLAR_CICL rows 0-4)
    SolarL = 31,        // class L: no SOLAR_CICL rows
    Hub = 40,           // no cycle: not in the catalogue
    QuoteFab = 50,      // names with quotes, race 14
    NoWareType = 60,    // product missing from WARE_ID/WARE_NAME
    NoNameType = 61,    // name missing from FABS_NAME
    NoRaceType = 62,    // race missing from RACES
    ZeroCycleType = 63, // cycle 00:00:00
    BadCycleType = 64,  // cycle text that is no time
    HugePriceType = 65, // price that overflows when multiplied
};

class ComplexFixture
{
public:
    // The one connection name is used both to construct the Database member and to open it.
    explicit ComplexFixture(const QString &connection = uniqueName(QStringLiteral("fixture")))
        : db(connection)
    {
        QVERIFY(openFreshDatabase(db, connection));
        fill();
    }

    QSqlDatabase h() const { return db.handle(); }

    // Values bind positionally to the ? placeholders, so names with quotes reach the database
    // unescaped.
    void run(const QString &sql, const QVariantList &values = {}) { exec(h(), sql, values); }

    int count(const QString &sql, const QVariantList &values = {}) const
    {
        return intOr0(scalar(h(), sql, values));
    }

    int complexRows(const QString &complex) const
    {
        return count(QStringLiteral("SELECT count(*) FROM COMPLEX WHERE COMPLEX_NAME = ?"), {complex});
    }
    int priceRows(const QString &complex) const
    {
        return count(QStringLiteral("SELECT count(*) FROM PRICE WHERE COMPLEX_NAME = ?"), {complex});
    }
    // The complex's PRICE wares in row order.
    QList<int> priceWares(const QString &complex) const
    {
        // ORDER BY ID returns the wares in the order their rows were written, which is what order
        // tests compare against.
        QSqlQuery q = exec(
            h(), QStringLiteral("SELECT ID_WARE FROM PRICE WHERE COMPLEX_NAME = ? ORDER BY ID"), {complex});
        QList<int> wares;
        while (q.next())
            wares << q.value(0).toInt();
        return wares;
    }
    // The column name is formatted into the SQL text, since a placeholder cannot name a column;
    // pass only literal column names here.
    QVariant priceColumn(const QString &complex, int ware, const char *column) const
    {
        return scalar(
            h(), QStringLiteral("SELECT %1 FROM PRICE WHERE COMPLEX_NAME = ? AND ID_WARE = ?").arg(column),
            {complex, ware});
    }
    QVariant complexColumn(int id, const char *column) const
    {
        return scalar(h(), QStringLiteral("SELECT %1 FROM COMPLEX WHERE ID = ?").arg(column), {id});
    }

    // Public so that callers can reach the file behind the fixture; it is initialised before fill
    // runs.
    Database db;

private:
    void fill()
    {
        // Every insert below is committed together by the commit at the end of fill.
        Transaction transaction(h());
        const QString races = QStringLiteral("INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (?, ?, ?)");
        run(races, {1, "Argon", "Аргон"});
        run(races, {2, "Boron", "Бороны"});
        run(races, {3, "Split", "Сплит"}); // no types
        run(races, {13, "Player", "Игрок"});
        // The apostrophe in both names belongs to race 14, which QuoteFab uses.
        run(races, {14, "O'Brien", "О'Брайен"});

        const QString names = QStringLiteral("INSERT INTO FABS_NAME (ID_FABS, ENG, RUS) VALUES (?, ?, ?)");
        run(names, {1, "Wheat Farm", "Пшеничная ферма"});
        run(names, {2, "Cahoona Bakery", "Пекарня кахуны"});
        run(names, {3, "Crystal Fab", "Кристальная фабрика"});
        run(names, {4, "Ore Mine", "Рудная шахта"});
        run(names, {5, "Silicon Mine", "Кремниевая шахта"});
        // Name 65 is shared by SolarM and SolarL, so both classes show the same station name.
        run(names, {65, "Solar Power Plant", "Солнечная электростанция"});
        run(names, {68, "Complex Hub", "Центр комплекса"});
        run(names, {7, "Joe's Fab", "Фабрика 'Джо'"});
        // Name 8 is shared by most of the defect types; NoNameType points at 99, which has no row
        // here.
        run(names, {8, "Odd Fab", "Странная фабрика"});

        const QString wareId =
            QStringLiteral("INSERT INTO WARE_ID (ID, ID_WARE, MIN_1, AVG_1, MAX_1) VALUES (?, ?, ?, ?, ?)");
        const QString wareName =
            QStringLiteral("INSERT INTO WARE_NAME (ID, ID_WARE, RUS, ENG) VALUES (?, ?, ?, ?)");
        // Each ware's average price also sets its band: MIN_1 is avg / 2 and MAX_1 is avg * 2 in
        // integer arithmetic, so Ore at 50 gets 25 to 100 and Crystals at 1684 get 842 to 3368.
        const struct
        {
            int id;
            const char *rus;
            const char *eng;
            int avg;
        } wares[] = {{2013, "Энергетические элементы", "Energy Cells", 16},
                     {2023, "Руда", "Ore", 50},
                     {2033, "Кремниевые пластины", "Silicon Wafers", 504},
                     {3001, "Пшеница", "Wheat", 30},
                     {3002, "Кахуна", "Cahoonas", 100},
                     {3003, "Кристаллы", "Crystals", 1684}};
        // WARE_ID and WARE_NAME get the same key for each ware, counting 1 to 6 in array order.
        int key = 1;
        for (const auto &w : wares) {
            run(wareId, {key, w.id, w.avg / 2, w.avg, w.avg * 2});
            run(wareName, {key, w.id, QString::fromUtf8(w.rus), QString::fromUtf8(w.eng)});
            ++key;
        }

        // ID, ID_NAME, ID_RACE, PRICE_FAB, CICL, ID_WARE, SHTUK, SCLAD, RES1, SHTUK_RES1, RES2, SHTUK_RES2,
        // RES3, SHTUK_RES3, M_L_XL, ID_IMAGE
        const QString type = QStringLiteral(
            "INSERT INTO FABS_ID (ID, ID_NAME, ID_RACE, VOLUME, PRICE_FAB, NOTOR_BUY, CICL, ID_WARE, SHTUK, "
            "SCLAD, "
            "RES1_ID_WARE, SHTUK_RES1, RES2_ID_WARE, SHTUK_RES2, RES3_ID_WARE, SHTUK_RES3, M_L_XL, ID_IMAGE) "
            "VALUES (?, ?, ?, 1, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // A null QVariant binds SQL NULL, which marks an unused resource slot, a missing class or
        // a missing cycle.
        const QVariant none;
        // Read against the column list above: type 10, name 1, race 1, price 1000, a two-minute
        // cycle, 10 units of 3001 per cycle, storage 100, and 30 units of 2013 as its only
        // resource.
        run(type,
            {WheatFarm, 1, 1, 1000, "00:02:00", 3001, 10, 100, 2013, 30, none, none, none, none, "M", 1});
        // Both second and third resources are 3001, at 15 and 5 units, so code that merges
        // resources by ware sees 20 units of wheat.
        run(type, {Bakery, 2, 1, 2000, "00:03:00", 3002, 20, 200, 2013, 40, 3001, 15, 3001, 5, none, 2});
        run(type, {CrystalFab, 3, 1, 3000, "00:10:00", 3003, 5, 50, 2013, 60, 3002, 10, 3001, 20, none, 3});
        run(type, {OreMine, 4, 1, 500, "00:01:09", 2023, 8, 50, 2013, 48, none, none, none, none, "M", 0});
        run(type,
            {SiliconMine, 5, 1, 700, "00:01:09", 2033, 4, 40, 2013, 24, none, none, none, none, none, 1});
        run(type,
            {OreMineBoron, 4, 2, 600, "00:01:09", 2023, 8, 50, 2013, 48, none, none, none, none, "M", 0});
        // SolarM makes energy from crystals while the other producers consume energy, so the types
        // depend on each other in a loop.
        run(type, {SolarM, 65, 1, 800, "00:05:00", 2013, 100, 1000, 3003, 2, none, none, none, none, "M", 4});
        run(type,
            {SolarL, 65, 1, 1600, "00:05:00", 2013, 300, 3000, 3003, 6, none, none, none, none, "L", 4});
        // Zero units and zero storage go with the null cycle.
        run(type, {Hub, 68, 1, 900, none, 2013, 0, 0, 2013, 0, none, none, none, none, none, 5});
        run(type, {QuoteFab, 7, 14, 100, "00:01:00", 3001, 1, 10, 2013, 1, none, none, none, none, none, 6});
        run(type, {NoWareType, 8, 1, 100, "00:01:00", 9999, 1, 10, 2013, 1, none, none, none, none, none, 6});
        run(type,
            {NoNameType, 99, 1, 100, "00:01:00", 3001, 1, 10, 2013, 1, none, none, none, none, none, 6});
        run(type,
            {NoRaceType, 8, 77, 100, "00:01:00", 3001, 1, 10, 2013, 1, none, none, none, none, none, 6});
        run(type,
            {ZeroCycleType, 8, 1, 100, "00:00:00", 3001, 1, 10, 2013, 1, none, none, none, none, "XL", 6});
        run(type, {BadCycleType, 8, 1, 100, "soon", 3001, 1, 10, 2013, 1, none, none, none, none, "L", 6});
        // The price alone fits in an int, but doubling it gives 4,000,000,000, past the int
        // maximum of 2,147,483,647.
        run(type, {HugePriceType, 8, 1, 2000000000, "00:01:00", 3001, 1, 10, 2013, 1, none, none, none, none,
                   "M", 6});

        const QString solar = QStringLiteral("INSERT INTO SOLAR_CICL (ID, FAB_SIZE, SUN, CICL, SHTUK_CICL, "
                                             "CRISTAL_CICL) VALUES (?, ?, ?, ?, ?, ?)");
        // Class M cycles for sun levels 0 to 4: more sun gives a shorter cycle and more units,
        // from 40 units per 20 minutes at level 0 to 250 units per 1:15 at level 4.
        run(solar, {1, "M", 0, "00:20:00", 40, 1});
        run(solar, {2, "M", 1, "00:04:00", 90, 5});
        run(solar, {3, "M", 2, "00:02:30", 150, 3});
        run(solar, {4, "M", 3, "00:01:40", 200, 4});
        run(solar, {5, "M", 4, "00:01:15", 250, 6});

        const QString sector = QStringLiteral("INSERT INTO SECTORS (ID, X, Y, ID_RACE, SECTOR_NAME_RUS, "
                                              "SECTOR_NAME_ENG, SUN) VALUES (?, ?, ?, 1, ?, ?, ?)");
        // Argon Prime's sun of 3 matches the SOLAR_CICL row with SUN 3, while Dark Sector has a
        // null sun.
        run(sector, {1, 0, 0, "Аргон Прайм", "Argon Prime", 3});
        run(sector, {2, 1, 0, "Тёмный сектор", "Dark Sector", none});
        transaction.commit();
    }
};

} // namespace korvalt::test

// The planner on the shipped databases: the figures of a complex as a player
// works them out by hand from the station's and the wares' reference rows.

#include "CalcFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

#include <QTest>

using namespace korvalt;
using namespace korvalt::test::calc_window;
using korvalt::test::FakeShell;
namespace fx = korvalt::test;

namespace {

// Units per hour of one station row, by the planner's rule: units times the
// cycle's reciprocal, summed in single precision, times 3600.
double perHour(int units, int cycleSeconds)
{
    return double(float(double(units) / cycleSeconds)) * 3600;
}

// A resource the station buys: its units a cycle and its average price.
struct Bought
{
    const char *name;
    int units;
    int price;
};

// Checks each resource's row of the economics grid (units an hour and their
// cost) and adds their cost an hour to expenses.
void checkBought(const ui::Grid *grid, std::initializer_list<Bought> bought, int cycleSeconds,
                 double &expenses)
{
    for (const Bought &ware : bought) {
        const int row = rowWith(grid, 2, QString::fromUtf8(ware.name));
        QVERIFY2(row >= 0, ware.name);
        const double rate = perHour(ware.units, cycleSeconds);
        QCOMPARE(grid->cellText(4, row), money(rate));
        QCOMPARE(grid->cellText(5, row), money(rate * ware.price));
        expenses += rate * ware.price;
    }
}

} // namespace

class TestCalcShipped : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { fx::resetProfile(); }

    // The Argon 2 GJ shield factory of either game: one shield per 04:16:00 from
    // 3,840 energy cells, 640 ore and 2,560 Meatsteak Cahoonas; it costs
    // 12,268,020 Cr. The shield sells at 747,900 Cr on average (it once took the
    // 1 MJ shield's 5,192), energy at 16, ore at 128, cahoonas at 72.
    void shieldFactoryEarnsAtTheShieldsPrice_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<int>("factory");
        QTest::newRow("Terran Conflict") << QStringLiteral("korvalt.mdb") << 25;
        QTest::newRow("Reunion") << QStringLiteral("korvaltr.mdb") << 23;
    }
    void shieldFactoryEarnsAtTheShieldsPrice()
    {
        QFETCH(QString, database);
        QFETCH(int, factory);
        FakeShell shell;
        QVERIFY(shell.openShipped(database));
        fx::ScriptedDialogs dialogs; // any box fails the test
        auto w = openWindow(shell);
        addByCatalogue(*w, factory, 1);
        QVERIFY(dialogs.shown().isEmpty());

        const int cycle = 4 * 3600 + 16 * 60;
        const double shields = perHour(1, cycle);

        const ui::Grid *grid = gridPrice(*w);
        const int shield = rowWith(grid, 2, QStringLiteral("Щит 2 ГДж"));
        QVERIFY(shield >= 0);
        QCOMPARE(grid->cellText(3, shield), money(shields));
        QCOMPARE(grid->cellText(6, shield), money(shields * 747900));
        QCOMPARE(count(shell, "SELECT PRICE_WARE FROM PRICE WHERE ID_WARE = 19003"), 747900);
        double expenses = 0;
        checkBought(grid, {{"Батареи", 3840, 16}, {"Руда", 640, 128}, {"Мясные кахуны", 2560, 72}}, cycle,
                    expenses);
        QVERIFY(!QTest::currentTestFailed());
        const double income = shields * 747900;
        QCOMPARE(grid->cellText(3, rowWith(grid, 2, QStringLiteral("Доходы:"))), money(income) + " кр/час");
        QCOMPARE(grid->cellText(3, rowWith(grid, 2, QStringLiteral("Прибыль:"))),
                 money(income - expenses) + " кр/час");
        QCOMPARE(grid->cellText(3, rowWith(grid, 2, QStringLiteral("Общие затраты:"))),
                 money(12268020) + " кр.");
        // 12,268,020 Cr at about 98,489.07 Cr an hour.
        QCOMPARE(grid->cellText(3, rowWith(grid, 2, QStringLiteral("Время окупаемости:"))),
                 QStringLiteral("124:33:44 час."));
    }

    // The Ion Mine Fab makes 3 Ion Mines and the Tracker Mine Fab 6 Tracker
    // Mines a 34:00 cycle, each from 510 energy cells: at the average prices
    // (20,216 and 10,108 Cr) the two earn the same. Once the products followed
    // the names but not their amounts, and one fab earned four times the other.
    void mineFabsEarnAlike_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<int>("factory");
        QTest::addColumn<QString>("ware");
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("price");
        QTest::newRow("Terran Conflict, Ion Mine Fab")
            << QStringLiteral("korvalt.mdb") << 85 << QStringLiteral("Ионная мина") << 3 << 20216;
        QTest::newRow("Terran Conflict, Tracker Mine Fab")
            << QStringLiteral("korvalt.mdb") << 174 << QStringLiteral("Мина-преследователь") << 6 << 10108;
        QTest::newRow("Reunion, Ion Mine Fab")
            << QStringLiteral("korvaltr.mdb") << 78 << QStringLiteral("Ионная мина") << 3 << 20216;
        QTest::newRow("Reunion, Tracker Mine Fab")
            << QStringLiteral("korvaltr.mdb") << 159 << QStringLiteral("Мина-преследователь") << 6 << 10108;
    }
    void mineFabsEarnAlike()
    {
        QFETCH(QString, database);
        QFETCH(int, factory);
        QFETCH(QString, ware);
        QFETCH(int, units);
        QFETCH(int, price);
        FakeShell shell;
        QVERIFY(shell.openShipped(database));
        fx::ScriptedDialogs dialogs;
        auto w = openWindow(shell);
        addByCatalogue(*w, factory, 1);
        QVERIFY(dialogs.shown().isEmpty());

        const int cycle = 34 * 60;
        const ui::Grid *grid = gridPrice(*w);
        const int mines = rowWith(grid, 2, ware);
        QVERIFY(mines >= 0);
        QCOMPARE(grid->cellText(3, mines), money(perHour(units, cycle)));
        const double income = perHour(units, cycle) * price;
        QCOMPARE(grid->cellText(3, rowWith(grid, 2, QStringLiteral("Доходы:"))), money(income) + " кр/час");
        // The same figure for either fab: 107,025.88 Cr an hour.
        QCOMPARE(money(income), money(107025.88));
        const double energy = perHour(510, cycle) * 16; // 900 cells an hour
        QCOMPARE(grid->cellText(3, rowWith(grid, 2, QStringLiteral("Прибыль:"))),
                 money(income - energy) + " кр/час");
    }

    // The Gauss Cannon Ammunition Forge (Terran Conflict only): 4 crates a 14:00
    // cycle from 210 energy cells, 35 ore and 140 Nostrop oil, at the estimated
    // 6,400 Cr a crate; the forge costs 4,187,592 Cr.
    void gaussForgeAsItsRowsGiveIt()
    {
        FakeShell shell;
        QVERIFY(shell.openShipped(QStringLiteral("korvalt.mdb")));
        fx::ScriptedDialogs dialogs;
        auto w = openWindow(shell);
        addByCatalogue(*w, 217, 1);
        QVERIFY(dialogs.shown().isEmpty());

        const int cycle = 14 * 60;
        const ui::Grid *grid = gridPrice(*w);
        const int crates = rowWith(grid, 2, QStringLiteral("Боеприпасы для пушки Гаусса"));
        QVERIFY(crates >= 0);
        QCOMPARE(grid->cellText(3, crates), money(perHour(4, cycle)));
        QCOMPARE(grid->cellText(6, crates), money(perHour(4, cycle) * 6400));
        QCOMPARE(count(shell, "SELECT PRICE_WARE FROM PRICE WHERE ID_WARE = 19026"), 6400);
        // 900 cells, 150 ore and 600 oil an hour.
        double expenses = 0;
        checkBought(grid, {{"Батареи", 210, 16}, {"Руда", 35, 128}, {"Масло ностроп", 140, 72}}, cycle,
                    expenses);
        QVERIFY(!QTest::currentTestFailed());
        const double income = perHour(4, cycle) * 6400; // 109,714.29
        QCOMPARE(grid->cellText(3, rowWith(grid, 2, QStringLiteral("Доходы:"))), money(income) + " кр/час");
        QCOMPARE(grid->cellText(3, rowWith(grid, 2, QStringLiteral("Расходы:"))),
                 money(expenses) + " кр/час");
        QCOMPARE(grid->cellText(3, rowWith(grid, 2, QStringLiteral("Прибыль:"))),
                 money(income - expenses) + " кр/час");
        QCOMPARE(grid->cellText(3, rowWith(grid, 2, QStringLiteral("Общие затраты:"))),
                 money(4187592) + " кр.");
        // 4,187,592 Cr at about 32,914.29 Cr an hour: 127.2272 hours.
        QCOMPARE(grid->cellText(3, rowWith(grid, 2, QStringLiteral("Время окупаемости:"))),
                 QStringLiteral("127:13:37 час."));
    }
};

KORVALT_TEST_MAIN(TestCalcShipped)
#include "tst_calcshipped.moc"

// The test run's core: set-up from the database and the per-second step.

#include "TestRunFixture.h"

#include "base/Game.h"
#include "planner/ComplexStore.h"
#include "support/TestEnv.h"
#include "testrun/ComplexRun.h"
#include "testrun/TestSetup.h"

#include <QLocale>
#include <QTest>

#include <limits>
#include <memory>

using namespace korvalt;
using namespace korvalt::testrun;

namespace {

// Index of a product in a section by its ware id.
int productIndex(const ComplexRun &run, Section section, int wareId)
{
    const QVector<ProductStock> &products = run.products(section);
    for (int i = 0; i < products.size(); ++i) {
        if (products[i].wareId == wareId)
            return i;
    }
    return -1;
}

const ProductStock &product(const ComplexRun &run, Section section, int wareId)
{
    return run.products(section).at(productIndex(run, section, wareId));
}

const ResourceStock &resource(const ComplexRun &run, int wareId)
{
    for (const ResourceStock &r : run.state().resources) {
        if (r.wareId == wareId)
            return r;
    }
    qFatal("no resource %d", wareId);
}

} // namespace

class TestComplexRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<Database> db;
    int connection = 0;

    QSqlDatabase h() const { return db->handle(); }

    TestSetup setup(const QString &language = QStringLiteral("RUS"), const QString &game = GameTerranConflict)
    {
        return loadTestSetup(h(), test::TestComplex, language, game);
    }

    // A started run of the fixture, with a random source that always answers `pick`.
    // The hourly sales of surplus energy and ore are set to 0, so that the ore a
    // test puts into the warehouse stays there.
    std::unique_ptr<ComplexRun> startedRun(int pick = 0)
    {
        auto run = std::make_unique<ComplexRun>([pick](int n) { return std::min(pick, n - 1); });
        run->load(setup());
        for (int i = 0; i < run->plan().sales.size(); ++i)
            run->setPlanAmount(PlanGroup::Sales, i, 0);
        run->setStarted(true);
        return run;
    }

    static void steps(ComplexRun &run, int seconds)
    {
        for (int i = 0; i < seconds; ++i)
            run.step();
    }

    // A step that refuses a trade: the run pauses and the message's numbers are
    // returned (none when the step went through).
    static QStringList refusedStep(ComplexRun &run)
    {
        try {
            run.step();
        } catch (const MoneyOverflow &e) {
            return e.message().args;
        }
        return {};
    }

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<Database>(QStringLiteral("testrun-%1").arg(++connection));
        QVERIFY(test::openFreshDatabase(*db, QStringLiteral("testrun")));
        test::makeTestComplex(h());
    }

    void cleanup() { db.reset(); }

    // --- set-up --------------------------------------------------------------------

    void setupTakesCatalogueMineAndSolarValues()
    {
        const TestSetup s = setup();
        QCOMPARE(s.endProducts.size(), 1);
        const ProductSetup &weapons = s.endProducts[0];
        QCOMPARE(weapons.wareId, 3001);
        QCOMPARE(weapons.name, QStringLiteral("Оружие"));
        QCOMPARE(weapons.capacity, 20);
        QCOMPARE(weapons.units.size(), 1);
        // The factory runs its type, not the stale values of its row.
        const UnitSetup &forge = weapons.units[0];
        QCOMPARE(forge.cycleSeconds, 10);
        QCOMPARE(forge.units, 5);
        QCOMPARE(forge.resources, (std::array<int, 3>{2023, 1002, 0}));
        QCOMPARE(forge.resourceUnits, (std::array<int, 3>{4, 2, 0}));

        QCOMPARE(s.intermediates.size(), 2); // by ware id: energy, then ore
        const ProductSetup &energy = s.intermediates[0];
        QCOMPARE(energy.wareId, 2013);
        QCOMPARE(energy.capacity, 150); // plant 100 + mine's energy storage 50
        QCOMPARE(energy.units[0].stationName, QStringLiteral("Солнечная электростанция M"));
        QCOMPARE(energy.units[0].cycleSeconds, 30); // the row's cycle, the type's units
        QCOMPARE(energy.units[0].units, 10);
        const ProductSetup &ore = s.intermediates[1];
        QCOMPARE(ore.capacity, 100); // mine 60 + forge's ore storage 40
        QCOMPARE(ore.units[0].cycleSeconds, 20);
        QCOMPARE(ore.units[0].units, 6);
        QCOMPARE(ore.units[0].resourceUnits[0], 3);

        QCOMPARE(s.resources.size(), 2);
        QCOMPARE(s.resources[0].wareId, 1001);
        QCOMPARE(s.resources[0].capacity, 500);
        QCOMPARE(s.resources[1].wareId, 1002);
        QCOMPARE(s.resources[1].name, QStringLiteral("Пища"));
        QCOMPARE(s.resources[1].capacity, 1000);
        QVERIFY(!s.prices.contains(2013));
        QCOMPARE(s.prices.value(2023), 50);
    }

    void setupInEnglish()
    {
        const TestSetup s = setup(QStringLiteral("ENG"));
        QCOMPARE(s.endProducts[0].name, QStringLiteral("Weapons"));
        QCOMPARE(s.endProducts[0].units[0].stationName, QStringLiteral("Weapon Forge"));
        QCOMPARE(s.resources[0].name, QStringLiteral("Crystals"));
    }

    void reunionSolarPlantSharesItsRow()
    {
        exec(h(), "UPDATE COMPLEX SET COL_VO_FABRIC = 3, SHTUK = 76, SHTUK_RES1 = 7 WHERE ID_PRODUCT = 2013");
        const TestSetup tc = setup();
        QCOMPARE(tc.intermediates[0].units.size(), 3);
        QCOMPARE(tc.intermediates[0].units[0].units, 10); // the type's
        const TestSetup r = setup(QStringLiteral("RUS"), GameReunion);
        QCOMPARE(r.intermediates[0].units.size(), 3);
        QCOMPARE(r.intermediates[0].units[2].units, 25);           // 76 / 3
        QCOMPARE(r.intermediates[0].units[2].resourceUnits[0], 2); // 7 / 3
    }

    // A warehouse past what the run holds is refused with the ware's name in the
    // interface language, as the grids show it; its number only in the details.
    void warehouseTooLargeNamesTheWare_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("details");
        const QString forge =
            QStringLiteral("UPDATE COMPLEX SET COL_VO_FABRIC = 2147483647 WHERE ID_FABS = 30");
        QTest::newRow("end product") << forge << "RUS"
                                     << QStringLiteral(
                                            "Склад товара «Оружие» больше, чем может вместить испытание.")
                                     << QStringLiteral("Ware 3001: a warehouse of 42949672940 units.");
        QTest::newRow("end product, English")
            << forge << "ENG"
            << QStringLiteral("The warehouse of \"Weapons\" is larger than the run can hold.")
            << QStringLiteral("Ware 3001: a warehouse of 42949672940 units.");
        const QString food =
            QStringLiteral("UPDATE FABS_ID SET SCLAD = 1, SCLAD_RES2 = 2147483647 WHERE ID = 30; "
                           "UPDATE COMPLEX SET COL_VO_FABRIC = 2 WHERE ID_FABS = 30");
        QTest::newRow("bought resource")
            << food << "RUS" << QStringLiteral("Склад товара «Пища» больше, чем может вместить испытание.")
            << QStringLiteral("Ware 1002: a warehouse of 4294967294 units.");
        QTest::newRow("bought resource, English")
            << food << "ENG" << QStringLiteral("The warehouse of \"Food\" is larger than the run can hold.")
            << QStringLiteral("Ware 1002: a warehouse of 4294967294 units.");
    }
    void warehouseTooLargeNamesTheWare()
    {
        QFETCH(QString, change);
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(QString, details);
        for (const QString &statement : change.split(QStringLiteral("; ")))
            exec(h(), statement);
        try {
            setup(language);
            QFAIL("the warehouse was not refused");
        } catch (const Translated<DbError> &e) {
            const LanguageMessage &message = static_cast<const LanguageError &>(e).message();
            QCOMPARE(message.in(language), text);
            QCOMPARE(message.details, details);
        }
    }

    void stationWithoutTypeRunsOnItsRow()
    {
        exec(h(), "DELETE FROM FABS_ID WHERE ID = 30");
        exec(h(), "UPDATE COMPLEX SET COL_VO_FABRIC = 2, SHTUK = 10, SHTUK_RES1 = 8 WHERE ID_FABS = 30");
        const TestSetup s = setup();
        const UnitSetup &forge = s.endProducts[0].units[1];
        QCOMPARE(forge.stationName, QStringLiteral("Оружейная"));
        QCOMPARE(forge.cycleSeconds, 60);
        QCOMPARE(forge.units, 5);
        QCOMPARE(forge.resourceUnits[0], 4);
        QCOMPARE(s.endProducts[0].capacity, 0);
    }

    // An older database may hold a cycle of 00:00:00, or none: that station can't
    // run; it stands idle, marked short, and the rest of the complex runs.
    void stationThatCantRunStandsIdle_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("ware"); // the product of the station that can't run
        QTest::addColumn<QString>("station");
        QTest::newRow("type's cycle 00:00:00")
            << "UPDATE FABS_ID SET CICL = '00:00:00' WHERE ID = 30" << 3001 << "Оружейная";
        QTest::newRow("row's cycle 00:00:00")
            << "UPDATE COMPLEX SET CICL = '00:00:00' WHERE ID_FABS = 30" << 3001 << "Оружейная";
        QTest::newRow("mine without a cycle")
            << "UPDATE COMPLEX SET CICL = NULL WHERE ID_FABS = 20" << 2023 << "Рудная шахта";
        QTest::newRow("malformed solar cycle")
            << "UPDATE COMPLEX SET CICL = 'abc' WHERE ID_FABS = 10" << 2013 << "Солнечная электростанция M";
    }
    void stationThatCantRunStandsIdle()
    {
        QFETCH(QString, change);
        QFETCH(int, ware);
        QFETCH(QString, station);
        exec(h(), change);
        const TestSetup s = setup();
        QCOMPARE(s.idleStations, QStringList{station});
        QCOMPARE(s.stationRows.size(), 2); // the rates leave it out
        const Section section = ware == 3001 ? Section::EndProducts : Section::Intermediates;

        auto run = startedRun();
        const Unit &idle = product(*run, section, ware).units[0];
        QVERIFY(!idle.setup.canRun);
        QCOMPARE(idle.state, UnitState::Short);
        QCOMPARE(idle.remaining, 0);
        steps(*run, 120);
        QVERIFY(!idle.started);
        QCOMPARE(idle.progress, 0);
        QCOMPARE(idle.state, UnitState::Short);
        // Switched off and on again, it still stands with its mark.
        run->setUnitOn(section, productIndex(*run, section, ware), 0, false);
        QCOMPARE(idle.state, UnitState::Off);
        run->setUnitOn(section, productIndex(*run, section, ware), 0, true);
        QCOMPARE(idle.state, UnitState::Short);
        QVERIFY(!idle.started);
        // The rest of the complex runs: the solar power plant makes energy.
        if (ware != 2013)
            QVERIFY(product(*run, Section::Intermediates, 2013).units[0].progress > 0);
        QCOMPARE(loadTestStationRows(h(), test::TestComplex).size(), 2);
    }

    // --- the step ------------------------------------------------------------------

    void unitStartsOnlyWithItsResources()
    {
        auto run = startedRun();
        run->step(); // nothing bought yet: every unit is short
        const Unit &plant = product(*run, Section::Intermediates, 2013).units[0];
        QCOMPARE(plant.state, UnitState::Short);
        QVERIFY(!plant.started);
        QCOMPARE(resource(*run, 1001).state, UnitState::Short);
        QCOMPARE(product(*run, Section::EndProducts, 3001).units[0].state, UnitState::Short);

        run->step(); // the hourly purchase comes first, then the plant starts
        QCOMPARE(plant.state, UnitState::Working);
        QVERIFY(plant.started);
        QCOMPARE(plant.remaining, 29);
        QCOMPARE(plant.progress, 3);
        QCOMPARE(resource(*run, 1001).available, 119);
        QCOMPARE(resource(*run, 1001).state, UnitState::Working);
        // The forge has food now but no ore: it takes nothing.
        QCOMPARE(resource(*run, 1002).available, 120);
        QVERIFY(!product(*run, Section::EndProducts, 3001).units[0].started);
    }

    void cyclesDeliverAlongTheChain()
    {
        auto run = startedRun();
        steps(*run, 30);
        QCOMPARE(product(*run, Section::Intermediates, 2013).stock, 0);
        run->step(); // second 31: the plant's 30 s cycle begun at second 2 ends, and the mine,
                     // stepped after it, takes its energy in the same second
        QCOMPARE(product(*run, Section::Intermediates, 2013).stock, 7);
        steps(*run, 19); // second 50: six ore
        QCOMPARE(product(*run, Section::Intermediates, 2023).stock, 6);
        run->step(); // second 51: the forge takes 4 ore and 2 food
        QCOMPARE(product(*run, Section::Intermediates, 2023).stock, 2);
        QCOMPARE(resource(*run, 1002).available, 118);
        steps(*run, 8);
        QCOMPARE(run->state().money.income(), 0);
        run->step(); // second 60: five weapons, sold at once
        QCOMPARE(product(*run, Section::EndProducts, 3001).stock, 0);
        QCOMPARE(run->state().money.income(), 500);
        QCOMPARE(run->state().money.expenses(), 120 * 10 + 120 * 3);
        QCOMPARE(run->state().money.profit(), 500 - 1560);
    }

    void hourlyPurchaseAtTheTopOfTheHour()
    {
        auto run = startedRun();
        run->step();
        QCOMPARE(run->state().money.expenses(), 0);
        run->step(); // 00:00:01 -> 00:00:02
        QCOMPARE(run->plan().purchases[0].amount, 120);
        QCOMPARE(run->state().money.expenses(), 120 * 10 + 120 * 3);
        const qint64 afterFirstHour = run->state().money.expenses();
        steps(*run, 3599);
        QCOMPARE(run->state().money.expenses(), afterFirstHour);
        run->step(); // 01:00:01 -> 01:00:02
        QVERIFY(run->state().money.expenses() > afterFirstHour);
        QCOMPARE(run->clock().secondOfDay(), 3602);
    }

    // The hourly trade runs top-up, sale, purchase, in this order. A trade whose
    // money a total can't take is not made and moves no goods; the others are, the
    // units take their step, and at the end of the second the run pauses with the
    // first refusal. The forge's row eats ore every 10 s, so ore (1080 made, 1440
    // eaten an hour) is topped up and energy (1200 made, 540 eaten) sold. The mine
    // and the forge are off: ore stays at 0 and the plant fills the energy warehouse
    // (150) from the crystals bought in the first hour and holds its next batch. The
    // first hour trades nothing else; the second tops up 10 ore, sells 12 energy
    // (the plant's held batch then goes in, in the same second) and buys 10 food,
    // with the totals of a long rich run: the income 3e9, the expenses 1e10 below
    // the top of their range.
    void hourlyTradeOrder_data()
    {
        QTest::addColumn<QList<int>>("dearWares"); // priced at 2 000 000 000 credits
        QTest::addColumn<QString>("refusal");      // the message's key; "" none
        QTest::addColumn<int>("ore");
        QTest::addColumn<int>("energy");
        QTest::addColumn<int>("food");
        QTest::addColumn<int>("moreExpenses");
        QTest::newRow("all three") << QList<int>{} << "" << 10 << 148 << 10 << 10 * 50 + 10 * 3;
        QTest::newRow("top-up refused") << QList<int>{2023} << "txt108" << 0 << 148 << 10 << 10 * 3;
        QTest::newRow("sale refused") << QList<int>{2013} << "txt107" << 10 << 150 << 10 << 10 * 50 + 10 * 3;
        QTest::newRow("purchase refused") << QList<int>{1002} << "txt108" << 10 << 148 << 0 << 10 * 50;
        QTest::newRow("top-up and sale refused: the top-up named")
            << QList<int>{2023, 2013} << "txt108" << 0 << 150 << 10 << 10 * 3;
        QTest::newRow("sale and purchase refused: the sale named")
            << QList<int>{2013, 1002} << "txt107" << 10 << 150 << 0 << 10 * 50;
    }
    void hourlyTradeOrder()
    {
        QFETCH(QList<int>, dearWares);
        QFETCH(QString, refusal);
        QFETCH(int, ore);
        QFETCH(int, energy);
        QFETCH(int, food);
        QFETCH(int, moreExpenses);
        exec(h(), "UPDATE COMPLEX SET CICL = '00:00:10' WHERE ID_FABS = 30");
        TestSetup s = setup();
        for (int ware : dearWares)
            s.prices[ware] = 2000000000;
        ComplexRun run([](int) { return 0; });
        run.load(s);
        QCOMPARE(run.plan().topUps.size(), 1);
        QCOMPARE(run.plan().topUps[0].wareId, 2023);
        QCOMPARE(run.plan().sales.size(), 1);
        QCOMPARE(run.plan().sales[0].wareId, 2013);
        QCOMPARE(run.plan().purchases[1].wareId, 1002);
        run.setPlanAmount(PlanGroup::TopUps, 0, 0);
        run.setPlanAmount(PlanGroup::Sales, 0, 0);
        run.setPlanAmount(PlanGroup::Purchases, 1, 0);
        run.setUnitOn(Section::Intermediates, productIndex(run, Section::Intermediates, 2023), 0, false);
        run.setUnitOn(Section::EndProducts, 0, 0, false);
        run.setStarted(true);
        steps(run, 3601); // to 01:00:01
        const Unit &plant = product(run, Section::Intermediates, 2013).units[0];
        QCOMPARE(product(run, Section::Intermediates, 2023).stock, 0);
        QCOMPARE(product(run, Section::Intermediates, 2013).stock, 150);
        QCOMPARE(plant.heldBatch, 10);
        QCOMPARE(resource(run, 1002).available, 0);
        QCOMPARE(run.state().money.expenses(), 120 * 10);
        const qint64 top = std::numeric_limits<qint64>::max();
        MoneyTotals &money = const_cast<RunState &>(run.state()).money;
        QVERIFY(money.trySale(1, top - Q_INT64_C(3000000000)));
        QVERIFY(money.tryPurchase(1, top - Q_INT64_C(10000000000) - 120 * 10));
        const qint64 income = money.income();
        const qint64 expenses = money.expenses();

        run.setPlanAmount(PlanGroup::TopUps, 0, 10);
        run.setPlanAmount(PlanGroup::Sales, 0, 12);
        run.setPlanAmount(PlanGroup::Purchases, 0, 0);
        run.setPlanAmount(PlanGroup::Purchases, 1, 10);
        try {
            run.step();
            QCOMPARE(QString(), refusal);
            QVERIFY(run.started());
        } catch (const MoneyOverflow &e) {
            QCOMPARE(QString::fromLatin1(e.message().key), refusal);
            QVERIFY(!run.started());
        }
        QCOMPARE(run.clock().secondOfDay(), 3602);
        QCOMPARE(product(run, Section::Intermediates, 2023).stock, ore);
        QCOMPARE(product(run, Section::Intermediates, 2013).stock, energy);
        QCOMPARE(plant.heldBatch, energy == 150 ? 10 : 0);
        QCOMPARE(resource(run, 1002).available, food);
        QCOMPARE(run.state().money.expenses(), expenses + moreExpenses);
        QCOMPARE(run.state().money.income(), income); // energy has no price but the dear one
        QCOMPARE(run.state().money.profit(), income - expenses - moreExpenses);

        // Resumed, the run goes on; no trade of the hour is made again.
        run.setStarted(true);
        QCOMPARE(refusedStep(run), QStringList());
        QVERIFY(run.started());
        QCOMPARE(product(run, Section::Intermediates, 2023).stock, ore);
        QCOMPARE(product(run, Section::Intermediates, 2013).stock, energy);
        QCOMPARE(resource(run, 1002).available, food);
        QCOMPARE(run.state().money.expenses(), expenses + moreExpenses);
        QCOMPARE(run.state().money.income(), income);
    }

    void purchaseSwitchedOffBuysNothing()
    {
        auto run = startedRun();
        run->setPurchase(0, false);
        QCOMPARE(resource(*run, 1001).state, UnitState::Off);
        steps(*run, 2);
        QCOMPARE(resource(*run, 1001).available, 0);
        QCOMPARE(resource(*run, 1001).state, UnitState::Off); // short, but it shows switched off
        QCOMPARE(run->state().money.expenses(), 120 * 3);
    }

    void fullWarehouseHoldsTheBatch()
    {
        auto run = startedRun();
        run->setSells(0, false);
        // Ore and food for five forge cycles, at once.
        run->setPlanAmount(PlanGroup::Additions, 1, 100);
        run->addToWarehouse(1);
        QCOMPARE(product(*run, Section::Intermediates, 2023).stock, 100);
        QCOMPARE(run->state().money.expenses(), 100 * 50);
        steps(*run, 41); // four cycles from second 2: 20 weapons, the warehouse is full
        const ProductStock &weapons = product(*run, Section::EndProducts, 3001);
        QCOMPARE(weapons.stock, 20);
        QCOMPARE(weapons.units[0].heldBatch, 0);
        steps(*run, 10); // the fifth batch does not fit
        QCOMPARE(weapons.stock, 20);
        QCOMPARE(weapons.units[0].heldBatch, 5);
        const int oreLeft = product(*run, Section::Intermediates, 2023).stock;
        steps(*run, 5); // held: no new cycle, no ore taken
        QCOMPARE(weapons.units[0].heldBatch, 5);
        QVERIFY(!weapons.units[0].started);
        QCOMPARE(product(*run, Section::Intermediates, 2023).stock, oreLeft);

        run->setSells(0, true); // the held batch is delivered once, with the stock
        run->step();
        QCOMPARE(weapons.units[0].heldBatch, 0);
        QCOMPARE(weapons.stock, 0);
        QCOMPARE(run->state().money.income(), 25 * 100);
    }

    void switchedOffUnitStops()
    {
        auto run = startedRun();
        const int ore = productIndex(*run, Section::Intermediates, 2023);
        run->setPlanAmount(PlanGroup::Additions, ore, 100);
        run->addToWarehouse(ore);
        run->setUnitOn(Section::EndProducts, 0, 0, false);
        const Unit &forge = product(*run, Section::EndProducts, 3001).units[0];
        QCOMPARE(forge.state, UnitState::Off);
        steps(*run, 20);
        QVERIFY(!forge.started);
        QCOMPARE(product(*run, Section::Intermediates, 2023).stock, 100);

        // On again: it starts at once (taking its resources), even while paused.
        run->setStarted(false);
        run->setUnitOn(Section::EndProducts, 0, 0, true);
        QVERIFY(forge.started);
        QCOMPARE(product(*run, Section::Intermediates, 2023).stock, 96);
        run->setStarted(true);
        run->step(); // 10 %
        run->setUnitOn(Section::EndProducts, 0, 0, false);
        steps(*run, 9); // past 0 %: the cycle is finished
        QCOMPARE(run->state().money.income(), 500);
        steps(*run, 20);
        QCOMPARE(run->state().money.income(), 500);
        QCOMPARE(product(*run, Section::Intermediates, 2023).stock, 96);
    }

    void unitSwitchedOffAtZeroPercentFreezes()
    {
        exec(h(), "UPDATE FABS_ID SET CICL = '00:05:00' WHERE ID = 30"); // 300 s: 1 s is still 0 %
        auto run = startedRun();
        run->setPlanAmount(PlanGroup::Additions, 1, 8);
        run->addToWarehouse(1);
        steps(*run, 2);
        const Unit &forge = product(*run, Section::EndProducts, 3001).units[0];
        QVERIFY(forge.started);
        QCOMPARE(forge.progress, 0);
        run->setUnitOn(Section::EndProducts, 0, 0, false);
        steps(*run, 10);
        QCOMPARE(forge.remaining, 299);
        run->setUnitOn(Section::EndProducts, 0, 0, true); // goes on, takes nothing again
        run->step();
        QCOMPARE(forge.remaining, 298);
        QCOMPARE(product(*run, Section::Intermediates, 2023).stock, 4);
    }

    void stockEqualToTheNeedIsEnough()
    {
        auto run = startedRun();
        run->setPlanAmount(PlanGroup::Additions, 1, 4);
        run->addToWarehouse(1);
        steps(*run, 2);
        QVERIFY(product(*run, Section::EndProducts, 3001).units[0].started);
        QCOMPARE(product(*run, Section::Intermediates, 2023).stock, 0);
    }

    void randomSaleOnlyInSaleMinutes()
    {
        auto run = startedRun(3); // sells 3 of each delivery's amount
        run->setSaleMode(SaleMode::Random);
        run->setPlanAmount(PlanGroup::Additions, 1, 100);
        run->addToWarehouse(1);
        steps(*run, 11); // second 11, minute 0: 5 made, 3 sold
        const ProductStock &weapons = product(*run, Section::EndProducts, 3001);
        QCOMPARE(weapons.stock, 2);
        QCOMPARE(run->state().money.income(), 300);
        steps(*run, 40); // four more deliveries within minute 0
        QCOMPARE(weapons.stock, 10);
        QCOMPARE(run->state().money.income(), 1500);
        steps(*run, 10); // 00:01:01: stored, not sold
        QCOMPARE(run->clock().secondOfDay(), 61);
        QCOMPARE(weapons.stock, 15);
        QCOMPARE(run->state().money.income(), 1500);
    }

    void randomSaleWhileTheBatchIsHeldSellsFromTheStock()
    {
        auto run = startedRun(1);
        run->setSells(0, false);
        run->setPlanAmount(PlanGroup::Additions, 1, 100);
        run->addToWarehouse(1);
        steps(*run, 51); // 20 in the warehouse, a batch held
        QCOMPARE(product(*run, Section::EndProducts, 3001).units[0].heldBatch, 5);
        run->setSells(0, true);
        run->setSaleMode(SaleMode::Random);
        run->step(); // minute 0: 1 sold of 25, the other 24 don't fit: the sale comes off the stock
        const ProductStock &weapons = product(*run, Section::EndProducts, 3001);
        QCOMPARE(weapons.stock, 19);
        QCOMPARE(weapons.units[0].heldBatch, 5);
        QCOMPARE(run->state().money.income(), 100);
    }

    void resetReturnsToZeroAndTheClockGoesOn()
    {
        auto run = startedRun();
        steps(*run, 70);
        QVERIFY(run->state().money.expenses() > 0);
        run->setSaleMode(SaleMode::Random);
        run->setUnitOn(Section::EndProducts, 0, 0, false);
        run->load(setup());
        QVERIFY(!run->started());
        QCOMPARE(run->saleMode(), SaleMode::Permanently);
        QCOMPARE(run->state().money.income(), 0);
        QCOMPARE(run->state().money.expenses(), 0);
        QCOMPARE(run->state().money.profit(), 0);
        QCOMPARE(product(*run, Section::Intermediates, 2013).stock, 0);
        QCOMPARE(resource(*run, 1001).available, 0);
        const Unit &forge = product(*run, Section::EndProducts, 3001).units[0];
        QVERIFY(forge.on);
        QCOMPARE(forge.remaining, 10);
        QCOMPARE(run->clock().secondOfDay(), 70);
        run->step(); // paused
        QCOMPARE(run->clock().secondOfDay(), 70);
    }

    // Ten Argon solar power plants XL of the shipped Terran Conflict database, run
    // for a simulated month at the recommended plan: the income passes 2^31 credits
    // early on the clock's day 6, and the run goes on. By hand: each plant makes 5530 energy
    // cells (16 cr.) from 40 crystals (1684 cr.) in 215 s, so the ten can use
    // 6697.67 crystals an hour and buy 6697 at the top of each hour. 720 purchases
    // cost 720 × 6697 × 1684; the plants use every crystal bought (none is left),
    // 720 × 6697 / 40 = 120546 cycles, and at the end each of the ten is still in
    // its cycle: 120536 batches sold.
    void richComplexRunsForAMonth()
    {
        const QString path = test::freshDir(QStringLiteral("shipped")) + QStringLiteral("/korvalt.mdb");
        QVERIFY(test::copyShippedDatabase(QStringLiteral("korvalt.mdb"), path));
        Database shipped(test::uniqueName(QStringLiteral("rich")));
        QVERIFY(shipped.open(path));
        const QString rich = QStringLiteral("Солнечный");
        QVERIFY(planner::addFactories(shipped.handle(), {rich, GameTerranConflict}, 38, 10).ok());

        ComplexRun run([](int) { return 0; });
        run.load(loadTestSetup(shipped.handle(), rich, QStringLiteral("RUS"), GameTerranConflict));
        QCOMPARE(run.state().prices.value(2013), 16);
        QCOMPARE(run.state().prices.value(2053), 1684);
        QCOMPARE(run.plan().purchases.size(), 1);
        QCOMPARE(run.plan().purchases[0].amount, 6697);
        const ProductStock &energy = product(run, Section::EndProducts, 2013);
        QCOMPARE(energy.units.size(), 10);
        QCOMPARE(energy.units[0].setup.cycleSeconds, 215);
        QCOMPARE(energy.units[0].setup.units, 5530);
        QCOMPARE(energy.units[0].setup.resourceUnits[0], 40);

        run.setStarted(true);
        steps(run, 7 * 86400);
        QVERIFY(run.state().money.income() > std::numeric_limits<qint32>::max());
        steps(run, 23 * 86400);
        QVERIFY(run.started());
        QCOMPARE(run.clock().days(), 30);
        QCOMPARE(run.clock().secondOfDay(), 0);
        QCOMPARE(resource(run, 2053).available, 0);
        for (const Unit &plant : energy.units)
            QVERIFY(plant.started);
        QCOMPARE(run.state().money.expenses(), Q_INT64_C(8119978560)); // 720 × 6697 × 1684
        QCOMPARE(run.state().money.income(), Q_INT64_C(10665025280));  // 120536 × 5530 × 16
        QCOMPARE(run.state().money.profit(), Q_INT64_C(10665025280) - Q_INT64_C(8119978560));
    }

    // The totals are 64-bit; only a run of prices and batches near the largest the
    // database keeps leaves that range. A forge of 2147483647 weapons a batch at
    // 2147483647 credits each sells twice; the third sale would overflow: it is not
    // made, the batch goes into the warehouse (room for one batch), the rest of the
    // second runs (the mine takes its energy) and the run pauses. Resumed, it goes
    // on: the fourth batch, from the mine's ore, can't be sold either and waits for
    // room; at 00:10:00 a random sale of 4 weapons still fits and is credited once,
    // the next second's is refused. Every weapon made is stored, held or sold.
    void moneyOverflowKeepsTheBatch()
    {
        exec(h(), "UPDATE FABS_ID SET SHTUK = 2147483647, SCLAD = 2147483647 WHERE ID = 30");
        exec(h(), "UPDATE PRICE SET PRICE_WARE = 2147483647 WHERE ID_WARE = 3001");
        auto run = startedRun(4);
        run->setPlanAmount(PlanGroup::Additions, 1, 12); // ore for three cycles
        run->addToWarehouse(1);
        steps(*run, 30); // sold at seconds 11 and 21
        const qint64 batch = 2147483647;
        const qint64 price = 2147483647;
        const qint64 sale = batch * price;
        const qint64 expenses = 12 * 50 + 120 * 10 + 120 * 3;
        QCOMPARE(run->state().money.income(), 2 * sale);
        const ProductStock &weapons = product(*run, Section::EndProducts, 3001);
        const Unit &forge = weapons.units[0];
        auto plus = [](qint64 total, qint64 change) {
            return QStringList{QLocale().toString(total) + " + " + QLocale().toString(change)};
        };

        QCOMPARE(refusedStep(*run), plus(2 * sale, sale)); // second 31
        QVERIFY(!run->started());
        QCOMPARE(run->state().money.income(), 2 * sale);
        QCOMPARE(run->state().money.expenses(), expenses);
        QCOMPARE(run->state().money.profit(), 2 * sale - expenses);
        QCOMPARE(weapons.stock, batch);
        QCOMPARE(forge.heldBatch, 0);
        QVERIFY(!forge.started);
        QCOMPARE(forge.remaining, 10);
        QCOMPARE(product(*run, Section::Intermediates, 2023).stock, 0);
        QCOMPARE(product(*run, Section::Intermediates, 2013).stock, 7);
        QVERIFY(product(*run, Section::Intermediates, 2023).units[0].started);

        run->setStarted(true);
        steps(*run, 28); // to 00:00:59; the forge takes the mine's ore at second 51
        QVERIFY(run->started());
        QCOMPARE(refusedStep(*run), plus(2 * sale, 2 * sale)); // second 60
        QVERIFY(!run->started());
        QCOMPARE(weapons.stock, batch);
        QCOMPARE(forge.heldBatch, batch);
        QCOMPARE(run->state().money.income(), 2 * sale);

        run->setSaleMode(SaleMode::Random);
        run->setStarted(true);
        steps(*run, 540); // to 00:10:00: 4 sold of the stock, the batch still held
        QVERIFY(run->started());
        QCOMPARE(run->clock().secondOfDay(), 600);
        QCOMPARE(run->state().money.income(), 2 * sale + 4 * price);
        QCOMPARE(weapons.stock, batch - 4);
        QCOMPARE(forge.heldBatch, batch);
        QCOMPARE(refusedStep(*run), plus(2 * sale + 4 * price, 4 * price));
        QCOMPARE(run->state().money.income(), 2 * sale + 4 * price);
        QCOMPARE(weapons.stock, batch - 4);
        QCOMPARE(forge.heldBatch, batch);
        QCOMPARE(run->state().money.expenses(), expenses);
        // Four batches made: in the warehouse, held, or sold.
        QCOMPARE(qint64(weapons.stock) + forge.heldBatch + run->state().money.income() / price, 4 * batch);
        QCOMPARE(run->state().money.income() % price, 0);
    }

    // A refused purchase says that it was not made, and that the run has been
    // paused only when the refusal paused it: the hourly purchase at 00:00:02 of a
    // running run (the crystals first, 1200 credits), and Enter on an add item
    // (ore, 600 credits) while the run runs, after a pause, and before any start.
    // The expenses stand 100 credits below the top of their range.
    void refusalSaysPausedOnlyWhenItPausedTheRun_data()
    {
        QTest::addColumn<bool>("hourly");
        QTest::addColumn<int>("ranFor"); // seconds run before
        QTest::addColumn<bool>("running");
        QTest::newRow("hourly purchase, running") << true << 1 << true;
        QTest::newRow("add, running") << false << 1 << true;
        QTest::newRow("add, paused") << false << 1 << false;
        QTest::newRow("add, never started") << false << 0 << false;
    }
    void refusalSaysPausedOnlyWhenItPausedTheRun()
    {
        QFETCH(bool, hourly);
        QFETCH(int, ranFor);
        QFETCH(bool, running);
        auto run = startedRun();
        run->setStarted(ranFor > 0);
        steps(*run, ranFor);
        run->setStarted(running);
        MoneyTotals &money = const_cast<RunState &>(run->state()).money;
        QVERIFY(money.tryPurchase(1, std::numeric_limits<qint64>::max() - money.expenses() - 100));
        const MoneyTotals before = money;
        run->setPlanAmount(PlanGroup::Additions, 1, 12);
        QString english;
        QString russian;
        try {
            if (hourly)
                run->step();
            else
                run->addToWarehouse(1);
            QFAIL("the purchase went through");
        } catch (const MoneyOverflow &e) {
            english = e.message().in(LanguageEnglish);
            russian = e.message().in(LanguageRussian);
        }
        QVERIFY(!run->started());
        QCOMPARE(money.expenses(), before.expenses());
        QCOMPARE(product(*run, Section::Intermediates, 2023).stock, 0);
        QCOMPARE(run->plan().additions[1].amount, 12);
        const QString made =
            QLocale().toString(before.expenses()) + " + " + QLocale().toString(hourly ? 1200 : 600);
        QCOMPARE(english, "The expenses of the test run would leave the range of whole credits (" + made +
                              "). The purchase was not made." + (running ? " The run has been paused." : ""));
        QCOMPARE(russian, "Расходы испытания вышли бы за пределы целых кредитов (" + made +
                              "). Покупка не совершена." + (running ? " Испытание остановлено." : ""));
    }

    // --- the clock -----------------------------------------------------------------

    void clockText()
    {
        ComplexRun run;
        QCOMPARE(run.clock().text(QStringLiteral("RUS")), QStringLiteral("0д. 0:00:00"));
        run.load(setup());
        run.setStarted(true);
        run.step();
        QCOMPARE(run.clock().text(QStringLiteral("RUS")), QStringLiteral("0д. 00:00:01"));
        QCOMPARE(run.clock().text(QStringLiteral("ENG")), QStringLiteral("0d. 00:00:01"));
    }

    void dayTurnsAtMidnight()
    {
        RunClock clock;
        for (int i = 0; i < 86398; ++i)
            clock.advance();
        QCOMPARE(clock.text(QStringLiteral("RUS")), QStringLiteral("0д. 23:59:58"));
        clock.advance();
        QCOMPARE(clock.text(QStringLiteral("RUS")), QStringLiteral("0д. 23:59:59"));
        clock.advance();
        QCOMPARE(clock.text(QStringLiteral("RUS")), QStringLiteral("1д. 00:00:00"));
    }
};

KORVALT_TEST_MAIN(TestComplexRun)
#include "tst_complexrun.moc"

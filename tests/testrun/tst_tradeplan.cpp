// The test run's rates, recommended amounts and hourly trade.

#include "base/Game.h"
#include "planner/Rates.h"
#include "support/TestEnv.h"
#include "testrun/TradePlan.h"

#include <QLocale>
#include <QScopeGuard>
#include <QTest>

#include <limits>

using namespace korvalt;
using namespace korvalt::testrun;

namespace {

// Builds a complex row that turns out `units` of ware `product` every `cycle`, given as
// "hh:mm:ss", and uses no resource; the tests pass it to the rate and plan functions as one
// producer.
ComplexRow row(int id, const QString &name, const QString &cycle, int units, int product)
{
    ComplexRow r;
    r.id = id;
    r.nameFabs = name;
    r.cicl = cycle;
    r.shtuk = units;
    r.idProduct = product;
    return r;
}

// A consumer makes 1 unit of ware 9999 per cycle and uses `units` of `ware` per cycle through its
// first resource slot. Ware 9999 is none of the wares the tests ask about, so the row adds only to
// the consumption side.
ComplexRow consumer(int id, const QString &name, const QString &cycle, int ware, int units)
{
    ComplexRow r = row(id, name, cycle, 1, 9999);
    r.res1 = ware;
    r.shtukRes1 = units;
    return r;
}

// One intermediate (ware 7, price 10 unless none) and one bought resource (ware 8, price 3).
RunState state(int stock, int capacity, int available, int resourceCapacity, bool priced = true)
{
    RunState s;
    ProductStock product;
    product.wareId = 7;
    product.stock = stock;
    product.capacity = capacity;
    s.intermediates.push_back(product);
    ResourceStock resource;
    resource.wareId = 8;
    resource.available = available;
    resource.capacity = resourceCapacity;
    s.resources.push_back(resource);
    // Without a price row for ware 7, the tests below expect goods still to move while no money is
    // counted: in "without a price row" a top-up raises stock from 10 to 20 with expenses 0.
    if (priced)
        s.prices.insert(7, 10);
    s.prices.insert(8, 3);
    return s;
}

} // namespace

// Exercises the hourly rates, the recommended amounts of each plan group, the hourly and at-once
// trades on a RunState, and MoneyTotals' refusal of trades that would leave the 64-bit range.
class TestTradePlan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rates_data()
    {
        QTest::addColumn<QVector<ComplexRow>>("rows");
        QTest::addColumn<float>("production");
        QTest::addColumn<float>("consumption");
        // 3600 / 120 s = 30 cycles an hour; 30 × 5 = 150 made, and the consumer uses 5 per cycle
        // on the same clock, so 150 used.
        QTest::newRow("5 per 120 s") << QVector<ComplexRow>{row(1, "A", "00:02:00", 5, 1),
                                                            consumer(2, "B", "00:02:00", 1, 5)}
                                     << 150.0f << 150.0f;
        QTest::newRow("10 per 60 s") << QVector<ComplexRow>{row(1, "A", "00:01:00", 10, 1)} << 600.0f << 0.0f;
        // 3600 / 69 = 52.17…; QCOMPARE on floats compares fuzzily, so the truncated decimal still
        // matches.
        QTest::newRow("1 per 69 s") << QVector<ComplexRow>{row(1, "A", "00:01:09", 1, 1),
                                                           consumer(2, "B", "00:01:09", 1, 1)}
                                    << 52.1739159f << 52.1739159f;
        // The rates of several rows add up: 20 × 6 cycles = 120 plus 3 × 3600/69 = 156.52 gives
        // 276.52. The same sum holds for consumption, whatever the order of the rows.
        QTest::newRow("3 per 69 s and 20 per 600 s")
            << QVector<ComplexRow>{row(2, "Z", "00:10:00", 20, 1), row(1, "A", "00:01:09", 3, 1),
                                   consumer(3, "b", "00:10:00", 1, 20), consumer(4, "A", "00:01:09", 1, 3)}
            << 276.5217590f << 276.5217590f;
        // Only rows whose product is the asked ware count: this row makes ware 2, so ware 1 gets
        // no production.
        QTest::newRow("other wares") << QVector<ComplexRow>{row(1, "A", "00:01:00", 10, 2)} << 0.0f << 0.0f;
    }

    void rates()
    {
        QFETCH(QVector<ComplexRow>, rows);
        QFETCH(float, production);
        QFETCH(float, consumption);
        // Both rate functions take the ware id as their second argument, here ware 1.
        QCOMPARE(testProductionPerHour(rows, 1), production);
        QCOMPARE(testConsumptionPerHour(rows, 1), consumption);
    }

    void zeroCycleHasNoRate()
    {
        // A cycle of zero seconds has no hourly rate; the call throws planner::RateError rather
        // than returning a value.
        QVERIFY_THROWS_EXCEPTION(planner::RateError,
                                 testProductionPerHour({row(1, "A", "00:00:00", 5, 1)}, 1));
    }

    void recommendedAmounts_data()
    {
        QTest::addColumn<QVector<ComplexRow>>("rows");
        QTest::addColumn<int>("topUps");
        QTest::addColumn<int>("sales");
        QTest::addColumn<int>("amount");
        const ComplexRow made30 = row(1, "A", "00:02:00", 1, 7);  // 30 per hour
        // 91 units every 2 h = 45.5 an hour; against 30 this leaves a difference of 15.5, whose
        // whole part, 15, is the expected amount.
        const ComplexRow made45 = row(1, "A", "02:00:00", 91, 7); // 45.5 per hour
        const ComplexRow used30 = consumer(2, "B", "00:02:00", 7, 1);
        const ComplexRow used45 = consumer(2, "B", "02:00:00", 7, 91);
        // Consumer C uses 0 units per cycle, so its short 10-second cycle adds nothing and
        // production stays balanced with use.
        QTest::newRow("balanced") << QVector<ComplexRow>{made30, used30, consumer(3, "C", "00:00:10", 7, 0)}
                                  << 0 << 0 << 0;
        QTest::newRow("top-up") << QVector<ComplexRow>{made30, used45} << 1 << 0 << 15;
        QTest::newRow("sale") << QVector<ComplexRow>{made45, used30} << 0 << 1 << 15;
        // 1 made and 0.5 used an hour leaves a surplus of 0.5: a sale item is still listed, but
        // with amount 0, because the whole part is 0.
        QTest::newRow("below one unit")
            << QVector<ComplexRow>{row(1, "A", "01:00:00", 1, 7), consumer(2, "B", "02:00:00", 7, 1)} << 0
            << 1 << 0;
    }

    void recommendedAmounts()
    {
        QFETCH(QVector<ComplexRow>, rows);
        QFETCH(int, topUps);
        QFETCH(int, sales);
        QFETCH(int, amount);
        // An empty intermediate of capacity 100. Every row expects one addition item with amount 0
        // and maximum 100, whatever the rates.
        const RunState s = state(0, 100, 0, 100);
        TradePlan plan;
        recommendIntermediates(s, rows, plan);
        QCOMPARE(plan.additions.size(), 1);
        QCOMPARE(plan.additions[0].amount, 0);
        QCOMPARE(plan.additions[0].maximum, 100);
        QCOMPARE(plan.topUps.size(), topUps);
        QCOMPARE(plan.sales.size(), sales);
        if (topUps)
            QCOMPARE(plan.topUps[0].amount, amount);
        if (sales)
            QCOMPARE(plan.sales[0].amount, amount);
    }

    void recommendedPurchase_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("need"); // units per cycle of the unit using it, 0 for none
        QTest::addColumn<int>("amount");
        QTest::newRow("the whole hourly use") << 100 << 20 << 12;
        QTest::newRow("no unit uses it") << 100 << 0 << 12;
        // A purchase of the whole use would never fit: 30 only below the capacity
        // less what a waiting unit may have left (up to 19).
        QTest::newRow("capacity less the need") << 30 << 20 << 10;
        // Without a unit, the cap is one below the capacity: 5 − 1 = 4 instead of 12, since a
        // purchase may not fill the warehouse exactly.
        QTest::newRow("empty warehouse only") << 5 << 0 << 4;
        // Capacity 20 less the need 20 leaves no room, so nothing is recommended.
        QTest::newRow("need fills the warehouse") << 20 << 20 << 0;
    }

    void recommendedPurchase()
    {
        QFETCH(int, capacity);
        QFETCH(int, need);
        QFETCH(int, amount);
        // 12.9 units per hour: 129 per 36000 s (10 h).
        const QVector<ComplexRow> rows{consumer(1, "A", "10:00:00", 8, 129)};
        // Only the resource's capacity varies; state() gives resource 8 a price of 3 and nothing
        // available.
        RunState s = state(0, 100, 0, capacity);
        if (need > 0) {
            Unit unit;
            unit.setup.resources = {8, 0, 0};
            unit.setup.resourceUnits = {need, 0, 0};
            // The unit needing resource 8 is put on the intermediate; recommendPurchases evidently
            // finds the need there.
            s.intermediates[0].units.push_back(unit);
        }
        const QVector<PlanItem> items = recommendPurchases(s, rows);
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0].amount, amount);
        // 12.9 an hour is shown truncated to 12 as the rate, and the recommended amount never
        // exceeds it.
        QCOMPARE(items[0].hourlyRate, 12);
        QCOMPARE(items[0].maximum, capacity);
    }

    // 45.5 made and 30 used per hour: a surplus of 15, in a warehouse of 10
    // filled by batches of 4. A sale must leave stock, so 6 can be sold.
    void saleIsNoMoreThanCanBeSold()
    {
        RunState s = state(0, 10, 0, 100);
        Unit maker;
        maker.setup.units = 4;
        // A maker adding 4 per batch to a warehouse of 10 can fill it only from 6 or below, so 10
        // − 4 = 6 is the most a sale may take.
        s.intermediates[0].units.push_back(maker);
        TradePlan plan;
        recommendIntermediates(s, {row(1, "A", "02:00:00", 91, 7), consumer(2, "B", "00:02:00", 7, 1)}, plan);
        QCOMPARE(plan.sales.size(), 1);
        QCOMPARE(plan.sales[0].hourlyRate, 15);
        QCOMPARE(plan.sales[0].amount, 6);
        // From stock 7 the hourly sale takes the 6 recommended and leaves 1; the sale is no larger
        // than the stock allows.
        s.intermediates[0].stock = 7; // the maker waits: 7 + 4 > 10
        sellSurplusHourly(s, plan);
        QCOMPARE(s.intermediates[0].stock, 1);
    }

    // The recommended amount keeps being bought while the unit waits for it.
    void recommendedPurchaseIsMadeWhileTheUnitWaits()
    {
        // The unit needs 20 per cycle and finds 19, so it waits; resource capacity 30 leaves room
        // for 30 − 20 = 10.
        RunState s = state(0, 100, 19, 30); // 19 left: short of one cycle of 20
        Unit unit;
        unit.setup.resources = {8, 0, 0};
        unit.setup.resourceUnits = {20, 0, 0};
        s.intermediates[0].units.push_back(unit);
        TradePlan plan;
        plan.purchases = recommendPurchases(s, {consumer(1, "A", "00:01:00", 8, 20)}); // 1200 per hour
        // The hourly purchase buys the recommended 10: 19 + 10 = 29 stays below the capacity 30,
        // so it is allowed.
        buyResourcesHourly(s, plan);
        QCOMPARE(s.resources[0].available, 29);
    }

    void topUp_data()
    {
        QTest::addColumn<int>("stock");
        QTest::addColumn<int>("amount");
        QTest::addColumn<bool>("priced");
        QTest::addColumn<int>("newStock");
        QTest::addColumn<int>("itemAfter");
        QTest::addColumn<int>("expenses");
        // Stock 95 of 100 has room for 5: 5 are added at price 10, expenses 50.
        QTest::newRow("cut to the room left") << 95 << 10 << true << 100 << 5 << 50;
        // A full warehouse takes nothing.
        QTest::newRow("full") << 100 << 10 << true << 100 << 0 << 0;
        // 10 units at price 10, expenses 100.
        QTest::newRow("fits") << 10 << 10 << true << 20 << 10 << 100;
        // In each row the item's amount afterwards equals what was actually added.
        QTest::newRow("without a price row") << 10 << 10 << false << 20 << 10 << 0;
    }

    void topUp()
    {
        QFETCH(int, stock);
        QFETCH(int, amount);
        QFETCH(bool, priced);
        QFETCH(int, newStock);
        QFETCH(int, itemAfter);
        QFETCH(int, expenses);
        RunState s = state(stock, 100, 0, 100, priced);
        TradePlan plan;
        plan.topUps.push_back({7, QString(), amount, -1});
        // Every top-up is an expense, so the profit is its negative.
        topUpIntermediatesHourly(s, plan);
        QCOMPARE(s.intermediates[0].stock, newStock);
        QCOMPARE(plan.topUps[0].amount, itemAfter);
        QCOMPARE(s.money.expenses(), expenses);
        QCOMPARE(s.money.profit(), -expenses);
    }

    void sale_data()
    {
        QTest::addColumn<int>("stock");
        QTest::addColumn<int>("amount");
        QTest::addColumn<bool>("priced");
        QTest::addColumn<int>("newStock");
        QTest::addColumn<int>("income");
        // A sale that would empty the warehouse is not made at all, rather than cut down; "keeps
        // one" sells 10 of 11 at price 10 for income 100.
        QTest::newRow("would empty the warehouse") << 10 << 10 << true << 10 << 0;
        QTest::newRow("keeps one") << 11 << 10 << true << 1 << 100;
        QTest::newRow("nothing to sell") << 5 << 0 << true << 5 << 0;
        QTest::newRow("without a price row") << 11 << 10 << false << 1 << 0;
    }

    void sale()
    {
        QFETCH(int, stock);
        QFETCH(int, amount);
        QFETCH(bool, priced);
        QFETCH(int, newStock);
        QFETCH(int, income);
        RunState s = state(stock, 100, 0, 100, priced);
        TradePlan plan;
        plan.sales.push_back({7, QString(), amount, -1});
        sellSurplusHourly(s, plan);
        // A sale only raises income, so profit matches income and expenses stay 0.
        QCOMPARE(s.intermediates[0].stock, newStock);
        QCOMPARE(s.money.income(), income);
        QCOMPARE(s.money.profit(), income);
        QCOMPARE(s.money.expenses(), 0);
    }

    void purchase_data()
    {
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("amount");
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("newAvailable");
        // 90 + 10 would reach the capacity 100 exactly, so the purchase is skipped; 90 + 9 = 99
        // goes through.
        QTest::newRow("would fill exactly") << 90 << 10 << true << 90;
        QTest::newRow("stays below") << 90 << 9 << true << 99;
        // With purchase off, resource 8 is never bought, whatever the item's amount.
        QTest::newRow("purchase off") << 0 << 9 << false << 0;
    }

    void purchase()
    {
        QFETCH(int, available);
        QFETCH(int, amount);
        QFETCH(bool, on);
        QFETCH(int, newAvailable);
        RunState s = state(0, 100, available, 100);
        s.resources[0].purchase = on;
        TradePlan plan;
        plan.purchases.push_back({8, QString(), amount, 100});
        buyResourcesHourly(s, plan);
        QCOMPARE(s.resources[0].available, newAvailable);
        // Resource 8 costs 3 in state(), so expenses are 3 per unit bought.
        QCOMPARE(s.money.expenses(), (newAvailable - available) * 3);
    }

    void addAtOnce()
    {
        RunState s = state(80, 100, 0, 100);
        TradePlan plan;
        plan.additions.push_back({7, QString(), 0, 100});
        // setAmount holds the amount to the item's maximum, 100, not the 130 asked.
        plan.setAmount(PlanGroup::Additions, 0, 130); // limited to the capacity
        QCOMPARE(plan.additions[0].amount, 100);
        // Adding at once fills only the room left, 100 − 80 = 20, at price 10 (200 credits), then
        // clears the item's amount to 0.
        addToWarehouse(s, plan, 0);
        QCOMPARE(s.intermediates[0].stock, 100);
        QCOMPARE(s.money.expenses(), 20 * 10);
        QCOMPARE(plan.additions[0].amount, 0);
    }

    // A trade whose money a total can't take is refused: its goods stay where they
    // are, no total moves, and the trade after it in the same list is made. The
    // first refusal is kept once for the run to show. Intermediate 7 and resource
    // 8 are dear (10 cr.), intermediate 9 and resource 6 cheap (1 cr.); the income
    // is 5 and the expenses 100 credits below the top of their range.
    void refusedTradeMovesNothing_data()
    {
        QTest::addColumn<PlanGroup>("group");
        QTest::addColumn<QString>("refusal"); // the message's key
        QTest::addColumn<int>("dearLeft");    // the dear item's amount afterwards
        QTest::addColumn<int>("cheapLeft");
        QTest::addColumn<int>("cheapStock"); // the cheap ware's stock afterwards, from 50
        QTest::newRow("top-up") << PlanGroup::TopUps << "txt108" << 20 << 2 << 52;
        QTest::newRow("sale") << PlanGroup::Sales << "txt107" << 20 << 2 << 48;
        QTest::newRow("purchase") << PlanGroup::Purchases << "txt108" << 20 << 2 << 52;
        QTest::newRow("add at once") << PlanGroup::Additions << "txt108" << 20 << 0 << 52;
    }
    void refusedTradeMovesNothing()
    {
        QFETCH(PlanGroup, group);
        QFETCH(QString, refusal);
        QFETCH(int, dearLeft);
        QFETCH(int, cheapLeft);
        QFETCH(int, cheapStock);
        // Intermediate 7 and resource 8 start at 50 of 100.
        RunState s = state(50, 100, 50, 100);
        ProductStock cheapProduct;
        cheapProduct.wareId = 9;
        cheapProduct.stock = 50;
        cheapProduct.capacity = 100;
        s.intermediates.push_back(cheapProduct);
        ResourceStock cheapResource;
        cheapResource.wareId = 6;
        cheapResource.available = 50;
        cheapResource.capacity = 100;
        s.resources.push_back(cheapResource);
        // This replaces the price 3 that state() gave resource 8, so both dear wares cost 10.
        s.prices.insert(8, 10);
        s.prices.insert(9, 1);
        s.prices.insert(6, 1);
        const qint64 top = std::numeric_limits<qint64>::max();
        // The income and expenses are moved near the top so that 20 × 10 = 200 overflows either
        // total, while the cheap 2 × 1 = 2 fits in the 5 or 100 credits left.
        QVERIFY(s.money.trySale(1, top - 5));
        QVERIFY(s.money.tryPurchase(1, top - 100));
        // The totals are kept from before the trades so that the only change checked afterwards is
        // the cheap trade's 2 credits.
        const MoneyTotals before = s.money;

        const bool resources = group == PlanGroup::Purchases;
        TradePlan plan;
        // The dear item comes first, so the cheap one is tried after the refusal.
        plan.items(group) = {{resources ? 8 : 7, QString(), 20}, {resources ? 6 : 9, QString(), 2}};
        switch (group) {
        case PlanGroup::TopUps:
            topUpIntermediatesHourly(s, plan);
            break;
        case PlanGroup::Sales:
            sellSurplusHourly(s, plan);
            break;
        case PlanGroup::Purchases:
            buyResourcesHourly(s, plan);
            break;
        case PlanGroup::Additions:
            // Additions are made item by item by index, so both are called; the cheap one then
            // ends at 0, as in addAtOnce.
            addToWarehouse(s, plan, 0);
            addToWarehouse(s, plan, 1);
            break;
        }
        QCOMPARE(s.intermediates[0].stock, 50);
        QCOMPARE(s.resources[0].available, 50);
        // Resources are the purchase group's goods, intermediates the other groups'. The cheap
        // ware's stock shows the cheap trade: 50 ± 2.
        QCOMPARE(resources ? s.resources[1].available : s.intermediates[1].stock, cheapStock);
        // The goods of the other kind stay at 50.
        QCOMPARE(resources ? s.intermediates[1].stock : s.resources[1].available, 50);
        // A refused item keeps its full amount of 20.
        QCOMPARE(plan.items(group)[0].amount, dearLeft);
        QCOMPARE(plan.items(group)[1].amount, cheapLeft);
        const qint64 cheap = 2;
        const bool sale = group == PlanGroup::Sales;
        QCOMPARE(s.money.income(), before.income() + (sale ? cheap : 0));
        QCOMPARE(s.money.expenses(), before.expenses() + (sale ? 0 : cheap));
        QCOMPARE(s.money.profit(), before.profit() + (sale ? cheap : -cheap));
        // Only the first refusal is stored. takeRefusal hands it out once: a second call finds
        // none.
        const std::optional<MoneyOverflow> refused = s.money.takeRefusal();
        QVERIFY(refused);
        // The message's key is compared as the opaque identifier given in the data row.
        QCOMPARE(QString::fromLatin1(refused->message().key), refusal);
        QVERIFY(!s.money.takeRefusal());
    }

    // A refusal names the total and what it would make, a negative change as a
    // subtraction, and says that the sale or the purchase was not made; the totals
    // pause no run, so it says nothing of one. A first trade takes the totals near
    // an edge of their range (top = 2^63 - 1); prices may be negative (typed by the
    // player). The C locale shows the numbers without group separators.
    void refusalSaysWhatWasNotMade_data()
    {
        QTest::addColumn<bool>("firstSale");
        QTest::addColumn<qint64>("firstPrice");
        QTest::addColumn<bool>("sale");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<qint64>("price");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("made");
        const qint64 top = std::numeric_limits<qint64>::max();
        const qint64 bottom = std::numeric_limits<qint64>::min();
        QTest::newRow("income, sale") << true << top - 5 << true << qint64(1) << qint64(10) << "income"
                                      << "9223372036854775802 + 10";
        QTest::newRow("income, sale at a negative price")
            << true << bottom + 5 << true << qint64(1) << qint64(-10) << "income"
            << "-9223372036854775803 − 10";
        QTest::newRow("expenses, purchase")
            << false << top - 5 << false << qint64(1) << qint64(10) << "expenses"
            << "9223372036854775802 + 10";
        QTest::newRow("expenses, purchase at a negative price")
            << false << bottom + 5 << false << qint64(1) << qint64(-10) << "expenses"
            << "-9223372036854775803 − 10";
        QTest::newRow("profit, purchase")
            << true << bottom + 5 << false << qint64(1) << qint64(10) << "profit"
            << "-9223372036854775803 − 10";
        QTest::newRow("profit, purchase at a negative price")
            << true << top - 5 << false << qint64(1) << qint64(-10) << "profit"
            << "9223372036854775802 + 10";
        // A purchase at −(top − 5) gives profit top − 5; a sale of 10 fits the income but not the
        // profit.
        QTest::newRow("profit, sale") << false << -(top - 5) << true << qint64(1) << qint64(10) << "profit"
                                      << "9223372036854775802 + 10";
        QTest::newRow("profit, sale at a negative price")
            << false << top - 5 << true << qint64(2) << qint64(-5) << "profit"
            << "-9223372036854775802 − 10";
        QTest::newRow("income, amount × price past the range")
            << true << qint64(0) << true << Q_INT64_C(4294967296) << Q_INT64_C(2147483648) << "income"
            << "0 + 4294967296 × 2147483648";
        QTest::newRow("expenses, amount × a negative price past the range")
            << false << qint64(0) << false << Q_INT64_C(4294967296) << Q_INT64_C(-2147483649) << "expenses"
            << "0 − 4294967296 × 2147483649";
        QTest::newRow("expenses, the smallest amount × price")
            << false << qint64(0) << false << qint64(1) << bottom << "expenses"
            << "0 − 1 × 9223372036854775808";
    }
    void refusalSaysWhatWasNotMade()
    {
        QFETCH(bool, firstSale);
        QFETCH(qint64, firstPrice);
        QFETCH(bool, sale);
        QFETCH(qint64, amount);
        QFETCH(qint64, price);
        QFETCH(QString, total);
        QFETCH(QString, made);
        // The default locale is kept and restored by a scope guard, so an early return from a
        // failed QCOMPARE still restores it for the later tests.
        const QLocale previous;
        QLocale::setDefault(QLocale::c());
        const auto restore = qScopeGuard([&previous] { QLocale::setDefault(previous); });
        MoneyTotals money;
        // The first trade must fit; only the second is meant to be refused.
        QVERIFY(firstSale ? money.trySale(1, firstPrice) : money.tryPurchase(1, firstPrice));
        const MoneyTotals before = money;
        QVERIFY(!(sale ? money.trySale(amount, price) : money.tryPurchase(amount, price)));
        QCOMPARE(money.income(), before.income());
        QCOMPARE(money.expenses(), before.expenses());
        QCOMPARE(money.profit(), before.profit());
        const std::optional<MoneyOverflow> refused = money.takeRefusal();
        QVERIFY(refused);
        // The message's single argument is the text of the change that was not made.
        QCOMPARE(refused->message().args, QStringList{made});
        const QString text = refused->message().in(LanguageEnglish);
        QCOMPARE(text, QStringLiteral("The %1 of the test run would leave the range of whole credits (%2). "
                                      "The %3 was not made.")
                           .arg(total, made, sale ? "sale" : "purchase"));
        const QString russian = refused->message().builtInText();
        // The built-in Russian text must end with the same figures in parentheses and the sentence
        // for a sale or a purchase not made.
        QVERIFY2(russian.endsWith(sale ? "(" + made + "). Продажа не совершена."
                                       : "(" + made + "). Покупка не совершена."),
                 qPrintable(russian));
        for (const QString &shown : {text, russian}) {
            // In both languages, no "+ -" or "- -" may appear, and no word may say that the run
            // was paused.
            QVERIFY2(!shown.contains("+ -") && !shown.contains("- -"), qPrintable(shown));
            QVERIFY2(!shown.contains("paused") && !shown.contains("остановлено"), qPrintable(shown));
        }
    }

    // The totals are 64-bit: a trade that would take one past that range changes none.
    void moneyOverflowChangesNothing()
    {
        const qint64 top = std::numeric_limits<qint64>::max();
        MoneyTotals money;
        QVERIFY(money.trySale(1, top - 10));
        // top − 10 + 10 reaches the top exactly, which is still in range.
        QVERIFY(money.trySale(1, 10)); // the top itself is in range
        QCOMPARE(money.income(), top);
        QVERIFY(!money.trySale(1, 1)); // income
        QCOMPARE(money.income(), top);
        QCOMPARE(money.profit(), top);
        // Expenses reach the top and profit falls to top − top = 0.
        QVERIFY(money.tryPurchase(1, top));
        QVERIFY(!money.tryPurchase(1, 1)); // expenses
        QCOMPARE(money.expenses(), top);
        QCOMPARE(money.profit(), 0);

        // A negative price (typed by the player) pays the complex for its purchase.
        MoneyTotals paid;
        QVERIFY(paid.tryPurchase(1, -top));
        // After a purchase at −top, expenses are −top and profit is top; a sale of 1 would make
        // income 1 but profit top + 1, so it is refused.
        QVERIFY(!paid.trySale(1, 1)); // income fits, profit doesn't
        QCOMPARE(paid.income(), 0);
        QCOMPARE(paid.profit(), top);

        // The run's largest trade, a full warehouse and a batch at the dearest price, fits;
        // a product past the range, or one whose negative is, is refused.
        MoneyTotals largest;
        QVERIFY(largest.trySale(Q_INT64_C(4294967294), std::numeric_limits<qint32>::min()));
        // 4294967294 × (−2147483648) = −(2^63 − 2^32) = −9223372032559808512, just inside the
        // range.
        QCOMPARE(largest.income(), Q_INT64_C(-9223372032559808512));
        QVERIFY(!largest.trySale(Q_INT64_C(4294967296), Q_INT64_C(2147483648)));
        // The expenses' change of 1 × the smallest qint64 is refused because its negative is past
        // the range, as the comment above says.
        QVERIFY(!largest.tryPurchase(1, std::numeric_limits<qint64>::min()));
        QCOMPARE(largest.income(), Q_INT64_C(-9223372032559808512));
        QCOMPARE(largest.expenses(), 0);
        // Each of the three totals was refused at least once, so each holds a refusal to take.
        for (MoneyTotals *refused : {&money, &paid, &largest})
            QVERIFY(refused->takeRefusal());
    }
};

KORVALT_TEST_MAIN(TestTradePlan)
#include "tst_tradeplan.moc"

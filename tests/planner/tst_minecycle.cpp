/*
 * Tests MineCycle, which maps a mine's yield and product to a cycle length and to a number of
 * portions per cycle. The catalogue's units and resources per portion are then multiplied by that
 * portion count in 64 bits, and fits() reports whether both totals fit an int. A negative yield is
 * refused with std::invalid_argument.
 */
#include "planner/MineCycle.h"
#include "support/TestEnv.h"

#include <QTest>

#include <stdexcept>

class TestMineCycle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rule_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("yield");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("portions");
        // Cycle and portion count depend on both product and yield: ore at 26 gives 3 portions in
        // 69 s, ore at 0 gives 1 portion in 601 s, and ice or nividium give 60 portions in 60 s.
        QTest::newRow("ore 26") << 2023 << 26 << 69 << 3;
        QTest::newRow("ore 9") << 2023 << 9 << 61 << 1;
        QTest::newRow("ore 10") << 2023 << 10 << 110 << 2;
        QTest::newRow("ore 0") << 2023 << 0 << 601 << 1;
        QTest::newRow("ore 600") << 2023 << 600 << 60 << 60;
        QTest::newRow("silicon 26") << 2033 << 26 << 89 << 1;
        QTest::newRow("silicon 0") << 2033 << 0 << 2401 << 1;
        QTest::newRow("silicon 600") << 2033 << 600 << 60 << 15;
        QTest::newRow("silicon 2400") << 2033 << 2400 << 60 << 60;
        QTest::newRow("ice any yield") << 15253 << 5 << 60 << 60;
        QTest::newRow("nividium") << 5323 << 10000 << 60 << 60;
    }
    void rule()
    {
        QFETCH(int, product);
        QFETCH(int, yield);
        QFETCH(int, seconds);
        QFETCH(int, portions);
        // Units and resources scale by the same portion count. For example, ore at 26 gives 3 × 8
        // = 24 units and 3 × 48 = 144 resource units per 69 s cycle.
        const MineCycleResult r = MineCycle(yield, product, 8, 48);
        QCOMPARE(r.cycleSeconds, seconds);
        QCOMPARE(r.units, qint64(8 * portions));
        QCOMPARE(r.resourceUnits, qint64(48 * portions));
    }

    // Large catalogue amounts are counted in full, never wrapped: the caller sees
    // that they do not fit the database's columns.
    void largeAmountsCountedInFull_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("resources");
        QTest::addColumn<qlonglong>("unitsPerCycle");
        QTest::addColumn<bool>("fits");
        // 715827882 × 3 = 2147483646 is just under the int maximum, so it fits. 999999999 × 3 =
        // 2999999997 exceeds it in either sign, and it is reported rather than wrapped.
        QTest::newRow("both fit") << 715827882 << 1 << 2147483646LL << true;
        QTest::newRow("units too large") << 999999999 << 48 << 2999999997LL << false;
        QTest::newRow("resources too large") << 8 << 999999999 << 24LL << false;
        QTest::newRow("negative too large") << -999999999 << 48 << -2999999997LL << false;
    }
    void largeAmountsCountedInFull()
    {
        QFETCH(int, units);
        QFETCH(int, resources);
        QFETCH(qlonglong, unitsPerCycle);
        // Ore at yield 26 always takes 3 steps, so every amount here is tripled.
        const MineCycleResult r = MineCycle(26, 2023, units, resources);
        QCOMPARE(r.steps, 3);
        QCOMPARE(qlonglong(r.units), unitsPerCycle);
        QCOMPARE(qlonglong(r.resourceUnits), 3 * qlonglong(resources));
        QTEST(r.fits(), "fits");
    }

    void negativeYieldRefused()
    {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, MineCycle(-1, 2023, 8, 48));
    }
};

KORVALT_TEST_MAIN(TestMineCycle)
#include "tst_minecycle.moc"

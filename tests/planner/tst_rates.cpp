/*
 * Tests ProductionPerHour and ConsumptionPerHour, which turn the station rows of one complex into
 * units per hour of a ware. The figures are summed in single precision, which is why they are
 * compared at seven decimals and why the order of the rows matters. Rows with a zero, empty or
 * unparsable cycle raise RateError, but only for wares those rows name. ComplexRates, built from
 * loadStationRows, is checked to give the same figures as these rules applied to the same rows.
 */
#include "PlannerDb.h"
#include "planner/ComplexStore.h"
#include "planner/Rates.h"

#include <QTest>

#include <cmath>

using namespace korvalt;
using namespace korvalt::planner;
using korvalt::test::PlannerDb;
using korvalt::test::StationRow;

namespace {
constexpr int Ware = 3001;
// Seven decimals expose the single-precision error that two-decimal grid texts hide, for example
// 600.0000179 instead of 600.
QString seven(double value)
{
    return QString::number(value, 'f', 7);
}
} // namespace

class TestRates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Rows "units@cycle;units@cycle" in ID order; the result to seven decimals.
    void production_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("expected");
        // Each row contributes units × 3600 / cycle seconds: 5 × 3600 / 120 = 150. Two rows give 3
        // × 3600 / 69 + 20 × 3600 / 600 = 156.52 + 120 = 276.52.
        QTest::newRow("5 per 120 s") << "5@00:02:00"
                                     << "150.0000045";
        QTest::newRow("10 per 60 s") << "10@00:01:00"
                                     << "600.0000179";
        QTest::newRow("1 per 69 s") << "1@00:01:09"
                                    << "52.1739140";
        QTest::newRow("3 per 69 s, 20 per 600 s") << "3@00:01:09;20@00:10:00"
                                                  << "276.5217483";
        // The fraction of a second in the cycle is dropped, so 00:01:00.500 counts as 60 s.
        QTest::newRow("milliseconds ignored") << "10@00:01:00.500"
                                              << "600.0000179";
        // 23:59:59 is 86399 s, so 7 units per cycle give 7 × 3600 / 86399 = 0.29167 an hour.
        QTest::newRow("largest cycle 23:59:59") << "7@23:59:59"
                                                << "0.2916700";
        QTest::newRow("no row") << ""
                                << "0.0000000";
    }
    void production()
    {
        QFETCH(QString, rows);
        QFETCH(QString, expected);
        PlannerDb db;
        // SkipEmptyParts keeps the "no row" case from adding a farm with an empty cycle.
        for (const QString &row : rows.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            StationRow s;
            s.shtuk = row.section(QLatin1Char('@'), 0, 0).toInt();
            s.cicl = row.section(QLatin1Char('@'), 1);
            s.idProduct = Ware;
            db.station(s);
        }
        // Another complex making the same ware is not counted.
        StationRow other;
        other.complex = QStringLiteral("Other");
        other.shtuk = 1000;
        other.idProduct = Ware;
        db.station(other);
        QCOMPARE(seven(ProductionPerHour(db.h(), QStringLiteral("free"), Ware)), expected);
    }

    void consumptionCountsEverySlotOfTheWare()
    {
        PlannerDb db;
        StationRow s;
        s.cicl = QStringLiteral("00:03:00");
        // The ware is named in two input slots, so both count: (15 + 5) × 3600 / 180 = 400 an
        // hour. Energy in the first slot gives 40 × 3600 / 180 = 800; the copy in the complex
        // Other counts for nothing.
        s.res1 = 2013;
        s.shtukRes1 = 40;
        s.res2 = Ware;
        s.shtukRes2 = 15;
        s.res3 = Ware;
        s.shtukRes3 = 5;
        db.station(s);
        StationRow other = s;
        other.complex = QStringLiteral("Other");
        db.station(other);
        QCOMPARE(seven(ConsumptionPerHour(db.h(), QStringLiteral("free"), Ware)), QString("400.0000030"));
        QCOMPARE(seven(ConsumptionPerHour(db.h(), QStringLiteral("free"), 2013)), QString("800.0000060"));
        // A ware that no row names is exactly 0, not an error.
        QCOMPARE(ConsumptionPerHour(db.h(), QStringLiteral("free"), 9999), 0.0);
    }

    // The single-precision sum makes the order part of the result: 1/60 + 1/60 + 1/61
    // gives 179.0163964, the other way round 179.0163830. Production sums by row id,
    // consumption by station name; the rows are added in reverse name order.
    void sumOrder_data()
    {
        QTest::addColumn<bool>("production");
        QTest::addColumn<QStringList>("cycles"); // of the rows "В", "Б", "А", added in that order
        QTest::newRow("production by row id") << true << QStringList{"00:01:00", "00:01:00", "00:01:01"};
        QTest::newRow("consumption by station name")
            << false << QStringList{"00:01:01", "00:01:00", "00:01:00"};
    }
    void sumOrder()
    {
        QFETCH(bool, production);
        QFETCH(QStringList, cycles);
        PlannerDb db;
        // Rows are inserted В, Б, А, so ids rise in that order while names sort the opposite way.
        // The cycle lists are therefore reversed between the two data rows, so both sums add 60 +
        // 60 + 59.016 in the same order.
        const char *names[] = {"В", "Б", "А"};
        for (int i = 0; i < 3; ++i) {
            StationRow s;
            s.nameFabs = QString::fromUtf8(names[i]);
            s.cicl = cycles.at(i);
            if (production) {
                s.shtuk = 1;
                s.idProduct = Ware;
            } else {
                s.res1 = Ware;
                s.shtukRes1 = 1;
            }
            db.station(s);
        }
        const double rate = production ? ProductionPerHour(db.h(), QStringLiteral("free"), Ware)
                                       : ConsumptionPerHour(db.h(), QStringLiteral("free"), Ware);
        QCOMPARE(seven(rate), QString("179.0163964"));
    }

    void cycleWithoutRateIsAnError_data()
    {
        QTest::addColumn<QVariant>("cycle");
        QTest::newRow("zero") << QVariant(QStringLiteral("00:00:00"));
        QTest::newRow("empty") << QVariant();
        QTest::newRow("not a time") << QVariant(QStringLiteral("soon"));
    }
    void cycleWithoutRateIsAnError()
    {
        QFETCH(QVariant, cycle);
        PlannerDb db;
        StationRow s;
        s.cicl = cycle;
        s.shtuk = 5;
        s.idProduct = Ware;
        s.res1 = 2013;
        s.shtukRes1 = 3;
        db.station(s);
        // Both the product and the input of the broken row fail.
        QVERIFY_THROWS_EXCEPTION(RateError, ProductionPerHour(db.h(), QStringLiteral("free"), Ware));
        QVERIFY_THROWS_EXCEPTION(RateError, ConsumptionPerHour(db.h(), QStringLiteral("free"), 2013));
        // A ware the broken row doesn't name is still 0.
        QCOMPARE(ProductionPerHour(db.h(), QStringLiteral("free"), 9999), 0.0);
    }

    // The table the economics use gives every ware exactly the rule's figure: the
    // same rows in the same order, each sum rounded as the rule rounds it.
    void tableGivesTheRuleFigures()
    {
        PlannerDb db;
        // Each row alternates between making Ware and making 2013, with the other ware as input.
        // The last row, "б", also eats Ware in two more slots, so every slot and both sort orders
        // take part.
        const char *names[] = {"В", "Б", "А", "б"};
        const char *cycles[] = {"00:01:00", "00:01:00", "00:01:01", "00:01:09"};
        for (int i = 0; i < 4; ++i) {
            StationRow s;
            s.nameFabs = QString::fromUtf8(names[i]);
            s.cicl = QString::fromLatin1(cycles[i]);
            s.shtuk = 1 + i;
            s.idProduct = i % 2 ? Ware : 2013;
            s.res1 = i % 2 ? 2013 : Ware;
            s.shtukRes1 = 3 + i;
            if (i == 3) {
                s.res2 = Ware;
                s.shtukRes2 = 7;
                s.res3 = Ware;
                s.shtukRes3 = 2;
            }
            db.station(s);
        }
        const QVector<ComplexRow> rows = loadStationRows(db.h(), QStringLiteral("free"));
        const ComplexRates rates(rows);
        for (int ware : {Ware, 2013, 9999}) {
            QCOMPARE(rates.production(ware), ProductionPerHour(rows, ware));
            QCOMPARE(rates.consumption(ware), ConsumptionPerHour(rows, ware));
        }

        // A broken cycle fails where the rule fails, and only there.
        db.run(QStringLiteral("UPDATE COMPLEX SET CICL = '00:00:00' WHERE SHTUK = 4"));
        const QVector<ComplexRow> broken = loadStationRows(db.h(), QStringLiteral("free"));
        const ComplexRates brokenRates(broken);
        QVERIFY_THROWS_EXCEPTION(RateError, brokenRates.production(Ware));
        QVERIFY_THROWS_EXCEPTION(RateError, brokenRates.consumption(Ware));
        QCOMPARE(brokenRates.production(2013), ProductionPerHour(broken, 2013));
    }
};

KORVALT_TEST_MAIN(TestRates)
#include "tst_rates.moc"

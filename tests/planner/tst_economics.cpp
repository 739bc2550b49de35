/*
 * Exercises the planner's economics grid, its number and payback-time texts, the hub charge and
 * the price groups against a PlannerDb test database. Each test seeds ware, type, station and
 * price rows under the complex Free. It then calls FillGridPrice through fill(), or FillInsPrice,
 * SetWarePrice or ResetAllPrices, and checks what comes back or what the PRICE table holds
 * afterwards. lines() flattens grid rows into pipe-joined texts so a whole table compares in one
 * QCOMPARE, while rowNamed() picks out single rows by their first cell.
 */
#include "PlannerDb.h"
#include "planner/Details.h"
#include "planner/Economics.h"
#include "planner/Money.h"
#include "planner/Prices.h"
#include "planner/Rates.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace korvalt;
using namespace korvalt::planner;
using korvalt::test::PlannerDb;
using korvalt::test::StationRow;

namespace {
// The complex name passed to every fill and price call; SetWarePrice with any other complex name
// finds nothing to change.
const QString Free = QStringLiteral("free");
// Game names for fill. With TC the hub price is 500, taken from type row 5, the lowest id among
// the rows with 68. With R it is 777, from type row 3, as the hubCharge rows show (3 hubs × 777 =
// 2331).
const QString TC = QStringLiteral("Korvalt");
const QString R = QStringLiteral("Korvalt R");
constexpr int Wheat = 3001;
constexpr int Energy = 2013;
constexpr int Cahoonas = 3002;

// The default locale of fill and the source of the group separator that ru() puts in.
const QLocale Russian(QLocale::Russian, QLocale::Russia);

// A Russian number text written with plain blanks between the thousands.
QString ru(const char *text)
{
    // Expected texts are typed with ordinary blanks and converted here, because the locale's group
    // separator need not be a plain blank and a literal would then fail to compare.
    return QString::fromUtf8(text).replace(QLatin1Char(' '), Russian.groupSeparator());
}

// The texts of the rows as "name|c3|c4|c5|c6|tag|image".
QStringList lines(const Economics &e)
{
    // Header rows carry image -1, so they can be told apart from ware and summary rows in the
    // joined text.
    QStringList out;
    for (const GridPriceRow &row : e.rows) {
        QStringList cells;
        for (int c = GpName; c <= GpTag; ++c)
            cells << row.text[c];
        cells << QString::number(row.image);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Wheat from a farm of two stations, bought energy and two hub types.
void mainFixture(PlannerDb &db)
{
    // The three numbers after the names are the ware's minimum, average and maximum price, as the
    // bounds and reset checks in pricesByGroupWithinBounds show.
    db.ware(1, Energy, "Энергетические элементы", "Energy Cells", 12, 16, 20);
    db.ware(2, Wheat, "Пшеница", "Wheat", 20, 30, 100);
    db.type(3, 67, 777, QVariant(), Energy, 0, 0); // Reunion's hub
    db.type(5, 68, 500, QVariant(), Energy, 0, 0);
    db.type(9, 68, 999, QVariant(), Energy, 0, 0);
    // The farm makes 20 wheat and uses 60 energy per 120 s cycle, which is 600 and 1800 an hour.
    // Production is not multiplied by count: the grid shows 600,00 even though there are 2
    // stations.
    StationRow farm;
    farm.nameFabs = QStringLiteral("Пшеничная ферма M");
    farm.cicl = QStringLiteral("00:02:00");
    farm.count = 2;
    farm.shtuk = 20;
    farm.idProduct = Wheat;
    farm.res1 = Energy;
    farm.shtukRes1 = 60;
    farm.priceFab = 2000;
    db.station(farm);
    db.price(Wheat, "Пшеница", 100, 0);
    db.price(Energy, "Энергетические элементы", 16, 1);
}

// ReferenceData is loaded again on every call, so rows seeded before a fill are always seen by it.
Economics fill(const PlannerDb &db, const QString &game = TC, const QString &language = QStringLiteral("RUS"),
               const QLocale &locale = Russian)
{
    return FillGridPrice(db.h(), Free, ReferenceData::load(db.h()), language, game, locale);
}

// An intermediate: `produced` and `consumed` rows "units@cycle;..." of Wheat at `price`.
Economics intermediate(PlannerDb &db, const QString &produced, const QString &consumed, int price)
{
    // Each "units@cycle" part becomes one wheat farm. Each consumed part below becomes one bakery
    // that eats that much wheat per cycle to make Cahoonas. Cahoonas is priced 0, so wheat's
    // shortfall or surplus is the only money in the grid.
    for (const QString &row : produced.split(QLatin1Char(';'))) {
        StationRow s;
        s.nameFabs = QStringLiteral("Ферма");
        s.shtuk = row.section(QLatin1Char('@'), 0, 0).toInt();
        s.cicl = row.section(QLatin1Char('@'), 1);
        s.idProduct = Wheat;
        s.resurs = 1;
        db.station(s);
    }
    for (const QString &row : consumed.split(QLatin1Char(';'))) {
        StationRow s;
        s.nameFabs = QStringLiteral("Пекарня");
        s.cicl = row.section(QLatin1Char('@'), 1);
        s.idProduct = Cahoonas;
        s.res1 = Wheat;
        s.shtukRes1 = row.section(QLatin1Char('@'), 0, 0).toInt();
        db.station(s);
    }
    db.price(Wheat, "Пшеница", price, 1);
    db.price(Cahoonas, "Кахуна", 0, 0);
    return fill(db);
}

// Returns the first row whose name cell matches, or nullptr. The pointer points into e.rows and is
// valid only while e lives.
const GridPriceRow *rowNamed(const Economics &e, const QString &name)
{
    for (const GridPriceRow &row : e.rows) {
        if (row.text[GpName] == name)
            return &row;
    }
    return nullptr;
}
} // namespace

class TestEconomics : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // grouped is the numberText form with thousands separators; fixed is the fixedText form
    // without them. Rounding is half away from zero on the double as stored: 2.675 is held just
    // below the half and gives 2.67, while 0.005 is held just above it and gives 0.01.
    void numberTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("grouped");
        QTest::addColumn<QString>("fixed");
        QTest::newRow("ru thousands") << 1234567.891 << Russian << ru("1 234 567,89") << ru("1234567,89");
        QTest::newRow("c thousands") << 1000.0 << QLocale::c() << "1,000.00"
                                     << "1000.00";
        QTest::newRow("half away from zero") << 0.125 << QLocale::c() << "0.13"
                                             << "0.13";
        QTest::newRow("negative half") << -0.125 << QLocale::c() << "-0.13"
                                       << "-0.13";
        QTest::newRow("2.675 is below the half") << 2.675 << QLocale::c() << "2.67"
                                                 << "2.67";
        QTest::newRow("0.005 is above the half") << 0.005 << QLocale::c() << "0.01"
                                                 << "0.01";
        QTest::newRow("zero") << 0.0 << Russian << "0,00"
                              << "0,00";
    }
    void numberTexts()
    {
        QFETCH(double, value);
        QFETCH(QLocale, locale);
        QFETCH(QString, grouped);
        QFETCH(QString, fixed);
        QCOMPARE(numberText(value, locale), grouped);
        QCOMPARE(fixedText(value, locale), fixed);
    }

    // Infinity and NaN are rejected with std::domain_error rather than formatted.
    void notFiniteIsRefused()
    {
        QVERIFY_THROWS_EXCEPTION(std::domain_error,
                                 numberText(std::numeric_limits<double>::infinity(), Russian));
        QVERIFY_THROWS_EXCEPTION(std::domain_error, numberText(std::nan(""), Russian));
    }

    // hoursText turns hours into H:MM:SS, with at least two digits of hours and no cap on them.
    // For example 3 / 2 = 1.5 hours gives 01:30:00, and 1000000 / 3000 = 333.33 hours gives
    // 333:20:00. A quotient of 1e22 hours yields nullopt, compared here as an empty string.
    void hoursTexts_data()
    {
        QTest::addColumn<double>("cost");
        QTest::addColumn<double>("profit");
        QTest::addColumn<QString>("expected");
        QTest::newRow("333 hours") << 1000000.0 << 3000.0 << "333:20:00";
        QTest::newRow("4252 hours") << 5250000.0 << 1234.56 << "4252:31:37";
        QTest::newRow("one and a half") << 3.0 << 2.0 << "01:30:00";
        QTest::newRow("beyond 32 bits") << 5e9 << 1.0 << "5000000000:00:00";
        QTest::newRow("too many to count") << 1e12 << 1e-10 << QString();
    }
    void hoursTexts()
    {
        QFETCH(double, cost);
        QFETCH(double, profit);
        QFETCH(QString, expected);
        // The division is done in long double, as a payback computation would pass it.
        const std::optional<QString> text = hoursText(static_cast<long double>(cost) / profit);
        QCOMPARE(text.value_or(QString()), expected);
    }

    // Worked through mainFixture: income 600 × 100 = 60000 and expenses 1800 × 16 = 28800, so
    // profit is 31200. Building cost is 2000 for the stations plus 1 hub × 500 = 2500. Payback is
    // 2500 / 31200 = 0.0801 h = 288 s, shown as 00:04:48.
    void endToEnd()
    {
        PlannerDb db;
        mainFixture(db);
        const Economics e = fill(db);
        const QStringList expected{
            "Конечные продукты|Производст.(шт/час)|||Доходы(кр/час)||-1",
            "Пшеница|" + ru("600,00") + "|||" + ru("60 000,00") + "|1|2",
            "Ресурсы комплекса||Поторебл.(шт/час)|Расходы(кр/час)|||-1",
            "Энергетические элементы||" + ru("1 800,00") + "|" + ru("28 800,00") + "||1|3",
            "Прибыльность комплекса||||||-1",
            "Доходы:|" + ru("60 000,00") + " кр/час||||2|2",
            "Расходы:|" + ru("28 800,00") + " кр/час||||2|3",
            "Прибыль:|" + ru("31 200,00") + " кр/час||||2|0",
            "Расходы на строительство|||||2|-1",
            "Стоимость фабрик (2 шт.):|" + ru("2 000,00") + " кр.||||2|4",
            "Стоимость сб. узлов (1 шт.):|500,00 кр.||||2|4",
            "Общие затраты:|" + ru("2 500,00") + " кр.||||2|4",
            "Время окупаемости:|00:04:48 час.||||2|4",
        };
        // The tag column is 1 on ware rows and 2 on summary rows, and is empty on every header
        // except the building-cost header.
        QCOMPARE(lines(e), expected);
        QCOMPARE(e.stationCount, qint64(2));
        // Two stations need one hub, priced from type row 5 for game TC.
        QCOMPARE(e.hubCost, 500.0);

        // Headers are grey throughout; ware rows stripe from the first under each header.
        const GridPriceRow &header = e.rows[0];
        QVERIFY(header.header);
        for (GridColour c : header.colour)
            QCOMPARE(c, GridColour::HeaderGrey);
        const GridPriceRow &wheat = e.rows[1];
        QVERIFY(!wheat.header);
        QCOMPARE(wheat.colour[GpTree], GridColour::HeaderGrey);
        QCOMPARE(wheat.colour[GpImage], GridColour::StripeLight);
        QCOMPARE(wheat.colour[GpIncome], GridColour::StripeLight);
        // Row 5 (income) is light and row 6 (expenses) is dark, so the stripe alternates starting
        // from the first row under the profitability header.
        QCOMPARE(e.rows[6].colour[GpName], GridColour::StripeDark); // expenses row
        QCOMPARE(e.rows[8].text[GpTag], QString("2"));              // building-cost header
        QCOMPARE(gridTextStyle(GridColour::HeaderGrey).bold, true);
        QCOMPARE(gridColourBgr(GridColour::Warning), 0x0000FFu);
    }

    void englishNamesAndAnotherLocale()
    {
        PlannerDb db;
        mainFixture(db);
        // ENG takes the English ware names; the C locale groups with a comma and uses a dot for
        // decimals.
        const Economics e = fill(db, TC, QStringLiteral("ENG"), QLocale::c());
        QCOMPARE(e.rows[1].text[GpName], QString("Wheat"));
        QCOMPARE(e.rows[1].text[GpIncome], QString("60,000.00"));
        QCOMPARE(e.rows[3].text[GpName], QString("Energy Cells"));
    }

    void hubCharge_data()
    {
        QTest::addColumn<QString>("game");
        QTest::addColumn<bool>("hubTypes");
        QTest::addColumn<qint64>("stations");
        QTest::addColumn<double>("hubCost");
        // The hub count is one less than the station count, so 4 stations give 3 hubs × 500 =
        // 1500. A single station gives 0 hubs and no charge, and with no hub type rows the charge
        // is 0.
        QTest::newRow("first hub row by id") << TC << true << qint64(4) << 1500.0;
        QTest::newRow("Reunion's hub") << R << true << qint64(4) << 2331.0;
        QTest::newRow("single station") << TC << true << qint64(1) << 0.0;
        QTest::newRow("no hub type") << TC << false << qint64(4) << 0.0;
        // Each row's count fits 32 bits; their sum need not.
        QTest::newRow("counts past 32 bits") << TC << true << qint64(3000000001) << 1.5e12;
    }
    void hubCharge()
    {
        QFETCH(QString, game);
        QFETCH(bool, hubTypes);
        QFETCH(qint64, stations);
        QFETCH(double, hubCost);
        PlannerDb db;
        if (hubTypes) {
            db.type(3, 67, 777, QVariant(), Energy, 0, 0);
            db.type(5, 68, 500, QVariant(), Energy, 0, 0);
            db.type(9, 68, 999, QVariant(), Energy, 0, 0);
        }
        // A mine row counts its station like any other.
        for (qint64 left = stations - 1; left > 0;) {
            StationRow farm;
            farm.count = int(std::min<qint64>(left, 1000000000));
            farm.shtuk = 1;
            farm.idProduct = Wheat;
            db.station(farm);
            left -= farm.count;
        }
        StationRow mine;
        mine.idProduct = 2023;
        mine.shtuk = 1;
        db.station(mine);
        const Economics e = fill(db, game);
        QCOMPARE(e.stationCount, stations);
        QCOMPARE(e.hubCost, hubCost);
        // The details fill must count stations the same way the economics fill does, past 32 bits
        // included.
        QCOMPARE(InsDetalsData(db.h(), Free, ReferenceData::load(db.h()), QStringLiteral("RUS"), game)
                     .totalStations,
                 stations);
        const GridPriceRow *hubs =
            rowNamed(e, QStringLiteral("Стоимость сб. узлов (%1 шт.):").arg(stations - 1));
        QVERIFY(hubs);
        QCOMPARE(hubs->text[GpProduction], numberText(hubCost, Russian) + QStringLiteral(" кр."));
    }

    // One intermediate, wheat, made by `produced` and eaten by `consumed` (rows
    // "units@cycle;..."). Shortfalls under a credit an hour are dropped; rates equal at
    // two decimals (34.6153859 and 34.6248977 both show 34,62) are no deficit.
    void intermediateRow_data()
    {
        QTest::addColumn<QString>("produced");
        QTest::addColumn<QString>("consumed");
        QTest::addColumn<int>("price");
        QTest::addColumn<QString>("production");
        QTest::addColumn<QString>("consumption");
        QTest::addColumn<QString>("expense");
        QTest::addColumn<QString>("income");
        QTest::addColumn<int>("image");
        QTest::addColumn<bool>("deficit");
        // The first two rows: 1 per 104 s is 34.6153859 an hour and 35 per 3639 s is 34.6248977,
        // so the shortfall is 0.0095118. Both rates show 34,62, so neither row gets the warning
        // even when the shortfall is priced.
        const QString none;
        // 0.0095118 an hour short: × 100 is 0.95, × 106 is 1.008.
        QTest::newRow("shortfall worth 0.95: dropped")
            << QString("1@00:01:44") << QString("35@01:00:39") << 100 << QString("34,62") << QString("34,62")
            << none << none << int(ImageTick) << false;
        QTest::newRow("shortfall worth 1.01: counted")
            << QString("1@00:01:44") << QString("35@01:00:39") << 106 << QString("34,62") << QString("34,62")
            << QString("1,01") << none << int(ImageTick) << false;
        // 600,00 made, 600,04 used: 0.0417 an hour short × 30 is 1.25.
        QTest::newRow("deficit at two decimals")
            << QString("10@00:01:00") << QString("10@00:01:00;1@23:59:59") << 30 << QString("600,00")
            << QString("600,04") << QString("1,25") << none << int(ImageWarning) << true;
        // 1200 made, 600 used: 600 an hour over × 30.
        QTest::newRow("surplus earns")
            << QString("20@00:01:00") << QString("10@00:01:00") << 30 << ru("1 200,00") << QString("600,00")
            << none << ru("18 000,00") << int(ImageUpArrow) << false;
    }
    void intermediateRow()
    {
        QFETCH(QString, produced);
        QFETCH(QString, consumed);
        QFETCH(int, price);
        QFETCH(QString, production);
        QFETCH(QString, consumption);
        QFETCH(QString, expense);
        QFETCH(QString, income);
        QFETCH(int, image);
        QFETCH(bool, deficit);
        PlannerDb db;
        const Economics e = intermediate(db, produced, consumed, price);
        const GridPriceRow *wheat = rowNamed(e, QStringLiteral("Пшеница"));
        QVERIFY(wheat);
        QCOMPARE(wheat->text[GpProduction], production);
        QCOMPARE(wheat->text[GpConsumption], consumption);
        QCOMPARE(wheat->text[GpExpenses], expense);
        QCOMPARE(wheat->text[GpIncome], income);
        QCOMPARE(wheat->image, image);
        // Wheat is the only ware with a price, so the complex's expenses are zero exactly when
        // wheat's expense cell is empty.
        QCOMPARE(e.expenses == 0, expense.isEmpty());
        QCOMPARE(wheat->colour[GpTree], GridColour::HeaderGrey);
        // On a deficit every cell from the image to the income turns Warning; the tree cell stays
        // grey either way.
        for (int c = GpImage; c <= GpIncome; ++c)
            QCOMPARE(wheat->colour[c], deficit ? GridColour::Warning : GridColour::StripeLight);
        QCOMPARE(gridTextStyle(GridColour::Warning).bgr, 0x00FFFFu);
        // The intermediates header carries every caption.
        const GridPriceRow *header = rowNamed(e, QStringLiteral("Промежуточные продукты"));
        QVERIFY(header && header->header);
        QCOMPARE(header->text[GpConsumption], QString("Поторебл.(шт/час)"));
        QCOMPARE(header->text[GpExpenses], QString("Расходы(кр/час)"));
    }

    // With wheat at price 0, income and expenses are both 0. Zero profit is shown as a loss, and
    // payback as never reached; only the value cell turns Warning, while the name cell keeps its
    // stripe.
    void noProfit()
    {
        PlannerDb db;
        StationRow farm;
        farm.shtuk = 1;
        farm.idProduct = Wheat;
        farm.priceFab = 1000;
        db.station(farm);
        db.price(Wheat, "Пшеница", 0, 0);
        const Economics e = fill(db);
        const GridPriceRow *profit = rowNamed(e, QStringLiteral("Прибыль:"));
        const GridPriceRow *payback = rowNamed(e, QStringLiteral("Время окупаемости:"));
        const GridPriceRow *expenses = rowNamed(e, QStringLiteral("Расходы:"));
        QVERIFY(profit && payback && expenses);
        QCOMPARE(expenses->image, int(ImageTick));
        QCOMPARE(expenses->text[GpProduction], QString("0,00 кр/час"));
        QCOMPARE(profit->text[GpProduction], QString("Убыточно"));
        QCOMPARE(profit->image, int(ImageWarning));
        QCOMPARE(profit->colour[GpProduction], GridColour::Warning);
        QCOMPARE(profit->colour[GpName], GridColour::StripeLight);
        QCOMPARE(payback->text[GpProduction], QString("Не окупаемо"));
        QCOMPARE(payback->image, int(ImageWarning));
        QCOMPARE(payback->colour[GpProduction], GridColour::Warning);
    }

    // Prices alone, with no station rows, give no grid rows at all, not even headers.
    void emptyComplexHasNoRows()
    {
        PlannerDb db;
        db.price(Wheat, "Пшеница", 30, 0);
        QVERIFY(fill(db).rows.empty());
    }

    void brokenCycleStopsTheFill()
    {
        PlannerDb db;
        StationRow farm;
        farm.cicl = QStringLiteral("00:00:00");
        farm.shtuk = 1;
        farm.idProduct = Wheat;
        db.station(farm);
        db.price(Wheat, "Пшеница", 30, 0);
        // A zero cycle makes the rate computation throw RateError, and fill passes it on instead
        // of building a partial grid.
        QVERIFY_THROWS_EXCEPTION(RateError, fill(db));
    }

    // Cahoonas is made and not used, so it is an end product; wheat is made and used, so it is an
    // intermediate. Energy is only used, so it is a resource. Ware 9999 is in no station row, yet
    // it is listed among the resources under its PRICE name and cannot be edited.
    void pricesByGroupWithinBounds()
    {
        PlannerDb db;
        db.ware(1, Energy, "Энергетические элементы", "Energy Cells", 12, 16, 20);
        db.ware(2, Wheat, "Пшеница", "Wheat", 20, 30, 100);
        db.ware(3, Cahoonas, "Кахуна", "Cahoonas", 50, 80, 120);
        StationRow farm;
        farm.idProduct = Wheat;
        farm.res1 = Energy;
        db.station(farm);
        StationRow bakery;
        bakery.idProduct = Cahoonas;
        bakery.res1 = Wheat;
        bakery.res2 = Energy;
        db.station(bakery);
        db.price(Wheat, "Пшеница", 30, 1);
        db.price(Energy, "Энергетические элементы", 25, 1); // stored beyond MAX_1
        db.price(Cahoonas, "Кахуна", 80, 0);
        db.price(9999, "Неизвестное", 7, 1); // no WARE_ID or WARE_NAME row

        const std::vector<PriceGroup> groups = FillInsPrice(db.h(), Free, ReferenceData::load(db.h()), "ENG");
        QCOMPARE(int(groups.size()), 3);
        QCOMPARE(groups[0].kind, PriceGroupKind::EndProducts);
        QCOMPARE(groups[0].items.front().caption, QString("Cahoonas"));
        QCOMPARE(groups[1].kind, PriceGroupKind::Intermediates);
        QCOMPARE(groups[1].items.front().caption, QString("Wheat"));
        QCOMPARE(groups[1].items.front().minimum, 20);
        QCOMPARE(groups[1].items.front().maximum, 100);
        QCOMPARE(groups[2].kind, PriceGroupKind::Resources);
        QCOMPARE(int(groups[2].items.size()), 2);
        const PriceItem &energy = groups[2].items[0];
        QCOMPARE(energy.caption, QString("Energy Cells"));
        // Listing the groups does not clamp or write the stored price: 25 stays above the maximum
        // of 20 both in the item and in PRICE.
        QCOMPARE(energy.value, 25); // shown as stored, not written
        QCOMPARE(energy.maximum, 20);
        QCOMPARE(groups[2].items[1].caption, QString("Неизвестное"));
        QVERIFY(!groups[2].items[1].editable);
        QCOMPARE(db.value("SELECT PRICE_WARE FROM PRICE WHERE ID_WARE = ?", {Energy}).toInt(), 25);
        QCOMPARE(priceGroupKey(PriceGroupKind::Resources), "txt036");

        // A change is kept within the ware's bounds.
        QCOMPARE(SetWarePrice(db.h(), Free, Energy, 24).value_or(-1), 20);
        QCOMPARE(SetWarePrice(db.h(), Free, Wheat, 5).value_or(-1), 20);
        QCOMPARE(SetWarePrice(db.h(), Free, Wheat, 42).value_or(-1), 42);
        QCOMPARE(db.value("SELECT PRICE_WARE FROM PRICE WHERE ID_WARE = ?", {Wheat}).toInt(), 42);
        QVERIFY(!SetWarePrice(db.h(), Free, 9999, 8));
        QVERIFY(!SetWarePrice(db.h(), QStringLiteral("Other"), Wheat, 50));

        // Reset: every price to its average; the unknown ware keeps its own.
        ResetAllPrices(db.h(), Free);
        QCOMPARE(db.value("SELECT PRICE_WARE FROM PRICE WHERE ID_WARE = ?", {Energy}).toInt(), 16);
        QCOMPARE(db.value("SELECT PRICE_WARE FROM PRICE WHERE ID_WARE = ?", {Wheat}).toInt(), 30);
        QCOMPARE(db.value("SELECT PRICE_WARE FROM PRICE WHERE ID_WARE = ?", {Cahoonas}).toInt(), 80);
        QCOMPARE(db.value("SELECT PRICE_WARE FROM PRICE WHERE ID_WARE = ?", {9999}).toInt(), 7);
    }

    // A ware stored with its prices out of order: the reset keeps to the range, and
    // a range upside down leaves the set price alone.
    void resetKeepsWithinStoredRanges_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("average");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("after");
        QTest::newRow("in order") << 20 << 30 << 100 << 30;
        QTest::newRow("average below the minimum") << 20 << 10 << 100 << 20;
        QTest::newRow("average above the maximum") << 20 << 130 << 100 << 100;
        QTest::newRow("minimum above the maximum") << 100 << 30 << 20 << 77;
    }

    void resetKeepsWithinStoredRanges()
    {
        QFETCH(int, minimum);
        QFETCH(int, average);
        QFETCH(int, maximum);
        PlannerDb db;
        db.ware(1, Wheat, "Пшеница", "Wheat", minimum, average, maximum);
        db.price(Wheat, "Пшеница", 77, 1);
        ResetAllPrices(db.h(), Free);
        // QTEST compares against the "after" column of the current data row.
        QTEST(db.value("SELECT PRICE_WARE FROM PRICE WHERE ID_WARE = ?", {Wheat}).toInt(), "after");
    }

    void pricesOfAnEmptyComplex()
    {
        PlannerDb db;
        QVERIFY(FillInsPrice(db.h(), Free, ReferenceData::load(db.h()), "RUS").empty());
    }
};

KORVALT_TEST_MAIN(TestEconomics)
#include "tst_economics.moc"

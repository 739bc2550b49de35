/*
 * Builds the economics grid of a complex, and its money totals, from its station and price rows.
 * FillGridPrice walks the price rows in sections: end products sold, intermediates made and used
 * inside the complex, resources bought in, then profitability, then building cost with payback.
 * GridBuilder appends each row to Economics::rows, striping ware rows and tagging ware and summary
 * rows. Income and expenses accumulate in the result while ware rows are written, so the
 * profitability rows must come after them. The colour and text-style helpers and EconomicsTexts
 * supply the grid's look and its frmCalc captions.
 */
#include "planner/Economics.h"

#include "base/Database.h"
#include "base/Game.h"
#include "base/LanguageFile.h"
#include "planner/ComplexRow.h"
#include "planner/ComplexStore.h"
#include "planner/Money.h"
#include "planner/Rates.h"

#include <algorithm>
#include <set>

namespace korvalt::planner {

unsigned gridColourBgr(GridColour colour)
{
    // GridColour::None leaves the switch and takes the same fallback as any unlisted value.
    switch (colour) {
    case GridColour::HeaderGrey:
        return 0xA4A0A0;
    case GridColour::StripeLight:
        return 0xFFFAF4;
    case GridColour::StripeDark:
        return 0xFFF1E1;
    case GridColour::Warning:
        return 0x0000FF;
    case GridColour::None:
        break;
    }
    return 0xFFFFFF;
}

GridTextStyle gridTextStyle(GridColour background)
{
    // Only header and warning backgrounds get a style of their own; every other background takes
    // GridTextStyle's defaults.
    if (background == GridColour::HeaderGrey)
        return {true, 0xFFFFFF, true};
    if (background == GridColour::Warning)
        return {true, 0x00FFFF, false};
    return {};
}

EconomicsTexts EconomicsTexts::load(const QString &languageCode)
{
    // Captions come from the frmCalc section of the file for languageCode; read() holds the key
    // mapping shared with builtIn().
    const LanguageFile lf(languageCode);
    return read([&lf](const char *key) { return lf.text("frmCalc", key); });
}

EconomicsTexts EconomicsTexts::builtIn()
{
    // Reads the same keys from the built-in texts, with no language file read.
    return read([](const char *key) { return LanguageFile::builtIn("frmCalc", key); });
}

EconomicsTexts EconomicsTexts::read(const std::function<QString(const char *)> &text)
{
    EconomicsTexts t;
    t.endProducts = text("txt012");
    t.production = text("txt013");
    t.income = text("txt014");
    t.intermediates = text("txt015");
    t.consumption = text("txt016");
    t.expenses = text("txt017");
    t.resources = text("txt018");
    t.profitability = text("txt019");
    t.perHour = text("txt020");
    t.incomeLabel = text("txt021");
    t.expensesLabel = text("txt022");
    t.profitLabel = text("txt023");
    t.noProfit = text("txt024");
    t.buildingCost = text("txt025");
    t.factories = text("txt026");
    t.countClose = text("txt027");
    t.credits = text("txt028");
    t.hubs = text("txt029");
    t.total = text("txt030");
    t.payback = text("txt031");
    t.hours = text("txt032");
    t.noPayback = text("txt033");
    return t;
}

namespace {

// Written into the GpTag column: WareTag marks ware rows, while SummaryTag marks summary rows and
// the building-cost header.
const QString WareTag = QStringLiteral("1");
const QString SummaryTag = QStringLiteral("2");

class GridBuilder
{
public:
    // Appends to the caller's vector. A reference returned by wareRow() or summaryRow() lasts only
    // until the next row is added, since push_back may move the storage, so every caller finishes
    // one row before starting another.
    explicit GridBuilder(std::vector<GridPriceRow> &rows) : m_rows(rows) {}

    // A section header: grey throughout, no picture, the section's captions.
    void header(const QString &name, const QString &c3, const QString &c4, const QString &c5,
                const QString &c6, const QString &tag = QString())
    {
        // Headers fill every column grey and show no image; an empty caption string leaves its
        // column blank.
        GridPriceRow row;
        row.header = true;
        row.image = NoImage;
        row.colour.fill(GridColour::HeaderGrey);
        row.text[GpName] = name;
        row.text[GpProduction] = c3;
        row.text[GpConsumption] = c4;
        row.text[GpExpenses] = c5;
        row.text[GpIncome] = c6;
        row.text[GpTag] = tag;
        m_rows.push_back(row);
    }

    // A ware row: its stripe follows the row above, so stripes start afresh under a header.
    GridPriceRow &wareRow(const QString &name)
    {
        // After a header the last colour is grey, not light, so the first ware row is light; the
        // rows then alternate: header, light, dark, light.
        const bool afterLight = !m_rows.empty() && m_rows.back().colour[GpName] == GridColour::StripeLight;
        return child(afterLight ? GridColour::StripeDark : GridColour::StripeLight, name, WareTag);
    }

    GridPriceRow &summaryRow(GridColour stripe, int image, const QString &label, const QString &value)
    {
        // A summary row keeps its value in the production column.
        GridPriceRow &row = child(stripe, label, SummaryTag);
        row.image = image;
        row.text[GpProduction] = value;
        return row;
    }

private:
    GridPriceRow &child(GridColour stripe, const QString &name, const QString &tag)
    {
        GridPriceRow row;
        row.colour.fill(stripe);
        // Every child row keeps the tree column grey like the headers, whatever its stripe.
        row.colour[GpTree] = GridColour::HeaderGrey;
        row.text[GpName] = name;
        row.text[GpTag] = tag;
        m_rows.push_back(row);
        return m_rows.back();
    }

    std::vector<GridPriceRow> &m_rows;
};

void markWarning(GridPriceRow &row, int firstColumn, int lastColumn)
{
    // Both column bounds are inclusive.
    for (int c = firstColumn; c <= lastColumn; ++c)
        row.colour[c] = GridColour::Warning;
}

QVector<PriceRow> withResurs(const QVector<PriceRow> &prices, int resurs)
{
    // Keeps the rows in the order given; for ComplexRows that is the order in which the price rows
    // were created.
    QVector<PriceRow> rows;
    for (const PriceRow &price : prices) {
        if (price.resurs == resurs)
            rows.push_back(price);
    }
    return rows;
}

// The ware's name in the interface language, or the stored Russian name when
// WARE_NAME has no row for it.
QString wareName(const ReferenceData &reference, const PriceRow &price, const QString &languageCode)
{
    QString name;
    // The localized name is used only when wareName() reports success.
    return reference.wareName(price.idWare, languageCode, &name) ? name : price.wareName;
}

} // namespace

Economics FillGridPrice(const QSqlDatabase &db, const QString &complexName, const ReferenceData &reference,
                        const QString &languageCode, const QString &gameVariant, const QLocale &locale,
                        const EconomicsTexts &texts)
{
    return FillGridPrice(ComplexRows::load(db, complexName), reference, languageCode, gameVariant, locale,
                         texts);
}

Economics FillGridPrice(const ComplexRows &rows, const ReferenceData &reference, const QString &languageCode,
                        const QString &gameVariant, const QLocale &locale, const EconomicsTexts &t)
{
    Economics e;
    const QVector<ComplexRow> &stations = rows.stations;
    // A complex without stations gives a default-constructed Economics with no grid rows added.
    if (stations.empty())
        return e;
    // Rates per ware come from the stations; products holds each ware that some station makes, and
    // that decides which section a price row falls into.
    const ComplexRates rates(stations);
    std::set<int> products;
    for (const ComplexRow &row : stations)
        products.insert(row.idProduct);
    const auto produced = [&products](const PriceRow &p) { return products.count(p.idWare) > 0; };
    const auto number = [&locale](double value) { return numberText(value, locale); };

    GridBuilder grid(e.rows);

    // End products.
    bool pending = true;
    const QVector<PriceRow> &prices = rows.prices;
    // RESURS 0 rows of wares no station makes are left out. The header is added only with the
    // first row shown, so a section with no rows gets no header.
    for (const PriceRow &price : withResurs(prices, 0)) {
        if (!produced(price))
            continue;
        if (pending)
            grid.header(t.endProducts, t.production, QString(), QString(), t.income);
        pending = false;
        GridPriceRow &row = grid.wareRow(wareName(reference, price, languageCode));
        const double p = rates.production(price.idWare);
        row.text[GpProduction] = number(p);
        // Income per hour is production times price; for example, 12.5 units at 40 credits give
        // 500.
        const double income = p * price.priceWare;
        e.income += income;
        row.text[GpIncome] = number(income);
        row.image = ImageUpArrow;
    }

    // Intermediate products: made and used inside the complex.
    const QVector<PriceRow> consumed = withResurs(prices, 1);
    pending = true;
    for (const PriceRow &price : consumed) {
        if (!produced(price))
            continue;
        if (pending)
            grid.header(t.intermediates, t.production, t.consumption, t.expenses, t.income);
        pending = false;
        GridPriceRow &row = grid.wareRow(wareName(reference, price, languageCode));
        const double p = rates.production(price.idWare);
        const double c = rates.consumption(price.idWare);
        row.text[GpProduction] = number(p);
        row.text[GpConsumption] = number(c);
        // A shortfall costs (c - p) × price, for example (10 - 9.5) × 3 = 1.5. A surplus gives a
        // negative value and is zeroed, and so is any value under 1, such as (10 - 9.8) × 3 = 0.6.
        double expense = (c - p) * price.priceWare;
        // A shortfall worth less than a credit an hour is not worth buying.
        if ((expense > 0 && expense < 1) || expense < 0)
            expense = 0;
        e.expenses += expense;
        if (expense > 0)
            row.text[GpExpenses] = number(expense);
        // A surplus is sold, so (p - c) × price counts as income; an exact balance shows the tick
        // instead.
        const double income = (p - c) * price.priceWare;
        if (income > 0) {
            e.income += income;
            row.text[GpIncome] = number(income);
            row.image = ImageUpArrow;
        } else if (income == 0) {
            row.image = ImageTick;
        }
        // A deficit is what the player sees: rates equal at two decimals are none.
        if (lessAtTwoDecimals(p, c)) {
            // The warning replaces the arrow or tick and colours every column from the image to
            // the income.
            markWarning(row, GpImage, GpIncome);
            row.image = ImageWarning;
        }
    }

    // Resources bought: consumed and made by no station of the complex.
    pending = true;
    // Resources are RESURS 1 wares that no station makes, so their whole consumption is bought at
    // c × price, with no clamping.
    for (const PriceRow &price : consumed) {
        if (produced(price))
            continue;
        if (pending)
            grid.header(t.resources, QString(), t.consumption, t.expenses, QString());
        pending = false;
        GridPriceRow &row = grid.wareRow(wareName(reference, price, languageCode));
        row.image = ImageDownArrow;
        const double c = rates.consumption(price.idWare);
        row.text[GpConsumption] = number(c);
        const double expense = c * price.priceWare;
        e.expenses += expense;
        row.text[GpExpenses] = number(expense);
    }

    // Profitability.
    const QString perHour = QLatin1Char(' ') + t.perHour;
    // From here on, rows are added whether or not any ware section was shown.
    grid.header(t.profitability, QString(), QString(), QString(), QString());
    grid.summaryRow(GridColour::StripeLight, ImageUpArrow, t.incomeLabel, number(e.income) + perHour);
    // The expenses row shows the tick instead of the down arrow when nothing is bought.
    grid.summaryRow(GridColour::StripeDark, e.expenses > 0 ? ImageDownArrow : ImageTick, t.expensesLabel,
                    number(e.expenses) + perHour);
    e.profit = e.income - e.expenses;
    // Only a positive profit counts as profitable; zero or a loss shows the no-profit text and
    // marks the production column.
    const bool profitable = e.profit > 0;
    GridPriceRow &profit = grid.summaryRow(GridColour::StripeLight, ImageTick, t.profitLabel,
                                           profitable ? number(e.profit) + perHour : t.noProfit);
    if (!profitable) {
        profit.image = ImageWarning;
        markWarning(profit, GpProduction, GpProduction);
    }

    // Building cost: the stations, and a complex hub for every station beyond the first.
    grid.header(t.buildingCost, QString(), QString(), QString(), QString(), SummaryTag);
    // The station count adds each row's count, so a row of 3 stations counts as 3.
    for (const ComplexRow &row : stations) {
        e.factoryCost += row.priceFab;
        e.stationCount += row.count;
    }
    // One hub for each station beyond the first: 5 stations need 4 hubs and 1 station needs none;
    // the max keeps a count of 0 from giving -1.
    const qint64 hubCount = std::max<qint64>(e.stationCount - 1, 0);
    // The hub price is the first price of the game's complex hub name, or 0 when the reference has
    // none, which makes the hub cost 0.
    const int hubPrice = reference.firstPriceOfName.value(gameRules(gameVariant).complexHubNameId, 0);
    // The product is formed in double rather than integer arithmetic.
    e.hubCost = static_cast<double>(hubPrice) * hubCount;

    const QString credits = QLatin1Char(' ') + t.credits;
    const auto countLabel = [&t](const QString &label, qint64 count) {
        // Builds the label, a space, an opening bracket, the count, a space, then countClose.
        return QStringLiteral("%1 (%2 %3").arg(label, QString::number(count), t.countClose);
    };
    grid.summaryRow(GridColour::StripeLight, ImageInformation, countLabel(t.factories, e.stationCount),
                    number(e.factoryCost) + credits);
    grid.summaryRow(GridColour::StripeDark, ImageInformation, countLabel(t.hubs, hubCount),
                    number(e.hubCost) + credits);
    grid.summaryRow(GridColour::StripeLight, ImageInformation, t.total,
                    number(e.factoryCost + e.hubCost) + credits);

    std::optional<QString> payback;
    if (profitable) {
        // Only a positive profit reaches here, so the divisor is never zero or negative. For
        // example, a cost of 1,000,000 credits at a profit of 2,000 an hour gives 500 hours, which
        // is passed to hoursText.
        const long double cost =
            static_cast<long double>(e.factoryCost) + static_cast<long double>(e.hubCost);
        payback = hoursText(cost / static_cast<long double>(e.profit));
    }
    GridPriceRow &paybackRow = grid.summaryRow(GridColour::StripeDark, ImageInformation, t.payback,
                                               payback ? *payback + QLatin1Char(' ') + t.hours : t.noPayback);
    // Without a payback, the row shows the no-payback text with the warning image and the warning
    // colour in the production column.
    if (!payback) {
        paybackRow.image = ImageWarning;
        markWarning(paybackRow, GpProduction, GpProduction);
    }
    return e;
}

} // namespace korvalt::planner

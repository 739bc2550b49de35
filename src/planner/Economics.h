#pragma once

#include "planner/ComplexStore.h"
#include "planner/ReferenceData.h"

#include <QLocale>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace korvalt::planner {

// Pictures of the economics grid, by index in its image list.
enum EconomicsImage {
    NoImage = -1,
    ImageTick = 0,
    ImageWarning = 1,
    ImageUpArrow = 2,
    ImageDownArrow = 3,
    ImageInformation = 4,
};

// Cell backgrounds of the planner's sectioned grids.
enum class GridColour {
    None,
    HeaderGrey,  // section headers and the tree column: white bold text
    StripeLight, // first stripe
    StripeDark,  // second stripe
    Warning,     // a deficit or a loss: yellow text
};

// A background in blue-green-red byte order (ui::fromBgr turns it into a QColor);
// None gives white.
unsigned gridColourBgr(GridColour colour);

// The text drawn on a background: colour (blue-green-red) and bold; `custom`
// false means the grid's default text colour and font.
struct GridTextStyle
{
    bool custom = false;
    unsigned bgr = 0;
    bool bold = false;
};
GridTextStyle gridTextStyle(GridColour background);

// The economics grid's columns.
enum GridPriceColumn {
    GpTree = 0,        // tree lines
    GpImage = 1,       // picture
    GpName = 2,        // ware name, section title or row label
    GpProduction = 3,  // production per hour, or a summary row's value
    GpConsumption = 4, // consumption per hour
    GpExpenses = 5,    // expenses per hour
    GpIncome = 6,      // income per hour
    GpTag = 7,         // hidden row tag: "1" ware rows, "2" summary rows, else ""
};

// One row of the economics grid, painted as it is: a header row is a top-level
// row; every other row is a child of the header row above it.
struct GridPriceRow
{
    bool header = false;
    int image = ImageTick;              // EconomicsImage; NoImage on header rows
    std::array<QString, 8> text;        // by GridPriceColumn (columns 0 and 1 stay empty)
    std::array<GridColour, 7> colour{}; // background of columns 0 to 6
};

// The texts of the economics grid ([frmCalc] keys).
struct EconomicsTexts
{
    QString endProducts;   // txt012
    QString production;    // txt013
    QString income;        // txt014
    QString intermediates; // txt015
    QString consumption;   // txt016
    QString expenses;      // txt017
    QString resources;     // txt018
    QString profitability; // txt019
    QString perHour;       // txt020
    QString incomeLabel;   // txt021
    QString expensesLabel; // txt022
    QString profitLabel;   // txt023
    QString noProfit;      // txt024
    QString buildingCost;  // txt025
    QString factories;     // txt026
    QString countClose;    // txt027
    QString credits;       // txt028
    QString hubs;          // txt029
    QString total;         // txt030
    QString payback;       // txt031
    QString hours;         // txt032
    QString noPayback;     // txt033

    // Reads section [frmCalc] of the interface language's file.
    static EconomicsTexts load(const QString &languageCode);
    // The built-in Russian texts.
    static EconomicsTexts builtIn();
    // Reads them through `text`: key -> the text to show.
    static EconomicsTexts read(const std::function<QString(const char *key)> &text);
};

// The economics of a complex per hour and the grid that shows them.
struct Economics
{
    std::vector<GridPriceRow> rows; // empty for a complex without rows
    double income = 0;
    double expenses = 0;
    double profit = 0;
    double factoryCost = 0;
    double hubCost = 0;
    qint64 stationCount = 0; // a sum of 32-bit counts
};

// Builds the economics grid of a complex from its COMPLEX and PRICE rows, with ware names and the hub's price
// from `reference`: end products, intermediate products and bought resources (each section only when it has a
// ware), profitability, building cost with one complex hub per station beyond the first (no hub type in
// FABS_ID: 0) and the payback time. Ware names follow `languageCode`; numbers use `locale` (pass
// QLocale::system()). Throws RateError for a station without a usable cycle.
Economics FillGridPrice(const ComplexRows &rows, const ReferenceData &reference, const QString &languageCode,
                        const QString &gameVariant, const QLocale &locale,
                        const EconomicsTexts &texts = EconomicsTexts::builtIn());
// The same, reading the rows of `complexName`; also throws DbError for a database failure.
Economics FillGridPrice(const QSqlDatabase &db, const QString &complexName, const ReferenceData &reference,
                        const QString &languageCode, const QString &gameVariant, const QLocale &locale,
                        const EconomicsTexts &texts = EconomicsTexts::builtIn());

} // namespace korvalt::planner

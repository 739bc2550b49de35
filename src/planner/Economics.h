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

// The texts of the economics grid ([frmCalc] keys), Russian by default.
struct EconomicsTexts
{
    QString endProducts = QStringLiteral("Конечные продукты");         // txt012
    QString production = QStringLiteral("Производст.(шт/час)");        // txt013
    QString income = QStringLiteral("Доходы(кр/час)");                 // txt014
    QString intermediates = QStringLiteral("Промежуточные продукты");  // txt015
    QString consumption = QStringLiteral("Поторебл.(шт/час)");         // txt016
    QString expenses = QStringLiteral("Расходы(кр/час)");              // txt017
    QString resources = QStringLiteral("Ресурсы комплекса");           // txt018
    QString profitability = QStringLiteral("Прибыльность комплекса");  // txt019
    QString perHour = QStringLiteral("кр/час");                        // txt020
    QString incomeLabel = QStringLiteral("Доходы:");                   // txt021
    QString expensesLabel = QStringLiteral("Расходы:");                // txt022
    QString profitLabel = QStringLiteral("Прибыль:");                  // txt023
    QString noProfit = QStringLiteral("Убыточно");                     // txt024
    QString buildingCost = QStringLiteral("Расходы на строительство"); // txt025
    QString factories = QStringLiteral("Стоимость фабрик");            // txt026
    QString countClose = QStringLiteral("шт.):");                      // txt027
    QString credits = QStringLiteral("кр.");                           // txt028
    QString hubs = QStringLiteral("Стоимость сб. узлов");              // txt029
    QString total = QStringLiteral("Общие затраты:");                  // txt030
    QString payback = QStringLiteral("Время окупаемости:");            // txt031
    QString hours = QStringLiteral("час.");                            // txt032
    QString noPayback = QStringLiteral("Не окупаемо");                 // txt033

    // Reads section [frmCalc] of the interface language's file.
    static EconomicsTexts load(const QString &languageCode);
    // Reads them through `text` (key, Russian default) -> the text to show.
    static EconomicsTexts read(const std::function<QString(const char *key, const QString &russian)> &text);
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
    int stationCount = 0;
};

// Builds the economics grid of a complex from its COMPLEX and PRICE rows, with ware names and the hub's price
// from `reference`: end products, intermediate products and bought resources (each section only when it has a
// ware), profitability, building cost with one complex hub per station beyond the first (no hub type in
// FABS_ID: 0) and the payback time. Ware names follow `languageCode`; numbers use `locale` (pass
// QLocale::system()). Throws RateError for a station without a usable cycle.
Economics FillGridPrice(const ComplexRows &rows, const ReferenceData &reference, const QString &languageCode,
                        const QString &gameVariant, const QLocale &locale,
                        const EconomicsTexts &texts = EconomicsTexts());
// The same, reading the rows of `complexName`; also throws DbError for a database failure.
Economics FillGridPrice(const QSqlDatabase &db, const QString &complexName, const ReferenceData &reference,
                        const QString &languageCode, const QString &gameVariant, const QLocale &locale,
                        const EconomicsTexts &texts = EconomicsTexts());

} // namespace korvalt::planner

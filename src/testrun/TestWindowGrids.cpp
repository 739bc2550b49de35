// The test window's three grids: end products and intermediate products with
// their units, and the bought resources. Filled at every reset, then shown from
// the run after every step.

#include "testrun/TestWindow.h"

#include "base/Cycle.h"
#include "base/LanguageFile.h"
#include "testrun/TestRunIcons.h"
#include "ui/Grid.h"
#include "ui/Guarded.h"

#include <QPainter>

#include <algorithm>

using namespace korvalt;
using namespace korvalt::testrun;

namespace {

// Columns of GridWare and GridSecond.
enum ProductColumn {
    // Only ColTree to ColStock are ever visible; ColId and ColCycle to ColToSclad are hidden and
    // hold each row's setup and run values as text. The indices must match the order in which
    // addProductColumns adds the columns.
    ColId = 0,
    ColTree = 1,
    ColState = 2,
    ColName = 3,
    ColOn = 4,
    ColProgress = 5,
    ColStock = 6, // group: stock "/" capacity; unit: remaining time
    ColCycle = 7,
    ColBatch = 8,
    ColProduct = 9,
    ColRes1 = 10,      // to 12
    ColResUnits1 = 13, // to 15
    ColStart = 16,
    ColToSclad = 17
};

// Columns of GridResurs.
enum ResourceColumn {
    // Index 1 has no name here: the resource grid's tree column is added second and addressed with
    // the product grids' ColTree.
    ResId = 0,
    ResState = 2,
    ResName = 3,
    ResPurchase = 4,
    ResAvailable = 5,
    ResCapacity = 6
};

// A ColState value that marks a group or header row; the custom draw handler greys out a row's
// check box and bar when it finds this value.
constexpr int NoPicture = -1;

// The columns' widths as drawn for the planner's original font; a text that
// needs more widens its column.
constexpr int StateWidth = 24;
constexpr int NameWidth = 166;
constexpr int OnWidth = 24;
constexpr int StockWidth = 88;
// ResAmountWidth serves both the available and the capacity column.
constexpr int ResNameWidth = 142;
constexpr int PurchaseWidth = 26;
constexpr int ResAmountWidth = 76;

// Every text of the window is looked up under the frmComplex section of the language file chosen
// at the last reset.
QString langText(const LanguageFile &lf, const char *key)
{
    return lf.text("frmComplex", key);
}

// Writes a cell only when its value changes, so a tick repaints what moved.
void put(ui::Grid *grid, int column, int row, const QVariant &value)
{
    // A cell never written has an invalid value and always counts as changed. Values are compared
    // as strings, so the int 3 and the text "3" are equal, and a bool compares as "true" or
    // "false".
    const QVariant current = grid->cellValue(column, row);
    if (current.isValid() && current.toString() == value.toString())
        return;
    grid->setCellValue(column, row, value);
}

// Adds seven visible-kind columns (0 to 6), then eleven hidden text columns named after what they
// hold, 18 in all. The order is what gives ProductColumn its meaning: the second name in the list
// lands at index 8, ColBatch. The two grids pass batch names that differ only in case.
void addProductColumns(ui::Grid *grid, const char *batchName)
{
    using ui::ColumnKind;
    grid->addColumn(ColumnKind::Text, QStringLiteral("ID"));
    grid->addColumn(ColumnKind::Tree, QString(), 14);
    grid->addColumn(ColumnKind::Image, QString(), StateWidth);
    grid->addColumn(ColumnKind::Text, QString(), NameWidth);
    grid->addColumn(ColumnKind::CheckBox, QString(), OnWidth);
    grid->addColumn(ColumnKind::Progress, QString(), 96);
    grid->addColumn(ColumnKind::Text, QString(), StockWidth);
    for (const char *hidden : {"Cicl", batchName, "ID_Product", "ID_Res1", "ID_Res2", "ID_Res3",
                               "Res1_per_cicl", "Res2_per_cicl", "Res3_per_cicl", "Start", "To_sclad"})
        grid->addColumn(ColumnKind::Text, QLatin1String(hidden));
    grid->setColumnFixedSize(ColTree, true);
    // Cells of the state and progress columns start at 0 until the run writes them.
    grid->setColumnDefault(ColState, 0);
    grid->setColumnDefault(ColProgress, 0);
    grid->setColumnEditable(ColOn, true);
    grid->setColumnShowsNumbers(ColStock, true);
    grid->setColumnHidden(ColId, true);
    // Hides every column from ColCycle to ColToSclad, the eleven named ones.
    for (int column = ColCycle; column <= ColToSclad; ++column)
        grid->setColumnHidden(column, true);
}

// ColState cells hold an int taken from a unit's or resource's state, matched against the pictures
// of testrun_icons::stateList().
void commonGridLook(ui::Grid *grid)
{
    grid->setSelectionPainted(false);
    grid->setImageList(ColState, testrun_icons::stateList());
}

// Stock 40 and capacity 120 give "40/120".
QString stockText(const ProductStock &product)
{
    return QString::number(product.stock) + QLatin1Char('/') + QString::number(product.capacity);
}

// What a product grid's name column needs to show every name whole.
const char *const NameNeed = "nameNeed";

// Every text a product grid shows whole: the captions and names as filled, and
// each warehouse as full as it gets.
void fitProductColumns(ui::Grid *grid, const QVector<ProductStock> &products)
{
    // Each product's text is built with its capacity on both sides, so capacity 120 gives
    // "120/120", the widest its stock text can become.
    QStringList fullStocks;
    for (const ProductStock &product : products)
        fullStocks << QString::number(product.capacity) + QLatin1Char('/') +
                          QString::number(product.capacity);
    grid->fitColumnToTexts(ColState, StateWidth);
    grid->fitColumnToTexts(ColOn, OnWidth);
    grid->fitColumnToTexts(ColStock, StockWidth, fullStocks, true);
    // Kept on the grid as a property so that fitNameAndBar can reuse it on every resize without
    // measuring the names again; it is never below NameWidth.
    grid->setProperty(NameNeed, std::max(NameWidth, grid->columnTextWidth(ColName)));
}

// The names and the bar share what the other columns leave of the panel: the
// names take what they need, the bar the rest. A panel too narrow for both
// keeps the bar its caption's width and cuts the longest names (their tips
// show them whole), never below the names' original width; narrower still, the
// grid scrolls sideways.
void fitNameAndBar(ui::Grid *grid)
{
    // Sums the visible columns other than names and bar, all as currently sized. With the base
    // widths that is tree 14 + state 24 + on 24 + stock 88 = 150.
    int others = 0;
    for (int column = 0; column < grid->columnCount(); ++column) {
        if (column != ColName && column != ColProgress && !grid->isColumnHidden(column))
            others += grid->columnWidth(column);
    }
    // The room can be negative on a tiny viewport; the max calls below still keep the names at
    // NameWidth or more and the bar at barNeed or more.
    const int room = grid->viewport()->width() - others;
    const int barNeed = grid->columnTextWidth(ColProgress);
    const int nameNeed = std::max(NameWidth, grid->property(NameNeed).toInt());
    // Example: room 450, barNeed 60, nameNeed 200 gives names 200 and bar 250. With room 200 the
    // names get max(min(200, 140), 166) = 166 and the bar max(60, 34) = 60, so the grid scrolls
    // sideways.
    const int name = std::max(std::min(nameNeed, room - barNeed), NameWidth);
    grid->setColumnWidth(ColName, name);
    grid->setColumnWidth(ColProgress, std::max(barNeed, room - name));
}

} // namespace

// Builds the three grids once; their rows come later from FillProductGrid and FillGridResurs at
// every reset. Each signal handler below runs through guarded.
void TfrmComplex::setupGrids()
{
    GridWare = new ui::Grid;
    GridWare->setObjectName(QStringLiteral("GridWare"));
    addProductColumns(GridWare, "Sht_per_cicl");
    GridSecond = new ui::Grid;
    GridSecond->setObjectName(QStringLiteral("GridSecond"));
    addProductColumns(GridSecond, "Sht_Per_Cicl");

    using ui::ColumnKind;
    GridResurs = new ui::Grid;
    GridResurs->setObjectName(QStringLiteral("GridResurs"));
    // Columns 0 to 6 here follow ResourceColumn, with the tree column at index 1.
    GridResurs->addColumn(ColumnKind::Text, QStringLiteral("ID"));
    GridResurs->addColumn(ColumnKind::Tree, QString(), 14);
    GridResurs->addColumn(ColumnKind::Image, QString(), StateWidth);
    GridResurs->addColumn(ColumnKind::Text, QString(), ResNameWidth);
    GridResurs->addColumn(ColumnKind::CheckBox, QString(), PurchaseWidth);
    GridResurs->addColumn(ColumnKind::Text, QString(), ResAmountWidth);
    GridResurs->addColumn(ColumnKind::Text, QString(), ResAmountWidth);
    GridResurs->setColumnFixedSize(ColTree, true);
    GridResurs->setColumnDefault(ResState, 0);
    // Available starts as the text "0", unlike the product grids' numeric defaults.
    GridResurs->setColumnDefault(ResAvailable, QStringLiteral("0"));
    GridResurs->setColumnEditable(ResPurchase, true);
    GridResurs->setColumnShowsNumbers(ResAvailable, true);
    GridResurs->setColumnShowsNumbers(ResCapacity, true);
    GridResurs->setColumnHidden(ResId, true);

    // A group or header row shows neither a check box nor a bar: its cells of
    // columns 4 and 5 are painted over in the header colour.
    for (ui::Grid *grid : {GridWare, GridSecond, GridResurs}) {
        commonGridLook(grid);
        // The handler is bound to indices 4 and 5 only. In the resource grid these are ResPurchase
        // and ResAvailable, so a resource header row loses its purchase box and available amount
        // in the same way. A selected cell is never painted over.
        grid->setCustomDrawHandler(
            [grid](QPainter &painter, const QRect &rect, const ui::CellFormatting &cell) {
                if (cell.selected || grid->cellValue(ColState, cell.row).toInt() != NoPicture)
                    return;
                painter.fillRect(rect, ui::headerGrey());
            },
            {ColOn, ColProgress});
        // A click only records the clicked row. The checkChanged handlers below read that row, so
        // the click has to arrive before the check change.
        connect(grid, &ui::Grid::cellClicked, this, [this, grid](int column, int row) {
            guarded(this, [&] { gridCellClick(grid, column, row); });
        });
    }
    // Only the product grids' viewports are filtered, so their resize events reach eventFilter;
    // the resource grid doesn't refit on resize.
    for (ui::Grid *grid : {GridWare, GridSecond})
        grid->viewport()->installEventFilter(this);
    // The signal's int argument is ignored: the row comes from the last recorded click.
    connect(GridWare, &ui::Grid::checkChanged, this,
            [this](int) { guarded(this, [this] { chkProductChange(Section::EndProducts); }); });
    connect(GridSecond, &ui::Grid::checkChanged, this,
            [this](int) { guarded(this, [this] { chkProductChange(Section::Intermediates); }); });
    connect(GridResurs, &ui::Grid::checkChanged, this,
            [this](int) { guarded(this, [this] { chkResursChange(); }); });
}

// Refits only the grid whose viewport sent the event; any other object is ignored.
void TfrmComplex::gridResized(QObject *viewport)
{
    for (ui::Grid *grid : {GridWare, GridSecond}) {
        if (grid->viewport() == viewport)
            fitNameAndBar(grid);
    }
}

// Rebuilds a product grid from the run. refs gets exactly one entry per row added, in the same
// order, so refs[row] maps each grid row back to a product and unit. A product with two units
// gives rows {p,-1}, {p,0}, {p,1}; showProducts and chkProductChange rely on this.
void TfrmComplex::FillProductGrid(Section section)
{
    const bool wares = section == Section::EndProducts;
    ui::Grid *grid = wares ? GridWare : GridSecond;
    QVector<RowRef> &refs = wares ? m_wareRows : m_secondRows;
    const LanguageFile lf(m_languageCode);

    // All the rebuilding happens between beginUpdate and endUpdate.
    grid->beginUpdate();
    grid->clearRows();
    refs.clear();
    grid->setHeaderText(ColState, langText(lf, "txt019"));
    grid->setHeaderText(ColName, wares ? langText(lf, "txt025") : langText(lf, "txt028"));
    grid->setHeaderText(ColOn, langText(lf, "txt026"));
    grid->setHeaderText(ColProgress, langText(lf, "txt027"));
    grid->setHeaderText(ColStock, langText(lf, "txt023"));

    const QVector<ProductStock> &products = m_run.products(section);
    for (int p = 0; p < products.size(); ++p) {
        const ProductStock &product = products[p];
        // The group row spans from ColTree to ColStock.
        const int group = grid->addHeaderRow(ColTree, ColStock);
        refs.push_back({p, -1});
        // ColId is "0" on a group row and "1" on a unit row.
        grid->setCellText(ColId, group, QStringLiteral("0"));
        // Marks the row as a group for the custom draw handler, which hides its check box and bar.
        grid->setCellValue(ColState, group, NoPicture);
        grid->setCellText(ColName, group, product.name);
        grid->setCellValue(ColOn, group, false);
        // A group's check box is false and can't be edited; only units are switched on and off.
        grid->setCellEditable(ColOn, group, false);
        grid->setCellText(ColStock, group, stockText(product));
        grid->setCellText(ColProduct, group, QString::number(product.wareId));
        // A group row carries the product's three group resources in ColRes1 to ColRes1+2; unit
        // rows also fill the unit counts in ColResUnits1 onward.
        for (int k = 0; k < 3; ++k)
            grid->setCellText(ColRes1 + k, group, QString::number(product.groupResources[size_t(k)]));

        // The units of a product form a chain, each one below the one before.
        int parent = group;
        for (int u = 0; u < product.units.size(); ++u) {
            const Unit &unit = product.units[u];
            const int row = grid->addChildRow(parent);
            refs.push_back({p, u});
            grid->setCellColor(ColTree, row, ui::headerGrey());
            // Unit rows get the stripe colour from ColState to ColStock, while the tree cell takes
            // the header colour.
            grid->setRowColor(row, ColState, ColStock, grid->stripeBelow(row, ColState));
            grid->setCellText(ColId, row, QStringLiteral("1"));
            grid->setCellText(ColName, row, unit.setup.stationName);
            grid->setCellText(ColCycle, row, cycleText(unit.setup.cycleSeconds));
            grid->setCellText(ColBatch, row, QString::number(unit.setup.units));
            grid->setCellText(ColProduct, row, QString::number(product.wareId));
            for (int k = 0; k < 3; ++k) {
                grid->setCellText(ColRes1 + k, row, QString::number(unit.setup.resources[size_t(k)]));
                grid->setCellText(ColResUnits1 + k, row,
                                  QString::number(unit.setup.resourceUnits[size_t(k)]));
            }
            // Each next unit becomes a child of this one, so a product with three units nests
            // three deep.
            parent = row;
        }
    }
    // Writes the run-dependent cells before fitting. The names are already in, so
    // fitProductColumns measures them all; the stocks are fitted from the full-warehouse texts.
    showProducts(section);
    fitProductColumns(grid, products);
    // Runs after fitProductColumns, since it uses the NameNeed property and the other columns'
    // fitted widths.
    fitNameAndBar(grid);
    grid->endUpdate();
}

// Refreshes only the cells the run changes, through put, so a tick rewrites only what moved. The
// bounds checks skip any row whose ref no longer fits the run's current products or units.
void TfrmComplex::showProducts(Section section)
{
    const bool wares = section == Section::EndProducts;
    ui::Grid *grid = wares ? GridWare : GridSecond;
    const QVector<RowRef> &refs = wares ? m_wareRows : m_secondRows;
    const QVector<ProductStock> &products = m_run.products(section);
    for (int row = 0; row < refs.size() && row < grid->rowCount(); ++row) {
        const RowRef ref = refs[row];
        if (ref.product < 0 || ref.product >= products.size())
            continue;
        const ProductStock &product = products[ref.product];
        if (ref.unit < 0) {
            // A group row shows only its stock over capacity; everything else on it stays as
            // filled.
            put(grid, ColStock, row, stockText(product));
            continue;
        }
        if (ref.unit >= product.units.size())
            continue;
        const Unit &unit = product.units[ref.unit];
        put(grid, ColState, row, int(unit.state));
        put(grid, ColOn, row, unit.on);
        put(grid, ColProgress, row, unit.progress);
        // On a unit row the stock column shows the time remaining, formatted by cycleText.
        put(grid, ColStock, row, cycleText(unit.remaining));
        put(grid, ColStart, row, unit.started ? QStringLiteral("1") : QStringLiteral("0"));
        put(grid, ColToSclad, row, QString::number(unit.heldBatch));
    }
}

// Rebuilds the resource grid. With no resources the grid gets a single header row with the txt024
// text and no children. Otherwise one header carries every resource as a direct child, unlike the
// product grids' chains. m_resursRows holds -1 for the header and the resource index for each
// other row.
void TfrmComplex::FillGridResurs()
{
    const LanguageFile lf(m_languageCode);
    GridResurs->beginUpdate();
    GridResurs->clearRows();
    m_resursRows.clear();
    GridResurs->setHeaderText(ResState, langText(lf, "txt019"));
    GridResurs->setHeaderText(ResName, langText(lf, "txt020"));
    GridResurs->setHeaderText(ResPurchase, langText(lf, "txt021"));
    GridResurs->setHeaderText(ResAvailable, langText(lf, "txt022"));
    GridResurs->setHeaderText(ResCapacity, langText(lf, "txt023"));

    auto headerRow = [&](const QString &text) {
        const int row = GridResurs->addHeaderRow(ColTree, ResCapacity);
        m_resursRows.push_back(-1);
        GridResurs->setCellText(ResId, row, QStringLiteral("0"));
        // NoPicture tells the draw handler to grey the header's purchase and available cells.
        GridResurs->setCellValue(ResState, row, NoPicture);
        GridResurs->setCellText(ResName, row, text);
        GridResurs->setCellEditable(ResPurchase, row, false);
        return row;
    };

    const QVector<ResourceStock> &resources = m_run.state().resources;
    if (resources.isEmpty()) {
        headerRow(langText(lf, "txt024"));
    } else {
        const int header = headerRow(langText(lf, "txt020"));
        for (int i = 0; i < resources.size(); ++i) {
            const ResourceStock &resource = resources[i];
            const int row = GridResurs->addChildRow(header);
            m_resursRows.push_back(i);
            GridResurs->setCellColor(ColTree, row, ui::headerGrey());
            GridResurs->setRowColor(row, ResState, ResCapacity, GridResurs->stripeBelow(row, ResState));
            GridResurs->setCellText(ResId, row, QString::number(resource.wareId));
            GridResurs->setCellText(ResName, row, resource.name);
            // Capacity is written only here; showResources never updates it.
            GridResurs->setCellText(ResCapacity, row, QString::number(resource.capacity));
        }
    }
    // The values are in before the columns are fitted to them.
    showResources();
    fitResourceColumns();
    GridResurs->endUpdate();
}

// The capacity texts are passed as extra texts for the available column, which is then also wide
// enough for them, not only for what it shows now.
void TfrmComplex::fitResourceColumns()
{
    QStringList capacities;
    for (const ResourceStock &resource : m_run.state().resources)
        capacities << QString::number(resource.capacity);
    GridResurs->fitColumnToTexts(ResState, StateWidth);
    GridResurs->fitColumnToTexts(ResName, ResNameWidth);
    GridResurs->fitColumnToTexts(ResPurchase, PurchaseWidth);
    GridResurs->fitColumnToTexts(ResAvailable, ResAmountWidth, capacities);
    GridResurs->fitColumnToTexts(ResCapacity, ResAmountWidth);
}

// Header rows (-1) are skipped; only state, the purchase check and the available amount change per
// step.
void TfrmComplex::showResources()
{
    const QVector<ResourceStock> &resources = m_run.state().resources;
    for (int row = 0; row < m_resursRows.size() && row < GridResurs->rowCount(); ++row) {
        const int index = m_resursRows[row];
        if (index < 0 || index >= resources.size())
            continue;
        const ResourceStock &resource = resources[index];
        put(GridResurs, ResState, row, int(resource.state));
        put(GridResurs, ResPurchase, row, resource.purchase);
        put(GridResurs, ResAvailable, row, QString::number(resource.available));
    }
}

// The check columns' change names no row: the click before it does.
void TfrmComplex::gridCellClick(ui::Grid *grid, int column, int row)
{
    // Only the check column counts, index 4, which is ResPurchase in the resource grid. A cell
    // coloured headerGrey is not recorded, and the last recorded row stays.
    if (column != ColOn || grid->cellColor(column, row) == ui::headerGrey())
        return;
    // Any grid other than the two product grids is taken to be GridResurs.
    if (grid == GridWare)
        LastWareRow = row;
    else if (grid == GridSecond)
        LastSecondRow = row;
    else
        LastResursRow = row;
}

// The row comes from the last click. A group row (unit -1) or a row outside refs changes nothing.
// The new check state is read back from the cell and passed to the run, then the whole window is
// redrawn.
void TfrmComplex::chkProductChange(Section section)
{
    const bool wares = section == Section::EndProducts;
    ui::Grid *grid = wares ? GridWare : GridSecond;
    const int row = wares ? LastWareRow : LastSecondRow;
    const QVector<RowRef> &refs = wares ? m_wareRows : m_secondRows;
    if (row < 0 || row >= refs.size() || refs[row].unit < 0)
        return;
    m_run.setUnitOn(section, refs[row].product, refs[row].unit, grid->cellBool(ColOn, row));
    showRun();
}

void TfrmComplex::chkResursChange()
{
    const int row = LastResursRow;
    // The header row (-1) and rows outside the map are ignored.
    if (row < 0 || row >= m_resursRows.size() || m_resursRows[row] < 0)
        return;
    m_run.setPurchase(m_resursRows[row], GridResurs->cellBool(ResPurchase, row));
    showRun();
}

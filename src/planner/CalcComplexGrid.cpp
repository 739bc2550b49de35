/*
 * Fills the complex grid from planner::loadComplexGrid and handles its selection and yield edits.
 * RefreshComplex replaces m_gridRows and adds one grid row per entry, in the same order. gridRow,
 * complexHasMine, the formatting handler and the edit handler all read m_gridRows by grid row
 * index. Header rows become parents of the rows that follow them. Only a selected single-mine row
 * makes the yield column editable, and a stored yield updates both the cached row and its cells
 * before the economics are recomputed.
 */
#include "planner/Calc.h"

#include "planner/CalcSupport.h"
#include "planner/MineYield.h"
#include "ui/StationIcons.h"
#include "base/Game.h"
#include "ui/Guarded.h"
#include "base/Settings.h"
#include "base/ShellContext.h"
#include "ui/Grid.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

#include <climits>

using namespace korvalt;
using planner::ComplexGridRow;
using planner::GridRowKind;

namespace {

// Columns of GridComplex.
enum Column {
    // These values match the order of the addColumn calls in setupGridComplex, which assign the
    // indices.
    IDCol = 0,          // COMPLEX.ID, "group", or empty (header, bought resource); hidden
    NxTreeColumn01 = 1, // tree lines
    ImageCol = 2,       // station picture
    NxTextColumn1 = 3,  // "<count>x <name>", or the section caption
    NxTextColumn03 = 4, // product
    NxTextColumn04 = 5, // cycle
    NxTextColumn05 = 6, // units per cycle
    NumCol = 7,         // mine yield: the only editable column
    NxTextColumn2 = 8,  // product ware id; hidden
};

// Header height in pixels; section and column captions are shown in header rows instead.
constexpr int HeaderBandHeight = 8;

} // namespace

// Columns are added in Column order, so each addColumn call must stay in its place.
void TfrmCalc::setupGridComplex()
{
    ui::Grid *g = GridComplex;
    g->addColumn(ui::ColumnKind::Text, QStringLiteral("ID_Record"), 40);
    g->addColumn(ui::ColumnKind::Tree, QString(), 14);
    g->addColumn(ui::ColumnKind::Image, QString(), 20);
    g->addColumn(ui::ColumnKind::Text, QString(), 225);
    g->addColumn(ui::ColumnKind::Text, QString(), 170);
    g->addColumn(ui::ColumnKind::Text, QString());
    g->addColumn(ui::ColumnKind::Text, QString(), 78);
    g->addColumn(ui::ColumnKind::Number, QString(), 88);
    g->addColumn(ui::ColumnKind::Text, QStringLiteral("ID_WARE"), 10);
    g->setColumnHidden(IDCol, true);
    g->setColumnHidden(NxTextColumn2, true);
    g->setColumnFixedSize(NxTreeColumn01, true);
    g->setColumnFixedSize(ImageCol, true);
    g->setColumnAutoSize(NxTextColumn1, true);
    g->setColumnDefault(ImageCol, -1);
    g->setImageList(ImageCol, station_icons::complexImageList());
    g->setCellAlignment(NumCol, Qt::AlignLeft);
    // A sign reaches the edit handler, which refuses it; the maximum is the editor's.
    g->setNumberRange(NumCol, INT_MIN + 1, planner::MaxAsteroidYield);
    // The hidden id, the tree lines and the picture stay in place while the other columns scroll.
    g->setFixedColumnCount(3);
    g->setMultiSelect(true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->horizontalHeader()->setFixedHeight(HeaderBandHeight);
    g->horizontalHeader()->setSectionsMovable(false);

    // The group's cycle text and its units text are drawn in the group colour.
    g->setFormattingHandler([this](const ui::CellFormatting &cell, ui::CellStyle &style) {
        const ComplexGridRow *row = gridRow(cell.row);
        if (cell.column == NxTextColumn04 && row && row->kind == GridRowKind::MineGroup)
            style.textColor = ui::fromBgr(planner::GroupTextColour);
        if (cell.column == NxTextColumn05 &&
            GridComplex->cellText(NxTextColumn05, cell.row) == planner::GroupUnitsText)
            style.textColor = ui::fromBgr(planner::GroupTextColour);
        // The yield and its prefix show on mine rows only.
        if (cell.column == NumCol && !(row && row->mine))
            style.textColor = cell.selected ? GridComplex->selectionColor() : cell.background;
    });

    connect(g, &ui::Grid::selectCell, this,
            [this](int, int row) { guarded(this, [&] { SelectComplexRow(row); }); });
    connect(g, &ui::Grid::cellClicked, this,
            [this](int, int row) { guarded(this, [&] { SelectComplexRow(row); }); });
    connect(g, &ui::Grid::cellEdited, this, [this](int column, int row, const QVariant &value) {
        guarded(this, [&] { GridComplexEdit(column, row, value); });
    });
    // This form's eventFilter receives the key and mouse events of the grid, its viewport and
    // every inner view's viewport except header views.
    g->installEventFilter(this);
    g->viewport()->installEventFilter(this);
    for (QAbstractItemView *view : g->findChildren<QAbstractItemView *>()) {
        if (!qobject_cast<QHeaderView *>(view))
            view->viewport()->installEventFilter(this);
    }
}

const ComplexGridRow *TfrmCalc::gridRow(int row) const
{
    // Pointers stay valid until RefreshComplex replaces m_gridRows.
    return row >= 0 && row < m_gridRows.size() ? &m_gridRows[row] : nullptr;
}

bool TfrmCalc::complexHasMine(bool onlyMinedByYield) const
{
    for (const ComplexGridRow &row : m_gridRows) {
        if (!row.mine)
            continue;
        // With onlyMinedByYield false, any mine row counts; with true, only mines whose product is
        // OreWareId or SiliconWareId count.
        if (!onlyMinedByYield || row.productId == OreWareId || row.productId == SiliconWareId)
            return true;
    }
    return false;
}

void TfrmCalc::RefreshComplex()
{
    const calc::BusyCursor busy;
    const calc::Texts text(m_shell.languageCode());
    const QString yieldPrefix = text("txt046");
    const QString groupText = text("txt047");
    GridComplex->setNumberPrefix(NumCol, yieldPrefix);
    GridComplex->setNumberEmptyCaption(NumCol, yieldPrefix + QLatin1Char('0'), true);
    // Editing stays off until SelectComplexRow picks a single mine's row.
    GridComplex->setColumnEditable(NumCol, false);

    m_gridRows = planner::loadComplexGrid(m_shell.database(), m_shell.complexName(), m_reference,
                                          m_shell.languageCode(), MinesGrouped);

    GridComplex->beginUpdate();
    GridComplex->clearRows();
    // The rows were cleared, so no row is current.
    CurrentRow = -1;
    int header = -1;
    for (const ComplexGridRow &data : m_gridRows) {
        // A header opens a section: rows after it become its children, and rows before the first
        // header stay at top level.
        if (data.kind == GridRowKind::Header) {
            header = GridComplex->addHeaderRow(NxTreeColumn01, NumCol);
            GridComplex->setRowSelectable(header, false);
            GridComplex->setCellValue(ImageCol, header, -1);
            GridComplex->setCellText(NxTextColumn1, header, text(data.captionKey.toLatin1().constData()));
            if (data.columnCaptions) {
                GridComplex->setCellText(NxTextColumn03, header, text("txt043"));
                GridComplex->setCellText(NxTextColumn04, header, text("txt044"));
                GridComplex->setCellText(NxTextColumn05, header, text("txt045"));
            }
            continue;
        }
        const int row = header >= 0 ? GridComplex->addChildRow(header) : GridComplex->addRow();
        GridComplex->setCellColor(NxTreeColumn01, row, ui::headerGrey());
        GridComplex->setRowColor(row, ImageCol, NumCol,
                                 data.stripe == 1 ? ui::stripeDark() : ui::stripeLight());
        GridComplex->setCellText(IDCol, row, data.idText);
        GridComplex->setCellValue(
            ImageCol, row,
            data.imageIndex < 0 ? -1 : station_icons::complexImageIndex(data.imageIndex, data.mine));
        GridComplex->setCellText(NxTextColumn1, row, data.name);
        GridComplex->setCellText(NxTextColumn03, row, data.product);
        GridComplex->setCellText(NxTextColumn04, row,
                                 data.kind == GridRowKind::MineGroup ? groupText : data.cycle);
        GridComplex->setCellText(NxTextColumn05, row, data.units);
        // A null yield leaves the cell empty, so it shows the empty caption, which is the prefix
        // followed by "0".
        if (!data.yield.isNull())
            GridComplex->setCellValue(NumCol, row, data.yield.toInt());
        GridComplex->setCellText(NxTextColumn2, row, data.productIdText);
        // Bought resources are listed but cannot be selected.
        if (data.kind == GridRowKind::BoughtResource)
            GridComplex->setRowSelectable(row, false);
    }
    GridComplex->endUpdate();

    FillInsDetals();
    FillInsPrice();
    // The economics may fail on broken reference data; the station list stays usable.
    guarded(this, [this] { FillGridPrice(); });

    // The last row ends up selected and scrolled into view.
    if (GridComplex->rowCount() > 0) {
        GridComplex->selectRow(GridComplex->lastRow());
        GridComplex->scrollToRow(GridComplex->lastRow());
    }
}

void TfrmCalc::SelectComplexRow(int row)
{
    GridComplex->setColumnEditable(NumCol, false);
    CurrentRow = row;
    const ComplexGridRow *data = gridRow(row);
    // Only the row of a single mine takes a typed yield.
    if (data && data->kind == GridRowKind::Station && data->mine)
        GridComplex->setColumnEditable(NumCol, true);
}

void TfrmCalc::GridComplexEdit(int column, int row, const QVariant &value)
{
    const ComplexGridRow *data = gridRow(row);
    if (column != NumCol || !data || data->kind != GridRowKind::Station || !data->mine)
        return;
    const std::optional<int> yield = planner::yieldFromEditor(value);
    // A rejected value puts the cached yield back into the cell.
    if (!yield) {
        GridComplex->setCellValue(NumCol, row, data->yield.toInt());
        return;
    }
    const planner::MineYieldResult result =
        planner::SetMineYield(m_shell.database(), m_shell.complexName(), data->complexId, *yield);
    switch (result.status) {
    case planner::MineYieldStatus::Stored: {
        // The cached row is updated along with the cells, so later reads of m_gridRows match the
        // screen without a reload.
        ComplexGridRow &stored = m_gridRows[row];
        stored.yield = *yield;
        stored.cycle = result.cycle;
        stored.units = QString::number(result.units);
        GridComplex->setCellValue(NumCol, row, *yield);
        GridComplex->setCellText(NxTextColumn04, row, stored.cycle);
        GridComplex->setCellText(NxTextColumn05, row, stored.units);
        FillGridPrice();
        break;
    }
    case planner::MineYieldStatus::Refused:
        GridComplex->setCellValue(NumCol, row, data->yield.toInt());
        break;
    // A station missing from the database triggers a full reload.
    case planner::MineYieldStatus::StationMissing:
        showStationNotFound();
        RefreshComplex();
        break;
    }
}

void TfrmCalc::GridComplexMouseUp(QMouseEvent *event)
{
    if (GridComplex->rowCount() == 0)
        return;
    PrepareComplexMenu();
    if (event->button() == Qt::RightButton)
        PMGridComplecs->popup(event->globalPosition().toPoint());
}

void TfrmCalc::SortMinesById()
{
    // Writes the setting, then rebuilds the grid so the mines appear in the new order.
    planner::writeSortMinesSetting(planner::MineSort::ById);
    RefreshComplex();
}

void TfrmCalc::SortMinesByAsteroid()
{
    planner::writeSortMinesSetting(planner::MineSort::ByAsteroid);
    RefreshComplex();
}

void TfrmCalc::ToggleGroupMines()
{
    // The flag flips before it is written, so the setting and the rebuild both use the new value.
    MinesGrouped = !MinesGrouped;
    settings::write(settings::CalcGroupMines, MinesGrouped);
    RefreshComplex();
}

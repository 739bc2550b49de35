/*
 * Sets up and fills the complex grid GridComplex from ComplexGridRow values and keeps a copy of
 * them in m_rows, indexed by grid row. show() rebuilds every row, fits the columns and selects the
 * last row. The formatting handler, row() and the selection code all read m_rows, so m_rows has to
 * be replaced before the rebuild starts. Selecting or clicking a row stores CurrentRow and makes
 * the yield column editable only on a single mine's row. Typed yields go to the window through
 * yieldEdited, and the window answers with showYield or restoreYield.
 */
#include "planner/ComplexGridPane.h"

#include "base/Game.h"
#include "planner/CalcSupport.h"
#include "planner/MineYield.h"
#include "ui/Grid.h"
#include "ui/Guarded.h"
#include "ui/StationIcons.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <climits>

namespace korvalt::planner {

namespace {

// Columns of GridComplex.
enum Column {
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

constexpr int HeaderBandHeight = 8;
// The narrowest a fitted column gets, empty or not.
constexpr int MinimumColumnWidth = 40;
// The narrowest the products get to leave the section captions their room.
constexpr int MinimumProductWidth = 100;

// The viewports of the grid (its own and that of its fixed columns).
bool isGridViewport(const QObject *watched, const QObject *grid)
{
    // The watched object is a viewport, so its parent is the view that owns it. Header views are
    // also QAbstractItemView and are excluded here. The view must be the grid itself or one of its
    // child views, such as the view of the fixed columns.
    const auto *view = qobject_cast<const QAbstractItemView *>(watched->parent());
    return view && !qobject_cast<const QHeaderView *>(view) && view->viewport() == watched &&
           (view == grid || view->parent() == grid);
}

// A parent that is not a widget (or no parent at all) gives nullptr, so the grid is then created
// without a parent widget.
QWidget *widgetOf(QObject *parent)
{
    return qobject_cast<QWidget *>(parent);
}

} // namespace

ComplexGridPane::ComplexGridPane(QObject *parent) : QObject(parent), m_grid(new ui::Grid(widgetOf(parent)))
{
    m_grid->setObjectName(QStringLiteral("GridComplex"));
    setup();
}

void ComplexGridPane::setup()
{
    ui::Grid *g = m_grid;
    // The order of these calls numbers the columns, so it must stay in step with the Column enum
    // above.
    g->addColumn(ui::ColumnKind::Text, QStringLiteral("ID_Record"), 40);
    g->addColumn(ui::ColumnKind::Tree, QString(), calc::TreeColumnWidth);
    g->addColumn(ui::ColumnKind::Image, QString(), 20);
    g->addColumn(ui::ColumnKind::Text, QString(), 225);
    g->addColumn(ui::ColumnKind::Text, QString(), 170);
    g->addColumn(ui::ColumnKind::Text, QString());
    g->addColumn(ui::ColumnKind::Text, QString(), 78);
    g->addColumn(ui::ColumnKind::Number, QString(), 88);
    g->addColumn(ui::ColumnKind::Text, QStringLiteral("ID_WARE"), 10);
    // The hidden columns still hold data: reselectById finds rows by the text in IDCol.
    g->setColumnHidden(IDCol, true);
    g->setColumnHidden(NxTextColumn2, true);
    g->setColumnFixedSize(NxTreeColumn01, true);
    g->setColumnFixedSize(ImageCol, true);
    g->setColumnAutoSize(NxTextColumn1, true);
    // The cycles and the units; the yields are a Number column's.
    g->setColumnShowsNumbers(NxTextColumn04, true);
    g->setColumnShowsNumbers(NxTextColumn05, true);
    // A value of -1 means no picture, the same as ComplexGridRow::imageIndex -1.
    g->setColumnDefault(ImageCol, -1);
    g->setImageList(ImageCol, station_icons::complexImageList());
    g->setCellAlignment(NumCol, Qt::AlignLeft);
    // A sign reaches the edit handler, which refuses it; the maximum is the editor's.
    g->setNumberRange(NumCol, INT_MIN + 1, MaxAsteroidYield);
    // The ID, tree and image columns stay fixed when the grid scrolls sideways.
    g->setFixedColumnCount(3);
    g->setMultiSelect(true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The header band is kept thin because the column captions are written into each section's
    // header row instead.
    g->horizontalHeader()->setFixedHeight(HeaderBandHeight);
    g->horizontalHeader()->setSectionsMovable(false);
    // A section without column captions has its caption run on over the row.
    g->setHeaderCaptionsSpanEmptyCells(true);

    // This handler reads m_rows by the row it is drawing, so it depends on show() having stored
    // the rows first.
    g->setFormattingHandler([this](const ui::CellFormatting &cell, ui::CellStyle &style) {
        const ComplexGridRow *data = row(cell.row);
        if (cell.column == NxTextColumn04 && data && data->kind == GridRowKind::MineGroup)
            style.textColor = ui::fromBgr(GroupTextColour);
        if (cell.column == NxTextColumn05 && m_grid->cellText(NxTextColumn05, cell.row) == GroupUnitsText)
            style.textColor = ui::fromBgr(GroupTextColour);
        // The yield and its prefix show on mine rows only.
        if (cell.column == NumCol && !(data && data->mine))
            style.textColor = cell.selected ? m_grid->selectionColor() : cell.background;
    });

    QWidget *owner = widgetOf(parent());
    // Keyboard selection and clicks take the same path, so CurrentRow and the yield column's
    // editability always agree with the row last chosen.
    connect(g, &ui::Grid::selectCell, this,
            [this, owner](int, int r) { guarded(owner, [&] { selectComplexRow(r); }); });
    connect(g, &ui::Grid::cellClicked, this,
            [this, owner](int, int r) { guarded(owner, [&] { selectComplexRow(r); }); });
    // Only yield edits are forwarded; the window checks the value and then calls showYield or
    // restoreYield.
    connect(g, &ui::Grid::cellEdited, this, [this](int column, int r, const QVariant &value) {
        if (column == NumCol)
            Q_EMIT yieldEdited(r, value);
    });
    // The grid itself is watched for keys, and its viewport for resizes and mouse releases. Each
    // child view's viewport is watched for mouse releases only, and header views are skipped.
    g->installEventFilter(this);
    g->viewport()->installEventFilter(this);
    for (QAbstractItemView *view : g->findChildren<QAbstractItemView *>()) {
        if (!qobject_cast<QHeaderView *>(view))
            view->viewport()->installEventFilter(this);
    }
}

const ComplexGridRow *ComplexGridPane::row(int row) const
{
    // Any index outside m_rows, including the -1 of no current row, gives nullptr.
    return row >= 0 && row < m_rows.size() ? &m_rows[row] : nullptr;
}

int ComplexGridPane::rowCount() const
{
    return m_grid->rowCount();
}

QString ComplexGridPane::nameText(int row) const
{
    return m_grid->cellText(NxTextColumn1, row);
}

QList<int> ComplexGridPane::highlightedRows() const
{
    return m_grid->selectedRows();
}

bool ComplexGridPane::hasMine(bool onlyMinedByYield) const
{
    for (const ComplexGridRow &data : m_rows) {
        if (!data.mine)
            continue;
        // With onlyMinedByYield set, only ore and silicon mines count; a mine of any other ware is
        // skipped.
        if (!onlyMinedByYield || data.productId == OreWareId || data.productId == SiliconWareId)
            return true;
    }
    return false;
}

void ComplexGridPane::show(const QVector<ComplexGridRow> &rows, const calc::Texts &text)
{
    const QString yieldPrefix = text("txt046");
    const QString groupText = text("txt047");
    m_grid->setNumberPrefix(NumCol, yieldPrefix);
    m_grid->setNumberEmptyCaption(NumCol, yieldPrefix + QLatin1Char('0'), true);
    // Editing stays off until selectComplexRow meets a single mine's row.
    m_grid->setColumnEditable(NumCol, false);

    m_rows = rows;
    const QString captions[] = {text("txt043"), text("txt044"), text("txt045")};
    m_grid->beginRebuild();
    m_currentRow = -1;
    // Rows that come before any header are added at the top level.
    int header = -1;
    for (const ComplexGridRow &data : m_rows) {
        if (data.kind == GridRowKind::Header) {
            header = m_grid->addHeaderRow(NxTreeColumn01, NumCol);
            m_grid->setRowSelectable(header, false);
            m_grid->setCellValue(ImageCol, header, -1);
            // The caption key is converted to Latin-1 because the text lookup takes a char
            // pointer.
            m_grid->setCellText(NxTextColumn1, header, text(data.captionKey.toLatin1().constData()));
            if (data.columnCaptions) {
                m_grid->setCellText(NxTextColumn03, header, captions[0]);
                m_grid->setCellText(NxTextColumn04, header, captions[1]);
                m_grid->setCellText(NxTextColumn05, header, captions[2]);
            }
            continue;
        }
        const int r = header >= 0 ? m_grid->addChildRow(header) : m_grid->addRow();
        m_grid->setCellColor(NxTreeColumn01, r, ui::headerGrey());
        // Stripe 1 gets the dark band; 0 (and any other value) gets the light band.
        m_grid->setRowColor(r, ImageCol, NumCol, data.stripe == 1 ? ui::stripeDark() : ui::stripeLight());
        m_grid->setCellText(IDCol, r, data.idText);
        m_grid->setCellValue(
            ImageCol, r,
            data.imageIndex < 0 ? -1 : station_icons::complexImageIndex(data.imageIndex, data.mine));
        m_grid->setCellText(NxTextColumn1, r, data.name);
        m_grid->setCellText(NxTextColumn03, r, data.product);
        m_grid->setCellText(NxTextColumn04, r, data.kind == GridRowKind::MineGroup ? groupText : data.cycle);
        m_grid->setCellText(NxTextColumn05, r, data.units);
        // A null yield leaves the cell unset; the formatting handler hides the text of that cell
        // on rows that are not mines.
        if (!data.yield.isNull())
            m_grid->setCellValue(NumCol, r, data.yield.toLongLong());
        m_grid->setCellText(NxTextColumn2, r, data.productIdText);
        // Bought resources, like headers, cannot be selected.
        if (data.kind == GridRowKind::BoughtResource)
            m_grid->setRowSelectable(r, false);
    }
    m_grid->endRebuild();
    fitColumns();
    selectLastRow();
}

void ComplexGridPane::fitColumns()
{
    for (const int column : {NxTextColumn03, NxTextColumn04, NxTextColumn05, NumCol})
        m_grid->fitColumnToTexts(column, MinimumColumnWidth);
    // The fitted width is kept because leaveCaptionsRoom may narrow the products below it and
    // later needs the width to restore.
    m_fittedProductWidth = m_grid->columnWidth(NxTextColumn03);
    m_captionsWidth = 0;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const ComplexGridRow *data = row(r);
        // Only captions that do not span further count, that is, the captions standing beside
        // column captions in a section.
        if (data && data->kind == GridRowKind::Header && m_grid->cellSpan(NxTextColumn1, r) <= 1)
            m_captionsWidth = std::max(m_captionsWidth, m_grid->textWidthNeeded(NxTextColumn1, r));
    }
    // However narrow the grid, the section captions show whole and the stations
    // their beginning; the columns beside them scroll.
    m_grid->setColumnLeastWidth(NxTextColumn1, m_grid->leastTextWidth(NxTextColumn1, [this](int r) {
        const ComplexGridRow *data = row(r);
        return data && data->kind == GridRowKind::Header;
    }));
    leaveCaptionsRoom();
}

void ComplexGridPane::leaveCaptionsRoom()
{
    // The name column takes what the others leave. A section caption there stands
    // beside the column captions and can't run on: long products give way to it
    // (an elided product shows whole in its tooltip).
    int others = m_fittedProductWidth;
    // The sum covers the visible columns other than names and products, plus the fitted product
    // width.
    for (int column = 0; column < m_grid->columnCount(); ++column) {
        if (column != NxTextColumn1 && column != NxTextColumn03 && !m_grid->isColumnHidden(column))
            others += m_grid->columnWidth(column);
    }
    // Example: captions need 300 and the viewport is 800 with others at 560, so lacking is 60. A
    // fitted product width of 170 then becomes max(min(100,170),110)=110. A fitted width of 80
    // stays at 80.
    const int lacking = m_captionsWidth - (m_grid->viewport()->width() - others);
    m_grid->setColumnWidth(NxTextColumn03, lacking > 0
                                               ? std::max(std::min(MinimumProductWidth, m_fittedProductWidth),
                                                          m_fittedProductWidth - lacking)
                                               : m_fittedProductWidth);
}

void ComplexGridPane::selectLastRow()
{
    // On an empty grid nothing is selected and CurrentRow stays -1.
    if (m_grid->rowCount() == 0)
        return;
    m_grid->selectRow(m_grid->lastRow());
    m_grid->scrollToRow(m_grid->lastRow());
}

void ComplexGridPane::selectComplexRow(int r)
{
    // Editing is switched off first, so every row other than a single mine leaves the column
    // read-only.
    m_grid->setColumnEditable(NumCol, false);
    m_currentRow = r;
    const ComplexGridRow *data = row(r);
    // Only the row of a single mine takes a typed yield.
    if (data && data->kind == GridRowKind::Station && data->mine)
        m_grid->setColumnEditable(NumCol, true);
}

void ComplexGridPane::showYield(int r, int yield, const QString &cycle, int units)
{
    if (r < 0 || r >= m_rows.size())
        return;
    // m_rows is updated as well, so a later restoreYield and the formatting both see the stored
    // yield.
    ComplexGridRow &stored = m_rows[r];
    stored.yield = yield;
    stored.cycle = cycle;
    stored.units = QString::number(units);
    m_grid->setCellValue(NumCol, r, yield);
    m_grid->setCellText(NxTextColumn04, r, stored.cycle);
    m_grid->setCellText(NxTextColumn05, r, stored.units);
    // The fit is redone because the new cycle and units texts can change the column widths.
    fitColumns();
}

void ComplexGridPane::restoreYield(int r)
{
    // The cell shows the yield last stored for the row; a null yield shows 0.
    if (const ComplexGridRow *data = row(r))
        m_grid->setCellValue(NumCol, r, data->yield.toInt());
}

void ComplexGridPane::reselectById(const QString &idText)
{
    const int r = m_grid->findRow(IDCol, idText);
    if (r < 0)
        return;
    m_grid->selectRow(r);
    m_grid->scrollToRow(r);
}

bool ComplexGridPane::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the grid itself reach the handler. Returning true swallows the key;
    // otherwise the grid handles it as usual.
    if (event->type() == QEvent::KeyPress && watched == m_grid && m_keyHandler) {
        bool used = false;
        guarded(widgetOf(parent()), [&] { used = m_keyHandler(static_cast<QKeyEvent *>(event)); });
        if (used)
            return true;
    } else if (event->type() == QEvent::MouseButtonRelease && isGridViewport(watched, m_grid)) {
        // The release is reported to the window but is not consumed, so the grid still sees it.
        Q_EMIT mouseReleased(static_cast<QMouseEvent *>(event));
    } else if (event->type() == QEvent::Resize && watched == m_grid->viewport()) {
        // leaveCaptionsRoom works from the viewport's width, so every resize of the viewport has
        // to run it again.
        leaveCaptionsRoom();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace korvalt::planner

/*
 * Implements a table view over a GridModel, with whole-row selection, rows that form a tree and
 * collapse by being hidden, and striped or per-cell colours. It also sorts on header clicks and
 * can pin the leftmost columns. Column and cell setters write into the model's column and row
 * records and then report the change; an out-of-range column or row is ignored, and getters return
 * empty values for one. A FrozenView overlay shows the first m_fixedColumns columns on the same
 * model and selection model, and updateFrozenView and followRowsInFixedColumns keep it aligned.
 * beginUpdate and endUpdate nest, and only the outermost endUpdate reapplies row visibility, spans
 * and the key cell.
 */
#include "ui/Grid.h"

#include "ui/GridDelegate.h"
#include "ui/GridModel.h"
#include "ui/KeyMark.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>

namespace korvalt::ui {

// --- the columns that stay in place while the grid scrolls sideways ------------

class FrozenView : public QTableView
{
public:
    // The overlay is a child of the grid. setFixedColumnCount stacks the grid's viewport under it,
    // so it covers the left end of the scrolled cells.
    explicit FrozenView(Grid *grid) : QTableView(grid), m_grid(grid) {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // The grid's input depth is raised only while the base handler runs. emitPendingSelect is
        // called once the depth is back down, in the same order as for a double click.
        ++m_grid->m_inputDepth;
        QTableView::mousePressEvent(event);
        --m_grid->m_inputDepth;
        m_grid->emitPendingSelect();
    }

    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        // The cell under the pointer is taken before the base handler runs. cellDoubleClicked is
        // emitted only for a press on a cell, with the column first and then the row.
        const QModelIndex index = indexAt(event->position().toPoint());
        ++m_grid->m_inputDepth;
        QTableView::mouseDoubleClickEvent(event);
        --m_grid->m_inputDepth;
        m_grid->emitPendingSelect();
        if (index.isValid())
            Q_EMIT m_grid->cellDoubleClicked(index.column(), index.row());
    }

    void paintEvent(QPaintEvent *event) override
    {
        QTableView::paintEvent(event);
        // The key frame is drawn after the cells, so it lies over them in the fixed columns as
        // well.
        m_grid->paintKeyFrame(this);
    }

private:
    Grid *m_grid;
};

// --- Grid ------------------------------------------------------------------------

Grid::Grid(QWidget *parent) : QTableView(parent), m_model(new GridModel(this))
{
    setHorizontalHeader(new GridHeader(this, this));
    setModel(m_model);
    setItemDelegate(new GridDelegate(this, m_model));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key typed on a cell, a double click, or a click on an already selected cell opens its
    // editor.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are a fixed 18 pixels high; the overlay copies this height so that its rows line up
    // with the grid's.
    verticalHeader()->setDefaultSectionSize(18);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setMinimumSectionSize(4);
    // The selection keeps its colour while the grid has no focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);

    connect(this, &QAbstractItemView::clicked, this, &Grid::onClicked);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &Grid::onHeaderClicked);
    // Another column widened or narrowed: the auto-size columns take up the rest.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        // Only a resize of a column that is not auto-sized refits. The auto-size columns' own
        // resizes in fitAutoSizeColumns therefore do not start another fit.
        if (m_model->validColumn(column) && !m_model->column(column).autoSize)
            fitAutoSizeColumns();
        if (columnShowsNumbers(column))
            holdLeastContentWidth();
    });
    // Rows filled in, taken away or sorted while the grid has the focus.
    connect(m_model, &QAbstractItemModel::modelReset, this, &Grid::keepKeyCell);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &Grid::keepKeyCell);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &Grid::keepKeyCell);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &Grid::keepKeyCell);
    // The header viewport's events pass through the grid's eventFilter; the overlay's header is
    // filtered the same way.
    horizontalHeader()->viewport()->installEventFilter(this);
}

Grid::~Grid() = default;

// --- columns ---------------------------------------------------------------------

int Grid::addColumn(ColumnKind kind, const QString &header, int width)
{
    GridColumn c;
    c.kind = kind;
    c.header = header;
    // Number columns are marked to show numbers, and image, check box and tree columns centre
    // their cells.
    c.numbers = kind == ColumnKind::Number;
    if (kind == ColumnKind::Image || kind == ColumnKind::CheckBox || kind == ColumnKind::Tree)
        c.cellAlignment = Qt::AlignCenter;
    const int column = m_model->addColumn(c);
    // A negative width leaves the header's default width. Any other width is raised to at least
    // figureColumnWidth for the kind: asking for 2 gets the kind's least width.
    if (width >= 0)
        setColumnWidth(column, std::max(width, figureColumnWidth(kind)));
    return column;
}

int Grid::columnCount() const
{
    return m_model->columnCount();
}

ColumnKind Grid::columnKind(int column) const
{
    // An unknown column reads as Text.
    return m_model->validColumn(column) ? m_model->column(column).kind : ColumnKind::Text;
}

void Grid::setHeaderText(int column, const QString &text)
{
    if (!m_model->validColumn(column))
        return;
    m_model->column(column).header = text;
    Q_EMIT m_model->headerDataChanged(Qt::Horizontal, column, column);
}

QString Grid::headerText(int column) const
{
    return m_model->validColumn(column) ? m_model->column(column).header : QString();
}

void Grid::setHeaderAlignment(int column, Qt::Alignment alignment)
{
    if (!m_model->validColumn(column))
        return;
    // AlignVCenter is always added here, even when a vertical flag is passed; setCellAlignment
    // adds it only when none is given.
    m_model->column(column).headerAlignment = alignment | Qt::AlignVCenter;
    Q_EMIT m_model->headerDataChanged(Qt::Horizontal, column, column);
}

void Grid::setCellAlignment(int column, Qt::Alignment alignment)
{
    if (!m_model->validColumn(column))
        return;
    // AlignRight becomes AlignRight|AlignVCenter, while AlignRight|AlignTop is kept as it is.
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    m_model->column(column).cellAlignment = alignment;
    m_model->columnChanged(column);
}

void Grid::setColumnFixedSize(int column, bool fixed)
{
    // A fixed column cannot be dragged wider or narrower by the user; an interactive one can.
    if (m_model->validColumn(column))
        horizontalHeader()->setSectionResizeMode(column,
                                                 fixed ? QHeaderView::Fixed : QHeaderView::Interactive);
}

void Grid::setColumnAutoSize(int column, bool autoSize)
{
    if (!m_model->validColumn(column))
        return;
    // Sized by the grid, not stretched by the header: a stretched section has no
    // least width and keeps whatever width it last had once the others fill the
    // viewport, down to a few pixels.
    m_model->column(column).autoSize = autoSize;
    horizontalHeader()->setSectionResizeMode(column,
                                             autoSize ? QHeaderView::Fixed : QHeaderView::Interactive);
    // The widths are refitted at once, so turning auto-size on or off takes effect without waiting
    // for a resize.
    fitAutoSizeColumns();
    holdLeastContentWidth();
}

void Grid::setFixedColumnCount(int count)
{
    // A negative count becomes 0, which hides the overlay below. Per-pixel horizontal scrolling is
    // turned on once there are fixed columns and is not turned off again at 0.
    m_fixedColumns = std::max(0, count);
    if (m_fixedColumns > 0)
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    if (m_fixedColumns > 0 && !m_frozen) {
        // The overlay is created once; later calls only change its visibility and which columns it
        // shows.
        m_frozen = new FrozenView(this);
        m_frozen->setHorizontalHeader(new GridHeader(this, m_frozen));
        m_frozen->setModel(m_model);
        // Because the selection model is shared, a selected row is highlighted in both views and a
        // click in either view moves the same selection.
        m_frozen->setSelectionModel(selectionModel());
        // A delegate of its own: a shared one would hand its editors to both views.
        m_frozen->setItemDelegate(new GridDelegate(this, m_model));
        // The overlay never takes keyboard focus, so keys always go to the grid itself.
        m_frozen->setFocusPolicy(Qt::NoFocus);
        m_frozen->setSelectionBehavior(selectionBehavior());
        m_frozen->setSelectionMode(selectionMode());
        m_frozen->setEditTriggers(editTriggers());
        m_frozen->setWordWrap(false);
        m_frozen->setPalette(palette());
        m_frozen->verticalHeader()->hide();
        m_frozen->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
        m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // Narrow columns (the tree box) must keep their width in the overlay too.
        m_frozen->horizontalHeader()->setMinimumSectionSize(horizontalHeader()->minimumSectionSize());
        m_frozen->horizontalHeader()->setHighlightSections(false);
        m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozen->setVerticalScrollMode(verticalScrollMode());
        m_frozen->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
        viewport()->stackUnder(m_frozen);
        m_frozen->horizontalHeader()->viewport()->installEventFilter(this);
        connect(m_frozen, &QAbstractItemView::clicked, this, &Grid::onClicked);
        connect(m_frozen->horizontalHeader(), &QHeaderView::sectionClicked, this, &Grid::onHeaderClicked);
        // This second handler on the same signal reshapes the overlay after any column resize. A
        // change to a fixed column also holds the least content width again.
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
            updateFrozenView();
            if (column < m_fixedColumns)
                holdLeastContentWidth();
        });
        // The grid's scroll position leads. The fixed columns' scroll bar has a
        // range of its own, laid out at its own time: scrolled while that range
        // was still short (a refill, a resize), it stopped at its end; it takes the
        // grid's position again as soon as its range changes.
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged, this, &Grid::followRowsInFixedColumns);
        connect(m_frozen->verticalScrollBar(), &QAbstractSlider::rangeChanged, this,
                &Grid::followRowsInFixedColumns);
        // The wheel over the fixed columns, or a drag selecting rows there.
        connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, this, [this](int value) {
            if (!m_followingRows)
                verticalScrollBar()->setValue(value);
        });
    }
    if (m_frozen)
        m_frozen->setVisible(m_fixedColumns > 0);
    updateFrozenView();
    holdLeastContentWidth();
}

void Grid::updateFrozenView()
{
    if (!m_frozen || m_fixedColumns <= 0)
        return;
    // Only fixed columns that the grid shows appear in the overlay, at the grid's widths, and
    // their sum is the overlay's width. For example, fixed columns of 40 and 120 with column 1
    // hidden give a width of 40.
    int width = 0;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const bool frozen = c < m_fixedColumns && !isColumnHidden(c);
        m_frozen->setColumnHidden(c, !frozen);
        if (frozen) {
            m_frozen->setColumnWidth(c, columnWidth(c));
            width += columnWidth(c);
        }
    }
    // Collapsed rows are hidden in the overlay too, and only rows whose state differs are touched.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (m_frozen->isRowHidden(r) != isRowHidden(r))
            m_frozen->setRowHidden(r, isRowHidden(r));
    }
    m_frozen->horizontalHeader()->setVisible(horizontalHeader()->isVisible());
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // The overlay sits inside the frame, to the right of the row header when that is shown. It is
    // as tall as the viewport plus the header, so its header lines up with the grid's.
    m_frozen->setGeometry(
        verticalHeader()->isVisible() ? verticalHeader()->width() + frameWidth() : frameWidth(), frameWidth(),
        width, viewport()->height() + (horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0));
    followRowsInFixedColumns();
}

void Grid::followRowsInFixedColumns()
{
    if (!m_frozen || m_fixedColumns <= 0)
        return;
    // The rollback sets m_followingRows for this call only, so the overlay's valueChanged handler
    // does not write the value back to the grid.
    const QScopedValueRollback<bool> following(m_followingRows, true);
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void Grid::setColumnSort(int column, SortAs sortAs)
{
    if (m_model->validColumn(column))
        m_model->column(column).sortAs = sortAs;
}

void Grid::setColumnEditable(int column, bool editable)
{
    if (!m_model->validColumn(column))
        return;
    m_model->column(column).editable = editable;
}

bool Grid::isColumnEditable(int column) const
{
    return m_model->validColumn(column) && m_model->column(column).editable;
}

void Grid::setColumnDefault(int column, const QVariant &value)
{
    if (m_model->validColumn(column))
        m_model->column(column).defaultValue = value;
}

void Grid::setImageList(int column, const QList<QIcon> &images)
{
    if (!m_model->validColumn(column))
        return;
    m_model->column(column).images = images;
    m_model->columnChanged(column);
}

void Grid::setColumnItems(int column, const QStringList &items)
{
    if (!m_model->validColumn(column))
        return;
    m_model->column(column).items = items;
    m_model->columnChanged(column);
}

QStringList Grid::columnItems(int column) const
{
    return m_model->validColumn(column) ? m_model->column(column).items : QStringList();
}

void Grid::setNumberRange(int column, int minimum, int maximum)
{
    if (!m_model->validColumn(column))
        return;
    m_model->column(column).minimum = minimum;
    m_model->column(column).maximum = maximum;
}

void Grid::setNumberPrefix(int column, const QString &prefix)
{
    if (!m_model->validColumn(column))
        return;
    m_model->column(column).prefix = prefix;
    m_model->columnChanged(column);
}

void Grid::setNumberEmptyCaption(int column, const QString &caption, bool hideWhenEmpty)
{
    if (!m_model->validColumn(column))
        return;
    m_model->column(column).emptyCaption = caption;
    m_model->column(column).hideWhenEmpty = hideWhenEmpty;
    m_model->columnChanged(column);
}

// --- rows ------------------------------------------------------------------------

int Grid::rowCount() const
{
    return m_model->rowCount();
}

int Grid::addRow()
{
    // A parent of -1 makes a top-level row at the end.
    return m_model->insertRowAt(m_model->rowCount(), -1);
}

int Grid::addChildRow(int parentRow)
{
    // An invalid parent adds a top-level row instead of failing.
    if (!m_model->validRow(parentRow))
        return addRow();
    // The new child goes after the parent's last descendant, that is after its earlier siblings
    // and their subtrees. Under a collapsed parent it is hidden at once.
    const int row = m_model->insertRowAt(m_model->endOfSubtree(parentRow), parentRow);
    if (m_model->hiddenByCollapse(row))
        applyRowVisibility();
    return row;
}

void Grid::removeRow(int row)
{
    if (!m_model->validRow(row))
        return;
    m_suppressSelect = true;
    // A row is removed together with its children, so one call can remove several rows. Visibility
    // and spans are then recomputed for the rows that remain.
    m_model->removeRowWithChildren(row);
    m_suppressSelect = false;
    applyRowVisibility();
}

void Grid::clearRows()
{
    m_suppressSelect = true;
    m_model->clear();
    m_suppressSelect = false;
    // The spans belong to the view, not the model, so they are cleared separately.
    clearSpans();
}

int Grid::parentRow(int row) const
{
    return m_model->validRow(row) ? m_model->row(row).parent : -1;
}

int Grid::rowLevel(int row) const
{
    return m_model->validRow(row) ? m_model->level(row) : 0;
}

bool Grid::hasChildren(int row) const
{
    return m_model->validRow(row) && m_model->hasChildren(row);
}

void Grid::setExpanded(int row, bool expanded)
{
    // Nothing happens when the row already has this state.
    if (!m_model->validRow(row) || m_model->row(row).expanded == expanded)
        return;
    m_model->row(row).expanded = expanded;
    // Column 0 of the row is reported changed before its descendants are hidden or shown.
    m_model->cellChanged(0, row);
    applyRowVisibility();
    viewport()->update();
}

bool Grid::isExpanded(int row) const
{
    return m_model->validRow(row) && m_model->row(row).expanded;
}

void Grid::setRowSelectable(int row, bool selectable)
{
    if (!m_model->validRow(row))
        return;
    m_model->row(row).selectable = selectable;
    // A row made unselectable loses its selection at once, except while the model is rebuilding.
    if (!selectable && !m_model->rebuilding())
        setRowSelected(row, false);
}

void Grid::setRowData(int row, const QVariant &data)
{
    if (m_model->validRow(row))
        m_model->row(row).data = data;
}

QVariant Grid::rowData(int row) const
{
    return m_model->validRow(row) ? m_model->row(row).data : QVariant();
}

int Grid::findRow(int column, const QString &text) const
{
    if (!m_model->validColumn(column))
        return -1;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        // Texts are compared exactly, and the first match in model order wins, collapsed rows
        // included.
        if (m_model->text(column, r) == text)
            return r;
    }
    return -1;
}

void Grid::applyRowVisibility()
{
    // This is held back while an update is open; the outermost endUpdate runs it once.
    if (m_updateDepth > 0)
        return;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const bool hidden = m_model->hiddenByCollapse(r);
        if (isRowHidden(r) != hidden)
            setRowHidden(r, hidden);
    }
    updateSpans();
    updateFrozenView();
}

// --- cells -----------------------------------------------------------------------

QString Grid::cellText(int column, int row) const
{
    return m_model->valid(column, row) ? m_model->text(column, row) : QString();
}

void Grid::setCellText(int column, int row, const QString &text)
{
    if (!m_model->valid(column, row))
        return;
    m_model->setValue(column, row, text);
    // The row's spans are updated now unless an update is open, in which case endUpdate's
    // applyRowVisibility updates all spans.
    if (m_updateDepth == 0)
        updateRowSpans(row);
}

QVariant Grid::cellValue(int column, int row) const
{
    return m_model->valid(column, row) ? m_model->row(row).cells[column].value : QVariant();
}

void Grid::setCellValue(int column, int row, const QVariant &value)
{
    if (!m_model->valid(column, row))
        return;
    m_model->setValue(column, row, value);
    if (m_updateDepth == 0)
        updateRowSpans(row);
}

int Grid::cellInt(int column, int row) const
{
    bool ok = false;
    // Text that is not a whole integer after trimming reads as 0, as does an invalid cell: " 12 "
    // gives 12, while "12a" gives 0.
    const int number = cellText(column, row).trimmed().toInt(&ok);
    return ok ? number : 0;
}

bool Grid::cellBool(int column, int row) const
{
    return cellValue(column, row).toBool();
}

void Grid::setCellColor(int column, int row, const QColor &color)
{
    if (!m_model->valid(column, row))
        return;
    m_model->setColor(column, row, color);
    if (m_updateDepth == 0)
        updateRowSpans(row);
}

QColor Grid::cellColor(int column, int row) const
{
    return m_model->valid(column, row) ? m_model->row(row).cells[column].color : QColor();
}

void Grid::setRowColor(int row, int firstColumn, int lastColumn, const QColor &color)
{
    for (int c = std::max(0, firstColumn); c <= lastColumn && c < m_model->columnCount(); ++c)
        setCellColor(c, row, color);
}

void Grid::setCellEditable(int column, int row, bool editable)
{
    if (m_model->valid(column, row))
        m_model->row(row).cells[column].editable = editable;
}

void Grid::applyEdit(int column, int row, const QVariant &value)
{
    if (!m_model->valid(column, row))
        return;
    m_model->setValue(column, row, value);
    // Unlike setCellValue, this emits cellEdited, with the value read back from the model after
    // setValue rather than the value passed in.
    Q_EMIT cellEdited(column, row, m_model->row(row).cells[column].value);
}

// --- stripes ---------------------------------------------------------------------

QColor Grid::stripeBelow(int row, int refColumn) const
{
    // The stripe alternates against the row above in refColumn: a light row above gives dark, and
    // anything else gives light, including an uncoloured row or no row at all (row 0). Only RGB is
    // compared, so alpha does not matter.
    const QColor above = cellColor(refColumn, row - 1);
    return above.isValid() && above.rgb() == stripeLight().rgb() ? stripeDark() : stripeLight();
}

int Grid::addHeaderRow(int firstColumn, int lastColumn)
{
    const int row = addRow();
    // Header rows are marked only by the grey background; styleFor recognises them by that colour.
    setRowColor(row, firstColumn, lastColumn, headerGrey());
    return row;
}

void Grid::setRowNumberStripes(bool on)
{
    m_rowNumberStripes = on;
    viewport()->update();
}

void Grid::setHeaderCellStyle(bool on)
{
    m_headerCellStyle = on;
    viewport()->update();
}

QColor Grid::backgroundFor(int column, int row, bool selected) const
{
    // A selection wins over everything, then row-number stripes (row 0 light, row 1 dark) win over
    // a cell's own colour; with neither, the palette's base colour is used.
    if (selected)
        return showsSelectionColor() ? selectionColor() : unfocusedSelectionColor(palette());
    if (m_rowNumberStripes)
        return row % 2 == 0 ? stripeLight() : stripeDark();
    const QColor own = cellColor(column, row);
    return own.isValid() ? own : palette().color(QPalette::Base);
}

CellFormatting Grid::formattingFor(int column, int row, bool selected, const QColor &background) const
{
    CellFormatting cell;
    cell.column = column;
    cell.row = row;
    cell.selected = selected;
    // An invalid background falls back to the base colour, so the handlers always receive a usable
    // colour.
    cell.background = background.isValid() ? background : palette().color(QPalette::Base);
    return cell;
}

void Grid::styleFor(const CellFormatting &cell, CellStyle &style) const
{
    style.textColor =
        cell.selected && showsSelectionColor() ? selectionTextColor() : palette().color(QPalette::Text);
    // With the header cell style on, any cell whose background is exactly the header grey gets
    // bold white text. The formatting handler runs last and can change either.
    if (m_headerCellStyle && cell.background.rgb() == headerGrey().rgb()) {
        style.textColor = Qt::white;
        style.bold = true;
    }
    if (m_formatting)
        m_formatting(cell, style);
}

void Grid::customDraw(QPainter &painter, const QRect &rect, const CellFormatting &cell) const
{
    // An empty column list means the handler draws every column.
    if (m_customDraw && (m_customDrawColumns.isEmpty() || m_customDrawColumns.contains(cell.column)))
        m_customDraw(painter, rect, cell);
}

QIcon Grid::imageAt(int column, int index) const
{
    // An index outside the column's image list gives a null icon and no error.
    if (!m_model->validColumn(column) || index < 0 || index >= m_model->column(column).images.size())
        return QIcon();
    return m_model->column(column).images.at(index);
}

// --- selection -------------------------------------------------------------------

void Grid::setMultiSelect(bool multi)
{
    setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    // The overlay follows the mode because it shares the grid's selection model.
    if (m_frozen)
        m_frozen->setSelectionMode(selectionMode());
}

void Grid::setSelectionPainted(bool painted)
{
    m_selectionPainted = painted;
    viewport()->update();
}

bool Grid::showsSelectionColor() const
{
    // The selection colour shows while it is kept or while the grid has focus; otherwise
    // backgroundFor uses the unfocused colour.
    return m_selectionColorKept || hasFocus();
}

void Grid::setSelectionColorKept(bool kept)
{
    m_selectionColorKept = kept;
    showKeyMark();
}

int Grid::firstVisibleColumn() const
{
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (!isColumnHidden(c))
            return c;
    }
    // Returns 0 even when every column is hidden or there are none.
    return 0;
}

void Grid::selectRow(int row)
{
    if (!m_model->validRow(row) || m_model->columnCount() == 0)
        return;
    // The current column is kept when there is one, so a row change does not jump sideways;
    // otherwise the key column is used.
    const int column = currentIndex().isValid() ? currentIndex().column() : keyColumn();
    const QModelIndex target = m_model->index(row, column);
    // The selection model's change runs under m_suppressSelect. selectCell is then emitted exactly
    // once, column first and then row.
    m_suppressSelect = true;
    selectionModel()->setCurrentIndex(target,
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_suppressSelect = false;
    Q_EMIT selectCell(column, row);
}

void Grid::setRowSelected(int row, bool selected)
{
    if (!m_model->validRow(row) || m_model->columnCount() == 0)
        return;
    // Column 0 with the Rows flag selects or clears the whole row without moving the current cell.
    selectionModel()->select(m_model->index(row, 0),
                             (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                 QItemSelectionModel::Rows);
}

void Grid::clearRowSelection()
{
    selectionModel()->clearSelection();
}

int Grid::selectedRow() const
{
    // The current row wins when it is selected; otherwise the lowest selected row is returned, or
    // -1 when none is selected.
    const QModelIndex current = currentIndex();
    if (current.isValid() && isRowSelected(current.row()))
        return current.row();
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

QList<int> Grid::selectedRows() const
{
    // Ranges may overlap under extended selection, so duplicates are dropped and the rows are
    // sorted ascending.
    QList<int> rows;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        for (int r = range.top(); r <= range.bottom(); ++r) {
            if (!rows.contains(r))
                rows.append(r);
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool Grid::isRowSelected(int row) const
{
    return m_model->validRow(row) && selectionModel()->rowIntersectsSelection(row, QModelIndex());
}

bool Grid::isCellSelected(int column, int row) const
{
    return m_model->valid(column, row) && selectionModel()->isSelected(m_model->index(row, column));
}

void Grid::scrollToRow(int row)
{
    if (m_model->validRow(row) && m_model->columnCount() > 0)
        scrollTo(m_model->index(row, firstVisibleColumn()), QAbstractItemView::EnsureVisible);
}

void Grid::setTopRow(int row)
{
    if (m_model->validRow(row) && m_model->columnCount() > 0)
        scrollTo(m_model->index(row, firstVisibleColumn()), QAbstractItemView::PositionAtTop);
}

int Grid::topRow() const
{
    return rowAt(0);
}

QColor Grid::selectionColor() const
{
    return palette().color(QPalette::Active, QPalette::Highlight);
}

QColor Grid::selectionTextColor() const
{
    return palette().color(QPalette::Active, QPalette::HighlightedText);
}

// --- drawing ---------------------------------------------------------------------

void Grid::setFormattingHandler(FormattingHandler handler)
{
    m_formatting = std::move(handler);
    viewport()->update();
}

void Grid::setCustomDrawHandler(CustomDrawHandler handler, const QList<int> &columns)
{
    m_customDraw = std::move(handler);
    m_customDrawColumns = columns;
    viewport()->update();
}

void Grid::beginUpdate()
{
    // Painting stops only on the first call; nested calls just count the depth.
    if (m_updateDepth++ == 0)
        setUpdatesEnabled(false);
}

void Grid::endUpdate()
{
    // An unmatched endUpdate is ignored, so the depth never goes below 0.
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0) {
        setUpdatesEnabled(true);
        applyRowVisibility();
        keepKeyCell();
        viewport()->update();
    }
}

void Grid::beginRebuild()
{
    // beginUpdate comes first, so the outermost endUpdate after endRebuild refreshes visibility,
    // spans and the key cell once.
    beginUpdate();
    m_suppressSelect = true;
    m_model->beginRebuild();
    m_suppressSelect = false;
}

void Grid::endRebuild()
{
    m_suppressSelect = true;
    m_model->endRebuild();
    m_suppressSelect = false;
    endUpdate();
}

// --- sorting ---------------------------------------------------------------------

void Grid::sortRows(int column, Qt::SortOrder order)
{
    // With fewer than two rows nothing is sorted, and the sort column and order remain as they
    // were.
    if (!m_model->validColumn(column) || m_model->rowCount() < 2)
        return;
    m_model->sortBlocks(column, order);
    m_sortColumn = column;
    m_sortOrder = order;
    applyRowVisibility();
    viewport()->update();
}

void Grid::onHeaderClicked(int section)
{
    if (!m_model->validColumn(section) || m_model->column(section).sortAs == SortAs::None)
        return;
    // Clicking the sorted column while it is ascending sorts it descending, and any other click
    // sorts ascending: A gives ascending, A again descending, A again ascending, then B ascending.
    const Qt::SortOrder order = (m_sortColumn == section && m_sortOrder == Qt::AscendingOrder)
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    sortRows(section, order);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(section, order);
}

// --- layout ----------------------------------------------------------------------

void Grid::resizeEvent(QResizeEvent *event)
{
    // Also the viewport's: a scroll bar shown or hidden changes its width.
    fitAutoSizeColumns();
    // The auto-size columns are refitted before the base handler, and the overlay is placed after
    // it, once the viewport has its new size.
    QTableView::resizeEvent(event);
    updateFrozenView();
}

void Grid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // A text the edge cut was drawn elided: moved along, it is drawn afresh.
    if (dx != 0) {
        // Only sideways scrolls redraw the cells and header in full.
        viewport()->update();
        horizontalHeader()->viewport()->update();
    }
}

void Grid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    QScrollBar *bar = horizontalScrollBar();
    // The bar's value before the base scroll is kept so that it can be restored or adjusted.
    const int was = bar->value();
    QTableView::scrollTo(index, hint);
    if (m_fixedColumns <= 0 || !index.isValid() || isColumnHidden(index.column()))
        return;
    // The view knows nothing of the columns laid over its left end.
    const int column = index.column();
    if (column < m_fixedColumns) {
        // A fixed column is always visible in the overlay, so the base class's sideways scroll is
        // undone.
        bar->setValue(was);
        return;
    }
    const int fixed = fixedColumnsWidth();
    const int left = horizontalHeader()->sectionPosition(column);
    const int width = columnWidth(column);
    // The room beside the fixed columns, in the grid's content.
    int value = was;
    // For example, with fixed columns 100 wide, a viewport of 500, and a column at 300 that is 80
    // wide, with the bar at 250: 300 - 250 = 50 is under 100, so the value becomes 200 and the
    // column starts just right of the fixed ones. A column ending beyond the viewport's right edge
    // is scrolled until it ends there.
    if (left - value < fixed || width > viewport()->width() - fixed)
        value = left - fixed;
    else if (left + width - value > viewport()->width())
        value = left + width - viewport()->width();
    bar->setValue(value);
}

void Grid::updateGeometries()
{
    // The auto-size columns are refitted before the base lays out the headers and scroll bars, and
    // the overlay follows afterwards.
    fitAutoSizeColumns();
    QTableView::updateGeometries();
    updateFrozenView();
}

} // namespace korvalt::ui

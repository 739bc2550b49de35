// The grid's mouse and keys: the selection event after a click or a key, the
// tree's boxes, and the check boxes, which a click toggles and so do Space and
// Enter on the current cell (once a press: a held key's repeats do nothing, as
// on a check box). While the grid has the focus it keeps a current cell, which
// shows the keys' mark, so the keys' place shows also where the selection is
// not drawn; with no cell to mark, the mark goes round the grid's whole area.

#include "ui/Grid.h"

#include "ui/GridModel.h"
#include "ui/KeyMark.h"
#include "ui/PressKey.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>

namespace korvalt::ui {

namespace {
// The keys that move the current cell.
bool isCursorKey(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}
} // namespace

void Grid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_suppressSelect || !current.isValid())
        return;
    if (m_inputDepth > 0) {
        // A click or key: raise the event once the selection has followed.
        m_pendingSelect = true;
        return;
    }
    Q_EMIT selectCell(current.column(), current.row());
}

void Grid::emitPendingSelect()
{
    if (!m_pendingSelect || m_inputDepth > 0)
        return;
    m_pendingSelect = false;
    const QModelIndex current = currentIndex();
    if (current.isValid())
        Q_EMIT selectCell(current.column(), current.row());
}

void Grid::mousePressEvent(QMouseEvent *event)
{
    ++m_inputDepth;
    QTableView::mousePressEvent(event);
    --m_inputDepth;
    emitPendingSelect();
    // A click below the last row, when the click gave the focus.
    keepKeyCell();
}

void Grid::keyPressEvent(QKeyEvent *event)
{
    // Space or Enter on a check box is a click on it: the click names the row, the
    // toggle follows. Held down, the key repeats: the box switches on the first
    // press only, or it would end wherever the key happened to be let go.
    const QModelIndex current = currentIndex();
    if (isPlainPressKey(event) && current.isValid() && togglesCheck(current.column(), current.row())) {
        if (!isKeyRepeat(event))
            onClicked(current);
        event->accept();
        return;
    }
    ++m_inputDepth;
    QTableView::keyPressEvent(event);
    --m_inputDepth;
    // A key that lands on a fixed column (Home, Left from the first of the others)
    // goes to the row's start: the columns beside them scroll back to theirs. A
    // click there keeps the sideways scroll (scrollTo).
    const QModelIndex landed = currentIndex();
    if (isCursorKey(event) && landed.isValid() && landed.column() < m_fixedColumns)
        horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    emitPendingSelect();
}

void Grid::focusInEvent(QFocusEvent *event)
{
    // Taking the focus may make a row current without selecting it; that is no selection.
    // A click makes its own cell current (mousePressEvent).
    if (event->reason() != Qt::MouseFocusReason)
        keepKeyCell();
    m_suppressSelect = true;
    QTableView::focusInEvent(event);
    m_suppressSelect = false;
    showKeyMark();
}

void Grid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    showKeyMark();
}

void Grid::showKeyMark()
{
    // The fixed columns are another view, which the grid's own focus does not repaint.
    viewport()->update();
    if (m_frozen)
        m_frozen->viewport()->update();
}

bool Grid::showsKeyMark(int column, int row) const
{
    const QModelIndex current = currentIndex();
    return hasFocus() && current.isValid() && current.column() == column && current.row() == row;
}

bool Grid::showsKeyFrame() const
{
    return hasFocus() && !currentIndex().isValid();
}

int Grid::keyColumn() const
{
    int first = -1;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        if (m_model->column(c).kind != ColumnKind::Tree)
            return c;
        if (first < 0)
            first = c;
    }
    return std::max(first, 0);
}

void Grid::keepKeyCell()
{
    if (!hasFocus() || m_updateDepth > 0 || currentIndex().isValid() || m_model->columnCount() == 0)
        return;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (isRowHidden(r))
            continue;
        // Also called while a removal or a clearing holds the event back itself.
        const QScopedValueRollback<bool> quiet(m_suppressSelect, true);
        selectionModel()->setCurrentIndex(m_model->index(r, keyColumn()), QItemSelectionModel::NoUpdate);
        return;
    }
}

void Grid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    paintKeyFrame(this);
}

void Grid::paintKeyFrame(QAbstractItemView *view) const
{
    if (!showsKeyFrame())
        return;
    QPainter painter(view->viewport());
    const QRect area(view->viewport()->mapFrom(this, viewport()->mapTo(this, QPoint(0, 0))),
                     viewport()->size());
    paintKeyMark(painter, area, palette());
}

bool Grid::togglesCheck(int column, int row) const
{
    if (!m_model->valid(column, row))
        return false;
    const GridColumn &c = m_model->column(column);
    return c.kind == ColumnKind::CheckBox && c.editable && m_model->row(row).cells[column].editable;
}

void Grid::onClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const int column = index.column();
    const int row = index.row();
    Q_EMIT cellClicked(column, row);
    if (!m_model->valid(column, row))
        return;
    const GridColumn &c = m_model->column(column);
    if (c.kind == ColumnKind::Tree && m_model->hasChildren(row)) {
        setExpanded(row, !m_model->row(row).expanded);
    } else if (togglesCheck(column, row)) {
        m_model->setValue(column, row, !m_model->row(row).cells[column].value.toBool());
        Q_EMIT checkChanged(column);
    }
}

void Grid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Raised for every double click on a cell, also one whose first click the view
    // did not see as a press of the same cell.
    const QModelIndex index = indexAt(event->position().toPoint());
    ++m_inputDepth;
    QTableView::mouseDoubleClickEvent(event);
    --m_inputDepth;
    emitPendingSelect();
    if (index.isValid())
        Q_EMIT cellDoubleClicked(index.column(), index.row());
}

} // namespace korvalt::ui

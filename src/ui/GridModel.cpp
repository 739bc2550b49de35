/*
 * Serves a flat Qt table model whose rows also form a tree: each GridRow stores its parent's row
 * index, and a row's descendants follow it in the vector. addColumn gives every existing row a
 * cell with the column's default, and insertRowAt gives a new row one cell per column, so each row
 * holds one cell per column. insertRowAt and removeRowWithChildren shift the stored parent indices
 * so they keep naming the same rows. Between beginRebuild and endRebuild the rows are refilled
 * under one model reset, and the per-row insert signals and per-cell dataChanged are skipped.
 * setValue turns input into the column kind's stored form, text and displayText turn it back into
 * strings, and sortBlocks reorders top-level blocks, remapping parents and persistent indexes.
 */
#include "ui/GridModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvalt::ui {

int GridModel::rowCount(const QModelIndex &parent) const
{
    // Only the invisible root has rows; nesting is carried by GridRow::parent, not by model
    // indexes, so any valid parent has no rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    // valid() rejects an index beyond the current vectors, for example one a view still holds
    // after rows were removed.
    if (!index.isValid() || !valid(index.column(), index.row()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.column(), index.row());
    case Qt::EditRole:
        // The edit role gives the raw stored value (an int for Number, a bool for CheckBox), while
        // the display role goes through displayText's formatting.
        return m_rows[index.row()].cells[index.column()].value;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns[index.column()].cellAlignment);
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the columns fall back to the base class default.
    if (orientation != Qt::Horizontal || !validColumn(section))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[section].header;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns[section].headerAlignment);
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !valid(index.column(), index.row()))
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled;
    const GridRow &r = m_rows[index.row()];
    if (r.selectable)
        result |= Qt::ItemIsSelectable;
    const GridColumn &c = m_columns[index.column()];
    // Only Text, Number and Combo columns can be edited in place; the column flag and the cell's
    // own flag must both be set as well.
    const bool editableKind =
        c.kind == ColumnKind::Text || c.kind == ColumnKind::Number || c.kind == ColumnKind::Combo;
    if (editableKind && c.editable && r.cells[index.column()].editable)
        result |= Qt::ItemIsEditable;
    return result;
}

// An explicit defaultValue wins over the kind's default; a List cell's -1 shows as empty in
// displayText because it is out of range.
QVariant GridModel::defaultFor(const GridColumn &column) const
{
    if (column.defaultValue.isValid())
        return column.defaultValue;
    switch (column.kind) {
    case ColumnKind::Image:
    case ColumnKind::List:
        return -1;
    case ColumnKind::CheckBox:
        return false;
    case ColumnKind::Progress:
        return 0;
    default:
        return {};
    }
}

int GridModel::addColumn(const GridColumn &column)
{
    const int position = int(m_columns.size());
    // The begin call comes before the vectors change so views see the old column count until
    // endInsertColumns.
    beginInsertColumns(QModelIndex(), position, position);
    m_columns.append(column);
    const QVariant initial = defaultFor(column);
    for (GridRow &r : m_rows)
        r.cells.append(GridCell{initial, QColor(), true});
    endInsertColumns();
    return position;
}

void GridModel::columnChanged(int column)
{
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    // With no rows, index(0, column) would be invalid, so only the header signal goes out.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, column), index(int(m_rows.size()) - 1, column));
}

int GridModel::endOfSubtree(int row) const
{
    // Rows are mostly added under the last section: when the last row descends
    // from the row, its subtree ends at the end.
    for (int p = int(m_rows.size()) - 1; p >= row; p = m_rows[p].parent) {
        if (p == row)
            return int(m_rows.size());
    }
    // Otherwise scan forward while rows are deeper than row. Example: rows 0 (top), 1 (parent 0),
    // 2 (parent 1), 3 (top): for row 1 the chain from 3 ends at -1, level(1) is 1, row 2 has level
    // 2, row 3 has level 0, so the result is 3.
    const int baseLevel = level(row);
    int next = row + 1;
    while (next < m_rows.size() && level(next) > baseLevel)
        ++next;
    return next;
}

void GridModel::beginRebuild()
{
    // A nested begin is ignored, so one reset pair covers the whole rebuild.
    if (m_rebuilding)
        return;
    beginResetModel();
    // Rows are dropped inside the reset; the caller refills them with insertRowAt.
    m_rows.clear();
    m_rebuilding = true;
}

void GridModel::endRebuild()
{
    if (!m_rebuilding)
        return;
    // The flag is cleared before endResetModel, so slots reacting to the reset see rebuilding()
    // false.
    m_rebuilding = false;
    endResetModel();
}

int GridModel::insertRowAt(int position, int parent)
{
    // During a rebuild the pending reset covers the insertion; row-insert signals must not nest
    // inside a reset.
    if (!m_rebuilding)
        beginInsertRows(QModelIndex(), position, position);
    // Rows at or past position move down one, so every parent index pointing at them grows by one.
    // Example: inserting at 2 turns a stored parent 2 into 3. The new row's parent is stored as
    // given, in the new numbering.
    if (position < m_rows.size()) {
        for (GridRow &r : m_rows) {
            if (r.parent >= position)
                ++r.parent;
        }
    }
    GridRow fresh;
    fresh.parent = parent;
    fresh.cells.reserve(m_columns.size());
    for (const GridColumn &c : m_columns)
        fresh.cells.append(GridCell{defaultFor(c), QColor(), true});
    m_rows.insert(position, fresh);
    if (!m_rebuilding)
        endInsertRows();
    return position;
}

void GridModel::removeRowWithChildren(int row)
{
    // A row and its descendants occupy one contiguous range, row to end - 1, removed in one go.
    const int end = endOfSubtree(row);
    const int count = end - row;
    beginRemoveRows(QModelIndex(), row, end - 1);
    m_rows.remove(row, count);
    // Parents inside the removed range vanish with their children, parents before row stay, and
    // those at or after end drop by count. Example: removing row 1 with its child 2 (count 2)
    // turns a stored parent 4 into 2.
    for (GridRow &r : m_rows) {
        if (r.parent >= end)
            r.parent -= count;
    }
    endRemoveRows();
}

void GridModel::clear()
{
    // Inside a rebuild the reset already begun covers the clear; starting another would nest
    // resets.
    if (m_rebuilding) {
        m_rows.clear();
        return;
    }
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int GridModel::level(int row) const
{
    // Counts ancestors: a top-level row is 0, its child 1.
    int result = 0;
    for (int p = m_rows[row].parent; p >= 0; p = m_rows[p].parent)
        ++result;
    return result;
}

bool GridModel::hasChildren(int row) const
{
    // Only the next row is checked, relying on a first child directly following its parent.
    return row + 1 < m_rows.size() && m_rows[row + 1].parent == row;
}

bool GridModel::hiddenByCollapse(int row) const
{
    // Any collapsed ancestor hides the row, not only its direct parent.
    for (int p = m_rows[row].parent; p >= 0; p = m_rows[p].parent) {
        if (!m_rows[p].expanded)
            return true;
    }
    return false;
}

void GridModel::setValue(int column, int row, const QVariant &value)
{
    const GridColumn &c = m_columns[column];
    QVariant stored = value;
    switch (c.kind) {
    case ColumnKind::Number: {
        // An empty or null input clears a Number cell rather than storing 0.
        if (value.isNull() || value.toString().isEmpty()) {
            stored = QVariant();
        } else if (value.typeId() != QMetaType::Int) {
            // Whole-number text is stored as an int ("42" becomes 42); failing that, a finite
            // double within int range is truncated toward zero ("3.9" becomes 3, "-2.5" becomes
            // -2). Anything else keeps the value as passed.
            bool ok = false;
            const int whole = value.toString().toInt(&ok);
            if (ok) {
                stored = whole;
            } else {
                const double number = value.toString().toDouble(&ok);
                if (ok && std::isfinite(number) && std::fabs(number) < 2147483647.0)
                    stored = int(std::trunc(number));
            }
        }
        break;
    }
    case ColumnKind::Image:
    case ColumnKind::List:
    case ColumnKind::Progress: {
        bool ok = false;
        // Image, List and Progress take only integer text after trimming (" 5 " becomes 5); "abc"
        // or "2.5" fall back to the column default, -1 for a List without defaultValue.
        const int number = value.toString().trimmed().toInt(&ok);
        stored = ok ? QVariant(number) : defaultFor(c);
        break;
    }
    case ColumnKind::CheckBox: {
        const QString text = value.toString().trimmed().toLower();
        // A bool is kept; any other input is true only for "true" or "1" after trimming and
        // lower-casing, so "yes" becomes false.
        stored = value.typeId() == QMetaType::Bool ? value.toBool()
                                                   : (text == QLatin1String("true") || text == "1");
        break;
    }
    default:
        // Remaining kinds store a string, keeping null as null so the cell reads back empty.
        stored = value.isNull() ? QVariant() : QVariant(value.toString());
        break;
    }
    m_rows[row].cells[column].value = stored;
    // cellChanged stays silent during a rebuild.
    cellChanged(column, row);
}

void GridModel::setColor(int column, int row, const QColor &color)
{
    m_rows[row].cells[column].color = color;
    cellChanged(column, row);
}

void GridModel::cellChanged(int column, int row)
{
    // During a rebuild the coming reset refreshes every cell, so single-cell signals are skipped.
    if (m_rebuilding)
        return;
    const QModelIndex i = index(row, column);
    Q_EMIT dataChanged(i, i);
}

QString GridModel::text(int column, int row) const
{
    const QVariant &value = m_rows[row].cells[column].value;
    if (value.isNull())
        return QString();
    if (m_columns[column].kind == ColumnKind::CheckBox)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

QString GridModel::displayText(int column, int row) const
{
    const GridColumn &c = m_columns[column];
    const QVariant &value = m_rows[row].cells[column].value;
    switch (c.kind) {
    case ColumnKind::Number: {
        const QString number = text(column, row);
        // With hideWhenEmpty, an empty cell or 0 shows emptyCaption; otherwise the prefix goes in
        // front, so prefix "#" and 7 show "#7".
        if (c.hideWhenEmpty && (number.isEmpty() || number == QLatin1String("0")))
            return c.emptyCaption;
        return c.prefix + number;
    }
    case ColumnKind::List: {
        bool ok = false;
        const int i = value.toInt(&ok);
        // The stored int picks a caption from items; -1 or any index past the list shows nothing.
        return ok && i >= 0 && i < c.items.size() ? c.items.at(i) : QString();
    }
    case ColumnKind::Text:
    case ColumnKind::Combo:
        return text(column, row);
    default:
        // CheckBox, Image and Progress cells give no display text here.
        return QString();
    }
}

QVector<int> GridModel::sortBlocks(int column, Qt::SortOrder order)
{
    struct Block
    {
        int first;
        int end;
    };
    QVector<Block> blocks;
    for (int r = 0; r < m_rows.size();) {
        // A block is a top-level row with its descendants; orphaned children
        // (their parent removed) count as blocks of their own.
        int end = r + 1;
        // A block grows while the next row's parent lies inside the block so far. Example: rows 0
        // (top), 1 (parent 0), 2 (parent 1), 3 (top) give blocks {0,3} and {3,4}.
        while (end < m_rows.size() && m_rows[end].parent >= r && m_rows[end].parent < end)
            ++end;
        blocks.append({r, end});
        r = end;
    }
    // A column with no sort setting compares as text, case-insensitively.
    const SortAs as = m_columns[column].sortAs == SortAs::None ? SortAs::Text : m_columns[column].sortAs;
    auto numberOf = [&](int row) {
        bool ok = false;
        const double v = text(column, row).toDouble(&ok);
        // Text that is not a number sorts as minus infinity, so it comes before every number in
        // ascending order.
        return ok ? v : -std::numeric_limits<double>::infinity();
    };
    auto less = [&](const Block &a, const Block &b) {
        if (as == SortAs::Number)
            return numberOf(a.first) < numberOf(b.first);
        return QString::compare(text(column, a.first), text(column, b.first), Qt::CaseInsensitive) < 0;
    };
    // stable_sort keeps blocks with equal keys in their current order; descending swaps the
    // comparator's arguments instead of reversing the result, so ties keep that order too.
    if (order == Qt::AscendingOrder)
        std::stable_sort(blocks.begin(), blocks.end(), less);
    else
        std::stable_sort(blocks.begin(), blocks.end(),
                         [&](const Block &a, const Block &b) { return less(b, a); });

    // oldOf maps each new position to the row that was there; newOf is its inverse, old position
    // to new.
    QVector<int> oldOf;
    oldOf.reserve(m_rows.size());
    for (const Block &b : blocks) {
        for (int r = b.first; r < b.end; ++r)
            oldOf.append(r);
    }
    QVector<int> newOf(m_rows.size());
    for (int n = 0; n < oldOf.size(); ++n)
        newOf[oldOf[n]] = n;
    QVector<GridRow> sorted;
    sorted.reserve(m_rows.size());
    for (int old : oldOf) {
        GridRow r = m_rows[old];
        // Parent indices go through newOf; a whole block moves together, so a child's parent stays
        // in its block.
        if (r.parent >= 0)
            r.parent = newOf[r.parent];
        sorted.append(r);
    }
    // The layout signals bracket the swap and the persistent indexes are moved to the new
    // positions, so views keep selection and current cell on the same rows.
    Q_EMIT layoutAboutToBeChanged();
    m_rows = sorted;
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    for (const QModelIndex &i : persistent)
        moved.append(index(newOf.value(i.row(), i.row()), i.column()));
    changePersistentIndexList(persistent, moved);
    Q_EMIT layoutChanged();
    // Callers get oldOf to carry their own per-row data to the new order.
    return oldOf;
}

} // namespace korvalt::ui

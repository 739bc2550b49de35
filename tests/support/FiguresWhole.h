#pragma once

// Whether a window's figures show whole: an inspector's values in their cells
// and in the box that opens on them, a grid's columns of numbers in view whole
// at some place of the sideways scroll bar, beside the fixed columns.

#include "ui/Grid.h"
#include "ui/Inspector.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QList>
#include <QScrollBar>
#include <QSpinBox>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace korvalt::test {

// The box that opens on a spin item shows all of its text: with the cursor at
// its end, its first character is still at the left edge. Drawn first, as the
// line edit scrolls its text when it paints.
inline bool spinBoxShowsWhole(QSpinBox *spin)
{
    auto *edit = spin->findChild<QLineEdit *>();
    if (!edit || edit->text().isEmpty())
        return false;
    edit->setCursorPosition(int(edit->text().size()));
    edit->grab();
    const QPoint left(edit->contentsRect().left() + 1, edit->height() / 2);
    return edit->cursorPositionAt(left) == 0;
}

// An inspector's figures shown: its spin items and numbers, not under a closed
// parent.
inline bool isFigure(const ui::Inspector *ins, int item)
{
    const ui::InspectorItemKind kind = ins->itemKind(item);
    if (kind != ui::InspectorItemKind::Spin && kind != ui::InspectorItemKind::Number)
        return false;
    for (int parent = ins->parentItem(item); parent >= 0; parent = ins->parentItem(parent)) {
        if (!ins->isItemExpanded(parent))
            return false;
    }
    return true;
}

// The values among the inspector's items that `figures` picks (by default the
// figures shown) cut in their cells, or in the box that opens on a spin
// item; empty when all show whole.
inline QString cutFigures(ui::Inspector *ins, const std::function<bool(int item)> &figures = {})
{
    QStringList cut;
    for (int item = 0; item < ins->itemCount(); ++item) {
        if (!(figures ? figures(item) : isFigure(ins, item)))
            continue;
        if (!ins->cutOffText(item, 1).isEmpty())
            cut << QStringLiteral("%1: \"%2\" in its cell").arg(ins->caption(item), ins->cutOffText(item, 1));
        if (ins->itemKind(item) != ui::InspectorItemKind::Spin)
            continue;
        auto *spin = qobject_cast<QSpinBox *>(ins->valueWidget(item));
        QCoreApplication::processEvents();
        if (!spin || !spinBoxShowsWhole(spin))
            cut << QStringLiteral("%1: \"%2\" in its box").arg(ins->caption(item), ins->value(item));
    }
    return cut.join(QStringLiteral(" | "));
}

// The width of the grid's fixed columns, which stand over the others' left end.
inline int fixedWidth(const ui::Grid *grid)
{
    int fixed = 0;
    for (int column = 0; column < grid->fixedColumnCount(); ++column)
        fixed += grid->isColumnHidden(column) ? 0 : grid->columnWidth(column);
    return fixed;
}

// The numbers of the columns the grid shows now that the viewport's edge or the
// fixed columns cut to fewer digits than they have, without an ellipsis: drawn
// whole in view, elided or not at all is right.
inline QStringList numbersCutShort(const ui::Grid *grid, const QList<int> &columns)
{
    QStringList wrong;
    const int fixed = fixedWidth(grid);
    const int first = std::max(0, grid->rowAt(0));
    int last = grid->rowAt(grid->viewport()->height() - 1);
    if (last < 0)
        last = grid->rowCount() - 1;
    for (const int column : columns) {
        for (int row = first; row <= last; ++row) {
            const QString shown = grid->shownText(column, row);
            if (shown.isEmpty() || shown.contains(QChar(0x2026)))
                continue;
            // What of the cell is in view, less the text's margins.
            const QRect cell = grid->visualRect(grid->model()->index(row, column));
            const int left = std::max(cell.left(), fixed);
            const int right = std::min(cell.right() + 1, grid->viewport()->width());
            if (right <= left)
                continue;
            if (QFontMetrics(grid->font()).horizontalAdvance(shown) > right - left - 6)
                wrong << QStringLiteral("\"%1\" in %2 pixels of column %3")
                             .arg(shown)
                             .arg(right - left)
                             .arg(column);
        }
    }
    return wrong;
}

// The columns among `columns` whose texts are cut in the column, or that no
// place of the sideways scroll bar shows whole beside the fixed columns, or
// whose numbers some place shows as fewer digits; empty when every one can be
// read whole. The scroll bar is left where it was.
inline QString numbersOutOfReach(ui::Grid *grid, const QList<int> &columns)
{
    QStringList wrong;
    const int fixed = fixedWidth(grid);
    QScrollBar *bar = grid->horizontalScrollBar();
    const int was = bar->value();
    for (const int column : columns) {
        if (grid->isColumnHidden(column))
            continue;
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (!grid->cutOffText(column, row).isEmpty())
                wrong << QStringLiteral("\"%1\" cut in column %2")
                             .arg(grid->cutOffText(column, row))
                             .arg(column);
        }
        bool whole = false;
        for (int value = bar->minimum(); value <= bar->maximum(); ++value) {
            bar->setValue(value);
            const int left = grid->columnViewportPosition(column);
            whole = whole || (left >= fixed && left + grid->columnWidth(column) <= grid->viewport()->width());
            const QStringList cut = numbersCutShort(grid, {column});
            if (!cut.isEmpty()) {
                wrong << cut.first();
                break;
            }
        }
        if (!whole) {
            wrong << QStringLiteral("column %1 (%2 wide) never whole in %3 beside %4")
                         .arg(column)
                         .arg(grid->columnWidth(column))
                         .arg(grid->viewport()->width())
                         .arg(fixed);
        }
    }
    bar->setValue(was);
    return wrong.join(QStringLiteral(" | "));
}

} // namespace korvalt::test

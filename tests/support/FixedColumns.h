#pragma once

// Whether a grid's fixed columns (tree lines, pictures) stand beside the rows
// they belong to, read from what the two views show.

#include "ui/Grid.h"

#include <QString>
#include <QStringList>
#include <QTableView>

namespace korvalt::test {

// The view of the fixed columns, laid over the grid's own.
inline QTableView *fixedColumnsView(const ui::Grid &grid)
{
    const QList<QTableView *> views = grid.findChildren<QTableView *>();
    for (QTableView *view : views) {
        if (view != &grid)
            return view;
    }
    return nullptr;
}

// Where the fixed columns show the rows at the top and the bottom of the grid's
// area, beside where the grid shows them; empty when they stand side by side.
inline QString fixedColumnsApart(const ui::Grid &grid)
{
    const QTableView *fixed = fixedColumnsView(grid);
    if (!fixed || !fixed->isVisible())
        return QStringLiteral("no fixed columns shown");
    // Both in the grid's own pixels.
    const auto gridY = [&grid](const QWidget *viewport, int y) {
        return viewport->mapTo(&grid, QPoint(0, y)).y();
    };
    const auto fixedY = [&grid, fixed](int y) { return fixed->viewport()->mapFrom(&grid, QPoint(0, y)).y(); };
    QStringList apart;
    for (const int y : {0, grid.viewport()->height() - 1}) {
        const int row = grid.rowAt(y);
        const int shown = gridY(grid.viewport(), grid.rowViewportPosition(row));
        const int fixedRow = fixed->rowAt(fixedY(gridY(grid.viewport(), y)));
        const int fixedShown = gridY(fixed->viewport(), fixed->rowViewportPosition(row));
        if (fixedRow != row || fixedShown != shown)
            apart << QStringLiteral("row %1 at %2 beside row %3, and itself at %4")
                         .arg(row)
                         .arg(shown)
                         .arg(fixedRow)
                         .arg(fixedShown);
    }
    return apart.join(QStringLiteral("; "));
}

} // namespace korvalt::test

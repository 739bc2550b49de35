#pragma once

// Whether a grid's fixed columns (tree lines, pictures) stand beside the rows
// they belong to, read from what the two views show.

#include "ui/Grid.h"

#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTest>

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

// Where the current cell stands when it is not whole in view beside the fixed
// columns (under them, or past the far edge); empty when it is. On a fixed
// column, the row's start must show: the first of the other columns whole
// beside them, the sideways scroll at its start.
inline QString currentCellOutOfView(const ui::Grid &grid)
{
    int column = grid.currentIndex().column();
    int fixed = 0;
    for (int c = 0; c < grid.fixedColumnCount(); ++c)
        fixed += grid.isColumnHidden(c) ? 0 : grid.columnWidth(c);
    const bool onFixed = column < grid.fixedColumnCount();
    if (onFixed) {
        column = grid.fixedColumnCount();
        while (column < grid.columnCount() && grid.isColumnHidden(column))
            ++column;
        if (column >= grid.columnCount())
            return QString();
    }
    const int left = grid.columnViewportPosition(column);
    const int right = left + grid.columnWidth(column);
    const int across = grid.viewport()->width();
    // A column wider than the room beside the fixed columns starts at them.
    if (onFixed ? left == fixed : left >= fixed && (right <= across || left == fixed))
        return QString();
    return QStringLiteral("%1column %2 at %3..%4 beside fixed columns of %5 in %6")
        .arg(onFixed ? QStringLiteral("on fixed column %1: ").arg(grid.currentIndex().column()) : QString())
        .arg(column)
        .arg(left)
        .arg(right)
        .arg(fixed)
        .arg(across);
}

// Presses the key `times` times on the grid; what currentCellOutOfView says after
// each press that finds the current cell out of view, empty when none did.
inline QString walkOutOfView(ui::Grid &grid, Qt::Key key, int times,
                             Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QStringList wrong;
    for (int i = 0; i < times; ++i) {
        QTest::keyClick(&grid, key, modifiers);
        const QString out = currentCellOutOfView(grid);
        if (!out.isEmpty())
            wrong << QStringLiteral("press %1: %2").arg(i + 1).arg(out);
    }
    return wrong.join(QStringLiteral("; "));
}

// End, then Home; End, then Ctrl+Home: where each of Home and Ctrl+Home leaves
// the current cell out of view (currentCellOutOfView), empty when neither does.
inline QString homeOutOfView(ui::Grid &grid)
{
    QStringList wrong;
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        QTest::keyClick(&grid, Qt::Key_End);
        QTest::keyClick(&grid, Qt::Key_Home, modifiers);
        const QString out = currentCellOutOfView(grid);
        if (!out.isEmpty())
            wrong << (modifiers ? QStringLiteral("Ctrl+Home: ") : QStringLiteral("Home: ")) + out;
    }
    return wrong.join(QStringLiteral("; "));
}

} // namespace korvalt::test

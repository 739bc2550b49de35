#pragma once

// The planner window's layout on the shipped databases: the complexes and sizes
// its tests lay it out at, and what they read of what shows whole.

#include "CalcFixture.h"
#include "support/TestEnv.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <functional>

namespace korvalt::test::calc_layout {

using namespace korvalt::test::calc_window;

// The planner maximised in the main window of the default size.
inline const QSize DefaultPlannerSize(1235, 687);

// A dozen Argon stations of the Terran Conflict database: factories of end and
// intermediate products, two solar power plants and two mines.
inline const QList<int> TypicalComplex{4, 24, 5, 27, 3, 33, 29, 37, 38, 51, 42, 40};
// The commonest complex: a chip plant, a computer plant, solar power plants,
// cahoona bakeries and cattle ranches M and silicon mines, by game.
inline QList<int> commonestComplex(const QString &database)
{
    return database == QLatin1String("korvaltr.mdb") ? QList<int>{4, 5, 34, 30, 26, 39}
                                                     : QList<int>{4, 5, 36, 32, 28, 41};
}
// The first complex many a player builds: space fuel distilleries and wheat farms
// L, a solar power plant L, a crystal fab M and a silicon mine M, by game.
inline QList<int> spaceFuelComplex(const QString &database)
{
    return database == QLatin1String("korvaltr.mdb") ? QList<int>{33, 25, 35, 2, 39}
                                                     : QList<int>{35, 27, 37, 2, 41};
}
// Twenty-three, twelve of them of intermediate products: its economics and details
// scroll, and their captions still show whole beside the scroll bars.
inline const QList<int> LargeComplex = TypicalComplex + QList<int>{1, 6, 9, 13, 15, 35, 31, 46, 26, 28, 32};
// Fourteen Argon stations, eight of them silicon and ore mines: rows enough that
// the complex grid scrolls in a small window, the mines at its end.
inline const QList<int> MinesComplex{4, 5, 27, 33, 37, 51, 42, 42, 41, 41, 40, 40, 39, 39};
// The planner maximised in a main window of 683 x 400.
inline const QSize SmallPlannerSize(681, 345);

// The widths of the defaults are for the standard font resolution (96 dots per
// inch); a larger font resolution needs wider panes than the default ones.
inline bool standardFontResolution()
{
    return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()) == 96;
}

// The planner in front with the given stations, at fontScale times the usual
// font, then brought to size (empty: the smallest it can be), through every size
// on the way when dragged, as a drag of the window's edge goes.
inline void layOutPlanner(TfrmCalc &w, const QList<int> &stations, double fontScale, QSize size, bool dragged)
{
    QFont font = w.font();
    font.setPointSizeF(font.pointSizeF() * fontScale);
    w.setFont(font);
    w.resize(DefaultPlannerSize);
    w.show();
    w.activated();
    for (const int fabsId : stations)
        addByCatalogue(w, fabsId, 1);
    QCoreApplication::processEvents();
    if (size.isEmpty())
        size = w.minimumSizeHint();
    if (dragged) {
        for (QSize step = w.size(); step != size;) {
            step =
                QSize(std::max(size.width(), step.width() - 7), std::max(size.height(), step.height() - 5));
            w.resize(step);
            QCoreApplication::processEvents();
        }
    } else {
        w.resize(size);
    }
    QCoreApplication::processEvents();
    QCOMPARE(w.size(), size.expandedTo(w.minimumSizeHint()));
}

inline QString cutCells(
    const ui::Grid *grid, int firstColumn, int lastColumn,
    const std::function<bool(int row)> &rows = [](int) { return true; })
{
    QStringList cut;
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = firstColumn; column <= lastColumn && rows(row); ++column) {
            const QString text = grid->cutOffText(column, row);
            if (!text.isEmpty())
                cut << text;
        }
    }
    return cut.join(QStringLiteral(" | "));
}

// What the grid shows of the names in `column` wherever `wanted` says a name
// falls short: a caption (a section's or a summary row's) must show whole, any
// other name at least its first characters; all of it inside the viewport
// without scrolling. Empty when every name shows.
inline QString namesShortOfView(const ui::Grid *grid, int column, const std::function<bool(int row)> &caption)
{
    constexpr int Beginning = 6;
    QStringList wrong;
    const int right = grid->columnViewportPosition(column) + grid->columnWidth(column);
    if (grid->horizontalScrollBar()->value() != 0 || right > grid->viewport()->width())
        wrong << QStringLiteral("column ends at %1 of %2").arg(right).arg(grid->viewport()->width());
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QString text = grid->cellText(column, row);
        if (text.isEmpty() || grid->cutOffText(column, row).isEmpty())
            continue;
        QFont font = grid->font();
        font.setBold(grid->cellColor(column, row) == ui::headerGrey());
        // Drawn 3 pixels in from each side of the cell, inside its grid line.
        const QString shown =
            QFontMetrics(font).elidedText(text, Qt::ElideRight, grid->columnWidth(column) - 7);
        if (caption(row) || shown.size() < std::min<qsizetype>(text.size(), Beginning + 1))
            wrong << QStringLiteral("\"%1\" shows \"%2\"").arg(text, shown);
    }
    return wrong.join(QStringLiteral(" | "));
}

// A horizontal scroll bar wherever the columns reach past the viewport.
inline bool scrollsToAllColumns(const ui::Grid *grid)
{
    int right = 0;
    for (int column = 0; column < grid->columnCount(); ++column)
        right += grid->isColumnHidden(column) ? 0 : grid->columnWidth(column);
    return right <= grid->viewport()->width() || grid->horizontalScrollBar()->maximum() > 0;
}

inline QString cutItems(const ui::Inspector *ins, const std::function<bool(int)> &counts)
{
    QStringList cut;
    for (int item = 0; item < ins->itemCount(); ++item) {
        for (int column = 0; column <= 1; ++column) {
            const QString text = ins->cutOffText(item, column);
            if (!text.isEmpty() && counts(item))
                cut << text;
        }
    }
    return cut.join(QStringLiteral(" | "));
}

} // namespace korvalt::test::calc_layout

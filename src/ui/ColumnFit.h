#pragma once

#include <QStringList>

namespace korvalt::ui {

class Grid;

// The width a grid column needs to show its header and every cell whole, measured
// as the grid draws them: each cell in its own font style (a header-grey cell is
// bold), with the cell's and the header's margins. `moreTexts` are values the
// column will show later (a warehouse filling up), measured in the normal font or,
// with `moreBold`, in bold.
int wholeTextWidth(const Grid *grid, int column, const QStringList &moreTexts = {}, bool moreBold = false);

// Sets the column to the width its texts need, never narrower than `minimum`.
void fitColumnToText(Grid *grid, int column, int minimum, const QStringList &moreTexts = {},
                     bool moreBold = false);

} // namespace korvalt::ui

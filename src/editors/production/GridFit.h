#pragma once

#include <QList>

namespace korvalt::ui {
class Grid;
}

namespace korvalt::editors {

// Widens the columns so that their header and every figure in them show whole,
// whatever the desktop font; a column never becomes narrower than it is.
void widenToContents(ui::Grid *grid, const QList<int> &columns);

} // namespace korvalt::editors

#pragma once

#include <QRect>

class QColor;
class QPainter;
class QPalette;

namespace korvalt::ui {

// The mark of where the keys work while a list or a grid has the focus (the
// current cell of a grid, the button of an inspector's toolbar that Space
// presses): a dark frame with a light line inside it, so that it shows on a
// white or grey cell, on a selected row and on the dark face of a pressed button
// alike.
//
// A cell's figure (a picture, a check box, a tree's box, a bar) stays whole: the
// mark keeps a pixel away from it, so it goes round a figure with room round it
// and stands beside one that fills the cell's height. KeyMarkWidth free beside
// a figure leaves the mark's dark band whole there.
void paintKeyMark(QPainter &painter, const QRect &rect, const QPalette &palette,
                  const QRect &figure = QRect());

// How far into its rectangle the mark reaches: the dark band and the light line.
inline constexpr int KeyMarkWidth = 3;

// The selection of a list that does not have the focus: a quiet grey with the
// normal text colour, so that only the list with the focus shows the selection
// colour of the keys.
QColor unfocusedSelectionColor(const QPalette &palette);

} // namespace korvalt::ui

#pragma once

class QColor;
class QPainter;
class QPalette;
class QRect;

namespace korvalt::ui {

// The mark of where the keys work while a list or a grid has the focus (the
// current cell of a grid, the button of an inspector's toolbar that Space
// presses): a dark frame with a light line inside it, so that it shows on a
// white or grey cell, on a selected row and on the dark face of a pressed button
// alike.
void paintKeyMark(QPainter &painter, const QRect &rect, const QPalette &palette);

// The selection of a list that does not have the focus: a quiet grey with the
// normal text colour, so that only the list with the focus shows the selection
// colour of the keys.
QColor unfocusedSelectionColor(const QPalette &palette);

} // namespace korvalt::ui

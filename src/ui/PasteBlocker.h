#pragma once

class QLineEdit;
class QAbstractSpinBox;

namespace korvalt::ui {

// Switches pasting off in an edit: the paste keys, the context menu, the middle
// mouse button and dropping text. Typing stays as it was.
void disablePaste(QLineEdit *edit);
void disablePaste(QAbstractSpinBox *spin);

} // namespace korvalt::ui

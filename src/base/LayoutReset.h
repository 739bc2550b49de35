#pragma once

#include "base/Settings.h"

#include <vector>

namespace korvalt::layout {

// The main window's bounds after a layout reset.
inline constexpr int MainLeft = 0;
inline constexpr int MainTop = 0;
inline constexpr int MainWidth = 1235;
inline constexpr int MainHeight = 726;

// One size of a child window after a layout reset.
struct ResetValue
{
    settings::IntKey key;
    int value;
};

// The reset values of one kind of child window ("frmCalc", "frmFabs", "frmMines",
// "frmComplex"), in the order they are written. They are the readers' defaults,
// except frmMines PanName_Width (280 here, 240 when read) and frmMines_Maximized,
// which no window reads.
const std::vector<ResetValue> &resetValues(const QString &section);

// The reset value of one key; the key's own default when it has none.
int resetValue(const settings::IntKey &key);

// Writes the section's reset values to the settings file in table order.
void writeResetValues(const QString &section);

} // namespace korvalt::layout

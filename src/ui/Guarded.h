#pragma once

#include <functional>

class QWidget;

namespace korvalt {

// Runs a handler body; an exception it throws is shown in the application's
// error box. Slots use it so that no exception crosses Qt's own frames.
void guarded(QWidget *parent, const std::function<void()> &body);

} // namespace korvalt

#pragma once

#include <QString>

namespace korvalt {

// The program's start: refuses a second instance (the box "It's already
// started :)", the running one comes forward, exit code 1), otherwise says a
// settings file in a loop of links (left as it is: the defaults, not saved),
// shows the main window and runs until it closes (exit code 0). serverName is
// the local socket both starts meet on.
int runKorvalt(const QString &serverName);

} // namespace korvalt

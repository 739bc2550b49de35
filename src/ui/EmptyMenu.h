#pragma once

class QMenu;

namespace korvalt::ui {

// Keeps the item that opens a submenu filled at run time disabled while the
// submenu has no visible item, and enables it as soon as one is added. An empty
// submenu would pop up as a window of no size, and the window system never
// shows that window again, even once items are added.
void disableWhileEmpty(QMenu *submenu);

} // namespace korvalt::ui

#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Window and panel sizes read from the settings file are the user's to edit, so
// none is trusted: each is fitted to the screen before a window takes it. Values
// that already fit are kept exactly.
namespace korvalt::screen_fit {

// A stored length (a window's or a panel's width or height): kept when it lies
// from `minimum` to `available`; below `minimum` it gives `fallback`, above
// `available` it gives `available`. The result never exceeds `available`.
int fitLength(int stored, int fallback, int available, int minimum = 0);

// The smallest main window worth opening; anything smaller takes the default size.
inline constexpr QSize MinimumWindowSize{200, 150};

// The main window's place from its stored position (of its frame) and size (of
// its client area): the frame's top left corner and the client area's size.
// `screens` are the available areas of the screens, the primary first; `frame`
// is what the window frame adds around the client area. The whole frame is cut
// to the available area of the screen the window opens on (a size below
// MinimumWindowSize takes `fallback`). A window whose top edge, where its title
// bar and menus are, shows well enough on a screen keeps its position, unless
// its frame had to be cut, which puts it wholly on that screen; any other is
// moved onto the primary screen, as little as needed to lie wholly on it.
QRect fitWindow(const QPoint &storedPos, const QSize &storedSize, const QSize &fallback,
                const QList<QRect> &screens, const QMargins &frame = QMargins());

// What the window frame adds around a top-level window's client area: nothing
// until a window manager has decorated the shown window (nor ever offscreen).
QMargins frameMargins(const QWidget *window);

// The available areas of all screens, the primary first.
QList<QRect> availableScreens();

// The available area of the screen the widget is on (the primary screen for a
// widget not placed yet).
QRect availableArea(const QWidget *widget);

} // namespace korvalt::screen_fit

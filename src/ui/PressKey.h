#pragma once

#include <QKeyEvent>

namespace korvalt::ui {

// Keys with Ctrl, Alt or Meta are shortcuts of the window, not the control's.
inline bool withCommandModifier(const QKeyEvent *event)
{
    return event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// The keys that press the control that has the keys' mark (a check box of a grid,
// a toolbar's button, a drop-down list), as a click would.
inline bool isPressKey(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        return true;
    default:
        return false;
    }
}

// A press key with no shortcut modifier.
inline bool isPlainPressKey(const QKeyEvent *event)
{
    return isPressKey(event) && !withCommandModifier(event);
}

} // namespace korvalt::ui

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

// Whether a key press is the keyboard repeating a held key rather than a new
// press. X11 repeats a held key as a release and a press with the same
// timestamp; Qt flags the pair only when the press has already arrived while it
// handles the release, so an unflagged press at the time of the same key's
// release just before it is a repeat too (no hand lets go and presses again
// within the millisecond). A timestamp of 0 is unknown and proves nothing.
// On X11 Qt goes on flagging the presses of the key it saw repeating until it
// sees a key let go: let go in another program, the key's next press is flagged
// and new all the same.
// Every key that acts once a press asks here.
bool isKeyRepeat(const QKeyEvent *event);

// A box is being shown, or a press has taken something away: the key whose press
// is being handled (if any) did it, so its repeats are dropped until it is let go
// (also as another key: Shift let go first) or pressed anew (let go in another
// program, unseen); held down, it would otherwise try again once a repeat, on
// what is selected then. Held on through a trip to another program it is still
// held.
// The dialog seam calls this, and every key that removes without asking.
void holdBackPressedKey();

} // namespace korvalt::ui

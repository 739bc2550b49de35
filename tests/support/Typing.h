#pragma once

#include "support/Patience.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace korvalt::test {

// Types text the way the keyboard does, one character at a time, in any alphabet
// (QTest::keyClicks knows Latin keys only).
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Types keys as the user does: each to the widget that has the focus then, in any
// alphabet. "\b" stands for Backspace, "\n" for Enter, "\x1b" for Escape.
inline void typeKeys(const QString &keys)
{
    for (const QChar c : keys) {
        QWidget *to = QApplication::focusWidget();
        QVERIFY(to);
        if (c == QLatin1Char('\b'))
            QTest::keyClick(to, Qt::Key_Backspace);
        else if (c == QLatin1Char('\n'))
            QTest::keyClick(to, Qt::Key_Return);
        else if (c == QLatin1Char('\x1b'))
            QTest::keyClick(to, Qt::Key_Escape);
        else if (c.unicode() < 0x80)
            QTest::keyClick(to, c.toLatin1());
        else
            typeText(to, QString(c));
    }
}

namespace detail {

// Where a key goes now: an open pop-up (a drop-down list), else the focus.
inline QWidget *keyTarget()
{
    QWidget *to = QApplication::activePopupWidget();
    if (to && to->focusWidget())
        to = to->focusWidget();
    return to ? to : QApplication::focusWidget();
}

// The text a held key repeats, as the keyboard gives it.
inline QString keyText(int key)
{
    switch (key) {
    case Qt::Key_Space:
        return QStringLiteral(" ");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    default:
        return QString();
    }
}

} // namespace detail

// How the keyboard's repeats of a held key arrive. X11 sends each repeat as a
// release and a press with the same time, and nothing when the keys go to another
// program or come back; Qt marks a pair repeated when the press had arrived as it
// took the release, which comes and goes from one pair to the next.
enum class Repeats {
    // Each pair marked as repeated.
    Flagged,
    // Each pair with the same time, neither marked.
    SameTime,
};

namespace detail {

// Key times as the platform gives them: never 0 (unknown), and later each time.
inline ulong nextKeyTime()
{
    static ulong time = 1000;
    return time += 30;
}

// X11's Qt marks a press repeated while the last key event it saw was a pair it
// marked of the same key: a key let go in another program, unseen, has its next
// press here marked.
struct QtRepeatMark
{
    bool on = false;
    Qt::Key key = Qt::Key_unknown;
    quint32 scanCode = 0;

    bool marks(Qt::Key pressed, quint32 pressedCode) const
    {
        return on && (scanCode != 0 && pressedCode != 0 ? scanCode == pressedCode : key == pressed);
    }
};

inline QtRepeatMark &qtRepeatMark()
{
    static QtRepeatMark mark;
    return mark;
}

// A key event as the platform hands it on: with its time, to the window, which
// passes it to its focus or to an open pop-up; a press is first offered to the
// shortcuts. A scan code names the physical key (0: unknown); the shortcuts are
// offered the key alone.
inline void sendTimedKey(QWidget *to, bool press, Qt::Key key, Qt::KeyboardModifiers modifiers, ulong time,
                         bool flagged, quint32 scanCode = 0)
{
    QWindow *window = to->window()->windowHandle();
    QVERIFY(window);
    const QString text = keyText(key);
    if (press && qt_sendShortcutOverrideEvent(window, time, key, modifiers, text, flagged))
        return;
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers, scanCode, 0, 0, text,
                    flagged);
    event.setTimestamp(time);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(window, &event);
}

// Where keys go now; a pop-up just closed gives them back to its window a moment later.
inline QWidget *waitedKeyTarget()
{
    if (!QTest::qWaitFor([] { return keyTarget() != nullptr; }, Patience))
        return nullptr;
    return keyTarget();
}

// One key event to where keys go now, with the events before it handled.
inline void sendKeyNow(bool press, Qt::Key key, Qt::KeyboardModifiers modifiers, ulong time, bool flagged,
                       quint32 scanCode)
{
    QCoreApplication::processEvents();
    QWidget *to = waitedKeyTarget();
    QVERIFY(to);
    sendTimedKey(to, press, key, modifiers, time, flagged, scanCode);
}

} // namespace detail

// A key that stays down: the keyboard's repeats, as many as it sends, each a
// release and a press at one time, each to where keys go then, with the events
// in between handled, as between the keyboard's repeats.
inline void repeatKey(Qt::Key key, Qt::KeyboardModifiers modifiers, int repeats,
                      Repeats style = Repeats::Flagged, quint32 scanCode = 0)
{
    const bool flagged = style == Repeats::Flagged;
    for (int i = 0; i < repeats; ++i) {
        const ulong time = detail::nextKeyTime();
        for (const bool press : {false, true})
            detail::sendKeyNow(press, key, modifiers, time, flagged, scanCode);
        detail::qtRepeatMark() = {flagged, key, scanCode};
    }
}

// A key going down and staying down through its repeats. Its press is marked
// repeated as X11's Qt marks it: when the key was repeating, marked, as the keys
// last went to another program, and was let go there.
inline void keyDown(Qt::Key key, Qt::KeyboardModifiers modifiers, int repeats,
                    Repeats style = Repeats::Flagged, quint32 scanCode = 0)
{
    detail::QtRepeatMark &mark = detail::qtRepeatMark();
    const bool marked = mark.marks(key, scanCode);
    mark.on = marked;
    detail::sendKeyNow(true, key, modifiers, detail::nextKeyTime(), marked, scanCode);
    repeatKey(key, modifiers, repeats, style, scanCode);
}

// A key let go. With Shift let go first, minus is let go as itself, not as the
// underscore it was pressed as: the same scan code.
inline void keyUp(Qt::Key key, Qt::KeyboardModifiers modifiers, quint32 scanCode = 0)
{
    detail::qtRepeatMark().on = false;
    detail::sendKeyNow(false, key, modifiers, detail::nextKeyTime(), false, scanCode);
}

// A key held down: its press, its repeats, its release.
inline void holdKey(Qt::Key key, Qt::KeyboardModifiers modifiers, int repeats,
                    Repeats style = Repeats::Flagged)
{
    keyDown(key, modifiers, repeats, style);
    keyUp(key, modifiers);
}

// The keys go to another program's window, as the platform tells the
// application: a key let go now is let go where it does not see it (keyDown
// then presses it anew), and a key held on goes on with its repeats (repeatKey)
// once they are back.
inline void keysToAnotherProgram()
{
    QApplicationStateChangeEvent gone(Qt::ApplicationInactive);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &gone);
}

// And back to the window that had them.
inline void keysBack()
{
    QApplicationStateChangeEvent back(Qt::ApplicationActive);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &back);
}

// Presses keys by name as the user does, each to the widget that has the focus
// then, or to an open pop-up (a drop-down list): "Left Left Space", "Alt+Down
// Return" (names as QKeySequence reads them). "Space*5" holds Space down through
// five repeats Qt marked as such, "Space~5" through five it could not mark.
inline void pressKeys(const QString &keys)
{
    for (const QString &step : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const bool sameTime = step.contains(QLatin1Char('~'));
        const QStringList held = step.split(QLatin1Char(sameTime ? '~' : '*'));
        const QKeySequence sequence(held.first());
        QVERIFY2(sequence.count() == 1 && sequence[0].key() != Qt::Key_unknown, qPrintable(step));
        if (held.size() > 1) {
            bool ok = false;
            const int repeats = held.at(1).toInt(&ok);
            QVERIFY2(ok && held.size() == 2, qPrintable(step));
            holdKey(sequence[0].key(), sequence[0].keyboardModifiers(), repeats,
                    sameTime ? Repeats::SameTime : Repeats::Flagged);
            continue;
        }
        QWidget *to = detail::keyTarget();
        QVERIFY(to);
        detail::qtRepeatMark().on = false; // a key let go ends Qt's marking
        QTest::keyClick(to, sequence[0].key(), sequence[0].keyboardModifiers());
    }
}

} // namespace korvalt::test

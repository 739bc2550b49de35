#pragma once

#include <QApplication>
#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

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

// Presses keys by name as the user does, each to the widget that has the focus
// then, or to an open pop-up (a drop-down list): "Left Left Space", "Alt+Down
// Return" (names as QKeySequence reads them).
inline void pressKeys(const QString &keys)
{
    for (const QString &name : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QKeySequence sequence(name);
        QVERIFY2(sequence.count() == 1 && sequence[0].key() != Qt::Key_unknown, qPrintable(name));
        QWidget *to = QApplication::activePopupWidget();
        if (to && to->focusWidget())
            to = to->focusWidget();
        if (!to)
            to = QApplication::focusWidget();
        QVERIFY(to);
        QTest::keyClick(to, sequence[0].key(), sequence[0].keyboardModifiers());
    }
}

} // namespace korvalt::test

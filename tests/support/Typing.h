#pragma once

#include <QString>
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

} // namespace korvalt::test

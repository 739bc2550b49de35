#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <cmath>

namespace korvalt::ui {

// How much of a name a view keeps in sight however narrow it gets, in average
// characters: the beginning that tells it from the others.
inline constexpr int NameBeginningCharacters = 10;

// The width a text takes in the font, whole pixels up: the room a view must give
// it to draw it without eliding (views elide on the fractional width).
inline int textAdvance(const QFont &font, const QString &text)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

} // namespace korvalt::ui

#pragma once

#include <QIcon>
#include <QPen>

#include <functional>

class QPainter;

namespace korvalt::ui {

// A picture painted in code on a 16 × 16 canvas and rendered at several sizes,
// so that it stays sharp on high-density screens.
QIcon drawnIcon(const std::function<void(QPainter &)> &paint);

// A pen with round joins and caps, for strokes in such pictures.
QPen roundPen(const QColor &color, qreal width = 1.0);

} // namespace korvalt::ui

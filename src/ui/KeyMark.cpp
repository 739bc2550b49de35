#include "ui/KeyMark.h"

#include <QPainter>
#include <QPalette>
#include <QRect>

namespace korvalt::ui {

void paintKeyMark(QPainter &painter, const QRect &rect, const QPalette &palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    const QRect outer = rect.adjusted(0, 0, -1, -1);
    painter.setPen(palette.color(QPalette::Active, QPalette::WindowText));
    painter.drawRect(outer);
    painter.drawRect(outer.adjusted(1, 1, -1, -1));
    painter.setPen(palette.color(QPalette::Active, QPalette::HighlightedText));
    painter.drawRect(outer.adjusted(2, 2, -2, -2));
    painter.restore();
}

} // namespace korvalt::ui

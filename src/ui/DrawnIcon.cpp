/*
 * Paints a caller's drawing, made for a 16-unit square, onto transparent pixmaps of four sizes
 * gathered in one icon, and makes round-ended pens for its strokes.
 */
#include "ui/DrawnIcon.h"

#include <QPainter>
#include <QPixmap>

namespace korvalt::ui {

QIcon drawnIcon(const std::function<void(QPainter &)> &paint)
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The paint code always draws in 16-unit coordinates: at 48 pixels the factor is 3, so a
        // point at (8, 8) lands at (24, 24).
        p.scale(size / 16.0, size / 16.0);
        paint(p);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPen roundPen(const QColor &color, qreal width)
{
    QPen pen(color, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

} // namespace korvalt::ui

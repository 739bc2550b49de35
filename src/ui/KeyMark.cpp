#include "ui/KeyMark.h"

#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QRegion>

namespace korvalt::ui {

void paintKeyMark(QPainter &painter, const QRect &rect, const QPalette &palette, const QRect &figure)
{
    painter.save();
    // With a pixel round the figure: a style draws a frame a pixel out of its
    // rectangle, and a screen's scale rounds both the figure's and the bands' edges.
    const QRect spared = figure.adjusted(-1, -1, 1, 1);
    if (figure.isValid() && spared.intersects(rect))
        painter.setClipRegion(QRegion(rect).subtracted(QRegion(spared)), Qt::IntersectClip);
    // Filled bands rather than stroked lines: they keep their width and place on
    // every screen scale, where a stroked line moves by half a pixel.
    const auto band = [&painter](const QRect &r, int width, const QColor &colour) {
        painter.fillRect(QRect(r.left(), r.top(), r.width(), width), colour);
        painter.fillRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width), colour);
        painter.fillRect(QRect(r.left(), r.top(), width, r.height()), colour);
        painter.fillRect(QRect(r.right() - width + 1, r.top(), width, r.height()), colour);
    };
    constexpr int Dark = KeyMarkWidth - 1;
    band(rect, Dark, palette.color(QPalette::Active, QPalette::WindowText));
    band(rect.adjusted(Dark, Dark, -Dark, -Dark), 1,
         palette.color(QPalette::Active, QPalette::HighlightedText));
    painter.restore();
}

QColor unfocusedSelectionColor(const QPalette &palette)
{
    // Half way between the list's white and the mid grey: seen on the stripes too.
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const QColor mid = palette.color(QPalette::Active, QPalette::Mid);
    return QColor((base.red() + mid.red()) / 2, (base.green() + mid.green()) / 2,
                  (base.blue() + mid.blue()) / 2);
}

} // namespace korvalt::ui

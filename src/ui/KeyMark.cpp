#include "ui/KeyMark.h"

#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QRect>

namespace korvalt::ui {

void paintKeyMark(QPainter &painter, const QRect &rect, const QPalette &palette)
{
    // Filled bands rather than stroked lines: they keep their width and place on
    // every screen scale, where a stroked line moves by half a pixel.
    const auto band = [&painter](const QRect &r, int width, const QColor &colour) {
        painter.fillRect(QRect(r.left(), r.top(), r.width(), width), colour);
        painter.fillRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width), colour);
        painter.fillRect(QRect(r.left(), r.top(), width, r.height()), colour);
        painter.fillRect(QRect(r.right() - width + 1, r.top(), width, r.height()), colour);
    };
    band(rect, 2, palette.color(QPalette::Active, QPalette::WindowText));
    band(rect.adjusted(2, 2, -2, -2), 1, palette.color(QPalette::Active, QPalette::HighlightedText));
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

#include "ui/KeyMark.h"

#include <QColor>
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

QColor unfocusedSelectionColor(const QPalette &palette)
{
    // Half way between the list's white and the mid grey: seen on the stripes too.
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const QColor mid = palette.color(QPalette::Active, QPalette::Mid);
    return QColor((base.red() + mid.red()) / 2, (base.green() + mid.green()) / 2,
                  (base.blue() + mid.blue()) / 2);
}

} // namespace korvalt::ui

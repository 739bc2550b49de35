#pragma once

// What a widget shows, read back from its grab at any device pixel ratio.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QtGlobal>

namespace korvalt::test {

// The colour drawn at a point given in the widget's own pixels: the middle of
// that pixel in the image, which may hold more than one device pixel for it.
inline QColor shownAt(const QImage &image, const QPoint &at)
{
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(int((at.x() + 0.5) * ratio), int((at.y() + 0.5) * ratio));
}

// The style may shade a selected row a little: a colour within a few steps.
inline bool nearColour(const QColor &shown, const QColor &meant)
{
    constexpr int Steps = 6;
    return qAbs(shown.red() - meant.red()) <= Steps && qAbs(shown.green() - meant.green()) <= Steps &&
           qAbs(shown.blue() - meant.blue()) <= Steps;
}

// Where a figure is drawn: the box, in the images' own device pixels, round every
// pixel that differs between two grabs of the same place showing two looks of
// it (or it and nothing).
inline QRect figureBox(const QImage &one, const QImage &other)
{
    QRect box;
    for (int y = 0; y < one.height() && y < other.height(); ++y) {
        for (int x = 0; x < one.width() && x < other.width(); ++x) {
            if (one.pixel(x, y) != other.pixel(x, y))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The first device pixel inside the box where the two grabs differ; (-1, -1): none.
inline QPoint firstDifference(const QImage &one, const QImage &other, const QRect &box)
{
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (one.pixel(x, y) != other.pixel(x, y))
                return QPoint(x, y);
        }
    }
    return QPoint(-1, -1);
}

} // namespace korvalt::test

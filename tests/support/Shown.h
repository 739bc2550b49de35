#pragma once

// What a widget shows, read back from its grab at any device pixel ratio.

#include <QColor>
#include <QImage>
#include <QPoint>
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

} // namespace korvalt::test

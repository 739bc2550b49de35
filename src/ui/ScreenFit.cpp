#include "ui/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace korvalt::screen_fit {

namespace {

// The top of a window that must show for the user to reach it: its title bar
// and, below it, the main menu.
constexpr qint64 TitleStrip = 30;
// How much of that strip must be on the screen across (all of a narrower window).
constexpr qint64 VisibleWidth = 100;
// A frame may reach a little above the screen's top edge (some systems store
// their windows so) and still be reachable.
constexpr qint64 TopTolerance = 16;

qint64 overlap(qint64 start, qint64 length, qint64 areaStart, qint64 areaLength)
{
    return std::max<qint64>(0, std::min(start + length, areaStart + areaLength) - std::max(start, areaStart));
}

// Computed in 64 bits: the stored values may be anything an int holds.
bool titleShows(const QPoint &pos, const QSize &size, const QRect &area)
{
    const qint64 top = pos.y();
    if (top < qint64(area.top()) - TopTolerance || top + TitleStrip > qint64(area.top()) + area.height())
        return false;
    return overlap(pos.x(), size.width(), area.left(), area.width()) >=
           std::min<qint64>(size.width(), VisibleWidth);
}

} // namespace

int fitLength(int stored, int fallback, int available, int minimum)
{
    available = std::max(0, available);
    const int length = stored < minimum ? fallback : stored;
    return std::clamp(length, 0, available);
}

QRect fitWindow(const QPoint &storedPos, const QSize &storedSize, const QSize &fallback,
                const QList<QRect> &screens, const QMargins &frame)
{
    const QSize size(storedSize.width() < MinimumWindowSize.width() ? fallback.width() : storedSize.width(),
                     storedSize.height() < MinimumWindowSize.height() ? fallback.height()
                                                                      : storedSize.height());
    if (screens.isEmpty())
        return QRect(QPoint(0, 0), size.boundedTo(fallback));
    // The whole frame, title bar to bottom edge, is what must fit; in 64 bits,
    // as the stored size may be the largest int.
    const qint64 frameWidth = qint64(size.width()) + frame.left() + frame.right();
    const qint64 frameHeight = qint64(size.height()) + frame.top() + frame.bottom();
    auto frameOn = [&](const QRect &area) {
        return QSize(int(std::min<qint64>(frameWidth, area.width())),
                     int(std::min<qint64>(frameHeight, area.height())));
    };
    auto placed = [&](const QPoint &pos, const QSize &fitted) {
        return QRect(pos, QSize(std::max(0, fitted.width() - frame.left() - frame.right()),
                                std::max(0, fitted.height() - frame.top() - frame.bottom())));
    };
    for (const QRect &area : screens) {
        const QSize fitted = frameOn(area);
        if (!titleShows(storedPos, fitted, area))
            continue;
        // A frame cut to the screen's size is moved onto it wholly.
        QPoint pos = storedPos;
        if (fitted.width() < frameWidth)
            pos.setX(area.left());
        if (fitted.height() < frameHeight)
            pos.setY(area.top());
        return placed(pos, fitted);
    }
    // Shown on no screen: onto the primary one, as near to where it was as it fits.
    const QRect &primary = screens.first();
    const QSize fitted = frameOn(primary);
    const int x =
        std::clamp(storedPos.x(), primary.left(), primary.left() + primary.width() - fitted.width());
    const int y =
        std::clamp(storedPos.y(), primary.top(), primary.top() + primary.height() - fitted.height());
    return placed(QPoint(x, y), fitted);
}

QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

QList<QRect> availableScreens()
{
    QList<QRect> areas;
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        areas << primary->availableGeometry();
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        if (screen != primary)
            areas << screen->availableGeometry();
    }
    return areas;
}

QRect availableArea(const QWidget *widget)
{
    const QScreen *screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return screen->availableGeometry();
}

} // namespace korvalt::screen_fit

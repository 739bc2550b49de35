#include "testrun/TestRunIcons.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace korvalt::testrun_icons {

namespace {

using Paint = std::function<void(QPainter &)>;

// Drawn on a 16 × 16 canvas and rendered at several sizes, sharp on dense screens.
QIcon drawn(const Paint &paint)
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 16.0, size / 16.0);
        paint(p);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPen outline(const QColor &color, qreal width)
{
    QPen pen(color, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

void paintTick(QPainter &p)
{
    QPainterPath check;
    check.moveTo(2.8, 8.6);
    check.lineTo(6.4, 12.2);
    check.lineTo(13.2, 4.2);
    p.setBrush(Qt::NoBrush);
    p.setPen(outline(QColor(24, 96, 36), 3.6));
    p.drawPath(check);
    p.setPen(outline(QColor(64, 176, 72), 2.2));
    p.drawPath(check);
}

void paintWarning(QPainter &p)
{
    QPainterPath triangle;
    triangle.moveTo(8, 1.2);
    triangle.lineTo(15.2, 14.6);
    triangle.lineTo(0.8, 14.6);
    triangle.closeSubpath();
    QLinearGradient fill(0, 1, 0, 15);
    fill.setColorAt(0, QColor(255, 226, 90));
    fill.setColorAt(1, QColor(240, 176, 0));
    p.setPen(outline(QColor(150, 104, 0), 1.0));
    p.setBrush(fill);
    p.drawPath(triangle);
    p.setPen(outline(QColor(60, 40, 0), 1.8));
    p.drawLine(QPointF(8, 5.6), QPointF(8, 9.6));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 40, 0));
    p.drawEllipse(QPointF(8, 12.2), 1.0, 1.0);
}

void paintCross(QPainter &p)
{
    p.setPen(outline(QColor(120, 16, 16), 4.0));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    p.setPen(outline(QColor(224, 48, 40), 2.4));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}

// A word in bold, shrunk to fit the picture when it is too long: black on white,
// and white on dark blue for the pressed button, so that the button that is down
// shows at a glance even though the picture covers the whole button.
QPixmap labelPixmap(const QString &text, int width, const QColor &ink, const QColor &paper)
{
    QPixmap pixmap(width, 16);
    pixmap.fill(paper);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Tahoma"));
    font.setBold(true);
    int pixels = 11;
    font.setPixelSize(pixels);
    while (pixels > 6 && QFontMetrics(font).horizontalAdvance(text) > width - 4) {
        --pixels;
        font.setPixelSize(pixels);
    }
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRect(0, 0, width, 16), Qt::AlignCenter, text);
    p.end();
    return pixmap;
}

QIcon label(const QString &text, int width)
{
    const QPixmap up = labelPixmap(text, width, Qt::black, Qt::white);
    const QPixmap down = labelPixmap(text, width, Qt::white, QColor(32, 74, 135));
    QIcon icon;
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected}) {
        icon.addPixmap(up, mode, QIcon::Off);
        icon.addPixmap(down, mode, QIcon::On);
    }
    return icon;
}

} // namespace

QList<QIcon> stateList()
{
    return {drawn(paintTick), drawn(paintWarning), drawn(paintCross)};
}

QIcon speed(int button)
{
    static const char *const texts[] = {"x1", "x10", "x50", "x100"};
    if (button < 0 || button > 3)
        return QIcon();
    return label(QLatin1String(texts[button]), 42);
}

QString wordText(Word word, const QString &languageCode)
{
    static const char *const russian[] = {"Старт", "Стоп", "Сброс", "Постоянно", "Случайно"};
    static const char *const english[] = {"Start", "Stop", "Reset", "Permanently", "Random"};
    if (languageCode == QLatin1String("RUS"))
        return QString::fromUtf8(russian[word]);
    if (languageCode == QLatin1String("ENG"))
        return QLatin1String(english[word]);
    return QString();
}

QIcon word(Word word, const QString &languageCode)
{
    const QString text = wordText(word, languageCode);
    if (text.isEmpty())
        return QIcon();
    return label(text, word == Permanently || word == Random ? 84 : 56);
}

} // namespace korvalt::testrun_icons

#include "testrun/TestRunIcons.h"

#include "base/Game.h"
#include "base/LanguageFile.h"
#include "ui/DrawnIcon.h"
#include "ui/StationIcons.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace korvalt::testrun_icons {

namespace {

QPen outline(const QColor &color, qreal width)
{
    return ui::roundPen(color, width);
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
// shows at a glance even though the picture covers the whole button. Drawn for
// a screen of the given scale, pixel for pixel.
QPixmap labelPixmap(const QString &text, int width, const QColor &ink, const QColor &paper, qreal scale)
{
    QPixmap pixmap(qRound(width * scale), qRound(16 * scale));
    pixmap.fill(paper);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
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
    QIcon icon;
    // The picture's own size first: the button shows it at that size.
    for (const qreal scale : {1.0, 1.25, 1.5, 2.0}) {
        const QPixmap up = labelPixmap(text, width, Qt::black, Qt::white, scale);
        const QPixmap down = labelPixmap(text, width, Qt::white, QColor(32, 74, 135), scale);
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected}) {
            icon.addPixmap(up, mode, QIcon::Off);
            icon.addPixmap(down, mode, QIcon::On);
        }
    }
    return icon;
}

} // namespace

QList<QIcon> stateList()
{
    // Working and short look as in the planner's economics grid.
    return {station_icons::economics(station_icons::Tick), station_icons::economics(station_icons::Warning),
            ui::drawnIcon(paintCross)};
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
    // [frmComplex] txt102 to txt106.
    static const char *const keys[] = {"txt102", "txt103", "txt104", "txt105", "txt106"};
    if (languageCode != LanguageRussian && languageCode != LanguageEnglish)
        return QString();
    return LanguageFile(languageCode).text("frmComplex", keys[word]);
}

QIcon word(Word word, const QString &languageCode)
{
    const QString text = wordText(word, languageCode);
    if (text.isEmpty())
        return QIcon();
    return label(text, word == Permanently || word == Random ? 84 : 56);
}

} // namespace korvalt::testrun_icons

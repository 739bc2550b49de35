// The test window's toolbar pictures: one of its own for every screen scale,
// drawn for that scale pixel for pixel, pressed and not.

#include "support/TestEnv.h"
#include "testrun/TestRunIcons.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>

using namespace korvalt;

namespace {

struct Picture
{
    QString name;
    QIcon icon;
    QString text;
    int width;
};

QList<Picture> toolbarPictures()
{
    QList<Picture> pictures;
    const char *const speeds[] = {"x1", "x10", "x50", "x100"};
    for (int button = 0; button < 4; ++button) {
        pictures.append({QStringLiteral("speed %1").arg(button), testrun_icons::speed(button),
                         QLatin1String(speeds[button]), 42});
    }
    using testrun_icons::Word;
    for (const QString &language : {QStringLiteral("RUS"), QStringLiteral("ENG")}) {
        for (const Word word : {Word::Start, Word::Stop, Word::Reset, Word::Permanently, Word::Random}) {
            const QString text = testrun_icons::wordText(word, language);
            pictures.append({QStringLiteral("%1 %2").arg(language, text), testrun_icons::word(word, language),
                             text, word == Word::Permanently || word == Word::Random ? 84 : 56});
        }
    }
    return pictures;
}

// The picture as it should look: the text in bold, 11 pixels or smaller until it
// fits with 2 pixels to each side, centred on 16, drawn for the scale.
QImage expected(const QString &text, int width, const QColor &ink, const QColor &paper, qreal scale)
{
    QPixmap pixmap(qRound(width * scale), qRound(16 * scale));
    pixmap.fill(paper);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    QFont font(QStringLiteral("Tahoma"));
    font.setBold(true);
    for (int pixels = 11; pixels >= 6; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(text) <= width - 4)
            break;
    }
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRect(0, 0, width, 16), Qt::AlignCenter, text);
    p.end();
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestTestRunIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // On a screen of 125 % and 150 % as on one of 100 % and 200 %, the button is
    // given a picture of its own of as many pixels as it asks for, not another
    // one scaled to them. The pressed button's picture is white on dark blue.
    void toolbarPicturesForEveryScale_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("125 %") << 1.25;
        QTest::newRow("150 %") << 1.5;
        QTest::newRow("200 %") << 2.0;
    }

    void toolbarPicturesForEveryScale()
    {
        QFETCH(qreal, scale);
        for (const Picture &picture : toolbarPictures()) {
            QVERIFY2(!picture.text.isEmpty(), qPrintable(picture.name));
            const QSize size(picture.width, 16);
            const QSize pixels = size * scale;
            for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
                const QString where =
                    picture.name + (state == QIcon::On ? QStringLiteral(", pressed") : QString());
                const QColor ink = state == QIcon::On ? QColor(Qt::white) : QColor(Qt::black);
                const QColor paper = state == QIcon::On ? QColor(32, 74, 135) : QColor(Qt::white);
                const QImage look = expected(picture.text, picture.width, ink, paper, scale);
                // Hovered or selected, the button keeps its picture.
                for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected}) {
                    QVERIFY2(picture.icon.availableSizes(mode, state).contains(pixels), qPrintable(where));
                    const QPixmap shown = picture.icon.pixmap(size, scale, mode, state);
                    QCOMPARE(shown.size(), pixels);
                    QCOMPARE(shown.devicePixelRatio(), scale);
                    const QImage image = shown.toImage().convertToFormat(QImage::Format_RGB32);
                    QCOMPARE(image.pixelColor(0, 0), paper);
                    QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), paper);
                    QVERIFY2(image == look, qPrintable(where));
                }
            }
        }
    }
};

KORVALT_TEST_MAIN(TestTestRunIcons)
#include "tst_testrunicons.moc"

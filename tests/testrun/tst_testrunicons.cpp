// The test window's toolbar pictures: one of its own for every screen scale,
// drawn for that scale, pressed and not.

#include "support/TestEnv.h"
#include "testrun/TestRunIcons.h"

#include <QImage>
#include <QPixmap>
#include <QTest>

#include <algorithm>
#include <cstdlib>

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

// How far a colour is from another, channel by channel.
int distance(const QColor &a, const QColor &b)
{
    return std::max(
        {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// What is wrong with a word's picture, looked at as the user sees it: its text
// inked in the ink colour on the paper, centred, as tall as the scale makes
// text of that picture and clear of the edges. Empty when nothing is.
QString wrongInPicture(const QImage &image, const QColor &ink, const QColor &paper, qreal scale)
{
    QRect inked;
    bool inkShown = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (distance(colour, paper) < 48)
                continue;
            inked |= QRect(x, y, 1, 1);
            inkShown = inkShown || distance(colour, ink) < 48;
        }
    }
    if (inked.isEmpty() || !inkShown)
        return QStringLiteral("no text in the ink colour");
    QStringList wrong;
    // Bold letters of 6 to 11 pixels in a picture 16 high, times the scale.
    if (inked.height() < 5 * scale || inked.height() > 14 * scale)
        wrong << QStringLiteral("text %1 pixels high").arg(inked.height());
    if (inked.left() < 1 || inked.top() < 1 || inked.right() > image.width() - 2 ||
        inked.bottom() > image.height() - 2)
        wrong << QStringLiteral("text touches the edge");
    const int left = inked.left();
    const int right = image.width() - 1 - inked.right();
    if (std::abs(left - right) > 2 * scale + 1)
        wrong << QStringLiteral("text off centre (%1 left, %2 right)").arg(left).arg(right);
    return wrong.join(QStringLiteral(", "));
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
                // Hovered or selected, the button keeps its picture.
                for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected}) {
                    QVERIFY2(picture.icon.availableSizes(mode, state).contains(pixels), qPrintable(where));
                    const QPixmap shown = picture.icon.pixmap(size, scale, mode, state);
                    QCOMPARE(shown.size(), pixels);
                    QCOMPARE(shown.devicePixelRatio(), scale);
                    const QImage image = shown.toImage().convertToFormat(QImage::Format_RGB32);
                    QCOMPARE(image.pixelColor(0, 0), paper);
                    QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), paper);
                    const QString wrong = wrongInPicture(image, ink, paper, scale);
                    QVERIFY2(wrong.isEmpty(), qPrintable(where + QStringLiteral(": ") + wrong));
                }
            }
        }
    }
};

KORVALT_TEST_MAIN(TestTestRunIcons)
#include "tst_testrunicons.moc"

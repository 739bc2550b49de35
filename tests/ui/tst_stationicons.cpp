#include "support/TestEnv.h"
#include "ui/StationIcons.h"

#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QtMath>

using namespace korvalt;

namespace {

// The icon rendered for a logical size at a device pixel ratio, whatever the
// screen the test runs on (a scale factor or a high font DPI changes the default).
QImage rendered(const QIcon &icon, int size, qreal ratio)
{
    return icon.pixmap(QSize(size, size), ratio).toImage();
}

// Drawn: something visible on a transparent ground, at the grids' 16 × 16 on a
// screen of 1x, 1.5x and 2x, in as many device pixels as the ratio asks for.
bool isDrawn(const QIcon &icon)
{
    if (icon.isNull())
        return false;
    const int size = 16;
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        const QImage image = rendered(icon, size, ratio);
        const int pixels = qRound(size * ratio);
        if (image.size() != QSize(pixels, pixels) || image.pixelColor(0, 0).alpha() == 255)
            return false;
        int opaque = 0;
        for (int y = 0; y < pixels; ++y)
            for (int x = 0; x < pixels; ++x)
                opaque += image.pixelColor(x, y).alpha() > 128 ? 1 : 0;
        if (opaque < pixels * pixels / 10)
            return false;
    }
    return true;
}

// The mean hue (0-359) of the icon's opaque, coloured pixels at 16 × 16.
int meanHue(const QIcon &icon)
{
    const QImage image = rendered(icon, 16, 1.0);
    qreal x = 0, y = 0;
    for (int row = 0; row < image.height(); ++row) {
        for (int col = 0; col < image.width(); ++col) {
            const QColor c = image.pixelColor(col, row);
            if (c.alpha() > 128 && c.hsvSaturation() > 96 && c.hsvHue() >= 0) {
                x += qCos(qDegreesToRadians(qreal(c.hsvHue())));
                y += qSin(qDegreesToRadians(qreal(c.hsvHue())));
            }
        }
    }
    const int hue = qRound(qRadiansToDegrees(qAtan2(y, x)));
    return (hue + 360) % 360;
}

// The widest opaque row in the top and in the bottom half of the 16 × 16 picture.
QPair<int, int> widestTopAndBottom(const QIcon &icon)
{
    const QImage image = rendered(icon, 16, 1.0);
    int top = 0, bottom = 0;
    for (int y = 0; y < 16; ++y) {
        int width = 0;
        for (int x = 0; x < 16; ++x)
            width += image.pixelColor(x, y).alpha() > 128 ? 1 : 0;
        int &widest = y < 8 ? top : bottom;
        widest = qMax(widest, width);
    }
    return {top, bottom};
}

} // namespace

class TestStationIcons : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyIconIsDrawn()
    {
        const QList<QIcon> economics = station_icons::economicsList();
        QCOMPARE(economics.size(), station_icons::EconomicsCount);
        for (int i = 0; i < economics.size(); ++i) {
            QVERIFY2(isDrawn(economics.at(i)), qPrintable(QStringLiteral("economics %1").arg(i)));
            QVERIFY(isDrawn(station_icons::economics(i)));
        }
        for (int i = 0; i < station_icons::StationCount; ++i)
            QVERIFY2(isDrawn(station_icons::station(i)), qPrintable(QStringLiteral("station %1").arg(i)));
        for (int i = 0; i < station_icons::MineCount; ++i)
            QVERIFY2(isDrawn(station_icons::mine(i)), qPrintable(QStringLiteral("mine %1").arg(i)));
        QCOMPARE(station_icons::complexImageList().size(),
                 station_icons::StationCount + station_icons::MineCount);
    }

    // Each economics picture in its own colour: the grid tells them apart by it.
    void economicsColours_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("hueFrom");
        QTest::addColumn<int>("hueTo");
        QTest::newRow("tick is green") << int(station_icons::Tick) << 90 << 150;
        QTest::newRow("warning is yellow") << int(station_icons::Warning) << 35 << 60;
        QTest::newRow("up is green") << int(station_icons::Up) << 90 << 150;
        QTest::newRow("down is orange") << int(station_icons::Down) << 15 << 35;
        QTest::newRow("information is blue") << int(station_icons::Information) << 200 << 230;
    }
    void economicsColours()
    {
        QFETCH(int, index);
        QFETCH(int, hueFrom);
        QFETCH(int, hueTo);
        const int hue = meanHue(station_icons::economics(index));
        QVERIFY2(hue >= hueFrom && hue <= hueTo, qPrintable(QString::number(hue)));
    }

    // The up arrow has its head at the top, the down arrow at the bottom.
    void arrowsPointTheirWay()
    {
        const auto up = widestTopAndBottom(station_icons::economics(station_icons::Up));
        QVERIFY2(up.first > up.second, qPrintable(QStringLiteral("%1 %2").arg(up.first).arg(up.second)));
        const auto down = widestTopAndBottom(station_icons::economics(station_icons::Down));
        QVERIFY2(down.first < down.second,
                 qPrintable(QStringLiteral("%1 %2").arg(down.first).arg(down.second)));
    }

    void outOfRangeGivesNoPicture()
    {
        QVERIFY(station_icons::economics(-1).isNull());
        QVERIFY(station_icons::economics(station_icons::EconomicsCount).isNull());
        QVERIFY(station_icons::station(station_icons::StationCount).isNull());
        QVERIFY(station_icons::mine(station_icons::MineCount).isNull());
    }

    void complexImageIndex_data()
    {
        QTest::addColumn<int>("idImage");
        QTest::addColumn<bool>("isMine");
        QTest::addColumn<int>("expected");
        QTest::newRow("station") << 7 << false << 7;
        QTest::newRow("hub") << 9 << false << 9;
        QTest::newRow("ore mine") << 0 << true << station_icons::MineImageBase;
        QTest::newRow("silicon mine") << 1 << true << station_icons::MineImageBase + 1;
        QTest::newRow("no icon") << -1 << false << -1;
        QTest::newRow("unknown station icon") << 10 << false << -1;
        QTest::newRow("unknown mine icon") << 2 << true << -1;
    }
    void complexImageIndex()
    {
        QFETCH(int, idImage);
        QFETCH(bool, isMine);
        QFETCH(int, expected);
        QCOMPARE(station_icons::complexImageIndex(idImage, isMine), expected);
    }
};

KORVALT_TEST_MAIN(TestStationIcons)
#include "tst_stationicons.moc"

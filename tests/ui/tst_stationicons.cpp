#include "ui/StationIcons.h"
#include "support/TestEnv.h"

#include <QImage>
#include <QPixmap>
#include <QTest>

using namespace korvalt;

namespace {

// Drawn: something visible on a transparent ground, at 1x and 2x.
bool isDrawn(const QIcon &icon)
{
    if (icon.isNull())
        return false;
    for (const int size : {16, 32}) {
        const QImage image = icon.pixmap(size, size).toImage();
        if (image.size() != QSize(size, size) || image.pixelColor(0, 0).alpha() == 255)
            return false;
        int opaque = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                opaque += image.pixelColor(x, y).alpha() > 128 ? 1 : 0;
        if (opaque < size * size / 10)
            return false;
    }
    return true;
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

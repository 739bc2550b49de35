/*
 * Checks the rules that keep stored sizes and window places on the screen. screen_fit::fitLength
 * bounds one stored length by a default, a screen length and a minimum. screen_fit::fitWindow
 * places a window among one or two screen rects, with an optional window manager frame. Each data
 * table fixes the expected result for sane, extreme and overflowing input. The last two tests go
 * through a child window: one reads a panel width written to the settings, and the other checks
 * that reading leaves the views' minimum sizes alone until holdViews is called.
 */
#include "base/Settings.h"
#include "support/TestEnv.h"
#include "ui/MdiChild.h"
#include "ui/ScreenFit.h"
#include "ui/UsableSize.h"

#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <climits>

using namespace korvalt;

namespace {

const QRect Primary(0, 0, 1600, 1000);
// The second screen lies right beside the primary one, from x 1600 to 2880, and is 24 pixels
// taller.
const QRect Second(1600, 0, 1280, 1024);
// Default is the size given where a stored size is unusable, and it also fixes the far-corner
// positions below, e.g. 1600 - 1235 = 365 and 1000 - 726 = 274.
const QSize Default(1235, 726);

// A child window that reads one of its sizes from the settings file.
class SizedChild : public MdiChild
{
public:
    // The using declarations below make the protected holdViews and storedLength public, so the
    // tests can call them on the child directly.
    SizedChild() : MdiChild(QStringLiteral("frmComplex")) {}
    using MdiChild::holdViews;
    using MdiChild::storedLength;
};

} // namespace

class TestScreenFit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init before every test function and before each of its data rows, so each row
    // starts from a reset profile.
    void init() { test::resetProfile(); }

    void fitLength_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("expected");
        QTest::newRow("sane") << 417 << 0 << 417;
        QTest::newRow("collapsed panel") << 0 << 0 << 0;
        QTest::newRow("as wide as the screen") << 1600 << 0 << 1600;
        // Lengths that are too small, whether negative or below the minimum, fall back to the
        // default 378. Lengths above 1600 are cut to 1600 instead, so the two ends of the range
        // are handled differently.
        QTest::newRow("negative") << -5000 << 0 << 378;
        QTest::newRow("smallest int") << INT_MIN << 0 << 378;
        QTest::newRow("wider than the screen") << 1601 << 0 << 1600;
        QTest::newRow("largest int") << INT_MAX << 0 << 1600;
        QTest::newRow("below the minimum") << 40 << 100 << 378;
        QTest::newRow("at the minimum") << 100 << 100 << 100;
    }
    void fitLength()
    {
        QFETCH(int, stored);
        QFETCH(int, minimum);
        QFETCH(int, expected);
        // The fixed arguments are the default 378 and the screen length 1600, with the row's
        // minimum last.
        QCOMPARE(screen_fit::fitLength(stored, 378, 1600, minimum), expected);
        // A default larger than a small screen is cut as well.
        QCOMPARE(screen_fit::fitLength(-1, 2000, 1600, minimum), 1600);
    }

    void fitWindow_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("twoScreens");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<QMargins>("frame");
        QTest::newRow("sane") << QPoint(100, 50) << Default << false << QRect(QPoint(100, 50), Default)
                              << QMargins();
        // A window 8 pixels above and left of the screen is kept where it is, while the title
        // above the screen row at y -100 is moved down to 0.
        QTest::newRow("a little above the top")
            << QPoint(-8, -8) << Default << false << QRect(QPoint(-8, -8), Default) << QMargins();
        QTest::newRow("partly off the right, title showing")
            << QPoint(1450, 100) << Default << false << QRect(QPoint(1450, 100), Default) << QMargins();
        QTest::newRow("on the second screen")
            << QPoint(1700, 200) << Default << true << QRect(QPoint(1700, 200), Default) << QMargins();
        // The INT_MAX, INT_MIN and 2000000000 rows make position plus size pass the largest int,
        // so the far edge must not wrap. Each of them ends as the whole primary screen.
        QTest::newRow("largest size")
            << QPoint(0, 0) << QSize(INT_MAX, INT_MAX) << false << Primary << QMargins();
        QTest::newRow("largest size far away")
            << QPoint(INT_MAX, INT_MAX) << QSize(INT_MAX, INT_MAX) << false << Primary << QMargins();
        QTest::newRow("far edge beyond the largest int")
            << QPoint(2000000000, 2000000000) << QSize(2000000000, 2000000000) << true << Primary
            << QMargins();
        QTest::newRow("smallest position, largest size")
            << QPoint(INT_MIN, INT_MIN) << QSize(INT_MAX, INT_MAX) << true << Primary << QMargins();
        QTest::newRow("smallest position")
            << QPoint(INT_MIN, INT_MIN) << Default << false << QRect(QPoint(0, 0), Default) << QMargins();
        QTest::newRow("far up and left")
            << QPoint(-5000, -5000) << Default << false << QRect(QPoint(0, 0), Default) << QMargins();
        QTest::newRow("far down and right")
            << QPoint(5000, 3000) << Default << false << QRect(QPoint(365, 274), Default) << QMargins();
        // A window beyond both screens goes to the primary screen's far corner, not to the second
        // screen's.
        QTest::newRow("beyond the second screen")
            << QPoint(5000, 3000) << Default << true << QRect(QPoint(365, 274), Default) << QMargins();
        QTest::newRow("title above the screen")
            << QPoint(100, -100) << Default << false << QRect(QPoint(100, 0), Default) << QMargins();
        // At y 980 only the top 20 pixels would show, so the window is pulled up to 1000 - 726 =
        // 274 while x 100 is kept.
        QTest::newRow("title below the screen")
            << QPoint(100, 980) << Default << false << QRect(QPoint(100, 274), Default) << QMargins();
        // A window cut to the screen lies wholly on it.
        QTest::newRow("too wide") << QPoint(10, 10) << QSize(3000, 500) << false << QRect(0, 10, 1600, 500)
                                  << QMargins();
        QTest::newRow("too wide for the second screen")
            << QPoint(1650, 10) << QSize(1500, 500) << true << QRect(1600, 10, 1280, 500) << QMargins();
        // A too small or negative size is replaced by Default. Where only one side is too small,
        // only that side is replaced, as the width of 0 below shows.
        QTest::newRow("too small") << QPoint(20, 30) << QSize(50, 20) << false
                                   << QRect(QPoint(20, 30), Default) << QMargins();
        QTest::newRow("negative size")
            << QPoint(20, 30) << QSize(-1, -1) << false << QRect(QPoint(20, 30), Default) << QMargins();
        QTest::newRow("only the width too small")
            << QPoint(20, 30) << QSize(0, 600) << false << QRect(20, 30, 1235, 600) << QMargins();

        // With a window manager's frame the whole frame fits, title bar to bottom
        // edge: the position is the frame's, the size the client area's.
        const QMargins frame(5, 25, 5, 20);
        QTest::newRow("framed, fits")
            << QPoint(100, 50) << Default << false << QRect(QPoint(100, 50), Default) << frame;
        // The frame margins are 5 left, 25 top, 5 right and 20 bottom, so the far corner becomes
        // 1600 - 1235 - 10 = 355 and 1000 - 726 - 45 = 229.
        QTest::newRow("framed, far down and right")
            << QPoint(5000, 3000) << Default << false << QRect(QPoint(355, 229), Default) << frame;
        QTest::newRow("framed, title below the screen")
            << QPoint(100, 980) << Default << false << QRect(QPoint(100, 229), Default) << frame;
        // With a frame, the largest size shrinks the client area to 1590 by 955, so frame and
        // client together fill the primary screen from 0, 0.
        QTest::newRow("framed, largest size")
            << QPoint(0, 0) << QSize(INT_MAX, INT_MAX) << false << QRect(0, 0, 1590, 955) << frame;
        QTest::newRow("framed, largest size placed lower")
            << QPoint(100, 50) << QSize(INT_MAX, INT_MAX) << false << QRect(0, 0, 1590, 955) << frame;
        QTest::newRow("framed, largest size far away") << QPoint(INT_MAX, INT_MAX) << QSize(INT_MAX, INT_MAX)
                                                       << false << QRect(0, 0, 1590, 955) << frame;
        QTest::newRow("framed, smallest position, largest size")
            << QPoint(INT_MIN, INT_MIN) << QSize(INT_MAX, INT_MAX) << true << QRect(0, 0, 1590, 955) << frame;
        // On the second screen a height of 1024 leaves 979 after the 45 pixels of frame, and y
        // moves up to 0.
        QTest::newRow("framed, too high for the second screen")
            << QPoint(1700, 10) << QSize(800, 1024) << true << QRect(1700, 0, 800, 979) << frame;
    }
    void fitWindow()
    {
        QFETCH(QPoint, pos);
        QFETCH(QSize, size);
        QFETCH(bool, twoScreens);
        QFETCH(QRect, expected);
        QFETCH(QMargins, frame);
        const QList<QRect> screens = twoScreens ? QList<QRect>{Primary, Second} : QList<QRect>{Primary};
        QCOMPARE(screen_fit::fitWindow(pos, size, Default, screens, frame), expected);
    }

    void childSizesFitTheScreen_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("expected"); // -1: the screen's width
        QTest::newRow("sane") << 300 << 300;
        QTest::newRow("largest int") << INT_MAX << -1;
        QTest::newRow("negative") << -5000 << 417;
        // Unlike fitLength's collapsed panel, a stored zero here falls back to 417, just as a
        // negative value does.
        QTest::newRow("zero") << 0 << 417;
    }
    void childSizesFitTheScreen()
    {
        QFETCH(int, stored);
        QFETCH(int, expected);
        settings::write(settings::ComplexPanLeftWidth, stored);
        SizedChild child;
        // The width expected for INT_MAX is taken from the area screen_fit reports for this child,
        // so the row holds on any screen.
        const int screen = screen_fit::availableArea(&child).width();
        QCOMPARE(child.storedLength(settings::ComplexPanLeftWidth, Qt::Horizontal),
                 expected < 0 ? screen : expected);
    }

    // Reading a size only reads; the window holds its views by its own call.
    void storedLengthOnlyReads()
    {
        settings::write(settings::ComplexPanLeftWidth, 300);
        SizedChild child;
        auto *view = new QTableView;
        auto *layout = new QVBoxLayout(&child);
        layout->addWidget(view);
        // Six reads in a row would show any side effect that builds up. The view's minimum must
        // still be 0 by 0 after them.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(child.storedLength(settings::ComplexPanLeftWidth, Qt::Horizontal), 300);
        QCOMPARE(view->minimumSize(), QSize(0, 0));
        child.holdViews();
        // Only holdViews sets the view's minimum, to ui::usable::viewSize of that view, and that
        // size is not zero in either direction.
        QCOMPARE(view->minimumSize(), ui::usable::viewSize(view));
        QVERIFY(view->minimumWidth() > 0 && view->minimumHeight() > 0);
    }
};

KORVALT_TEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"

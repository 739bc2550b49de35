// The inspector's toolbars and drop-down lists worked by keys, as by the mouse,
// with the keys of the list going on as before.

#include "support/Events.h"
#include "support/Shown.h"
#include "support/TestEnv.h"
#include "support/Typing.h"
#include "ui/Inspector.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace korvalt;
using namespace korvalt::ui;

namespace {

// Run (0)
//   Speed (1)     1000 100* 20 10
//   Start (2)     start 0* reset
//   Clock (3)
// Trade (4)
//   Mode (5)      permanently* random
// Sell (6)        sell* keep
struct Panel
{
    Inspector ins;
    int speed = -1, start = -1, mode = -1, sell = -1;

    Panel()
    {
        ins.resize(400, 300);
        const int run = ins.addItem(InspectorItemKind::Text, "Run");
        speed = ins.addItem(InspectorItemKind::Toolbar, "Speed", run);
        ins.setToolbarButtons(speed, {"1000", "100", "20", "10"}, 42);
        ins.setValue(speed, "100");
        start = ins.addItem(InspectorItemKind::Toolbar, "Start", run);
        ins.setToolbarButtons(start, {"start", "0", "reset"}, 56);
        ins.setValue(start, "0");
        ins.setValue(ins.addItem(InspectorItemKind::Text, "Clock", run), "0:00:00");
        const int trade = ins.addItem(InspectorItemKind::Text, "Trade");
        mode = ins.addItem(InspectorItemKind::Toolbar, "Mode", trade);
        ins.setToolbarButtons(mode, {"permanently", "random"}, 84);
        ins.setValue(mode, "permanently");
        sell = ins.addItem(InspectorItemKind::Combo, "Sell");
        ins.setComboItems(sell, {"sell", "keep"});
        ins.setComboIndex(sell, 0);
    }

    bool showOnTop()
    {
        ins.show();
        ins.activateWindow();
        if (!test::waitActive(&ins))
            return false;
        ins.setFocus();
        return ins.hasFocus();
    }

    QToolButton *button(int item, const char *text) const
    {
        return const_cast<Inspector &>(ins).valueWidget(item)->findChild<QToolButton *>(text);
    }
};

// A picture that covers its button, as the test window's do: a face in a frame,
// and another look for the pressed button.
QIcon buttonPicture(const QColor &face, const QColor &frame, int width)
{
    QIcon icon;
    for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
        QPixmap pixmap(width, 16);
        pixmap.fill(frame);
        QPainter painter(&pixmap);
        painter.fillRect(1, 1, width - 2, 14, state == QIcon::On ? face.darker() : face);
        painter.end();
        icon.addPixmap(pixmap, QIcon::Normal, state);
    }
    return icon;
}

// A price in its open box, answered each step as the prices panel does or not.
struct PriceBox
{
    enum Shown {
        Plain,         // the box alone
        AsStored,      // each step shown as stored: the range and the value set again
        RangeEachStep, // each step given a range of its own
    };

    static const char *name(int shown)
    {
        return shown == Plain ? "plain" : shown == AsStored ? "as stored" : "a range each step";
    }

    Inspector ins;
    int price = -1;
    QSpinBox *box = nullptr;

    explicit PriceBox(int shown)
    {
        ins.resize(300, 200);
        price = ins.addItem(InspectorItemKind::Spin, "Price");
        ins.setSpinRange(price, 0, 1000);
        ins.setValue(price, "500");
        QObject::connect(&ins, &Inspector::edited, &ins, [this, shown](int item, const QString &value) {
            if (shown == AsStored)
                ins.setSpinRange(item, 0, 1000);
            else if (shown == RangeEachStep)
                ins.setSpinRange(item, 0, 1000 + value.toInt());
            if (shown != Plain)
                ins.setValue(item, value);
        });
    }

    // In front, the price's box open with the keys.
    bool openOnTop()
    {
        ins.show();
        ins.activateWindow();
        if (!test::waitActive(&ins))
            return false;
        ins.selectItem(price);
        box = qobject_cast<QSpinBox *>(ins.openEditor(price));
        if (!box)
            return false;
        box->setFocus();
        return box->hasFocus();
    }
};

// The box's up arrow as painted: sunken while the mouse holds it down.
QImage upArrowShown(QSpinBox *box)
{
    QStyleOptionSpinBox option;
    option.initFrom(box);
    option.frame = box->hasFrame();
    option.buttonSymbols = box->buttonSymbols();
    option.subControls = QStyle::SC_SpinBoxUp;
    const QRect arrow = box->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, box);
    return box->grab(arrow).toImage();
}

} // namespace

class TestInspectorKeys : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // On a toolbar Left and Right move between its buttons, Space or Enter presses
    // one as a click does; Up and Down move between the items.
    void toolbarByKeys_data()
    {
        QTest::addColumn<QString>("from"); // the item selected first
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("speed"); // the values afterwards
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("pressed"); // the buttons pressed, in order
        QTest::addColumn<int>("edits");           // of them, the changes of a value
        QTest::addColumn<int>("selected");        // the item selected afterwards
        const auto row = [](const char *name, const char *from, const char *keys, const char *speed,
                            const char *start, const char *mode, const QStringList &pressed, int edits,
                            int selected) {
            QTest::newRow(name) << from << keys << speed << start << mode << pressed << edits << selected;
        };
        row("space on the pressed button", "Start", "Space", "100", "0", "permanently", {"0"}, 0, 2);
        row("left, space", "Start", "Left Space", "100", "start", "permanently", {"start"}, 1, 2);
        row("left, return", "Start", "Left Return", "100", "start", "permanently", {"start"}, 1, 2);
        row("left, keypad enter", "Start", "Left Enter", "100", "start", "permanently", {"start"}, 1, 2);
        // The reset button puts the value back, as the test window does.
        row("right stops at the last button", "Start", "Right Right Right Space", "100", "0", "permanently",
            {"reset"}, 1, 2);
        row("left stops at the first button", "Start", "Left Left Left Space", "100", "start", "permanently",
            {"start"}, 1, 2);
        row("start, then pause", "Start", "Left Space Right Space", "100", "0", "permanently", {"start", "0"},
            2, 2);
        row("up to the speed", "Start", "Up Right Right Space", "10", "0", "permanently", {"10"}, 1, 1);
        row("down to the clock: the arrows are the list's", "Start", "Down Left Space", "100", "0",
            "permanently", {}, 0, 0);
        row("trade mode", "Mode", "Right Return", "100", "0", "random", {"random"}, 1, 5);
        row("with ctrl: the window's keys", "Start", "Ctrl+Space Ctrl+Return", "100", "0", "permanently", {},
            0, 2);
        // A held key presses once, as on a button, whatever its repeats.
        row("space held down", "Start", "Left Space*5", "100", "start", "permanently", {"start"}, 1, 2);
        row("return held down on reset", "Start", "Right Right Return*4", "100", "0", "permanently",
            {"reset"}, 1, 2);
        row("held, let go, pressed again", "Mode", "Right Space*3 Left Space*3", "100", "0", "permanently",
            {"random", "permanently"}, 2, 5);
        // X11's repeats that came unmarked: a release and a press at one time.
        row("space held down, repeats unmarked", "Start", "Left Space~5", "100", "start", "permanently",
            {"start"}, 1, 2);
        row("held, let go, pressed again, repeats unmarked", "Mode", "Right Space~3 Left Space~3", "100", "0",
            "permanently", {"random", "permanently"}, 2, 5);
    }

    void toolbarByKeys()
    {
        QFETCH(QString, from);
        QFETCH(QString, keys);
        Panel p;
        // The value the reset button sets, as the test window does.
        QStringList pressed;
        connect(&p.ins, &Inspector::toolbarClicked, this, [&](int item, const QString &button) {
            pressed << button;
            if (item == p.start && button == QLatin1String("reset"))
                p.ins.setValue(p.start, "0");
        });
        QSignalSpy edited(&p.ins, &Inspector::edited);
        QVERIFY(p.showOnTop());
        p.ins.selectItem(from == QLatin1String("Mode") ? p.mode : p.start);
        test::pressKeys(keys);
        QTEST(p.ins.value(p.speed), "speed");
        QTEST(p.ins.value(p.start), "start");
        QTEST(p.ins.value(p.mode), "mode");
        QTEST(pressed, "pressed");
        QTEST(p.ins.selectedItem(), "selected");
        QCOMPARE(QApplication::focusWidget(), &p.ins);
        QTEST(int(edited.count()), "edits");
    }

    // The mark shows which button Space presses, only while the list has the focus;
    // it starts on the pressed button and follows a click.
    void markShowsWhereTheKeysAre()
    {
        Panel p;
        QVERIFY(p.showOnTop());
        QCOMPARE(p.ins.markedToolbarButton(p.start), -1);
        p.ins.selectItem(p.start);
        QCOMPARE(p.ins.toolbarKeyButton(p.start), 1);
        QCOMPARE(p.ins.markedToolbarButton(p.start), 1);
        QCOMPARE(p.ins.markedToolbarButton(p.speed), -1);
        // The mark is drawn, and moves.
        QToolButton *paused = p.button(p.start, "0");
        QToolButton *start = p.button(p.start, "start");
        const QImage pausedMarked = paused->grab().toImage();
        const QImage startUnmarked = start->grab().toImage();
        test::pressKeys("Left");
        QCOMPARE(p.ins.markedToolbarButton(p.start), 0);
        QVERIFY(paused->grab().toImage() != pausedMarked);
        QVERIFY(start->grab().toImage() != startUnmarked);

        test::pressKeys("Up");
        QCOMPARE(p.ins.markedToolbarButton(p.start), -1);
        QCOMPARE(p.ins.markedToolbarButton(p.speed), 1);
        test::pressKeys("Down");
        QCOMPARE(p.ins.markedToolbarButton(p.start), 1); // back on the pressed button

        // A click moves the keys to the button clicked; the mouse works as before.
        QSignalSpy pressed(&p.ins, &Inspector::toolbarClicked);
        QTest::mouseClick(p.button(p.speed, "20"), Qt::LeftButton);
        QCOMPARE(p.ins.value(p.speed), QString("20"));
        QCOMPARE(p.ins.selectedItem(), p.speed);
        QCOMPARE(p.ins.toolbarKeyButton(p.speed), 2);
        test::pressKeys("Right Space");
        QCOMPARE(p.ins.value(p.speed), QString("10"));
        QCOMPARE(pressed.count(), 2);

        // Without the focus no mark; with it back, the mark is back.
        auto other = std::make_unique<QWidget>();
        other->show();
        other->activateWindow();
        QVERIFY(test::waitActive(other.get()));
        QCOMPARE(p.ins.markedToolbarButton(p.speed), -1);
        other.reset();
        QVERIFY(p.showOnTop());
        QCOMPARE(p.ins.markedToolbarButton(p.speed), 3);

        // A read-only toolbar takes no key and shows no mark.
        p.ins.setReadOnly(p.speed, true);
        QCOMPARE(p.ins.markedToolbarButton(p.speed), -1);
        test::pressKeys("Space");
        QCOMPARE(p.ins.value(p.speed), QString("10"));
        QCOMPARE(pressed.count(), 2);
    }

    // The mark stands beside a button's picture and leaves it whole: every pixel
    // of the picture shows the same with the mark as without it.
    void markLeavesThePictureWhole_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("markKeys");   // from the pressed button to this one
        QTest::addColumn<QString>("unmarkKeys"); // and away from it
        QTest::newRow("pressed button") << "0"
                                        << ""
                                        << "Left";
        QTest::newRow("button not pressed") << "start"
                                            << "Left"
                                            << "Right";
    }

    void markLeavesThePictureWhole()
    {
        QFETCH(QString, button);
        QFETCH(QString, markKeys);
        QFETCH(QString, unmarkKeys);
        Panel p;
        const auto pictures = [&p](const QColor &face, const QColor &frame) {
            for (int b = 0; b < 3; ++b)
                p.ins.setToolbarIcon(p.start, b, buttonPicture(face, frame, 56));
        };
        pictures(Qt::blue, Qt::yellow);
        QVERIFY(p.showOnTop());
        p.ins.selectItem(p.start);
        QToolButton *target = p.button(p.start, qPrintable(button));
        QVERIFY(target);
        const int index = QStringList{"start", "0", "reset"}.indexOf(button);
        test::pressKeys(markKeys);
        QCOMPARE(p.ins.markedToolbarButton(p.start), index);
        const QImage marked = target->grab().toImage();
        test::pressKeys(unmarkKeys);
        QVERIFY(p.ins.markedToolbarButton(p.start) != index);
        const QImage plain = target->grab().toImage();
        // Other colours in every pixel of the picture: what changes is the picture.
        pictures(Qt::red, Qt::green);
        const QRect picture = test::figureBox(plain, target->grab().toImage());
        QVERIFY(!picture.isEmpty());
        const QPoint over = test::firstDifference(marked, plain, picture);
        QVERIFY2(
            over == QPoint(-1, -1),
            qPrintable(
                QString("the mark covers the picture at device pixel %1, %2").arg(over.x()).arg(over.y())));
        // The mark is there, at both sides.
        const QColor dark = target->palette().color(QPalette::Active, QPalette::WindowText);
        const int middle = target->height() / 2;
        QCOMPARE(test::shownAt(marked, QPoint(0, middle)), dark);
        QCOMPARE(test::shownAt(marked, QPoint(target->width() - 1, middle)), dark);
    }

    // A blank in a caption being typed goes on with the caption.
    void spaceGoesOnWithATypedCaption()
    {
        Panel p;
        p.ins.setCaption(3, "Start time");
        QSignalSpy pressed(&p.ins, &Inspector::toolbarClicked);
        QVERIFY(p.showOnTop());
        p.ins.selectItem(0);
        const int interval = QApplication::keyboardInputInterval();
        QApplication::setKeyboardInputInterval(60000); // however slow the run
        test::typeKeys("Start");
        QCOMPARE(p.ins.selectedItem(), p.start);
        test::typeKeys(" t");
        QApplication::setKeyboardInputInterval(interval);
        QCOMPARE(p.ins.selectedItem(), 3);
        QCOMPARE(pressed.count(), 0);
        QCOMPARE(p.ins.value(p.start), QString("0"));
    }

    // Space, Enter, F4 or Alt+Down on a drop-down item opens its list, where the
    // keys choose; the keys are the list's again afterwards.
    void comboByKeys_data()
    {
        QTest::addColumn<QString>("opening");
        QTest::newRow("space") << "Space";
        QTest::newRow("return") << "Return";
        QTest::newRow("f4") << "F4";
        QTest::newRow("alt+down") << "Alt+Down";
    }

    void comboByKeys()
    {
        QFETCH(QString, opening);
        Panel p;
        QSignalSpy edited(&p.ins, &Inspector::edited);
        QVERIFY(p.showOnTop());
        p.ins.selectItem(p.sell);
        test::pressKeys(opening);
        QTRY_VERIFY(QApplication::activePopupWidget());
        test::pressKeys("Down Return");
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(p.ins.value(p.sell), QString("keep"));
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.last().at(0).toInt(), p.sell);
        QTRY_COMPARE(QApplication::focusWidget(), &p.ins);
        test::pressKeys("Up");
        QCOMPARE(p.ins.selectedItem(), p.mode);
        QCOMPARE(p.ins.value(p.sell), QString("keep"));
    }

    // Held down, the key that opens a drop-down list opens it once: a repeat that
    // reaches the list after the list closed (Enter closes it) leaves it closed.
    void heldKeyOpensTheListOnce_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::newRow("repeats marked") << "Return*2";
        QTest::newRow("repeats unmarked") << "Return~2";
    }

    void heldKeyOpensTheListOnce()
    {
        QFETCH(QString, keys);
        Panel p;
        QSignalSpy edited(&p.ins, &Inspector::edited);
        QVERIFY(p.showOnTop());
        p.ins.selectItem(p.sell);
        test::pressKeys(keys);
        QTest::qWait(50);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(p.ins.value(p.sell), QString("sell"));
        QCOMPARE(edited.count(), 0);
        QTRY_COMPARE(QApplication::focusWidget(), &p.ins);
    }

    // A number box that shows each step as stored (the prices), or given a range
    // of its own each step, steps on every press after its key was held, as a
    // plain one does. Qt's box, stepping a held key by its timer, loses hold of
    // that timer when its range is set again within the step, and steps no more.
    void boxStepsOnAfterAHold_data()
    {
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("next");
        QTest::addColumn<int>("step");
        for (const int shown : {PriceBox::Plain, PriceBox::AsStored, PriceBox::RangeEachStep}) {
            const char *name = PriceBox::name(shown);
            QTest::addRow("%s: Up held, Down", name) << shown << "Up*4"
                                                     << "Down" << -1;
            QTest::addRow("%s: Up held, Up", name) << shown << "Up*4"
                                                   << "Up" << 1;
            QTest::addRow("%s: Down held, PgUp", name) << shown << "Down*4"
                                                       << "PgUp" << 10;
            QTest::addRow("%s: Up held, PgDown", name) << shown << "Up*4"
                                                       << "PgDown" << -10;
        }
    }

    void boxStepsOnAfterAHold()
    {
        QFETCH(int, shown);
        PriceBox p(shown);
        QVERIFY(p.openOnTop());
        QFETCH(QString, held);
        test::pressKeys(held);
        const int afterHold = p.ins.intValue(p.price);
        QVERIFY(afterHold != 500);
        // The user takes a moment: longer than the box waits before stepping by itself.
        QTest::qWait(p.box->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold) +
                     3 * p.box->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate));
        QCOMPARE(p.ins.intValue(p.price), afterHold);
        QFETCH(QString, next);
        test::pressKeys(next);
        QTEST(p.ins.intValue(p.price) - afterHold, "step");
        QCOMPARE(p.box->value(), p.ins.intValue(p.price));
    }

    // So also the mouse held on the box's arrow: it steps on until let go.
    void arrowHeldStepsOn_data()
    {
        QTest::addColumn<int>("shown");
        for (const int shown : {PriceBox::Plain, PriceBox::AsStored, PriceBox::RangeEachStep})
            QTest::newRow(PriceBox::name(shown)) << shown;
    }

    void arrowHeldStepsOn()
    {
        QFETCH(int, shown);
        PriceBox p(shown);
        QVERIFY(p.openOnTop());
        const QPoint upArrow(p.box->width() - 4, p.box->height() / 4);
        const QImage raised = upArrowShown(p.box);
        QTest::mousePress(p.box, Qt::LeftButton, {}, upArrow);
        QCOMPARE(p.ins.intValue(p.price), 501);
        const QImage pressed = upArrowShown(p.box);
        QVERIFY(pressed != raised);
        // What the step left to do afterwards done, the arrow is still down: a
        // box whose range was set meanwhile lets it go and steps no more.
        test::flushPostedEvents();
        QVERIFY(upArrowShown(p.box) == pressed);
        QTRY_VERIFY(p.ins.intValue(p.price) >= 503);
        QTest::mouseRelease(p.box, Qt::LeftButton, {}, upArrow);
        const int letGo = p.ins.intValue(p.price);
        test::pressKeys(QStringLiteral("Down"));
        QCOMPARE(p.ins.intValue(p.price), letGo - 1);
    }
};

KORVALT_TEST_MAIN(TestInspectorKeys)
#include "tst_inspectorkeys.moc"

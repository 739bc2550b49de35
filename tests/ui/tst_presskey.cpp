// A held key as the application sees it: the keyboard's repeats, marked or not,
// and a key that brought a box, held down, bringing no other.

#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "support/Typing.h"
#include "ui/Dialogs.h"
#include "ui/PressKey.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace korvalt;

namespace {

// A control that counts the presses it acts on and, while it refuses, says so in a box.
class Counter : public QWidget
{
public:
    Counter() { setFocusPolicy(Qt::StrongFocus); }

    bool refuses = false;
    bool passesOn = false; // the press goes on to the parent
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        ++presses;
        if (refuses)
            dialogs::message(this, QStringLiteral("refused"), QStringLiteral("Counter"), MsgIcon::Warning);
        event->setAccepted(!passesOn);
    }
};

// In front, with the keys.
bool showFocused(Counter &counter)
{
    counter.resize(100, 50);
    counter.show();
    counter.activateWindow();
    if (!test::waitActive(&counter))
        return false;
    counter.setFocus();
    return true;
}

void expectRefusals(test::ScriptedDialogs &dialogs, int boxes)
{
    for (int i = 0; i < boxes; ++i)
        dialogs.expectMessage(MsgAnswer::Ok, QStringLiteral("refused"));
}

std::unique_ptr<QKeyEvent> timedKey(QEvent::Type type, int key, ulong time, bool flagged = false)
{
    auto event = std::make_unique<QKeyEvent>(type, key, Qt::NoModifier, QString(), flagged);
    event->setTimestamp(time);
    return event;
}

} // namespace

class TestPressKey : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { test::resetProfile(); }

    void repeatByTime_data()
    {
        QTest::addColumn<int>("releasedKey");
        QTest::addColumn<ulong>("releaseTime");
        QTest::addColumn<ulong>("pressTime");
        QTest::addColumn<bool>("flagged");
        QTest::addColumn<bool>("repeat");
        QTest::newRow("marked by Qt") << int(Qt::Key_Space) << 100ul << 130ul << true << true;
        QTest::newRow("pressed at the release's time")
            << int(Qt::Key_Space) << 100ul << 100ul << false << true;
        QTest::newRow("a millisecond later") << int(Qt::Key_Space) << 100ul << 101ul << false << false;
        QTest::newRow("time unknown") << int(Qt::Key_Space) << 0ul << 0ul << false << false;
        QTest::newRow("another key let go") << int(Qt::Key_Return) << 100ul << 100ul << false << false;
    }

    void repeatByTime()
    {
        QFETCH(int, releasedKey);
        QFETCH(ulong, releaseTime);
        QFETCH(ulong, pressTime);
        QFETCH(bool, flagged);
        QWidget widget;
        const auto release = timedKey(QEvent::KeyRelease, releasedKey, releaseTime);
        QApplication::sendEvent(&widget, release.get());
        const auto press = timedKey(QEvent::KeyPress, Qt::Key_Space, pressTime, flagged);
        QTEST(ui::isKeyRepeat(press.get()), "repeat");
    }

    // On X11 Qt goes on marking the presses of the key it saw repeating until it
    // sees a key let go. Let go in another program, the key's next press is new;
    // held on, its repeats come at their releases' time. A press Qt marked alone,
    // no release before it, is a repeat as marked.
    void markAfterTheKeysCameBack_data()
    {
        QTest::addColumn<bool>("pairsBefore");
        QTest::addColumn<bool>("releasedFirst");
        QTest::addColumn<bool>("repeat");
        QTest::newRow("repeating as the keys went, pressed anew") << true << false << false;
        QTest::newRow("repeating as the keys went, held on") << true << true << true;
        QTest::newRow("held as the keys went, repeats marked alone") << false << false << true;
    }

    void markAfterTheKeysCameBack()
    {
        QFETCH(bool, pairsBefore);
        QFETCH(bool, releasedFirst);
        QWidget widget;
        // Whatever came before, a key let go ends Qt's marking.
        QApplication::sendEvent(&widget, timedKey(QEvent::KeyRelease, Qt::Key_Escape, 10).get());
        QApplication::sendEvent(&widget, timedKey(QEvent::KeyPress, Qt::Key_Space, 100).get());
        if (pairsBefore) {
            QApplication::sendEvent(&widget, timedKey(QEvent::KeyRelease, Qt::Key_Space, 130, true).get());
            QApplication::sendEvent(&widget, timedKey(QEvent::KeyPress, Qt::Key_Space, 130, true).get());
        } else {
            QApplication::sendEvent(&widget, timedKey(QEvent::KeyPress, Qt::Key_Space, 130, true).get());
        }
        test::keysToAnotherProgram();
        test::keysBack();
        if (releasedFirst)
            QApplication::sendEvent(&widget, timedKey(QEvent::KeyRelease, Qt::Key_Space, 900, true).get());
        const auto press = timedKey(QEvent::KeyPress, Qt::Key_Space, 900, true);
        QApplication::sendEvent(&widget, press.get());
        QTEST(ui::isKeyRepeat(press.get()), "repeat");
    }

    // A key whose press brought a box brings no other while it stays down: its
    // repeats are dropped, marked or not, until it is let go and pressed again.
    // A key that brought none repeats as it will.
    void boxStopsTheHeldKey_data()
    {
        QTest::addColumn<bool>("refuses");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("boxes");
        QTest::newRow("repeats marked") << true << "Return*4" << 1 << 1;
        QTest::newRow("repeats unmarked") << true << "Return~4" << 1 << 1;
        QTest::newRow("held, let go, held again") << true << "Return~3 Return~3" << 2 << 2;
        QTest::newRow("held, then pressed") << true << "Return~3 Return" << 2 << 2;
        QTest::newRow("another key") << true << "Return~3 Space~2" << 2 << 2;
        QTest::newRow("no box: every repeat acts") << false << "Return~4 Return*2" << 8 << 0;
    }

    void boxStopsTheHeldKey()
    {
        QFETCH(bool, refuses);
        QFETCH(QString, keys);
        QFETCH(int, boxes);
        Counter counter;
        counter.refuses = refuses;
        QVERIFY(showFocused(counter));
        test::ScriptedDialogs dialogs;
        expectRefusals(dialogs, boxes);
        test::pressKeys(keys);
        QTEST(counter.presses, "presses");
        QCOMPARE(int(dialogs.shown().size()), boxes);
        QVERIFY(dialogs.allUsed());
    }

    // A key whose box is up, let go in another program: pressed again it shows
    // its box again or, with none to show, acts once a repeat; so also when the
    // platform did not tell the keys went. X11's Qt marks that press repeated
    // when the key was repeating as the keys went.
    void boxKeyLetGoElsewhere_data()
    {
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("told");
        QTest::addColumn<bool>("refuses");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("boxes");
        for (const bool marked : {true, false}) {
            const char *repeats = marked ? "marked" : "unmarked";
            QTest::addRow("repeats %s, pressed again", repeats) << marked << true << true << 2 << 2;
            QTest::addRow("repeats %s, held again with no box", repeats) << marked << true << false << 5 << 1;
        }
        QTest::newRow("keys gone untold, held again with no box") << false << false << false << 5 << 1;
    }

    void boxKeyLetGoElsewhere()
    {
        QFETCH(bool, marked);
        QFETCH(bool, told);
        QFETCH(bool, refuses);
        QFETCH(int, boxes);
        const test::Repeats style = marked ? test::Repeats::Flagged : test::Repeats::SameTime;
        Counter counter;
        counter.refuses = true;
        QVERIFY(showFocused(counter));
        test::ScriptedDialogs dialogs;
        expectRefusals(dialogs, boxes);
        test::keyDown(Qt::Key_Return, Qt::NoModifier, 3, style);
        if (told) {
            test::keysToAnotherProgram();
            test::keysBack();
        }
        counter.refuses = refuses;
        test::keyDown(Qt::Key_Return, Qt::NoModifier, 3, style);
        test::keyUp(Qt::Key_Return, Qt::NoModifier);
        QTEST(counter.presses, "presses");
        QCOMPARE(int(dialogs.shown().size()), boxes);
        QVERIFY(dialogs.allUsed());
    }

    // A key that brought a box, held on while the keys go to another program and
    // come back, is still held: its repeats bring nothing; let go and pressed
    // again here, it acts.
    void boxKeyHeldThroughASwitch_data()
    {
        QTest::addColumn<bool>("marked");
        QTest::newRow("repeats marked") << true;
        QTest::newRow("repeats unmarked") << false;
    }

    void boxKeyHeldThroughASwitch()
    {
        QFETCH(bool, marked);
        const test::Repeats style = marked ? test::Repeats::Flagged : test::Repeats::SameTime;
        Counter counter;
        counter.refuses = true;
        QVERIFY(showFocused(counter));
        test::ScriptedDialogs dialogs; // a box more fails the test
        expectRefusals(dialogs, 1);
        test::keyDown(Qt::Key_Return, Qt::NoModifier, 2, style);
        test::keysToAnotherProgram();
        test::keysBack();
        counter.refuses = false;
        test::repeatKey(Qt::Key_Return, Qt::NoModifier, 3, style);
        test::keyUp(Qt::Key_Return, Qt::NoModifier);
        QCOMPARE(counter.presses, 1);
        test::pressKeys(QStringLiteral("Return"));
        QCOMPARE(counter.presses, 2);
        QCOMPARE(int(dialogs.shown().size()), 1);
    }

    // Shift let go before minus: X11 reports minus let go, not the underscore that
    // brought the box. The same key all the same (its scan code): its repeats in
    // between bring nothing, and the next press is free.
    void boxKeyLetGoAsAnotherKey_data()
    {
        QTest::addColumn<bool>("marked");
        QTest::newRow("repeats marked") << true;
        QTest::newRow("repeats unmarked") << false;
    }

    void boxKeyLetGoAsAnotherKey()
    {
        QFETCH(bool, marked);
        const test::Repeats style = marked ? test::Repeats::Flagged : test::Repeats::SameTime;
        constexpr quint32 minusKey = 20; // X11's key codes
        constexpr quint32 shiftKey = 50;
        Counter counter;
        counter.refuses = true;
        QVERIFY(showFocused(counter));
        test::ScriptedDialogs dialogs; // a box more fails the test
        expectRefusals(dialogs, 1);
        test::keyDown(Qt::Key_Underscore, Qt::ShiftModifier, 2, style, minusKey);
        test::keyUp(Qt::Key_Shift, Qt::ShiftModifier, shiftKey);
        test::repeatKey(Qt::Key_Minus, Qt::NoModifier, 3, style, minusKey);
        test::keyUp(Qt::Key_Minus, Qt::NoModifier, minusKey);
        QCOMPARE(counter.presses, 1);
        counter.refuses = false;
        test::keyDown(Qt::Key_Underscore, Qt::ShiftModifier, 2, style, minusKey);
        test::keyUp(Qt::Key_Underscore, Qt::ShiftModifier, minusKey);
        QCOMPARE(counter.presses, 4);
        QCOMPARE(int(dialogs.shown().size()), 1);
    }

    // The press that brought the box, going on to the parents, is still the held
    // one: its repeats stay dropped.
    void boxStopsAKeyPassedOn_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("boxes");
        QTest::newRow("repeats marked") << "Return*3" << 2 << 1;
        QTest::newRow("repeats unmarked") << "Return~3" << 2 << 1;
        QTest::newRow("held, let go, held again") << "Return~2 Return*2" << 4 << 2;
    }

    void boxStopsAKeyPassedOn()
    {
        QFETCH(QString, keys);
        QFETCH(int, boxes);
        Counter parent;
        auto *child = new Counter;
        child->refuses = true;
        child->passesOn = true;
        (new QVBoxLayout(&parent))->addWidget(child);
        QVERIFY(showFocused(parent));
        child->setFocus();
        test::ScriptedDialogs dialogs; // a box more fails the test
        expectRefusals(dialogs, boxes);
        test::pressKeys(keys);
        QTEST(child->presses + parent.presses, "presses");
        QCOMPARE(int(dialogs.shown().size()), boxes);
    }

    // So also a key that works through a shortcut.
    void boxStopsAHeldShortcut_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("boxes");
        QTest::newRow("repeats marked") << "F2*4" << 1;
        QTest::newRow("repeats unmarked") << "F2~4" << 1;
        QTest::newRow("held, let go, held again") << "F2~2 F2*2" << 2;
    }

    void boxStopsAHeldShortcut()
    {
        QFETCH(QString, keys);
        QFETCH(int, boxes);
        Counter counter;
        auto *action = new QAction(&counter);
        action->setShortcut(Qt::Key_F2);
        counter.addAction(action);
        int triggered = 0;
        connect(action, &QAction::triggered, &counter, [&] {
            ++triggered;
            dialogs::message(&counter, QStringLiteral("refused"), QStringLiteral("Counter"),
                             MsgIcon::Warning);
        });
        QVERIFY(showFocused(counter));
        test::ScriptedDialogs dialogs;
        expectRefusals(dialogs, boxes);
        test::pressKeys(keys);
        QCOMPARE(triggered, boxes);
        QCOMPARE(int(dialogs.shown().size()), boxes);
        QCOMPARE(counter.presses, 0);
    }

    // Qt's check box switches when Space is let go, each time it went down: a held
    // Space switches it once, whichever way the keyboard's repeats come.
    void heldSpaceOnACheckBox_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("toggles");
        QTest::newRow("pressed") << "Space" << true << 1;
        QTest::newRow("repeats marked") << "Space*5" << true << 1;
        QTest::newRow("repeats unmarked") << "Space~5" << true << 1;
        QTest::newRow("held, let go, held again") << "Space~4 Space~3" << false << 2;
    }

    void heldSpaceOnACheckBox()
    {
        QWidget window;
        auto *box = new QCheckBox(QStringLiteral("on"), &window);
        (new QVBoxLayout(&window))->addWidget(box);
        int toggles = 0;
        connect(box, &QCheckBox::toggled, this, [&toggles] { ++toggles; });
        window.show();
        window.activateWindow();
        QVERIFY(test::waitActive(&window));
        box->setFocus();
        QFETCH(QString, keys);
        test::pressKeys(keys);
        QTEST(box->isChecked(), "checked");
        QTEST(toggles, "toggles");
    }
};

KORVALT_TEST_MAIN(TestPressKey)
#include "tst_presskey.moc"

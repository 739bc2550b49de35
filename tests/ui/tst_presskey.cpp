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
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        ++presses;
        if (refuses)
            dialogs::message(this, QStringLiteral("refused"), QStringLiteral("Counter"), MsgIcon::Warning);
        event->accept();
    }
};

// In front, with the keys.
bool showFocused(Counter &counter)
{
    counter.resize(100, 50);
    counter.show();
    counter.activateWindow();
    if (!QTest::qWaitForWindowActive(&counter))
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
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        QFETCH(QString, keys);
        test::pressKeys(keys);
        QTEST(box->isChecked(), "checked");
        QTEST(toggles, "toggles");
    }
};

KORVALT_TEST_MAIN(TestPressKey)
#include "tst_presskey.moc"

#pragma once

// The test complex (TestRunFixture.h) in its test window on a fake shell, and the
// window's parts a test reads and drives. A test class takes it as a base, so its
// tests name the shell, the window and the helpers directly.

#include "TestRunFixture.h"

#include "support/FakeShell.h"
#include "testrun/TestWindow.h"
#include "ui/Grid.h"
#include "ui/Inspector.h"

#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace korvalt::test {

struct TestWindowFixture
{
    std::unique_ptr<FakeShell> shell;
    std::unique_ptr<TfrmComplex> window;

    // A fresh database in the folder with the test complex saved in it; without a
    // connection name the shell takes one of its own.
    bool openDatabase(const QString &folder, const QString &connectionName = QString())
    {
        window.reset();
        shell = std::make_unique<FakeShell>(connectionName);
        if (!shell->openFresh(folder))
            return false;
        makeTestComplex(shell->database());
        return true;
    }

    // The test complex's window, shown, its timer stopped: the test drives the clock.
    void showWindow()
    {
        window = std::make_unique<TfrmComplex>(*shell, TestComplex);
        window->timer()->stop();
        window->show();
    }

    void closeWindow()
    {
        window.reset();
        shell.reset();
    }

    ui::Grid *grid(const QString &name) const { return window->findChild<ui::Grid *>(name); }
    ui::Inspector *inspector(const char *name) const { return window->findChild<ui::Inspector *>(name); }
    ui::Inspector *insLeft() const { return inspector("InsLeft"); }
    QString left(const char *item) const { return insLeft()->value(insLeft()->indexOfName(item)); }

    // A click on a button of a toolbar item of the left inspector.
    void pressToolbar(const char *item, const char *button)
    {
        QWidget *bar = insLeft()->valueWidget(insLeft()->indexOfName(item));
        QVERIFY(bar);
        auto *b = bar->findChild<QToolButton *>(button);
        QVERIFY(b);
        b->click();
    }

    // The run's timer ticks as many times.
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            window->TimerTimer();
    }
};

} // namespace korvalt::test

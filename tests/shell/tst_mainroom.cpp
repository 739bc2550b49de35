// The main window made as small as it goes: a window filling its work area
// (the planner, a test window, a factories window) keeps the size at which
// its names show and its buttons stand whole.

#include "MainWindowFixture.h"
#include "ShellFixture.h"

#include "shell/MainKorvalt.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "ui/MdiChild.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

using namespace korvalt;
using namespace korvalt::test::main_window;

namespace {

MdiChild *front(const TMDI_Korvalt &window)
{
    QMdiSubWindow *sub = window.mdiArea()->currentSubWindow();
    return sub ? qobject_cast<MdiChild *>(sub->widget()) : nullptr;
}

} // namespace

class TestMainRoom : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { test::resetProfile(); }

    void frontWindowKeepsItsSize_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("fills");
        QTest::newRow("planner") << "N1" << true;
        QTest::newRow("test window") << "N14/0" << true;
        QTest::newRow("factories") << "N11/0" << true;
        QTest::newRow("races: a window of its own size") << "N5" << false;
    }
    void frontWindowKeepsItsSize()
    {
        QFETCH(QString, opener);
        QFETCH(bool, fills);
        QVERIFY(placeShippedWithComplex());
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        QVERIFY(showInFront(window));
        openChild(window, opener);
        QCoreApplication::processEvents();
        MdiChild *child = front(window);
        QVERIFY(child);

        // As small as it goes, and through the sizes on the way.
        for (const QSize size : {QSize(900, 600), QSize(1, 1)}) {
            window.resize(size);
            QCoreApplication::processEvents();
        }
        if (fills) {
            QVERIFY(child->subWindow()->isMaximized());
            // Its smallest usable size, as far as the screen holds it.
            const QSize chrome = window.frameGeometry().size() - window.mdiArea()->size();
            const QSize least =
                child->minimumSizeHint().boundedTo(window.screen()->availableGeometry().size() - chrome);
            // Laid out at that size, and whole in view: not cut off at the work area's edge.
            const QWidget *viewport = window.mdiArea()->viewport();
            QVERIFY(viewport->rect().contains(QRect(child->mapTo(viewport, QPoint(0, 0)), child->size())));
            QVERIFY2(child->width() >= least.width() && child->height() >= least.height(),
                     qPrintable(QStringLiteral("%1x%2 for a window used at %3x%4")
                                    .arg(child->width())
                                    .arg(child->height())
                                    .arg(least.width())
                                    .arg(least.height())));
        } else {
            // Nothing holds the main window for a window it does not fill.
            QCOMPARE(window.mdiArea()->minimumSize(), QSize(0, 0));
        }

        // Once the window is gone, the main window may be small again.
        child->subWindow()->close();
        QCoreApplication::processEvents();
        QCOMPARE(window.mdiArea()->minimumSize(), QSize(0, 0));
        QVERIFY(dialogs.allUsed());
    }
};

KORVALT_TEST_MAIN(TestMainRoom)
#include "tst_mainroom.moc"

// The planner window's stored panel sizes and lines between captions and values:
// any stored value is held to the window, and the defaults are kept when it
// opens in the main window's work area.

#include "CalcLayoutFixture.h"
#include "base/Settings.h"
#include "support/HeldPanels.h"
#include "support/TestEnv.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>

using namespace korvalt;
using namespace korvalt::test::calc_window;
using namespace korvalt::test::calc_layout;
using korvalt::test::FakeShell;
namespace fx = korvalt::test;

class TestCalcStoredSizes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { fx::resetProfile(); }

    // A stored line between captions and values, or a stored panel size, that no
    // drag could leave is held to its panel, when read and when the panel is
    // resized; one of no width gives the default.
    void storedDividersHeldToTheirPanes_data() { fx::addUnheldStoredSizeRows(); }
    void storedDividersHeldToTheirPanes()
    {
        QFETCH(int, stored);
        const settings::IntKey captions[] = {settings::CalcPanFabsSplitterPosition,
                                             settings::CalcPanDetalsSplitterPosition,
                                             settings::CalcPanPriceSplitterPosition};
        const char *const names[] = {"InsFabs", "InsDetals", "InsPrice"};
        for (const settings::IntKey &key : captions)
            settings::write(key, stored);
        FakeShell shell;
        QVERIFY(shell.openShipped(QStringLiteral("korvalt.mdb")));
        {
            TfrmCalc w(shell);
            w.resize(DefaultPlannerSize);
            w.show();
            w.activated();
            for (const int fabsId : commonestComplex(QStringLiteral("korvalt.mdb")))
                addByCatalogue(w, fabsId, 1);
            QCoreApplication::processEvents();
            QCOMPARE(fx::unheldPanels(w), QString());
            if (stored <= 0) {
                for (int i = 0; i < 3; ++i)
                    QCOMPARE(inspector(w, names[i])->captionWidth(), captions[i].defaultValue);
            }
            // Narrowed, the panels hold the lines again; widened, they come back.
            auto *splitter = w.findChild<QSplitter *>(QStringLiteral("Splitter1"));
            const QList<int> sizes = splitter->sizes();
            splitter->setSizes({120, sizes[0] + sizes[1] - 120 + sizes[2] - 120, 120});
            QCoreApplication::processEvents();
            QCOMPARE(fx::unheldPanels(w), QString());
            splitter->setSizes(sizes);
            QCoreApplication::processEvents();
            QCOMPARE(fx::unheldPanels(w), QString());
            if (stored <= 0) {
                for (int i = 0; i < 3; ++i)
                    QCOMPARE(inspector(w, names[i])->captionWidth(), captions[i].defaultValue);
            }
            w.close();
        }
        // What is written back is what was shown.
        for (const settings::IntKey &key : captions) {
            QVERIFY(settings::read(key) > 0);
            QVERIFY(settings::read(key) < settings::CalcPanRightWidth.defaultValue);
        }
    }

    // Stored panel sizes no drag could leave are held to the window, every pane
    // keeping what it needs, in the main window's work area at any size; what is
    // written back is what was shown.
    void storedPanelSizesHeld_data() { fx::addStoredPanelSizeRows(); }
    void storedPanelSizesHeld()
    {
        QFETCH(int, stored);
        const QList<settings::IntKey> keys = {settings::CalcPanFabsWidth, settings::CalcPanRightWidth,
                                              settings::CalcGridPriceHeight};
        for (const settings::IntKey &key : keys)
            settings::write(key, stored);
        FakeShell shell;
        QVERIFY(shell.openShipped(QStringLiteral("korvalt.mdb")));
        QCOMPARE(fx::unheldInMdiArea([&shell](QWidget *parent) { return new TfrmCalc(shell, parent); }),
                 QString());
        for (const settings::IntKey &key : keys) {
            const int written = settings::read(key);
            QVERIFY2(written > 0 && written < 1235, qPrintable(QString::number(written)));
        }
    }

    // Opened in the main window's work area, the planner passes through its own
    // size to the maximised one: its panels keep the sizes they were given.
    void defaultPanelsKeptInTheWorkArea()
    {
        FakeShell shell;
        QVERIFY(shell.openShipped(QStringLiteral("korvalt.mdb")));
        QMdiArea area;
        area.resize(1235, 687);
        area.show();
        QVERIFY(test::waitExposed(&area));
        auto *w = new TfrmCalc(shell, &area);
        QMdiSubWindow *sub = area.addSubWindow(w);
        w->show();
        area.setActiveSubWindow(sub);
        w->activated();
        QCoreApplication::processEvents();
        QVERIFY(sub->isMaximized());
        QCOMPARE(gridPrice(*w)->height(), settings::CalcGridPriceHeight.defaultValue);
        QCOMPARE(w->findChild<QWidget *>(QStringLiteral("PanFabs"))->width(),
                 settings::CalcPanFabsWidth.defaultValue);
        QCOMPARE(w->findChild<QWidget *>(QStringLiteral("PanRight"))->width(),
                 settings::CalcPanRightWidth.defaultValue);
        sub->close();
    }
};

KORVALT_TEST_MAIN(TestCalcStoredSizes)
#include "tst_calcstoredsizes.moc"

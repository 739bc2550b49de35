// The planner window about 700 pixels wide, dragged or at once, and at a larger
// font: every figure shows whole or scrolls into view whole.

#include "CalcLayoutFixture.h"
#include "support/FiguresWhole.h"
#include "support/HeldPanels.h"
#include "support/TestEnv.h"

using namespace korvalt;
using namespace korvalt::test::calc_window;
using namespace korvalt::test::calc_layout;
using korvalt::test::FakeShell;
namespace fx = korvalt::test;

class TestCalcFigures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { fx::resetProfile(); }

    // A planner about 700 pixels wide with a dozen types: every price shows whole
    // in its box, and every figure of the economics and the complex grid shows
    // whole in its column and can be scrolled into view whole; none is cut to its
    // first digits. Narrower than all its panes need, the window keeps their
    // least width and the main window around it follows.
    void figuresWholeInANarrowPlanner_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("fontScale");
        QTest::addColumn<QSize>("size"); // empty: the smallest the planner can be
        QTest::addColumn<bool>("dragged");
        // The main window tiled to half of a 1366 x 768 screen, and maximised on a
        // 1024 x 600 screen at 150 % (683 x 400 across the screen's own pixels).
        const QSize half(679, 690);
        const QSize small(679, 330);
        QTest::newRow("half of 1366x768") << "RUS" << 1.0 << half << false;
        QTest::newRow("half of 1366x768, English, dragged") << "ENG" << 1.0 << half << true;
        QTest::newRow("1024x600 at 150%") << "RUS" << 1.0 << small << true;
        QTest::newRow("1024x600 at 150%, English") << "ENG" << 1.0 << small << false;
        QTest::newRow("dragged to the smallest") << "RUS" << 1.0 << QSize() << true;
        QTest::newRow("144 dpi, half of 1366x768") << "RUS" << 1.5 << half << true;
    }
    void figuresWholeInANarrowPlanner()
    {
        QFETCH(QString, language);
        QFETCH(double, fontScale);
        QFETCH(QSize, size);
        QFETCH(bool, dragged);
        FakeShell shell;
        QVERIFY(shell.openShipped(QStringLiteral("korvalt.mdb")));
        shell.language = language;
        TfrmCalc w(shell);
        layOutPlanner(w, TypicalComplex, fontScale, size, dragged);
        if (QTest::currentTestFailed())
            return;
        // At the standard font resolution the planner fits the smaller screens.
        if (fontScale == 1.0 && standardFontResolution())
            QVERIFY2(w.minimumSizeHint().width() <= 679,
                     qPrintable(QString::number(w.minimumSizeHint().width())));

        ui::Inspector *prices = inspector(w, "InsPrice");
        QVERIFY(prices->itemCount() > 12);
        QCOMPARE(fx::cutFigures(prices), QString());
        // The details' counts and the catalogue's stay whole too.
        ui::Inspector *details = inspector(w, "InsDetals");
        QCOMPARE(fx::cutFigures(details, [details](int item) { return details->parentItem(item) >= 0; }),
                 QString());
        ui::Inspector *catalogue = inspector(w, "InsFabs");
        catalogue->setItemExpanded(0, true);
        QCoreApplication::processEvents();
        QCOMPARE(
            fx::cutFigures(catalogue, [catalogue](int item) { return catalogue->parentItem(item) == 0; }),
            QString());
        QCOMPARE(fx::numbersOutOfReach(gridPrice(w), {3, 4, 5, 6}), QString());
        QCOMPARE(fx::numbersOutOfReach(gridComplex(w), {5, 6, 7}), QString());
        QCOMPARE(fx::unheldPanels(w), QString());
    }
};

KORVALT_TEST_MAIN(TestCalcFigures)
#include "tst_calcfigures.moc"

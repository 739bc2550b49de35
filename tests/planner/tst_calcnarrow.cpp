// The planner window made smaller, dragged or at once, and at a larger font: the
// names still show, and the fixed columns stand beside their rows.

#include "CalcLayoutFixture.h"
#include "support/FixedColumns.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

using namespace korvalt;
using namespace korvalt::test::calc_window;
using namespace korvalt::test::calc_layout;
using korvalt::test::FakeShell;
namespace fx = korvalt::test;

class TestCalcNarrow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { fx::resetProfile(); }

    // Made smaller, by dragging down to the smallest size or at once, and with
    // fonts half as large again (144 dots per inch), the economics and the complex
    // grid show every row's name: the captions whole, the wares and stations at
    // least their beginning; the figures they then push out of view are reached
    // by a scroll bar.
    void namesShownInASmallerWindow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("fontScale");
        QTest::addColumn<QSize>("size"); // empty: the smallest the planner can be
        QTest::addColumn<bool>("dragged");
        const QSize smallest;
        // A 1366 x 768 screen at 125 %: the main window maximised on its 1093 x 614.
        const QSize laptop(1093, 520);
        QTest::newRow("dragged to the smallest") << "RUS" << 1.0 << smallest << true;
        QTest::newRow("smallest, English") << "ENG" << 1.0 << smallest << false;
        QTest::newRow("1366x768 at 125%, dragged") << "RUS" << 1.0 << laptop << true;
        QTest::newRow("144 dpi, default size") << "RUS" << 1.5 << DefaultPlannerSize << false;
        QTest::newRow("144 dpi, dragged to 1366x768 at 125%") << "RUS" << 1.5 << laptop << true;
        QTest::newRow("144 dpi, dragged to the smallest") << "RUS" << 1.5 << smallest << true;
    }
    void namesShownInASmallerWindow()
    {
        QFETCH(QString, language);
        QFETCH(double, fontScale);
        QFETCH(QSize, size);
        QFETCH(bool, dragged);
        FakeShell shell;
        QVERIFY(shell.openShipped(QStringLiteral("korvalt.mdb")));
        shell.language = language;
        TfrmCalc w(shell);
        layOutPlanner(w, LargeComplex, fontScale, size, dragged);
        if (QTest::currentTestFailed())
            return;

        const ui::Grid *economics = gridPrice(w);
        QVERIFY(economics->rowCount() > 20);
        QCOMPARE(namesShortOfView(
                     economics, 2,
                     [economics](int row) { return economics->cellText(7, row) != QLatin1String("1"); }),
                 QString());
        QCOMPARE(cutCells(economics, 3, 6), QString());
        QVERIFY(scrollsToAllColumns(economics));
        const ui::Grid *complex = gridComplex(w);
        QCOMPARE(namesShortOfView(complex, 3, [complex](int row) { return complex->parentRow(row) < 0; }),
                 QString());
        QVERIFY(scrollsToAllColumns(complex));
    }

    // A saved complex picked into an empty planner fills the complex grid and
    // scrolls it to its last row: the fixed columns (tree lines, pictures) stand
    // beside their rows, in a small window and after it is made larger or smaller.
    void fixedColumnsBesideTheirRows_data()
    {
        QTest::addColumn<QList<QSize>>("sizes"); // the window's, once picked
        QTest::newRow("picked in a small window") << QList<QSize>{};
        QTest::newRow("made larger") << QList<QSize>{QSize(900, 500)};
        QTest::newRow("made smaller") << QList<QSize>{QSize(681, 300)};
    }
    void fixedColumnsBesideTheirRows()
    {
        QFETCH(QList<QSize>, sizes);
        FakeShell shell;
        QVERIFY(shell.openShipped(QStringLiteral("korvalt.mdb")));
        TfrmCalc w(shell);
        w.resize(DefaultPlannerSize);
        w.show();
        w.activated();
        for (const int fabsId : MinesComplex)
            addByCatalogue(w, fabsId, 1);
        ui::Grid *grid = gridComplex(w);
        fx::ScriptedDialogs dialogs;
        dialogs.expectInput(QStringLiteral("Mines"));
        QTest::keyClick(grid, Qt::Key_S, Qt::ShiftModifier);
        QTest::keyClick(grid, Qt::Key_N, Qt::ShiftModifier);
        QCOMPARE(grid->rowCount(), 0);
        w.resize(SmallPlannerSize);
        QCoreApplication::processEvents();

        ui::Inspector *catalogue = inspector(w, "InsFabs");
        catalogue->selectItem(itemByCaption(catalogue, QStringLiteral("Mines")));
        QCOMPARE(shell.complex, QStringLiteral("Mines"));
        QCoreApplication::processEvents();
        QVERIFY(grid->rowCount() >= 15);
        QVERIFY(grid->verticalScrollBar()->maximum() > 0);
        QCOMPARE(fx::fixedColumnsApart(*grid), QString());
        for (const QSize size : sizes) {
            w.resize(size);
            QCoreApplication::processEvents();
            QCOMPARE(fx::fixedColumnsApart(*grid), QString());
        }
        QVERIFY(dialogs.allUsed());
    }
};

KORVALT_TEST_MAIN(TestCalcNarrow)
#include "tst_calcnarrow.moc"

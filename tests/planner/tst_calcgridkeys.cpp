// The planner's grids with fixed columns, made as narrow as the planner goes:
// the keys bring each cell whole into view beside the fixed columns, never
// under them, and on a fixed column the row's start (Left, Home, Ctrl+Home);
// every figure reads whole, or ends in "..." where it is cut.

#include "CalcFixture.h"
#include "support/FiguresWhole.h"
#include "support/FixedColumns.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

#include <QScrollBar>
#include <QTest>

using namespace korvalt;
using namespace korvalt::test::calc_window;

class TestCalcGridKeys : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { test::resetProfile(); }

    void keysKeepTheCellBesideTheFixedColumns_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::newRow("complex") << "GridComplex";
        QTest::newRow("economics") << "GridPrice";
    }
    void keysKeepTheCellBesideTheFixedColumns()
    {
        QFETCH(QString, grid);
        test::FakeShell shell;
        QVERIFY(shell.openShipped(QStringLiteral("korvalt.mdb")));
        test::ScriptedDialogs dialogs;
        TfrmCalc w(shell);
        w.resize(1235, 687);
        w.show();
        w.activated();
        for (const int fabsId : {4, 24, 5, 27, 3, 33})
            addByCatalogue(w, fabsId, 1);
        QCoreApplication::processEvents();
        w.resize(w.minimumSizeHint());
        QCoreApplication::processEvents();
        auto *g = child<ui::Grid>(w, grid.toLatin1().constData());
        QVERIFY(g->horizontalScrollBar()->maximum() > 0);
        QVERIFY(g->rowCount() > 1);
        g->setFocus();
        g->setCurrentIndex(g->model()->index(1, g->fixedColumnCount()));
        QTest::keyClick(g, Qt::Key_End);
        QCOMPARE(test::currentCellOutOfView(*g), QString());
        QCOMPARE(test::walkOutOfView(*g, Qt::Key_Left, g->columnCount()), QString());
        QCOMPARE(test::walkOutOfView(*g, Qt::Key_Right, g->columnCount()), QString());
        QCOMPARE(test::homeOutOfView(*g), QString());
        QCOMPARE(test::numbersOutOfReach(g, test::figureColumns(g)), QString());
        QVERIFY(dialogs.allUsed());
    }
};

KORVALT_TEST_MAIN(TestCalcGridKeys)
#include "tst_calcgridkeys.moc"

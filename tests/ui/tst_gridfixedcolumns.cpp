// A grid's fixed columns (tree lines, pictures) stand beside the rows they
// belong to: whatever moves the rows (a refill, a layout, a resize, a scroll)
// moves them too.

#include "support/FixedColumns.h"
#include "support/TestEnv.h"
#include "ui/Grid.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace korvalt;
using namespace korvalt::ui;

namespace {

constexpr int Rows = 15;

// A tree of sections, with a name and a few figures beside a tree column and a
// picture column that stay in place.
void fill(Grid &grid, int rows)
{
    int header = -1;
    for (int i = 0; i < rows; ++i) {
        const int row = i % 5 == 0 ? (header = grid.addHeaderRow(1, 4)) : grid.addChildRow(header);
        grid.setCellText(0, row, QString::number(i));
        grid.setCellValue(2, row, i % 5 == 0 ? -1 : 0);
        grid.setCellText(3, row, QStringLiteral("Station %1").arg(i));
        grid.setCellText(4, row, QString::number(i * 10));
    }
}

Grid *makeGrid(QWidget &window)
{
    auto *grid = new Grid(&window);
    grid->addColumn(ColumnKind::Text, "ID", 40);
    grid->addColumn(ColumnKind::Tree, QString(), 14);
    grid->addColumn(ColumnKind::Image, QString(), 20);
    grid->addColumn(ColumnKind::Text, "Name", 120);
    grid->addColumn(ColumnKind::Text, "Figure", 60);
    grid->setColumnHidden(0, true);
    grid->setColumnAutoSize(3, true);
    grid->setFixedColumnCount(3);
    return grid;
}

} // namespace

class TestGridFixedColumns : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { test::resetProfile(); }

    // However the rows move, the fixed columns move with them: the grid refilled
    // and scrolled to its last row while it is laid out anew at another size (as
    // a window holding it at its least width does), made larger or smaller at its
    // last row, or scrolled, over its own columns or over the fixed ones.
    void followTheRows_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("atLastRow"); // the grid shows its last row afterwards
        QTest::newRow("refilled and made wider at once") << "refill, wider" << true;
        QTest::newRow("refilled and made lower at once") << "refill, lower" << true;
        QTest::newRow("refilled and made wider, the keys in the grid") << "refill, wider, focus" << true;
        QTest::newRow("made lower at the last row") << "lower" << false;
        QTest::newRow("made taller at the last row") << "taller" << true;
        QTest::newRow("scrolled") << "scroll" << false;
        QTest::newRow("scrolled over the fixed columns") << "wheel" << false;
    }
    void followTheRows()
    {
        QFETCH(QString, change);
        QFETCH(bool, atLastRow);
        QWidget window;
        Grid *grid = makeGrid(window);
        fill(*grid, 0);
        window.resize(300, 300);
        grid->setGeometry(0, 0, 300, change == QLatin1String("taller") ? 100 : 150);
        // The keys are elsewhere, as in a window whose list of types picks the rows.
        auto *other = new QLineEdit(&window);
        other->setGeometry(0, 260, 100, 20);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (change.contains(QLatin1String("focus")))
            grid->setFocus();
        else
            other->setFocus();
        if (change.startsWith(QLatin1String("refill"))) {
            grid->beginRebuild();
            fill(*grid, Rows);
            grid->endRebuild();
            // Laid out at once at its new size, the fixed columns later.
            grid->resize(grid->width() + (change.contains(QLatin1String("wider")) ? 50 : 0),
                         grid->height() - (change.contains(QLatin1String("lower")) ? 30 : 0));
            grid->selectRow(grid->lastRow());
            grid->scrollToRow(grid->lastRow());
        } else {
            grid->beginRebuild();
            fill(*grid, Rows);
            grid->endRebuild();
            QCoreApplication::processEvents();
            if (change == QLatin1String("scroll")) {
                grid->verticalScrollBar()->setValue(4);
            } else if (change == QLatin1String("wheel")) {
                QWheelEvent wheel(QPointF(5, 5), QPointF(), QPoint(), QPoint(0, -120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(test::fixedColumnsView(*grid)->viewport(), &wheel);
                QVERIFY(grid->verticalScrollBar()->value() > 0);
            } else {
                grid->scrollToRow(grid->lastRow());
                QCoreApplication::processEvents();
                grid->resize(300, change == QLatin1String("lower") ? 100 : 250);
            }
        }
        QCoreApplication::processEvents();
        QVERIFY(grid->verticalScrollBar()->maximum() > 0);
        QCOMPARE(grid->verticalScrollBar()->value() == grid->verticalScrollBar()->maximum(), atLastRow);
        if (atLastRow)
            QCOMPARE(grid->rowAt(grid->viewport()->height() - 1), grid->lastRow());
        QCOMPARE(test::fixedColumnsApart(*grid), QString());
    }
};

KORVALT_TEST_MAIN(TestGridFixedColumns)
#include "tst_gridfixedcolumns.moc"

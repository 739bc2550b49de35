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
// Columns of figures after the name, more than a narrow grid shows at once.
constexpr int Figures = 8;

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
        QVERIFY(test::waitActive(&window));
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

    // Moved by the keys or by a click, the current cell comes into view whole
    // beside the fixed columns, never under them; a key that lands on a fixed
    // column brings back the row's start beside them. A click on a cell of the
    // fixed columns leaves the sideways scroll where it was.
    void keysBringTheCellBesideTheFixedColumns_data()
    {
        // "end", "home", "click" on the cell half under them, or "fixed click" on
        // a cell of theirs, the grid scrolled sideways
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("presses");
        const int none = Qt::NoModifier;
        QTest::newRow("End, then Left") << "end" << int(Qt::Key_Left) << none << Figures + 2;
        QTest::newRow("Home, then Right") << "home" << int(Qt::Key_Right) << none << Figures + 2;
        QTest::newRow("End, then Home") << "end" << int(Qt::Key_Home) << none << 1;
        QTest::newRow("End, then Ctrl+Home") << "end" << int(Qt::Key_Home) << int(Qt::ControlModifier) << 1;
        QTest::newRow("a click on a cell half under them, then Down")
            << "click" << int(Qt::Key_Down) << none << 2;
        QTest::newRow("a click in them, then Down") << "fixed click" << int(Qt::Key_Down) << none << 2;
        QTest::newRow("a click in them, then Home") << "fixed click" << int(Qt::Key_Home) << none << 1;
    }
    void keysBringTheCellBesideTheFixedColumns()
    {
        QFETCH(QString, start);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, presses);
        QWidget window;
        Grid *grid = makeGrid(window);
        for (int i = 0; i < Figures; ++i)
            grid->addColumn(ColumnKind::Number, QStringLiteral("F%1").arg(i), 70);
        grid->setColumnLeastWidth(3, 80);
        fill(*grid, Rows);
        for (int row = 0; row < Rows; ++row) {
            for (int i = 0; i < Figures; ++i)
                grid->setCellValue(5 + i, row, 1000000 + row * 1000 + i);
        }
        window.resize(300, 300);
        grid->setGeometry(0, 0, 300, 200);
        window.show();
        window.activateWindow();
        QVERIFY(test::waitActive(&window));
        grid->setFocus();
        QCoreApplication::processEvents();
        const int fixed = grid->columnWidth(1) + grid->columnWidth(2);
        QVERIFY(grid->horizontalScrollBar()->maximum() > 0);

        const auto misplaced = [grid](const char *when) {
            const QString out = test::currentCellOutOfView(*grid);
            return out.isEmpty() ? out : QLatin1String(when) + QStringLiteral(": ") + out;
        };
        if (start == QLatin1String("click")) {
            grid->horizontalScrollBar()->setValue(grid->columnViewportPosition(7) - fixed + 35);
            QCoreApplication::processEvents();
            const QRect cell = grid->visualRect(grid->model()->index(1, 7));
            QVERIFY(cell.left() < fixed && cell.right() > fixed);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(fixed + 5, cell.center().y()));
            // A click moves nothing under the mouse; the keys then bring it into view.
            QCOMPARE(grid->currentIndex().column(), 7);
        } else if (start == QLatin1String("fixed click")) {
            grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum() / 2);
            const int sideways = grid->horizontalScrollBar()->value();
            QTableView *fixedView = test::fixedColumnsView(*grid);
            QTest::mouseClick(fixedView->viewport(), Qt::LeftButton, {},
                              fixedView->visualRect(grid->model()->index(1, 2)).center());
            QCOMPARE(grid->currentIndex().column(), 2);
            QCOMPARE(grid->horizontalScrollBar()->value(), sideways);
        } else {
            grid->setCurrentIndex(grid->model()->index(1, 4));
            QTest::keyClick(grid, start == QLatin1String("end") ? Qt::Key_End : Qt::Key_Home);
            QCOMPARE(misplaced(qPrintable(start)), QString());
        }
        QCOMPARE(test::walkOutOfView(*grid, Qt::Key(key), presses, Qt::KeyboardModifiers(modifiers)),
                 QString());

        // A click in the fixed columns, and a row scrolled into view, move no column.
        grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum() / 2);
        const int sideways = grid->horizontalScrollBar()->value();
        QTableView *fixedView = test::fixedColumnsView(*grid);
        QTest::mouseClick(fixedView->viewport(), Qt::LeftButton, {},
                          fixedView->visualRect(grid->model()->index(2, 2)).center());
        QCOMPARE(grid->currentIndex().column(), 2);
        grid->scrollToRow(grid->lastRow());
        QCOMPARE(grid->horizontalScrollBar()->value(), sideways);
    }
};

KORVALT_TEST_MAIN(TestGridFixedColumns)
#include "tst_gridfixedcolumns.moc"

/*
 * Drives the Grid widget: colour conversion, bulk rebuilds, stripes and header styling, selection
 * and click signals, check boxes by keys, the keyboard-focus mark, fixed columns, header captions
 * that span cells, column fitting, number editing, tree rows, sorting, and list and image cells.
 * Most cases build a Grid in code, read state back through accessors such as cellText, cellColor
 * and cellSpan, and spy on selectCell, cellClicked and checkChanged to check which signals fire
 * and in what order. Drawing is checked by grabbing pixels and comparing images, so those cases
 * show and activate the window and wait first.
 */
#include "support/FiguresWhole.h"
#include "support/Shown.h"
#include "support/TestEnv.h"
#include "support/Typing.h"
#include "ui/Grid.h"
#include "ui/KeyMark.h"
#include "ui/StationIcons.h"
#include "ui/TextWidth.h"
#include "ui/UsableSize.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

using namespace korvalt;
using namespace korvalt::ui;

namespace {

// Gives the centre in viewport coordinates, which is where the mouse helpers must click on
// grid.viewport(). The arguments are column then row, as in the Grid accessors, while index()
// takes the row first.
QPoint cellCentre(Grid &grid, int column, int row)
{
    return grid.visualRect(grid.model()->index(row, column)).center();
}

} // namespace

class TestGrid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // fromBgr reads the lowest byte as red and the highest as blue: 0xA4A0A0 gives red A0, green
    // A0, blue A4. toBgr packs the other way, so the last pair round-trips.
    void bgrColours()
    {
        QCOMPARE(fromBgr(0xA4A0A0), QColor(0xA0, 0xA0, 0xA4));
        QCOMPARE(fromBgr(0xFFF1E1), QColor(0xE1, 0xF1, 0xFF));
        QCOMPARE(fromBgr(0xFFFAF4), QColor(0xF4, 0xFA, 0xFF));
        QCOMPARE(toBgr(QColor(0xF4, 0xFA, 0xFF)), 0xFFFAF4u);
    }

    // Rows added between beginRebuild and endRebuild replace the old ones and reach
    // the view at once: one reset, no signal per row or cell.
    void rebuildReplacesRowsAtOnce()
    {
        Grid grid;
        grid.addColumn(ColumnKind::Tree);
        grid.addColumn(ColumnKind::Text);
        for (int i = 0; i < 3; ++i)
            grid.setCellText(1, grid.addRow(), QString("old %1").arg(i));
        // A row is selected before the rebuild so the checks can show the rebuild drops the
        // selection without emitting selectCell.
        grid.selectRow(1);
        QSignalSpy resets(grid.model(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(grid.model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
        QSignalSpy selected(&grid, &Grid::selectCell);
        grid.beginRebuild();
        // Two headers with 50 children each: rows 0 and 51 are headers, 1..50 and 52..101
        // children, 102 in all, which the index checks below rely on.
        for (int h = 0; h < 2; ++h) {
            const int header = grid.addHeaderRow(0, 1);
            grid.setCellText(1, header, QString("section %1").arg(h));
            for (int i = 0; i < 50; ++i)
                grid.setCellText(1, grid.addChildRow(header), QString("row %1.%2").arg(h).arg(i));
        }
        grid.endRebuild();
        QCOMPARE(resets.count(), 1);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(selected.count(), 0);
        QCOMPARE(grid.rowCount(), 102);
        QCOMPARE(grid.selectedRows(), QList<int>());
        QCOMPARE(grid.cellText(1, 51), QString("section 1"));
        QCOMPARE(grid.parentRow(52), 51);
        QCOMPARE(grid.parentRow(50), 0);
        QCOMPARE(grid.cellText(1, 101), QString("row 1.49"));
        // The header is coloured from column 0, the first column given to addHeaderRow.
        QCOMPARE(grid.cellColor(0, 51), headerGrey());
        // Afterwards rows are added one by one again.
        grid.addRow();
        QCOMPARE(inserted.count(), 1);
    }

    // Stripes start afresh under each header; a row follows the one directly above.
    void stripesUnderHeaders()
    {
        Grid grid;
        for (int c = 0; c < 4; ++c)
            grid.addColumn(ColumnKind::Text);
        // Each child is coloured in columns 1..3 with the stripe that stripeBelow picks from the
        // row above it.
        auto child = [&](int header) {
            const int row = grid.addChildRow(header);
            grid.setRowColor(row, 1, 3, grid.stripeBelow(row, 1));
            return row;
        };
        // addHeaderRow(1, 3) colours only columns 1 to 3, so column 0 of the header has no colour.
        const int first = grid.addHeaderRow(1, 3);
        const int a = child(first);
        const int b = child(first);
        const int c = child(first);
        const int second = grid.addHeaderRow(1, 3);
        const int d = child(second);
        const int e = child(second);

        QCOMPARE(grid.cellColor(1, first), headerGrey());
        QCOMPARE(grid.cellColor(0, first), QColor()); // outside the coloured columns
        QCOMPARE(grid.cellColor(1, a), stripeLight());
        QCOMPARE(grid.cellColor(1, b), stripeDark());
        QCOMPARE(grid.cellColor(3, c), stripeLight());
        // The row above d is the second header, so the stripes start light again instead of
        // following c.
        QCOMPARE(grid.cellColor(1, d), stripeLight());
        QCOMPARE(grid.cellColor(1, e), stripeDark());
        QCOMPARE(grid.parentRow(e), second);
        // A red row above: the next row starts with the light stripe again.
        grid.setRowColor(e, 1, 3, fromBgr(bgr::Red));
        const int f = child(second);
        QCOMPARE(grid.cellColor(1, f), stripeLight());
    }

    // formattingFor describes a cell from its column, row, selected flag and background, and
    // styleFor turns that description into a CellStyle. Header rows get white bold text and plain
    // rows no bold. A handler installed with setFormattingHandler sees the selected flag passed in
    // and can override the colour.
    void headerCellsDrawWhiteBold()
    {
        Grid grid;
        grid.addColumn(ColumnKind::Text);
        const int header = grid.addHeaderRow(0, 0);
        const int row = grid.addRow();
        CellStyle style;
        grid.styleFor(grid.formattingFor(0, header, false, grid.cellColor(0, header)), style);
        QCOMPARE(style.textColor, QColor(Qt::white));
        QVERIFY(style.bold);
        CellStyle plain;
        grid.styleFor(grid.formattingFor(0, row, false, grid.cellColor(0, row)), plain);
        QVERIFY(!plain.bold);

        // The formatting callback has the last word and knows the selection.
        bool sawSelected = false;
        grid.setFormattingHandler([&](const CellFormatting &cell, CellStyle &s) {
            sawSelected = cell.selected;
            s.textColor = fromBgr(bgr::Green);
        });
        CellStyle custom;
        grid.styleFor(grid.formattingFor(0, row, true, QColor()), custom);
        QVERIFY(sawSelected);
        QCOMPARE(custom.textColor, fromBgr(bgr::Green));
    }

    // With row-number stripes on, backgroundFor gives even rows the light stripe and odd rows the
    // dark one, counting from 0; a selected row takes the selection colour instead.
    void stripesByRowNumber()
    {
        Grid grid;
        grid.addColumn(ColumnKind::Text);
        for (int i = 0; i < 4; ++i)
            grid.addRow();
        grid.setRowNumberStripes(true);
        QCOMPARE(grid.backgroundFor(0, 0, false), stripeLight());
        QCOMPARE(grid.backgroundFor(0, 1, false), stripeDark());
        QCOMPARE(grid.backgroundFor(0, 2, false), stripeLight());
        QCOMPARE(grid.backgroundFor(0, 3, true), grid.selectionColor());
        QCOMPARE(grid.cellColor(0, 1), QColor()); // painted, not stored
    }

    // selectRow emits selectCell with the row as its second argument, even when that row is
    // already selected. A row that does not exist emits nothing and leaves the selection on row 2.
    void selectRowFromCodeRaisesEvent()
    {
        Grid grid;
        grid.addColumn(ColumnKind::Text);
        grid.addColumn(ColumnKind::Text);
        grid.setColumnHidden(0, true);
        for (int i = 0; i < 3; ++i)
            grid.addRow();
        QSignalSpy spy(&grid, &Grid::selectCell);
        grid.selectRow(2);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.last().at(1).toInt(), 2);
        QVERIFY(grid.isRowSelected(2));
        QCOMPARE(grid.selectedRow(), 2);
        grid.selectRow(2); // already selected: raised again
        QCOMPARE(spy.count(), 2);
        grid.selectRow(7); // no such row
        QCOMPARE(spy.count(), 2);
        QCOMPARE(grid.selectedRows(), QList<int>{2});
    }

    // A click emits selectCell first, with the row already selected inside the slot, then
    // cellClicked. On the editable check-box column, checkChanged follows the click and the value
    // toggles, which the cell text reports as "true".
    void clickRaisesSelectionThenClick()
    {
        Grid grid;
        grid.addColumn(ColumnKind::Text, "A", 60);
        grid.addColumn(ColumnKind::CheckBox, "B", 30);
        grid.setColumnEditable(1, true);
        for (int i = 0; i < 3; ++i)
            grid.addRow();
        grid.resize(200, 200);
        grid.show();
        QVERIFY(test::waitExposed(&grid));

        QStringList order;
        bool selectedWhenRaised = false;
        // Checking the selection inside the slot shows the row is selected before the signal is
        // raised.
        connect(&grid, &Grid::selectCell, this, [&](int, int row) {
            order << QStringLiteral("select %1").arg(row);
            selectedWhenRaised = grid.isRowSelected(row);
        });
        connect(&grid, &Grid::cellClicked, this,
                [&](int column, int row) { order << QStringLiteral("click %1,%2").arg(column).arg(row); });
        connect(&grid, &Grid::checkChanged, this,
                [&](int column) { order << QStringLiteral("check %1").arg(column); });

        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 0, 1));
        QCOMPARE(order, QStringList({"select 1", "click 0,1"}));
        QVERIFY(selectedWhenRaised);

        QSignalSpy doubled(&grid, &Grid::cellDoubleClicked);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 0, 0));
        QCOMPARE(doubled.count(), 1);
        QCOMPARE(doubled.last().at(1).toInt(), 0);

        order.clear();
        // Row 2 column B starts unchecked, so one click turns it on.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 1, 2));
        QCOMPARE(order, QStringList({"select 2", "click 1,2", "check 1"}));
        QVERIFY(grid.cellBool(1, 2));
        QCOMPARE(grid.cellText(1, 2), QString("true"));
    }

    // Space or Enter on a check box toggles it as a click does: the click names the
    // row, the change follows. The arrows lead there; other cells keep their keys.
    void checkBoxByKeys_data()
    {
        QTest::addColumn<QString>("keys"); // from the first cell of row 0
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QList<bool>>("checks"); // column B afterwards
        // Keys are space-separated names, in the notation the pressKeys helper reads. Two Downs
        // and a Right from row 0 column A land on row 2 column B.
        QTest::newRow("space") << "Down Down Right Space" << QStringList{"click 1,2", "check 1"}
                               << QList<bool>{false, false, true, false};
        QTest::newRow("return") << "Down Right Return" << QStringList{"click 1,1", "check 1"}
                                << QList<bool>{false, true, false, false};
        // Two Enter presses toggle row 0 twice, so it ends unchecked after two click and check
        // pairs.
        QTest::newRow("keypad enter, twice")
            << "Right Enter Enter" << QStringList{"click 1,0", "check 1", "click 1,0", "check 1"}
            << QList<bool>{false, false, false, false};
        // Row 3 of column B is set not editable in the test slot, so Space does nothing there.
        QTest::newRow("a box switched off")
            << "Down Down Down Right Space" << QStringList{} << QList<bool>{false, false, false, false};
        QTest::newRow("a text cell") << "Down Space Return" << QStringList{}
                                     << QList<bool>{false, false, false, false};
        // Column C is never made editable.
        QTest::newRow("a read-only column")
            << "Right Right Space" << QStringList{} << QList<bool>{false, false, false, false};
        // The Ctrl modifier stops Space from toggling the box.
        QTest::newRow("with ctrl") << "Right Ctrl+Space" << QStringList{}
                                   << QList<bool>{false, false, false, false};
        // A held key switches the box once, as a check box does, whatever its repeats.
        QTest::newRow("space held down") << "Down Right Space*5" << QStringList{"click 1,1", "check 1"}
                                         << QList<bool>{false, true, false, false};
        QTest::newRow("return held down, then pressed again")
            << "Right Return*4 Return" << QStringList{"click 1,0", "check 1", "click 1,0", "check 1"}
            << QList<bool>{false, false, false, false};
        // X11's repeats that came unmarked: a release and a press at one time.
        QTest::newRow("space held down, repeats unmarked")
            << "Down Right Space~5" << QStringList{"click 1,1", "check 1"}
            << QList<bool>{false, true, false, false};
        QTest::newRow("enter held down, repeats unmarked, then pressed again")
            << "Right Enter~4 Enter" << QStringList{"click 1,0", "check 1", "click 1,0", "check 1"}
            << QList<bool>{false, false, false, false};
    }

    void checkBoxByKeys()
    {
        QFETCH(QString, keys);
        Grid grid;
        grid.addColumn(ColumnKind::Text, "A", 60);
        grid.addColumn(ColumnKind::CheckBox, "B", 30);
        grid.addColumn(ColumnKind::CheckBox, "C", 30); // not editable
        grid.setColumnEditable(1, true);
        for (int i = 0; i < 4; ++i)
            grid.setCellText(0, grid.addRow(), QString("row %1").arg(i));
        // This switches off only row 3's box in column B, which the "a box switched off" row
        // relies on.
        grid.setCellEditable(1, 3, false);
        grid.resize(200, 200);
        grid.show();
        grid.activateWindow();
        QVERIFY(test::waitActive(&grid));
        grid.setFocus();
        // Every key sequence starts from row 0, column A.
        grid.setCurrentIndex(grid.model()->index(0, 0));

        QStringList events;
        connect(&grid, &Grid::cellClicked, this,
                [&](int column, int row) { events << QStringLiteral("click %1,%2").arg(column).arg(row); });
        connect(&grid, &Grid::checkChanged, this,
                [&](int column) { events << QStringLiteral("check %1").arg(column); });
        test::pressKeys(keys);
        QTEST(events, "events");
        QList<bool> checks;
        for (int row = 0; row < grid.rowCount(); ++row)
            checks << grid.cellBool(1, row);
        QTEST(checks, "checks");
        QCOMPARE(QApplication::focusWidget(), &grid);
        QVERIFY(!grid.cellBool(2, 0));
        // The arrows go on from there.
        const int row = grid.currentIndex().row();
        test::pressKeys("Up");
        QCOMPARE(grid.currentIndex().row(), std::max(0, row - 1));
    }

    // While the grid has the focus its current cell shows the mark: also where the
    // selection is not drawn, and in the fixed columns.
    void currentCellShowsTheKeysMark()
    {
        Grid grid;
        grid.addColumn(ColumnKind::Text, "A", 60);
        grid.addColumn(ColumnKind::CheckBox, "B", 30);
        grid.addColumn(ColumnKind::Text, "C", 60);
        grid.setColumnEditable(1, true);
        // The selection is not painted, so any change in a grabbed cell comes from the mark alone.
        grid.setSelectionPainted(false);
        // Column 0 is fixed, which is why it gets its own before and after images.
        grid.setFixedColumnCount(1);
        for (int i = 0; i < 3; ++i)
            grid.setCellText(0, grid.addRow(), QString("row %1").arg(i));
        grid.resize(250, 150);
        grid.show();
        grid.activateWindow();
        QVERIFY(test::waitActive(&grid));
        // visualRect is in viewport coordinates while grab takes widget coordinates, hence the
        // translation by the viewport's position.
        const auto cell = [&grid](int column, int row) {
            return grid
                .grab(grid.visualRect(grid.model()->index(row, column)).translated(grid.viewport()->pos()))
                .toImage();
        };
        grid.clearFocus();
        grid.setCurrentIndex(grid.model()->index(1, 1));
        const QImage unfocused = cell(1, 1);
        const QImage fixedUnfocused = cell(0, 2);
        QVERIFY(!grid.showsKeyMark(1, 1));
        grid.setFocus();
        QVERIFY(grid.showsKeyMark(1, 1));
        // The mark is on the current cell only, not on the rest of its row.
        QVERIFY(!grid.showsKeyMark(0, 1));
        QVERIFY(cell(1, 1) != unfocused);
        // Down then Left from row 1 column 1 moves to row 2 column 0, inside the fixed column; the
        // old cell goes back to its unfocused look.
        test::pressKeys("Down Left");
        QVERIFY(grid.showsKeyMark(0, 2));
        QVERIFY(cell(1, 1) == unfocused);
        QVERIFY(cell(0, 2) != fixedUnfocused);
        grid.clearFocus();
        QVERIFY(!grid.showsKeyMark(0, 2));
        QVERIFY(cell(0, 2) == fixedUnfocused);
    }

    // A grid with the focus shows where the keys are from the first moment on: a
    // current cell with the mark, past a tree column's boxes, also when its rows
    // come after the focus or are filled anew; with no row, the mark goes round its
    // whole area (over the fixed columns too). Selecting nothing and raising no
    // selection event for it.
    void focusedGridShowsTheKeys_data()
    {
        QTest::addColumn<QString>("change"); // made while the grid has the focus
        QTest::addColumn<int>("row");        // the current cell afterwards (-1: none)
        QTest::addColumn<int>("column");
        // Column 0 is hidden and column 1 is the tree column, so row 0's first marked cell is in
        // column 2.
        QTest::newRow("focus on rows") << "" << 0 << 2;
        QTest::newRow("rows after the focus") << "clear, add" << 0 << 2;
        QTest::newRow("filled anew in an update") << "update" << 0 << 2;
        QTest::newRow("rebuilt") << "rebuild" << 0 << 2;
        // The view itself goes on to the next row, and selects it.
        QTest::newRow("its row taken away") << "remove" << 0 << 2;
        QTest::newRow("emptied") << "clear" << -1 << -1;
        // Three fixed columns cover the hidden, tree and A columns, so the frame must also run
        // over the fixed part.
        QTest::newRow("emptied, with fixed columns") << "fixed, clear" << -1 << -1;
    }

    void focusedGridShowsTheKeys()
    {
        QFETCH(QString, change);
        QFETCH(int, row);
        QFETCH(int, column);
        Grid grid;
        grid.addColumn(ColumnKind::Text, "ID");
        grid.addColumn(ColumnKind::Tree, QString(), 14);
        grid.addColumn(ColumnKind::Text, "A", 60);
        grid.addColumn(ColumnKind::Text, "B", 60);
        grid.setColumnHidden(0, true);
        grid.setColumnSort(2, SortAs::Text);
        grid.setSelectionPainted(false);
        if (change.contains("fixed"))
            grid.setFixedColumnCount(3);
        // Adds rows c, a and b, each with one child, six rows in all, kept in the order added.
        const auto fill = [&grid] {
            for (const char *name : {"c", "a", "b"}) {
                const int r = grid.addRow();
                grid.setCellText(2, r, name);
                grid.setCellText(2, grid.addChildRow(r), QString(name) + "1");
            }
        };
        fill();
        grid.resize(250, 200);
        grid.show();
        grid.activateWindow();
        QVERIFY(test::waitActive(&grid));
        QSignalSpy selected(&grid, &Grid::selectCell);
        grid.setFocus(Qt::TabFocusReason);
        // Each change runs after the grid has the focus, which is the case the rows name.
        if (change.contains("clear"))
            grid.clearRows();
        if (change.contains("add"))
            fill();
        if (change == "update") {
            grid.beginUpdate();
            grid.clearRows();
            fill();
            grid.endUpdate();
        } else if (change == "rebuild") {
            grid.beginRebuild();
            fill();
            grid.endRebuild();
        } else if (change == "remove") {
            grid.removeRow(0);
        }
        // Lets the events queued by the change be handled before the state is read.
        QApplication::processEvents();

        QCOMPARE(grid.currentIndex().row(), row);
        QCOMPARE(grid.currentIndex().column(), column);
        QCOMPARE(selected.count(), 0);
        // After a removal the view itself selects the next row, so the selection is checked only
        // for the other changes.
        if (change != "remove")
            QVERIFY(grid.selectedRows().isEmpty());
        // The mark is drawn: its dark outer line on the cell's, or the area's, edge.
        const QImage shown = grid.grab().toImage();
        const QColor dark = grid.palette().color(QPalette::Active, QPalette::WindowText);
        const QRect area(grid.viewport()->pos(), grid.viewport()->size());
        if (row >= 0) {
            QVERIFY(grid.showsKeyMark(column, row));
            QVERIFY(!grid.showsKeyFrame());
            const QRect cell =
                grid.visualRect(grid.model()->index(row, column)).translated(grid.viewport()->pos());
            // The cell's left edge at mid-height must show the dark line, while a point near the
            // bottom-left of the area must not, proving the mark surrounds the cell rather than
            // the whole area.
            QCOMPARE(test::shownAt(shown, QPoint(cell.left(), cell.center().y())), dark);
            QVERIFY(test::shownAt(shown, QPoint(area.left(), area.bottom() - 4)) != dark);
        } else {
            QVERIFY(grid.showsKeyFrame());
            // With no rows, the left, right and bottom edges of the area are sampled for the
            // frame.
            for (const QPoint &edge :
                 {QPoint(area.left(), area.center().y()), QPoint(area.right(), area.center().y()),
                  QPoint(area.center().x(), area.bottom())})
                QCOMPARE(test::shownAt(shown, edge), dark);
        }

        // Without the focus no mark; rows again bring the mark back with the focus.
        grid.clearFocus();
        QVERIFY(!grid.showsKeyFrame());
        QVERIFY(test::shownAt(grid.grab().toImage(), QPoint(area.left(), area.center().y())) != dark);
        grid.setFocus(Qt::TabFocusReason);
        fill();
        // Refilling with the focus on gives a current cell again, without the frame and without
        // any selectCell.
        QVERIFY(grid.currentIndex().isValid());
        QVERIFY(!grid.showsKeyFrame());
        QCOMPARE(selected.count(), 0);
    }

    // The keys' mark goes round a cell's figure, or beside it where the figure
    // fills the row's height, and never over it: every pixel of the figure shows
    // the same with the mark as without it, and the mark is there at both sides.
    void keyMarkLeavesTheFigureWhole_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("value"); // the figure cell's value (a tree: the row's children)
        QTest::addColumn<int>("width");      // the column's width as the windows give it
        QTest::newRow("station picture") << int(ColumnKind::Image) << QVariant(4) << 20;
        QTest::newRow("state picture") << int(ColumnKind::Image) << QVariant(0) << 24;
        QTest::newRow("check box, checked") << int(ColumnKind::CheckBox) << QVariant(true) << 24;
        QTest::newRow("check box, unchecked") << int(ColumnKind::CheckBox) << QVariant(false) << 24;
        QTest::newRow("tree box, open") << int(ColumnKind::Tree) << QVariant(true) << 14;
        QTest::newRow("tree box, closed") << int(ColumnKind::Tree) << QVariant(false) << 14;
        QTest::newRow("bar") << int(ColumnKind::Progress) << QVariant(40) << 96;
    }

    void keyMarkLeavesTheFigureWhole()
    {
        QFETCH(int, kind);
        QFETCH(QVariant, value);
        QFETCH(int, width);
        Grid grid;
        // Column 0 takes the kind from the data row, with a text column beside it.
        grid.addColumn(ColumnKind(kind), QString(), width);
        grid.addColumn(ColumnKind::Text, "A", 60);
        grid.setImageList(0, station_icons::stationList());
        grid.setSelectionPainted(false);
        const int row = grid.addRow();
        if (ColumnKind(kind) == ColumnKind::Tree) {
            grid.setCellText(1, grid.addChildRow(row), "child");
            grid.setExpanded(row, value.toBool());
        } else {
            grid.setCellValue(0, row, value);
        }
        // Covered, the cell shows no figure: what differs from that is the figure.
        bool covered = false;
        // The handler is set for column 0 only. While covered is set it fills the cell with its
        // background, producing an image with no figure.
        grid.setCustomDrawHandler(
            [&covered](QPainter &painter, const QRect &rect, const CellFormatting &cell) {
                if (covered)
                    painter.fillRect(rect, cell.background);
            },
            {0});
        grid.resize(250, 150);
        grid.show();
        grid.activateWindow();
        QVERIFY(test::waitActive(&grid));
        grid.setFocus(Qt::TabFocusReason);
        // NoUpdate makes the cell current without selecting it.
        grid.selectionModel()->setCurrentIndex(grid.model()->index(row, 0), QItemSelectionModel::NoUpdate);
        QVERIFY(grid.showsKeyMark(0, row));
        const QRect cell = grid.visualRect(grid.model()->index(row, 0)).translated(grid.viewport()->pos());
        // Three grabs of one cell: marked has the focus, plain has none, and bare has the figure
        // covered.
        const QImage marked = grid.grab(cell).toImage();
        grid.clearFocus();
        QVERIFY(!grid.showsKeyMark(0, row));
        const QImage plain = grid.grab(cell).toImage();
        covered = true;
        grid.viewport()->update();
        const QImage bare = grid.grab(cell).toImage();

        // The pixels where plain and bare differ are the figure.
        const QRect figure = test::figureBox(plain, bare);
        QVERIFY(!figure.isEmpty());
        // firstDifference gives (-1, -1) when marked and plain agree on every pixel inside the
        // figure.
        const QPoint over = test::firstDifference(marked, plain, figure);
        QVERIFY2(over == QPoint(-1, -1),
                 qPrintable(QString("the mark covers the figure at device pixel %1, %2 "
                                    "of the cell; the figure spans %3, %4 to %5, %6")
                                .arg(over.x())
                                .arg(over.y())
                                .arg(figure.left())
                                .arg(figure.top())
                                .arg(figure.right())
                                .arg(figure.bottom())));
        // The mark's dark band shows at both sides of the cell (inside the grid
        // line), or above and below the figure where the column is too narrow.
        const QColor dark = grid.palette().color(QPalette::Active, QPalette::WindowText);
        const auto band = [&marked, &dark](const QPoint &outer, const QPoint &inner) {
            return test::shownAt(marked, outer) == dark && test::shownAt(marked, inner) == dark;
        };
        // Each band check needs the edge pixel and the one inside it to be dark. The sides are
        // sampled at mid-height and the ends at mid-width, and either pair is enough.
        const QPoint middle(cell.width() / 2, cell.height() / 2);
        const bool sides = band(QPoint(0, middle.y()), QPoint(1, middle.y())) &&
                           band(QPoint(cell.width() - 1, middle.y()), QPoint(cell.width() - 2, middle.y()));
        const bool ends = band(QPoint(middle.x(), 0), QPoint(middle.x(), 1)) &&
                          band(QPoint(middle.x(), cell.height() - 1), QPoint(middle.x(), cell.height() - 2));
        QVERIFY(sides || ends);
    }

    // The selection keeps its colour without the focus unless the grid is told
    // otherwise; then it greys while another control has the keys.
    void selectionColourWithoutTheFocus()
    {
        QWidget window;
        auto *grid = new Grid(&window);
        grid->addColumn(ColumnKind::Text, "A", 60);
        for (int i = 0; i < 3; ++i)
            grid->setCellText(0, grid->addRow(), QString("row %1").arg(i));
        auto *other = new QLineEdit(&window);
        grid->setGeometry(0, 0, 200, 150);
        other->setGeometry(0, 160, 200, 24);
        window.resize(200, 190);
        window.show();
        window.activateWindow();
        QVERIFY(test::waitActive(&window));
        other->setFocus();
        grid->selectRow(1);
        // 20 pixels right of the cell centre, in grid coordinates, away from the text.
        const QPoint inRow = cellCentre(*grid, 0, 1) + grid->viewport()->pos() + QPoint(20, 0);
        const auto shown = [grid, inRow] { return test::shownAt(grid->grab().toImage(), inRow); };
        // The grey must differ from the selection colour, or the checks below could not tell them
        // apart.
        const QColor grey = unfocusedSelectionColor(grid->palette());
        QVERIFY(grey != grid->selectionColor());
        QCOMPARE(grid->backgroundFor(0, 1, true), grid->selectionColor());
        QCOMPARE(shown(), grid->selectionColor());

        // Once the colour is not kept, the selected row greys while the line edit has the keys and
        // takes the selection colour back when the grid gets the focus.
        grid->setSelectionColorKept(false);
        QCOMPARE(grid->backgroundFor(0, 1, true), grey);
        QCOMPARE(shown(), grey);
        grid->setFocus();
        QCOMPARE(grid->backgroundFor(0, 1, true), grid->selectionColor());
        QCOMPARE(shown(), grid->selectionColor());
        other->setFocus();
        QCOMPARE(shown(), grey);
    }

    void fixedColumnsStayAndSelect()
    {
        Grid grid;
        grid.addColumn(ColumnKind::Text, "ID");
        grid.addColumn(ColumnKind::Text, "Name", 80);
        for (int c = 0; c < 8; ++c)
            grid.addColumn(ColumnKind::Text, QString::number(c), 80);
        grid.setColumnHidden(0, true);
        // Two fixed columns cover the hidden ID and Name, so the frozen view shows only Name, 80
        // pixels wide.
        grid.setFixedColumnCount(2);
        for (int i = 0; i < 5; ++i)
            grid.setCellText(1, grid.addRow(), QString("row %1").arg(i));
        grid.resize(300, 200);
        grid.show();
        QVERIFY(test::waitExposed(&grid));
        // The fixed columns are drawn by a child QTableView, found here.
        auto *frozen = grid.findChild<QTableView *>();
        QVERIFY(frozen && frozen->isVisible());
        QCOMPARE(frozen->width(), 80);
        // Scrolled fully to the right, the frozen view must stay visible.
        grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
        QVERIFY(frozen->isVisible());

        QSignalSpy select(&grid, &Grid::selectCell);
        QSignalSpy click(&grid, &Grid::cellClicked);
        // A click in the frozen view on row 3 must reach the grid as one selectCell and one
        // cellClicked, and select row 3.
        const QPoint inFrozen = frozen->visualRect(frozen->model()->index(3, 1)).center();
        QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, inFrozen);
        QCOMPARE(select.count(), 1);
        QCOMPARE(select.last().at(1).toInt(), 3);
        QCOMPARE(click.count(), 1);
        QVERIFY(grid.isRowSelected(3));
    }

    // A section header's caption runs on over the empty header cells after it, up
    // to the next caption; the fixed columns and ordinary rows keep to their cells.
    void headerCaptionsRunOnOverEmptyCells()
    {
        Grid grid;
        grid.addColumn(ColumnKind::Tree, QString(), 14);
        for (int i = 0; i < 4; ++i)
            grid.addColumn(ColumnKind::Text, QString(), 60);
        grid.setFixedColumnCount(1);
        grid.setHeaderCaptionsSpanEmptyCells(true);
        grid.beginRebuild();
        // addHeaderRow(0, 4) makes columns 0 to 4 part of the header.
        const int alone = grid.addHeaderRow(0, 4);
        grid.setCellText(1, alone, "Complex profitability");
        const int captions = grid.addHeaderRow(0, 4);
        grid.setCellText(1, captions, "Intermediate products");
        grid.setCellText(3, captions, "Income");
        const int plain = grid.addChildRow(captions);
        grid.setCellText(1, plain, "Energy Cells of the sun");
        grid.endRebuild();
        // Column 1 holds the only caption, so it spans columns 1..4 (4 cells), and over that width
        // the caption is not cut off.
        QCOMPARE(grid.cellSpan(1, alone), 4);
        QCOMPARE(grid.cutOffText(1, alone), QString());
        // Column 0 is fixed and keeps to its own cell.
        QCOMPARE(grid.cellSpan(0, alone), 1);
        // Captions in columns 1 and 3: column 1 spans 1..2 and column 3 spans 3..4.
        QCOMPARE(grid.cellSpan(1, captions), 2);
        QCOMPARE(grid.cellSpan(3, captions), 2);
        // An ordinary row keeps its text to one 60-pixel cell, so the long text is reported as cut
        // off.
        QCOMPARE(grid.cellSpan(1, plain), 1);
        QCOMPARE(grid.cutOffText(1, plain), QString("Energy Cells of the sun"));
        // A caption set later stops the one before it.
        grid.setCellText(3, alone, "Income");
        QCOMPARE(grid.cellSpan(1, alone), 2);
        grid.clearRows();
        // After clearRows the row no longer exists and its span reads 0.
        QCOMPARE(grid.cellSpan(1, 0), 0);
        const int again = grid.addHeaderRow(0, 4);
        grid.setCellText(1, again, "Construction costs");
        QCOMPARE(grid.cellSpan(1, again), 4);
        grid.setHeaderCaptionsSpanEmptyCells(false);
        // Switching spanning off brings the caption back to one cell at once.
        QCOMPARE(grid.cellSpan(1, again), 1);
    }

    // A fitted column shows every text whole, bold section captions included; a
    // cell is drawn inside its grid line, which takes a pixel of its width.
    void columnsFitTheirTexts()
    {
        Grid grid;
        grid.addColumn(ColumnKind::Text, QString(), 30);
        const int header = grid.addHeaderRow(0, 0);
        grid.setCellText(0, header, "Computer Components");
        const int row = grid.addRow();
        grid.setCellText(0, row, "Wheat");
        QFont bold = grid.font();
        bold.setBold(true);
        // The bold advance plus 6 pixels is still too narrow: the header is reported cut off, so
        // the padding the grid needs is more than 6.
        grid.setColumnWidth(0, textAdvance(bold, "Computer Components") + 6);
        QCOMPARE(grid.cutOffText(0, header), QString("Computer Components"));
        grid.fitColumnToTexts(0);
        QCOMPARE(grid.cutOffText(0, header), QString());
        // The fitted width is exactly what the widest text needs, and the bold header needs more
        // than "Wheat".
        QCOMPARE(grid.columnWidth(0), grid.textWidthNeeded(0, header));
        QVERIFY(grid.textWidthNeeded(0, header) > grid.textWidthNeeded(0, row));
        // With 500 given, the column becomes 500 wide although its texts need less.
        grid.fitColumnToTexts(0, 500);
        QCOMPARE(grid.columnWidth(0), 500);
    }

    void columnsFitTheirCaptions_data()
    {
        QTest::addColumn<bool>("shownBefore");
        QTest::addColumn<bool>("headerShown");
        QTest::newRow("never shown") << false << true;
        QTest::newRow("shown, then hidden") << true << true;
        QTest::newRow("without a header") << false << false;
    }

    // A column fitted while its window is hidden (a window filled on its way
    // back) makes room for its caption all the same; a grid that shows no
    // header needs none.
    void columnsFitTheirCaptions()
    {
        QFETCH(bool, shownBefore);
        QFETCH(bool, headerShown);
        QWidget window;
        auto *grid = new Grid(&window);
        grid->addColumn(ColumnKind::Text, QString(), 30);
        // The caption is wider than the cell text "100", so a fitted column must grow for it
        // whenever the header is shown.
        grid->setHeaderText(0, "Освещенность");
        grid->setCellText(0, grid->addRow(), "100");
        grid->horizontalHeader()->setVisible(headerShown);
        if (shownBefore) {
            window.show();
            QVERIFY(test::waitExposed(&window));
            window.hide();
        }
        grid->fitColumnToTexts(0);
        const int cell = grid->textWidthNeeded(0, 0);
        if (headerShown) {
            // With a header the column exceeds the cell's need and the caption is not cut off;
            // without one it fits the cell exactly.
            QVERIFY(grid->columnWidth(0) > cell);
            QCOMPARE(grid->cutOffHeaderText(0), QString());
        } else {
            QCOMPARE(grid->columnWidth(0), cell);
        }
    }

    void numberEditCutsFractionAndClamps()
    {
        // Column N holds numbers 0..10000, shown after the prefix; setNumberEmptyCaption gives the
        // text a cell without a value shows, as for the factory row.
        Grid grid;
        grid.addColumn(ColumnKind::Text, "A", 60);
        grid.addColumn(ColumnKind::Number, "N", 90);
        grid.setNumberRange(1, 0, 10000);
        grid.setNumberPrefix(1, "Asteroid:");
        grid.setNumberEmptyCaption(1, "Asteroid:0");
        grid.setColumnEditable(1, true);
        const int mine = grid.addRow();
        const int factory = grid.addRow();
        grid.setCellValue(1, mine, 26);
        grid.setCellEditable(1, factory, false);
        QCOMPARE(grid.model()->data(grid.model()->index(mine, 1)).toString(), QString("Asteroid:26"));
        QCOMPARE(grid.model()->data(grid.model()->index(factory, 1)).toString(), QString("Asteroid:0"));
        QVERIFY(!(grid.model()->flags(grid.model()->index(factory, 1)) & Qt::ItemIsEditable));
        QVERIFY(grid.model()->flags(grid.model()->index(mine, 1)) & Qt::ItemIsEditable);

        grid.resize(300, 200);
        grid.show();
        QVERIFY(test::waitExposed(&grid));
        QSignalSpy edited(&grid, &Grid::cellEdited);
        grid.setCurrentIndex(grid.model()->index(mine, 1));
        grid.edit(grid.model()->index(mine, 1));
        auto *editor = grid.viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        // The editor opens with the bare number selected, without the prefix.
        QCOMPARE(editor->selectedText(), QString("26"));
        // The editor takes "40.7" as typed, but the committed value drops the fraction: 40, the
        // third argument of cellEdited.
        QTest::keyClicks(editor, "40.7");
        QCOMPARE(editor->text(), QString("40.7"));
        QTest::keyClick(editor, Qt::Key_Return); // the view applies it on the next pass
        QTRY_COMPARE(edited.count(), 1);
        QCOMPARE(edited.last().at(2).toInt(), 40);
        QCOMPARE(grid.cellInt(1, mine), 40);

        grid.edit(grid.model()->index(mine, 1));
        editor = grid.viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText("123456");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(grid.cellInt(1, mine), 10000); // a typed value is held to the maximum
    }

    void treeRowsAndCollapse()
    {
        Grid grid;
        grid.addColumn(ColumnKind::Text);
        grid.addColumn(ColumnKind::Tree);
        const int a = grid.addRow();
        const int b = grid.addRow();
        grid.setCellText(0, a, "A");
        grid.setCellText(0, b, "B");
        const int a1 = grid.addChildRow(a); // goes between A and B
        grid.setCellText(0, a1, "A1");
        const int a2 = grid.addChildRow(a);
        grid.setCellText(0, a2, "A2");
        // A child goes after its parent's existing children, so B moves down to row 3.
        QCOMPARE(a1, 1);
        QCOMPARE(a2, 2);
        QCOMPARE(grid.cellText(0, 3), QString("B"));
        QCOMPARE(grid.parentRow(2), 0);
        QCOMPARE(grid.rowLevel(2), 1);
        QVERIFY(grid.hasChildren(0));
        QVERIFY(!grid.hasChildren(3));
        // Collapsing hides both children of row 0 but not the next top-level row.
        grid.setExpanded(0, false);
        QVERIFY(grid.isRowHidden(1) && grid.isRowHidden(2));
        QVERIFY(!grid.isRowHidden(3));
        grid.setExpanded(0, true);
        QVERIFY(!grid.isRowHidden(1));
        // Removing a parent removes its children too, so four rows become one.
        grid.removeRow(0);
        QCOMPARE(grid.rowCount(), 1);
        QCOMPARE(grid.cellText(0, 0), QString("B"));
    }

    void sorting_data()
    {
        QTest::addColumn<int>("sortAs");
        QTest::addColumn<QStringList>("expected");
        // As text, "10" sorts before "9" and digits before letters.
        QTest::newRow("text") << int(SortAs::Text) << QStringList{"10", "9", "b"};
        // As numbers, 9 comes before 10, and "b", which is no number, comes first.
        QTest::newRow("number") << int(SortAs::Number) << QStringList{"b", "9", "10"};
    }

    void sorting()
    {
        QFETCH(int, sortAs);
        QFETCH(QStringList, expected);
        Grid grid;
        grid.addColumn(ColumnKind::Text);
        grid.setColumnSort(0, SortAs(sortAs));
        for (const QString &text : {QString("9"), QString("b"), QString("10")}) {
            const int row = grid.addRow();
            grid.setCellText(0, row, text);
            // The row data matches the text, so the check below shows the data moves with its row.
            grid.setRowData(row, text);
        }
        grid.sortRows(0);
        QStringList shown;
        for (int r = 0; r < grid.rowCount(); ++r) {
            shown << grid.cellText(0, r);
            QCOMPARE(grid.rowData(r).toString(), grid.cellText(0, r));
        }
        QCOMPARE(shown, expected);
    }

    void sortKeepsChildrenWithParents()
    {
        Grid grid;
        grid.addColumn(ColumnKind::Text);
        const int z = grid.addRow();
        grid.setCellText(0, z, "z");
        grid.setCellText(0, grid.addChildRow(z), "z1");
        const int a = grid.addRow();
        grid.setCellText(0, a, "a");
        // z moves after a with its child: z1 stays under z at row 2, and its parent row becomes 1.
        grid.sortRows(0);
        QCOMPARE(grid.cellText(0, 0), QString("a"));
        QCOMPARE(grid.cellText(0, 1), QString("z"));
        QCOMPARE(grid.cellText(0, 2), QString("z1"));
        QCOMPARE(grid.parentRow(2), 1);
    }

    void listImageAndCellValues()
    {
        Grid grid;
        grid.addColumn(ColumnKind::List);
        grid.addColumn(ColumnKind::Image);
        grid.setColumnItems(0, {"0", "100", "150"});
        const int row = grid.addRow();
        // New list and image cells read -1, no value, and a list cell without a value shows
        // nothing.
        QCOMPARE(grid.cellInt(0, row), -1);
        QCOMPARE(grid.cellInt(1, row), -1);
        QCOMPARE(grid.model()->data(grid.model()->index(row, 0)).toString(), QString());
        grid.setCellValue(0, row, 2);
        // Value 2 indexes the items, giving "150".
        QCOMPARE(grid.model()->data(grid.model()->index(row, 0)).toString(), QString("150"));
        grid.setCellText(0, row, "7"); // outside the list: nothing shown
        QCOMPARE(grid.model()->data(grid.model()->index(row, 0)).toString(), QString());
        // findRow searches the stored text, so "7" is found though the cell shows nothing.
        QCOMPARE(grid.findRow(0, "7"), row);
        QCOMPARE(grid.findRow(0, "8"), -1);
    }
};

KORVALT_TEST_MAIN(TestGrid)
#include "tst_grid.moc"

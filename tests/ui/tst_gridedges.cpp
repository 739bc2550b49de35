// What a grid shows where its column, the viewport's edge or the fixed columns
// cut a text or a caption: figures scroll into view whole, a cut text ends in
// "..." and shows whole in its tooltip, as read from what is painted.
#include "support/FiguresWhole.h"
#include "support/Shown.h"
#include "support/TestEnv.h"
#include "support/Typing.h"
#include "ui/Grid.h"
#include "ui/TextWidth.h"
#include "ui/UsableSize.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

using namespace korvalt;
using namespace korvalt::ui;

namespace {

QPoint cellCentre(Grid &grid, int column, int row)
{
    return grid.visualRect(grid.model()->index(row, column)).center();
}

} // namespace

class TestGridEdges : public QObject
{
    Q_OBJECT
private Q_SLOTS:

    // Held at its least width beside wide fixed columns, a grid scrolls each of its
    // columns of numbers into view whole, the widest as well as one beside the names.
    // Figures in columns of text are as much figures: the check finds them by what
    // the columns show, and a column of them the grid was not told of is out of reach.
    void numbersScrollIntoViewWhole_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("marked");
        QTest::newRow("numbers") << int(ColumnKind::Number) << false;
        QTest::newRow("texts marked as numbers") << int(ColumnKind::Text) << true;
        QTest::newRow("texts not marked") << int(ColumnKind::Text) << false;
    }
    void numbersScrollIntoViewWhole()
    {
        QFETCH(int, kind);
        QFETCH(bool, marked);
        Grid grid;
        grid.addColumn(ColumnKind::Text, "ID");
        grid.addColumn(ColumnKind::Text, "Name", 150);
        const int remarks = grid.addColumn(ColumnKind::Text, "Remarks");
        const QList<int> numbers{grid.addColumn(ColumnKind(kind), "Units"),
                                 grid.addColumn(ColumnKind(kind), "Yield"),
                                 grid.addColumn(ColumnKind(kind), "Storage")};
        for (const int column : numbers) {
            if (marked)
                grid.setColumnShowsNumbers(column, true);
        }
        grid.setColumnHidden(0, true);
        grid.setFixedColumnCount(2);
        grid.setColumnAutoSize(remarks, true);
        grid.setColumnLeastWidth(remarks, 40);
        grid.setNumberPrefix(numbers[1], "Ore:");
        for (int i = 0; i < 4; ++i) {
            const int row = grid.addRow();
            grid.setCellText(1, row, QString("Ore Mine %1").arg(i));
            grid.setCellText(remarks, row, "rich");
            grid.setCellValue(numbers[0], row, 60 + i);
            grid.setCellValue(numbers[1], row,
                              kind == int(ColumnKind::Number) ? QVariant(26 + i)
                                                              : QVariant(QString("Ore:%1").arg(26 + i)));
            grid.setCellValue(numbers[2], row, 1234567890 - i);
        }
        for (const int column : numbers)
            grid.fitColumnToTexts(column);
        grid.resize(600, 200);
        grid.show();
        QVERIFY(test::waitExposed(&grid));
        // Held, and made as narrow as it goes.
        grid.setMinimumWidth(usable::viewSize(&grid).width());
        grid.resize(1, 200);
        QCoreApplication::processEvents();
        QCOMPARE(grid.width(), grid.minimumWidth());
        QCOMPARE(test::figureColumns(&grid), numbers);
        const QString outOfReach = test::numbersOutOfReach(&grid, test::figureColumns(&grid));
        if (kind == int(ColumnKind::Text) && !marked)
            QVERIFY(outOfReach.contains(QString("column %1 ").arg(numbers[2])));
        else
            QCOMPARE(outOfReach, QString());
    }

    // A text the column cuts off is offered whole as the tooltip; one that fits is not.
    void cutOffTextsBecomeToolTips()
    {
        Grid grid;
        grid.addColumn(ColumnKind::Text, "Name", 60);
        grid.addColumn(ColumnKind::Number, "Consumption (units per hour)", 60);
        const int row = grid.addRow();
        const QString longName = QStringLiteral("Concussion Impulse Generator Forge");
        grid.setCellText(0, row, longName);
        grid.setCellValue(1, row, 7);
        QCOMPARE(grid.cutOffText(0, row), longName);
        QCOMPARE(grid.cutOffText(1, row), QString());
        QCOMPARE(grid.cutOffHeaderText(1), QString("Consumption (units per hour)"));
        QCOMPARE(grid.cutOffHeaderText(0), QString());
        grid.setColumnWidth(0, QFontMetrics(grid.font()).horizontalAdvance(longName) + 10);
        QCOMPARE(grid.cutOffText(0, row), QString());

        grid.resize(200, 100);
        grid.show();
        QVERIFY(test::waitExposed(&grid));
        grid.setColumnWidth(0, 60);
        const QPoint at = cellCentre(grid, 0, row);
        QHelpEvent help(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid.viewport(), &help);
        QTRY_COMPARE(QToolTip::text(), longName);
        QToolTip::hideText();
    }

    // A figure the grid's edge or its fixed columns cut shows "..." where it is
    // cut, whether or not its column was marked as one of numbers, and its whole
    // value in its tooltip, as a figure its column cuts does. Read from what is
    // painted, in every column.
    void figuresCutByTheEdge_data()
    {
        QTest::addColumn<bool>("fixedColumns");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QString>("edge"); // "right": the viewport's; "left": the fixed columns'
        for (const bool marked : {true, false}) {
            const char *mark = marked ? "marked" : "not marked";
            QTest::addRow("no fixed columns, right edge, %s", mark) << false << marked << "right";
            QTest::addRow("fixed columns, right edge, %s", mark) << true << marked << "right";
            QTest::addRow("fixed columns, their edge, %s", mark) << true << marked << "left";
        }
    }
    void figuresCutByTheEdge()
    {
        QFETCH(bool, fixedColumns);
        QFETCH(bool, marked);
        QFETCH(QString, edge);
        Grid grid;
        grid.addColumn(ColumnKind::Text, "Name", 90);
        QList<int> figures;
        for (int i = 0; i < 4; ++i)
            figures << grid.addColumn(ColumnKind::Text, QStringLiteral("F%1").arg(i), 110);
        if (fixedColumns)
            grid.setFixedColumnCount(1);
        for (const int column : figures)
            grid.setColumnShowsNumbers(column, marked);
        for (int i = 0; i < 4; ++i) {
            const int row = grid.addRow();
            grid.setCellText(0, row, QStringLiteral("Station %1").arg(i));
            for (const int column : figures)
                grid.setCellText(column, row, QString::number(1234567890 - i * 1111));
            grid.setCellText(figures.last(), row, QStringLiteral("-98 765 432"));
        }
        grid.resize(90 + 110 + 60 + 2 * grid.frameWidth() + grid.verticalScrollBar()->sizeHint().width(),
                    150);
        grid.show();
        QVERIFY(test::waitExposed(&grid));
        QScrollBar *bar = grid.horizontalScrollBar();
        // The column cut: the second beside the name at the right edge, the first
        // half under the fixed columns.
        int cut = figures[1];
        if (edge == QLatin1String("left")) {
            cut = figures[0];
            bar->setValue(55);
        }
        QCoreApplication::processEvents();
        const QRect cell = grid.visualRect(grid.model()->index(1, cut));
        const int fixed = test::fixedWidth(&grid);
        QVERIFY(cell.left() < fixed || cell.right() >= grid.viewport()->width());
        QVERIFY(cell.right() > fixed && cell.left() < grid.viewport()->width());

        QCOMPARE(test::textsCutShort(&grid), QStringList());
        QCOMPARE(test::numbersOutOfReach(&grid, figures), QString());
        // The tooltip over what shows of it.
        const int left = std::max(cell.left(), fixed);
        const int right = std::min(cell.right(), grid.viewport()->width() - 1);
        const QPoint at((left + right) / 2, cell.center().y());
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid.viewport(), &help);
        QTRY_COMPARE(QToolTip::text(), grid.cellText(cut, 1));
        QToolTip::hideText();
    }

    // A caption the grid's edge or its fixed columns cut shows "..." where it is
    // cut, and its whole text in its tooltip, as a cell's text does; so does one
    // its own column cuts. Read from what the header paints.
    void captionsCutByTheEdge_data()
    {
        QTest::addColumn<bool>("fixedColumns");
        QTest::addColumn<QString>(
            "edge"); // "right": the viewport's; "left": the fixed columns'; "own": its column's
        QTest::newRow("no fixed columns, right edge") << false << "right";
        QTest::newRow("fixed columns, right edge") << true << "right";
        QTest::newRow("fixed columns, their edge") << true << "left";
        QTest::newRow("no fixed columns, its own column") << false << "own";
    }
    void captionsCutByTheEdge()
    {
        QFETCH(bool, fixedColumns);
        QFETCH(QString, edge);
        Grid grid;
        grid.addColumn(ColumnKind::Text, "Name", 90);
        QList<int> columns;
        for (const char *caption : {"Consumption", "Production", "Storage", "Resource 1"})
            columns << grid.addColumn(ColumnKind::Text, QLatin1String(caption), 110);
        if (fixedColumns)
            grid.setFixedColumnCount(1);
        for (int i = 0; i < 4; ++i) {
            const int row = grid.addRow();
            grid.setCellText(0, row, QStringLiteral("Station %1").arg(i));
            for (const int column : columns)
                grid.setCellText(column, row, QString::number(100 + i));
        }
        grid.resize(90 + 110 + 60 + 2 * grid.frameWidth() + grid.verticalScrollBar()->sizeHint().width(),
                    150);
        grid.show();
        QVERIFY(test::waitExposed(&grid));
        // The second caption's column 40 pixels in view.
        grid.resize(grid.width() - grid.viewport()->width() + 90 + 110 + 40, grid.height());
        QHeaderView *header = grid.horizontalHeader();
        // The caption cut: the second beside the name at the right edge, the
        // first half under the fixed columns, or the first in a narrow column.
        int cut = columns[1];
        if (edge == QLatin1String("left")) {
            cut = columns[0];
            grid.horizontalScrollBar()->setValue(55);
        } else if (edge == QLatin1String("own")) {
            cut = columns[0];
            grid.setColumnWidth(cut,
                                QFontMetrics(header->font()).horizontalAdvance(grid.headerText(cut)) / 2);
        }
        QCoreApplication::processEvents();
        const int fixed = test::fixedWidth(&grid);
        const int section = header->sectionViewportPosition(cut);
        const int left = std::max(section, fixed);
        const int right = std::min(section + header->sectionSize(cut), header->viewport()->width());
        QVERIFY(right - left > 20);

        QCOMPARE(test::captionsCutShort(&grid), QStringList());
        QCOMPARE(grid.cutHeaderText(cut), grid.headerText(cut));
        QCOMPARE(grid.cutHeaderText(0), QString());
        // The tooltip over what shows of it.
        const QPoint at((left + right) / 2, header->height() / 2);
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, at, header->viewport()->mapToGlobal(at));
        QApplication::sendEvent(header->viewport(), &help);
        QTRY_COMPARE(QToolTip::text(), grid.headerText(cut));
        QToolTip::hideText();
        // Scrolled into view, it shows whole, with no tooltip.
        if (edge != QLatin1String("own")) {
            grid.scrollTo(grid.model()->index(0, cut));
            QCoreApplication::processEvents();
            QCOMPARE(grid.cutHeaderText(cut), QString());
            QCOMPARE(test::captionsCutShort(&grid), QStringList());
        }
    }

    // The painted check sees a figure drawn cut short: here a window's drawing
    // covers the end of one, as a painter that clips a number would leave it.
    void paintedCheckSeesAFigureCutShort()
    {
        Grid grid;
        grid.addColumn(ColumnKind::Text, "Name", 90);
        const int figure = grid.addColumn(ColumnKind::Text, "Figure", 120);
        const int row = grid.addRow();
        grid.setCellText(0, row, QStringLiteral("Station"));
        grid.setCellText(figure, row, QStringLiteral("1234567890"));
        grid.resize(260, 100);
        grid.show();
        QVERIFY(test::waitExposed(&grid));
        QCOMPARE(test::textsCutShort(&grid), QStringList());
        grid.setCustomDrawHandler(
            [](QPainter &painter, const QRect &rect, const CellFormatting &cell) {
                painter.fillRect(rect.adjusted(rect.width() / 2, 0, 0, 0), cell.background);
            },
            {figure});
        QCOMPARE(test::textsCutShort(&grid).size(), 1);
    }
};

KORVALT_TEST_MAIN(TestGridEdges)
#include "tst_gridedges.moc"

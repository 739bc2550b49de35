/*
 * Measures how wide a grid column must be to show every cell's text and its header without
 * eliding, then sets the column to that width. wholeTextWidth takes the largest of three widths:
 * each cell's text in that cell's own bold and italic style, the extra texts in the normal or bold
 * font, and the header title with the style's header margin. fitColumnToText applies that width,
 * never going below its minimum.
 */
#include "ui/ColumnFit.h"

#include "ui/Grid.h"

#include <QHeaderView>
#include <QStyle>

#include <algorithm>

namespace korvalt::ui {

namespace {

// The delegate leaves 3 pixels on each side of a cell's text and the grid line
// takes one more; two more keep a text whose advance has a fraction from eliding.
constexpr int CellMargins = 9;

// List cells hold an index into the column's items, so the shown text is that item; an unreadable
// or out-of-range index gives an empty text.
QString shownText(const Grid *grid, int column, int row)
{
    switch (grid->columnKind(column)) {
    case ColumnKind::Text:
    case ColumnKind::Number:
    case ColumnKind::Combo:
        return grid->cellText(column, row);
    case ColumnKind::List: {
        bool ok = false;
        const int index = grid->cellValue(column, row).toInt(&ok);
        return ok ? grid->columnItems(column).value(index) : QString();
    }
    default: // pictures, boxes and bars: no text
        return QString();
    }
}

} // namespace

int wholeTextWidth(const Grid *grid, int column, const QStringList &moreTexts, bool moreBold)
{
    QFont bold = grid->font();
    bold.setBold(true);
    int widest = 0;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QString text = shownText(grid, column, row);
        // Empty cells are skipped, so a column of only pictures or blanks measures 0 unless the
        // extra texts or a title widen it.
        if (text.isEmpty())
            continue;
        CellStyle style;
        grid->styleFor(grid->formattingFor(column, row, false, grid->cellColor(column, row)), style);
        QFont font = grid->font();
        font.setBold(style.bold);
        font.setItalic(style.italic);
        // A cell whose text advances 80 pixels needs 89.
        widest = std::max(widest, QFontMetrics(font).horizontalAdvance(text) + CellMargins);
    }
    const QFontMetrics more(moreBold ? bold : grid->font());
    for (const QString &text : moreTexts)
        widest = std::max(widest, more.horizontalAdvance(text) + CellMargins);

    const QHeaderView *header = grid->horizontalHeader();
    const QString title = grid->headerText(column);
    if (!title.isEmpty()) {
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        // The header counts its style margin on both sides plus one pixel.
        widest = std::max(widest, header->fontMetrics().horizontalAdvance(title) + 2 * margin + 1);
    }
    return widest;
}

void fitColumnToText(Grid *grid, int column, int minimum, const QStringList &moreTexts, bool moreBold)
{
    grid->setColumnWidth(column, std::max(minimum, wholeTextWidth(grid, column, moreTexts, moreBold)));
}

} // namespace korvalt::ui

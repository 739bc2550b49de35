// How much room the grid's texts and figures get: section captions that run on
// over the empty cells of their row, columns fitted to what they show, and
// picture columns that leave the keys' mark room beside a figure.
#include "ui/Grid.h"

#include "ui/GridModel.h"
#include "ui/KeyMark.h"
#include "ui/TextWidth.h"
#include "ui/UsableSize.h"

#include <QHash>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QStyle>

#include <algorithm>

namespace korvalt::ui {

namespace {
// The delegate draws a cell's text 3 pixels in from each side.
constexpr int TextMargins = 6;
// The pictures of an image column, and the box of a tree's row with children.
constexpr int PictureSize = 16;
constexpr int TreeBoxSize = 9;
} // namespace

QSize Grid::figureSize(ColumnKind kind) const
{
    switch (kind) {
    case ColumnKind::Image:
        return QSize(PictureSize, PictureSize);
    case ColumnKind::CheckBox:
        return QSize(style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this),
                     style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this));
    case ColumnKind::Tree:
        return QSize(TreeBoxSize, TreeBoxSize);
    default:
        return QSize();
    }
}

int Grid::figureColumnWidth(ColumnKind kind) const
{
    // A picture or a check box all but fills the row's height: the mark stands
    // beside it. A tree's narrow column keeps its width, the mark its edges.
    if (kind != ColumnKind::Image && kind != ColumnKind::CheckBox)
        return 0;
    return figureSize(kind).width() + 2 * KeyMarkWidth + (showGrid() ? 1 : 0);
}

void Grid::setHeaderCaptionsSpanEmptyCells(bool on)
{
    m_headerSpans = on;
    updateSpans();
}

int Grid::cellSpan(int column, int row) const
{
    return m_model->valid(column, row) ? columnSpan(row, column) : 0;
}

void Grid::updateSpans()
{
    if (m_updateDepth > 0)
        return;
    clearSpans();
    if (!m_headerSpans)
        return;
    for (int row = 0; row < m_model->rowCount(); ++row)
        updateRowSpans(row, true);
}

void Grid::updateRowSpans(int row, bool cleared)
{
    if (!m_headerSpans || !m_model->validRow(row))
        return;
    const auto grey = [this, row](int column) {
        const QColor colour = m_model->row(row).cells[column].color;
        return colour.isValid() && colour.rgb() == headerGrey().rgb();
    };
    const auto textual = [this](int column) {
        const ColumnKind kind = m_model->column(column).kind;
        return kind == ColumnKind::Text || kind == ColumnKind::Number;
    };
    const int columns = m_model->columnCount();
    int column = m_fixedColumns;
    while (column < columns) {
        int end = column + 1;
        if (grey(column) && textual(column) && !m_model->displayText(column, row).isEmpty()) {
            while (end < columns && grey(end) && textual(end) && m_model->displayText(end, row).isEmpty())
                ++end;
        }
        // Just cleared, every cell spans itself alone.
        if (cleared ? end - column > 1 : columnSpan(row, column) != end - column)
            setSpan(row, column, 1, end - column);
        column = end;
    }
}

int Grid::cellFontStyle(int column, int row) const
{
    // The cell's own font style, as the delegate draws it.
    CellStyle style;
    styleFor(formattingFor(column, row, false, cellColor(column, row)), style);
    return (style.bold ? BoldStyle : 0) | (style.italic ? ItalicStyle : 0);
}

QFont Grid::styledFont(int fontStyle) const
{
    QFont font = this->font();
    font.setBold(fontStyle & BoldStyle);
    font.setItalic(fontStyle & ItalicStyle);
    return font;
}

QFont Grid::cellFont(int column, int row) const
{
    return styledFont(cellFontStyle(column, row));
}

int Grid::cellTextRoom(int column, int row) const
{
    int width = 0;
    const int span = std::max(1, columnSpan(row, column));
    for (int c = column; c < column + span && c < m_model->columnCount(); ++c) {
        if (!isColumnHidden(c))
            width += columnWidth(c);
    }
    // A cell is drawn inside the grid line on its right.
    return width - (showGrid() ? 1 : 0) - TextMargins;
}

int Grid::textWidthNeeded(int column, int row) const
{
    if (!m_model->valid(column, row))
        return 0;
    const QString text = m_model->displayText(column, row);
    if (text.isEmpty())
        return 0;
    return textAdvance(cellFont(column, row), text) + TextMargins + (showGrid() ? 1 : 0);
}

int Grid::columnTextWidth(int column, const QStringList &moreTexts, bool moreBold) const
{
    if (!m_model->validColumn(column))
        return 0;
    int width = figureColumnWidth(m_model->column(column).kind);
    const QString header = headerText(column);
    // Whether the grid shows its header, not whether it is on screen now: a window
    // coming back fills its grids before it is shown again.
    if (!header.isEmpty() && horizontalHeader()->isVisibleTo(this)) {
        const QHeaderView *view = horizontalHeader();
        const int margin = view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view);
        width = std::max(width, textAdvance(view->font(), header) + 2 * margin);
    }
    // Rows repeat their texts (cycles, counts): each is measured once per font style.
    QHash<QString, int> measured[FontStyles];
    const int padding = TextMargins + (showGrid() ? 1 : 0);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QString text = m_model->displayText(column, row);
        // A caption running on over the cells after it does not widen its column.
        if (text.isEmpty() || columnSpan(row, column) > 1)
            continue;
        const int style = cellFontStyle(column, row);
        QHash<QString, int> &known = measured[style];
        auto found = known.constFind(text);
        if (found == known.cend())
            found = known.insert(text, textAdvance(styledFont(style), text));
        width = std::max(width, *found + padding);
    }
    QFont moreFont = font();
    moreFont.setBold(moreBold);
    for (const QString &text : moreTexts)
        width = std::max(width, textAdvance(moreFont, text) + padding);
    return width;
}

void Grid::setColumnLeastWidth(int column, int width)
{
    if (!m_model->validColumn(column) || m_model->column(column).leastWidth == width)
        return;
    m_model->column(column).leastWidth = width;
    fitAutoSizeColumns();
    holdLeastContentWidth();
}

int Grid::columnLeastWidth(int column) const
{
    if (!m_model->validColumn(column))
        return 0;
    const int least = m_model->column(column).leastWidth;
    if (least >= 0)
        return least;
    return NameBeginningCharacters * fontMetrics().averageCharWidth() + TextMargins + (showGrid() ? 1 : 0);
}

int Grid::leastTextWidth(int column, const std::function<bool(int row)> &whole) const
{
    if (!m_model->validColumn(column))
        return 0;
    const int beginning = columnLeastWidth(column);
    int width = 0;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const bool showsWhole = whole(row);
        // Once one name needs its beginning, the other names can add nothing.
        if ((!showsWhole && width >= beginning) || columnSpan(row, column) > 1)
            continue;
        const int needed = textWidthNeeded(column, row);
        width = std::max(width, showsWhole ? needed : std::min(needed, beginning));
    }
    return width;
}

void Grid::setColumnShowsNumbers(int column, bool numbers)
{
    if (!m_model->validColumn(column) || m_model->column(column).numbers == numbers)
        return;
    m_model->column(column).numbers = numbers;
    holdLeastContentWidth();
}

bool Grid::columnShowsNumbers(int column) const
{
    return m_model->validColumn(column) && m_model->column(column).numbers;
}

int Grid::fixedColumnsWidth() const
{
    int width = 0;
    for (int column = 0; column < m_fixedColumns && column < m_model->columnCount(); ++column)
        width += isColumnHidden(column) ? 0 : columnWidth(column);
    return width;
}

int Grid::leastContentWidth() const
{
    int names = 0;
    int numbers = 0;
    for (int column = m_fixedColumns; column < m_model->columnCount(); ++column) {
        if (isColumnHidden(column))
            continue;
        const GridColumn &c = m_model->column(column);
        if (c.autoSize)
            names += columnLeastWidth(column);
        else if (c.numbers)
            numbers = std::max(numbers, columnWidth(column));
    }
    // The names show without scrolling; the numbers beside them scroll into view
    // one column at a time.
    return fixedColumnsWidth() + std::max(names, numbers);
}

QString Grid::drawnText(int column, int row, const QFont &font, QRect &textRect) const
{
    const QString text = m_model->displayText(column, row);
    const QFontMetrics metrics(font);
    if (column >= m_fixedColumns && !text.isEmpty()) {
        // Its first digits alone would read as a smaller number: a text the
        // viewport's edge or the fixed columns cut shows that it goes on, in
        // every column, as any of them may hold a figure.
        const int left = fixedColumnsWidth() + TextMargins / 2;
        const int right = viewport()->width() - TextMargins / 2;
        if (textRect.left() >= left && textRect.right() < right)
            return metrics.elidedText(text, Qt::ElideRight, textRect.width());
        const QRect natural =
            QStyle::alignedRect(layoutDirection(), m_model->column(column).cellAlignment,
                                QSize(textAdvance(font, text), textRect.height()), textRect);
        if (natural.left() < left || natural.right() >= right) {
            const Qt::TextElideMode cut = natural.left() < left ? Qt::ElideLeft : Qt::ElideRight;
            textRect.setLeft(std::max(textRect.left(), left));
            textRect.setRight(std::min(textRect.right(), right - 1));
            const QString shown = metrics.elidedText(text, cut, std::max(0, textRect.width()));
            // Too narrow even for the ellipsis: nothing rather than a digit's sliver.
            return textAdvance(font, shown) <= textRect.width() ? shown : QString();
        }
    }
    return metrics.elidedText(text, Qt::ElideRight, textRect.width());
}

QString Grid::shownText(int column, int row) const
{
    if (!m_model->valid(column, row))
        return QString();
    QRect textRect =
        visualRect(m_model->index(row, column)).adjusted(TextMargins / 2, 0, -TextMargins / 2, 0);
    return drawnText(column, row, cellFont(column, row), textRect);
}

void Grid::fitAutoSizeColumns()
{
    if (m_fittingAutoSize)
        return;
    QList<int> autoSized;
    int others = 0;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (isColumnHidden(column))
            continue;
        if (m_model->column(column).autoSize)
            autoSized << column;
        else
            others += columnWidth(column);
    }
    if (autoSized.isEmpty())
        return;
    const QScopedValueRollback<bool> fitting(m_fittingAutoSize, true);
    const int room = std::max(0, viewport()->width() - others);
    const int count = int(autoSized.size());
    for (int i = 0; i < count; ++i) {
        const int share = room / count + (i < room % count ? 1 : 0);
        const int width = std::max({share, columnLeastWidth(autoSized[i]), 1});
        if (columnWidth(autoSized[i]) != width)
            setColumnWidth(autoSized[i], width);
    }
}

void Grid::holdLeastContentWidth()
{
    usable::holdAgain(this);
}

void Grid::fitColumnToTexts(int column, int minimum, const QStringList &moreTexts, bool moreBold)
{
    if (m_model->validColumn(column))
        setColumnWidth(column, std::max(minimum, columnTextWidth(column, moreTexts, moreBold)));
}

} // namespace korvalt::ui

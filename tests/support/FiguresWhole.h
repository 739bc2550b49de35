#pragma once

// Whether a window's figures show whole: an inspector's values in their cells
// and in the box that opens on them; a grid's figures in view whole at some
// place of the sideways scroll bar, beside the fixed columns, and its texts and
// captions, as they are painted, whole or ending in an ellipsis wherever they
// are cut.

#include "ui/Grid.h"
#include "ui/Inspector.h"

#include <QCoreApplication>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QList>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace korvalt::test {

// The box that opens on a spin item shows all of its text: with the cursor at
// its end, its first character is still at the left edge. Drawn first, as the
// line edit scrolls its text when it paints.
inline bool spinBoxShowsWhole(QSpinBox *spin)
{
    auto *edit = spin->findChild<QLineEdit *>();
    if (!edit || edit->text().isEmpty())
        return false;
    edit->setCursorPosition(int(edit->text().size()));
    edit->grab();
    const QPoint left(edit->contentsRect().left() + 1, edit->height() / 2);
    return edit->cursorPositionAt(left) == 0;
}

// An inspector's figures shown: its spin items and numbers, not under a closed
// parent.
inline bool isFigure(const ui::Inspector *ins, int item)
{
    const ui::InspectorItemKind kind = ins->itemKind(item);
    if (kind != ui::InspectorItemKind::Spin && kind != ui::InspectorItemKind::Number)
        return false;
    for (int parent = ins->parentItem(item); parent >= 0; parent = ins->parentItem(parent)) {
        if (!ins->isItemExpanded(parent))
            return false;
    }
    return true;
}

// The values among the inspector's items that `figures` picks (by default the
// figures shown) cut in their cells, or in the box that opens on a spin
// item; empty when all show whole.
inline QString cutFigures(ui::Inspector *ins, const std::function<bool(int item)> &figures = {})
{
    QStringList cut;
    for (int item = 0; item < ins->itemCount(); ++item) {
        if (!(figures ? figures(item) : isFigure(ins, item)))
            continue;
        if (!ins->cutOffText(item, 1).isEmpty())
            cut << QStringLiteral("%1: \"%2\" in its cell").arg(ins->caption(item), ins->cutOffText(item, 1));
        if (ins->itemKind(item) != ui::InspectorItemKind::Spin)
            continue;
        auto *spin = qobject_cast<QSpinBox *>(ins->valueWidget(item));
        QCoreApplication::processEvents();
        if (!spin || !spinBoxShowsWhole(spin))
            cut << QStringLiteral("%1: \"%2\" in its box").arg(ins->caption(item), ins->value(item));
    }
    return cut.join(QStringLiteral(" | "));
}

// The width of the grid's fixed columns, which stand over the others' left end.
inline int fixedWidth(const ui::Grid *grid)
{
    int fixed = 0;
    for (int column = 0; column < grid->fixedColumnCount(); ++column)
        fixed += grid->isColumnHidden(column) ? 0 : grid->columnWidth(column);
    return fixed;
}

namespace painted {

// The key's mark reaches this far into a cell; the text keeps off it.
constexpr int MarkWidth = 3;

// The first and last device pixel across (within `box`) where some pixel
// differs clearly from the background; (-1, -1) when none does.
inline std::pair<int, int> inkAcross(const QImage &image, const QRect &box, QRgb background)
{
    const auto ink = [background](QRgb pixel) {
        return std::max({std::abs(qRed(pixel) - qRed(background)),
                         std::abs(qGreen(pixel) - qGreen(background)),
                         std::abs(qBlue(pixel) - qBlue(background))}) > 64;
    };
    int first = -1;
    int last = -1;
    for (int x = box.left(); x <= box.right(); ++x) {
        for (int y = box.top(); y <= box.bottom(); ++y) {
            if (ink(image.pixel(x, y))) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// The ink of the columns first..last: how high it reaches, and in how many
// runs across it stands (three for the dots of an ellipsis).
inline std::pair<int, int> inkShape(const QImage &image, int first, int last, int top, int bottom,
                                    QRgb background)
{
    int high = -1;
    int low = -1;
    int runs = 0;
    bool inRun = false;
    for (int x = first; x <= last; ++x) {
        bool any = false;
        for (int y = top; y <= bottom; ++y) {
            const QRgb pixel = image.pixel(x, y);
            if (std::max({std::abs(qRed(pixel) - qRed(background)),
                          std::abs(qGreen(pixel) - qGreen(background)),
                          std::abs(qBlue(pixel) - qBlue(background))}) > 64) {
                any = true;
                high = high < 0 ? y : std::min(high, y);
                low = std::max(low, y);
            }
        }
        runs += any && !inRun ? 1 : 0;
        inRun = any;
    }
    return {high < 0 ? 0 : low - high + 1, runs};
}

// The colour most of a box is filled with.
inline QRgb background(const QImage &image, const QRect &box)
{
    QHash<QRgb, int> count;
    QRgb most = 0;
    int mostCount = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const int n = ++count[image.pixel(x, y)];
            if (n > mostCount) {
                mostCount = n;
                most = image.pixel(x, y);
            }
        }
    }
    return most;
}

// A text drawn whole on its own, as a cell of `height` draws it: how wide its
// ink is across and how high, in device pixels.
struct Reference
{
    int width = 0;
    int height = 0;
};

inline Reference reference(const QString &text, const QFont &font, qreal ratio, int height)
{
    const int width = QFontMetrics(font).horizontalAdvance(text) + 40;
    QImage image(QSize(int(std::ceil(width * ratio)), int(std::ceil(height * ratio))), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(20, 0, width - 20, height), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    const QRect band(0, int(std::ceil(MarkWidth * ratio)), image.width(),
                     int(std::floor((height - 2 * MarkWidth) * ratio)));
    const auto [first, last] = inkAcross(image, band, qRgb(255, 255, 255));
    if (first < 0)
        return {};
    return {last - first + 1,
            inkShape(image, first, last, band.top(), band.bottom(), qRgb(255, 255, 255)).first};
}

// The texts of a grid drawn whole in the normal font or in bold, and the
// ellipsis, each in a cell of the height it is drawn in: a font taller than
// the row is cut there as in the grid.
class References
{
public:
    References(const QFont &font, qreal ratio) : m_font(font), m_ratio(ratio) {}

    // The narrower of the text's widths in the two fonts.
    int width(const QString &text, int height)
    {
        const QString key = QString::number(height) + QLatin1Char('|') + text;
        auto found = m_widths.constFind(key);
        if (found == m_widths.cend()) {
            QFont bold = m_font;
            bold.setBold(true);
            found = m_widths.insert(key, std::min(reference(text, m_font, m_ratio, height).width,
                                                  reference(text, bold, m_ratio, height).width));
        }
        return *found;
    }

    // Whether the ink from first to last ends (at its right or left) in an
    // ellipsis: low dots, standing apart, as wide as the font draws them.
    bool endsInEllipsis(const QImage &image, int first, int last, int top, int bottom, QRgb background,
                        int height)
    {
        if (m_ellipsisHeight != height) {
            QFont bold = m_font;
            bold.setBold(true);
            m_ellipsis = reference(QString(QChar(0x2026)), m_font, m_ratio, height);
            const Reference boldDots = reference(QString(QChar(0x2026)), bold, m_ratio, height);
            m_ellipsis.width = std::min(m_ellipsis.width, boldDots.width);
            m_ellipsis.height = std::max(m_ellipsis.height, boldDots.height);
            m_ellipsisHeight = height;
        }
        const int across = m_ellipsis.width - 1;
        if (last - first + 1 < across)
            return false;
        for (const int from : {last - across + 1, first}) {
            const auto [high, runs] = inkShape(image, from, from + across - 1, top, bottom, background);
            if (high <= m_ellipsis.height + int(std::ceil(m_ratio)) && runs >= 2)
                return true;
        }
        return false;
    }

private:
    QFont m_font;
    qreal m_ratio;
    QHash<QString, int> m_widths;
    Reference m_ellipsis;
    int m_ellipsisHeight = -1;
};

// A text that reads as a figure: digits, with at most a unit's few letters.
inline bool looksLikeFigure(const QString &text)
{
    int digits = 0;
    int letters = 0;
    for (const QChar c : text) {
        digits += c.isDigit() ? 1 : 0;
        letters += c.isLetter() ? 1 : 0;
    }
    return digits > 0 && letters <= 3;
}

// A column whose cells show pictures, boxes or bars rather than text.
inline bool drawsFigures(const ui::Grid *grid, int column)
{
    const ui::ColumnKind kind = grid->columnKind(column);
    return kind == ui::ColumnKind::Image || kind == ui::ColumnKind::CheckBox ||
           kind == ui::ColumnKind::Tree || kind == ui::ColumnKind::Progress;
}

} // namespace painted

// The texts the grid shows now, read from what it paints, in every column of
// text: each must show whole, or end in an ellipsis where its column or the
// view's edge (or the fixed columns) cuts it, or show nothing where the room
// left of it is too narrow even for that. `cutInColumn` gets the figures of
// the columns `figures` picks shown whole in view and still elided: cut by
// their own column.
inline QStringList textsCutShort(ui::Grid *grid, const std::function<bool(int column)> &figures = {},
                                 QStringList *cutInColumn = nullptr)
{
    using namespace painted;
    QStringList wrong;
    const QImage image = grid->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    References texts(grid->font(), ratio);
    // A cell is drawn inside the grid line below it.
    const int gridLine = grid->showGrid() ? 1 : 0;
    const int fixed = fixedWidth(grid);
    const QTableView *fixedView = nullptr;
    for (const QTableView *view : grid->findChildren<QTableView *>()) {
        if (view != grid && view->isVisible())
            fixedView = view;
    }
    const int first = std::max(0, grid->rowAt(0));
    int last = grid->rowAt(grid->viewport()->height() - 1);
    if (last < 0)
        last = grid->rowCount() - 1;
    for (int column = 0; column < grid->columnCount(); ++column) {
        if (grid->isColumnHidden(column) || painted::drawsFigures(grid, column))
            continue;
        const bool inFixed = column < grid->fixedColumnCount() && fixedView;
        const QTableView *view = inFixed ? fixedView : grid;
        for (int row = first; row <= last; ++row) {
            if (grid->isRowHidden(row))
                continue;
            const QModelIndex index = grid->model()->index(row, column);
            const QString text = index.data(Qt::DisplayRole).toString();
            const QRect cell = view->visualRect(index);
            // A cell a caption of the row runs over.
            if (text.trimmed().isEmpty() ||
                cell.left() != view->horizontalHeader()->sectionViewportPosition(column))
                continue;
            // A row the viewport's bottom cuts: any text in it is cut across.
            if (cell.top() < 0 || cell.bottom() >= view->viewport()->height())
                continue;
            const int left = inFixed ? cell.left() : std::max(cell.left(), fixed);
            const int right = std::min(cell.right() + 1, view->viewport()->width());
            if (right - left <= 2 * MarkWidth)
                continue;
            const bool wholeInView = left == cell.left() && right == cell.right() + 1;
            const QPoint at = view->viewport()->mapTo(grid, QPoint(0, 0));
            const QRect box(int(std::ceil((at.x() + left + MarkWidth) * ratio)),
                            int(std::ceil((at.y() + cell.top() + MarkWidth) * ratio)),
                            int(std::floor((right - left - 2 * MarkWidth) * ratio)),
                            int(std::floor((cell.height() - 2 * MarkWidth - 1) * ratio)));
            const QRgb fill = painted::background(image, box);
            const auto [inkFirst, inkLast] = inkAcross(image, box, fill);
            const int needed = texts.width(text, cell.height() - gridLine);
            const QString where =
                QStringLiteral("\"%1\" in column %2, row %3").arg(text).arg(column).arg(row);
            // Nothing drawn misleads no one (a window may paint a cell over).
            if (inkFirst < 0)
                continue;
            if (inkLast - inkFirst + 1 >= needed - int(std::ceil(2 * ratio)))
                continue;
            if (!texts.endsInEllipsis(image, inkFirst, inkLast, box.top(), box.bottom(), fill,
                                      cell.height() - gridLine)) {
                wrong << where + QStringLiteral(" cut short: %1 of %2 pixels across, no ellipsis")
                                     .arg(inkLast - inkFirst + 1)
                                     .arg(needed);
            } else if (wholeInView && cutInColumn && figures && figures(column) && looksLikeFigure(text)) {
                *cutInColumn << where + QStringLiteral(" cut in its column");
            }
        }
    }
    return wrong;
}

// The captions the grid's header shows now, read from what it paints: each
// must show whole, or end in an ellipsis where its section, the view's edge or
// the fixed columns cut it, or show nothing where the room left is too narrow
// for more than that. A section showing the sort arrow is not read.
inline QStringList captionsCutShort(ui::Grid *grid)
{
    using namespace painted;
    QStringList wrong;
    if (!grid->horizontalHeader()->isVisible())
        return wrong;
    const QImage image = grid->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    References texts(grid->horizontalHeader()->font(), ratio);
    const int fixed = fixedWidth(grid);
    const QHeaderView *fixedHeader = nullptr;
    for (const QTableView *view : grid->findChildren<QTableView *>()) {
        if (view != grid && view->isVisible())
            fixedHeader = view->horizontalHeader();
    }
    for (int column = 0; column < grid->columnCount(); ++column) {
        const QString text = grid->headerText(column);
        if (grid->isColumnHidden(column) || text.trimmed().isEmpty())
            continue;
        const bool inFixed = column < grid->fixedColumnCount() && fixedHeader;
        const QHeaderView *header = inFixed ? fixedHeader : grid->horizontalHeader();
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == column)
            continue;
        const int section = header->sectionViewportPosition(column);
        const int left = inFixed ? section : std::max(section, fixed);
        const int right = std::min(section + header->sectionSize(column), header->viewport()->width());
        if (right - left <= 2 * MarkWidth)
            continue;
        const int height = header->viewport()->height();
        const QPoint at = header->viewport()->mapTo(grid, QPoint(0, 0));
        const QRect box(int(std::ceil((at.x() + left + MarkWidth) * ratio)),
                        int(std::ceil((at.y() + MarkWidth) * ratio)),
                        int(std::floor((right - left - 2 * MarkWidth) * ratio)),
                        int(std::floor((height - 2 * MarkWidth - 1) * ratio)));
        const QRgb fill = painted::background(image, box);
        const auto [inkFirst, inkLast] = inkAcross(image, box, fill);
        // Nothing drawn where twice the ellipsis would fit hides the caption.
        if (inkFirst < 0 && box.width() >= 2 * texts.width(QString(QChar(0x2026)), height - 1))
            wrong << QStringLiteral("caption \"%1\" of column %2 not drawn in %3 pixels")
                         .arg(text)
                         .arg(column)
                         .arg(box.width());
        if (inkFirst < 0)
            continue;
        if (inkLast - inkFirst + 1 >= texts.width(text, height - 1) - int(std::ceil(2 * ratio)))
            continue;
        if (!texts.endsInEllipsis(image, inkFirst, inkLast, box.top(), box.bottom(), fill, height - 1))
            wrong << QStringLiteral(
                         "caption \"%1\" of column %2 cut short: %3 of %4 pixels across, no ellipsis")
                         .arg(text)
                         .arg(column)
                         .arg(inkLast - inkFirst + 1)
                         .arg(texts.width(text, height - 1));
    }
    return wrong;
}

// The columns among `columns` whose figures their column cuts, or that no place
// of the sideways scroll bar shows whole beside the fixed columns; and at each
// place tried, any text of any column drawn cut short (textsCutShort), and any
// caption (captionsCutShort). Empty when every figure can be read whole. The
// scroll bar is left where it was.
inline QString numbersOutOfReach(ui::Grid *grid, const QList<int> &columns)
{
    QStringList wrong;
    const int fixed = fixedWidth(grid);
    QScrollBar *bar = grid->horizontalScrollBar();
    const int was = bar->value();
    // Places that show each column at the fixed columns' edge and at the far
    // edge, and cut by each: a scroll by columns has few places, all are tried.
    QList<int> places{was, bar->minimum(), bar->maximum()};
    const bool byPixels = grid->horizontalScrollMode() == QAbstractItemView::ScrollPerPixel;
    if (!byPixels) {
        for (int value = bar->minimum(); value <= bar->maximum(); ++value)
            places << value;
    }
    for (int column = 0; column < grid->columnCount() && byPixels; ++column) {
        if (grid->isColumnHidden(column))
            continue;
        const int left = grid->horizontalHeader()->sectionPosition(column);
        const int width = grid->columnWidth(column);
        const int viewport = grid->viewport()->width();
        for (const int value :
             {left - fixed, left - fixed + width / 2, left + width - viewport, left + width / 2 - viewport})
            places << std::clamp(value, bar->minimum(), bar->maximum());
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    QList<int> reached;
    QStringList cutInColumn;
    const auto listed = [&columns](int column) { return columns.contains(column); };
    for (const int value : places) {
        bar->setValue(value);
        QCoreApplication::processEvents();
        for (const QString &cut : textsCutShort(grid, listed, &cutInColumn) + captionsCutShort(grid)) {
            if (!wrong.contains(cut))
                wrong << cut;
        }
        for (const int column : columns) {
            if (column < grid->fixedColumnCount()) {
                reached << column;
                continue;
            }
            const int left = grid->columnViewportPosition(column);
            if (left >= fixed && left + grid->columnWidth(column) <= grid->viewport()->width())
                reached << column;
        }
    }
    bar->setValue(was);
    QCoreApplication::processEvents();
    cutInColumn.removeDuplicates();
    wrong << cutInColumn;
    for (const int column : columns) {
        if (!grid->isColumnHidden(column) && !reached.contains(column))
            wrong << QStringLiteral("column %1 (%2 wide) never whole in %3 beside %4")
                         .arg(column)
                         .arg(grid->columnWidth(column))
                         .arg(grid->viewport()->width())
                         .arg(fixed);
    }
    return wrong.join(QStringLiteral(" | "));
}

// The columns of the grid that show figures, as what they show reads: every
// column of text with a figure in it.
inline QList<int> figureColumns(const ui::Grid *grid)
{
    QList<int> columns;
    for (int column = 0; column < grid->columnCount(); ++column) {
        if (grid->isColumnHidden(column) || painted::drawsFigures(grid, column))
            continue;
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (painted::looksLikeFigure(
                    grid->model()->index(row, column).data(Qt::DisplayRole).toString())) {
                columns << column;
                break;
            }
        }
    }
    return columns;
}

} // namespace korvalt::test

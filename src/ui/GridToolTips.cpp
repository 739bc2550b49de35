// Tooltips of the grid: a cell whose text, or a header whose caption, its
// column, the view's edge or the fixed columns cut shows the whole text.
#include "ui/Grid.h"

#include "ui/GridDelegate.h"
#include "ui/GridModel.h"
#include "ui/TextWidth.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

namespace korvalt::ui {

QString Grid::cutOffText(int column, int row) const
{
    if (!m_model->valid(column, row))
        return QString();
    const QString text = m_model->displayText(column, row);
    if (text.isEmpty())
        return QString();
    // An empty result means the text fits; otherwise the whole text is returned for the tooltip.
    return textAdvance(cellFont(column, row), text) > cellTextRoom(column, row) ? text : QString();
}

// When the text fits its cell by width, the cell still counts as cut when shownText differs from
// the full display text.
QString Grid::cutText(int column, int row) const
{
    const QString cut = cutOffText(column, row);
    if (!cut.isEmpty() || !m_model->valid(column, row))
        return cut;
    const QString text = m_model->displayText(column, row);
    return shownText(column, row) == text ? QString() : text;
}

QString Grid::cutOffHeaderText(int column) const
{
    const QString text = headerText(column);
    if (text.isEmpty())
        return QString();
    const QHeaderView *header = horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // The room is the section width less the style's header margin on both sides; a 120-pixel
    // section with a 4-pixel margin leaves 112.
    const int room = header->sectionSize(column) - 2 * margin;
    return textAdvance(header->font(), text) > room ? text : QString();
}

QString Grid::cutHeaderText(int column) const
{
    const QString cut = cutOffHeaderText(column);
    if (!cut.isEmpty())
        return cut;
    const QString text = headerText(column);
    // Columns under the fixed part are drawn by the frozen view's header, so that header's shown
    // text is the one to compare.
    const QHeaderView *shown =
        column < m_fixedColumns && m_frozen ? m_frozen->horizontalHeader() : horizontalHeader();
    const auto *header = static_cast<const GridHeader *>(shown);
    return text.isEmpty() || header->shownText(column) == text ? QString() : text;
}

bool Grid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *header = qobject_cast<QHeaderView *>(watched->parent());
        // Tooltip events arrive at a header's viewport, whose parent is the header; this check
        // tells it apart from other watched objects.
        if (header && header->viewport() == watched) {
            auto *help = static_cast<QHelpEvent *>(event);
            const QString text = cutHeaderText(header->logicalIndexAt(help->pos()));
            if (text.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), text, header->viewport());
            // The event is consumed either way, so the header's own tooltip handling never shows a
            // second tip.
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

} // namespace korvalt::ui

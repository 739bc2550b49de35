/*
 * Draws, edits and explains the cells of a Grid, and draws its column captions. GridDelegate reads
 * values and column kinds from GridModel. It asks the Grid for colours, formatting, the text as
 * drawn and whether a cell carries the keys' mark. Each figure painter returns the rectangle it
 * drew so that paintKeyMark can leave it whole. Edits go back through Grid::applyEdit, not through
 * the item model Qt passes in. GridHeader lets QHeaderView draw a section with its caption
 * blanked, then draws the caption itself, narrowed by cutLabel and elided on the side that cuts
 * it.
 */
#include "ui/GridDelegate.h"

#include "ui/Grid.h"
#include "ui/GridModel.h"
#include "ui/KeyMark.h"
#include "ui/PasteBlocker.h"
#include "ui/TextWidth.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyleOptionHeaderV2>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace korvalt::ui {

namespace {
// A cell's text is drawn this far in from each side.
constexpr int CellTextMargin = 3;
} // namespace

// The grid is the QObject parent, so the delegate is deleted with it.
GridDelegate::GridDelegate(Grid *grid, GridModel *model)
    : QStyledItemDelegate(grid), m_grid(grid), m_model(model)
{
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    const int column = index.column();
    const int row = index.row();
    // An index outside the model's cells draws nothing, not even the background.
    if (!m_model->valid(column, row))
        return;
    // A selected cell paints as unselected whenever the grid does not paint its selection.
    const bool selected = (option.state & QStyle::State_Selected) && m_grid->selectionPainted();
    const QColor fill = m_grid->backgroundFor(column, row, selected);
    const CellFormatting cell =
        m_grid->formattingFor(column, row, selected, m_model->row(row).cells[column].color);
    CellStyle style;
    m_grid->styleFor(cell, style);

    // The save and restore keep the font and pen changes from reaching customDraw and the key
    // mark.
    painter->save();
    painter->fillRect(option.rect, fill);
    QFont font = option.font;
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strikeOut);
    painter->setFont(font);
    painter->setPen(style.textColor);

    const GridColumn &c = m_model->column(column);
    const QRect rect = option.rect;
    QRect figure;
    switch (c.kind) {
    case ColumnKind::Image:
        figure = paintImage(painter, rect, c, row, column);
        break;
    case ColumnKind::Tree:
        figure = paintTree(painter, rect, row, style.textColor);
        break;
    case ColumnKind::CheckBox:
        figure = paintCheck(painter, option, rect, m_model->row(row).cells[column].value.toBool());
        break;
    case ColumnKind::Progress:
        figure = paintProgress(painter, option, rect, m_model->row(row).cells[column].value.toInt());
        break;
    default: {
        // With the 3-pixel margin, a cell at x 0 and 100 wide gives a text rectangle from x 3, 94
        // wide.
        QRect textRect = rect.adjusted(CellTextMargin, 0, -CellTextMargin, 0);
        // drawnText may narrow textRect, which is passed by reference, where the viewport's edge
        // or the fixed columns cut the cell. The text is then drawn in that narrowed rectangle.
        const QString text = m_grid->drawnText(column, row, font, textRect);
        painter->drawText(textRect, int(c.cellAlignment), text);
        break;
    }
    }
    painter->restore();

    painter->save();
    // The clip keeps the grid's custom drawing inside this cell.
    painter->setClipRect(rect);
    m_grid->customDraw(*painter, rect, cell);
    painter->restore();

    // Over whatever the window drew: a covered cell may be current too.
    if (m_grid->showsKeyMark(column, row))
        paintKeyMark(*painter, rect, m_grid->palette(), figure);
}

// A Combo column gets a combo box listing the column's items; every other kind gets a frameless
// line edit.
QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                    const QModelIndex &index) const
{
    const GridColumn &c = m_model->column(index.column());
    if (c.kind == ColumnKind::Combo) {
        auto *combo = new QComboBox(parent);
        combo->addItems(c.items);
        return combo;
    }
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    if (c.kind == ColumnKind::Number) {
        // Digits with one optional fraction: the fraction is cut when the edit is applied.
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?\\d*([.,]\\d*)?$")), edit));
        disablePaste(edit);
    }
    return edit;
}

// findText gives -1 for a text not among the items, which leaves the combo with no current item.
void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = m_model->text(index.column(), index.row());
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        combo->setCurrentIndex(combo->findText(text));
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(text);
        // Everything is selected, so typing replaces the old text.
        edit->selectAll();
    }
}

// The model argument is unused: every edit goes through Grid::applyEdit.
void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    const int column = index.column();
    const GridColumn &c = m_model->column(column);
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        m_grid->applyEdit(column, index.row(), combo->currentText());
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        if (c.kind == ColumnKind::Number) {
            // Example: " -3,7 " becomes "-3.7", then -3.7, is truncated to -3 and clamped. With a
            // minimum of 0 it is stored as 0.
            QString text = edit->text().trimmed();
            text.replace(QLatin1Char(','), QLatin1Char('.'));
            bool ok = false;
            double number = text.toDouble(&ok);
            // Empty or unparseable text, infinity and NaN all become 0 before the clamp, so a
            // column whose minimum is above 0 stores its minimum.
            if (!ok || !std::isfinite(number))
                number = 0;
            // std::clamp expects the column's minimum not to exceed its maximum.
            const double whole = std::clamp(std::trunc(number), double(c.minimum), double(c.maximum));
            m_grid->applyEdit(column, index.row(), int(whole));
        } else {
            m_grid->applyEdit(column, index.row(), edit->text());
        }
    }
}

// Only tooltip events are handled here. Any other help event goes to the base class.
bool GridDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                             const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // cutText gives an empty string for a cell shown whole, which hides any tooltip left showing.
    const QString text = index.isValid() ? m_grid->cutText(index.column(), index.row()) : QString();
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
    return true;
}

// The cell's value must read as an int indexing the column's images; otherwise nothing is drawn
// and the rectangle is empty.
QRect GridDelegate::paintImage(QPainter *painter, const QRect &rect, const GridColumn &c, int row,
                               int column) const
{
    bool ok = false;
    const int i = m_model->row(row).cells[column].value.toInt(&ok);
    if (!ok || i < 0 || i >= c.images.size())
        return QRect();
    const QSize size = m_grid->figureSize(ColumnKind::Image);
    // The picture is centred. In a 40×20 cell at (0,0) with 16-pixel pictures, the target is
    // (12,2,16,16).
    const QRect target(rect.x() + (rect.width() - size.width()) / 2,
                       rect.y() + (rect.height() - size.height()) / 2, size.width(), size.height());
    c.images.at(i).paint(painter, target);
    return target;
}

// A row with children gets a box with a minus sign, plus a vertical bar while collapsed. A child
// row gets dotted connecting lines.
QRect GridDelegate::paintTree(QPainter *painter, const QRect &rect, int row, const QColor &lineColor) const
{
    const QPoint centre = rect.center();
    if (m_model->hasChildren(row)) {
        // Filled rather than stroked, as the keys' mark: in place on every scale.
        const QSize size = m_grid->figureSize(ColumnKind::Tree);
        const QRect box(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                        size.height());
        painter->fillRect(box, lineColor.isValid() ? lineColor : QColor(Qt::black));
        painter->fillRect(box.adjusted(1, 1, -1, -1), Qt::white);
        // With the 9-pixel box, arm is 9/2−2 = 2, so each stroke is 5 pixels long across the
        // centre.
        const int arm = size.width() / 2 - 2;
        painter->fillRect(QRect(centre.x() - arm, centre.y(), 2 * arm + 1, 1), Qt::black);
        if (!m_model->row(row).expanded)
            painter->fillRect(QRect(centre.x(), centre.y() - arm, 1, 2 * arm + 1), Qt::black);
        return box;
    }
    if (m_model->row(row).parent >= 0) {
        // A child: a line from the parent down and across to the row.
        const bool last = row + 1 >= m_model->rowCount() || m_model->level(row + 1) < m_model->level(row);
        QPen pen(lineColor.isValid() ? lineColor : QColor(Qt::gray));
        pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        painter->drawLine(centre.x(), rect.top(), centre.x(), last ? centre.y() : rect.bottom());
        painter->drawLine(centre.x(), centre.y(), rect.right(), centre.y());
    }
    // The lines run on into the rows above and below: the mark crosses them at the edge.
    return QRect();
}

// The indicator uses the style's own check box size, centred in the cell, and always drawn
// enabled.
QRect GridDelegate::paintCheck(QPainter *painter, const QStyleOptionViewItem &option, const QRect &rect,
                               bool checked) const
{
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    QStyleOptionButton box;
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, option.widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, option.widget);
    box.rect = QRect(rect.x() + (rect.width() - w) / 2, rect.y() + (rect.height() - h) / 2, w, h);
    box.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
    return box.rect;
}

// The bar is inset by KeyMarkWidth+1 on each side and 2 pixels top and bottom.
QRect GridDelegate::paintProgress(QPainter *painter, const QStyleOptionViewItem &option, const QRect &rect,
                                  int percent) const
{
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    QStyleOptionProgressBar bar;
    // The bar all but fills the row's height: the mark stands beside it.
    constexpr int Side = KeyMarkWidth + 1;
    bar.rect = rect.adjusted(Side, 2, -Side, -2);
    bar.minimum = 0;
    bar.maximum = 100;
    // Percent is clamped to 0–100, so 150 is drawn full and labelled "100%".
    bar.progress = std::clamp(percent, 0, 100);
    bar.text = QString::number(bar.progress) + QLatin1Char('%');
    bar.textVisible = true;
    bar.textAlignment = Qt::AlignCenter;
    bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    style->drawControl(QStyle::CE_ProgressBar, &bar, painter, option.widget);
    // A style may draw the bar's frame a pixel out of its rectangle.
    return bar.rect.adjusted(-1, -1, 1, 1);
}

// --- the header ---------------------------------------------------------------

GridHeader::GridHeader(Grid *grid, QWidget *parent) : QHeaderView(Qt::Horizontal, parent), m_grid(grid)
{
    // As the one a table view makes: a click on a caption sorts.
    setSectionsClickable(true);
}

// The fixed columns' captions are skipped in the grid's own header, where the fixed-column view
// covers them.
bool GridHeader::cutLabel(int column, const QRect &rect, QRect &label, Qt::TextElideMode &elide) const
{
    const QString text = m_grid->headerText(column);
    // The grid's own header: the fixed columns' captions show in their view,
    // laid over its left end.
    const bool own = this == m_grid->horizontalHeader();
    if (text.isEmpty() || (own && column < m_grid->fixedColumnCount()))
        return false;
    QStyleOptionHeaderV2 option;
    initStyleOption(&option);
    QHeaderView::initStyleOptionForIndex(&option, column);
    option.rect = rect;
    label = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
    int fixed = 0;
    // fixed is the summed width of the visible fixed columns, the part of the viewport's left end
    // they hide.
    for (int c = 0; own && c < m_grid->fixedColumnCount(); ++c)
        fixed += m_grid->isColumnHidden(c) ? 0 : m_grid->columnWidth(c);
    // Where the edge or the fixed columns cut it, a caption keeps the margin of
    // the cells' texts: it shows "..." wherever they do.
    const int left = rect.left() < fixed ? std::max(label.left(), fixed + CellTextMargin) : label.left();
    // right is exclusive. Example: viewport 200 wide, label from 153 to 246 in a section reaching
    // past 200: right = min(247, 197) = 197.
    const int right = rect.right() >= viewport()->width()
                          ? std::min(label.right() + 1, viewport()->width() - CellTextMargin)
                          : label.right() + 1;
    // natural is where the caption would stand at full width. A 60-pixel left-aligned caption
    // spans 153–212 and crosses 197, so it is cut with ElideRight and the label becomes 153–196.
    const QRect natural = QStyle::alignedRect(layoutDirection(), option.textAlignment,
                                              QSize(textAdvance(font(), text), label.height()), label);
    if (natural.left() >= left && natural.right() < right)
        return false;
    elide = natural.left() < left ? Qt::ElideLeft : Qt::ElideRight;
    label.setLeft(left);
    label.setRight(right - 1);
    return true;
}

// The section rectangle here matches what paintSection receives, so the text returned is the text
// drawn. Hidden or out-of-range columns give an empty string.
QString GridHeader::shownText(int column) const
{
    if (column < 0 || column >= count() || isSectionHidden(column))
        return QString();
    const QString text = m_grid->headerText(column);
    const QRect rect(sectionViewportPosition(column), 0, sectionSize(column), viewport()->height());
    QRect label;
    Qt::TextElideMode elide = Qt::ElideRight;
    if (!cutLabel(column, rect, label, elide))
        return text;
    // The width is floored at 0 because left and right can cross in a very narrow section.
    const QString shown = fontMetrics().elidedText(text, elide, std::max(0, label.width()));
    // Too narrow even for the ellipsis: nothing rather than a letter's sliver.
    return textAdvance(font(), shown) <= label.width() ? shown : QString();
}

// Only the section named by m_withoutText loses its caption, so the base class draws its
// background and frame alone.
void GridHeader::initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    if (logicalIndex == m_withoutText)
        option->text.clear();
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QRect label;
    Qt::TextElideMode elide = Qt::ElideRight;
    if (!cutLabel(logicalIndex, rect, label, elide)) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // The section as the style draws it, then its caption where it can be read.
    // The style leaves the painter clipped to nothing when it was not clipped.
    painter->save();
    // m_withoutText is set only around the base call. It is mutable because painting is const.
    m_withoutText = logicalIndex;
    QHeaderView::paintSection(painter, rect, logicalIndex);
    m_withoutText = -1;
    painter->restore();
    QStyleOptionHeaderV2 option;
    initStyleOption(&option);
    // The base version is called directly. m_withoutText is already back at -1 anyway.
    QHeaderView::initStyleOptionForIndex(&option, logicalIndex);
    option.rect = label;
    option.text = shownText(logicalIndex);
    // shownText has already elided the caption; ElideNone keeps the style from eliding it again.
    option.textElideMode = Qt::ElideNone;
    painter->save();
    // The clip keeps the caption inside its section.
    painter->setClipRect(rect);
    style()->drawControl(QStyle::CE_HeaderLabel, &option, painter, this);
    painter->restore();
}

} // namespace korvalt::ui

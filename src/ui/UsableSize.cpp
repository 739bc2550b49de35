/*
 * Works out the least size a scroll view needs to stay of use, and holds it as that view's minimum
 * size. viewSize adds a content area to the frame and to any scroll bar that is not switched off.
 * The content area is a count of average characters across, raised to a LeastWidth view's own
 * need, and a fixed count of rows or lines down. holdViews sets that size on each item view and
 * text edit of the window's own top level that no other scroll area encloses, then makes every
 * widget measure again. holdAgain later re-applies only the width, and only to views that already
 * carry a minimum width.
 */
#include "ui/UsableSize.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeView>

#include <algorithm>

namespace korvalt::ui::usable {

namespace {

// An absent or hidden header takes no height; a shown one counts at its preferred height.
int headerHeight(const QHeaderView *header)
{
    return header && !header->isHidden() ? header->sizeHint().height() : 0;
}

// A table's rows all share its vertical header's default section size. Other views measure their
// first row when the root has one. None goes below one line of the font, so an empty list still
// keeps rows of text height.
int rowHeight(const QAbstractItemView *view)
{
    if (const auto *table = qobject_cast<const QTableView *>(view))
        return table->verticalHeader()->defaultSectionSize();
    const QAbstractItemModel *model = view->model();
    const int first = model && model->rowCount(view->rootIndex()) > 0 ? view->sizeHintForRow(0) : 0;
    return std::max(first, view->fontMetrics().height());
}

// The document margin counts on both sides, so a margin of 4.0 gives 8.
int textMargins(const QAbstractScrollArea *view)
{
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(view))
        return 2 * qRound(plain->document()->documentMargin());
    if (const auto *rich = qobject_cast<const QTextEdit *>(view))
        return 2 * qRound(rich->document()->documentMargin());
    return 0;
}

// The height of what the view shows inside its frame and scroll bars.
int contentHeight(const QAbstractScrollArea *view)
{
    // With ViewRows at 3, 20-pixel rows and a 24-pixel header, this gives 24 + 60 = 84.
    if (const auto *table = qobject_cast<const QTableView *>(view))
        return headerHeight(table->horizontalHeader()) + ViewRows * rowHeight(table);
    if (const auto *tree = qobject_cast<const QTreeView *>(view))
        return headerHeight(tree->header()) + ViewRows * rowHeight(tree);
    if (const auto *list = qobject_cast<const QListView *>(view))
        return ListLines * rowHeight(list);
    // Anything else here is a text edit: ListLines lines of the font plus its document margins.
    return ListLines * view->fontMetrics().lineSpacing() + textMargins(view);
}

int scrollBarExtent(const QScrollBar *bar, Qt::ScrollBarPolicy policy, Qt::Orientation orientation)
{
    // Any policy other than always-off reserves the bar, even while it is hidden, so the bar
    // appearing later does not eat into the content.
    if (policy == Qt::ScrollBarAlwaysOff)
        return 0;
    const QSize hint = bar->sizeHint();
    return orientation == Qt::Horizontal ? hint.height() : hint.width();
}

} // namespace

QSize viewSize(const QAbstractScrollArea *view)
{
    const int frame = 2 * view->frameWidth();
    // With Characters at 20 and a 7-pixel average character this is 140. A LeastWidth view that
    // needs 180 raises it to 180, and one that needs 100 leaves it at 140.
    int across = Characters * view->fontMetrics().averageCharWidth();
    if (const auto *least = dynamic_cast<const LeastWidth *>(view))
        across = std::max(across, least->leastContentWidth());
    const int width =
        across + frame +
        scrollBarExtent(view->verticalScrollBar(), view->verticalScrollBarPolicy(), Qt::Vertical);
    const int height =
        contentHeight(view) + frame +
        scrollBarExtent(view->horizontalScrollBar(), view->horizontalScrollBarPolicy(), Qt::Horizontal);
    return {width, height};
}

void holdViews(QWidget *window)
{
    const QList<QAbstractScrollArea *> views = window->findChildren<QAbstractScrollArea *>();
    for (QAbstractScrollArea *view : views) {
        // Only item views and text edits are held; other scroll areas, such as plain scroll areas,
        // are sized by their layouts.
        if (!qobject_cast<QAbstractItemView *>(view) && !qobject_cast<QPlainTextEdit *>(view) &&
            !qobject_cast<QTextEdit *>(view))
            continue;
        if (view->window() != window->window())
            continue; // a pop-up's
        // A view with a scroll area between it and the window is part of that outer view, such as
        // its header or editor, and is sized with it.
        bool part = false;
        for (const QWidget *p = view->parentWidget(); p && p != window && !part; p = p->parentWidget())
            part = qobject_cast<const QAbstractScrollArea *>(p) != nullptr;
        if (!part)
            view->setMinimumSize(viewSize(view));
    }
    // Every panel measures again: a layout measured before the window was shown,
    // or one a change inside did not reach (a panel holding a splitter's panel),
    // would keep an older, smaller need, and its splitter would squeeze it below.
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    // Only widgets of this top level are asked to measure again; widgets of a pop-up keep their
    // own geometry.
    for (QWidget *widget : widgets) {
        if (widget->window() == window->window())
            widget->updateGeometry();
    }
    window->updateGeometry();
}

void holdAgain(QAbstractScrollArea *view)
{
    // Only a view that already has a minimum width gets a new one. Its height stays as it was
    // held.
    if (view->minimumWidth() > 0)
        view->setMinimumWidth(viewSize(view).width());
}

} // namespace korvalt::ui::usable

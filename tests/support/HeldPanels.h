#pragma once

#include "support/FiguresWhole.h"
#include "support/Patience.h"
#include "ui/Grid.h"
#include "ui/Inspector.h"
#include "ui/MdiChild.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>
#include <QWidget>

#include <climits>
#include <functional>

namespace korvalt::test {

// Qt Test data rows, column "stored", of stored sizes no drag can leave: beyond
// any screen, the largest int, none, negative.
inline void addUnheldStoredSizeRows()
{
    QTest::addColumn<int>("stored");
    for (const int stored : {5000, INT_MAX, 0, -1})
        QTest::addRow("%d", stored) << stored;
}

// The same rows and one more for panel sizes: a panel an earlier version let the
// user drag to nothing.
inline void addStoredPanelSizeRows()
{
    addUnheldStoredSizeRows();
    QTest::addRow("1") << 1;
}

namespace held_panels {

inline QString nameOf(const QObject *o)
{
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
}

// A view of the window itself: not a part of another view (a header, frozen
// columns, an editor in a cell) nor of a pop-up.
inline bool ownView(const QWidget &window, const QAbstractScrollArea *view)
{
    if (view->window() != window.window() || !view->isVisible())
        return false;
    for (const QWidget *p = view->parentWidget(); p && p != &window; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea *>(p))
            return false;
    }
    return qobject_cast<const QAbstractItemView *>(view) || qobject_cast<const QPlainTextEdit *>(view) ||
           qobject_cast<const QTextEdit *>(view);
}

// How many rows the view shows whole, and how many it should at least: three of
// a grid or an inspector, two of a list or a note.
inline std::pair<int, int> rowsShown(const QAbstractScrollArea *view)
{
    int row = view->fontMetrics().lineSpacing();
    int wanted = 2;
    if (const auto *table = qobject_cast<const QTableView *>(view)) {
        row = table->verticalHeader()->defaultSectionSize();
        wanted = 3;
    } else if (const auto *items = qobject_cast<const QAbstractItemView *>(view)) {
        if (items->model() && items->model()->rowCount(items->rootIndex()) > 0)
            row = std::max(row, items->sizeHintForRow(0));
        wanted = qobject_cast<const QTreeView *>(view) ? 3 : 2;
    }
    return {view->viewport()->height() / std::max(1, row), wanted};
}

// A control is shown whole when nothing around it, up to the window, cuts it.
inline bool shownWhole(const QWidget &window, const QWidget *control)
{
    QRect rect = control->rect();
    for (const QWidget *w = control; w != &window; w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        if (!parent)
            return false;
        rect.translate(w->pos());
        if (!parent->rect().contains(rect))
            return false;
    }
    return control->height() >= control->minimumSizeHint().height();
}

} // namespace held_panels

// What of a window's panels is not of use: a panel of a splitter outside the
// splitter or without width or height; a view that shows fewer than three rows of
// a grid or an inspector, two of a list or a note, or fewer than twenty
// characters across; a control of a panel (a button, a box, an edit) not shown
// whole; an inspector whose values are pushed out of view or whose figures are
// cut; a grid's column of figures that no place of its scroll bar shows whole,
// or a text of any column painted cut short without an ellipsis.
// Empty when everything is of use.
inline QString unheldPanels(const QWidget &window)
{
    using namespace held_panels;
    QStringList wrong;
    for (const QSplitter *splitter : window.findChildren<QSplitter *>()) {
        if (!splitter->isVisible())
            continue;
        for (int i = 0; i < splitter->count(); ++i) {
            const QWidget *panel = splitter->widget(i);
            if (!panel->isVisible())
                continue;
            if (panel->width() < 1 || panel->height() < 1 || !splitter->rect().contains(panel->geometry()))
                wrong << QStringLiteral("%1 in %2").arg(nameOf(panel), nameOf(splitter));
        }
    }
    for (const QAbstractScrollArea *view : window.findChildren<QAbstractScrollArea *>()) {
        if (!ownView(window, view))
            continue;
        const auto [rows, wanted] = rowsShown(view);
        const int across = view->viewport()->width() / std::max(1, view->fontMetrics().averageCharWidth());
        if (rows < wanted || across < 20)
            wrong << QStringLiteral("%1 shows %2 rows of %3 characters")
                         .arg(nameOf(view))
                         .arg(rows)
                         .arg(across);
    }
    for (const QWidget *control : window.findChildren<QWidget *>()) {
        if (!(qobject_cast<const QAbstractButton *>(control) || qobject_cast<const QComboBox *>(control) ||
              qobject_cast<const QLineEdit *>(control) || qobject_cast<const QAbstractSpinBox *>(control)))
            continue;
        if (!control->isVisible() || control->window() != window.window())
            continue;
        bool inView = false;
        for (const QWidget *p = control->parentWidget(); p && p != &window && !inView; p = p->parentWidget())
            inView = qobject_cast<const QAbstractScrollArea *>(p) != nullptr;
        if (!inView && !shownWhole(window, control))
            wrong << QStringLiteral("%1 cut").arg(nameOf(control));
    }
    for (const ui::Inspector *ins : window.findChildren<ui::Inspector *>()) {
        if (!ins->isVisible())
            continue;
        if (ins->captionWidth() < 1 || ins->captionWidth() >= ins->viewport()->width() ||
            ins->horizontalScrollBar()->maximum() > 0)
            wrong << QStringLiteral("%1 captions %2 of %3")
                         .arg(nameOf(ins))
                         .arg(ins->captionWidth())
                         .arg(ins->viewport()->width());
        for (int item = 0; item < ins->itemCount(); ++item) {
            if (isFigure(ins, item) && !ins->cutOffText(item, 1).isEmpty())
                wrong << QStringLiteral("%1 cuts %2").arg(nameOf(ins), ins->cutOffText(item, 1));
        }
    }
    for (ui::Grid *grid : window.findChildren<ui::Grid *>()) {
        if (!ownView(window, grid))
            continue;
        // Read from what the columns show, not from what the window marked.
        const QString out = numbersOutOfReach(grid, figureColumns(grid));
        if (!out.isEmpty())
            wrong << QStringLiteral("%1: %2").arg(nameOf(grid), out);
    }
    return wrong.join(QStringLiteral(", "));
}

// The window made by `make` (with the work area as its parent) hosted as the main
// window hosts its children, in a work area of the default main window: added,
// shown and activated; at its normal size; maximised; minimised on losing the
// focus and back; after the layout reset; maximised in a smaller main window; at
// its normal size made as small as the user can drag it. What is not of use at
// each step (unheldPanels, or the window reaching out of the work area), each
// after its step. The window is closed at the end, minimised, which writes its
// sizes.
inline QString unheldInMdiArea(const std::function<MdiChild *(QWidget *parent)> &make)
{
    QMdiArea area;
    area.resize(1235, 687);
    area.show();
    if (!test::waitExposed(&area))
        return QStringLiteral("no work area");
    QPointer<MdiChild> window = make(&area);
    QMdiSubWindow *sub = area.addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    area.setActiveSubWindow(sub);
    QStringList wrong;
    const auto check = [&](const char *step) {
        QCoreApplication::processEvents();
        QString unheld = unheldPanels(*window);
        const QRect placed(window->mapTo(area.viewport(), QPoint(0, 0)), window->size());
        if (!area.viewport()->rect().contains(placed))
            unheld += QStringLiteral(" out of the work area");
        if (!unheld.isEmpty())
            wrong << QStringLiteral("%1: %2").arg(QLatin1String(step), unheld);
    };
    window->activated();
    check("activated");
    sub->showNormal();
    check("normal");
    sub->showMaximized();
    check("maximised");
    window->deactivated();
    window->activated();
    check("back");
    window->resetLayout();
    check("layout reset");
    sub->showMaximized();
    area.resize(1000, 500);
    check("smaller");
    sub->showNormal();
    sub->setGeometry(QRect(QPoint(0, 0), sub->minimumSizeHint()));
    check("smallest");
    // Closed minimised, as the main window closes the children it does not show.
    window->deactivated();
    sub->close();
    return wrong.join(QStringLiteral("; "));
}

} // namespace korvalt::test

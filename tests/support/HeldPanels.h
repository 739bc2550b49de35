#pragma once

#include "ui/Inspector.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <climits>

namespace korvalt::test {

// Qt Test data rows, column "stored", of stored sizes no drag can leave: beyond
// any screen, the largest int, none, negative.
inline void addUnheldStoredSizeRows()
{
    QTest::addColumn<int>("stored");
    for (const int stored : {5000, INT_MAX, 0, -1})
        QTest::addRow("%d", stored) << stored;
}

// What of a window's panels and inspectors is not held to its room: a panel of a
// splitter outside the splitter or without width or height, an inspector whose
// values are pushed out of view. Empty when everything is in view.
inline QString unheldPanels(const QWidget &window)
{
    QStringList wrong;
    const auto name = [](const QObject *o) {
        return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                         : o->objectName();
    };
    for (const QSplitter *splitter : window.findChildren<QSplitter *>()) {
        if (!splitter->isVisible())
            continue;
        for (int i = 0; i < splitter->count(); ++i) {
            const QWidget *panel = splitter->widget(i);
            if (!panel->isVisible())
                continue;
            if (panel->width() < 1 || panel->height() < 1 || !splitter->rect().contains(panel->geometry()))
                wrong << QStringLiteral("%1 in %2").arg(name(panel), name(splitter));
        }
    }
    for (const ui::Inspector *ins : window.findChildren<ui::Inspector *>()) {
        if (!ins->isVisible())
            continue;
        if (ins->captionWidth() < 1 || ins->captionWidth() >= ins->viewport()->width() ||
            ins->horizontalScrollBar()->maximum() > 0)
            wrong << QStringLiteral("%1 captions %2 of %3")
                         .arg(name(ins))
                         .arg(ins->captionWidth())
                         .arg(ins->viewport()->width());
    }
    return wrong.join(QStringLiteral(", "));
}

} // namespace korvalt::test

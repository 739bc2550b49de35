/*
 * Widens each listed grid column to the larger of its cell and header size hints, and never
 * narrows a column.
 */
#include "editors/production/GridFit.h"

#include "ui/Grid.h"

#include <QHeaderView>

#include <algorithm>

namespace korvalt::editors {

void widenToContents(ui::Grid *grid, const QList<int> &columns)
{
    // sizeHintForColumn is called through QAbstractItemView, where it is public.
    const QAbstractItemView *view = grid;
    for (int column : columns) {
        const int wanted =
            std::max(view->sizeHintForColumn(column), grid->horizontalHeader()->sectionSizeHint(column));
        if (wanted > grid->columnWidth(column))
            grid->setColumnWidth(column, wanted);
    }
}

} // namespace korvalt::editors

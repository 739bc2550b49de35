#pragma once

// The rows behind a Grid. Private to the widget layer: windows use Grid.

#include "ui/Grid.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QVector>

namespace korvalt::ui {

struct GridColumn
{
    ColumnKind kind = ColumnKind::Text;
    QString header;
    Qt::Alignment headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment cellAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    SortAs sortAs = SortAs::None;
    bool editable = false;
    QVariant defaultValue;
    QList<QIcon> images;
    QStringList items;
    int minimum = 0;
    int maximum = 2147483647;
    QString prefix;
    QString emptyCaption;
    bool hideWhenEmpty = false;
    // Takes the width the other columns leave, not below leastWidth (-1: the
    // room for the beginning of a name).
    bool autoSize = false;
    int leastWidth = -1;
    // Shows numbers: the grid keeps room to scroll it into view whole.
    bool numbers = false;
};

struct GridCell
{
    QVariant value;
    QColor color;
    bool editable = true;
};

struct GridRow
{
    QVector<GridCell> cells;
    int parent = -1;
    bool expanded = true;
    bool selectable = true;
    QVariant data;
};

class GridModel : public QAbstractTableModel
{
public:
    explicit GridModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    bool validColumn(int column) const { return column >= 0 && column < m_columns.size(); }
    bool validRow(int row) const { return row >= 0 && row < m_rows.size(); }
    bool valid(int column, int row) const { return validColumn(column) && validRow(row); }

    int addColumn(const GridColumn &column);
    GridColumn &column(int column) { return m_columns[column]; }
    const GridColumn &column(int column) const { return m_columns[column]; }
    void columnChanged(int column);

    // Between these two the rows are replaced without a signal per row; the
    // views take the new rows at once (one model reset).
    void beginRebuild();
    void endRebuild();
    bool rebuilding() const { return m_rebuilding; }

    int insertRowAt(int position, int parent);
    int endOfSubtree(int row) const; // index after the row's last descendant
    void removeRowWithChildren(int row);
    void clear();
    GridRow &row(int row) { return m_rows[row]; }
    const GridRow &row(int row) const { return m_rows[row]; }
    int level(int row) const;
    bool hasChildren(int row) const;
    bool hiddenByCollapse(int row) const;

    void setValue(int column, int row, const QVariant &value);
    void setColor(int column, int row, const QColor &color);
    void cellChanged(int column, int row);
    QString text(int column, int row) const;
    QString displayText(int column, int row) const;

    // Sorts whole top-level blocks (a row with its descendants) by the top row's cell.
    // Returns the old index of each row at its new place.
    QVector<int> sortBlocks(int column, Qt::SortOrder order);

private:
    QVariant defaultFor(const GridColumn &column) const;

    QVector<GridColumn> m_columns;
    QVector<GridRow> m_rows;
    bool m_rebuilding = false;
};

} // namespace korvalt::ui

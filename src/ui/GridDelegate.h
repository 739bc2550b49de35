#pragma once

// Draws and edits the cells of a Grid. Private to the widget layer.

#include <QStyledItemDelegate>

namespace korvalt::ui {

class Grid;
class GridModel;
struct GridColumn;

class GridDelegate : public QStyledItemDelegate
{
public:
    GridDelegate(Grid *grid, GridModel *model);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    // A cell whose text is cut off shows the whole text as its tooltip.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    // Each returns the rectangle of the figure it drew (empty: none), which the
    // keys' mark leaves whole.
    QRect paintImage(QPainter *painter, const QRect &rect, const GridColumn &c, int row, int column) const;
    QRect paintTree(QPainter *painter, const QRect &rect, int row, const QColor &lineColor) const;
    QRect paintCheck(QPainter *painter, const QStyleOptionViewItem &option, const QRect &rect,
                     bool checked) const;
    QRect paintProgress(QPainter *painter, const QStyleOptionViewItem &option, const QRect &rect,
                        int percent) const;

    Grid *m_grid;
    GridModel *m_model;
};

} // namespace korvalt::ui

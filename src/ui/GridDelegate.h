#pragma once

// Draws and edits the cells of a Grid, and draws its captions. Private to the
// widget layer.

#include <QHeaderView>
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

// The header of a grid, or of its fixed columns: a caption that its column,
// the viewport's edge or the fixed columns cut ends in an ellipsis on the side
// they cut, as a cell's text does.
class GridHeader : public QHeaderView
{
public:
    GridHeader(Grid *grid, QWidget *parent);

    // The caption as it is drawn where its section stands now.
    QString shownText(int column) const;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override;

private:
    // Where the caption is drawn in the section at `rect`, narrowed to the room
    // the viewport and the fixed columns leave, with the elide mode for the side
    // cut; false when it shows whole.
    bool cutLabel(int column, const QRect &rect, QRect &label, Qt::TextElideMode &elide) const;

    Grid *m_grid;
    // The section being drawn without its caption, which is drawn after it.
    mutable int m_withoutText = -1;
};

} // namespace korvalt::ui

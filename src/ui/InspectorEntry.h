#pragma once

// Private to the inspector's own files: one item, the delegate that paints the
// spin items and makes the box of the one being worked in, and a toolbar's button.

#include "ui/Inspector.h"

#include <QStyledItemDelegate>
#include <QToolButton>

#include <climits>

class QComboBox;

namespace korvalt::ui {

// The value a spin item paints, kept in its value cell so that a change repaints it.
inline constexpr int SpinValueRole = Qt::UserRole + 1;

struct Inspector::Entry
{
    QTreeWidgetItem *item = nullptr;
    InspectorItemKind kind = InspectorItemKind::Text;
    int parent = -1;
    bool readOnly = true;
    QString tag;
    QVariant data;
    QString name;
    QString value; // Text and Number items
    QString suffix;
    int decimals = 2;
    Qt::Alignment valueAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Spin items: the value and what the box allows.
    int spinValue = 0;
    int spinMinimum = 0;
    int spinMaximum = INT_MAX;
    bool spinTyping = true;
    bool spinPaste = true;
    // Combo items.
    QComboBox *combo = nullptr;
    QStringList comboItems;
    int comboIndex = -1;
    // Toolbar items.
    QWidget *toolbar = nullptr;
    QList<QToolButton *> buttons;
    int buttonWidth = -1; // as asked; a picture may need more
    QString pressed;
    // The button that Space and Enter press while the item is current (-1: none).
    int keyButton = -1;
};

// A toolbar's button, which never takes the focus: the list keeps it, and the
// button that the keys work on shows the mark (its picture covers the whole
// button, so a style's own focus frame would not show). The mark goes over the
// button's frame and beside its picture, never over the picture.
class InspectorButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

    void setKeyMark(bool shown);
    bool hasKeyMark() const { return m_keyMark; }
    // A button with a picture: the picture at its own size inside the frame, with
    // the mark's room on either side.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Where the button draws its picture (empty: a text button).
    QRect pictureRect() const;
    // What the frame and the mark take around the picture.
    QMargins pictureMargins() const;

    bool m_keyMark = false;
};

class InspectorDelegate : public QStyledItemDelegate
{
public:
    explicit InspectorDelegate(Inspector *inspector);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    // A wrapped caption's row is as high as its lines at the caption cell's width.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The inspector keeps the box and its item in step itself.
    void setEditorData(QWidget *, const QModelIndex &) const override {}
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}

protected:
    // The box behaves as a box of its own: Enter, Tab and Escape are its keys,
    // not commands to the view to close it.
    bool eventFilter(QObject *, QEvent *) override { return false; }

private:
    Inspector *m_inspector;
};

} // namespace korvalt::ui

#pragma once

// Inspector: a two-column list of captions and values (a QTreeWidget). Items are
// kept in one flat list in which children follow their parent; an item's index is
// its place in that list. Items are always appended: at the top level, or as the
// last child of a parent.
//
// Typical use:
//
//     auto *ins = new ui::Inspector(this);
//     ins->setObjectName("InsPrice");
//     ins->setCaptionWidth(224);
//     connect(ins, &ui::Inspector::edited, this, &MyWindow::insPriceEdit);
//
//     ins->clearItems();
//     const int header = ins->addItem(ui::InspectorItemKind::Text, tr("End products")); // read-only
//     const int item = ins->addItem(ui::InspectorItemKind::Spin, wareName, header);
//     ins->setSpinRange(item, minPrice, maxPrice);
//     ins->setSpinTyping(item, false);   // the value moves only by the arrows
//     ins->setValue(item, QString::number(price));   // filling never raises edited
//     ins->setTagString(item, QString::number(wareId));
//
//     void MyWindow::insPriceEdit(int item, const QString &value)  // user changes only
//     { store(ins->tagString(item).toInt(), value.toInt()); }
//
// Spin items are painted; the one being worked in (the current item, or the one
// whose box is clicked) gets a real spin box, so a list of hundreds of values
// costs no widget per item. A digit typed on the list goes into the current spin
// item's box (unless typing is off), replacing its value; Enter keeps what was
// typed, Escape goes back to the value before, and both give the keys back to
// the list (letters find an item by its caption, the arrows move). Combo items
// hold an index into their list (an index outside the list shows empty); toolbar
// items hold the text of their pressed button:
//
//     const int speed = ins->addItem(ui::InspectorItemKind::Toolbar, tr("Speed"), group);
//     ins->setToolbarButtons(speed, {"1000", "100", "20", "10"}, 42);
//     ins->setToolbarIcon(speed, 0, QIcon(":/x1.png"));
//     ins->setValue(speed, "100");
//
// The list keeps the keys on a toolbar or combo item too: on a toolbar Left and
// Right move the mark between its buttons and Space or Enter presses the marked
// one; on a combo item Space, Enter, F4 or Alt+Down opens its list. Up and Down
// still move between the items, and a Space that continues a caption being typed
// still finds an item.

#include "ui/UsableSize.h"

#include <QElapsedTimer>
#include <QHash>
#include <QIcon>
#include <QStringList>
#include <QTreeWidget>
#include <QVariant>

#include <vector>

class QSpinBox;
class QStyleOptionSpinBox;

namespace korvalt::ui {

enum class InspectorItemKind {
    Text,    // caption and a text value; read-only unless switched
    Spin,    // whole number with arrows: min, max, typing and paste switchable
    Combo,   // drop-down list; the value is the chosen item's index
    Toolbar, // grouped buttons with pictures; the value is the pressed button's text
    Number   // a number shown with group separators, decimals and a suffix; read-only
};

class InspectorDelegate;

class Inspector : public QTreeWidget, public usable::LeastWidth
{
    Q_OBJECT
public:
    explicit Inspector(QWidget *parent = nullptr);
    ~Inspector() override;

    // Appends an item (parent -1: at the top level; else as the parent's last child).
    // Returns its index. Text and Number items start read-only, the others editable.
    int addItem(InspectorItemKind kind, const QString &caption = QString(), int parent = -1);
    int itemCount() const { return int(m_entries.size()); }
    InspectorItemKind itemKind(int index) const;
    int parentItem(int index) const; // -1 at the top level
    void clearItems();
    // Removes the items from index on (with their children).
    void removeItemsFrom(int index);

    // --- every kind --------------------------------------------------------------
    void setCaption(int index, const QString &caption);
    QString caption(int index) const;
    // Text: the text; Spin: the number as text; Combo: the chosen item's text;
    // Toolbar: the pressed button's text; Number: the raw number.
    void setValue(int index, const QString &value);
    QString value(int index) const;
    int intValue(int index) const;
    void setReadOnly(int index, bool readOnly);
    bool isReadOnly(int index) const;
    void setTagString(int index, const QString &tag);
    QString tagString(int index) const;
    void setItemData(int index, const QVariant &data);
    QVariant itemData(int index) const;
    // A name to find the item by (the component names: "tbSpeed", "Nx02").
    void setItemName(int index, const QString &name);
    QString itemName(int index) const;
    int indexOfName(const QString &name) const;
    void setItemExpanded(int index, bool expanded);
    bool isItemExpanded(int index) const;
    void setBold(int index, bool bold);
    void setValueAlignment(int index, Qt::Alignment alignment);
    // Read-only text after the value ("per hour", "cr.").
    void setSuffix(int index, const QString &suffix);
    // A tip over the item's caption and value (its editor too).
    void setItemToolTip(int index, const QString &tip);
    QString itemToolTip(int index) const;
    // A small picture before the caption; a null icon removes it.
    void setItemIcon(int index, const QIcon &icon);
    QIcon itemIcon(int index) const;

    // --- Spin --------------------------------------------------------------------
    void setSpinRange(int index, int minimum, int maximum); // default 0 .. 2147483647
    int spinMinimum(int index) const;
    int spinMaximum(int index) const;
    void setSpinTyping(int index, bool allowed); // typing digits into the box
    void setSpinPaste(int index, bool allowed);

    // --- Combo -------------------------------------------------------------------
    void setComboItems(int index, const QStringList &items);
    QStringList comboItems(int index) const;
    // Kept as given; an index outside the list shows nothing.
    void setComboIndex(int index, int itemIndex);
    int comboIndex(int index) const;

    // --- Toolbar -----------------------------------------------------------------
    void setToolbarButtons(int index, const QStringList &texts, int buttonWidth = -1);
    // A picture shown on the button in place of its text.
    void setToolbarIcon(int index, int button, const QIcon &icon);
    // The button that Space and Enter press while the item is current: the pressed
    // one when it becomes current, then as Left and Right or a click move it; -1
    // before the item was first current, and for an item without buttons.
    int toolbarKeyButton(int index) const;
    // The button that shows the keys' mark now (the list has the focus and the item
    // is current), else -1.
    int markedToolbarButton(int index) const;

    // --- Number ------------------------------------------------------------------
    void setDecimals(int index, int decimals); // default 2

    // --- selection and layout ----------------------------------------------------
    // Makes the item current; raises itemSelected as a click does.
    void selectItem(int index);
    int selectedItem() const; // -1 when none
    // Where the keys are shows only in the list that has them. While the focus is in
    // the list (or in an item's editor) the current item is drawn selected in the
    // focused colour, from the moment the focus comes, also after a refill; with no
    // item the mark goes round the list's whole area. Without the focus the
    // selected item keeps a quiet colour.
    bool showsFocusedSelection() const;
    bool showsKeyFrame() const;
    // Held to the inspector as a drag is: the values keep their narrowest width in
    // view. The width asked for comes back when the inspector grows again.
    void setCaptionWidth(int width);
    int captionWidth() const;
    // What the viewport needs across at least: the beginning of every caption
    // (whole when short), and beside it the widest value whole: a figure with its
    // box's buttons, a toolbar's buttons side by side.
    int leastContentWidth() const override;
    // The user may drag the line between captions and values (off by default).
    void setCaptionDividerMovable(bool movable);
    bool isCaptionDividerMovable() const { return m_dividerMovable; }
    // Thin lines between the rows and between captions and values (off by default).
    void setGridLines(bool on);
    bool hasGridLines() const { return m_gridLines; }
    // A read-only text item without a value (a group's caption) takes the value
    // column too, so its caption is not cut at the divider (off by default).
    void setCaptionsSpanEmptyValues(bool on);
    // A caption too long for its cell goes on over more lines, its row growing to
    // hold it, rather than being elided (off by default).
    void setWrapCaptions(bool on);
    // The last item that fits whole in the visible area (-1 when none).
    int lastVisibleItem() const;
    // The caption (column 0) or value (column 1: a text, a number or a spin
    // item's figure) of an item when its column is too narrow to show it whole;
    // empty when it fits. Shown as the tooltip.
    QString cutOffText(int index, int column) const;
    // The caption or value as drawn: elided (textElideMode()) when cut off.
    QString shownText(int index, int column) const;
    // The editor widget in the value column (spin box, combo box, toolbar), for
    // tests; a spin item's box is opened for it.
    QWidget *valueWidget(int index);
    // The editor of the item when it has one open (a spin item's box only while
    // it is worked in), else nullptr; opens nothing.
    QWidget *openEditor(int index) const;

    // Finds an item by the start of its caption; remembered, so that a Space typed
    // soon after goes on with the caption rather than pressing a button.
    void keyboardSearch(const QString &search) override;

Q_SIGNALS:
    // A value changed by the user (never by filling from code), applied at once.
    void edited(int index, const QString &value);
    void itemSelected(int index);
    void itemDoubleClicked(int index);
    // A key pressed on an item or inside its editor; Enter also raises returnPressed.
    void keyPressed(int index, int key);
    void returnPressed(int index);
    // A toolbar button was pressed by the user (also when it was already down).
    void toolbarClicked(int index, const QString &buttonText);
    // The user dragged the line between captions and values.
    void captionWidthChanged(int width);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;
    bool viewportEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // The list moves by rows: its current index stays on the caption. Works only
    // together with the constructor's currentItemChanged handler, which takes a
    // change of the column alone for no change of the item (Inspector.cpp).
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

public:
    struct Entry; // one item; private to the inspector's files

private:
    friend class InspectorDelegate;
    bool valid(int index) const { return index >= 0 && index < int(m_entries.size()); }
    int indexOf(const QTreeWidgetItem *item) const;
    int indexOfEntry(const Entry *entry) const;
    int indexOfWidget(const QObject *widget) const;
    Entry *entryOf(const QModelIndex &index) const;
    int endOfSubtree(int index) const;
    int appendPosition(int parent) const;
    void createEditor(int index);
    void refreshText(int index);
    void watch(QWidget *widget);
    void userChanged(QWidget *editor, const QString &value);

    // --- the spin box of the item being worked in (InspectorView.cpp) ---------
    bool takesSpinEditor(const Entry *entry) const;
    QSpinBox *openSpinEditor(Entry *entry);
    void closeSpinEditor();
    void followCurrentItem(QTreeWidgetItem *current);
    QSpinBox *makeSpinEditor(QWidget *parent, Entry *entry);
    void applySpinSettings(const Entry *entry);
    void applySpinSettingsLater(); // once the box no longer steps
    void spinEdited(int value);
    // A digit typed on the list while a spin item is current goes into its box,
    // replacing what it shows; true when it was taken.
    bool typeIntoSpinEditor(QKeyEvent *event);
    // Enter and Escape in the box give the keys back to the list, Escape with the
    // value the box had when it got the focus; true when the key is used up.
    bool spinEditorKey(QObject *watched, QKeyEvent *event);
    bool isDoubleClickInBox(QObject *watched, QEvent *event) const;
    bool isSecondClickOnNewBox(QObject *watched, QEvent *event);

    // --- the keys on a toolbar or combo item (InspectorControls.cpp) -------------
    // Presses, moves between buttons or opens a list for the key on the current
    // item; true when the key is used up.
    bool workControl(QKeyEvent *event);
    // A toolbar item just made current: the keys start on its pressed button.
    void followToolbar(Entry *current);
    void setKeyButton(Entry *entry, int button);
    // Shows the mark on the button the keys work on, and on no other.
    void showKeyMarks();
    // A caption is being typed: a Space goes on with it.
    bool searching() const;
    // Gives the focused list a current item, selected, when it has none or its
    // current is not drawn selected; raises no itemSelected.
    void keepKeyItem();
    // The focus passing in or out of the list or an item's editor changes the
    // selection's colour.
    void focusMoved(QWidget *from, QWidget *to);
    int dividerX() const;
    int narrowestColumn() const;
    int widestCaption() const;
    // The room the captions keep at least: the beginning of each.
    int captionsLeastWidth() const;
    // The room the values keep: the widest figure's and toolbar's, beside wrapped
    // captions the widest value's; at least their narrowest width.
    int valuesWidth() const;
    // What a spin item's box takes beside its figure: its buttons, its margins and
    // the cursor's room.
    int spinBoxRoom(const Entry *entry) const;
    void fitCaptionWidth();
    // A value or caption changed: once the changes are through the captions take
    // back the room the values no longer need, and a held inspector keeps room
    // for what it shows.
    void refitLater();
    // A spin item's figure and suffix, its box in a cell, and where the box draws
    // the figure there.
    QString spinText(const Entry *entry) const;
    QStyleOptionSpinBox spinBoxOption(const Entry *entry, const QRect &cell) const;
    QRect spinTextField(const Entry *entry, const QRect &cell) const;
    // The text of an item's column as it is drawn: a spin item's figure and suffix.
    QString cellText(int index, int column) const;
    // The room for the text of an item's column, and the font it is drawn in.
    int textRoom(int index, int column) const;
    // The width of an item's caption cell as laid out from the columns, before
    // the rows are: what a wrapped caption's row height is measured at.
    int captionCellWidth(const Entry *entry) const;
    // A wrapped caption is cut when a word is wider than its room or its lines
    // are higher than the row.
    bool wrappedCaptionCut(int index) const;
    QFont textFont(int index, int column) const;
    bool nearDivider(const QPoint &point) const;

    std::vector<Entry *> m_entries;
    QHash<const QTreeWidgetItem *, Entry *> m_entryOfItem;
    InspectorDelegate *m_delegate = nullptr;
    Entry *m_spinEntry = nullptr;     // the item whose spin box is open
    QSpinBox *m_spin = nullptr;       // that box
    bool m_settingSpin = false;       // the box is set from code: no edit event
    int m_spinValueOnFocus = 0;       // what Escape in the box goes back to
    bool m_spinStepping = false;      // the box's change is being answered
    bool m_spinArrowHeld = false;     // the mouse is down on the box
    QWidget *m_pressTarget = nullptr; // a press handed on to the box just opened: its release follows
    quint64 m_handedPressTime = 0; // when that press was, and where: the next one may make it a double click
    QPoint m_handedPressAt;
    int m_captionWidth = 100; // as asked for; what is shown is held to the inspector
    bool m_dividerMovable = false;
    bool m_gridLines = false;
    bool m_spanEmptyValues = false;
    bool m_wrapCaptions = false;
    bool m_draggingDivider = false;
    bool m_suppressSelect = false;
    bool m_refitPending = false;
    // The editor's key last reported, which its editor may pass on to the inspector.
    const QEvent *m_reportedKey = nullptr;
    quint64 m_reportedKeyTime = 0;
    QElapsedTimer m_searchClock; // since the last key of a caption being typed
};

} // namespace korvalt::ui

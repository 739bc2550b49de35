/*
 * Builds a two-column property tree on QTreeWidget: column 0 holds a caption and column 1 a value
 * shown as text, a formatted number, a delegate-painted spin value, a combo box or a toolbar.
 * Items are addressed by an int index into m_entries, a flat list in tree order where each Entry
 * stores its parent's index; m_entryOfItem maps each QTreeWidgetItem back to its Entry, and
 * insertion and removal keep both in step and shift stored parent indices. Value setters end in
 * refreshText, which rewrites the cell text, flags and first-column span and then refits the
 * caption width. User actions leave as index-based signals, while m_suppressSelect and
 * QSignalBlocker keep changes made in code from raising them through Qt's own signals.
 */
#include "ui/Inspector.h"

#include "ui/InspectorEntry.h"
#include "ui/PasteBlocker.h"
#include "ui/TextWidth.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <climits>

namespace korvalt::ui {

Inspector::Inspector(QWidget *parent) : QTreeWidget(parent)
{
    // The value column stretches over what the captions leave, but never below
    // the size it was made with: made small, a narrow panel does not scroll sideways.
    header()->setDefaultSectionSize(16);
    // Column 0 holds captions, column 1 values.
    setColumnCount(2);
    setHeaderHidden(true);
    header()->setStretchLastSection(true);
    // The caption column can be dragged by the user while the value column stretches over the
    // rest.
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    header()->resizeSection(0, 100);
    setRootIsDecorated(true);
    setIndentation(12);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // No built-in trigger starts editing; in-place editing starts only from the double-click
    // handler below.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    m_delegate = new InspectorDelegate(this);
    // The delegate paints what refreshText stores under SpinValueRole for spin items.
    setItemDelegate(m_delegate);

    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
                // Only the column moved: currentChanged (InspectorView.cpp) puts the
                // index back on the caption, which raises this again for the same
                // item. The two work only together: this check keeps that move from
                // raising itemSelected again, and it is right only because
                // currentChanged never leaves the index on a value.
                if (current == previous)
                    return;
                // The view follows every real move of the current item, but itemSelected goes out
                // only when no selectItem or removal is in progress.
                followCurrentItem(current);
                if (!m_suppressSelect && current)
                    Q_EMIT itemSelected(indexOf(current));
            });
    // Focus is tracked application-wide; the destructor disconnects this before the widget goes.
    connect(qApp, &QApplication::focusChanged, this, &Inspector::focusMoved);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int column) {
        const int index = indexOf(item);
        Q_EMIT itemDoubleClicked(index);
        // A double click on the value of an editable Text item opens its in-place editor; every
        // double click is still reported first.
        if (column == 1 && valid(index) && m_entries[size_t(index)]->kind == InspectorItemKind::Text &&
            !m_entries[size_t(index)]->readOnly)
            editItem(item, 1);
    });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        // Only a user's in-place edit of a text value gets here unblocked.
        const int index = indexOf(item);
        if (column != 1 || !valid(index) || m_entries[size_t(index)]->kind != InspectorItemKind::Text)
            return;
        Entry *e = m_entries[size_t(index)];
        const QString text = item->text(1);
        // refreshText writes value plus suffix into the cell, so an edit left unchanged raises
        // nothing. Example: value "5" with suffix "px" shows "5px", and committing "5px" returns
        // here.
        if (text == e->value + e->suffix)
            return;
        e->value = text;
        // The typed text becomes the value, and refreshText puts the suffix back after it.
        refreshText(index);
        Q_EMIT edited(index, text);
    });
}

Inspector::~Inspector()
{
    // Closing the widget below moves the focus: by then this is no inspector.
    disconnect(qApp, &QApplication::focusChanged, this, &Inspector::focusMoved);
    // Entries are owned through raw pointers and deleted here; the tree items belong to the
    // QTreeWidget.
    for (Entry *e : m_entries)
        delete e;
}

int Inspector::indexOf(const QTreeWidgetItem *item) const
{
    // A null item gives -1; otherwise the map finds the entry and a linear search gives its
    // position.
    return item ? indexOfEntry(m_entryOfItem.value(item)) : -1;
}

int Inspector::indexOfEntry(const Entry *entry) const
{
    if (!entry)
        return -1;
    const auto at = std::find(m_entries.cbegin(), m_entries.cend(), entry);
    return at == m_entries.cend() ? -1 : int(at - m_entries.cbegin());
}

Inspector::Entry *Inspector::entryOf(const QModelIndex &index) const
{
    return index.isValid() ? m_entryOfItem.value(itemFromIndex(index)) : nullptr;
}

int Inspector::indexOfWidget(const QObject *widget) const
{
    // Walking up the parents maps a child of an editor, such as a toolbar's button, to its item;
    // the walk stops at the inspector itself. Only one spin editor exists, tied to m_spinEntry.
    for (const QObject *o = widget; o; o = o->parent()) {
        if (m_spin && o == m_spin)
            return indexOfEntry(m_spinEntry);
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const Entry *e = m_entries[i];
            if (o == e->combo || o == e->toolbar)
                return int(i);
        }
        if (o == this)
            break;
    }
    return -1;
}

int Inspector::endOfSubtree(int index) const
{
    int end = index + 1;
    while (end < itemCount()) {
        // A following entry belongs to the subtree when climbing its parents reaches index; this
        // assumes parents have lower indices. Example: entries 0, 1 (parent 0), 2 (parent 1), 3
        // (top): for 0, entries 1 and 2 climb to 0 and 3 does not, so the result is 3.
        int p = m_entries[size_t(end)]->parent;
        while (p > index)
            p = m_entries[size_t(p)]->parent;
        if (p != index)
            break;
        ++end;
    }
    return end;
}

int Inspector::appendPosition(int parent) const
{
    // Children are mostly added right after their parent's last descendant, at the
    // end of the list: found by walking up from the last item.
    if (itemCount() == 0)
        return 0;
    for (int p = itemCount() - 1; p >= 0; p = m_entries[size_t(p)]->parent) {
        // Example: the last entry is 5, with parent 3 whose parent is 1; adding under 1 or 3 goes
        // at the end, position 6.
        if (p == parent)
            return itemCount();
    }
    return endOfSubtree(parent);
}

int Inspector::addItem(InspectorItemKind kind, const QString &caption, int parent)
{
    auto *e = new Entry;
    e->kind = kind;
    // Text and Number items start read-only; other kinds start editable, and createEditor clears
    // it for a toolbar.
    e->readOnly = kind == InspectorItemKind::Text || kind == InspectorItemKind::Number;
    int position;
    // The blocker keeps itemChanged and the like silent while the item is only half built.
    QSignalBlocker block(this);
    if (valid(parent)) {
        position = appendPosition(parent);
        e->parent = parent;
        QTreeWidgetItem *parentItem = m_entries[size_t(parent)]->item;
        // The new tree item becomes its parent's last child, matching appendPosition's place after
        // the parent's last descendant in the flat list.
        e->item = new QTreeWidgetItem(parentItem);
        // A parent opens with its first child; later children leave it as it is.
        if (parentItem->childCount() == 1)
            parentItem->setExpanded(true);
    } else {
        position = itemCount();
        e->item = new QTreeWidgetItem(this);
    }
    m_entryOfItem.insert(e->item, e);
    // Entries at or past position move down one, so parent indices pointing at them grow by one,
    // as in GridModel::insertRowAt.
    if (position < itemCount()) {
        for (Entry *other : m_entries) {
            if (other->parent >= position)
                ++other->parent;
        }
    }
    m_entries.insert(m_entries.begin() + position, e);
    e->item->setText(0, caption);
    e->item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // The editor is made only after the entry is in m_entries, as createEditor and refreshText
    // take its index.
    createEditor(position);
    refreshText(position);
    block.unblock();
    // Filled while it has the focus: the keys' place shows at once.
    keepKeyItem();
    return position;
}

InspectorItemKind Inspector::itemKind(int index) const
{
    return valid(index) ? m_entries[size_t(index)]->kind : InspectorItemKind::Text;
}

int Inspector::parentItem(int index) const
{
    return valid(index) ? m_entries[size_t(index)]->parent : -1;
}

void Inspector::clearItems()
{
    removeItemsFrom(0);
}

void Inspector::removeItemsFrom(int index)
{
    // A negative start clamps to 0, so clearItems removes everything.
    if (index < 0)
        index = 0;
    QSignalBlocker block(this);
    m_suppressSelect = true;
    // The spin editor closes before its entry is deleted, so it never refers to a freed entry.
    if (m_spinEntry && indexOfEntry(m_spinEntry) >= index)
        closeSpinEditor();
    // Children come after their parents, so going backwards deletes them first.
    while (itemCount() > index) {
        Entry *e = m_entries.back();
        // Entries left in place come before index and so do their parents; their stored parent
        // indices stay right.
        m_entries.pop_back();
        m_entryOfItem.remove(e->item);
        delete e->item;
        delete e;
    }
    // m_suppressSelect covers the current-item changes Qt raises while items vanish, so they raise
    // no itemSelected.
    m_suppressSelect = false;
    block.unblock();
    keepKeyItem();
    refitLater();
}

void Inspector::createEditor(int index)
{
    Entry *e = m_entries[size_t(index)];
    switch (e->kind) {
    case InspectorItemKind::Combo: {
        e->combo = new QComboBox;
        e->combo->setEditable(false);
        e->combo->setFrame(false);
        QComboBox *combo = e->combo;
        // The handler looks its item up again on each change rather than keeping a position, since
        // positions shift as items are added before it.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo](int i) {
            const int item = indexOfWidget(combo);
            if (!valid(item))
                return;
            // The chosen index is stored before edited goes out, so a slot reading value() sees
            // the new choice.
            m_entries[size_t(item)]->comboIndex = i;
            userChanged(combo, combo->itemText(i));
        });
        setItemWidget(e->item, 1, combo);
        // The event filter lets eventFilter see focus, clicks and keys inside the editor.
        watch(combo);
        break;
    }
    case InspectorItemKind::Toolbar: {
        e->toolbar = new QWidget;
        auto *layout = new QHBoxLayout(e->toolbar);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(1);
        layout->addStretch(1);
        // A toolbar's buttons can be pressed, so it is not read-only.
        e->readOnly = false;
        setItemWidget(e->item, 1, e->toolbar);
        watch(e->toolbar);
        break;
    }
    default:
        break;
    }
}

void Inspector::watch(QWidget *widget)
{
    widget->installEventFilter(this);
    // Only children present at this call get the filter.
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->installEventFilter(this);
}

void Inspector::userChanged(QWidget *editor, const QString &value)
{
    const int index = indexOfWidget(editor);
    if (valid(index))
        Q_EMIT edited(index, value);
}

void Inspector::refreshText(int index)
{
    Entry *e = m_entries[size_t(index)];
    QSignalBlocker block(this);
    // The old text tells later whether the cell changed at all.
    const QString before = e->item->text(1);
    switch (e->kind) {
    case InspectorItemKind::Text:
        e->item->setText(1, e->value + e->suffix);
        break;
    case InspectorItemKind::Number: {
        // A whole number keeps every digit, past what a double holds exactly.
        const QLocale locale;
        bool whole = false;
        // Example: value "5" with 2 decimals shows "5.00" in a locale with a point; "1234567" gets
        // the locale's group separators.
        const qlonglong integer = e->value.toLongLong(&whole);
        QString shown = e->value;
        if (whole) {
            shown = locale.toString(integer);
            if (e->decimals > 0)
                shown += locale.decimalPoint() + locale.zeroDigit().repeated(e->decimals);
        } else {
            // A value that is not whole is parsed as a double and rounded to the decimals; text
            // that parses as neither is shown as it stands.
            bool ok = false;
            const double number = e->value.toDouble(&ok);
            if (ok)
                shown = locale.toString(number, 'f', e->decimals);
        }
        // A Number's suffix is set off by a space, while a Text item's suffix is joined directly.
        e->item->setText(1, e->suffix.isEmpty() ? shown : shown + QLatin1Char(' ') + e->suffix);
        break;
    }
    case InspectorItemKind::Spin:
        // Painted by the delegate; the change repaints the cell.
        e->item->setData(1, SpinValueRole, e->spinValue);
        break;
    default:
        break;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only a Text item that is not read-only can be edited in place.
    if (e->kind == InspectorItemKind::Text && !e->readOnly)
        flags |= Qt::ItemIsEditable;
    e->item->setFlags(flags);
    // With m_spanEmptyValues on, a read-only Text item with no value and no suffix lets its
    // caption span both columns.
    const bool spanned = m_spanEmptyValues && e->kind == InspectorItemKind::Text && e->readOnly &&
                         e->value.isEmpty() && e->suffix.isEmpty();
    if (e->item->isFirstColumnSpanned() != spanned) {
        e->item->setFirstColumnSpanned(spanned);
        // The caption's cell changed its width: its lines are measured again.
        if (m_wrapCaptions)
            scheduleDelayedItemsLayout();
    }
    // A spin item's figure, suffix or buttons may have changed, with no text to tell.
    if (e->kind != InspectorItemKind::Spin && e->item->text(1) == before)
        return;
    // Captions that give way to the value (a number's, or any when they wrap) do
    // so when it grew past its cell, and take their width back when it shrinks;
    // during a fill (updates off) once it is through, as measuring a cell lays
    // out every item again.
    if (updatesEnabled() && (m_wrapCaptions || e->kind == InspectorItemKind::Number) &&
        (!cutOffText(index, 1).isEmpty() || header()->sectionSize(0) < m_captionWidth))
        fitCaptionWidth();
    // So they do for a spin item's figure, once the items are in: a catalogue
    // fills them by the hundred, each measured once.
    refitLater();
}

// --- every kind ------------------------------------------------------------------

void Inspector::setCaption(int index, const QString &caption)
{
    // An out-of-range index is ignored, as in every setter here.
    if (!valid(index))
        return;
    // The blocker keeps the caption change from reaching the itemChanged handler.
    QSignalBlocker block(this);
    m_entries[size_t(index)]->item->setText(0, caption);
    refitLater();
}

QString Inspector::caption(int index) const
{
    return valid(index) ? m_entries[size_t(index)]->item->text(0) : QString();
}

void Inspector::setValue(int index, const QString &value)
{
    if (!valid(index))
        return;
    Entry *e = m_entries[size_t(index)];
    switch (e->kind) {
    case InspectorItemKind::Spin:
        // Text that is not a number reads as 0 before clamping: with range 1 to 10, "abc" becomes
        // 1.
        e->spinValue = std::clamp(value.trimmed().toInt(), e->spinMinimum, e->spinMaximum);
        applySpinSettings(e);
        refreshText(index);
        break;
    case InspectorItemKind::Combo:
        // A value not in the list gives index -1, which leaves the combo showing nothing.
        setComboIndex(index, e->comboItems.indexOf(value));
        break;
    case InspectorItemKind::Toolbar:
        e->pressed = value;
        // Only the button whose text equals the value ends up checked; the blockers keep toggling
        // from raising the buttons' signals.
        for (QToolButton *button : e->buttons) {
            QSignalBlocker block(button);
            button->setChecked(button->text() == value);
        }
        break;
    default:
        // Text and Number store the string as given and let refreshText format it.
        e->value = value;
        refreshText(index);
        break;
    }
}

QString Inspector::value(int index) const
{
    if (!valid(index))
        return QString();
    const Entry *e = m_entries[size_t(index)];
    switch (e->kind) {
    case InspectorItemKind::Spin:
        return QString::number(e->spinValue);
    case InspectorItemKind::Combo:
        // A stored index outside the items reads as empty text.
        return e->comboIndex >= 0 && e->comboIndex < e->comboItems.size() ? e->comboItems.at(e->comboIndex)
                                                                          : QString();
    case InspectorItemKind::Toolbar:
        return e->pressed;
    default:
        return e->value;
    }
}

int Inspector::intValue(int index) const
{
    bool ok = false;
    const int number = value(index).trimmed().toInt(&ok);
    // Anything that is not a whole number reads as 0, so a Number showing "2.5" gives 0.
    return ok ? number : 0;
}

void Inspector::setReadOnly(int index, bool readOnly)
{
    if (!valid(index))
        return;
    Entry *e = m_entries[size_t(index)];
    e->readOnly = readOnly;
    // An open spin editor takes the new read-only state at once.
    if (e == m_spinEntry)
        applySpinSettings(e);
    if (e->combo)
        e->combo->setEnabled(!readOnly);
    if (e->toolbar) {
        e->toolbar->setEnabled(!readOnly);
        showKeyMarks();
    }
    refreshText(index);
}

bool Inspector::isReadOnly(int index) const
{
    return valid(index) && m_entries[size_t(index)]->readOnly;
}

void Inspector::setTagString(int index, const QString &tag)
{
    if (valid(index))
        m_entries[size_t(index)]->tag = tag;
}

QString Inspector::tagString(int index) const
{
    return valid(index) ? m_entries[size_t(index)]->tag : QString();
}

void Inspector::setItemData(int index, const QVariant &data)
{
    if (valid(index))
        m_entries[size_t(index)]->data = data;
}

QVariant Inspector::itemData(int index) const
{
    return valid(index) ? m_entries[size_t(index)]->data : QVariant();
}

void Inspector::setItemName(int index, const QString &name)
{
    if (valid(index))
        m_entries[size_t(index)]->name = name;
}

QString Inspector::itemName(int index) const
{
    return valid(index) ? m_entries[size_t(index)]->name : QString();
}

int Inspector::indexOfName(const QString &name) const
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i]->name == name)
            return int(i);
    }
    return -1;
}

void Inspector::setItemExpanded(int index, bool expanded)
{
    if (valid(index))
        m_entries[size_t(index)]->item->setExpanded(expanded);
}

bool Inspector::isItemExpanded(int index) const
{
    return valid(index) && m_entries[size_t(index)]->item->isExpanded();
}

void Inspector::setBold(int index, bool bold)
{
    if (!valid(index))
        return;
    QSignalBlocker block(this);
    QTreeWidgetItem *item = m_entries[size_t(index)]->item;
    // Both caption and value cells become bold.
    for (int c = 0; c < 2; ++c) {
        QFont font = item->font(c);
        font.setBold(bold);
        item->setFont(c, font);
    }
    refitLater();
}

void Inspector::setItemToolTip(int index, const QString &tip)
{
    if (!valid(index))
        return;
    QSignalBlocker block(this);
    const Entry *e = m_entries[size_t(index)];
    e->item->setToolTip(0, tip);
    e->item->setToolTip(1, tip);
    // An open editor covers the value cell, so it gets the tip too.
    if (QWidget *editor = openEditor(index))
        editor->setToolTip(tip);
}

QString Inspector::itemToolTip(int index) const
{
    return valid(index) ? m_entries[size_t(index)]->item->toolTip(0) : QString();
}

void Inspector::setItemIcon(int index, const QIcon &icon)
{
    if (!valid(index))
        return;
    QSignalBlocker block(this);
    m_entries[size_t(index)]->item->setIcon(0, icon);
    refitLater();
}

QIcon Inspector::itemIcon(int index) const
{
    return valid(index) ? m_entries[size_t(index)]->item->icon(0) : QIcon();
}

void Inspector::setValueAlignment(int index, Qt::Alignment alignment)
{
    if (!valid(index))
        return;
    QSignalBlocker block(this);
    // Vertical centring is always added to the given horizontal alignment.
    m_entries[size_t(index)]->item->setTextAlignment(1, int(alignment | Qt::AlignVCenter));
    m_entries[size_t(index)]->valueAlignment = alignment;
    applySpinSettings(m_entries[size_t(index)]);
}

void Inspector::setSuffix(int index, const QString &suffix)
{
    if (!valid(index))
        return;
    Entry *e = m_entries[size_t(index)];
    e->suffix = suffix;
    applySpinSettings(e);
    refreshText(index);
}

// --- Spin ------------------------------------------------------------------------

void Inspector::setSpinRange(int index, int minimum, int maximum)
{
    if (!valid(index) || m_entries[size_t(index)]->kind != InspectorItemKind::Spin)
        return;
    Entry *e = m_entries[size_t(index)];
    // As a spin box does: a maximum below the minimum becomes the minimum, and the value keeps within.
    e->spinMinimum = minimum;
    // Example: minimum 5 and maximum 2 give the range 5 to 5, and the value becomes 5.
    e->spinMaximum = std::max(minimum, maximum);
    e->spinValue = std::clamp(e->spinValue, e->spinMinimum, e->spinMaximum);
    applySpinSettings(e);
    refreshText(index);
}

int Inspector::spinMinimum(int index) const
{
    return valid(index) && m_entries[size_t(index)]->kind == InspectorItemKind::Spin
               ? m_entries[size_t(index)]->spinMinimum
               : 0;
}

int Inspector::spinMaximum(int index) const
{
    return valid(index) && m_entries[size_t(index)]->kind == InspectorItemKind::Spin
               ? m_entries[size_t(index)]->spinMaximum
               : 0;
}

void Inspector::setSpinTyping(int index, bool allowed)
{
    if (!valid(index) || m_entries[size_t(index)]->kind != InspectorItemKind::Spin)
        return;
    // The arrows and the arrow keys still step the value.
    m_entries[size_t(index)]->spinTyping = allowed;
    applySpinSettings(m_entries[size_t(index)]);
}

void Inspector::setSpinPaste(int index, bool allowed)
{
    // Only switching paste off is acted on; a call with allowed true changes nothing.
    if (!valid(index) || m_entries[size_t(index)]->kind != InspectorItemKind::Spin || allowed)
        return;
    m_entries[size_t(index)]->spinPaste = false;
    applySpinSettings(m_entries[size_t(index)]);
}

// --- Combo -----------------------------------------------------------------------

void Inspector::setComboItems(int index, const QStringList &items)
{
    if (!valid(index) || !m_entries[size_t(index)]->combo)
        return;
    Entry *e = m_entries[size_t(index)];
    e->comboItems = items;
    QSignalBlocker block(e->combo);
    e->combo->clear();
    e->combo->addItems(items);
    // The stored choice is kept when it is still in range, otherwise the combo shows nothing; the
    // blocker keeps edited from going out.
    e->combo->setCurrentIndex(e->comboIndex >= 0 && e->comboIndex < items.size() ? e->comboIndex : -1);
}

QStringList Inspector::comboItems(int index) const
{
    return valid(index) ? m_entries[size_t(index)]->comboItems : QStringList();
}

void Inspector::setComboIndex(int index, int itemIndex)
{
    if (!valid(index) || !m_entries[size_t(index)]->combo)
        return;
    Entry *e = m_entries[size_t(index)];
    // The index is stored even when out of range, in which case value() gives empty text.
    e->comboIndex = itemIndex;
    QSignalBlocker block(e->combo);
    e->combo->setCurrentIndex(itemIndex >= 0 && itemIndex < e->comboItems.size() ? itemIndex : -1);
}

int Inspector::comboIndex(int index) const
{
    return valid(index) ? m_entries[size_t(index)]->comboIndex : -1;
}

// --- Number ----------------------------------------------------------------------

void Inspector::setDecimals(int index, int decimals)
{
    if (!valid(index))
        return;
    // Decimals change the text of Number items only.
    m_entries[size_t(index)]->decimals = decimals;
    refreshText(index);
}

// --- selection and layout --------------------------------------------------------

void Inspector::selectItem(int index)
{
    if (!valid(index))
        return;
    // The flag keeps the currentItemChanged handler silent, so itemSelected goes out once, here,
    // even when the item was already current.
    m_suppressSelect = true;
    setCurrentItem(m_entries[size_t(index)]->item);
    m_suppressSelect = false;
    Q_EMIT itemSelected(index);
}

int Inspector::selectedItem() const
{
    return indexOf(currentItem());
}

void Inspector::setCaptionWidth(int width)
{
    m_captionWidth = width;
    fitCaptionWidth();
}

int Inspector::captionWidth() const
{
    // Returns the section's actual size, which fitting may have moved away from the requested
    // m_captionWidth.
    return header()->sectionSize(0);
}

int Inspector::lastVisibleItem() const
{
    const QRect area = viewport()->rect();
    for (int i = itemCount() - 1; i >= 0; --i) {
        const QRect r = visualItemRect(m_entries[size_t(i)]->item);
        // An item counts only when its top-left is inside the viewport and its bottom is not past
        // it; a collapsed item's rect is invalid.
        if (r.isValid() && area.contains(r.topLeft()) && r.bottom() <= area.bottom())
            return i;
    }
    return -1;
}

int Inspector::textRoom(int index, int column) const
{
    const Entry *e = m_entries[size_t(index)];
    QTreeWidgetItem *item = e->item;
    // A spin item's text fits in the spin's own text field, not the whole cell.
    if (column == 1 && e->kind == InspectorItemKind::Spin)
        return spinTextField(e, visualRect(indexFromItem(item, 1))).width();
    // The style leaves a margin of the focus frame plus one pixel on each side.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // Example: a 100-pixel cell with a focus-frame margin of 2 leaves 100 - 2 * 3 = 94; a 16-pixel
    // icon takes another 16 + 6, leaving 72.
    int room = visualRect(indexFromItem(item, column)).width() - 2 * margin;
    if (!item->icon(column).isNull())
        room -= style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this) + 2 * margin;
    return room;
}

QFont Inspector::textFont(int index, int column) const
{
    const QTreeWidgetItem *item = m_entries[size_t(index)]->item;
    // An item without its own font uses the widget's font.
    return item->data(column, Qt::FontRole).isValid() ? item->font(column) : font();
}

QString Inspector::cellText(int index, int column) const
{
    const Entry *e = m_entries[size_t(index)];
    // A spin item has no text in its value cell; spinText builds what the delegate shows.
    return column == 1 && e->kind == InspectorItemKind::Spin ? spinText(e) : e->item->text(column);
}

QString Inspector::cutOffText(int index, int column) const
{
    if (!valid(index) || column < 0 || column > 1)
        return QString();
    const QString text = cellText(index, column);
    if (text.isEmpty())
        return QString();
    // Wrapped captions are cut only when wrappedCaptionCut says so, not by a one-line width test.
    if (column == 0 && m_wrapCaptions)
        return wrappedCaptionCut(index) ? text : QString();
    return textAdvance(textFont(index, column), text) > textRoom(index, column) ? text : QString();
}

QString Inspector::shownText(int index, int column) const
{
    if (!valid(index) || column < 0 || column > 1)
        return QString();
    const QString text = cellText(index, column);
    if (cutOffText(index, column).isEmpty())
        return text;
    // Cut text is elided with the view's elide mode to the same room cutOffText measured.
    return QFontMetrics(textFont(index, column)).elidedText(text, textElideMode(), textRoom(index, column));
}

QWidget *Inspector::valueWidget(int index)
{
    if (!valid(index))
        return nullptr;
    Entry *e = m_entries[size_t(index)];
    if (e->kind == InspectorItemKind::Spin)
        return openSpinEditor(e);
    if (e->combo)
        return e->combo;
    return e->toolbar;
}

QWidget *Inspector::openEditor(int index) const
{
    if (!valid(index))
        return nullptr;
    const Entry *e = m_entries[size_t(index)];
    if (e->kind == InspectorItemKind::Spin)
        return e == m_spinEntry ? m_spin : nullptr;
    if (e->combo)
        return e->combo;
    return e->toolbar;
}

// --- events ----------------------------------------------------------------------

void Inspector::keyPressEvent(QKeyEvent *event)
{
    // eventFilter records an editor's key event by address and timestamp; when that event reaches
    // here it was reported already, and the timestamp keeps a later event at the same address from
    // matching.
    if (event == m_reportedKey && event->timestamp() == m_reportedKeyTime) {
        // An editor's key that it passed on: reported already.
        m_reportedKey = nullptr;
        QTreeWidget::keyPressEvent(event);
        return;
    }
    // A key that typeIntoSpinEditor takes goes no further.
    if (typeIntoSpinEditor(event))
        return;
    const int index = selectedItem();
    Q_EMIT keyPressed(index, event->key());
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Q_EMIT returnPressed(index);
    if (workControl(event))
        return;
    QTreeWidget::keyPressEvent(event);
}

bool Inspector::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        // The base class handles the resize first, so the fit measures the new viewport size.
        const bool handled = QTreeWidget::viewportEvent(event);
        fitCaptionWidth();
        return handled;
    }
    if (event->type() != QEvent::ToolTip)
        return QTreeWidget::viewportEvent(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex at = indexAt(help->pos());
    // An item's own tip comes first; otherwise a cut-off text shows whole.
    if (at.isValid() && !at.data(Qt::ToolTipRole).toString().isEmpty())
        return QTreeWidget::viewportEvent(event);
    // Without an item tip, a tooltip appears only for cut-off text; the cell's rect hides the tip
    // once the pointer leaves it.
    const QString text = at.isValid() ? cutOffText(indexOf(itemFromIndex(at)), at.column()) : QString();
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, viewport(), visualRect(at));
    // The tooltip event is consumed, so the base class shows nothing more.
    return true;
}

void Inspector::showEvent(QShowEvent *event)
{
    QTreeWidget::showEvent(event);
    // The fit runs once shown, when the viewport has its real size.
    fitCaptionWidth();
}

bool Inspector::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_spin &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        // A range held back while the arrow steps goes in once it is let go.
        m_spinArrowHeld = static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton;
        if (!m_spinArrowHeld)
            applySpinSettingsLater();
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) {
        // Working in an item's editor makes that item current, as a click on it does.
        const int index = indexOfWidget(watched);
        // Making the item current raises currentItemChanged, so the handler reports the selection
        // as a click would.
        if (valid(index) && currentItem() != m_entries[size_t(index)]->item)
            setCurrentItem(m_entries[size_t(index)]->item);
        if (event->type() == QEvent::FocusIn && m_spinEntry && valid(index) &&
            m_entries[size_t(index)] == m_spinEntry)
            m_spinValueOnFocus = m_spinEntry->spinValue;
    } else if (event->type() == QEvent::KeyRelease) {
        // A key release ends the reported key, so keyPressEvent handles the next key normally.
        m_reportedKey = nullptr;
    } else if (event->type() == QEvent::KeyPress) {
        // The editors themselves (a spin box hands its keys to its line edit directly).
        const int index = indexOfWidget(watched);
        const bool editor = qobject_cast<QAbstractSpinBox *>(watched) || qobject_cast<QComboBox *>(watched) ||
                            qobject_cast<QToolButton *>(watched);
        if (valid(index) && editor) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Address and timestamp let keyPressEvent skip this event if the editor passes it on.
            m_reportedKey = event;
            m_reportedKeyTime = static_cast<QKeyEvent *>(event)->timestamp();
            Q_EMIT keyPressed(index, key);
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                Q_EMIT returnPressed(index);
            // A key spinEditorKey takes stops here and reaches neither the editor nor the tree.
            if (spinEditorKey(watched, static_cast<QKeyEvent *>(event)))
                return true;
        }
    }
    if ((event->type() == QEvent::MouseButtonDblClick && isDoubleClickInBox(watched, event)) ||
        isSecondClickOnNewBox(watched, event)) {
        // The count in a spin box is part of its item: a double click there is one on the item.
        const int index = indexOfWidget(watched);
        if (valid(index))
            Q_EMIT itemDoubleClicked(index);
    }
    // Every event still goes on to the base filter unless taken above.
    return QTreeWidget::eventFilter(watched, event);
}

} // namespace korvalt::ui

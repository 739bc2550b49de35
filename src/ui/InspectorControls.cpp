// The inspector's toolbars, and the keys on the items whose value is a control
// of its own (a toolbar, a drop-down list). The list keeps the focus on such an
// item, as on any other, so Up, Down and the typed captions keep working; the
// keys that work the control are handed to it from here, each press once: a held
// key's repeats press nothing, as on a button. Also where the list shows that it
// has the keys.

#include "ui/Inspector.h"

#include "ui/InspectorEntry.h"
#include "ui/KeyMark.h"
#include "ui/PressKey.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <algorithm>

namespace korvalt::ui {

// --- a toolbar's button ------------------------------------------------------------

void InspectorButton::setKeyMark(bool shown)
{
    if (m_keyMark == shown)
        return;
    m_keyMark = shown;
    update();
}

void InspectorButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const QRect picture = pictureRect();
    if (picture.isValid()) {
        // The style draws the face, the picture goes where the mark leaves it room.
        option.icon = QIcon();
        option.text.clear();
    }
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    if (picture.isValid()) {
        const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled : QIcon::Normal;
        icon().paint(&painter, picture, Qt::AlignCenter, mode, isChecked() ? QIcon::On : QIcon::Off);
    }
    if (m_keyMark)
        paintKeyMark(painter, rect(), palette(), picture);
}

QMargins InspectorButton::pictureMargins() const
{
    // Inside the button's frame, and the whole mark's width and a pixel in from
    // either side: a picture fills the button's height, so the mark stands beside it.
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    constexpr int Side = KeyMarkWidth + 1;
    return QMargins(Side, frame, Side, frame);
}

QSize InspectorButton::sizeHint() const
{
    if (icon().isNull() || toolButtonStyle() == Qt::ToolButtonTextOnly)
        return QToolButton::sizeHint();
    return iconSize().grownBy(pictureMargins());
}

QRect InspectorButton::pictureRect() const
{
    if (icon().isNull() || toolButtonStyle() == Qt::ToolButtonTextOnly)
        return QRect();
    const QRect room = rect().marginsRemoved(pictureMargins());
    QSize size = iconSize();
    if (size.width() > room.width() || size.height() > room.height())
        size.scale(room.size(), Qt::KeepAspectRatio);
    return QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, size, room);
}

// --- Toolbar -----------------------------------------------------------------------

void Inspector::setToolbarButtons(int index, const QStringList &texts, int buttonWidth)
{
    if (!valid(index) || !m_entries[size_t(index)]->toolbar)
        return;
    Entry *e = m_entries[size_t(index)];
    qDeleteAll(e->buttons);
    e->buttons.clear();
    e->keyButton = -1;
    e->buttonWidth = buttonWidth;
    auto *layout = static_cast<QHBoxLayout *>(e->toolbar->layout());
    auto *group = e->toolbar->findChild<QButtonGroup *>();
    if (!group) {
        group = new QButtonGroup(e->toolbar);
        group->setExclusive(true);
    }
    for (const QString &text : texts) {
        auto *button = new InspectorButton(e->toolbar);
        button->setText(text);
        button->setObjectName(text);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        if (buttonWidth > 0)
            button->setFixedWidth(buttonWidth);
        group->addButton(button);
        layout->insertWidget(layout->count() - 1, button);
        button->installEventFilter(this);
        connect(button, &QToolButton::clicked, this, [this, button] {
            const int item = indexOfWidget(button);
            if (!valid(item))
                return;
            Entry *entry = m_entries[size_t(item)];
            // The keys go on from the button last pressed, by a click or by a key.
            setKeyButton(entry, int(entry->buttons.indexOf(button)));
            const bool changed = entry->pressed != button->text();
            entry->pressed = button->text();
            if (changed)
                Q_EMIT edited(item, entry->pressed);
            Q_EMIT toolbarClicked(item, entry->pressed);
        });
        e->buttons.append(button);
    }
    setValue(index, e->pressed);
    followToolbar(m_entryOfItem.value(currentItem()));
    fitCaptionWidth();
    refitLater();
}

void Inspector::setToolbarIcon(int index, int button, const QIcon &icon)
{
    if (!valid(index) || button < 0 || button >= m_entries[size_t(index)]->buttons.size())
        return;
    const Entry *e = m_entries[size_t(index)];
    QToolButton *b = e->buttons.at(button);
    b->setIcon(icon);
    if (!icon.isNull()) {
        const QList<QSize> sizes = icon.availableSizes();
        if (!sizes.isEmpty())
            b->setIconSize(sizes.first());
        // Its row as high as the picture needs: the other rows keep their height.
        if (uniformRowHeights())
            setUniformRowHeights(false);
    }
    b->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    // A picture is drawn at its own size, never shrunk into a narrower button:
    // the button widens, and the captions give way to the toolbar.
    const int width = std::max(e->buttonWidth, icon.isNull() ? 0 : b->sizeHint().width());
    if (width > 0)
        b->setFixedWidth(width);
    b->updateGeometry();
    scheduleDelayedItemsLayout();
    fitCaptionWidth();
    refitLater();
}

int Inspector::toolbarKeyButton(int index) const
{
    return valid(index) ? m_entries[size_t(index)]->keyButton : -1;
}

int Inspector::markedToolbarButton(int index) const
{
    if (!valid(index))
        return -1;
    const QList<QToolButton *> &buttons = m_entries[size_t(index)]->buttons;
    for (int b = 0; b < buttons.size(); ++b) {
        if (static_cast<const InspectorButton *>(buttons.at(b))->hasKeyMark())
            return b;
    }
    return -1;
}

// --- the keys -------------------------------------------------------------------------

void Inspector::followToolbar(Entry *current)
{
    if (current && current->kind == InspectorItemKind::Toolbar && !current->buttons.isEmpty()) {
        int pressed = 0;
        for (int b = 0; b < current->buttons.size(); ++b) {
            if (current->buttons.at(b)->text() == current->pressed)
                pressed = b;
        }
        current->keyButton = pressed;
    }
    showKeyMarks();
}

void Inspector::setKeyButton(Entry *entry, int button)
{
    if (button < 0 || button >= entry->buttons.size())
        return;
    entry->keyButton = button;
    showKeyMarks();
}

void Inspector::showKeyMarks()
{
    const Entry *current = m_entryOfItem.value(currentItem());
    const bool focused = hasFocus();
    for (const Entry *e : m_entries) {
        for (int b = 0; b < e->buttons.size(); ++b)
            static_cast<InspectorButton *>(e->buttons.at(b))
                ->setKeyMark(focused && e == current && !e->readOnly && b == e->keyButton);
    }
}

void Inspector::focusInEvent(QFocusEvent *event)
{
    // The keys start on the first item, shown at once; a click makes its own item
    // current (mousePressEvent). Taking the focus selects nothing for the window.
    if (event->reason() != Qt::MouseFocusReason)
        keepKeyItem();
    m_suppressSelect = true;
    QTreeWidget::focusInEvent(event);
    m_suppressSelect = false;
    showKeyMarks();
}

void Inspector::focusOutEvent(QFocusEvent *event)
{
    QTreeWidget::focusOutEvent(event);
    showKeyMarks();
}

bool Inspector::showsFocusedSelection() const
{
    // An item's editor (a spin box, a drop-down list and its pop-up) is the list's too.
    for (const QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (w == this)
            return true;
    }
    return false;
}

bool Inspector::showsKeyFrame() const
{
    return hasFocus() && !currentItem();
}

void Inspector::focusMoved(QWidget *from, QWidget *to)
{
    // The focus leaving or entering an item's editor passes the list by.
    const auto mine = [this](const QWidget *w) { return w && (w == this || isAncestorOf(w)); };
    if (mine(from) || mine(to))
        viewport()->update();
}

void Inspector::keepKeyItem()
{
    if (!hasFocus() || m_entries.empty())
        return;
    QTreeWidgetItem *current = currentItem();
    if (!current) {
        const QScopedValueRollback<bool> quiet(m_suppressSelect, true);
        setCurrentItem(m_entries.front()->item);
    } else if (!current->isSelected()) {
        const QSignalBlocker block(this);
        current->setSelected(true);
    }
}

void Inspector::paintEvent(QPaintEvent *event)
{
    QTreeWidget::paintEvent(event);
    if (!showsKeyFrame())
        return;
    QPainter painter(viewport());
    paintKeyMark(painter, viewport()->rect(), palette());
}

void Inspector::keyboardSearch(const QString &search)
{
    m_searchClock.start();
    QTreeWidget::keyboardSearch(search);
}

bool Inspector::searching() const
{
    return m_searchClock.isValid() && m_searchClock.elapsed() <= QApplication::keyboardInputInterval();
}

bool Inspector::workControl(QKeyEvent *event)
{
    Entry *e = m_entryOfItem.value(currentItem());
    if (!e || e->readOnly)
        return false;
    const int key = event->key();
    const bool space = key == Qt::Key_Space;
    if (e->kind == InspectorItemKind::Toolbar) {
        if (!e->toolbar->isEnabled() || e->buttons.isEmpty() || withCommandModifier(event))
            return false;
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            // The mark stops at the first and the last button; the list's own Left
            // (to the parent item) would take it off the toolbar.
            const bool forward = (key == Qt::Key_Right) != (layoutDirection() == Qt::RightToLeft);
            setKeyButton(e, std::clamp(e->keyButton + (forward ? 1 : -1), 0, int(e->buttons.size()) - 1));
            event->accept();
            return true;
        }
        if (!isPressKey(event) || (space && searching()))
            return false;
        if (e->keyButton < 0 || e->keyButton >= e->buttons.size())
            setKeyButton(e, 0);
        // As a click: the same signals, the same value; once a press.
        if (!isKeyRepeat(event))
            e->buttons.at(e->keyButton)->click();
        event->accept();
        return true;
    }
    if (e->kind == InspectorItemKind::Combo && e->combo && e->combo->isEnabled()) {
        const bool alt = event->modifiers() & Qt::AltModifier;
        const bool opens = (isPlainPressKey(event) && !(space && searching())) ||
                           (key == Qt::Key_F4 && !withCommandModifier(event)) ||
                           (alt && (key == Qt::Key_Down || key == Qt::Key_Up));
        if (!opens)
            return false;
        // The list's own keys choose in it; the choice is the user's, as a click's.
        // A repeat of the key that closed it does not open it again.
        if (!isKeyRepeat(event))
            e->combo->showPopup();
        event->accept();
        return true;
    }
    return false;
}

} // namespace korvalt::ui

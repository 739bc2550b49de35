// The inspector's drawing and mouse: painted spin items with one real box for the
// item being worked in, the movable line between captions and values, and the
// grid lines.

#include "ui/Inspector.h"

#include "ui/InspectorEntry.h"
#include "ui/KeyMark.h"
#include "ui/PasteBlocker.h"
#include "ui/TextWidth.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace korvalt::ui {

namespace {

// How far from the line between captions and values a press still takes it.
constexpr int DividerGrip = 4;
// The narrowest a column may be dragged.
constexpr int NarrowestColumn = 24;

const char *const PasteOffProperty = "korvaltPasteOff";

// Beside the figure the box being worked in keeps room for its cursor.
constexpr int CursorRoom = 2;

} // namespace

// --- the delegate ------------------------------------------------------------------

InspectorDelegate::InspectorDelegate(Inspector *inspector)
    : QStyledItemDelegate(inspector), m_inspector(inspector)
{
}

void InspectorDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const Inspector::Entry *e = index.column() == 1 ? m_inspector->entryOf(index) : nullptr;
    if (!e || e->kind != InspectorItemKind::Spin) {
        QStyleOptionViewItem cell(option);
        if (index.column() == 0 && m_inspector->m_wrapCaptions)
            cell.features |= QStyleOptionViewItem::WrapText;
        QStyledItemDelegate::paint(painter, cell, index);
        return;
    }
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    cell.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    // The look of the box that opens here, without its frame, as the spin boxes had.
    // Styles place a box's parts from its own top left corner: it is drawn there.
    const QRect box(QPoint(0, 0), option.rect.size());
    QStyleOptionSpinBox look = m_inspector->spinBoxOption(e, box);
    look.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    const bool selected = option.state & QStyle::State_Selected;
    if (!selected)
        painter->fillRect(option.rect, option.palette.brush(QPalette::Base));
    painter->save();
    painter->translate(option.rect.topLeft());
    style->drawComplexControl(QStyle::CC_SpinBox, &look, painter, widget);

    // A figure too wide for its box shows that it goes on, never its first digits
    // alone; its tooltip shows it whole.
    const QRect field = m_inspector->spinTextField(e, box);
    const QString text = QFontMetrics(cell.font).elidedText(m_inspector->spinText(e),
                                                            m_inspector->textElideMode(), field.width());
    painter->setFont(cell.font);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(field, int(e->valueAlignment | Qt::AlignVCenter), text);
    painter->restore();
}

QSize InspectorDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Inspector::Entry *e =
        index.column() == 0 && m_inspector->m_wrapCaptions ? m_inspector->entryOf(index) : nullptr;
    if (!e)
        return QStyledItemDelegate::sizeHint(option, index);
    // The view asks without a width; the style wraps at the width of the cell it is given.
    QStyleOptionViewItem cell(option);
    cell.features |= QStyleOptionViewItem::WrapText;
    cell.rect = QRect(0, 0, std::max(1, m_inspector->captionCellWidth(e)), std::max(1, option.rect.height()));
    return QStyledItemDelegate::sizeHint(cell, index);
}

QWidget *InspectorDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                         const QModelIndex &index) const
{
    Inspector::Entry *e = m_inspector->entryOf(index);
    return e && e->kind == InspectorItemKind::Spin ? m_inspector->makeSpinEditor(parent, e) : nullptr;
}

// --- the box of the item being worked in --------------------------------------------

QString Inspector::spinText(const Entry *entry) const
{
    // The locale's digits without group separators, as a spin box shows them.
    const QLocale shown = locale();
    QString text = shown.toString(entry->spinValue);
    if (qAbs(entry->spinValue) >= 1000)
        text.remove(shown.groupSeparator());
    if (!entry->suffix.isEmpty())
        text += QLatin1Char(' ') + entry->suffix;
    return text;
}

QStyleOptionSpinBox Inspector::spinBoxOption(const Entry *entry, const QRect &cell) const
{
    QStyleOptionSpinBox box;
    box.initFrom(this);
    box.rect = cell;
    box.frame = false;
    const bool buttons = !entry->readOnly;
    box.buttonSymbols = buttons ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons;
    box.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
    if (buttons)
        box.subControls |= QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    box.stepEnabled = QAbstractSpinBox::StepNone;
    if (buttons && entry->spinValue < entry->spinMaximum)
        box.stepEnabled |= QAbstractSpinBox::StepUpEnabled;
    if (buttons && entry->spinValue > entry->spinMinimum)
        box.stepEnabled |= QAbstractSpinBox::StepDownEnabled;
    return box;
}

QRect Inspector::spinTextField(const Entry *entry, const QRect &cell) const
{
    // Inside the edit field, as the box's own line edit leaves a margin on each side.
    const QStyleOptionSpinBox box = spinBoxOption(entry, cell);
    return style()
        ->subControlRect(QStyle::CC_SpinBox, &box, QStyle::SC_SpinBoxEditField, this)
        .adjusted(2, 0, -2, 0);
}

bool Inspector::takesSpinEditor(const Entry *entry) const
{
    return entry && entry->kind == InspectorItemKind::Spin && !entry->readOnly;
}

void Inspector::followCurrentItem(QTreeWidgetItem *current)
{
    Entry *e = m_entryOfItem.value(current);
    if (takesSpinEditor(e))
        openSpinEditor(e);
    else
        closeSpinEditor();
    followToolbar(e);
}

void Inspector::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // A click on a value or the focus going into a value's box puts the current index
    // on the value. There a letter would only move the focus into the box, and the
    // find-as-you-type would look among the values: the keys would no longer belong
    // to the list.
    // Works only together with the currentItemChanged handler in the constructor
    // (Inspector.cpp): moving the index back raises that signal again with the same
    // item as current and previous, which the handler takes for no change; without
    // its check, every click on a value would raise itemSelected again.
    if (current.isValid() && current.column() != 0) {
        const QModelIndex caption = current.siblingAtColumn(0);
        selectionModel()->setCurrentIndex(caption, QItemSelectionModel::NoUpdate);
        QTreeWidget::currentChanged(caption, previous);
        return;
    }
    QTreeWidget::currentChanged(current, previous);
    // The current item taken away, or cleared from code, while the list has the
    // focus: once the change is through, the keys go on from the first item.
    if (!current.isValid() && hasFocus())
        QMetaObject::invokeMethod(this, &Inspector::keepKeyItem, Qt::QueuedConnection);
}

QSpinBox *Inspector::openSpinEditor(Entry *entry)
{
    if (entry == m_spinEntry && m_spin)
        return m_spin;
    closeSpinEditor();
    m_spinEntry = entry;
    openPersistentEditor(entry->item, 1); // makeSpinEditor sets m_spin
    return m_spin;
}

void Inspector::closeSpinEditor()
{
    if (!m_spinEntry)
        return;
    Entry *e = m_spinEntry;
    QSpinBox *spin = m_spin;
    m_spinEntry = nullptr;
    m_spin = nullptr;
    m_pressTarget = nullptr;
    // The focus stays in the inspector rather than wandering off with the box.
    if (spin && spin->hasFocus())
        setFocus();
    closePersistentEditor(e->item, 1);
}

QSpinBox *Inspector::makeSpinEditor(QWidget *parent, Entry *entry)
{
    auto *spin = new QSpinBox(parent);
    spin->setFrame(false);
    spin->setKeyboardTracking(true);
    m_spin = spin;
    m_spinEntry = entry;
    m_spinValueOnFocus = entry->spinValue;
    m_spinArrowHeld = false;
    applySpinSettings(entry);
    connect(spin, &QSpinBox::valueChanged, this, &Inspector::spinEdited);
    watch(spin);
    return spin;
}

void Inspector::applySpinSettings(const Entry *entry)
{
    if (!m_spin || entry != m_spinEntry)
        return;
    const QSignalBlocker block(m_spin);
    // Qt's box steps a held key or arrow by a timer it starts after the step;
    // setting its range stops that timer, and within the step it is started after
    // all, with nothing to step: the box then takes no key that steps until it
    // loses the keys. So the range is set only when it changes, and not while the
    // box steps: after its own step, or once the arrow held down is let go
    // (eventFilter puts it in then).
    const bool rangeChanged =
        m_spin->minimum() != entry->spinMinimum || m_spin->maximum() != entry->spinMaximum;
    if (rangeChanged && !m_spinArrowHeld) {
        if (m_spinStepping)
            applySpinSettingsLater();
        else
            m_spin->setRange(entry->spinMinimum, entry->spinMaximum);
    }
    if (m_spin->value() != entry->spinValue)
        m_spin->setValue(entry->spinValue);
    m_spin->setReadOnly(entry->readOnly);
    m_spin->setButtonSymbols(entry->readOnly ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
    m_spin->setAlignment(entry->valueAlignment);
    m_spin->setSuffix(entry->suffix.isEmpty() ? QString() : QLatin1Char(' ') + entry->suffix);
    m_spin->setToolTip(entry->item->toolTip(1));
    if (entry->item->data(1, Qt::FontRole).isValid())
        m_spin->setFont(entry->item->font(1));
    if (auto *edit = m_spin->findChild<QLineEdit *>())
        edit->setReadOnly(entry->readOnly || !entry->spinTyping);
    if (!entry->spinPaste && !m_spin->property(PasteOffProperty).toBool()) {
        disablePaste(m_spin);
        m_spin->setProperty(PasteOffProperty, true);
    }
}

void Inspector::applySpinSettingsLater()
{
    QMetaObject::invokeMethod(
        this,
        [this, spin = QPointer<QSpinBox>(m_spin)] {
            if (spin && spin == m_spin)
                applySpinSettings(m_spinEntry);
        },
        Qt::QueuedConnection);
}

void Inspector::spinEdited(int value)
{
    if (!m_spinEntry)
        return;
    m_spinEntry->spinValue = value;
    {
        const QSignalBlocker block(this);
        m_spinEntry->item->setData(1, SpinValueRole, value);
    }
    // A figure grown by a digit keeps every digit in view.
    refitLater();
    const QScopedValueRollback stepping(m_spinStepping, true);
    Q_EMIT edited(indexOfEntry(m_spinEntry), QString::number(value));
}

bool Inspector::typeIntoSpinEditor(QKeyEvent *event)
{
    // As in a grid's cell: a digit typed on the item starts its value afresh.
    const QString text = event->text();
    if (text.size() != 1 || text.at(0) < QLatin1Char('0') || text.at(0) > QLatin1Char('9') ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    Entry *e = m_entryOfItem.value(currentItem());
    if (!m_spin || !e || e != m_spinEntry || e->readOnly || !e->spinTyping || !m_spin->isEnabled())
        return false;
    m_spin->setFocus(Qt::OtherFocusReason);
    m_spin->selectAll();
    std::unique_ptr<QEvent> typed(event->clone());
    QApplication::sendEvent(m_spin, typed.get());
    event->accept();
    return true;
}

bool Inspector::spinEditorKey(QObject *watched, QKeyEvent *event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool escape = key == Qt::Key_Escape;
    auto *widget = qobject_cast<QWidget *>(watched);
    if ((!enter && !escape) || !m_spin || !m_spinEntry || !widget ||
        (widget != m_spin && !m_spin->isAncestorOf(widget)))
        return false;
    if (escape) {
        // What was typed since the box got the focus is dropped.
        const bool changed = m_spinEntry->spinValue != m_spinValueOnFocus;
        const int index = indexOfEntry(m_spinEntry);
        setValue(index, QString::number(m_spinValueOnFocus));
        if (changed)
            Q_EMIT edited(index, value(index));
    }
    // The arrow keys move through the list again.
    if (m_spin && m_spin->hasFocus())
        setFocus(Qt::OtherFocusReason);
    return escape;
}

bool Inspector::isDoubleClickInBox(QObject *watched, QEvent *event) const
{
    if (!m_spin)
        return false;
    const auto *edit = m_spin->findChild<QLineEdit *>();
    if (edit && watched == edit)
        return true;
    // On the box itself only beside its arrows: a quick double step is no double click.
    return watched == m_spin && edit &&
           edit->geometry().contains(static_cast<QMouseEvent *>(event)->position().toPoint());
}

// --- the line between captions and values ---------------------------------------------

void Inspector::setCaptionDividerMovable(bool movable)
{
    m_dividerMovable = movable;
    viewport()->setMouseTracking(movable || viewport()->hasMouseTracking());
    viewport()->update();
}

void Inspector::setGridLines(bool on)
{
    m_gridLines = on;
    viewport()->update();
}

void Inspector::setCaptionsSpanEmptyValues(bool on)
{
    m_spanEmptyValues = on;
    for (int i = 0; i < itemCount(); ++i)
        refreshText(i);
}

void Inspector::setWrapCaptions(bool on)
{
    if (m_wrapCaptions == on)
        return;
    m_wrapCaptions = on;
    // A wrapped row is as high as its caption's lines: the rows differ in height,
    // and are measured again whenever the columns' widths change.
    if (on)
        setUniformRowHeights(false);
    if (on) {
        connect(header(), &QHeaderView::sectionResized, this, &Inspector::scheduleDelayedItemsLayout,
                Qt::UniqueConnection);
    } else {
        disconnect(header(), &QHeaderView::sectionResized, this, &Inspector::scheduleDelayedItemsLayout);
    }
    scheduleDelayedItemsLayout();
}

int Inspector::captionCellWidth(const Entry *entry) const
{
    int level = rootIsDecorated() ? 1 : 0;
    for (const QTreeWidgetItem *parent = entry->item->parent(); parent; parent = parent->parent())
        ++level;
    const int width = entry->item->isFirstColumnSpanned() ? header()->length() : header()->sectionSize(0);
    return width - level * indentation();
}

bool Inspector::wrappedCaptionCut(int index) const
{
    const QString text = m_entries[size_t(index)]->item->text(0);
    const int room = textRoom(index, 0);
    // Laid out as the style draws it: wrapped at word boundaries, each line as high
    // as the font's; a word wider than the line is elided.
    QTextLayout layout(text, textFont(index, 0));
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(wrap);
    qreal height = 0;
    bool wide = false;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room);
        height += line.height();
        wide = wide || line.naturalTextWidth() > room;
    }
    layout.endLayout();
    const QRect cell = visualRect(indexFromItem(m_entries[size_t(index)]->item, 0));
    return wide || room <= 0 || std::ceil(height) > cell.height();
}

int Inspector::dividerX() const
{
    return header()->sectionViewportPosition(1);
}

int Inspector::narrowestColumn() const
{
    return std::max(NarrowestColumn, header()->minimumSectionSize());
}

int Inspector::captionsLeastWidth() const
{
    // Every caption keeps at least its beginning, as a grid's names do (whole when
    // short): the values would otherwise take all the room and leave it nothing.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int listBeginning = NameBeginningCharacters * fontMetrics().averageCharWidth();
    int captions = narrowestColumn();
    for (const Entry *e : m_entries) {
        const QTreeWidgetItem *item = e->item;
        // A group's title runs on over the values.
        if (item->childCount() > 0)
            continue;
        // What the column gives the row before its text: the branch's indent.
        int indent = rootIsDecorated() ? indentation() : 0;
        for (const QTreeWidgetItem *up = item->parent(); up; up = up->parent())
            indent += indentation();
        if (item->data(0, Qt::DecorationRole).isValid() && !item->icon(0).isNull())
            indent += style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this) + 2 * margin;
        const bool ownFont = item->data(0, Qt::FontRole).isValid();
        const int beginning = ownFont
                                  ? NameBeginningCharacters * QFontMetrics(item->font(0)).averageCharWidth()
                                  : listBeginning;
        // A longer caption can add nothing to what one as deep already needs.
        if (indent + beginning + 2 * margin <= captions)
            continue;
        const QString caption = item->text(0);
        if (caption.isEmpty() || item->isFirstColumnSpanned())
            continue;
        const int text = std::min(beginning, textAdvance(ownFont ? item->font(0) : font(), caption));
        captions = std::max(captions, indent + text + 2 * margin);
    }
    return captions;
}

int Inspector::leastContentWidth() const
{
    return captionsLeastWidth() + valuesWidth();
}

int Inspector::widestCaption() const
{
    // Both columns stay in view: the values keep at least their narrowest width.
    return std::max(narrowestColumn(), viewport()->width() - valuesWidth());
}

int Inspector::valuesWidth() const
{
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // Items repeat their values (a catalogue's counts, the details' counts):
    // each text is measured once in the list's own font.
    QHash<QString, int> measured;
    const auto advance = [this, &measured](const Entry *e, const QString &text) {
        if (e->item->data(1, Qt::FontRole).isValid())
            return textAdvance(e->item->font(1), text);
        auto found = measured.constFind(text);
        if (found == measured.cend())
            found = measured.insert(text, textAdvance(font(), text));
        return *found;
    };
    int boxes[2] = {-1, -1}; // what a spin box takes beside its text, without and with buttons
    int width = narrowestColumn();
    for (const Entry *e : m_entries) {
        int need = 0;
        if (e->toolbar) {
            // A toolbar's buttons stand whole side by side.
            need = e->toolbar->minimumSizeHint().width();
        } else if (e->kind == InspectorItemKind::Spin) {
            // A figure keeps every digit in view, a spin item's beside its box's buttons.
            int &box = boxes[e->readOnly ? 0 : 1];
            if (box < 0)
                box = spinBoxRoom(e);
            need = advance(e, spinText(e)) + box;
        } else if (e->kind == InspectorItemKind::Number) {
            need = advance(e, e->item->text(1)) + 2 * margin;
        } else if (!m_wrapCaptions) {
            // Captions on one line give way to a figure only. Wrapped captions give
            // way to every value: their lines take the room a scroll bar takes.
            continue;
        } else if (e->combo) {
            // A box keeps the size it is first asked for: an empty one is not asked.
            need = e->combo->count() > 0 ? e->combo->minimumSizeHint().width() : 0;
        } else if (!e->item->isFirstColumnSpanned()) {
            need = advance(e, e->item->text(1)) + 2 * margin;
        }
        width = std::max(width, need);
    }
    return width;
}

int Inspector::spinBoxRoom(const Entry *entry) const
{
    // Measured in a cell wider than any figure.
    const QRect cell(0, 0, 1000, fontMetrics().height());
    return cell.width() - spinTextField(entry, cell).width() + CursorRoom;
}

void Inspector::refitLater()
{
    if (m_refitPending)
        return;
    m_refitPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refitPending = false;
            fitCaptionWidth();
            usable::holdAgain(this);
        },
        Qt::QueuedConnection);
}

void Inspector::fitCaptionWidth()
{
    int width = m_captionWidth;
    // Until it is shown the inspector has no size of its own to hold the width to.
    if (isVisible())
        width = std::clamp(width, narrowestColumn(), widestCaption());
    if (header()->sectionSize(0) != width)
        header()->resizeSection(0, width);
}

bool Inspector::nearDivider(const QPoint &point) const
{
    const int x = dividerX();
    return point.x() >= x - DividerGrip && point.x() <= x + 1;
}

void Inspector::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (m_dividerMovable && event->button() == Qt::LeftButton && nearDivider(at)) {
        m_draggingDivider = true;
        keepKeyItem();
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
    // A press beside the items, when it gave the focus.
    keepKeyItem();
    // A press on a painted box opened the real one under the pointer: it takes the
    // press as if it had been there (an arrow steps, the text takes the cursor).
    if (event->button() != Qt::LeftButton || !m_spin || !m_spin->geometry().contains(at) ||
        entryOf(indexAt(at)) != m_spinEntry)
        return;
    QWidget *target = m_spin->childAt(m_spin->mapFrom(viewport(), at));
    if (!target)
        target = m_spin;
    m_spin->setFocus(Qt::MouseFocusReason);
    QMouseEvent press(QEvent::MouseButtonPress, target->mapFrom(viewport(), at), event->globalPosition(),
                      event->button(), event->buttons(), event->modifiers());
    m_handedPressTime = 0;
    QApplication::sendEvent(target, &press);
    m_pressTarget = m_spin ? target : nullptr;
    m_handedPressTime = event->timestamp();
    m_handedPressAt = event->globalPosition().toPoint();
}

bool Inspector::isSecondClickOnNewBox(QObject *watched, QEvent *event)
{
    // The box opened on the first click of a double click: the second click reaches
    // the box as a press of its own.
    if (event->type() != QEvent::MouseButtonPress || m_handedPressTime == 0)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const bool quick = mouse->timestamp() - m_handedPressTime <= quint64(QApplication::doubleClickInterval());
    const bool near = (mouse->globalPosition().toPoint() - m_handedPressAt).manhattanLength() <=
                      QApplication::startDragDistance();
    m_handedPressTime = 0;
    return quick && near && mouse->button() == Qt::LeftButton && isDoubleClickInBox(watched, event);
}

void Inspector::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (m_draggingDivider) {
        setCaptionWidth(std::clamp(at.x() + header()->offset(), narrowestColumn(), widestCaption()));
        return;
    }
    if (m_pressTarget) {
        // The box owns the press it was handed until the button goes up.
        QMouseEvent move(QEvent::MouseMove, m_pressTarget->mapFrom(viewport(), at), event->globalPosition(),
                         event->button(), event->buttons(), event->modifiers());
        QApplication::sendEvent(m_pressTarget, &move);
        return;
    }
    if (m_dividerMovable && event->buttons() == Qt::NoButton) {
        if (nearDivider(at))
            viewport()->setCursor(Qt::SplitHCursor);
        else
            viewport()->unsetCursor();
    }
    QTreeWidget::mouseMoveEvent(event);
}

void Inspector::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_draggingDivider) {
        m_draggingDivider = false;
        Q_EMIT captionWidthChanged(captionWidth());
        return;
    }
    if (QWidget *target = m_pressTarget) {
        m_pressTarget = nullptr;
        QMouseEvent release(QEvent::MouseButtonRelease,
                            target->mapFrom(viewport(), event->position().toPoint()), event->globalPosition(),
                            event->button(), event->buttons(), event->modifiers());
        QApplication::sendEvent(target, &release);
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void Inspector::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem row(option);
    if (!showsFocusedSelection()) {
        row.palette.setColor(QPalette::Highlight, unfocusedSelectionColor(palette()));
        row.palette.setColor(QPalette::HighlightedText, palette().color(QPalette::Active, QPalette::Text));
    }
    QTreeWidget::drawRow(painter, row, index);
    if (!m_gridLines && !m_dividerMovable)
        return;
    painter->save();
    painter->setPen(palette().color(QPalette::Midlight).darker(110));
    if (m_gridLines)
        painter->drawLine(0, option.rect.bottom(), viewport()->width(), option.rect.bottom());
    if (!isFirstColumnSpanned(index.row(), index.parent())) {
        const int x = dividerX() - 1;
        painter->drawLine(x, option.rect.top(), x, option.rect.bottom());
    }
    painter->restore();
}

} // namespace korvalt::ui

#include "ui/EditorWindow.h"

#include "base/Database.h"
#include "base/LanguageFile.h"
#include "base/ShellContext.h"
#include "ui/Dialogs.h"
#include "ui/EditControls.h"
#include "ui/Grid.h"
#include "ui/Guarded.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvalt::ui {

namespace {

QPushButton *makeButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// Enter without a command modifier: Ctrl+Enter belongs to the control that has the focus.
bool isPlainEnter(const QKeyEvent *event)
{
    const int key = event->key();
    return (key == Qt::Key_Return || key == Qt::Key_Enter) &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

EditorWindow::EditorWindow(ShellContext &shell, const QString &kind, const char *languageSection,
                           QWidget *parent)
    : MdiChild(kind, parent), m_shell(shell), m_section(languageSection),
      m_cmdAdd(makeButton(this, "cmdAdd")), m_cmdEdit(makeButton(this, "cmdEdit")),
      m_cmdOK(makeButton(this, "cmdOK")), m_cmdCancDel(makeButton(this, "cmdCancDel"))
{
    m_cmdOK->setText(QStringLiteral("OK"));
    connect(m_cmdAdd, &QPushButton::clicked, this, [this] { run([this] { cmdAddClick(); }); });
    connect(m_cmdEdit, &QPushButton::clicked, this, [this] { run([this] { cmdEditClick(); }); });
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { run([this] { cmdOKClick(); }); });
    connect(m_cmdCancDel, &QPushButton::clicked, this, [this] { run([this] { cmdCancDelClick(); }); });
    // The window sees every key before the control that has the focus.
    qApp->installEventFilter(this);
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget *, QWidget *now) { noteKeysOnButton(now); });
}

EditorWindow::~EditorWindow()
{
    qApp->removeEventFilter(this);
    // The controls going with the window move the focus: by then this is no editor.
    disconnect(m_focusWatch);
}

QSqlDatabase EditorWindow::db() const
{
    return m_shell.database();
}

QString EditorWindow::text(const char *key) const
{
    return LanguageFile(m_shell.languageCode()).text(m_section, key);
}

void EditorWindow::warn(const QString &message, const QString &caption)
{
    dialogs::message(this, message, caption, MsgIcon::Warning, MsgButtons::Ok);
}

void EditorWindow::warn(const QString &message)
{
    warn(message, messageCaption());
}

void EditorWindow::setGrid(Grid *grid, Stripes stripes, KeyLookup lookup)
{
    m_grid = grid;
    m_lookup = lookup;
    grid->setRowNumberStripes(stripes == Stripes::ByRowNumber);
    connect(grid, &Grid::selectCell, this,
            [this](int, int row) { run([this, row] { gridRowSelected(row); }); });
}

void EditorWindow::setEditingBox(const QList<QWidget *> &containers, const QList<QWidget *> &controls,
                                 QWidget *enterContainer)
{
    m_containers = containers;
    m_controls = controls;
    m_enterContainer = enterContainer;
}

void EditorWindow::setCancDelTexts(const char *cancelKey, const char *deleteKey)
{
    m_cancelKey = cancelKey;
    m_deleteKey = deleteKey;
}

void EditorWindow::setMessageTexts(const char *captionKey, const char *tooLargeKey)
{
    m_captionKey = captionKey;
    m_tooLargeKey = tooLargeKey;
}

QGridLayout *EditorWindow::placeButtonGrid(QWidget *container)
{
    auto *buttons = new QGridLayout(container);
    buttons->setContentsMargins(4, 2, 4, 4);
    buttons->setSpacing(2);
    buttons->addWidget(m_cmdAdd, 0, 0);
    buttons->addWidget(m_cmdEdit, 0, 1);
    buttons->addWidget(m_cmdOK, 1, 0);
    buttons->addWidget(m_cmdCancDel, 1, 1);
    chainButtons(container, {m_cmdAdd, m_cmdEdit, m_cmdOK, m_cmdCancDel});
    return buttons;
}

QVBoxLayout *EditorWindow::placeButtonColumn(QWidget *container)
{
    m_cmdAdd->hide();
    auto *buttons = new QVBoxLayout(container);
    buttons->setContentsMargins(2, 6, 2, 2);
    buttons->addWidget(m_cmdEdit);
    buttons->addWidget(m_cmdCancDel);
    buttons->addWidget(m_cmdOK);
    buttons->addStretch(1);
    chainButtons(container, {m_cmdEdit, m_cmdCancDel, m_cmdOK});
    return buttons;
}

// The buttons are made before the window's own controls, so Tab would reach
// them first and a new window would give them the keys: they take the place of
// their container in the Tab order, so that the keys go the way the eye does. A
// container not yet in the window keeps them behind the controls made before
// it when it is put in.
void EditorWindow::chainButtons(QWidget *container, const QList<QWidget *> &buttons)
{
    if (!isAncestorOf(container))
        return;
    QWidget *before = container->previousInFocusChain();
    while (before != this && (before->focusPolicy() == Qt::NoFocus || buttons.contains(before) ||
                              before == m_cmdAdd || !isAncestorOf(before)))
        before = before->previousInFocusChain();
    if (before == this)
        return;
    // The order is a ring: with nothing after the container that takes the keys,
    // Qt sees the buttons already following the control before it. The window
    // takes part for a moment, so that the buttons move from its front.
    const Qt::FocusPolicy policy = focusPolicy();
    setFocusPolicy(Qt::TabFocus);
    for (QWidget *button : buttons) {
        setTabOrder(before, button);
        before = button;
    }
    setFocusPolicy(policy);
}

QString EditorWindow::cancelText() const
{
    return text(m_cancelKey);
}

QString EditorWindow::deleteText() const
{
    return text(m_deleteKey);
}

QString EditorWindow::messageCaption() const
{
    return text(m_captionKey);
}

// --- the current row ---------------------------------------------------------------

void EditorWindow::setRowKeys(const QList<int> &keys)
{
    m_keys = keys;
    m_current = m_keys.isEmpty() ? -1 : 0;
}

bool EditorWindow::makeCurrent(int key)
{
    const int index = indexOfKey(key);
    if (index < 0)
        return false;
    m_current = index;
    return true;
}

void EditorWindow::gridRowSelected(int row)
{
    const QString key = m_grid->cellText(0, row);
    if (m_lookup == KeyLookup::ShowAlways) {
        if (key.isEmpty())
            return;
        makeCurrent(key.toInt());
        showCurrent();
        return;
    }
    bool ok = false;
    const int id = key.toInt(&ok);
    if (ok && makeCurrent(id))
        showCurrent();
}

bool EditorWindow::selectRowByKey(int key)
{
    if (!m_grid)
        return false;
    const int row = m_grid->findRow(0, QString::number(key));
    if (row < 0)
        return false;
    m_grid->selectRow(row);
    m_grid->setTopRow(row);
    return true;
}

// --- refusals ------------------------------------------------------------------------

void EditorWindow::refuse(const QString &message, const char *focusName, bool selectText,
                          const QList<const char *> &clear)
{
    warn(message);
    for (const char *name : clear) {
        if (!name)
            continue;
        if (auto *combo = findChild<QComboBox *>(QLatin1String(name)))
            combo->setCurrentIndex(-1);
    }
    QWidget *focus = focusName ? findChild<QWidget *>(QLatin1String(focusName)) : nullptr;
    if (!focus)
        return;
    focus->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(focus); edit && selectText)
        edit->selectAll();
}

void EditorWindow::run(const std::function<void()> &body)
{
    korvalt::guarded(this, [&] {
        try {
            body();
        } catch (const StoredNumberTooLarge &) {
            warn(text(m_tooLargeKey));
        }
    });
}

void EditorWindow::followChoice(ComboBox *combo, const std::function<void()> &handler)
{
    connect(combo, &ComboBox::closeUp, this, [this, handler] { run(handler); });
    connect(combo, &QComboBox::currentIndexChanged, this, [this, handler] { run(handler); });
}

// --- states --------------------------------------------------------------------------

void EditorWindow::setControlColours(bool editing)
{
    for (QWidget *control : m_controls) {
        QPalette p = control->palette();
        p.setColor(QPalette::Base, editing ? QColor(Qt::white) : palette().color(QPalette::Button));
        control->setPalette(p);
    }
}

void EditorWindow::setBrowseState()
{
    // The top-level window's focus, active or not: a message box may be in front.
    const QPointer<QWidget> keys = window()->focusWidget();
    const bool keysInside = keys && (keys == this || isAncestorOf(keys));
    m_editing = false;
    setControlColours(false);
    for (QWidget *container : m_containers)
        container->setEnabled(false);
    if (m_grid)
        m_grid->setEnabled(true);
    if (m_findBox)
        m_findBox->setEnabled(true);
    m_cmdAdd->setEnabled(true);
    m_cmdEdit->setEnabled(true);
    m_cmdOK->setEnabled(false);
    if (m_cancelOnly) {
        m_cmdCancDel->setText(cancelText());
        m_cmdCancDel->setEnabled(false);
    } else {
        m_cmdCancDel->setText(deleteText());
        m_cmdCancDel->setEnabled(true);
    }
    browseStateSet();
    keepKeys(keys, keysInside);
}

// Disabling the editing box takes the keys from the control inside it, and Qt
// gives them to nothing: no key would reach the window until a Tab. A button
// that now does something else (Cancel pressed by Space, now Delete) would
// take the next Space for the other action. The grid takes them from both; a
// control that stays usable as it was keeps them.
void EditorWindow::keepKeys(const QPointer<QWidget> &keys, bool keysInside)
{
    if (!m_grid || !m_grid->isEnabled() || !m_grid->isVisibleTo(this) || m_grid->hasFocus())
        return;
    const bool lost = keysInside && (!keys || !keys->isEnabled() || !keys->isVisibleTo(this));
    const bool changed = keysInside && keys && keys->hasFocus() && changedAction(keys);
    if (lost || changed || (keysNowhere() && isActiveChild()))
        m_grid->setFocus(Qt::OtherFocusReason);
}

bool EditorWindow::changedAction(const QWidget *control) const
{
    return control && control == m_keysButton && m_keysButton->text() != m_keysButtonText;
}

void EditorWindow::noteKeysOnButton(QWidget *now)
{
    for (QPushButton *button : {m_cmdAdd, m_cmdEdit, m_cmdOK, m_cmdCancDel}) {
        if (now == button) {
            m_keysButton = button;
            m_keysButtonText = button->text();
            return;
        }
    }
}

// The reload on the way back ends an add or an edit: a button that had the
// keys then may read otherwise now.
QWidget *EditorWindow::keysOnReturn(QWidget *last) const
{
    return changedAction(last) && m_grid ? m_grid : last;
}

// The keys are on no control: on nothing, or on the frame round the window.
bool EditorWindow::keysNowhere() const
{
    const QWidget *now = window()->focusWidget();
    return !now || (now != this && now->isAncestorOf(this));
}

bool EditorWindow::isActiveChild() const
{
    if (const QMdiSubWindow *sub = subWindow())
        return sub->mdiArea() && sub->mdiArea()->currentSubWindow() == sub;
    return isActiveWindow();
}

void EditorWindow::setEditState()
{
    m_editing = true;
    setControlColours(true);
    for (QWidget *container : m_containers)
        container->setEnabled(true);
    if (m_grid)
        m_grid->setEnabled(false);
    if (m_findBox)
        m_findBox->setEnabled(false);
    m_cmdAdd->setEnabled(false);
    m_cmdEdit->setEnabled(false);
    m_cmdOK->setEnabled(true);
    m_cmdCancDel->setText(cancelText());
    m_cmdCancDel->setEnabled(true);
    editStateSet();
}

void EditorWindow::cmdAddClick()
{
    applyCaptions();
    setEditState();
    m_adding = true;
    if (QWidget *first = firstEditControl())
        first->setFocus();
}

void EditorWindow::cmdEditClick()
{
    if (!hasCurrentRow())
        return;
    m_adding = false;
    beginEditCurrent();
    setEditState();
    if (QWidget *first = firstEditControl())
        first->setFocus();
}

void EditorWindow::cmdOKClick()
{
    save();
}

void EditorWindow::cmdCancDelClick()
{
    // The caption decides; when both texts are the same the button cancels.
    const QString caption = m_cmdCancDel->text();
    if (caption == cancelText()) {
        cancelEdit();
    } else if (caption == deleteText()) {
        if (hasCurrentRow())
            deleteCurrent();
    }
}

void EditorWindow::cancelEdit()
{
    setBrowseState();
    if (hasCurrentRow())
        showCurrent();
    else
        applyCaptions();
}

bool EditorWindow::formKeyPress(QKeyEvent *event)
{
    if (isPlainEnter(event) && m_enterContainer && m_enterContainer->isEnabled()) {
        save();
        return false; // the control gets the key as well
    }
    // Escape drops an add or an edit; while browsing it is no delete.
    if (event->key() == Qt::Key_Escape && m_editing && m_cmdCancDel->isEnabled()) {
        m_cmdCancDel->click();
        return true;
    }
    return false;
}

void EditorWindow::formActivate()
{
    run([this] { refresh(); });
}

bool EditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // A key goes to the focused control (or to the top-level window when nothing
    // has the focus) and climbs to its parents while they ignore it; an
    // application filter sees it at every step. The window takes it where it
    // reaches that first receiver, so once per key and before the control.
    QWidget *top = widget->window();
    QWidget *receiver = top->focusWidget() ? top->focusWidget() : top;
    if (widget != receiver || (widget != this && !isAncestorOf(widget)))
        return false;
    bool swallow = false;
    run([&] { swallow = formKeyPress(static_cast<QKeyEvent *>(event)); });
    return swallow;
}

// --- the sub-window ------------------------------------------------------------------

bool EditorWindow::event(QEvent *event)
{
    // Only a window that maximises itself offers to be maximised.
    if (event->type() == QEvent::ParentChange && !maximizeOnActivate()) {
        if (QMdiSubWindow *sub = subWindow()) {
            sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        }
    }
    return MdiChild::event(event);
}

void EditorWindow::showEvent(QShowEvent *event)
{
    MdiChild::showEvent(event);
    if (!m_placed)
        placeInMainWindow();
}

// The first showing puts the window in the middle of the main window's work area.
void EditorWindow::placeInMainWindow()
{
    QMdiSubWindow *sub = subWindow();
    QWidget *area = sub ? sub->parentWidget() : nullptr;
    if (!area)
        return;
    m_placed = true;
    const QSize free = area->size() - sub->size();
    sub->move(std::max(0, free.width() / 2), std::max(0, free.height() / 2));
}

} // namespace korvalt::ui

#include "ui/EditorWindow.h"

#include "base/LanguageFile.h"
#include "base/ShellContext.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/Guarded.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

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

} // namespace

EditorWindow::EditorWindow(ShellContext &shell, const QString &kind, const char *languageSection,
                           QWidget *parent)
    : MdiChild(kind, parent), m_shell(shell), m_section(languageSection),
      m_cmdAdd(makeButton(this, "cmdAdd")), m_cmdEdit(makeButton(this, "cmdEdit")),
      m_cmdOK(makeButton(this, "cmdOK")), m_cmdCancDel(makeButton(this, "cmdCancDel"))
{
    m_cmdOK->setText(QStringLiteral("OK"));
    connect(m_cmdAdd, &QPushButton::clicked, this,
            [this] { korvalt::guarded(this, [this] { cmdAddClick(); }); });
    connect(m_cmdEdit, &QPushButton::clicked, this,
            [this] { korvalt::guarded(this, [this] { cmdEditClick(); }); });
    connect(m_cmdOK, &QPushButton::clicked, this,
            [this] { korvalt::guarded(this, [this] { cmdOKClick(); }); });
    connect(m_cmdCancDel, &QPushButton::clicked, this,
            [this] { korvalt::guarded(this, [this] { cmdCancDelClick(); }); });
    // The window sees every key before the control that has the focus.
    qApp->installEventFilter(this);
}

EditorWindow::~EditorWindow()
{
    qApp->removeEventFilter(this);
}

QSize EditorWindow::sizeHint() const
{
    return testAttribute(Qt::WA_Resized) ? size() : MdiChild::sizeHint();
}

QSqlDatabase EditorWindow::db() const
{
    return m_shell.database();
}

QString EditorWindow::text(const char *key, const QString &russianDefault) const
{
    return LanguageFile(m_shell.languageCode()).text(m_section, key, russianDefault);
}

void EditorWindow::warn(const QString &message, const QString &caption)
{
    dialogs::message(this, message, caption, MsgIcon::Warning, MsgButtons::Ok);
}

void EditorWindow::setGrid(Grid *grid, bool rowNumberStripes)
{
    m_grid = grid;
    grid->setRowNumberStripes(rowNumberStripes);
    connect(grid, &Grid::selectCell, this,
            [this](int, int row) { korvalt::guarded(this, [this, row] { gridRowSelected(row); }); });
}

void EditorWindow::setEditingBox(const QList<QWidget *> &containers, const QList<QWidget *> &controls,
                                 QWidget *enterContainer)
{
    m_containers = containers;
    m_controls = controls;
    m_enterContainer = enterContainer;
}

void EditorWindow::setCancDelTexts(const char *cancelKey, const QString &cancelDefault, const char *deleteKey,
                                   const QString &deleteDefault)
{
    m_cancelKey = cancelKey;
    m_cancelDefault = cancelDefault;
    m_deleteKey = deleteKey;
    m_deleteDefault = deleteDefault;
}

QString EditorWindow::cancelText() const
{
    return text(m_cancelKey, m_cancelDefault);
}

QString EditorWindow::deleteText() const
{
    return text(m_deleteKey, m_deleteDefault);
}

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

bool EditorWindow::selectRowByKey(const QString &key, int column)
{
    if (!m_grid)
        return false;
    const int row = m_grid->findRow(column, key);
    if (row < 0)
        return false;
    m_grid->selectRow(row);
    m_grid->setTopRow(row);
    return true;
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
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_enterContainer &&
        m_enterContainer->isEnabled()) {
        save();
        return false; // the control gets the key as well
    }
    if (key == Qt::Key_Escape && m_escapeCancels && m_editing && m_cmdCancDel->isEnabled()) {
        m_cmdCancDel->click();
        return true;
    }
    return false;
}

void EditorWindow::formActivate()
{
    refresh();
}

bool EditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        m_lastKey = nullptr;
        return false;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget != this && !isAncestorOf(widget))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // A key the focused control passes on to its parents comes by again: once is enough.
    if (event == m_lastKey && key->timestamp() == m_lastKeyTime)
        return false;
    m_lastKey = event;
    m_lastKeyTime = key->timestamp();
    bool swallow = false;
    korvalt::guarded(this, [&] { swallow = formKeyPress(key); });
    return swallow;
}

} // namespace korvalt::ui

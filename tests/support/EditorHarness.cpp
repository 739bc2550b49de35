/*
 * Drives one editor window on a FakeShell of its own. openDatabase or openShipped first close any
 * window and replace the shell; openWindow then builds the window on that shell, and adopt takes
 * ownership, shows it and activates it. The finding and acting helpers all look up widgets by
 * object name in the current window, so they need an open one, and a missing widget or item ends
 * the program through qFatal. value and count run SQL on the shell's connection.
 */
#include "support/EditorHarness.h"

#include "base/Database.h"
#include "support/Typing.h"

#include <QCoreApplication>
#include <QWheelEvent>

namespace korvalt::test {

namespace {

// A name of its own for every database a harness opens in this program.
QString nextName()
{
    // Shared by every harness in the program, so names run editor-harness-1, -2 and so on and are
    // never reused.
    static int opened = 0;
    return QStringLiteral("editor-harness-%1").arg(++opened);
}

} // namespace

EditorHarness::~EditorHarness()
{
    // Destroys the window before the shell it was built on.
    closeWindow();
}

FakeShell &EditorHarness::openDatabase(const Fill &fill, const QString &language)
{
    // The old window holds a reference to the old shell, so it must go before the shell is
    // replaced.
    closeWindow();
    const QString name = nextName();
    // The same name serves as the connection name and as the folder openFresh uses.
    m_shell = std::make_unique<FakeShell>(name);
    if (!m_shell->openFresh(name))
        qFatal("A fresh database could not be opened.");
    m_shell->language = language;
    // A default-constructed Fill is empty and leaves the database unfilled.
    if (fill)
        fill(m_shell->database());
    return *m_shell;
}

FakeShell &EditorHarness::openShipped(const QString &fileName)
{
    closeWindow();
    m_shell = std::make_unique<FakeShell>(nextName());
    if (!m_shell->openShipped(fileName))
        qFatal("The shipped database could not be opened.");
    return *m_shell;
}

void EditorHarness::adopt(ui::EditorWindow *window)
{
    // Takes ownership. openWindow has already closed any previous window, so reset deletes nothing
    // here.
    m_window.reset(window);
    window->show();
    window->activated();
}

void EditorHarness::reactivate()
{
    m_window->activated();
}

void EditorHarness::closeWindow()
{
    m_window.reset();
}

ui::Grid *EditorHarness::grid() const
{
    return m_window->findChild<ui::Grid *>();
}

QString EditorHarness::focusName() const
{
    const QWidget *focus = m_window->focusWidget();
    return focus ? focus->objectName() : QString();
}

QString EditorHarness::selectedKey() const
{
    const int row = grid()->selectedRow();
    // Column 0 holds the key; a row of -1 means no selection and gives an empty string.
    return row < 0 ? QString() : grid()->cellText(0, row);
}

void EditorHarness::click(const char *name)
{
    button(name)->click();
}

void EditorHarness::setText(const char *name, const QString &text)
{
    edit(name)->setText(text);
}

void EditorHarness::choose(const char *name, const QString &text)
{
    ui::ComboBox *box = combo(name);
    const int index = box->findText(text);
    if (index < 0)
        qFatal("%s offers no such item.", name);
    box->setCurrentIndex(index);
    // The signal is emitted by hand after the index is set, so its handlers see the new item.
    Q_EMIT box->closeUp();
}

void EditorHarness::pick(const char *name, int index)
{
    ui::ComboBox *box = combo(name);
    // Negative counts from the end: with 5 items, -1 gives 4.
    box->setCurrentIndex(index < 0 ? box->count() + index : index);
    Q_EMIT box->closeUp();
}

void EditorHarness::selectRow(int key)
{
    // Matches column 0's text against the key written in decimal.
    const int row = grid()->findRow(0, QString::number(key));
    if (row < 0)
        qFatal("The grid has no row %d.", key);
    grid()->selectRow(row);
}

void EditorHarness::press(const char *name, int key, Qt::KeyboardModifiers modifiers)
{
    press(find(name), key, modifiers);
}

void EditorHarness::press(QWidget *control, int key, Qt::KeyboardModifiers modifiers)
{
    control->setFocus();
    // setFocus can pass the focus to a child, such as a combo's editor, so the key goes to
    // whichever widget actually holds the focus, or to the control if the window reports none.
    QWidget *focus = m_window->focusWidget();
    QTest::keyClick(focus ? focus : control, Qt::Key(key), modifiers);
}

void EditorHarness::wheel(const char *name, int notches)
{
    QWidget *control = find(name);
    const QPointF inside(5, 5);
    // 120 units make one notch, with positive y meaning up. The point 5,5 inside the control is
    // also given in global coordinates.
    QWheelEvent turn(inside, control->mapToGlobal(inside), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(control, &turn);
}

void EditorHarness::type(const char *name, const QString &text)
{
    QWidget *control = find(name);
    control->setFocus();
    typeText(control, text);
}

QVariant EditorHarness::value(const QString &sql, const QVariantList &values) const
{
    return scalar(db(), sql, values);
}

int EditorHarness::count(const QString &sql, const QVariantList &values) const
{
    return intOr0(value(sql, values));
}

void EditorHarness::flush()
{
    // Sends the posted events, then processes what arrives, so a test can check the outcome
    // without sleeping.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace korvalt::test

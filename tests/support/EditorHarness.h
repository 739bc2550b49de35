#pragma once

#include "support/FakeShell.h"
#include "ui/EditControls.h"
#include "ui/EditorWindow.h"
#include "ui/Grid.h"

#include <QPushButton>
#include <QSqlDatabase>
#include <QTest>

#include <functional>
#include <memory>

namespace korvalt::test {

// One editor window on a database of its own, driven as a user drives it. Each
// harness opens its database under a connection name of its own, so test
// functions never share one and each passes alone.
//
//     test::EditorHarness h;
//     h.openDatabase(makeFixture);
//     auto *window = h.openWindow<TfrmMines>();
//     h.click("cmdAdd");
//     h.choose("cboRace", "Пираты");
//     h.setText("txtPrice", "700000");
//     h.press("txtPrice", Qt::Key_Return);      // Enter saves
//     QCOMPARE(h.count("SELECT count(*) FROM FABS_ID"), 6);
class EditorHarness
{
public:
    using Fill = std::function<void(const QSqlDatabase &)>;

    EditorHarness() = default;
    ~EditorHarness();
    EditorHarness(const EditorHarness &) = delete;
    EditorHarness &operator=(const EditorHarness &) = delete;

    // A fresh, empty database of the current schema, filled by fill; any window
    // open before is closed.
    FakeShell &openDatabase(const Fill &fill = {}, const QString &language = QStringLiteral("RUS"));
    // A copy of a shipped database ("korvalt.mdb" / "korvaltr.mdb").
    FakeShell &openShipped(const QString &fileName);

    // Creates the window W(shell, args...), shows it and activates it, which reads
    // the database.
    template <typename W, typename... Args> W *openWindow(Args &&...args)
    {
        closeWindow();
        auto *window = new W(*m_shell, std::forward<Args>(args)...);
        adopt(window);
        return window;
    }
    // Activation again: the window reads everything anew.
    void reactivate();
    void closeWindow();

    FakeShell &shell() const { return *m_shell; }
    QSqlDatabase db() const { return m_shell->database(); }
    ui::EditorWindow *window() const { return m_window.get(); }

    // --- finding ---------------------------------------------------------------------
    // The window's widget of this name; a missing one ends the test program.
    template <typename T = QWidget> T *find(const char *name) const
    {
        T *found = m_window ? m_window->findChild<T *>(QLatin1String(name)) : nullptr;
        if (!found)
            qFatal("The window has no %s of that kind.", name);
        return found;
    }
    ui::Grid *grid() const;
    QPushButton *button(const char *name) const { return find<QPushButton>(name); }
    ui::ComboBox *combo(const char *name) const { return find<ui::ComboBox>(name); }
    QLineEdit *edit(const char *name) const { return find<QLineEdit>(name); }
    // The name of the control that has the focus in the window ("" for none).
    QString focusName() const;
    // The key in the hidden column of the selected grid row ("" for none).
    QString selectedKey() const;

    // --- acting ----------------------------------------------------------------------
    void click(const char *button);
    void setText(const char *edit, const QString &text);
    // The item with this text, or at this index (negative: from the end), chosen as
    // the drop-down list chooses it when it closes.
    void choose(const char *combo, const QString &text);
    void pick(const char *combo, int index);
    // The grid row whose hidden key is key becomes the selected row.
    void selectRow(int key);
    // The control takes the focus, then the key goes to it as the keyboard sends it.
    void press(const char *control, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void press(QWidget *control, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The mouse wheel turned over the control: notches up (positive) or down.
    void wheel(const char *control, int notches);
    // Typed key by key into the control, which takes the focus first (any alphabet).
    void type(const char *control, const QString &text);

    // --- the database ----------------------------------------------------------------
    QVariant value(const QString &sql, const QVariantList &values = {}) const;
    int count(const QString &sql, const QVariantList &values = {}) const;

    // Delivers what is posted (a list's close-up, a deferred layout), never by sleeping.
    static void flush();

private:
    void adopt(ui::EditorWindow *window);

    std::unique_ptr<FakeShell> m_shell;
    std::unique_ptr<ui::EditorWindow> m_window;
};

} // namespace korvalt::test

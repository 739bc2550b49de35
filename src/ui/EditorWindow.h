#pragma once

// The frame every editor window shares: a grid of the table's rows, an editing box
// for the current row, the buttons Add, Edit, OK and a fourth button that reads
// Delete while browsing and Cancel while adding or editing; the browse and edit
// states; the current row, kept in step with the grid's selection; reload on every
// activation (minimising on deactivation is MdiChild's); Enter saves and Escape
// cancels while the editing box is open; the refusals of a save.
//
// A subclass builds its widgets, places the four buttons (placeButtonGrid() ...),
// hands the frame its grid, editing containers and controls, and implements the
// hooks:
//
//     TfrmSomething::TfrmSomething(ShellContext &shell, QWidget *parent)
//         : EditorWindow(shell, "frmSomething", "frmSomething", parent)
//     {
//         ... build GridSomething, GrpSomething, txtName ...
//         setGrid(grid, Stripes::ByRowNumber, KeyLookup::ShowAlways);
//         setEditingBox({GrpSomething}, {txtName}, GrpSomething);
//         setCancDelTexts("txt002", "txt003"); // Cancel, Delete
//         setMessageTexts("txt009", "txt013");  // caption, stored number too large
//     }
//     void refresh() override;          // load rows (setRows), fill the grid, browse state, show a row
//     void applyCaptions() override;    // texts of the window; empties the editing box
//     void showCurrent() override;      // the current row into the editing box
//     void save() override;             // OK and Enter: check, write (refuse(rule) when one
//                                       // is broken), reload
//     void deleteCurrent() override;    // guards, confirmation, delete
//     QWidget *firstEditControl() const override;   // where Add and Edit put the focus

#include "base/LanguageFile.h"
#include "ui/MdiChild.h"

#include <QList>
#include <QPointer>
#include <QSqlDatabase>

#include <functional>

class QGridLayout;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class ShellContext;

namespace korvalt::ui {

class ComboBox;
class Grid;

class EditorWindow : public MdiChild
{
    Q_OBJECT
public:
    // kind: the instance name ("frmRaces"); section: the language-file section.
    EditorWindow(ShellContext &shell, const QString &kind, const char *languageSection,
                 QWidget *parent = nullptr);
    ~EditorWindow() override;

    bool isEditing() const { return m_editing; }
    bool isAdding() const { return m_adding; }

    QPushButton *cmdAdd() const { return m_cmdAdd; }
    QPushButton *cmdEdit() const { return m_cmdEdit; }
    QPushButton *cmdOK() const { return m_cmdOK; }
    QPushButton *cmdCancDel() const { return m_cmdCancDel; }

protected:
    // How the grid's cells get their stripes.
    enum class Stripes {
        ByRowNumber, // even rows 0xFFFAF4, odd rows 0xFFF1E1; selected cells keep the selection colour
        WhileFilling // the window colours its cells while it fills the grid
    };
    // What a selected grid row whose key the main rows lack does.
    enum class KeyLookup {
        ShowWhenFound, // the row is shown only when its key is found
        ShowAlways     // the current row is shown in any case; a row without a key does nothing
    };

    ShellContext &shell() const { return m_shell; }
    QSqlDatabase db() const;
    // A text of the window's language section, read now.
    QString text(const char *key) const;
    // A refusal: warning icon, OK, owned by the window.
    void warn(const QString &message, const QString &caption);
    // A warning under the window's message caption.
    void warn(const QString &message);

    // --- what the subclass hands over ----------------------------------------------
    void setGrid(Grid *grid, Stripes stripes, KeyLookup lookup);
    Grid *grid() const { return m_grid; }
    // containers: enabled only in the edit state; controls: white in the edit state and
    // the button face colour in the browse state; enterContainer: Enter saves while it
    // is enabled.
    void setEditingBox(const QList<QWidget *> &containers, const QList<QWidget *> &controls,
                       QWidget *enterContainer);
    // The find box, enabled only in the browse state.
    void setFindBox(QLineEdit *findBox) { m_findBox = findBox; }
    // The fourth button's texts (keys and Russian defaults of the window's section).
    void setCancDelTexts(const char *cancelKey, const char *deleteKey);
    // The caption of the window's message boxes, and the message for a stored number
    // too large to read.
    void setMessageTexts(const char *captionKey, const char *tooLargeKey);
    // The fourth button only cancels (no delete): disabled in the browse state.
    void setCancelOnly(bool on) { m_cancelOnly = on; }

    // The four buttons in a 2 × 2 grid inside container: Add, Edit / OK, Cancel-Delete.
    QGridLayout *placeButtonGrid(QWidget *container);
    // Edit, Cancel-Delete and OK from the top of container down (the windows without Add).
    QVBoxLayout *placeButtonColumn(QWidget *container);

    QString cancelText() const;
    QString deleteText() const;

    // --- the current row ---------------------------------------------------------------
    // The keys of the main rows in their order (the grid's hidden column 0 holds them);
    // the first row becomes current, or none when there are none.
    void setRowKeys(const QList<int> &keys);
    // The same from the rows themselves: each has its key in id.
    template <typename Rows> void setRows(const Rows &rows)
    {
        QList<int> keys;
        for (const auto &row : rows)
            keys << row.id;
        setRowKeys(keys);
    }
    bool hasCurrentRow() const { return m_current >= 0 && m_current < m_keys.size(); }
    // The position of the current row in the main rows; -1: none.
    int currentIndex() const { return hasCurrentRow() ? m_current : -1; }
    // The key of the current row; 0 when there is none.
    int currentKey() const { return hasCurrentRow() ? m_keys.at(m_current) : 0; }
    // The row with this key becomes current; false (and no change) when none has it.
    bool makeCurrent(int key);
    void clearCurrent() { m_current = -1; }
    int indexOfKey(int key) const { return int(m_keys.indexOf(key)); }

    // --- refusals of a save ----------------------------------------------------------
    // A broken rule: its message, focus on the control named focusName (its text
    // selected when selectText and it is an edit), the combo boxes named in clear
    // set to no choice. Nothing is written and the window stays in the edit state.
    void refuse(const QString &message, const char *focusName, bool selectText = false,
                const QList<const char *> &clear = {});
    // The same for a row of a store's rule table (key, russian, key2, russian2,
    // focus, selectText and clear[2], texts of the window's section).
    template <typename RuleText> void refuse(const RuleText &rule)
    {
        QString message = text(rule.key);
        if (rule.key2)
            message = twoLines(message, text(rule.key2));
        refuse(message, rule.focus, rule.selectText, {rule.clear[0], rule.clear[1]});
    }

    // Runs a handler body: a stored number too large to read is shown in the
    // interface language, any other failure in the application's error box.
    void run(const std::function<void()> &body);
    // What a choice brings with it follows the choice however it is made: the list
    // closing, the keyboard, the wheel or the code. handler runs on each.
    void followChoice(ComboBox *combo, const std::function<void()> &handler);

    // --- the hooks -----------------------------------------------------------------
    virtual void refresh() = 0;
    virtual void applyCaptions() = 0;
    virtual void showCurrent() = 0;
    virtual void save() = 0;
    virtual void deleteCurrent() = 0;
    virtual QWidget *firstEditControl() const = 0;
    // A clicked (or code-selected) grid row becomes current and is shown.
    virtual void gridRowSelected(int row);
    // After the frame has set a state: the subclass's own changes (buttons by row...).
    virtual void browseStateSet() {}
    virtual void editStateSet() {}
    // Cancel: browse state; the current row shown again, or the box emptied.
    virtual void cancelEdit();
    // Edit pressed with a current row, before the edit state is entered.
    virtual void beginEditCurrent() {}
    // Every key the window sees, before the focused control does; true swallows it.
    virtual bool formKeyPress(QKeyEvent *event);

    // --- the frame's steps -----------------------------------------------------------
    void setBrowseState();
    void setEditState();
    // Selects the grid row whose key column holds key (raising the selection event)
    // and scrolls it to the top; false when no row holds it.
    bool selectRowByKey(int key);

    // The buttons.
    virtual void cmdAddClick();
    virtual void cmdEditClick();
    virtual void cmdOKClick();
    virtual void cmdCancDelClick();

    void formActivate() override;
    QWidget *keysOnReturn(QWidget *last) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setControlColours(bool editing);
    // After the browse state: the grid takes the keys when the control that had
    // them is no longer usable, or when they are on nothing in the active child.
    void keepKeys(const QPointer<QWidget> &keys, bool keysInside);
    bool keysNowhere() const;
    // A button that reads otherwise than when it got the keys: it now does
    // something else (Cancel became Delete), and a key meant for the one would
    // set off the other.
    bool changedAction(const QWidget *control) const;
    void noteKeysOnButton(QWidget *now);
    bool isActiveChild() const;
    void chainButtons(QWidget *container, const QList<QWidget *> &buttons);
    QString messageCaption() const;
    void placeInMainWindow();

    ShellContext &m_shell;
    const char *m_section;
    Grid *m_grid = nullptr;
    KeyLookup m_lookup = KeyLookup::ShowWhenFound;
    QList<QWidget *> m_containers;
    QList<QWidget *> m_controls;
    QWidget *m_enterContainer = nullptr;
    QLineEdit *m_findBox = nullptr;
    QPushButton *m_cmdAdd;
    QPushButton *m_cmdEdit;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdCancDel;
    const char *m_cancelKey = "";
    const char *m_deleteKey = "";
    const char *m_captionKey = "";
    const char *m_tooLargeKey = "";
    QList<int> m_keys;
    int m_current = -1;
    bool m_editing = false;
    bool m_adding = false;
    bool m_cancelOnly = false;
    bool m_placed = false;
    // The button that got the keys last, and what it read then.
    QPointer<QPushButton> m_keysButton;
    QString m_keysButtonText;
    QMetaObject::Connection m_focusWatch;
};

} // namespace korvalt::ui

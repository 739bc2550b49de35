#pragma once

// The frame every editor window shares: a grid of the table's rows, an editing box
// for the current row, the buttons Add, Edit, OK and a fourth button that reads
// Delete while browsing and Cancel while adding or editing; the browse and edit
// states; reload on every activation (minimising on deactivation is MdiChild's);
// Enter saves while the editing box is open; reselecting a row by its key.
//
// A subclass builds its widgets, places the four buttons (cmdAdd() ...), hands the
// frame its grid, editing containers and controls, and implements the hooks:
//
//     TfrmSomething::TfrmSomething(ShellContext &shell, QWidget *parent)
//         : EditorWindow(shell, "frmSomething", "frmSomething", parent)
//     {
//         ... build GridSomething, GrpSomething, txtName ...
//         setGrid(grid, /*rowNumberStripes*/ true);
//         setEditingBox({GrpSomething}, {txtName}, GrpSomething);
//         setCancDelTexts("txt002", "txt003"); // Cancel, Delete
//     }
//     void refresh() override;          // load rows, fill the grid, browse state, show a row
//     void applyCaptions() override;    // texts of the window; empties the editing box
//     bool hasCurrentRow() const override;
//     void showCurrent() override;      // current row into the editing box
//     void save() override;             // OK and Enter: check, write, reload
//     void deleteCurrent() override;    // guards, confirmation, delete
//     void gridRowSelected(int row) override;   // a clicked (or code-selected) row becomes current

#include "ui/MdiChild.h"

#include <QList>
#include <QSqlDatabase>

class QKeyEvent;
class QLineEdit;
class QPushButton;
class ShellContext;

namespace korvalt::ui {

class Grid;

class EditorWindow : public MdiChild
{
    Q_OBJECT
public:
    // kind: the instance name ("frmRaces"); section: the language-file section.
    EditorWindow(ShellContext &shell, const QString &kind, const char *languageSection,
                 QWidget *parent = nullptr);
    ~EditorWindow() override;

    // The size the window was given before it is shown (its design size, or the one
    // kept in the settings): the main window opens its sub-window at this size.
    QSize sizeHint() const override;

    bool isEditing() const { return m_editing; }
    bool isAdding() const { return m_adding; }

    QPushButton *cmdAdd() const { return m_cmdAdd; }
    QPushButton *cmdEdit() const { return m_cmdEdit; }
    QPushButton *cmdOK() const { return m_cmdOK; }
    QPushButton *cmdCancDel() const { return m_cmdCancDel; }

protected:
    ShellContext &shell() const { return m_shell; }
    QSqlDatabase db() const;
    // A text of the window's language section, read now.
    QString text(const char *key) const;
    // A refusal: warning icon, OK, owned by the window.
    void warn(const QString &message, const QString &caption);

    // --- what the subclass hands over ----------------------------------------------
    // rowNumberStripes: paint even rows 0xFFFAF4 and odd rows 0xFFF1E1 (selected cells
    // keep the selection colour); off for grids that colour their cells while filling.
    void setGrid(Grid *grid, bool rowNumberStripes);
    Grid *grid() const { return m_grid; }
    // containers: enabled only in the edit state; controls: white in the edit state and
    // the button face colour in the browse state; enterContainer: Enter saves while it
    // is enabled.
    void setEditingBox(const QList<QWidget *> &containers, const QList<QWidget *> &controls,
                       QWidget *enterContainer);
    // The find box, enabled only in the browse state.
    void setFindBox(QLineEdit *findBox) { m_findBox = findBox; }
    // The fourth button's texts (keys of the window's section).
    void setCancDelTexts(const char *cancelKey, const char *deleteKey);
    // Escape clicks the fourth button while a row is being added or edited.
    void setEscapeCancels(bool on) { m_escapeCancels = on; }
    // The fourth button only cancels (no delete): disabled in the browse state.
    void setCancelOnly(bool on) { m_cancelOnly = on; }

    QString cancelText() const;
    QString deleteText() const;

    // --- the hooks -----------------------------------------------------------------
    virtual void refresh() = 0;
    virtual void applyCaptions() = 0;
    virtual bool hasCurrentRow() const = 0;
    virtual void showCurrent() = 0;
    virtual void save() = 0;
    virtual void deleteCurrent() = 0;
    virtual QWidget *firstEditControl() const = 0;
    virtual void gridRowSelected(int row) { Q_UNUSED(row) }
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
    // Selects the grid row whose column holds key (raising the selection event) and
    // scrolls it to the top; false when no row holds it.
    bool selectRowByKey(const QString &key, int column = 0);

    // The buttons.
    virtual void cmdAddClick();
    virtual void cmdEditClick();
    virtual void cmdOKClick();
    virtual void cmdCancDelClick();

    void formActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setControlColours(bool editing);

    ShellContext &m_shell;
    const char *m_section;
    Grid *m_grid = nullptr;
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
    bool m_editing = false;
    bool m_adding = false;
    bool m_escapeCancels = false;
    bool m_cancelOnly = false;
    const QEvent *m_lastKey = nullptr;
    quint64 m_lastKeyTime = 0;
};

} // namespace korvalt::ui

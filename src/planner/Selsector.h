#pragma once

#include "planner/SectorPicker.h"

#include <QDialog>

#include <vector>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;
class ShellContext;

namespace korvalt::ui {
class ComboBox;
class Grid;
} // namespace korvalt::ui

// The sector picker: a modal list of the sectors with a race filter, a sunlight
// filter and a find box. The window sees every key first: Enter chooses the
// selected row, Escape leaves without a choice, Backspace keeps the find box from
// completing on its next change. It never writes the database.
//
//     const int sectorId = TfrmSelSector::pickSector(shell, this); // 0: nothing chosen
class TfrmSelSector : public QDialog
{
    Q_OBJECT
public:
    TfrmSelSector(ShellContext &shell, QWidget *parent = nullptr);

    // Shows a new picker modally over parent and returns the chosen sector's ID,
    // 0 when it was left without a choice (Escape, Cancel, the close box).
    static int pickSector(ShellContext &shell, QWidget *parent);

    // The sector chosen, 0 until one is.
    int selectedSectorId() const { return m_selectedSectorId; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void fitSize();
    void ApplyCaptions();
    void FillRaceFilter();
    void FillSunFilter();
    void OpenSectors();
    void FillSectorGrid();
    // True when a row was chosen and the window closed.
    bool ReturnSelectedSector();
    void filterCloseUp();
    void txtFindChange(const QString &text);
    // True when the key was used up and the focused control must not see it.
    bool previewKey(int key);

    ShellContext &m_shell;
    std::vector<korvalt::planner::SectorPickerRow> m_sectors; // in the list's own order (X, Y)
    int m_selectedSectorId = 0;
    bool FSkipFindChange = false;
    bool m_completing = false;

    korvalt::ui::Grid *GridSector = nullptr;
    QWidget *PanBottom = nullptr;
    QGroupBox *grpRaces = nullptr;
    QGroupBox *grpSun = nullptr;
    QGroupBox *grpSearch = nullptr;
    korvalt::ui::ComboBox *cboRaces = nullptr;
    korvalt::ui::ComboBox *cboSun = nullptr;
    QLineEdit *txtFind = nullptr;
    QPushButton *cmdSelect = nullptr;
    QPushButton *cmdCancel = nullptr;
};

#pragma once

#include "editors/reference/RaceStore.h"
#include "ui/EditorWindow.h"

class QGroupBox;
class QLineEdit;

namespace korvalt::ui {
class Grid;
}

// The races editor: lists the races, adds the player's races, renames the
// player's race and his own races, deletes his own races. After every save and
// delete the main window rebuilds its race menus.
class TfrmRaces : public korvalt::ui::EditorWindow
{
    Q_OBJECT
public:
    explicit TfrmRaces(ShellContext &shell, QWidget *parent = nullptr);

protected:
    void refresh() override;
    void applyCaptions() override;
    void showCurrent() override;
    void save() override;
    void deleteCurrent() override;
    QWidget *firstEditControl() const override;
    void gridRowSelected(int row) override;
    void browseStateSet() override;

private:
    void loadRaces();
    void fillRaceGrid();
    void setButtonsById();

    korvalt::ui::Grid *GridRaces;
    QGroupBox *GrpRace;
    QLineEdit *txtRace;
    QGroupBox *grpRedactor;

    // The races as last read; the frame's current row is one of them.
    QVector<korvalt::races::Race> m_races;
};

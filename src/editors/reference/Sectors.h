#pragma once

#include "editors/reference/RaceStore.h"
#include "editors/reference/SectorStore.h"
#include "ui/EditorWindow.h"

class QGroupBox;
class QLabel;
class QLineEdit;

namespace korvalt::ui {
class ComboBox;
class FindAsYouType;
class Grid;
class NumberEdit;
} // namespace korvalt::ui

// The sectors editor: lists the sectors of the map, finds one as the user types
// its name, adds, changes and deletes sectors. Its texts live in the language
// section "frmSecors" (so spelled), which the sector picker shares.
class TfrmSectors : public korvalt::ui::EditorWindow
{
    Q_OBJECT
public:
    explicit TfrmSectors(ShellContext &shell, QWidget *parent = nullptr);

protected:
    void refresh() override;
    void applyCaptions() override;
    void showCurrent() override;
    void save() override;
    void deleteCurrent() override;
    QWidget *firstEditControl() const override;
    bool formKeyPress(QKeyEvent *event) override;

private:
    void buildWindow();
    void fillRaceCombo();
    void loadSectors();
    void fillSectorGrid();
    void findNoMatch();

    korvalt::ui::Grid *GridSector;
    QWidget *GrpSector;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    korvalt::ui::NumberEdit *txtX;
    korvalt::ui::NumberEdit *txtY;
    korvalt::ui::ComboBox *cboRaces;
    QLineEdit *txtSectorName;
    korvalt::ui::ComboBox *cboSun;
    QGroupBox *GrpSearch;
    QLineEdit *txtFind;
    QWidget *GridPanel1;
    korvalt::ui::FindAsYouType *m_find;

    // The rows as last read; the frame's current row is one of m_sectors.
    QVector<korvalt::sectors::Sector> m_sectors;
    QVector<korvalt::races::Race> m_races;
};

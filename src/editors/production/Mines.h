#pragma once

#include "editors/production/MineStore.h"
#include "editors/production/SectorList.h"
#include "editors/production/SectorListField.h"
#include "ui/EditorWindow.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QSplitter;

namespace korvalt::ui {
class ButtonEdit;
class ComboBox;
class Grid;
class NumberEdit;
} // namespace korvalt::ui

// The mines of all races: one row per race, mine name and power class. A new mine
// is added for one race; an edit of a mine carries over to every race's mine of
// the same name and class and to every complex that holds it.
class TfrmMines : public korvalt::ui::EditorWindow
{
    Q_OBJECT
public:
    explicit TfrmMines(ShellContext &shell, QWidget *parent = nullptr);

    // The main window's layout reset while this window is active.
    bool resetLayout() override;

protected:
    void refresh() override;
    void applyCaptions() override;
    void showCurrent() override;
    void save() override;
    void deleteCurrent() override;
    QWidget *firstEditControl() const override;
    void browseStateSet() override;
    void editStateSet() override;
    void cmdAddClick() override;
    void cmdEditClick() override;
    void cmdCancDelClick() override;
    void formDeactivate() override;
    void formClose() override;

private:
    void buildLayout();
    void buildGrid();
    void applyPanelSizes(int editorHeight, int nameWidth, int bottomHeight);

    void OpenMineDatasets();
    void FillMineGrid();
    void FillPowerList();
    void fitColumns();
    void FillChoiceLists();
    void LoadMineEditor();
    void LoadSectorList();
    void fillRanks(int raceId);
    void selectMineRow(int id, bool toTop);
    const korvalt::mines::MineRow &currentMine() const;
    QString addEntryText() const;
    bool addEntryChosen() const;

    void cboNameCloseUp();
    void cboRaceCloseUp();
    void cboXLCloseUp();

    korvalt::mines::MineForm form() const;

    // Layout.
    QWidget *Panel1;
    QSplitter *Splitter1;
    QWidget *PanEditor;
    QWidget *PanName;
    QSplitter *Splitter2;
    QWidget *Panel3;
    QWidget *GridPanel4;
    QSplitter *Splitter3;
    QWidget *PanBottom;
    korvalt::ui::Grid *GridMines;

    // The editing box.
    QGroupBox *grpName;
    QGroupBox *grpProduct;
    QGroupBox *grpRes1;
    QGroupBox *grpSector;
    QGroupBox *grpEdit;
    QLabel *NxLabel1;
    QLabel *NxLabel2;
    QLabel *NxLabel3;
    QLabel *NxLabel4;
    QLabel *NxLabel5;
    QLabel *NxLabel6;
    QLabel *NxLabel7;
    QLabel *NxLabel8;
    QLabel *NxLabel9;
    QLabel *NxLabel11;
    QLabel *NxLabel12;
    QLabel *NxLabel15;
    QLabel *NxLabel17;
    korvalt::ui::ComboBox *cboRace;
    korvalt::ui::ComboBox *cboName;
    korvalt::ui::ComboBox *cboXL;
    korvalt::ui::ComboBox *cboIcon;
    korvalt::ui::NumberEdit *txtPrice;
    korvalt::ui::NumberEdit *txtSize;
    korvalt::ui::ComboBox *cboRanks;
    korvalt::ui::ComboBox *cboNameProduct;
    korvalt::ui::NumberEdit *txtShtCiclProduct;
    korvalt::ui::NumberEdit *txtScladProduct;
    korvalt::ui::ComboBox *cboNameRes1;
    korvalt::ui::NumberEdit *txtShtCiclRes1;
    korvalt::ui::NumberEdit *txtScladRes1;
    QListWidget *lstSector;
    korvalt::ui::ButtonEdit *txtSector;
    korvalt::sectorlist::SectorListField *m_sectorField;

    // Window state: the mine to select after a refresh (0: the first). Whether a
    // new name is typed is read from the name list's choice when the save runs.
    int CurrentId = 0;

    // The rows as last read; the frame's current row is one of m_mines.
    QVector<korvalt::mines::MineRow> m_mines;
    QVector<korvalt::mines::NamedRow> m_stationNames;
    QVector<korvalt::mines::NamedRow> m_races;
    QVector<korvalt::mines::Rank> m_ranks;
    QVector<korvalt::mines::WareName> m_wareNames;
};

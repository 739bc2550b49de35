#pragma once

#include "editors/production/FactoryStore.h"
#include "ui/EditorWindow.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QSplitter;

namespace korvalt::ui {
class ButtonEdit;
class ComboBox;
class CycleEdit;
class Grid;
class NumberEdit;
} // namespace korvalt::ui

namespace korvalt::sectorlist {
class SectorListField;
}

// The factories editor of one race: the race's station types (neither mines nor the
// complex hub) in a grid above an editing box. It adds types, edits their figures,
// icon, rank, cycle, sectors and note, and deletes the types the player added that
// no complex uses. One window per race; the race is the one the main window hands
// over when it creates the window.
class TfrmFabs : public korvalt::ui::EditorWindow
{
    Q_OBJECT
public:
    TfrmFabs(ShellContext &shell, const QString &raceId, QWidget *parent = nullptr);

    QString raceId() const { return RaceId; }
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
    bool formKeyPress(QKeyEvent *event) override;

    void cmdAddClick() override;
    void cmdEditClick() override;
    void cmdCancDelClick() override;

    void formDeactivate() override;
    void formClose() override;

private:
    struct ResourceControls
    {
        QGroupBox *group;
        korvalt::ui::ComboBox *name;
        korvalt::ui::NumberEdit *units;
        korvalt::ui::NumberEdit *storage;
        QLabel *nameLabel;
        QLabel *unitsLabel;
        QLabel *storageLabel;
    };

    void buildLayout();
    QGroupBox *buildWareGroup(const char *groupName, const char *comboName, const char *unitsName,
                              const char *storageName, ResourceControls &controls);
    void buildGrid();
    void setPanelSizes(int editorHeight, int nameWidth, int bottomHeight);

    const korvalt::factories::FactoryType &currentType() const;
    void reload();
    void fillSizeClassList();
    void fillFactoryGrid();
    void fillSectorList();
    void fillLists();
    bool addEntryChosen() const;
    korvalt::factories::FactoryForm readForm() const;
    void writeBack(const korvalt::factories::FactoryForm &form);
    void afterWrite();

    void cboNameCloseUp();
    void cboNameRes2CloseUp();
    void cboNameRes3CloseUp();
    void cboXLCloseUp();

    QString addEntryText() const;
    QString noResourceText() const;
    QString noClassText() const;

    // Window state. Whether a new name is typed is read from the name list's
    // choice when the save runs.
    QString RaceId;
    int CurrentId = 0;
    bool Adding = false;

    korvalt::factories::EditorData m_data;
    bool m_activated = false;

    QSplitter *Splitter1;
    QSplitter *Splitter2;
    QSplitter *Splitter3;
    QWidget *PanGridFabs;
    QWidget *PanEditor;
    QWidget *PanName;
    QWidget *Panel2;
    QWidget *Panel3;
    QWidget *GridPanel4;
    QWidget *PanBottom;
    korvalt::ui::Grid *GridFabs;

    QGroupBox *grpName;
    korvalt::ui::ComboBox *cboName;
    korvalt::ui::ComboBox *cboXL;
    korvalt::ui::ComboBox *cboIcon;
    korvalt::ui::NumberEdit *txtPrice;
    korvalt::ui::NumberEdit *txtSize;
    korvalt::ui::ComboBox *cboRanks;
    QLabel *lblName;
    QLabel *lblXL;
    QLabel *lblIcon;
    QLabel *lblPrice;
    QLabel *lblSize;
    QLabel *lblRanks;

    ResourceControls m_product;
    ResourceControls m_res[3];
    QGroupBox *grpProduct;
    korvalt::ui::ComboBox *cboNameProduct;
    korvalt::ui::NumberEdit *txtShtCiclProduct;
    korvalt::ui::NumberEdit *txtScladProduct;

    QGroupBox *grpCicl;
    korvalt::ui::CycleEdit *txtCicl;
    QGroupBox *grpSector;
    QListWidget *lstSector;
    korvalt::ui::ButtonEdit *txtSector;
    QGroupBox *grpRem;
    QPlainTextEdit *memRem;
    QGroupBox *grpEdit;

    korvalt::sectorlist::SectorListField *m_sectorField;
};

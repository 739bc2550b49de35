#pragma once

#include "editors/production/SolarStore.h"
#include "ui/EditorWindow.h"

class QGroupBox;
class QLabel;

namespace korvalt::ui {
class ComboBox;
class CycleEdit;
class Grid;
class NumberEdit;
} // namespace korvalt::ui

// The solar power plant cycles: one row per power class and sunlight index. The
// player changes a row's cycle and amounts (which carry on to the other rows, the
// plant types and the complexes) or deletes a whole power class; rows are never
// added here.
class TfrmSolar : public korvalt::ui::EditorWindow
{
    Q_OBJECT
public:
    explicit TfrmSolar(ShellContext &shell, QWidget *parent = nullptr);

protected:
    void refresh() override;
    void applyCaptions() override;
    void showCurrent() override;
    void save() override;
    void deleteCurrent() override;
    QWidget *firstEditControl() const override;
    void browseStateSet() override;
    void editStateSet() override;
    void cmdEditClick() override;

private:
    void OpenSolarQueries();
    void FillSolarGrid();
    void fitColumns();
    void SelectSizeItem();
    const korvalt::solar::SolarRow &currentRow() const;

    korvalt::ui::Grid *GridSolar;
    QGroupBox *grpEdit;
    QLabel *NxLabel1;
    QLabel *NxLabel2;
    QLabel *NxLabel3;
    QLabel *NxLabel4;
    QLabel *NxLabel5;
    korvalt::ui::ComboBox *cboSize;
    korvalt::ui::ComboBox *cboSun;
    korvalt::ui::CycleEdit *txtCicl;
    korvalt::ui::NumberEdit *txtShtCiclProd;
    korvalt::ui::NumberEdit *txtShtCiclRes;

    QVector<korvalt::solar::SolarRow> m_rows;
    QVector<korvalt::solar::PlantType> m_plantTypes;
};

#pragma once

#include "editors/reference/WareStore.h"
#include "ui/EditorWindow.h"
#include "ui/FindAsYouType.h"

class QGroupBox;
class QLabel;
class QLineEdit;

namespace korvalt::ui {
class ComboBox;
class Grid;
class NumberEdit;
} // namespace korvalt::ui

// The wares editor: lists the wares with their prices as end product and as
// secondary resource, finds one as the user types its name, adds, changes and
// deletes wares (not one that a station type produces).
class TfrmWare : public korvalt::ui::EditorWindow
{
    Q_OBJECT
public:
    explicit TfrmWare(ShellContext &shell, QWidget *parent = nullptr);

protected:
    void refresh() override;
    void applyCaptions() override;
    void showCurrent() override;
    void save() override;
    void deleteCurrent() override;
    QWidget *firstEditControl() const override;
    bool formKeyPress(QKeyEvent *event) override;
    void cmdEditClick() override;

private:
    void buildWindow();
    void loadRows();
    void fillWareGrid();
    int currentNameRow() const;
    void showValues(const korvalt::wares::WareInput &values);
    void findNoMatch();
    QVector<korvalt::ui::FindCandidate> findCandidates() const;

    korvalt::ui::Grid *GridWare;
    QWidget *GrpWare;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QLabel *Label6;
    QLabel *Label7;
    QLabel *Label8;
    QLabel *Label9;
    QLineEdit *txtName;
    korvalt::ui::NumberEdit *txtMin;
    korvalt::ui::NumberEdit *txtAvg;
    korvalt::ui::NumberEdit *txtMax;
    korvalt::ui::NumberEdit *txtMin2;
    korvalt::ui::NumberEdit *txtAvg2;
    korvalt::ui::NumberEdit *txtMax2;
    korvalt::ui::NumberEdit *txtSize;
    korvalt::ui::ComboBox *cboTip;
    QGroupBox *GrpFind;
    QLineEdit *txtFind;
    korvalt::ui::FindAsYouType *m_find;

    // The rows as last read; the frame's current row is one of m_wares.
    QVector<korvalt::wares::Ware> m_wares;
    QVector<korvalt::wares::WareName> m_names;
};

#pragma once

#include "editors/reference/RankStore.h"
#include "ui/EditorWindow.h"

class QGroupBox;
class QLabel;
class QLineEdit;

namespace korvalt::ui {
class Grid;
class NumberEdit;
} // namespace korvalt::ui

// The reputation ranks of one race: the points and the title of each rank can be
// changed; ranks are neither added nor deleted here. A race without ranks gets
// race 1's ranks, without titles, when its window is first activated. One window
// per race: the race is the shell's selected race at the time of creation.
class TfrmRanks : public korvalt::ui::EditorWindow
{
    Q_OBJECT
public:
    TfrmRanks(ShellContext &shell, const QString &raceId, QWidget *parent = nullptr);

    // The race as handed over when the window was created ("" when none was).
    QString raceId() const { return m_raceIdText; }

protected:
    void refresh() override;
    void applyCaptions() override;
    void showCurrent() override;
    void save() override;
    void deleteCurrent() override {}
    QWidget *firstEditControl() const override;
    void browseStateSet() override;
    void editStateSet() override;
    void cmdAddClick() override {}

private:
    void buildWindow();
    void loadRanks();
    void fillRankGrid();

    korvalt::ui::Grid *GridRanks;
    QGroupBox *GrpRanks;
    QLabel *Label4;
    QLabel *Label1;
    QLabel *Label2;
    korvalt::ui::NumberEdit *txtNotor;
    QLineEdit *txtRank;
    QLineEdit *txtReputation;

    QString m_raceIdText;
    int m_raceId = -1;
    // The race's ranks as last read; the frame's current row is one of them.
    QVector<korvalt::ranks::Rank> m_ranks;
    // The race's default ranks found no keys left, and the window said so.
    bool m_keysUsedUpSaid = false;
};

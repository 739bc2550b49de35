#pragma once

#include "testrun/ComplexRun.h"
#include "ui/MdiChild.h"

#include <QStringList>
#include <QVector>

class QAction;
class QMenu;
class QSplitter;
class QTimer;
class ShellContext;

namespace korvalt::ui {
class Grid;
class Inspector;
} // namespace korvalt::ui

// The test window of one saved complex: the complex runs second by second on
// the window's timer. End products and intermediate products with their station
// units on top, the bought resources on the right; below, the run's controls and
// money, the trade in intermediates and the hourly purchases. Every activation
// rebuilds the run from the database, paused, at zero; the run clock goes on.
// The run itself (state and the per-second step) is the core's ComplexRun; the
// window shows it after every step and routes the user's actions to it. It never
// writes the database.
//
// Its files: TestWindow.cpp (lifecycle, layout, reset, run controls),
// TestWindowGrids.cpp (the three grids), TestWindowTrade.cpp (the two plan inspectors).
class TfrmComplex : public MdiChild
{
    Q_OBJECT
public:
    // Runs the saved complex of that name.
    TfrmComplex(ShellContext &shell, const QString &complexName, QWidget *parent = nullptr);
    ~TfrmComplex() override;

    QString testedComplexName() const { return TestedComplexName; }

    // The main window's layout reset while this window is active.
    bool resetLayout() override;

    // Rebuilds the run from the database and leaves it paused.
    void ResetComplexTest();
    // One tick of the timer: a simulated second while the run is started, then
    // the state on screen. Tests call it in place of the timer.
    void TimerTimer();
    // Shows the run's state in the grids and inspectors.
    void showRun();

    korvalt::testrun::ComplexRun &run() { return m_run; }
    QTimer *timer() const { return Timer; }

protected:
    void formActivate() override;
    void formClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Where a grid row points in the run: a product, and a unit of it (-1 for the group row).
    struct RowRef
    {
        int product = -1;
        int unit = -1;
    };
    // Where an item of a plan inspector points in the plan (-1: a header).
    struct PlanRef
    {
        korvalt::testrun::PlanGroup group = korvalt::testrun::PlanGroup::Additions;
        int index = -1;
    };

    // --- lifecycle and controls (TestWindow.cpp) ----------------------------------
    void buildLayout();
    void buildInsLeft();
    void readSettings();
    void pairWidths(QWidget *resized);
    void ApplyComplexTestLanguage();
    // Names the stations that can't run, unless the same ones were named before.
    void sayIdleStations(const QStringList &idle);
    void showControls();
    void insLeftToolbarClicked(int item, const QString &button);
    void insLeftEdited(int item);

    // --- grids (TestWindowGrids.cpp) ----------------------------------------------
    void setupGrids();
    void FillProductGrid(korvalt::testrun::Section section);
    void FillGridResurs();
    void showProducts(korvalt::testrun::Section section);
    void showResources();
    void fitResourceColumns();
    // A product grid's viewport changed size: its names and bar share the new room.
    void gridResized(QObject *viewport);
    void gridCellClick(korvalt::ui::Grid *grid, int column, int row);
    void chkProductChange(korvalt::testrun::Section section);
    void chkResursChange();

    // --- trade plan (TestWindowTrade.cpp) -----------------------------------------
    void setupPlanInspectors();
    void FillIntermediateTrade();
    void FillResourcePurchase();
    void showPlan();
    void insCenterEdited(int item, const QString &value);
    void insRightEdited(int item, const QString &value);
    void InsCenterKeyPress(int item);
    void updatePopupItems();
    void N1Click();
    void N2Click();

    ShellContext &m_shell;
    const QString TestedComplexName;
    korvalt::testrun::ComplexRun m_run;
    QString m_languageCode; // the interface language at the last reset
    QStringList m_idleStationsSaid;

    int LastWareRow = 0;
    int LastSecondRow = 0;
    int LastResursRow = 0;
    int TopUpFirst = 0;
    int TopUpLast = -1;
    int SaleFirst = 0;
    int SaleLast = -1;
    bool m_pairing = false;

    QVector<RowRef> m_wareRows;     // by GridWare row
    QVector<RowRef> m_secondRows;   // by GridSecond row
    QVector<int> m_resursRows;      // by GridResurs row: resource index, -1 header
    QVector<PlanRef> m_centerItems; // by InsCenter item
    QVector<PlanRef> m_rightItems;  // by InsRight item

    QSplitter *Splitter1 = nullptr; // PanTop over PanDown
    QSplitter *PanTop = nullptr;    // PanLeft | PanCenter | PanRight
    QSplitter *PanDown = nullptr;   // PanDownLeft | PanDownCenter | PanDownRight
    QWidget *PanLeft = nullptr;
    QWidget *PanCenter = nullptr;
    QWidget *PanRight = nullptr;
    QWidget *PanDownLeft = nullptr;
    QWidget *PanDownCenter = nullptr;
    QWidget *PanDownRight = nullptr;
    korvalt::ui::Grid *GridWare = nullptr;
    korvalt::ui::Grid *GridSecond = nullptr;
    korvalt::ui::Grid *GridResurs = nullptr;
    korvalt::ui::Inspector *InsLeft = nullptr;
    korvalt::ui::Inspector *InsCenter = nullptr;
    korvalt::ui::Inspector *InsRight = nullptr;
    QMenu *PMenuCenter = nullptr;
    QMenu *PMenuRight = nullptr;
    QAction *N1 = nullptr;
    QAction *N2 = nullptr;
    QTimer *Timer = nullptr;

    // InsLeft's fixed items.
    int Nx01 = -1, tbSpeed = -1, tbStart = -1, Nx02 = -1, Nx03 = -1, Nx04 = -1, Nx05 = -1, Nx06 = -1,
        tbTorg = -1;
};

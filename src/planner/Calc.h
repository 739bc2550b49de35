#pragma once

#include "planner/ComplexGrid.h"
#include "planner/ComplexStore.h"
#include "planner/ReferenceData.h"
#include "ui/MdiChild.h"

#include <QVector>

#include <functional>

class QAction;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QSplitter;
class ShellContext;

namespace korvalt::ui {
class Grid;
class Inspector;
} // namespace korvalt::ui

// The planner: the factory catalogue with the saved complexes on the left, the
// stations of the current complex and its economics in the middle, its details
// and ware prices on the right. It works on the shell's current complex
// (ComplexName, "free" for the working complex) and reloads everything on every
// activation. Every rule and every write lives in the planner's core units; the
// window shows their results and routes the player's actions to them.
//
// Its files: Calc.cpp (lifecycle, layout, catalogue), CalcComplexGrid.cpp,
// CalcEconomics.cpp, CalcInspectors.cpp, CalcCommands.cpp (popup menu, keys,
// removing stations, new/save/delete), CalcReport.cpp.
class TfrmCalc : public MdiChild
{
    Q_OBJECT
public:
    explicit TfrmCalc(ShellContext &shell, QWidget *parent = nullptr);
    ~TfrmCalc() override;

    // The main window's layout reset while the planner is active: the panel sizes
    // go back to their defaults here (and reach the settings file at close).
    bool resetLayout() override;

    // What SelectSector asks for the sector: the chosen sector's id, 0 for none.
    // The sector picker dialog by default; tests answer in its place.
    using SectorPicker = std::function<int(ShellContext &shell, QWidget *parent)>;
    void setSectorPicker(SectorPicker picker);

protected:
    void formActivate() override;
    void formClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // --- lifecycle and catalogue (Calc.cpp) ------------------------------------
    void buildLayout();
    void readSettings();
    void InitCalcView();
    void OpenReferenceData();
    void FillInsFabs();
    void FillPlayerComplexes();
    void removePlayerNode();
    // Selects an item of InsFabs without opening what it stands for.
    void selectCatalogueItemQuietly(int item);
    void InsFabsSelectItem(int item);
    void InsFabsDblClick(int item);
    void InsFabsKeyPress(int item, int key);
    void addFromCatalogue(int item);
    void showComplexCaption();
    // Keeps the economics grid and the prices panel equally high.
    void pairPriceHeights(QWidget *resized);

    // --- complex grid (CalcComplexGrid.cpp) ------------------------------------
    void setupGridComplex();
    void RefreshComplex();
    void SelectComplexRow(int row);
    void GridComplexEdit(int column, int row, const QVariant &value);
    void GridComplexMouseUp(QMouseEvent *event);
    void SortMinesById();
    void SortMinesByAsteroid();
    void ToggleGroupMines();
    // The row's data as last filled, or nullptr for no row.
    const korvalt::planner::ComplexGridRow *gridRow(int row) const;
    bool complexHasMine(bool onlyMinedByYield) const;

    // --- economics grid (CalcEconomics.cpp) ------------------------------------
    void setupGridPrice();
    void FillGridPrice();

    // --- details and prices (CalcInspectors.cpp) -------------------------------
    void setupInspectors();
    void FillInsDetals();
    // A sunlight level picked by hand in the details.
    void InsDetalsEdit(int level);
    void SelectSector();
    void FillInsPrice();
    void InsPriceEdit(int item, const QString &value);
    void InsPriceContextMenu(const QPoint &position);
    void N4Click();

    // --- commands (CalcCommands.cpp) -------------------------------------------
    void setupMenus();
    void applyActivationCaptions();
    void PrepareComplexMenu();
    bool GridComplexKeyDown(QKeyEvent *event);
    void N16Click();
    void RemoveOneStation();
    void ConfirmDeleteRow(int row);
    void DeleteSelectedStations();
    void addOneStationByKey();
    void removeOneStationByKey();
    void reselectByIdText(const QString &idText);
    void NewComplex();
    void SaveComplex();
    void ConfirmDeleteComplex();
    void DeleteComplex();
    // After the current complex lost its rows: "free" becomes current.
    void afterComplexDeleted();
    // Shows what a store action refused, then rebuilds the window.
    void finishStoreAction(const korvalt::planner::StoreResult &result);
    void showStationNotFound();

    // --- report (CalcReport.cpp) -----------------------------------------------
    void WriteComplexReport();

    ShellContext &m_shell;
    korvalt::planner::ReferenceData m_reference;
    QVector<korvalt::planner::ComplexGridRow> m_gridRows; // by grid row
    SectorPicker m_sectorPicker;

    int PlayerNodeIndex = -1; // the saved-complexes node in InsFabs; -1 when there is none
    bool MinesGrouped = false;
    int CurrentRow = -1;
    int SunlightItem = -1; // the sunlight item of InsDetals; -1 while it has none
    bool m_quietCatalogue = false;
    bool m_pairingHeights = false;

    QSplitter *Splitter1 = nullptr; // PanFabs | PanCenter | PanRight (its second handle is Splitter4)
    QSplitter *Splitter3 = nullptr; // GridComplex over GridPrice
    QSplitter *Splitter2 = nullptr; // PanDetals over PanPrice
    QWidget *PanFabs = nullptr;
    QWidget *PanCenter = nullptr;
    QWidget *PanRight = nullptr;
    QWidget *PanDetals = nullptr;
    QWidget *PanPrice = nullptr;
    korvalt::ui::Inspector *InsFabs = nullptr;
    korvalt::ui::Grid *GridComplex = nullptr;
    korvalt::ui::Grid *GridPrice = nullptr;
    korvalt::ui::Inspector *InsDetals = nullptr;
    korvalt::ui::Inspector *InsPrice = nullptr;

    QMenu *PMGridComplecs = nullptr;
    QAction *N1 = nullptr;
    QAction *N2 = nullptr;
    QAction *N16 = nullptr;
    QAction *N3 = nullptr;
    QAction *N6 = nullptr;
    QAction *N7 = nullptr;
    QMenu *N13 = nullptr;
    QAction *N14 = nullptr;
    QAction *N15 = nullptr;
    QAction *N8 = nullptr;
    QAction *NSector = nullptr;
    QAction *N11 = nullptr;
    QMenu *PMInsPrise = nullptr;
    QAction *N4 = nullptr;
};

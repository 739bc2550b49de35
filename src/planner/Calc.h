#pragma once

#include "planner/CalcSupport.h"
#include "planner/ComplexStore.h"
#include "planner/Economics.h"
#include "planner/ReferenceData.h"
#include "ui/MdiChild.h"

#include <functional>

class QAction;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QSplitter;
class ShellContext;

namespace korvalt::planner {
class CataloguePane;
class ComplexGridPane;
class DetailsPane;
class EconomicsPane;
class PricesPane;
struct ComplexGridRow;
} // namespace korvalt::planner

// The planner: the factory catalogue with the saved complexes on the left, the
// stations of the current complex and its economics in the middle, its details
// and ware prices on the right. It works on the shell's current complex
// (ComplexName, "free" for the working complex). Each pane is a class of its own
// that shows what it is given; the window routes the player's actions to the
// planner's core units and decides in one place, refresh(), what each action
// makes the panes show again.
//
// Its files: Calc.cpp (lifecycle, layout, refresh, catalogue), CalcCommands.cpp
// (popup menu, keys, stations, sunlight, prices, new/save/delete), CalcReport.cpp.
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
    // What an action makes the window show again.
    enum Part {
        Reference = 0x01,      // reference tables and texts: a new activation
        Catalogue = 0x02,      // the station types (built again only when they changed)
        SavedComplexes = 0x04, // the node of saved complexes, after the planner changed their names
        Grid = 0x08,           // the complex grid
        Details = 0x10,        // the details
        Prices = 0x20,         // the prices (built again only when a ware came or went)
        Economics = 0x40,      // the economics
        Complex = Grid | Details | Prices | Economics,
        Everything =
            Reference | Catalogue | Complex, // an activation: the saved names only when the file changed
    };
    // The one place that decides what is shown again: reads what the parts need
    // (the complex's rows once) and hands it to the panes.
    void refresh(int parts);

    // --- lifecycle, layout and catalogue (Calc.cpp) --------------------------------
    void buildLayout();
    void readSettings();
    void showComplexCaption();
    // The node of saved complexes. Their names are read again when the planner
    // changed them (`namesChanged`) or another program wrote to the file since
    // they were read; only the planner itself names, renames or deletes complexes.
    void fillSavedComplexes(bool namesChanged);
    void openSavedComplex(const QString &name);
    void addFromCatalogue(int fabsId, int count);
    // Keeps the economics grid and the prices panel equally high.
    void pairPriceHeights(QWidget *resized);

    // --- commands (CalcCommands.cpp) -----------------------------------------------
    void setupMenus();
    void applyActivationCaptions();
    void PrepareComplexMenu();
    bool GridComplexKeyDown(QKeyEvent *event);
    void GridComplexMouseUp(QMouseEvent *event);
    void GridComplexEdit(int row, const QVariant &value);
    void N16Click();
    void RemoveOneStation();
    void ConfirmDeleteRow(int row);
    void DeleteSelectedStations();
    void addOneStationByKey();
    void removeOneStationByKey();
    void SortMinesById();
    void SortMinesByAsteroid();
    void ToggleGroupMines();
    void InsDetalsEdit(int level);
    void SelectSector();
    void InsPriceEdit(int item, int wareId, int value);
    void N4Click();
    void NewComplex();
    void SaveComplex();
    void ConfirmDeleteComplex();
    void DeleteComplex();
    // After the current complex lost its rows: "free" becomes current.
    void afterComplexDeleted();
    // Shows what a store action refused, then shows the complex again.
    void finishStoreAction(const korvalt::planner::StoreResult &result);
    void showStationNotFound();
    const korvalt::planner::ComplexGridRow *currentGridRow() const;

    // --- report (CalcReport.cpp) ---------------------------------------------------
    void WriteComplexReport();

    ShellContext &m_shell;
    korvalt::calc::Texts m_texts;
    korvalt::planner::ReferenceData m_reference;
    korvalt::planner::EconomicsTexts m_economicsTexts;
    korvalt::planner::ComplexRows m_rows; // the current complex as last read
    QStringList m_savedNames;             // the saved complexes as last read
    QVariant m_savedNamesVersion;         // the file's data version then; null: never read
    SectorPicker m_sectorPicker;
    bool MinesGrouped = false;
    bool m_pairingHeights = false;

    korvalt::planner::CataloguePane *m_catalogue = nullptr;
    korvalt::planner::ComplexGridPane *m_complexGrid = nullptr;
    korvalt::planner::EconomicsPane *m_economics = nullptr;
    korvalt::planner::DetailsPane *m_details = nullptr;
    korvalt::planner::PricesPane *m_prices = nullptr;

    QSplitter *Splitter1 = nullptr; // PanFabs | PanCenter | PanRight (its second handle is Splitter4)
    QSplitter *Splitter3 = nullptr; // GridComplex over GridPrice
    QSplitter *Splitter2 = nullptr; // PanDetals over PanPrice
    QWidget *PanFabs = nullptr;
    QWidget *PanCenter = nullptr;
    QWidget *PanRight = nullptr;
    QWidget *PanDetals = nullptr;
    QWidget *PanPrice = nullptr;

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
};

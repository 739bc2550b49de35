/*
 * Turns the complex grid's popup menu, keys and yield edits into planner commands and keeps the
 * form in step with their results. setupMenus builds the popup once and stores each item's
 * shortcut as a property, so setItemText can put it back whenever a caption is re-localised.
 * PrepareComplexMenu updates captions and visibility before each popup. The menu actions and
 * GridComplexKeyDown both lead to the same member commands. Each command calls a planner function
 * on m_shell's database under a busy cursor, then reports through finishStoreAction or a status
 * switch. Commands that store something refresh the affected panes, or call afterComplexDeleted
 * when the complex itself is gone.
 */
#include "planner/Calc.h"

#include "base/Game.h"
#include "base/LanguageFile.h"
#include "base/Settings.h"
#include "base/ShellContext.h"
#include "planner/CalcSupport.h"
#include "planner/CataloguePane.h"
#include "planner/ComplexGrid.h"
#include "planner/ComplexGridPane.h"
#include "planner/ComplexNames.h"
#include "planner/DetailsPane.h"
#include "planner/MineYield.h"
#include "planner/Prices.h"
#include "planner/PricesPane.h"
#include "planner/Sunlight.h"
#include "ui/BusyCursor.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/Inspector.h"
#include "ui/PressKey.h"

#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

using namespace korvalt;
using planner::ComplexGridRow;
using planner::GridRowKind;

namespace {

// Name of the dynamic property where addItem keeps each item's shortcut text, so later caption
// changes can append it again.
const char *const ShortcutProperty = "shortcutText";

// A popup item's caption with its shortcut shown beside it. The shortcut is only
// shown: the popup reacts to no key; the grid's key handler runs every command.
void setItemText(QAction *action, const QString &caption)
{
    QString text = caption;
    // Doubling '&' stops Qt from reading it as a mnemonic marker, and the tab puts the shortcut in
    // the menu's shortcut column: "Save" with "Shift+S" becomes "Save\tShift+S".
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    const QString shortcut = action->property(ShortcutProperty).toString();
    action->setText(shortcut.isEmpty() ? text : text + QLatin1Char('\t') + shortcut);
}

// The item is created with empty text because setItemText needs the shortcut property before it
// can build the caption.
QAction *addItem(QMenu *menu, const char *name, const QString &caption, const QString &shortcut)
{
    QAction *action = menu->addAction(QString());
    action->setObjectName(QLatin1String(name));
    action->setProperty(ShortcutProperty, shortcut);
    setItemText(action, caption);
    return action;
}

// The Latin letter of a key, also when a Cyrillic layout is active (the same
// physical keys), so the commands work whatever the keyboard layout.
int latinLetter(int key)
{
    switch (key) {
    case 0x042B: // CYRILLIC CAPITAL LETTER YERU
        return Qt::Key_S;
    case 0x0422: // CYRILLIC CAPITAL LETTER TE
        return Qt::Key_N;
    case 0x041A: // CYRILLIC CAPITAL LETTER KA
        return Qt::Key_R;
    case 0x0414: // CYRILLIC CAPITAL LETTER DE
        return Qt::Key_L;
    case 0x041F: // CYRILLIC CAPITAL LETTER PE
        return Qt::Key_G;
    case 0x0424: // CYRILLIC CAPITAL LETTER EF
        return Qt::Key_A;
    case 0x0423: // CYRILLIC CAPITAL LETTER U
        return Qt::Key_E;
    // Keys not in this table, Latin letters included, come back unchanged.
    default:
        return key;
    }
}

// Taking rows away, and with the last row the complex, takes a press of its own:
// a held key's repeats may lower a count but never remove a row. And once a press
// has removed one, the rest of its hold is dropped, or the repeats would go on
// into the row that takes the selection, and the one after it. (The keys that
// ask first get the same from their box.)
bool removesOnThisPress(const QKeyEvent *event)
{
    if (ui::isKeyRepeat(event))
        return false;
    ui::holdBackPressedKey();
    return true;
}

// A mine group row is addressed by its group and any other row by its complexId; deleteStations
// accepts either form.
planner::StationRef stationRef(const ComplexGridRow &row)
{
    return row.kind == GridRowKind::MineGroup ? planner::StationRef::mines(row.group)
                                              : planner::StationRef::row(row.complexId);
}

} // namespace

// Captions start as default texts and are replaced with the current language's by
// applyActivationCaptions and PrepareComplexMenu. N2 and N16 both show Del: N2 acts on the current
// row, N16 on every highlighted row.
void TfrmCalc::setupMenus()
{
    PMGridComplecs = new QMenu(this);
    PMGridComplecs->setObjectName(QStringLiteral("PMGridComplecs"));
    QMenu *m = PMGridComplecs;
    N1 = addItem(m, "N1", fixedText("frmCalc", "N1"), QStringLiteral("-"));
    N2 = addItem(m, "N2", fixedText("frmCalc", "N2"), QStringLiteral("Del"));
    N16 = addItem(m, "N16", calc::defaultText("txt066"), QStringLiteral("Del"));
    N3 = addItem(m, "N3", calc::defaultText("txt005"), QStringLiteral("Shift+Del"));
    m->addSeparator()->setObjectName(QStringLiteral("N5"));
    N6 = addItem(m, "N6", calc::defaultText("txt006"), QStringLiteral("Shift+S"));
    N7 = addItem(m, "N7", calc::defaultText("txt048"), QStringLiteral("Shift+N"));
    m->addSeparator()->setObjectName(QStringLiteral("N9"));
    N13 = m->addMenu(calc::defaultText("txt062"));
    N13->setObjectName(QStringLiteral("N13"));
    N14 = addItem(N13, "N14", calc::defaultText("txt063"), QStringLiteral("Shift+A"));
    N15 = addItem(N13, "N15", calc::defaultText("txt064"), QStringLiteral("Shift+E"));
    // The two sort items are checkable in one exclusive action group, so checking one unchecks the
    // other; PrepareComplexMenu sets the check from the stored setting.
    auto *sortGroup = new QActionGroup(this);
    for (QAction *sort : {N14, N15}) {
        sort->setCheckable(true);
        sortGroup->addAction(sort);
    }
    N8 = addItem(m, "N8", calc::defaultText("txt001"), QStringLiteral("Shift+G"));
    m->addSeparator()->setObjectName(QStringLiteral("N10"));
    NSector = addItem(m, "NSector", calc::defaultText("txt059"), QStringLiteral("Shift+L"));
    m->addSeparator()->setObjectName(QStringLiteral("N12"));
    N11 = addItem(m, "N11", calc::defaultText("txt056"), QStringLiteral("Shift+R"));

    // The member-function pointer is captured by value, so the connection keeps working after bind
    // returns.
    const auto bind = [this](QAction *action, void (TfrmCalc::*command)()) {
        connect(action, &QAction::triggered, this,
                [this, command] { guarded(this, [&] { (this->*command)(); }); });
    };
    bind(N1, &TfrmCalc::RemoveOneStation);
    // N2 takes the current row as an argument, so it gets its own lambda; the row is read when the
    // item fires, not when the menu is built.
    connect(N2, &QAction::triggered, this,
            [this] { guarded(this, [this] { ConfirmDeleteRow(m_complexGrid->currentRow()); }); });
    bind(N16, &TfrmCalc::N16Click);
    bind(N3, &TfrmCalc::ConfirmDeleteComplex);
    bind(N6, &TfrmCalc::SaveComplex);
    bind(N7, &TfrmCalc::NewComplex);
    bind(N14, &TfrmCalc::SortMinesById);
    bind(N15, &TfrmCalc::SortMinesByAsteroid);
    bind(N8, &TfrmCalc::ToggleGroupMines);
    bind(NSector, &TfrmCalc::SelectSector);
    bind(N11, &TfrmCalc::WriteComplexReport);
}

// Re-localises the items whose captions do not depend on the selection; PrepareComplexMenu sets
// the others before each popup. The prices pane's reset item goes through setItemText too, so its
// shortcut stays beside it.
void TfrmCalc::applyActivationCaptions()
{
    const calc::Texts &text = m_texts;
    setItemText(N7, text("txt048"));
    setItemText(N11, text("txt056"));
    setItemText(m_prices->resetAction(), text("txt057"));
    setItemText(N16, text("txt066"));
}

const planner::ComplexGridRow *TfrmCalc::currentGridRow() const
{
    return m_complexGrid->row(m_complexGrid->currentRow());
}

void TfrmCalc::PrepareComplexMenu()
{
    // An empty grid gets no menu, and the items keep their previous captions.
    if (m_complexGrid->rowCount() == 0)
        return;
    const calc::Texts &text = m_texts;
    setItemText(NSector, text("txt059"));
    // Grouping and the sort submenu show only when hasMine(true) reports mines.
    const bool mines = m_complexGrid->hasMine(true);
    N8->setVisible(mines);
    N13->menuAction()->setVisible(mines);
    N13->setTitle(text("txt062"));
    setItemText(N14, text("txt063"));
    setItemText(N15, text("txt064"));
    const planner::MineSort sort = planner::readSortMinesSetting();
    N14->setChecked(sort == planner::MineSort::ById);
    N15->setChecked(sort == planner::MineSort::ByAsteroid);
    // N8's caption switches between two texts depending on MinesGrouped.
    setItemText(N8, MinesGrouped ? text("txt002") : text("txt001"));

    const ComplexGridRow *row = currentGridRow();
    // Rows with a blank id, such as headers and bought resources, get neither removal item.
    if (row && !row->idText.trimmed().isEmpty()) {
        const QString shown = m_complexGrid->nameText(m_complexGrid->currentRow());
        const QString trimmed = shown.trimmed();
        // The count prefix is dropped: for "3x Solar Plant" the 'x' is at index 1, so mid(3) gives
        // "Solar Plant".
        const QString name = trimmed.mid(trimmed.indexOf(QLatin1Char('x')) + 2);
        setItemText(N1, text("txt003") + QLatin1Char(' ') + name);
        // Remove-one is hidden on mine group rows, and RemoveOneStation ignores them as well.
        N1->setVisible(row->kind != GridRowKind::MineGroup);
        setItemText(N2, text("txt004") + QLatin1Char(' ') + shown);
        // A row of one station: removing one does the same.
        N2->setVisible(!(row->kind == GridRowKind::Station && row->count <= 1));
    } else {
        N1->setVisible(false);
        N2->setVisible(false);
    }
    setItemText(N3, text("txt005"));
    // Save's caption depends on whether the open complex is the free one or a named one.
    setItemText(N6, m_shell.complexName() == FreeComplexName ? text("txt006") : text("txt007"));
}

// Returns true when the key is used up and false to leave it to the grid. Plus, minus and Delete
// are always used up once the grid has rows, even on a header row where they do nothing.
bool TfrmCalc::GridComplexKeyDown(QKeyEvent *event)
{
    if (m_complexGrid->rowCount() == 0)
        return false;
    const int key = event->key();
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const ComplexGridRow *row = currentGridRow();
    // Only station rows react to plus and minus; mine group rows and headers do not.
    const bool stationRow = row && row->kind == GridRowKind::Station;

    // Shift with = or with _ also counts as plus or minus.
    if (key == Qt::Key_Plus || (shift && key == Qt::Key_Equal)) {
        if (stationRow)
            addOneStationByKey();
        return true;
    }
    if (key == Qt::Key_Minus || (shift && key == Qt::Key_Underscore)) {
        // A row of one station (every mine) goes with it.
        if (stationRow && (row->count > 1 || removesOnThisPress(event)))
            removeOneStationByKey();
        return true;
    }
    if (key == Qt::Key_Delete) {
        if (shift) {
            ConfirmDeleteComplex();
            return true;
        }
        // Highlighted rows with a non-empty id count as stations. Several rows with at least one
        // station go to DeleteSelectedStations with a single confirmation. Exactly one such row
        // gets its own question. Headers alone do nothing.
        const QList<int> selected = m_complexGrid->highlightedRows();
        bool anyStation = false;
        for (int r : selected) {
            const ComplexGridRow *data = m_complexGrid->row(r);
            anyStation = anyStation || (data && !data->idText.isEmpty());
        }
        if (selected.size() > 1 && anyStation)
            DeleteSelectedStations();
        else if (selected.size() == 1 && anyStation)
            ConfirmDeleteRow(selected.first());
        return true;
    }
    // From here on, only Shift combinations are commands; other keys go back to the grid.
    if (!shift)
        return false;
    void (TfrmCalc::*command)() = nullptr;
    bool minesOnly = false; // the mine commands act only on a complex with mines
    // Letters pass through latinLetter, so Shift with the Cyrillic key in the same place runs the
    // same command.
    switch (latinLetter(key)) {
    case Qt::Key_S:
        command = &TfrmCalc::SaveComplex;
        break;
    case Qt::Key_N:
        command = &TfrmCalc::NewComplex;
        break;
    case Qt::Key_R:
        command = &TfrmCalc::WriteComplexReport;
        break;
    case Qt::Key_L:
        command = &TfrmCalc::SelectSector;
        break;
    case Qt::Key_G:
        command = &TfrmCalc::ToggleGroupMines;
        minesOnly = true;
        break;
    case Qt::Key_A:
        command = &TfrmCalc::SortMinesById;
        minesOnly = true;
        break;
    case Qt::Key_E:
        command = &TfrmCalc::SortMinesByAsteroid;
        minesOnly = true;
        break;
    default:
        return false;
    }
    // A command acts once a press: held down, Shift+G would switch the grouping
    // back and forth, Shift+R write and open the report again and again.
    if (!ui::isKeyRepeat(event) && (!minesOnly || m_complexGrid->hasMine(false)))
        (this->*command)();
    return true;
}

// Captions are prepared on every button release, but the popup opens only for the right button, at
// the cursor's screen position.
void TfrmCalc::GridComplexMouseUp(QMouseEvent *event)
{
    if (m_complexGrid->rowCount() == 0)
        return;
    PrepareComplexMenu();
    if (event->button() == Qt::RightButton)
        PMGridComplecs->popup(event->globalPosition().toPoint());
}

// --- mines ----------------------------------------------------------------------------------

void TfrmCalc::GridComplexEdit(int row, const QVariant &value)
{
    // Only a single mine's row accepts a yield; edits on any other row are ignored.
    const ComplexGridRow *data = m_complexGrid->row(row);
    if (!data || data->kind != GridRowKind::Station || !data->mine)
        return;
    const std::optional<int> yield = planner::yieldFromEditor(value);
    // When the editor's value cannot be converted, the stored yield goes back into the cell.
    if (!yield) {
        m_complexGrid->restoreYield(row);
        return;
    }
    const planner::MineYieldResult result =
        planner::SetMineYield(m_shell.database(), m_shell.complexName(), data->complexId, *yield);
    switch (result.status) {
    case planner::MineYieldStatus::Stored:
        // The grid is not rebuilt: the row shows its new figures, the economics follow.
        m_complexGrid->showYield(row, *yield, result.cycle, result.units);
        refresh(Economics);
        break;
    case planner::MineYieldStatus::Refused:
        m_complexGrid->restoreYield(row);
        break;
    // The old yield is put back and the planner's refusal text is shown.
    case planner::MineYieldStatus::ValueTooLarge:
        m_complexGrid->restoreYield(row);
        dialogs::showError(this, result.refusal);
        break;
    // The station is no longer in the database, so after the message the whole complex is reloaded
    // and the row disappears.
    case planner::MineYieldStatus::StationMissing:
        showStationNotFound();
        refresh(Complex);
        break;
    }
}

void TfrmCalc::SortMinesById()
{
    // The setting is written while the Save object is alive and finished by finishSettingsSave;
    // the grid is then rebuilt so the mines take the new order.
    settings::Save save;
    planner::writeSortMinesSetting(planner::MineSort::ById);
    dialogs::finishSettingsSave(this, save);
    refresh(Grid);
}

void TfrmCalc::SortMinesByAsteroid()
{
    settings::Save save;
    planner::writeSortMinesSetting(planner::MineSort::ByAsteroid);
    dialogs::finishSettingsSave(this, save);
    refresh(Grid);
}

void TfrmCalc::ToggleGroupMines()
{
    // The flag flips before it is saved, so the stored setting, the rebuilt grid and N8's next
    // caption all agree.
    MinesGrouped = !MinesGrouped;
    settings::Save save;
    settings::write(settings::CalcGroupMines, MinesGrouped);
    dialogs::finishSettingsSave(this, save);
    refresh(Grid);
}

// --- sunlight and sector ---------------------------------------------------------------------

void TfrmCalc::InsDetalsEdit(int level)
{
    if (level < 0)
        return;
    // Focus returns to the inspector before the store call.
    m_details->inspector()->setFocus();
    planner::SunlightResult result;
    {
        // The busy cursor lasts only for the store call, so any message below appears with the
        // normal cursor.
        const ui::BusyCursor busy;
        result = planner::SetSunlightByHand(m_shell.database(), m_shell.complexName(), m_shell.gameVariant(),
                                            level);
    }
    if (result.status == planner::SunlightStatus::StationMissing)
        showStationNotFound();
    else if (result.status == planner::SunlightStatus::ValueTooLarge)
        dialogs::showError(this, result.refusal);
    // The complex is reloaded after every outcome, failures included, so the panes show what the
    // database holds.
    refresh(Complex);
}

void TfrmCalc::SelectSector()
{
    // Without a picker, sector id 0 is passed and the returned status decides what happens;
    // NoChoice leaves everything as it is.
    const int sectorId = m_sectorPicker ? m_sectorPicker(m_shell, this) : 0;
    planner::SunlightResult result;
    {
        const ui::BusyCursor busy;
        result =
            planner::SelectSector(m_shell.database(), m_shell.complexName(), m_shell.gameVariant(), sectorId);
    }
    switch (result.status) {
    case planner::SunlightStatus::Applied:
        refresh(Complex);
        break;
    case planner::SunlightStatus::NoChoice:
        break;
    case planner::SunlightStatus::NoSunlight:
        dialogs::message(this, m_texts("txt061"), m_texts("txt011"), MsgIcon::Error);
        break;
    case planner::SunlightStatus::StationMissing:
        showStationNotFound();
        refresh(Complex);
        break;
    case planner::SunlightStatus::ValueTooLarge:
        dialogs::showError(this, result.refusal);
        break;
    }
}

// --- prices ----------------------------------------------------------------------------------

void TfrmCalc::InsPriceEdit(int item, int wareId, int value)
{
    const std::optional<int> stored =
        planner::SetWarePrice(m_shell.database(), m_shell.complexName(), wareId, value);
    // A nullopt means nothing was stored and nothing is redrawn. Otherwise the pane shows the
    // returned value rather than the typed one, and only the economics are refreshed.
    if (!stored)
        return;
    m_prices->showStored(item, *stored);
    refresh(Economics);
}

void TfrmCalc::N4Click()
{
    {
        const ui::BusyCursor busy;
        planner::ResetAllPrices(m_shell.database(), m_shell.complexName());
    }
    // Both the price list and the economics are reloaded, because any price may have changed.
    refresh(Prices | Economics);
}

// --- removing stations ---------------------------------------------------------------------

void TfrmCalc::showStationNotFound()
{
    dialogs::message(this, m_texts("txt049"), m_texts("txt050"), MsgIcon::Error);
}

void TfrmCalc::finishStoreAction(const planner::StoreResult &result)
{
    // Each failure shows its message first; a refresh follows whatever the outcome.
    switch (result.failure) {
    case planner::StoreFailure::None:
        break;
    case planner::StoreFailure::StationNotFound:
        showStationNotFound();
        break;
    case planner::StoreFailure::InvalidCycle:
    case planner::StoreFailure::ValueTooLarge:
    case planner::StoreFailure::KeysUsedUp:
        dialogs::showError(this, result.detail);
        break;
    }
    // When the store removed the complex with its last row, the form switches to the free complex
    // instead of refreshing one that no longer exists.
    if (result.complexDeleted)
        afterComplexDeleted();
    else
        refresh(Complex);
}

void TfrmCalc::RemoveOneStation()
{
    const ComplexGridRow *row = currentGridRow();
    // Mine group rows, headers and an empty selection are ignored.
    if (!row || row->kind != GridRowKind::Station)
        return;
    const int complexId = row->complexId;
    planner::StoreResult result;
    {
        const ui::BusyCursor busy;
        result = planner::removeOneStation(m_shell.database(), m_shell.complexName(), complexId);
    }
    finishStoreAction(result);
}

void TfrmCalc::ConfirmDeleteRow(int row)
{
    const ComplexGridRow *data = m_complexGrid->row(row);
    if (!data || !data->isStationOrGroup())
        return;
    const planner::StationRef ref = stationRef(*data);
    const calc::Texts &text = m_texts;
    // The question puts the row's shown name under the first line, for example "3x Solar Plant?".
    const QString question = twoLines(text("txt051"), m_complexGrid->nameText(row) + QLatin1Char('?'));
    // Declining stores nothing.
    if (!dialogs::confirmDelete(this, question, text("txt011")))
        return;
    planner::StoreResult result;
    {
        const ui::BusyCursor busy;
        result = planner::deleteStations(m_shell.database(), m_shell.complexName(), {ref});
    }
    finishStoreAction(result);
}

void TfrmCalc::N16Click()
{
    // Deletes only when at least one highlighted row has an id; the return after the first match
    // means the confirmation is asked only once.
    for (int row : m_complexGrid->highlightedRows()) {
        const ComplexGridRow *data = m_complexGrid->row(row);
        if (data && !data->idText.isEmpty()) {
            DeleteSelectedStations();
            return;
        }
    }
}

void TfrmCalc::DeleteSelectedStations()
{
    // The confirmation comes before the rows are collected. Highlighted rows that are neither
    // stations nor mine groups are skipped, and if none remain nothing is stored.
    if (!dialogs::confirmDelete(this, m_texts("txt065"), m_texts("txt011")))
        return;
    QVector<planner::StationRef> refs;
    for (int row : m_complexGrid->highlightedRows()) {
        const ComplexGridRow *data = m_complexGrid->row(row);
        if (data && data->isStationOrGroup())
            refs.push_back(stationRef(*data));
    }
    if (refs.isEmpty())
        return;
    planner::StoreResult result;
    {
        const ui::BusyCursor busy;
        result = planner::deleteStations(m_shell.database(), m_shell.complexName(), refs);
    }
    finishStoreAction(result);
}

void TfrmCalc::addOneStationByKey()
{
    // The current row must exist and be a station row, as GridComplexKeyDown checks. It is copied
    // so that fabsId and idText can still be read after finishStoreAction refreshes the grid.
    const ComplexGridRow row = *currentGridRow();
    planner::StoreResult result;
    {
        const ui::BusyCursor busy;
        result = planner::addFactories(m_shell.database(), {m_shell.complexName(), m_shell.gameVariant()},
                                       row.fabsId, 1);
    }
    finishStoreAction(result);
    // Selects the row with the same id again, because the refresh moves the selection.
    m_complexGrid->reselectById(row.idText);
}

void TfrmCalc::removeOneStationByKey()
{
    const ComplexGridRow row = *currentGridRow();
    // A row losing its last station goes: the row below it takes the selection.
    QString keep = row.idText;
    // For example, on the last station in row 4 the id of row 5 is kept; with no row below, keep
    // stays empty and the selection is left as the refresh sets it.
    if (row.count <= 1) {
        const ComplexGridRow *below = m_complexGrid->row(m_complexGrid->currentRow() + 1);
        keep = below ? below->idText : QString();
    }
    RemoveOneStation();
    if (!keep.isEmpty())
        m_complexGrid->reselectById(keep);
}

// --- new, save, delete -----------------------------------------------------------------------

void TfrmCalc::NewComplex()
{
    // On the free complex, New offers to clear it through DeleteComplex; declining changes
    // nothing.
    if (m_shell.complexName() == FreeComplexName) {
        if (dialogs::confirmDelete(this, twoLines(m_texts("txt053"), m_texts("txt054")), m_texts("txt011")))
            DeleteComplex();
        return;
    }
    // Otherwise the saved complex stays stored and the form simply switches to the free name,
    // which the complex refresh then loads.
    m_catalogue->selectFirstQuietly();
    m_shell.setComplexName(FreeComplexName);
    showComplexCaption();
    refresh(Complex);
}

void TfrmCalc::SaveComplex()
{
    const calc::Texts &text = m_texts;
    const QString current = m_shell.complexName();
    const QString newComplex = text("txt048");
    // The dialog starts with the name offeredSaveName suggests for the current complex.
    const QString offered = planner::offeredSaveName(m_shell.database(), current, newComplex);
    const std::optional<QString> typed = dialogs::inputText(this, text("txt008"), text("txt009"), offered);
    // An empty name would be a complex nobody can pick: taken as a cancel.
    if (!typed || typed->trimmed().isEmpty())
        return;
    // Refused shows a warning and keeps the current name, Empty returns without a message, and
    // only Saved switches the form to the typed name.
    switch (planner::saveComplexAs(m_shell.database(), current, *typed, newComplex)) {
    case planner::SaveOutcome::Refused:
        dialogs::message(this, text("txt010"), text("txt011"), MsgIcon::Warning, MsgButtons::Ok);
        return;
    case planner::SaveOutcome::Empty:
        return;
    case planner::SaveOutcome::Saved:
        break;
    }
    // The typed text is used untrimmed, exactly as saveComplexAs received it.
    m_shell.setComplexName(*typed);
    refresh(SavedComplexes);
    showComplexCaption();
    m_shell.rebuildMainMenus();
}

void TfrmCalc::ConfirmDeleteComplex()
{
    if (dialogs::confirmDelete(this, m_texts("txt052"), m_texts("txt011")))
        DeleteComplex();
}

void TfrmCalc::DeleteComplex()
{
    {
        const ui::BusyCursor busy;
        // Deletes whatever complex is open, the free one included.
        planner::deleteComplex(m_shell.database(), m_shell.complexName());
    }
    afterComplexDeleted();
}

void TfrmCalc::afterComplexDeleted()
{
    // The name is reset first, so the saved-complex list, the catalogue and the complex refresh
    // all work on the free complex.
    m_shell.setComplexName(FreeComplexName);
    refresh(SavedComplexes);
    m_catalogue->selectFirstQuietly();
    showComplexCaption();
    refresh(Complex);
    m_shell.rebuildMainMenus();
}

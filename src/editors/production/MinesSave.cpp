// The mines editor's OK and Delete: the editing box handed to the store, its
// refusals shown, and the grid brought up to date.
#include "editors/production/Mines.h"

#include "base/Database.h"
#include "base/Game.h"
#include "base/LanguageFile.h"
#include "base/ShellContext.h"
#include "ui/Dialogs.h"
#include "ui/EditControls.h"
#include "ui/Grid.h"

#include <QListWidget>
#include <QPushButton>

using namespace korvalt;

// Gathers the editing box into a MineForm for saveMine. raceId, powerClass, icon, productWareId
// and resourceWareId are set only when their list has a valid choice, so otherwise they keep
// MineForm's defaults.
mines::MineForm TfrmMines::form() const
{
    mines::MineForm f;
    f.adding = isAdding();
    // A new name is typed over the add entry; any other choice is an existing name.
    f.newName = isAdding() && addEntryChosen();
    f.editedId = CurrentId;
    // The race id is taken only when the race list's current id is a valid value.
    if (cboRace->currentId().isValid())
        f.raceId = cboRace->currentId().toInt();
    f.nameText = cboName->currentText();
    f.nameChosen = cboName->currentIndex() >= 0;
    f.addEntryText = addEntryText();
    f.nameId = cboName->currentId().isValid() ? cboName->currentId() : QVariant();
    // The power class is stored as the list's text, and only when the index falls within
    // powerClasses().
    const int powerClass = cboXL->currentIndex();
    if (powerClass >= 0 && powerClass < korvalt::powerClasses().size())
        f.powerClass = cboXL->currentText();
    // The icon is kept as the list position itself, not as an id.
    if (cboIcon->currentIndex() >= 0)
        f.icon = cboIcon->currentIndex();
    f.price = txtPrice->text();
    f.size = txtSize->text();
    f.rankChosen = cboRanks->currentIndex() >= 0;
    f.rankNotor = cboRanks->currentId();
    if (cboNameProduct->currentId().isValid())
        f.productWareId = cboNameProduct->currentId().toInt();
    f.productUnits = txtShtCiclProduct->text();
    f.productStorage = txtScladProduct->text();
    if (cboNameRes1->currentId().isValid())
        f.resourceWareId = cboNameRes1->currentId().toInt();
    f.resourceUnits = txtShtCiclRes1->text();
    f.resourceStorage = txtScladRes1->text();
    // The list count and the stored ids are passed separately; storedText drops any item that
    // names no sector, so the two can differ.
    f.sectorCount = lstSector->count();
    f.sectorIds = m_sectorField->storedText();
    return f;
}

// Hands the form to the store and acts on its status. Nothing is reloaded on a refusal. On success
// CurrentId takes the id the store returns, the data are reread, browse state is set before the
// grid is filled, and the saved mine is selected again without being scrolled to the top.
void TfrmMines::save()
{
    const mines::MineForm f = form();
    const mines::SaveResult result = mines::saveMine(db(), f);
    switch (result.status) {
    case mines::SaveStatus::Refused:
        // A typed new name shows as the check trimmed it.
        if (f.newName && !result.check.trimmedName.isNull() && cboName->isEditable())
            cboName->setEditText(result.check.trimmedName);
        refuse(mines::ruleText(result.check.rule));
        return;
    case mines::SaveStatus::Gone:
        // The mine was deleted meanwhile: show the table as it is.
        refresh();
        return;
    case mines::SaveStatus::Saved:
        break;
    }
    CurrentId = result.id;
    OpenMineDatasets();
    setBrowseState();
    FillMineGrid();
    clearCurrent();
    selectMineRow(CurrentId, false);
}

// Checks the current mine before asking the user to confirm, so built-in and used mines are
// refused with a warning and never reach the question; Gone means the row disappeared, and the
// table is reread.
void TfrmMines::deleteCurrent()
{
    if (!hasCurrentRow())
        return;
    const mines::MineRow mine = currentMine();
    const QString game = shell().gameVariant();
    const QString title = mines::mineTitle(db(), mine, shell().languageCode());
    switch (mines::checkDeleteMine(db(), game, mine.id)) {
    case mines::DeleteRefusal::BuiltIn:
        warn(text("txt049"), text("txt050"));
        return;
    case mines::DeleteRefusal::InUse:
        warn(twoLines(title + QLatin1Char(' ') + text("txt051"), text("txt052")), text("txt050"));
        return;
    case mines::DeleteRefusal::Gone:
        refresh();
        return;
    case mines::DeleteRefusal::None:
        break;
    }
    const QString question = twoLines(text("txt053"), title + QLatin1Char('?'));
    if (!dialogs::confirmDelete(this, question, text("txt003")))
        return;
    // deleteMine checks again after the question. Any refusal at this point rereads the table
    // instead of warning.
    if (mines::deleteMine(db(), game, mine.id) != mines::DeleteRefusal::None) {
        refresh();
        return;
    }
    OpenMineDatasets();
    setBrowseState();
    FillMineGrid();
    clearCurrent();
    // With no mines left, only the captions are reapplied; otherwise the first row is selected and
    // scrolled to the top.
    if (m_mines.isEmpty()) {
        applyCaptions();
        return;
    }
    GridMines->selectRow(0);
    GridMines->setTopRow(0);
}

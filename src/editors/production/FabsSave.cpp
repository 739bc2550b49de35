// The factories editor's save, cancel and delete.

#include "editors/production/Fabs.h"

#include "base/LanguageFile.h"
#include "base/ShellContext.h"
#include "editors/production/SectorListField.h"
#include "ui/Dialogs.h"
#include "ui/EditControls.h"
#include "ui/Grid.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace korvalt;
using korvalt::factories::Rule;

// Reads every control into a FactoryForm without checking anything; validate does the checks and
// the tidying.
factories::FactoryForm TfrmFabs::readForm() const
{
    factories::FactoryForm form;
    form.name = cboName->currentText();
    // An index of -1 means nothing is picked in the list.
    form.nameChosen = cboName->currentIndex() >= 0;
    form.nameIsAddEntry = form.name == addEntryText();
    // A new name is typed over the add entry; any other choice is an existing name.
    const QVariant nameId = cboName->currentId();
    // An id is taken only for an existing name; when the add entry is chosen, nameId stays empty
    // and the typed text is used.
    if (!addEntryChosen() && nameId.isValid())
        form.nameId = nameId.toInt();
    // The "none" entry ([frmFabs] txt026) carries no id: no power class.
    if (cboXL->currentIndex() >= 0 && cboXL->currentId().isValid())
        form.powerClass = cboXL->currentText();
    if (cboIcon->currentIndex() >= 0)
        form.icon = cboIcon->currentIndex();
    form.price = txtPrice->text();
    form.size = txtSize->text();
    form.rankChosen = cboRanks->currentIndex() >= 0;
    form.rankNotor = cboRanks->currentId();
    form.productChosen = cboNameProduct->currentIndex() >= 0;
    form.productWare = cboNameProduct->currentId();
    form.productUnits = txtShtCiclProduct->text();
    form.productStorage = txtScladProduct->text();
    for (int i = 0; i < 3; ++i) {
        const ui::ComboBox *combo = m_res[i].name;
        // Resource 1 counts as chosen with any entry; for resources 2 and 3, the trailing "no
        // resource" entry means not chosen.
        form.res[i].chosen =
            combo->currentIndex() >= 0 && !(i > 0 && combo->trailingEntryChosen(noResourceText()));
        form.res[i].ware = combo->currentId();
        form.res[i].units = m_res[i].units->text();
        form.res[i].storage = m_res[i].storage->text();
    }
    form.cycleSeconds = txtCicl->seconds();
    form.sectorIds = m_sectorField->storedText();
    form.note = memRem->toPlainText();
    return form;
}

// The box shows what the checks tidied: a trimmed new name, resources 2 and 3
// emptied where they are not chosen, the trimmed note.
void TfrmFabs::writeBack(const factories::FactoryForm &form)
{
    // The name is rewritten only while typing is allowed, so an existing name picked from the list
    // is left as it is.
    if (cboName->typingAllowed() && cboName->currentText() != form.name)
        cboName->setEditText(form.name);
    for (int i = 1; i < 3; ++i) {
        if (!form.res[i].chosen)
            m_res[i].name->selectNone();
        if (m_res[i].units->text() != form.res[i].units)
            m_res[i].units->setText(form.res[i].units);
        if (m_res[i].storage->text() != form.res[i].storage)
            m_res[i].storage->setText(form.res[i].storage);
    }
    if (memRem->toPlainText() != form.note)
        memRem->setPlainText(form.note);
}

void TfrmFabs::save()
{
    // Editing without a current row is allowed only while adding.
    if (!isEditing() || (!Adding && !hasCurrentRow()))
        return;
    factories::SaveContext context;
    context.adding = Adding;
    context.newName = Adding && addEntryChosen();
    context.raceId = RaceId.toInt();
    context.languageCode = shell().languageCode();
    context.gameVariant = shell().gameVariant();

    factories::FactoryForm form = readForm();
    const Rule rule = factories::validate(db(), context, form);
    // The tidied values are put back before a refusal too, so the user sees what was checked.
    writeBack(form);
    if (rule != Rule::Ok) {
        refuse(factories::ruleText(rule));
        return;
    }

    // When adding, the name comes from the form; when editing, it comes from the stored type,
    // because an edit never changes the name.
    const factories::OptInt nameId = Adding ? form.nameId : currentType().nameId;
    if (factories::isSolarPlantName(nameId, context.gameVariant)) {
        dialogs::message(this, twoLines(text("txt042"), text("txt043")),
                         factories::messageCaption(context.languageCode), MsgIcon::Information,
                         MsgButtons::Ok);
    }

    const factories::SaveResult result =
        Adding ? factories::insertFactory(db(), context, form)
               : factories::updateFactory(db(), context, currentType().id, form);
    // The store can still refuse, for running out of keys or for a rescaled figure that would not
    // fit.
    if (result.refused != Rule::Ok) {
        refuse(factories::ruleText(result.refused));
        return;
    }
    CurrentId = result.id;
    afterWrite();
    // Selecting the new or edited row happens only once makeCurrent finds it in the reloaded data.
    if (makeCurrent(CurrentId))
        selectRowByKey(CurrentId);
}

// Browse state and the grid read again from the database.
void TfrmFabs::afterWrite()
{
    setBrowseState();
    reload();
    fillFactoryGrid();
}

void TfrmFabs::cmdCancDelClick()
{
    // With no row, only the captions and the browse state are reset.
    if (!hasCurrentRow()) {
        applyCaptions();
        setBrowseState();
        return;
    }
    // The one button serves both Cancel and Delete, and its caption decides which one runs.
    const QString caption = cmdCancDel()->text();
    if (caption == cancelText()) {
        // Nothing was written: the row of Add or Edit is shown again.
        setBrowseState();
        fillSectorList();
        // If the row can no longer be selected, the fields are refilled from the current data
        // instead.
        if (!selectRowByKey(CurrentId))
            showCurrent();
    } else if (caption == deleteText()) {
        deleteCurrent();
    }
}

void TfrmFabs::deleteCurrent()
{
    if (!hasCurrentRow())
        return;
    // A copy is taken because refresh and afterWrite reload the list that currentType reads from.
    const factories::FactoryType type = currentType();
    const QString language = shell().languageCode();
    const QString game = shell().gameVariant();
    const QString attention = text("txt030");
    const QString station =
        m_data.raceName + QLatin1Char(' ') + factories::typeDisplayName(db(), type, language);

    switch (factories::checkDelete(db(), game, type.id)) {
    case factories::DeleteCheck::Gone:
        // The type vanished from the database, so the window reloads.
        refresh();
        return;
    case factories::DeleteCheck::BuiltIn:
        warn(text("txt027"), text("txt028"));
        return;
    case factories::DeleteCheck::InUse:
        warn(twoLines(station + QLatin1Char(' ') + text("txt061"), text("txt062")), attention);
        return;
    case factories::DeleteCheck::Allowed:
        break;
    }
    const QString question = twoLines(text("txt029"), station + QLatin1Char('?'));
    if (!dialogs::confirmDelete(this, question, attention))
        return;

    // deleteFactory runs the same check again inside its transaction.
    factories::deleteFactory(db(), game, type.id);
    afterWrite();
    // After a deletion the first row is selected; with no rows left, the captions are reset.
    if (hasCurrentRow())
        GridFabs->selectRow(0);
    else
        applyCaptions();
}

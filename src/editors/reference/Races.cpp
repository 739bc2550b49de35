/*
 * Lists the races in a grid and edits one race's name in a single box on the EditorWindow frame.
 * refresh reads the races into m_races, hands the same list to the frame with setRows and refills
 * the grid from it. The frame's current index points into m_races, so refresh, save and
 * deleteCurrent run loadRaces and fillRaceGrid together. save and deleteCurrent go through the
 * races store, reload, refill and have the shell rebuild its main menus.
 */
#include "editors/reference/Races.h"

#include "base/Database.h"
#include "base/ShellContext.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/MakeWidget.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace korvalt;
using korvalt::ui::ColumnKind;
using korvalt::ui::make;

namespace {

// Grid positions.
enum Column { ColId, ColName };

} // namespace

TfrmRaces::TfrmRaces(ShellContext &shell, QWidget *parent)
    : EditorWindow(shell, QStringLiteral("frmRaces"), "frmRaces", parent)
{
    setFixedSize(180, 400);

    GridRaces = make<ui::Grid>(this, "GridRaces");
    GridRaces->setGeometry(8, 8, 164, 254);
    GridRaces->addColumn(ColumnKind::Text, QStringLiteral("ID"));
    GridRaces->addColumn(ColumnKind::Text, QString(), 162);
    // The ID column stays hidden but holds each row's key; gridRowSelected ignores a row whose ID
    // cell is empty.
    GridRaces->setColumnHidden(ColId, true);
    GridRaces->setColumnAutoSize(ColName, true);
    GridRaces->setHeaderAlignment(ColName, Qt::AlignHCenter);
    // The grid's own look: its selection greys while the name box has the keys.
    GridRaces->setSelectionColorKept(false);

    GrpRace = make<QGroupBox>(this, "GrpRace");
    GrpRace->setGeometry(8, 268, 164, 44);
    txtRace = make<QLineEdit>(GrpRace, "txtRace");
    auto *raceLayout = new QVBoxLayout(GrpRace);
    raceLayout->setContentsMargins(6, 2, 6, 4);
    raceLayout->addWidget(txtRace);
    GrpRace->setEnabled(false);

    grpRedactor = make<QGroupBox>(this, "grpRedactor");
    grpRedactor->setGeometry(8, 313, 164, 79);
    placeButtonGrid(grpRedactor);
    // Edit, OK and Cancel/Delete start disabled; setButtonsById enables Edit and Cancel/Delete
    // once a race is current.
    cmdEdit()->setEnabled(false);
    cmdOK()->setEnabled(false);
    cmdCancDel()->setEnabled(false);

    setGrid(GridRaces, Stripes::WhileFilling, KeyLookup::ShowAlways);
    setEditingBox({GrpRace}, {txtRace}, GrpRace);
    setCancDelTexts("txt002", "txt003");
    setMessageTexts("txt009", "txt013");
}

void TfrmRaces::loadRaces()
{
    m_races = races::loadRaces(db());
    setRows(m_races);
}

void TfrmRaces::refresh()
{
    setWindowTitle(text("txt001"));
    loadRaces();
    fillRaceGrid();
    setBrowseState();
    // applyCaptions empties the name box, so showCurrent has to come after it to fill the box
    // again.
    applyCaptions();
    if (hasCurrentRow())
        showCurrent();
}

void TfrmRaces::fillRaceGrid()
{
    GridRaces->beginUpdate();
    GridRaces->clearRows();
    for (const races::Race &race : m_races) {
        const int row = GridRaces->addRow();
        GridRaces->setCellColor(ColName, row, GridRaces->stripeBelow(row, ColName));
        GridRaces->setCellText(ColId, row, QString::number(race.id));
        // A race without a name in the interface language gets an empty cell.
        GridRaces->setCellText(ColName, row, races::nameIn(race, shell().languageCode()).value_or(QString()));
    }
    GridRaces->endUpdate();
}

void TfrmRaces::applyCaptions()
{
    cmdCancDel()->setText(text("txt003"));
    cmdAdd()->setText(text("txt004"));
    cmdEdit()->setText(text("txt005"));
    GridRaces->setHeaderText(ColName, text("txt001"));
    GrpRace->setTitle(text("txt006"));
    grpRedactor->setTitle(text("txt007"));
    txtRace->clear();
}

void TfrmRaces::showCurrent()
{
    if (!hasCurrentRow())
        return;
    const std::optional<QString> name = races::nameIn(m_races.at(currentIndex()), shell().languageCode());
    if (!name) {
        // A race without a name in this language can't be shown: the grid and the box
        // stay empty until the next activation.
        GridRaces->clearRows();
        applyCaptions();
        return;
    }
    txtRace->setText(*name);
}

QWidget *TfrmRaces::firstEditControl() const
{
    return txtRace;
}

void TfrmRaces::gridRowSelected(int row)
{
    // Rows whose ID cell is empty are not passed to the frame, so the current race and the buttons
    // stay as they were.
    if (GridRaces->cellText(ColId, row).isEmpty())
        return;
    EditorWindow::gridRowSelected(row);
    setButtonsById();
}

void TfrmRaces::browseStateSet()
{
    setButtonsById();
}

void TfrmRaces::setButtonsById()
{
    const int id = currentKey();
    cmdAdd()->setEnabled(true);
    // canEdit and canDelete are asked only while a row is current; with none, both buttons are
    // off.
    cmdEdit()->setEnabled(hasCurrentRow() && races::canEdit(id));
    cmdCancDel()->setEnabled(hasCurrentRow() && races::canDelete(id));
    cmdOK()->setEnabled(false);
}

void TfrmRaces::save()
{
    const QString name = txtRace->text().trimmed();
    // The trimmed name goes back into the box, so after a refusal the box shows what was checked,
    // e.g. "  Elves " becomes "Elves".
    txtRace->setText(name);
    races::SaveResult result;
    if (isAdding()) {
        result = races::addRace(db(), shell().languageCode(), name);
    } else {
        if (!hasCurrentRow())
            return;
        result = races::renameRace(db(), shell().languageCode(), currentKey(), name);
    }
    switch (result.error) {
    case races::SaveError::EmptyName:
    case races::SaveError::DuplicateName:
    case races::SaveError::KeysUsedUp:
        // These errors return without reloading, so the grid and the box stay as they are.
        refuse(races::ruleText(result.error));
        return;
    case races::SaveError::NotAllowed:
    case races::SaveError::NotFound:
        // The race is no longer one this window may rename: show the table as it is.
        refresh();
        return;
    case races::SaveError::None:
        break;
    }
    loadRaces();
    fillRaceGrid();
    // The list is reloaded and the grid refilled before result.id is made current, so an added
    // race is already among the rows.
    makeCurrent(result.id);
    setBrowseState();
    showCurrent();
    shell().rebuildMainMenus();
}

void TfrmRaces::deleteCurrent()
{
    if (!hasCurrentRow())
        return;
    // The race is copied by value because loadRaces below replaces m_races.
    const races::Race race = m_races.at(currentIndex());
    const QString question = text("txt011") + QLatin1Char(' ') +
                             races::nameIn(race, shell().languageCode()).value_or(QString()) +
                             QLatin1Char('?');
    if (!dialogs::confirmDelete(this, question, text("txt009")))
        return;
    races::deleteRace(db(), race.id);
    loadRaces();
    // setBrowseState runs on the reloaded list before the grid is refilled; with no race left
    // current, applyCaptions empties the name box instead of showCurrent filling it.
    setBrowseState();
    if (hasCurrentRow())
        showCurrent();
    else
        applyCaptions();
    fillRaceGrid();
    shell().rebuildMainMenus();
}

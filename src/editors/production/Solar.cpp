/*
 * Editor for solar plant sizes: a grid of power class, sunlight, cycle, cells and crystals above
 * an editing box, split vertically. The rows and the game variant's plant types are loaded
 * together, so that amounts missing from a row can be shown from the plant type of its class. Only
 * the cycle and the two amounts can be edited; no rows are added here, and the size and sunlight
 * lists are disabled while editing. Refresh, save and delete all reread the data and refill the
 * grid, and each then brings the current row back into the editing box.
 */
#include "editors/production/Solar.h"

#include "base/Cycle.h"
#include "base/Database.h"
#include "base/LanguageFile.h"
#include "base/ShellContext.h"
#include "editors/production/GridFit.h"
#include "ui/Dialogs.h"
#include "ui/EditControls.h"
#include "ui/Grid.h"
#include "ui/MakeWidget.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace korvalt;
using korvalt::ui::ColumnKind;
using korvalt::ui::make;

namespace {

// Grid positions.
enum Column { ColId, ColSize, ColSun, ColCycle, ColCells, ColCrystals };

} // namespace

TfrmSolar::TfrmSolar(ShellContext &shell, QWidget *parent)
    : EditorWindow(shell, QStringLiteral("frmSolar"), "frmSolar", parent)
{
    resize(380, 395); // the grid shows its five columns whole in either language

    // The hidden ID column holds the key that save looks up with findRow to select the saved row
    // again.
    GridSolar = make<ui::Grid>(nullptr, "GridSolar");
    GridSolar->addColumn(ColumnKind::Text, QStringLiteral("ID"));
    // Each column takes the width of its header and figures (fitColumns).
    for (int column = ColSize; column <= ColCrystals; ++column)
        GridSolar->addColumn(ColumnKind::Text, QString(), 30);
    GridSolar->setColumnHidden(ColId, true);
    // The hidden ID column and the size column are the grid's two fixed columns.
    GridSolar->setFixedColumnCount(2);
    for (int column = ColSun; column <= ColCrystals; ++column)
        GridSolar->setColumnShowsNumbers(column, true);

    grpEdit = make<QGroupBox>(nullptr, "grpEdit");
    NxLabel1 = make<QLabel>(grpEdit, "NxLabel1");
    NxLabel2 = make<QLabel>(grpEdit, "NxLabel2");
    NxLabel3 = make<QLabel>(grpEdit, "NxLabel3");
    NxLabel4 = make<QLabel>(grpEdit, "NxLabel4");
    NxLabel5 = make<QLabel>(grpEdit, "NxLabel5");
    cboSize = make<ui::ComboBox>(grpEdit, "cboSize");
    cboSize->addItems(solar::sizeItems());
    // Neither list shows a choice until a row is shown.
    cboSize->selectNone();
    cboSun = make<ui::ComboBox>(grpEdit, "cboSun");
    cboSun->addItems(solar::sunlightTexts());
    cboSun->selectNone();
    txtCicl = make<ui::CycleEdit>(grpEdit, "txtCicl");
    txtShtCiclProd = ui::numberEdit(grpEdit, "txtShtCiclProd");
    // The amounts start at "0" until a row or applyCaptions replaces them.
    txtShtCiclProd->setText(QStringLiteral("0"));
    txtShtCiclRes = ui::numberEdit(grpEdit, "txtShtCiclRes");
    txtShtCiclRes->setText(QStringLiteral("0"));
    auto *form = new QFormLayout(grpEdit);
    form->setContentsMargins(6, 4, 6, 6);
    form->addRow(NxLabel1, cboSize);
    form->addRow(NxLabel2, cboSun);
    form->addRow(NxLabel3, txtCicl);
    form->addRow(NxLabel4, txtShtCiclProd);
    form->addRow(NxLabel5, txtShtCiclRes);

    // No rows are added here.
    cmdOK()->setText(fixedText("frmSolar", "cmdOK"));
    auto *buttons = make<QWidget>(nullptr, "PanButtons");
    placeButtonColumn(buttons);

    auto *bottom = make<QWidget>(nullptr, "PanBottom");
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(4, 4, 4, 4);
    bottomLayout->addWidget(grpEdit, 1);
    bottomLayout->addWidget(buttons);

    QSplitter *splitter = ui::splitter(nullptr, "Splitter1", Qt::Vertical);
    splitter->addWidget(GridSolar);
    splitter->addWidget(bottom);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    setGrid(GridSolar, Stripes::ByRowNumber, KeyLookup::ShowWhenFound);
    setEditingBox({grpEdit}, {cboSize, cboSun, txtCicl, txtShtCiclProd, txtShtCiclRes}, grpEdit);
    setCancDelTexts("txt007", "txt006");
    setMessageTexts("txt003", "txt024");
    // The box stays disabled until the window goes into the edit state.
    grpEdit->setEnabled(false);
}

void TfrmSolar::refresh()
{
    setWindowTitle(text("txt001"));
    // Data are loaded before the grid is filled; the widths are fitted again after applyCaptions
    // because it sets the headers that FillSolarGrid's own fit did not yet have.
    OpenSolarQueries();
    FillSolarGrid();
    setBrowseState();
    applyCaptions();
    fitColumns(); // to the headers just read
    showCurrent();
}

void TfrmSolar::fitColumns()
{
    editors::widenToContents(GridSolar, {ColSize, ColSun, ColCycle, ColCells, ColCrystals});
}

void TfrmSolar::OpenSolarQueries()
{
    // setRows hands the rows to the window, so currentIndex and currentKey refer to positions in
    // m_rows.
    m_rows = solar::loadSolarRows(db());
    setRows(m_rows);
    m_plantTypes = solar::loadPlantTypes(db(), shell().gameVariant());
}

void TfrmSolar::FillSolarGrid()
{
    GridSolar->beginUpdate();
    GridSolar->clearRows();
    for (const solar::SolarRow &row : std::as_const(m_rows)) {
        const int r = GridSolar->addRow();
        const QString powerClass = textOrEmpty(row.fabSize);
        GridSolar->setCellText(ColId, r, QString::number(row.id));
        GridSolar->setCellText(ColSize, r, powerClass);
        GridSolar->setCellText(ColSun, r, solar::sunlightText(row.sun));
        // The cycle cell stays empty when the column is NULL or parseCycle cannot read it.
        const std::optional<int> cycle = row.cycle.isNull() ? std::nullopt : parseCycle(row.cycle.toString());
        GridSolar->setCellText(ColCycle, r, cycle ? cycleText(*cycle) : QString());
        // Cells and crystals use the row's own power class, so an empty amount is shown from the
        // plant type of that class.
        GridSolar->setCellText(ColCells, r, textOrEmpty(solar::cellsShown(row, m_plantTypes, powerClass)));
        GridSolar->setCellText(ColCrystals, r,
                               textOrEmpty(solar::crystalsShown(row, m_plantTypes, powerClass)));
    }
    GridSolar->endUpdate();
    fitColumns();
}

// Besides setting the captions this empties every field of the box, so callers run showCurrent
// afterwards to fill it again. The delete caption is set only outside editing, because while
// editing the same button reads cancel.
void TfrmSolar::applyCaptions()
{
    GridSolar->setHeaderText(ColSize, text("txt008"));
    GridSolar->setHeaderText(ColSun, text("txt009"));
    GridSolar->setHeaderText(ColCycle, text("txt010"));
    GridSolar->setHeaderText(ColCells, text("txt011"));
    GridSolar->setHeaderText(ColCrystals, text("txt012"));
    NxLabel1->setText(text("txt008"));
    NxLabel2->setText(text("txt009"));
    NxLabel3->setText(text("txt013"));
    NxLabel4->setText(text("txt014"));
    NxLabel5->setText(text("txt015"));
    cmdEdit()->setText(text("txt016"));
    if (!isEditing())
        cmdCancDel()->setText(deleteText());
    for (QPushButton *button : {cmdEdit(), cmdCancDel(), cmdOK()})
        button->setToolTip(QString());
    cboSize->selectNone();
    cboSun->selectNone();
    txtCicl->clear();
    txtShtCiclProd->clear();
    txtShtCiclRes->clear();
}

const solar::SolarRow &TfrmSolar::currentRow() const
{
    // Precondition: hasCurrentRow, since at() needs a valid index.
    return m_rows.at(currentIndex());
}

void TfrmSolar::SelectSizeItem()
{
    cboSize->selectText(textOrEmpty(currentRow().fabSize));
}

// The size is selected before the amounts are read, because cellsShown and crystalsShown look up
// the plant type by the size list's text. When fabSize is NULL, the class chosen before is used.
void TfrmSolar::showCurrent()
{
    if (!hasCurrentRow())
        return;
    // A NULL column leaves its field as it was.
    const solar::SolarRow &row = currentRow();
    if (!row.fabSize.isNull())
        SelectSizeItem();
    if (!row.sun.isNull()) {
        const int sun = intOr0(row.sun);
        // A sunlight value outside the list leaves no choice selected.
        cboSun->setCurrentIndex(sun >= 0 && sun < cboSun->count() ? sun : -1);
    }
    if (!row.cycle.isNull()) {
        if (const std::optional<int> cycle = parseCycle(row.cycle.toString()))
            txtCicl->setCycleText(cycleText(*cycle));
    }
    // Amounts missing from an older row come from the plant type of the class shown.
    const QVariant cells = solar::cellsShown(row, m_plantTypes, cboSize->currentText());
    if (!cells.isNull())
        txtShtCiclProd->setText(cells.toString());
    const QVariant crystals = solar::crystalsShown(row, m_plantTypes, cboSize->currentText());
    if (!crystals.isNull())
        txtShtCiclRes->setText(crystals.toString());
}

QWidget *TfrmSolar::firstEditControl() const
{
    return txtCicl;
}

void TfrmSolar::browseStateSet()
{
    cboSize->setEnabled(true);
    cboSun->setEnabled(true);
}

void TfrmSolar::editStateSet()
{
    // The row being edited is chosen in the grid, never here.
    cboSize->setEnabled(false);
    cboSun->setEnabled(false);
}

// Edit state is entered even with no rows; save then only returns to browse state.
void TfrmSolar::cmdEditClick()
{
    // Also with no rows: there is nothing to save then.
    setEditState();
    txtCicl->setFocus();
}

void TfrmSolar::save()
{
    // The input is checked before the row, so bad figures are refused even when there is no row to
    // save.
    const std::optional<int> cycle = txtCicl->seconds();
    const solar::SolarRule rule =
        solar::checkSolarInput(cycle, txtShtCiclProd->text(), txtShtCiclRes->text());
    if (rule != solar::SolarRule::None) {
        refuse(solar::ruleText(rule));
        return;
    }
    if (!hasCurrentRow()) {
        setBrowseState();
        return;
    }
    const int id = currentKey();
    // The store may refuse as well, for example by its own rules, and then its rule is shown; Gone
    // means the row was removed meanwhile.
    const solar::SaveResult result = solar::saveSolarCycle(db(), shell().gameVariant(), id, cycle,
                                                           txtShtCiclProd->text(), txtShtCiclRes->text());
    if (result.status == solar::SaveStatus::Refused) {
        refuse(solar::ruleText(result.rule));
        return;
    }
    if (result.status == solar::SaveStatus::Gone) {
        refresh();
        return;
    }
    OpenSolarQueries();
    setBrowseState();
    FillSolarGrid();
    // The saved row is found again by its ID. If it is missing, the box is emptied and showCurrent
    // shows whatever row is current.
    const int row = GridSolar->findRow(ColId, QString::number(id));
    if (row >= 0) {
        GridSolar->selectRow(row);
        GridSolar->scrollToRow(row);
    } else {
        applyCaptions();
        showCurrent();
    }
}

void TfrmSolar::deleteCurrent()
{
    if (!hasCurrentRow())
        return;
    const solar::SolarRow row = currentRow();
    const QString game = shell().gameVariant();
    // Built-in sizes and sizes in use get a warning and are never offered for deletion; Gone
    // rereads the table.
    switch (solar::checkDeleteSolarSize(db(), game, row.id)) {
    case solar::DeleteRefusal::BuiltIn:
        warn(text("txt019"), text("txt018"));
        return;
    case solar::DeleteRefusal::InUse:
        warn(twoLines(solar::plantTitle(db(), game, row, shell().languageCode()) + QLatin1Char(' ') +
                          text("txt021"),
                      text("txt022")),
             text("txt003"));
        return;
    case solar::DeleteRefusal::Gone:
        refresh();
        return;
    case solar::DeleteRefusal::None:
        break;
    }
    // The question names the size by its power class text.
    const QString question = text("txt020") + QLatin1Char(' ') + textOrEmpty(row.fabSize) + QLatin1Char('?');
    if (!dialogs::confirmDelete(this, question, text("txt003"), MsgIcon::Question))
        return;
    // A refusal from the delete itself rereads the table without a warning.
    if (solar::deleteSolarSize(db(), game, row.id) != solar::DeleteRefusal::None) {
        refresh();
        return;
    }
    // Here the box is emptied and refilled from the reread rows before the grid is refilled.
    OpenSolarQueries();
    applyCaptions();
    showCurrent();
    FillSolarGrid();
}

#include "editors/production/Solar.h"

#include "base/Cycle.h"
#include "base/Database.h"
#include "base/LanguageFile.h"
#include "base/ShellContext.h"
#include "editors/production/GridFit.h"
#include "ui/Dialogs.h"
#include "ui/EditControls.h"
#include "ui/Grid.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace korvalt;
using korvalt::ui::ColumnKind;

namespace {

QLabel *label(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

TfrmSolar::TfrmSolar(ShellContext &shell, QWidget *parent)
    : EditorWindow(shell, QStringLiteral("frmSolar"), "frmSolar", parent)
{
    resize(380, 395); // the grid shows its five columns whole in either language

    GridSolar = new ui::Grid;
    GridSolar->setObjectName(QStringLiteral("GridSolar"));
    GridSolar->addColumn(ColumnKind::Text, QStringLiteral("ID"));
    // Each column takes the width of its header and figures (fitColumns).
    for (int column = 1; column <= 5; ++column)
        GridSolar->addColumn(ColumnKind::Text, QString(), 30);
    GridSolar->setColumnHidden(0, true);
    GridSolar->setFixedColumnCount(2);

    grpEdit = new QGroupBox;
    grpEdit->setObjectName(QStringLiteral("grpEdit"));
    NxLabel1 = label("NxLabel1", grpEdit);
    NxLabel2 = label("NxLabel2", grpEdit);
    NxLabel3 = label("NxLabel3", grpEdit);
    NxLabel4 = label("NxLabel4", grpEdit);
    NxLabel5 = label("NxLabel5", grpEdit);
    cboSize = new ui::ComboBox(grpEdit);
    cboSize->setObjectName(QStringLiteral("cboSize"));
    cboSize->addItems(solar::sizeItems());
    cboSize->selectNone();
    cboSun = new ui::ComboBox(grpEdit);
    cboSun->setObjectName(QStringLiteral("cboSun"));
    cboSun->addItems(solar::sunlightTexts());
    cboSun->selectNone();
    txtCicl = new ui::CycleEdit(grpEdit);
    txtCicl->setObjectName(QStringLiteral("txtCicl"));
    txtShtCiclProd = new ui::NumberEdit(grpEdit);
    txtShtCiclProd->setObjectName(QStringLiteral("txtShtCiclProd"));
    txtShtCiclProd->setText(QStringLiteral("0"));
    txtShtCiclRes = new ui::NumberEdit(grpEdit);
    txtShtCiclRes->setObjectName(QStringLiteral("txtShtCiclRes"));
    txtShtCiclRes->setText(QStringLiteral("0"));
    auto *form = new QFormLayout(grpEdit);
    form->setContentsMargins(6, 4, 6, 6);
    form->addRow(NxLabel1, cboSize);
    form->addRow(NxLabel2, cboSun);
    form->addRow(NxLabel3, txtCicl);
    form->addRow(NxLabel4, txtShtCiclProd);
    form->addRow(NxLabel5, txtShtCiclRes);

    // No rows are added here.
    cmdAdd()->hide();
    cmdOK()->setText(fixedText("frmSolar", "cmdOK"));
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdEdit());
    buttons->addWidget(cmdCancDel());
    buttons->addWidget(cmdOK());
    buttons->addStretch(1);

    auto *bottom = new QWidget;
    bottom->setObjectName(QStringLiteral("PanBottom"));
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(4, 4, 4, 4);
    bottomLayout->addWidget(grpEdit, 1);
    bottomLayout->addLayout(buttons);

    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(GridSolar);
    splitter->addWidget(bottom);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    setGrid(GridSolar, true);
    setEditingBox({grpEdit}, {cboSize, cboSun, txtCicl, txtShtCiclProd, txtShtCiclRes}, grpEdit);
    setCancDelTexts("txt007", "txt006");
    grpEdit->setEnabled(false);
}

void TfrmSolar::refresh()
{
    setWindowTitle(text("txt001"));
    OpenSolarQueries();
    FillSolarGrid();
    setBrowseState();
    applyCaptions();
    fitColumns(); // to the headers just read
    m_current = m_rows.isEmpty() ? -1 : 0;
    showCurrent();
}

void TfrmSolar::fitColumns()
{
    editors::widenToContents(GridSolar, {1, 2, 3, 4, 5});
}

void TfrmSolar::OpenSolarQueries()
{
    m_rows = solar::loadSolarRows(db());
    m_plantTypes = solar::loadPlantTypes(db(), shell().gameVariant());
}

void TfrmSolar::FillSolarGrid()
{
    GridSolar->beginUpdate();
    GridSolar->clearRows();
    for (const solar::SolarRow &row : std::as_const(m_rows)) {
        const int r = GridSolar->addRow();
        const QString powerClass = textOrEmpty(row.fabSize);
        GridSolar->setCellText(0, r, QString::number(row.id));
        GridSolar->setCellText(1, r, powerClass);
        GridSolar->setCellText(2, r, solar::sunlightText(row.sun));
        const std::optional<int> cycle = row.cycle.isNull() ? std::nullopt : parseCycle(row.cycle.toString());
        GridSolar->setCellText(3, r, cycle ? cycleText(*cycle) : QString());
        GridSolar->setCellText(4, r, textOrEmpty(solar::cellsShown(row, m_plantTypes, powerClass)));
        GridSolar->setCellText(5, r, textOrEmpty(solar::crystalsShown(row, m_plantTypes, powerClass)));
    }
    GridSolar->endUpdate();
    fitColumns();
}

void TfrmSolar::applyCaptions()
{
    GridSolar->setHeaderText(1, text("txt008"));
    GridSolar->setHeaderText(2, text("txt009"));
    GridSolar->setHeaderText(3, text("txt010"));
    GridSolar->setHeaderText(4, text("txt011"));
    GridSolar->setHeaderText(5, text("txt012"));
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

bool TfrmSolar::hasCurrentRow() const
{
    return m_current >= 0 && m_current < m_rows.size();
}

void TfrmSolar::SelectSizeItem()
{
    cboSize->selectText(textOrEmpty(m_rows.at(m_current).fabSize));
}

void TfrmSolar::showCurrent()
{
    if (!hasCurrentRow())
        return;
    // A NULL column leaves its field as it was.
    const solar::SolarRow &row = m_rows.at(m_current);
    if (!row.fabSize.isNull())
        SelectSizeItem();
    if (!row.sun.isNull()) {
        const int sun = intOr0(row.sun);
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

bool TfrmSolar::makeCurrent(int id)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id == id) {
            m_current = i;
            return true;
        }
    }
    return false;
}

void TfrmSolar::gridRowSelected(int row)
{
    bool ok = false;
    const int id = GridSolar->cellText(0, row).toInt(&ok);
    if (ok && makeCurrent(id))
        showCurrent();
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

void TfrmSolar::cmdEditClick()
{
    // Also with no rows: there is nothing to save then.
    setEditState();
    txtCicl->setFocus();
}

void TfrmSolar::refuse(solar::SolarRule rule)
{
    const solar::SolarMessage message = solar::ruleMessage(rule);
    warn(text(message.key), text("txt003"));
    QWidget *field = rule == solar::SolarRule::Cycle   ? static_cast<QWidget *>(txtCicl)
                     : rule == solar::SolarRule::Cells ? static_cast<QWidget *>(txtShtCiclProd)
                                                       : static_cast<QWidget *>(txtShtCiclRes);
    field->setFocus();
}

void TfrmSolar::save()
{
    const std::optional<int> cycle = txtCicl->seconds();
    const solar::SolarRule rule =
        solar::checkSolarInput(cycle, txtShtCiclProd->text(), txtShtCiclRes->text());
    if (rule != solar::SolarRule::None) {
        refuse(rule);
        return;
    }
    if (!hasCurrentRow()) {
        setBrowseState();
        return;
    }
    const int id = m_rows.at(m_current).id;
    const solar::SaveResult result = solar::saveSolarCycle(db(), shell().gameVariant(), id, cycle,
                                                           txtShtCiclProd->text(), txtShtCiclRes->text());
    if (result.status == solar::SaveStatus::Refused) {
        refuse(result.rule);
        return;
    }
    if (result.status == solar::SaveStatus::Gone) {
        refresh();
        return;
    }
    OpenSolarQueries();
    setBrowseState();
    FillSolarGrid();
    m_current = m_rows.isEmpty() ? -1 : 0;
    const int row = GridSolar->findRow(0, QString::number(id));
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
    const solar::SolarRow row = m_rows.at(m_current);
    const QString game = shell().gameVariant();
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
    const QString question = text("txt020") + QLatin1Char(' ') + textOrEmpty(row.fabSize) + QLatin1Char('?');
    if (!dialogs::confirmDelete(this, question, text("txt003"), MsgIcon::Question))
        return;
    if (solar::deleteSolarSize(db(), game, row.id) != solar::DeleteRefusal::None) {
        refresh();
        return;
    }
    OpenSolarQueries();
    m_current = m_rows.isEmpty() ? -1 : 0;
    applyCaptions();
    showCurrent();
    FillSolarGrid();
}

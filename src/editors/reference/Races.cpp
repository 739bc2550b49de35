#include "editors/reference/Races.h"

#include "base/Database.h"
#include "base/ShellContext.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace korvalt;
using korvalt::ui::ColumnKind;

TfrmRaces::TfrmRaces(ShellContext &shell, QWidget *parent)
    : EditorWindow(shell, QStringLiteral("frmRaces"), "frmRaces", parent)
{
    setFixedSize(180, 400);

    GridRaces = new ui::Grid(this);
    GridRaces->setObjectName(QStringLiteral("GridRaces"));
    GridRaces->setGeometry(8, 8, 164, 254);
    GridRaces->addColumn(ColumnKind::Text, QStringLiteral("ID"));
    GridRaces->addColumn(ColumnKind::Text, QString(), 162);
    GridRaces->setColumnHidden(0, true);
    GridRaces->setColumnAutoSize(1, true);
    GridRaces->setHeaderAlignment(1, Qt::AlignHCenter);

    GrpRace = new QGroupBox(this);
    GrpRace->setObjectName(QStringLiteral("GrpRace"));
    GrpRace->setGeometry(8, 268, 164, 44);
    txtRace = new QLineEdit(GrpRace);
    txtRace->setObjectName(QStringLiteral("txtRace"));
    auto *raceLayout = new QVBoxLayout(GrpRace);
    raceLayout->setContentsMargins(6, 2, 6, 4);
    raceLayout->addWidget(txtRace);
    GrpRace->setEnabled(false);

    grpRedactor = new QGroupBox(this);
    grpRedactor->setObjectName(QStringLiteral("grpRedactor"));
    grpRedactor->setGeometry(8, 313, 164, 79);
    auto *buttons = new QGridLayout(grpRedactor);
    buttons->setContentsMargins(4, 4, 4, 4);
    buttons->setSpacing(2);
    buttons->addWidget(cmdAdd(), 0, 0);
    buttons->addWidget(cmdEdit(), 0, 1);
    buttons->addWidget(cmdOK(), 1, 0);
    buttons->addWidget(cmdCancDel(), 1, 1);
    cmdEdit()->setEnabled(false);
    cmdOK()->setEnabled(false);
    cmdCancDel()->setEnabled(false);

    setGrid(GridRaces, false); // the name cells are striped while the grid is filled
    setEditingBox({GrpRace}, {txtRace}, GrpRace);
    setCancDelTexts("txt002", "txt003");
    setEscapeCancels(true);
}

void TfrmRaces::refresh()
{
    setWindowTitle(text("txt001"));
    m_races = races::loadRaces(db());
    m_current = m_races.isEmpty() ? -1 : 0;
    fillRaceGrid();
    setBrowseState();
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
        GridRaces->setCellColor(1, row, GridRaces->stripeBelow(row, 1));
        GridRaces->setCellText(0, row, QString::number(race.id));
        GridRaces->setCellText(1, row, races::nameIn(race, shell().languageCode()).value_or(QString()));
    }
    GridRaces->endUpdate();
}

void TfrmRaces::applyCaptions()
{
    cmdCancDel()->setText(text("txt003"));
    cmdAdd()->setText(text("txt004"));
    cmdEdit()->setText(text("txt005"));
    GridRaces->setHeaderText(1, text("txt001"));
    GrpRace->setTitle(text("txt006"));
    grpRedactor->setTitle(text("txt007"));
    txtRace->clear();
}

bool TfrmRaces::hasCurrentRow() const
{
    return m_current >= 0 && m_current < m_races.size();
}

void TfrmRaces::showCurrent()
{
    if (!hasCurrentRow())
        return;
    const std::optional<QString> name = races::nameIn(m_races.at(m_current), shell().languageCode());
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

void TfrmRaces::makeCurrent(int raceId)
{
    for (int i = 0; i < m_races.size(); ++i) {
        if (m_races.at(i).id == raceId) {
            m_current = i;
            return;
        }
    }
}

void TfrmRaces::gridRowSelected(int row)
{
    const QString key = GridRaces->cellText(0, row);
    if (key.isEmpty())
        return;
    makeCurrent(key.toInt());
    showCurrent();
    setButtonsById();
}

void TfrmRaces::browseStateSet()
{
    setButtonsById();
}

void TfrmRaces::setButtonsById()
{
    const int id = hasCurrentRow() ? m_races.at(m_current).id : 0;
    cmdAdd()->setEnabled(true);
    cmdEdit()->setEnabled(hasCurrentRow() && races::canEdit(id));
    cmdCancDel()->setEnabled(hasCurrentRow() && races::canDelete(id));
    cmdOK()->setEnabled(false);
}

void TfrmRaces::refuse(const QString &message)
{
    warn(message, text("txt009"));
    txtRace->setFocus();
    txtRace->selectAll();
}

void TfrmRaces::save()
{
    const QString name = txtRace->text().trimmed();
    txtRace->setText(name);
    races::SaveResult result;
    if (isAdding()) {
        result = races::addRace(db(), shell().languageCode(), name);
    } else {
        if (!hasCurrentRow())
            return;
        result = races::renameRace(db(), shell().languageCode(), m_races.at(m_current).id, name);
    }
    switch (result.error) {
    case races::SaveError::EmptyName:
        refuse(text("txt008"));
        return;
    case races::SaveError::DuplicateName:
        refuse(text("txt010"));
        return;
    case races::SaveError::NotAllowed:
    case races::SaveError::NotFound:
        // The race is no longer one this window may rename: show the table as it is.
        refresh();
        return;
    case races::SaveError::None:
        break;
    }
    m_races = races::loadRaces(db());
    m_current = m_races.isEmpty() ? -1 : 0;
    fillRaceGrid();
    makeCurrent(result.id);
    setBrowseState();
    showCurrent();
    shell().rebuildMainMenus();
}

void TfrmRaces::deleteCurrent()
{
    if (!hasCurrentRow())
        return;
    const races::Race race = m_races.at(m_current);
    // The race is named by its Russian name in both languages.
    const QString question = text("txt011") + QLatin1Char(' ') + textOrEmpty(race.rus) + QLatin1Char('?');
    if (!dialogs::confirmDelete(this, question, text("txt009")))
        return;
    races::deleteRace(db(), race.id);
    m_races = races::loadRaces(db());
    m_current = m_races.isEmpty() ? -1 : 0;
    setBrowseState();
    if (hasCurrentRow())
        showCurrent();
    else
        applyCaptions();
    fillRaceGrid();
    shell().rebuildMainMenus();
}

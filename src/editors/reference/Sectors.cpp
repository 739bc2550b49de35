#include "editors/reference/Sectors.h"

#include "base/Database.h"
#include "base/ShellContext.h"
#include "ui/Dialogs.h"
#include "ui/EditControls.h"
#include "ui/FindAsYouType.h"
#include "ui/Grid.h"
#include "ui/Guarded.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace korvalt;
using korvalt::ui::ColumnKind;
using korvalt::ui::SortAs;

namespace {

// Grid columns.
enum { ColId, ColX, ColY, ColRace, ColName, ColSun };

// Nine digits always fit a 32-bit number.
constexpr int CoordinateDigits = 9;

QLabel *boldLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

TfrmSectors::TfrmSectors(ShellContext &shell, QWidget *parent)
    : EditorWindow(shell, QStringLiteral("frmSectors"), "frmSecors", parent)
{
    buildWindow();
    setGrid(GridSector, true);
    setEditingBox({GrpSector}, {txtX, txtY, cboRaces, txtSectorName, cboSun}, GrpSector);
    setFindBox(txtFind);
    setCancDelTexts("txt011", "txt008");

    m_find = new ui::FindAsYouType(
        txtFind,
        [this] {
            QVector<ui::FindCandidate> candidates;
            for (const sectors::Sector &sector : m_sectors) {
                if (const std::optional<QString> name = sectors::nameIn(sector, this->shell().languageCode()))
                    candidates.append({QString::number(sector.id), *name});
            }
            return candidates;
        },
        [this](const QString &key) { return selectRowByKey(key); }, this);
    connect(m_find, &ui::FindAsYouType::noMatch, this,
            [this] { korvalt::guarded(this, [this] { findNoMatch(); }); });
}

void TfrmSectors::buildWindow()
{
    resize(442, 380);

    GridSector = new ui::Grid(this);
    GridSector->setObjectName(QStringLiteral("GridSector"));
    GridSector->addColumn(ColumnKind::Text, QStringLiteral("ID"));
    GridSector->addColumn(ColumnKind::Text, QStringLiteral("X"), 40);
    GridSector->addColumn(ColumnKind::Text, QStringLiteral("Y"), 40);
    GridSector->addColumn(ColumnKind::Text, QString(), 100);
    GridSector->addColumn(ColumnKind::Text, QString(), 180);
    GridSector->addColumn(ColumnKind::List, QString());
    GridSector->setColumnHidden(ColId, true);
    GridSector->setColumnItems(ColSun, sectors::sunlightItems());
    GridSector->setColumnAutoSize(ColName, true);
    GridSector->setColumnSort(ColX, SortAs::Text);
    GridSector->setColumnSort(ColY, SortAs::Text);
    GridSector->setColumnSort(ColRace, SortAs::Text);
    GridSector->setColumnSort(ColName, SortAs::Text);
    GridSector->setColumnSort(ColSun, SortAs::Number);

    // The editing box: five rows of a label and its control.
    GrpSector = new QWidget(this);
    GrpSector->setObjectName(QStringLiteral("GrpSector"));
    auto *box = new QGridLayout(GrpSector);
    box->setContentsMargins(4, 4, 4, 4);
    box->setColumnStretch(0, 44);
    box->setColumnStretch(1, 56);
    Label1 = boldLabel(GrpSector, "Label1");
    Label2 = boldLabel(GrpSector, "Label2");
    Label3 = boldLabel(GrpSector, "Label3");
    Label4 = boldLabel(GrpSector, "Label4");
    Label5 = boldLabel(GrpSector, "Label5");
    txtX = new ui::NumberEdit(GrpSector);
    txtX->setObjectName(QStringLiteral("txtX"));
    txtX->setMaxLength(CoordinateDigits);
    txtY = new ui::NumberEdit(GrpSector);
    txtY->setObjectName(QStringLiteral("txtY"));
    txtY->setMaxLength(CoordinateDigits);
    cboRaces = new ui::ComboBox(GrpSector);
    cboRaces->setObjectName(QStringLiteral("cboRaces"));
    txtSectorName = new QLineEdit(GrpSector);
    txtSectorName->setObjectName(QStringLiteral("txtSectorName"));
    cboSun = new ui::ComboBox(GrpSector);
    cboSun->setObjectName(QStringLiteral("cboSun"));
    const QStringList sunlight = sectors::sunlightItems();
    for (int i = 0; i < sunlight.size(); ++i)
        cboSun->addItem(sunlight.at(i), i);
    QLabel *labels[] = {Label1, Label2, Label3, Label4, Label5};
    QWidget *controls[] = {txtX, txtY, cboRaces, txtSectorName, cboSun};
    for (int row = 0; row < 5; ++row) {
        box->addWidget(labels[row], row, 0);
        box->addWidget(controls[row], row, 1);
    }
    GrpSector->setEnabled(false);

    // The find box and the buttons.
    auto *right = new QWidget(this);
    right->setMinimumWidth(167);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    GrpSearch = new QGroupBox(right);
    GrpSearch->setObjectName(QStringLiteral("GrpSearch"));
    txtFind = new QLineEdit(GrpSearch);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    auto *searchLayout = new QVBoxLayout(GrpSearch);
    searchLayout->setContentsMargins(6, 2, 6, 4);
    searchLayout->addWidget(txtFind);
    GridPanel1 = new QWidget(right);
    GridPanel1->setObjectName(QStringLiteral("GridPanel1"));
    GridPanel1->setFixedHeight(78);
    auto *buttons = new QGridLayout(GridPanel1);
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->addWidget(cmdAdd(), 0, 0);
    buttons->addWidget(cmdEdit(), 0, 1);
    buttons->addWidget(cmdOK(), 1, 0);
    buttons->addWidget(cmdCancDel(), 1, 1);
    rightLayout->addWidget(GrpSearch);
    rightLayout->addStretch();
    rightLayout->addWidget(GridPanel1);

    auto *bottom = new QSplitter(Qt::Horizontal, this);
    bottom->addWidget(GrpSector);
    bottom->addWidget(right);
    bottom->setStretchFactor(0, 1);
    bottom->setStretchFactor(1, 0);
    bottom->setMinimumHeight(130);

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(GridSector);
    split->addWidget(bottom);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setSizes({250, 130});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
}

void TfrmSectors::refresh()
{
    setBrowseState();
    applyCaptions();
    m_sectors = sectors::loadSectors(db());
    m_races = races::loadRaces(db());
    m_current = m_sectors.isEmpty() ? -1 : 0;
    fillRaceCombo();
    fillSectorGrid();
    if (GridSector->rowCount() > 0)
        GridSector->selectRow(0); // shows that sector
    if (hasCurrentRow())
        showCurrent();
    setWindowTitle(text("txt001"));
}

void TfrmSectors::fillRaceCombo()
{
    cboRaces->clear();
    for (const races::Race &race : m_races)
        cboRaces->addItem(races::nameIn(race, shell().languageCode()).value_or(QString()), race.id);
    cboRaces->selectNone();
}

void TfrmSectors::fillSectorGrid()
{
    GridSector->beginUpdate();
    GridSector->clearRows();
    for (const sectors::Sector &sector : m_sectors) {
        const int row = GridSector->addRow();
        GridSector->setCellText(ColId, row, QString::number(sector.id));
        GridSector->setCellText(ColX, row, textOrEmpty(sector.x));
        GridSector->setCellText(ColY, row, textOrEmpty(sector.y));
        QString raceName;
        for (const races::Race &race : m_races) {
            if (!sector.raceId.isNull() && race.id == sector.raceId.toInt()) {
                raceName = races::nameIn(race, shell().languageCode()).value_or(QString());
                break;
            }
        }
        GridSector->setCellText(ColRace, row, raceName);
        GridSector->setCellText(ColName, row,
                                sectors::nameIn(sector, shell().languageCode()).value_or(QString()));
        GridSector->setCellValue(ColSun, row,
                                 sector.sun.isNull() ? QVariant(-1) : QVariant(sector.sun.toInt()));
    }
    GridSector->endUpdate();
}

void TfrmSectors::applyCaptions()
{
    Label1->setText(text("txt002"));
    Label2->setText(text("txt003"));
    Label3->setText(text("txt004"));
    Label4->setText(text("txt005"));
    Label5->setText(text("txt021"));
    GrpSearch->setTitle(text("txt006"));
    cmdAdd()->setText(text("txt007"));
    cmdCancDel()->setText(text("txt008"));
    cmdEdit()->setText(text("txt009"));
    GridSector->setHeaderText(ColRace, text("txt010"));
    GridSector->setHeaderText(ColName, text("txt005"));
    GridSector->setHeaderText(ColSun, text("txt021"));
    txtX->clear();
    txtY->clear();
    txtSectorName->clear();
    cboRaces->selectNone();
    cboSun->selectNone();
    txtFind->clear();
}

bool TfrmSectors::hasCurrentRow() const
{
    return m_current >= 0 && m_current < m_sectors.size();
}

void TfrmSectors::showCurrent()
{
    if (!hasCurrentRow())
        return;
    const sectors::Sector &sector = m_sectors.at(m_current);
    const std::optional<QString> name = sectors::nameIn(sector, shell().languageCode());
    if (sector.x.isNull() || sector.y.isNull() || sector.raceId.isNull() || !name) {
        // A sector that can't be shown: the grid and the box stay empty until the
        // next activation.
        GridSector->clearRows();
        applyCaptions();
        return;
    }
    txtX->setText(sector.x.toString());
    txtY->setText(sector.y.toString());
    cboRaces->selectId(sector.raceId.toInt());
    txtSectorName->setText(*name);
    if (sector.sun.isNull())
        cboSun->selectNone();
    else
        cboSun->selectId(sector.sun.toInt());
}

QWidget *TfrmSectors::firstEditControl() const
{
    return txtX;
}

void TfrmSectors::makeCurrent(int sectorId)
{
    for (int i = 0; i < m_sectors.size(); ++i) {
        if (m_sectors.at(i).id == sectorId) {
            m_current = i;
            return;
        }
    }
}

void TfrmSectors::gridRowSelected(int row)
{
    const QString key = GridSector->cellText(ColId, row);
    if (key.isEmpty())
        return;
    makeCurrent(key.toInt());
    showCurrent();
}

bool TfrmSectors::formKeyPress(QKeyEvent *event)
{
    // A Backspace anywhere in the window leaves the next change of the find box alone.
    if (event->key() == Qt::Key_Backspace && txtFind->isEnabled())
        m_find->skipNextChange();
    return EditorWindow::formKeyPress(event);
}

void TfrmSectors::refuse(const QString &message, QWidget *focus, bool selectText)
{
    warn(message, text("txt014"));
    focus->setFocus();
    if (selectText) {
        if (auto *edit = qobject_cast<QLineEdit *>(focus))
            edit->selectAll();
    }
}

void TfrmSectors::save()
{
    const sectors::SectorInput input{txtX->text(), txtY->text(), cboRaces->currentId(), txtSectorName->text(),
                                     cboSun->currentIndex()};
    sectors::SaveResult result;
    if (isAdding()) {
        result = sectors::addSector(db(), shell().languageCode(), input);
    } else {
        if (!hasCurrentRow())
            return;
        result = sectors::updateSector(db(), shell().languageCode(), m_sectors.at(m_current).id, input);
    }
    txtX->setText(result.check.x);
    txtY->setText(result.check.y);
    txtSectorName->setText(result.check.name);
    switch (result.error) {
    case sectors::SectorError::BadX:
        refuse(text("txt022"), txtX, true);
        return;
    case sectors::SectorError::BadY:
        refuse(text("txt023"), txtY, true);
        return;
    case sectors::SectorError::NoRace:
        refuse(text("txt015"), cboRaces, false);
        return;
    case sectors::SectorError::EmptyName:
        refuse(text("txt016"), txtSectorName, true);
        return;
    case sectors::SectorError::NoSun:
        refuse(text("txt020"), cboSun, false);
        return;
    case sectors::SectorError::PositionTaken:
        refuse(text("txt017"), txtX, false);
        return;
    case sectors::SectorError::NotFound:
        // The sector went meanwhile: show the table as it is.
        refresh();
        return;
    case sectors::SectorError::None:
        break;
    }
    m_sectors = sectors::loadSectors(db());
    m_current = m_sectors.isEmpty() ? -1 : 0;
    makeCurrent(result.id);
    fillSectorGrid();
    setBrowseState();
    selectRowByKey(QString::number(result.id)); // shows the saved sector
}

void TfrmSectors::deleteCurrent()
{
    if (!hasCurrentRow())
        return;
    const sectors::Sector sector = m_sectors.at(m_current);
    // The sector is named by its Russian name in both languages.
    const QString question =
        text("txt018") + QLatin1Char(' ') + textOrEmpty(sector.nameRus) + QLatin1Char('?');
    if (!dialogs::confirmDelete(this, question, text("txt014"), MsgIcon::Question))
        return;
    sectors::deleteSector(db(), sector.id);
    m_sectors = sectors::loadSectors(db());
    m_current = m_sectors.isEmpty() ? -1 : 0;
    setBrowseState();
    if (hasCurrentRow())
        showCurrent();
    else
        applyCaptions();
    fillSectorGrid();
}

void TfrmSectors::findNoMatch()
{
    warn(text("txt019"), text("txt014"));
    txtFind->clear();
}

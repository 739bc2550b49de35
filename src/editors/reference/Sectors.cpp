/*
 * Builds and drives the sectors editor window: a grid of all sectors above an editing box, a find
 * box and the frame's buttons. The constructor builds the widgets, then hands the grid, the
 * editing controls and the find box to the EditorWindow frame, and wires find-as-you-type to
 * m_sectors. refresh reloads sectors and races, fills the race combo and the grid, and selects the
 * first row. save and deleteCurrent go through the sectors store, then reload m_sectors before
 * refilling the grid. Captions come from the window's language texts each time applyCaptions runs.
 */
#include "editors/reference/Sectors.h"

#include "base/Database.h"
#include "base/ShellContext.h"
#include "ui/Dialogs.h"
#include "ui/EditControls.h"
#include "ui/FindAsYouType.h"
#include "ui/Grid.h"
#include "ui/Guarded.h"
#include "ui/MakeWidget.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

using namespace korvalt;
using korvalt::ui::ColumnKind;
using korvalt::ui::make;
using korvalt::ui::SortAs;

namespace {

// Grid columns.
enum { ColId, ColX, ColY, ColRace, ColName, ColSun };

// The short columns as wide as what they hold, the names taking the rest.
void fitShortColumns(ui::Grid *grid)
{
    // Passed to fitColumnToTexts for each of the four short columns; ColId is hidden and ColName
    // auto-sizes, so neither is fitted here.
    constexpr int Narrowest = 24;
    for (int column : {ColX, ColY, ColRace, ColSun})
        grid->fitColumnToTexts(column, Narrowest);
}

// A name longer than the shown list is wide widens the window (its frame in the
// main window) by what is missing; it never narrows it.
void widenForNames(QWidget *window, const ui::Grid *grid)
{
    // The widths of a hidden grid don't reflect what the user sees, so nothing is widened before
    // the window is shown.
    if (!grid->isVisible())
        return;
    // The names take what the other columns leave of the list.
    int needed = grid->columnTextWidth(ColName);
    // needed is the full text width of the name column plus the current widths of the four short
    // columns; the hidden ColId adds nothing.
    for (int column : {ColX, ColY, ColRace, ColSun})
        needed += grid->columnWidth(column);
    // The list is long: a scroll bar takes its part of the width.
    const int room = grid->width() - 2 * grid->frameWidth() - grid->verticalScrollBar()->sizeHint().width();
    // For example, needed 420 and room 380 give lacking 40, so the frame grows by 40 pixels;
    // needed 300 gives -80 and the window is left as it is.
    const int lacking = needed - room;
    if (lacking <= 0)
        return;
    // Inside an MDI area the window is the widget of a QMdiSubWindow, so the sub-window is
    // resized; a window without one resizes itself.
    QWidget *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    if (!frame)
        frame = window;
    frame->resize(frame->width() + lacking, frame->height());
}

} // namespace

// buildWindow must create every widget before setGrid, setEditingBox and setFindBox pass those
// pointers to the frame.
TfrmSectors::TfrmSectors(ShellContext &shell, QWidget *parent)
    : EditorWindow(shell, QStringLiteral("frmSectors"), "frmSecors", parent)
{
    buildWindow();
    setGrid(GridSector, Stripes::ByRowNumber, KeyLookup::ShowAlways);
    setEditingBox({GrpSector}, {txtX, txtY, cboRaces, txtSectorName, cboSun}, GrpSector);
    setFindBox(txtFind);
    setCancDelTexts("txt011", "txt008");
    setMessageTexts("txt014", "txt025");

    // The candidates are rebuilt from m_sectors on each call, so they follow the last load. A
    // sector with no name in the current language is left out. Each key is the sector id as text,
    // which the second lambda turns back into an int to select the row.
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
        [this](const QString &key) { return selectRowByKey(key.toInt()); }, this);
    // A failed search reaches findNoMatch through run(), like the other handlers, rather than
    // being called directly from the signal.
    connect(m_find, &ui::FindAsYouType::noMatch, this, [this] { run([this] { findNoMatch(); }); });
}

void TfrmSectors::buildWindow()
{
    // Starting size only; widenForNames may widen the window or its sub-window later.
    resize(442, 380);

    GridSector = make<ui::Grid>(this, "GridSector");
    // Columns are added in the order of the Col enum, so each Col value is its column's index. The
    // race, name and sunlight headers stay empty here and are set by applyCaptions.
    GridSector->addColumn(ColumnKind::Text, QStringLiteral("ID"));
    GridSector->addColumn(ColumnKind::Text, QStringLiteral("X"), 40);
    GridSector->addColumn(ColumnKind::Text, QStringLiteral("Y"), 40);
    GridSector->addColumn(ColumnKind::Text, QString(), 100);
    GridSector->addColumn(ColumnKind::Text, QString(), 180);
    // The sunlight cells hold an integer (-1 when unset, see fillSectorGrid) and use the items set
    // just below.
    GridSector->addColumn(ColumnKind::List, QString());
    GridSector->setColumnHidden(ColId, true);
    GridSector->setColumnItems(ColSun, sectors::sunlightItems());
    GridSector->setColumnAutoSize(ColName, true);
    for (int column : {ColX, ColY, ColSun})
        GridSector->setColumnShowsNumbers(column, true);
    // X and Y sort as text, so "10" sorts before "9"; only the sunlight column sorts by number.
    GridSector->setColumnSort(ColX, SortAs::Text);
    GridSector->setColumnSort(ColY, SortAs::Text);
    GridSector->setColumnSort(ColRace, SortAs::Text);
    GridSector->setColumnSort(ColName, SortAs::Text);
    GridSector->setColumnSort(ColSun, SortAs::Number);

    // The editing box: five rows of a label and its control.
    GrpSector = make<QWidget>(this, "GrpSector");
    auto *box = new QGridLayout(GrpSector);
    box->setContentsMargins(4, 4, 4, 4);
    // Labels take 44 parts and controls 56 parts of any spare width.
    box->setColumnStretch(0, 44);
    box->setColumnStretch(1, 56);
    Label1 = ui::boldLabel(GrpSector, "Label1");
    Label2 = ui::boldLabel(GrpSector, "Label2");
    Label3 = ui::boldLabel(GrpSector, "Label3");
    Label4 = ui::boldLabel(GrpSector, "Label4");
    Label5 = ui::boldLabel(GrpSector, "Label5");
    txtX = ui::numberEdit(GrpSector, "txtX");
    txtY = ui::numberEdit(GrpSector, "txtY");
    cboRaces = make<ui::ComboBox>(GrpSector, "cboRaces");
    txtSectorName = make<QLineEdit>(GrpSector, "txtSectorName");
    cboSun = make<ui::ComboBox>(GrpSector, "cboSun");
    const QStringList sunlight = sectors::sunlightItems();
    // Each sunlight entry carries its own index as item data, so selectId with a stored value
    // picks the matching entry, and save stores currentIndex back.
    for (int i = 0; i < sunlight.size(); ++i)
        cboSun->addItem(sunlight.at(i), i);
    QLabel *labels[] = {Label1, Label2, Label3, Label4, Label5};
    QWidget *controls[] = {txtX, txtY, cboRaces, txtSectorName, cboSun};
    // Labels and controls are paired by position: row 0 is Label1 with txtX, and so on through row
    // 4, Label5 with cboSun.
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
    GrpSearch = make<QGroupBox>(right, "GrpSearch");
    txtFind = make<QLineEdit>(GrpSearch, "txtFind");
    auto *searchLayout = new QVBoxLayout(GrpSearch);
    searchLayout->setContentsMargins(6, 2, 6, 4);
    searchLayout->addWidget(txtFind);
    GridPanel1 = make<QWidget>(right, "GridPanel1");
    GridPanel1->setFixedHeight(78);
    placeButtonGrid(GridPanel1);
    rightLayout->addWidget(GrpSearch);
    rightLayout->addStretch();
    rightLayout->addWidget(GridPanel1);

    // Stretch factors 1 and 0 let the editing box take the extra width while the right column
    // keeps its own.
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
    // Initial heights; 130 matches the minimum height of the bottom part.
    split->setSizes({250, 130});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
}

// Hands the same vector to the frame through setRows, so the frame's current index points into
// m_sectors. The grid is not touched here, so callers refill it with fillSectorGrid.
void TfrmSectors::loadSectors()
{
    m_sectors = sectors::loadSectors(db());
    setRows(m_sectors);
}

// applyCaptions runs first and also clears the boxes. Races must be loaded before fillSectorGrid,
// because it looks race names up in m_races.
void TfrmSectors::refresh()
{
    setBrowseState();
    applyCaptions();
    loadSectors();
    m_races = races::loadRaces(db());
    fillRaceCombo();
    fillSectorGrid();
    // With an empty table there is no current row, and the boxes stay as applyCaptions cleared
    // them.
    if (GridSector->rowCount() > 0)
        GridSector->selectRow(0); // shows that sector
    if (hasCurrentRow())
        showCurrent();
    setWindowTitle(text("txt001"));
}

// Each race is added with its id as item data, so showCurrent's selectId and save's currentId work
// by id. A race with no name in the current language becomes an empty entry.
void TfrmSectors::fillRaceCombo()
{
    cboRaces->clear();
    for (const races::Race &race : m_races)
        cboRaces->addItem(races::nameIn(race, shell().languageCode()).value_or(QString()), race.id);
    cboRaces->selectNone();
}

// beginUpdate and endUpdate bracket the refill. The short columns are fitted inside that bracket,
// and widenForNames measures the name column after it.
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
        // Linear search for each sector. A null race id, or an id that matches no race, leaves the
        // race cell empty.
        for (const races::Race &race : m_races) {
            if (!sector.raceId.isNull() && race.id == intOr0(sector.raceId)) {
                raceName = races::nameIn(race, shell().languageCode()).value_or(QString());
                break;
            }
        }
        GridSector->setCellText(ColRace, row, raceName);
        GridSector->setCellText(ColName, row,
                                sectors::nameIn(sector, shell().languageCode()).value_or(QString()));
        // A null sunlight is stored as -1, which is not the index of any item.
        GridSector->setCellValue(ColSun, row,
                                 sector.sun.isNull() ? QVariant(-1) : QVariant(intOr0(sector.sun)));
    }
    fitShortColumns(GridSector);
    GridSector->endUpdate();
    widenForNames(this, GridSector);
}

// Sets every caption from the window's texts and empties the boxes and the find box. refresh,
// showCurrent and deleteCurrent rely on it to blank the editing box.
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
    // The header texts may have changed width, so the short columns are fitted again.
    fitShortColumns(GridSector);
    txtX->clear();
    txtY->clear();
    txtSectorName->clear();
    cboRaces->selectNone();
    cboSun->selectNone();
    txtFind->clear();
}

// Reads m_sectors at the frame's current index, so the frame's rows and m_sectors must come from
// the same load.
void TfrmSectors::showCurrent()
{
    if (!hasCurrentRow())
        return;
    const sectors::Sector &sector = m_sectors.at(currentIndex());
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
    // Selects by race id, the item data set in fillRaceCombo.
    cboRaces->selectId(intOr0(sector.raceId));
    txtSectorName->setText(*name);
    // A null sunlight clears the choice rather than selecting entry 0.
    if (sector.sun.isNull())
        cboSun->selectNone();
    else
        cboSun->selectId(intOr0(sector.sun));
}

QWidget *TfrmSectors::firstEditControl() const
{
    return txtX;
}

bool TfrmSectors::formKeyPress(QKeyEvent *event)
{
    // A Backspace anywhere in the window leaves the next change of the find box alone.
    if (event->key() == Qt::Key_Backspace && txtFind->isEnabled())
        m_find->skipNextChange();
    // Every key, Backspace included, is still passed on to the frame.
    return EditorWindow::formKeyPress(event);
}

// The store checks and writes the input. Its normalised texts go back into the boxes whether or
// not the save failed, so a refused save shows the texts as they were checked.
void TfrmSectors::save()
{
    // cboSun's index is used as the sunlight value, since each item's data equals its index.
    const sectors::SectorInput input{txtX->text(), txtY->text(), cboRaces->currentId(), txtSectorName->text(),
                                     cboSun->currentIndex()};
    sectors::SaveResult result;
    if (isAdding()) {
        result = sectors::addSector(db(), shell().languageCode(), input);
    } else {
        // Editing with no current row writes nothing.
        if (!hasCurrentRow())
            return;
        result = sectors::updateSector(db(), shell().languageCode(), currentKey(), input);
    }
    txtX->setText(result.check.x);
    txtY->setText(result.check.y);
    txtSectorName->setText(result.check.name);
    switch (result.error) {
    case sectors::SectorError::BadX:
    case sectors::SectorError::BadY:
    case sectors::SectorError::NoRace:
    case sectors::SectorError::EmptyName:
    case sectors::SectorError::NoSun:
    case sectors::SectorError::PositionTaken:
    case sectors::SectorError::KeysUsedUp:
        refuse(sectors::ruleText(result.error));
        return;
    case sectors::SectorError::NotFound:
        // The sector went meanwhile: show the table as it is.
        refresh();
        return;
    case sectors::SectorError::None:
        break;
    }
    // Reload, make the saved id current, refill the grid and return to browse state. Selecting by
    // key comes last and shows the saved sector in the box.
    loadSectors();
    makeCurrent(result.id);
    fillSectorGrid();
    setBrowseState();
    selectRowByKey(result.id); // shows the saved sector
}

void TfrmSectors::deleteCurrent()
{
    if (!hasCurrentRow())
        return;
    const sectors::Sector sector = m_sectors.at(currentIndex());
    const QString question = text("txt018") + QLatin1Char(' ') +
                             sectors::nameIn(sector, shell().languageCode()).value_or(QString()) +
                             QLatin1Char('?');
    // Nothing is deleted unless the user confirms.
    if (!dialogs::confirmDelete(this, question, text("txt014"), MsgIcon::Question))
        return;
    // The vector is reloaded before the state and the box are updated. With no rows left,
    // applyCaptions blanks the box, and the grid is refilled last.
    sectors::deleteSector(db(), sector.id);
    loadSectors();
    setBrowseState();
    if (hasCurrentRow())
        showCurrent();
    else
        applyCaptions();
    fillSectorGrid();
}

// Clearing the find box lets the next typing start a new search.
void TfrmSectors::findNoMatch()
{
    warn(text("txt019"));
    txtFind->clear();
}

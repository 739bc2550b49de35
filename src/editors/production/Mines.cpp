/*
 * The mines editor window: a grid of every mine type over an editing area of general, product and
 * resource boxes, a sector list and the edit buttons, nested in three splitters. refresh loads the
 * rows and lookup lists, fills the grid and choice lists, then selects the remembered mine or the
 * first one; showCurrent then copies that row into the sector list and the editing controls. The
 * Add, Edit and Cancel/Delete buttons switch between browse and edit states through the
 * EditorWindow base. CurrentId carries the chosen mine across refreshes, edits and cancels. Window
 * and panel sizes are read from the settings on opening and written back by formClose.
 */
#include "editors/production/Mines.h"

#include "base/Database.h"
#include "base/Game.h"
#include "base/LanguageFile.h"
#include "base/LayoutReset.h"
#include "base/Settings.h"
#include "base/ShellContext.h"
#include "editors/production/GridFit.h"
#include "ui/BgrColor.h"
#include "ui/Dialogs.h"
#include "ui/EditControls.h"
#include "ui/Grid.h"
#include "ui/Guarded.h"
#include "ui/MakeWidget.h"
#include "ui/StationIcons.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace korvalt;
using korvalt::ui::ColumnKind;
using korvalt::ui::make;
using korvalt::ui::numberEdit;

namespace {

// A stored window size below this is no working size: the default takes its place.
constexpr int MinimumSize = 100;

// Grid positions.
enum Column {
    // Column order must match the specs in buildGrid; ColId holds the mine's key as text, and
    // selectMineRow searches it.
    ColId,
    ColRace,
    ColName,
    ColClass,
    ColIcon,
    ColProduct,
    ColUnits,
    ColStorage,
    ColResource,
    ColResourceUnits,
    ColResourceStorage,
    ColPrice,
    ColSize,
    ColRank,
    ColSector,
    ColumnCount
};

// The grid's palettes by column group: general, product, resource.
struct Palette
{
    // general colours ColRace to ColIcon and ColPrice to ColSector, product ColProduct to
    // ColStorage, and resource ColResource to ColResourceStorage.
    quint32 general;
    quint32 product;
    quint32 resource;
};
// Values are in BGR order and go through ui::fromBgr before use. FillMineGrid alternates the two
// palettes row by row.
constexpr Palette LightPalette{0xFFFAF4, 0xB2F6FF, 0x9ADFCF};
constexpr Palette DarkPalette{0xFFF1E1, 0x65EEFD, 0x86D4B9};

// Two cells of 56 % and 44 %.
void twoCells(QWidget *row, QWidget *left, QWidget *right)
{
    // The stretch factors 56 and 44 split the spare width in that ratio, and the 2 px spacing
    // keeps the cells close.
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(left, 56);
    layout->addWidget(right, 44);
}

// The group box owns the new form, so callers only add rows to it.
QFormLayout *formIn(QGroupBox *group)
{
    auto *form = new QFormLayout(group);
    form->setContentsMargins(6, 2, 6, 4);
    form->setVerticalSpacing(2);
    return form;
}

// A null column shows as "0" rather than an empty field; for example, a null priceFab puts "0" in
// txtPrice.
QString numberText(const QVariant &value)
{
    return value.isNull() ? QStringLiteral("0") : value.toString();
}

} // namespace

// The widgets are built before setGrid and setEditingBox take them. The three boxes stay disabled
// until the base enables them for Add or Edit.
TfrmMines::TfrmMines(ShellContext &shell, QWidget *parent)
    : EditorWindow(shell, QStringLiteral("frmMines"), "frmMines", parent)
{
    buildLayout();
    buildGrid();

    setGrid(GridMines, Stripes::WhileFilling, KeyLookup::ShowWhenFound);
    setEditingBox({grpName, grpProduct, grpRes1},
                  {cboRace, cboName, cboXL, cboIcon, txtPrice, txtSize, cboRanks, cboNameProduct,
                   txtShtCiclProduct, txtScladProduct, cboNameRes1, txtShtCiclRes1, txtScladRes1, lstSector},
                  grpName);
    setCancDelTexts("txt025", "txt024");
    setMessageTexts("txt003", "txt061");
    for (QWidget *w : {static_cast<QWidget *>(grpName), static_cast<QWidget *>(grpProduct),
                       static_cast<QWidget *>(grpRes1)})
        w->setEnabled(false);
    txtSector->setEnabled(false);

    // The language is fetched through the lambda at each use, so the sector field follows a change
    // of interface language.
    m_sectorField = new sectorlist::SectorListField(lstSector, txtSector, this,
                                                    {"frmMines", "txt054", "txt055", "txt056", "txt003"},
                                                    [this] { return this->shell().languageCode(); });

    // Each close-up handler runs after the user picks from that list. The handlers fill ranks,
    // allow typing a new name, or clear the class.
    followChoice(cboName, [this] { cboNameCloseUp(); });
    followChoice(cboRace, [this] { cboRaceCloseUp(); });
    followChoice(cboXL, [this] { cboXLCloseUp(); });

    holdViews();
    // A stored size below MinimumSize (100) gives way to the default.
    resize(storedLength(settings::MinesWidth, Qt::Horizontal, MinimumSize),
           storedLength(settings::MinesHeight, Qt::Vertical, MinimumSize));
    // This runs after resize, so the splitters have a window size to share out.
    applyPanelSizes(storedLength(settings::MinesPanEditorHeight, Qt::Vertical),
                    storedLength(settings::MinesPanNameWidth, Qt::Horizontal),
                    storedLength(settings::MinesPanBottomHeight, Qt::Vertical));
}

// The tree is Splitter1 (grid over PanEditor), then Splitter2 in PanEditor (PanName beside
// Panel3), then Splitter3 in Panel3 (product and sectors over resource and buttons).
void TfrmMines::buildLayout()
{
    grpName = make<QGroupBox>(nullptr, "grpName");
    NxLabel1 = make<QLabel>(grpName, "NxLabel1");
    NxLabel2 = make<QLabel>(grpName, "NxLabel2");
    NxLabel3 = make<QLabel>(grpName, "NxLabel3");
    NxLabel4 = make<QLabel>(grpName, "NxLabel4");
    NxLabel5 = make<QLabel>(grpName, "NxLabel5");
    NxLabel6 = make<QLabel>(grpName, "NxLabel6");
    NxLabel9 = make<QLabel>(grpName, "NxLabel9");
    cboRace = make<ui::ComboBox>(grpName, "cboRace");
    cboName = make<ui::ComboBox>(grpName, "cboName");
    cboXL = make<ui::ComboBox>(grpName, "cboXL");
    cboIcon = make<ui::ComboBox>(grpName, "cboIcon");
    txtPrice = numberEdit(grpName, "txtPrice");
    txtSize = numberEdit(grpName, "txtSize");
    cboRanks = make<ui::ComboBox>(grpName, "cboRanks");
    // Each icon's text and data are its index, so a combo index equals the stored image id.
    // LoadMineEditor relies on this when it sets currentIndex from idImage.
    const QList<QIcon> icons = station_icons::mineList();
    for (int i = 0; i < icons.size(); ++i)
        cboIcon->addItem(icons.at(i), QString::number(i), i);
    // The icon list starts with nothing chosen, so an added mine gets no icon by chance.
    cboIcon->selectNone();
    QFormLayout *nameForm = formIn(grpName);
    nameForm->addRow(NxLabel1, cboRace);
    nameForm->addRow(NxLabel2, cboName);
    nameForm->addRow(NxLabel3, cboXL);
    nameForm->addRow(NxLabel4, cboIcon);
    nameForm->addRow(NxLabel5, txtPrice);
    nameForm->addRow(NxLabel6, txtSize);
    nameForm->addRow(NxLabel9, cboRanks);

    grpProduct = make<QGroupBox>(nullptr, "grpProduct");
    NxLabel7 = make<QLabel>(grpProduct, "NxLabel7");
    NxLabel11 = make<QLabel>(grpProduct, "NxLabel11");
    NxLabel15 = make<QLabel>(grpProduct, "NxLabel15");
    cboNameProduct = make<ui::ComboBox>(grpProduct, "cboNameProduct");
    txtShtCiclProduct = numberEdit(grpProduct, "txtShtCiclProduct");
    txtScladProduct = numberEdit(grpProduct, "txtScladProduct");
    QFormLayout *productForm = formIn(grpProduct);
    productForm->addRow(NxLabel7, cboNameProduct);
    productForm->addRow(NxLabel11, txtShtCiclProduct);
    productForm->addRow(NxLabel15, txtScladProduct);

    grpRes1 = make<QGroupBox>(nullptr, "grpRes1");
    NxLabel8 = make<QLabel>(grpRes1, "NxLabel8");
    NxLabel12 = make<QLabel>(grpRes1, "NxLabel12");
    NxLabel17 = make<QLabel>(grpRes1, "NxLabel17");
    cboNameRes1 = make<ui::ComboBox>(grpRes1, "cboNameRes1");
    txtShtCiclRes1 = numberEdit(grpRes1, "txtShtCiclRes1");
    txtScladRes1 = numberEdit(grpRes1, "txtScladRes1");
    QFormLayout *resourceForm = formIn(grpRes1);
    resourceForm->addRow(NxLabel8, cboNameRes1);
    resourceForm->addRow(NxLabel12, txtShtCiclRes1);
    resourceForm->addRow(NxLabel17, txtScladRes1);
    // A name or rank longer than its box tells itself whole in the box's tip.
    for (ui::ComboBox *box : {cboRace, cboName, cboXL, cboRanks, cboNameProduct, cboNameRes1})
        connect(box, &QComboBox::currentTextChanged, box, &QWidget::setToolTip);

    grpSector = make<QGroupBox>(nullptr, "grpSector");
    lstSector = make<QListWidget>(grpSector, "lstSector");
    txtSector = make<ui::ButtonEdit>(grpSector, "txtSector");
    auto *sectorLayout = new QVBoxLayout(grpSector);
    sectorLayout->setContentsMargins(6, 2, 6, 4);
    sectorLayout->setSpacing(2);
    sectorLayout->addWidget(lstSector, 1);
    sectorLayout->addWidget(txtSector);

    grpEdit = make<QGroupBox>(nullptr, "grpEdit");
    // The OK text comes from fixedText and is set only here; applyCaptions does not touch it.
    cmdOK()->setText(fixedText("frmMines", "cmdOK"));
    placeButtonGrid(grpEdit);

    for (QGroupBox *group : {grpName, grpProduct, grpRes1, grpSector, grpEdit})
        ui::boldTitle(group);

    // Product sits beside the sectors on top, and the resource beside the buttons below.
    GridPanel4 = make<QWidget>(nullptr, "GridPanel4");
    twoCells(GridPanel4, grpProduct, grpSector);
    PanBottom = make<QWidget>(nullptr, "PanBottom");
    twoCells(PanBottom, grpRes1, grpEdit);
    Splitter3 = ui::splitter(nullptr, "Splitter3", Qt::Vertical);
    Splitter3->addWidget(GridPanel4);
    Splitter3->addWidget(PanBottom);
    // A resized window stretches only the upper cells; PanBottom keeps its height.
    Splitter3->setStretchFactor(0, 1);
    Splitter3->setStretchFactor(1, 0);
    Panel3 = make<QWidget>(nullptr, "Panel3");
    auto *panel3Layout = new QVBoxLayout(Panel3);
    panel3Layout->setContentsMargins(0, 0, 0, 0);
    panel3Layout->addWidget(Splitter3);

    PanName = make<QWidget>(nullptr, "PanName");
    auto *nameLayout = new QVBoxLayout(PanName);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->addWidget(grpName);
    Splitter2 = ui::splitter(nullptr, "Splitter2", Qt::Horizontal);
    Splitter2->addWidget(PanName);
    Splitter2->addWidget(Panel3);
    // The name panel keeps its width, and Panel3 takes the spare space.
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);
    PanEditor = make<QWidget>(nullptr, "PanEditor");
    auto *editorLayout = new QVBoxLayout(PanEditor);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->addWidget(Splitter2);

    GridMines = make<ui::Grid>(nullptr, "GridMines");
    Panel1 = make<QWidget>(nullptr, "Panel1");
    auto *gridLayout = new QVBoxLayout(Panel1);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(GridMines);
    Splitter1 = ui::splitter(nullptr, "Splitter1", Qt::Vertical);
    Splitter1->addWidget(Panel1);
    Splitter1->addWidget(PanEditor);
    // The grid takes any growth, and the editor keeps the height that applyPanelSizes gave it.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter1);

    // The keyboard goes the way the eye does: the grid, the general data, the
    // product, the resource, the sectors, then the buttons.
    const QList<QWidget *> chain = {GridMines,      cboRace,           cboName,         cboXL,
                                    cboIcon,        txtPrice,          txtSize,         cboRanks,
                                    cboNameProduct, txtShtCiclProduct, txtScladProduct, cboNameRes1,
                                    txtShtCiclRes1, txtScladRes1,      lstSector,       txtSector,
                                    cmdAdd(),       cmdEdit(),         cmdOK(),         cmdCancDel()};
    // Each pair links a widget to the next one, so Tab goes through the list in the order written.
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));
}

// The spec table is indexed by Column. The ID column gets width 0 and is hidden as well.
void TfrmMines::buildGrid()
{
    struct ColumnSpec
    {
        ColumnKind kind;
        int width;
    };
    static const ColumnSpec columns[ColumnCount] = {
        {ColumnKind::Text, 0},   {ColumnKind::Text, 50}, {ColumnKind::Text, 100}, {ColumnKind::Text, 30},
        {ColumnKind::Image, 30}, {ColumnKind::Text, 55}, {ColumnKind::Text, 50},  {ColumnKind::Text, 40},
        {ColumnKind::Text, 60},  {ColumnKind::Text, 50}, {ColumnKind::Text, 40},  {ColumnKind::Text, 50},
        {ColumnKind::Text, 40},  {ColumnKind::Text, 98}, {ColumnKind::Combo, 108}};
    for (const ColumnSpec &column : columns)
        GridMines->addColumn(column.kind, QString(), column.width);
    GridMines->setHeaderText(ColId, QStringLiteral("ID"));
    GridMines->setColumnHidden(ColId, true);
    // These columns show numbers.
    for (int column : {ColUnits, ColStorage, ColResourceUnits, ColResourceStorage, ColPrice, ColSize})
        GridMines->setColumnShowsNumbers(column, true);
    GridMines->setImageList(ColIcon, station_icons::mineList());
    // A default of -1 leaves the cell with no image; FillMineGrid writes -1 for a null idImage.
    GridMines->setColumnDefault(ColIcon, -1);
    // Only the sector column can be edited in the grid; its items come from LoadSectorList.
    GridMines->setColumnEditable(ColSector, true);
}

// The place lambda keeps one pane at fixedSize and gives the other what is left. With sizes {300,
// 200}, fixedIndex 1 and fixedSize 150, the total is 500 and the result is {350, 150}. If the
// splitter is not laid out (total 0 ≤ 150) and fallbackTotal is 600, the result is {450, 150}. A
// fallback that is also too small gives a total of fixedSize + 1, leaving 1 px for the other pane.
void TfrmMines::applyPanelSizes(int editorHeight, int nameWidth, int bottomHeight)
{
    // The grid, the right-hand panel and the upper cells take what is left.
    auto place = [](QSplitter *s, int fixedIndex, int fixedSize, int fallbackTotal) {
        const QList<int> sizes = s->sizes();
        int total = 0;
        for (int size : sizes)
            total += size;
        if (total <= fixedSize)
            total = std::max(fallbackTotal, fixedSize + 1);
        const int rest = total - fixedSize;
        s->setSizes(fixedIndex == 0 ? QList<int>{fixedSize, rest} : QList<int>{rest, fixedSize});
    };
    // Each splitter takes its size from the panel above it: lay that out first.
    layout()->activate();
    place(Splitter1, 1, editorHeight, height());
    PanEditor->layout()->activate();
    place(Splitter2, 0, nameWidth, width());
    Panel3->layout()->activate();
    // Splitter3 falls back to editorHeight, the height just given to the editor area.
    place(Splitter3, 1, bottomHeight, editorHeight);
}

// The subwindow's frame is the difference between its size and this widget's size. Adding it makes
// the content area exactly the reset width and height. It always reports true.
bool TfrmMines::resetLayout()
{
    const int width = layout::resetValue(settings::MinesWidth);
    const int height = layout::resetValue(settings::MinesHeight);
    QMdiSubWindow *sub = subWindow();
    if (sub) {
        sub->showNormal();
        // The frame is measured after showNormal and before the resize, so a maximized subwindow
        // does not skew it.
        const QSize frame = sub->size() - size();
        sub->resize(QSize(width, height) + frame);
    }
    resize(width, height);
    applyPanelSizes(layout::resetValue(settings::MinesPanEditorHeight),
                    layout::resetValue(settings::MinesPanNameWidth),
                    layout::resetValue(settings::MinesPanBottomHeight));
    // The window is brought inside the work area when the reset size is larger than that area.
    fitToWorkArea();
    return true;
}

// These keys are the ones the constructor reads back, so the next opening restores the same sizes.
void TfrmMines::formClose()
{
    settings::write(settings::MinesHeight, height());
    settings::write(settings::MinesWidth, width());
    settings::write(settings::MinesPanEditorHeight, PanEditor->height());
    settings::write(settings::MinesPanNameWidth, PanName->width());
    settings::write(settings::MinesPanBottomHeight, PanBottom->height());
}

// The chosen mine's key is kept so refresh can select the same row again.
void TfrmMines::formDeactivate()
{
    if (hasCurrentRow())
        CurrentId = currentKey();
}

// m_mines is the row list passed to setRows, so currentIndex indexes it. Both callers check
// hasCurrentRow first.
const mines::MineRow &TfrmMines::currentMine() const
{
    return m_mines.at(currentIndex());
}

// --- reading and showing -------------------------------------------------------------

void TfrmMines::refresh()
{
    // Data comes before the grid, captions before fitColumns, and clearCurrent before selection,
    // so a row is selected only after every list is ready.
    setWindowTitle(text("txt001"));
    OpenMineDatasets();
    FillMineGrid();
    FillPowerList();
    setBrowseState();
    applyCaptions();
    fitColumns(); // to the headers just read
    FillChoiceLists();
    clearCurrent();
    if (m_mines.isEmpty())
        return;
    // With no remembered mine the first one is selected and scrolled to the top; otherwise the
    // remembered one is scrolled into view. An id no longer in the grid selects nothing.
    if (CurrentId <= 0)
        selectMineRow(m_mines.first().id, true);
    else
        selectMineRow(CurrentId, false);
}

void TfrmMines::OpenMineDatasets()
{
    const QSqlDatabase database = db();
    m_mines = mines::loadMines(database);
    // setRows receives m_mines, and currentMine indexes the same vector.
    setRows(m_mines);
    m_wareNames = mines::loadWareNames(database);
    m_stationNames = mines::loadStationNames(database);
    m_races = mines::loadMineRaces(database);
    m_ranks = mines::loadRanks(database);
    // Sector names load in the interface language, so a language change needs a refresh.
    m_sectorField->setSectors(sectorlist::loadSectors(database, shell().languageCode()));
}

// Each row's cells are filled from lookups into the lists loaded by OpenMineDatasets. A missing
// race, name, ware or rank leaves the cell empty.
void TfrmMines::FillMineGrid()
{
    const QString language = shell().languageCode();
    const QVector<sectorlist::Sector> &sectors = m_sectorField->sectors();
    GridMines->beginUpdate();
    GridMines->clearRows();
    for (const mines::MineRow &mine : std::as_const(m_mines)) {
        const int row = GridMines->addRow();
        auto name = [&](const mines::NamedRow *found) {
            return found ? mines::nameIn(*found, language) : QString();
        };
        auto ware = [&](const QVariant &id) {
            const mines::WareName *found = mines::findWare(m_wareNames, id);
            return found ? mines::nameIn(found->eng, found->rus, language) : QString();
        };
        // A rank is matched by race and notoriety points together; a mine with no matching rank
        // shows an empty rank cell.
        const mines::Rank *rank = mines::findRankByNotor(m_ranks, mine.idRace, mine.notorBuy);
        GridMines->setCellText(ColId, row, QString::number(mine.id));
        GridMines->setCellText(ColRace, row, name(mines::findNamed(m_races, mine.idRace)));
        GridMines->setCellText(ColName, row, name(mines::findNamed(m_stationNames, mine.idName)));
        GridMines->setCellText(ColClass, row, textOrEmpty(mine.powerClass));
        // A null image is written as -1, the column default, so the cell shows no icon.
        GridMines->setCellValue(ColIcon, row, mine.idImage.isNull() ? -1 : intOr0(mine.idImage));
        GridMines->setCellText(ColProduct, row, ware(mine.idWare));
        GridMines->setCellText(ColUnits, row, textOrEmpty(mine.shtuk));
        GridMines->setCellText(ColStorage, row, textOrEmpty(mine.sclad));
        GridMines->setCellText(ColResource, row, ware(mine.res1IdWare));
        GridMines->setCellText(ColResourceUnits, row, textOrEmpty(mine.shtukRes1));
        GridMines->setCellText(ColResourceStorage, row, textOrEmpty(mine.scladRes1));
        GridMines->setCellText(ColPrice, row, textOrEmpty(mine.priceFab));
        GridMines->setCellText(ColSize, row, textOrEmpty(mine.volume));
        GridMines->setCellText(ColRank, row, rank ? mines::rankGridText(*rank, language) : QString());
        // Only the first sector of the stored list (such as "12;7;") is named in the cell.
        GridMines->setCellText(ColSector, row, sectorlist::firstName(textOrEmpty(mine.sectorsBuy), sectors));

        // Row 0 gets the light palette. Each later row takes the dark one only when the row above
        // shows the light general colour, so the rows alternate light, dark, light.
        const bool dark =
            row > 0 && GridMines->cellColor(ColRace, row - 1) == ui::fromBgr(LightPalette.general);
        const Palette &palette = dark ? DarkPalette : LightPalette;
        // ColId is left uncoloured because it is hidden.
        GridMines->setRowColor(row, ColRace, ColIcon, ui::fromBgr(palette.general));
        GridMines->setRowColor(row, ColPrice, ColSector, ui::fromBgr(palette.general));
        GridMines->setRowColor(row, ColProduct, ColStorage, ui::fromBgr(palette.product));
        GridMines->setRowColor(row, ColResource, ColResourceStorage, ui::fromBgr(palette.resource));
    }
    GridMines->endUpdate();
    // The columns widen again once the cell texts are in.
    fitColumns();
}

void TfrmMines::fitColumns()
{
    // Every column but the sectors shows whole; the grid scrolls sideways anyway.
    editors::widenToContents(GridMines,
                             {ColRace, ColName, ColClass, ColIcon, ColProduct, ColUnits, ColStorage,
                              ColResource, ColResourceUnits, ColResourceStorage, ColPrice, ColSize, ColRank});
}

// The power classes come first, then a txt048 entry; choosing that entry clears the class
// (cboXLCloseUp).
void TfrmMines::FillPowerList()
{
    cboXL->clear();
    cboXL->addItems(korvalt::powerClasses());
    cboXL->addItem(text("txt048"));
    cboXL->selectNone();
}

// Each list shows only the entries that have a name in the interface language; an entry whose
// column is null is skipped. Every list ends with nothing chosen.
void TfrmMines::FillChoiceLists()
{
    const QString language = shell().languageCode();
    auto fill = [](ui::ComboBox *box, const QList<std::pair<QString, QVariant>> &items) {
        box->clear();
        for (const auto &item : items)
            box->addItem(item.first, item.second);
        box->selectNone();
    };
    QList<std::pair<QString, QVariant>> races;
    for (const mines::NamedRow &race : std::as_const(m_races)) {
        const QVariant &column = languageColumn(language) == LanguageEnglish ? race.eng : race.rus;
        if (!column.isNull())
            races.append({column.toString(), race.id});
    }
    fill(cboRace, races);

    QList<std::pair<QString, QVariant>> names;
    // The mine names are read from the database on each call, unlike the lists cached by
    // OpenMineDatasets.
    for (const mines::MineName &name : mines::loadMineNames(db())) {
        const QVariant &column = languageColumn(language) == LanguageEnglish ? name.eng : name.rus;
        if (!column.isNull())
            names.append({column.toString(), name.nameId});
    }
    fill(cboName, names);

    auto wares = [&](const QVector<mines::WareName> &list) {
        QList<std::pair<QString, QVariant>> items;
        for (const mines::WareName &w : list) {
            const QVariant &column = languageColumn(language) == LanguageEnglish ? w.eng : w.rus;
            if (!column.isNull())
                items.append({column.toString(), w.wareId});
        }
        return items;
    };
    fill(cboNameProduct, wares(mines::loadProductWares(db())));
    fill(cboNameRes1, wares(mines::loadResourceWares(db())));
    // Ranks depend on the race, so they are cleared here and filled by fillRanks once a race is
    // known.
    cboRanks->clear();
}

// The entries are the race's ranks that have a list text; each entry's data is its notoriety
// points as a number, or null when none are known. LoadMineEditor selects by that data.
void TfrmMines::fillRanks(int raceId)
{
    cboRanks->clear();
    for (const mines::Rank &rank : mines::ranksOf(m_ranks, raceId)) {
        if (const std::optional<QString> title = mines::rankListText(rank, shell().languageCode()))
            cboRanks->addItem(*title, rank.notor.isNull() ? QVariant() : QVariant(intOr0(rank.notor)));
    }
    cboRanks->selectNone();
}

// Besides setting the texts, this empties every editing control and the sector field, leaving a
// blank form.
void TfrmMines::applyCaptions()
{
    struct Header
    {
        Column column;
        const char *key;
    };
    static const Header headers[] = {{ColRace, "txt026"},          {ColName, "txt027"},
                                     {ColClass, "txt028"},         {ColIcon, "txt029"},
                                     {ColProduct, "txt031"},       {ColUnits, "txt032"},
                                     {ColStorage, "txt033"},       {ColResource, "txt034"},
                                     {ColResourceUnits, "txt057"}, {ColResourceStorage, "txt033"},
                                     {ColPrice, "txt035"},         {ColSize, "txt036"},
                                     {ColRank, "txt037"},          {ColSector, "txt038"}};
    for (const Header &header : headers)
        GridMines->setHeaderText(header.column, text(header.key));

    NxLabel1->setText(text("txt026"));
    NxLabel2->setText(text("txt027"));
    NxLabel3->setText(text("txt040"));
    NxLabel4->setText(text("txt041"));
    NxLabel5->setText(text("txt035"));
    NxLabel6->setText(text("txt036"));
    NxLabel9->setText(text("txt037"));
    NxLabel7->setText(text("txt027"));
    NxLabel11->setText(text("txt042"));
    NxLabel15->setText(text("txt033"));
    NxLabel8->setText(text("txt027"));
    NxLabel12->setText(text("txt058"));
    NxLabel17->setText(text("txt033"));
    grpName->setTitle(text("txt039"));
    grpProduct->setTitle(text("txt031"));
    grpRes1->setTitle(text("txt034"));
    grpSector->setTitle(text("txt038"));
    grpEdit->setTitle(text("txt043"));
    cmdAdd()->setText(text("txt044"));
    cmdEdit()->setText(text("txt045"));
    cmdCancDel()->setText(deleteText());

    for (ui::ComboBox *box : {cboRace, cboName, cboXL, cboIcon, cboRanks, cboNameProduct, cboNameRes1})
        box->selectNone();
    for (ui::NumberEdit *edit :
         {txtPrice, txtSize, txtShtCiclProduct, txtScladProduct, txtShtCiclRes1, txtScladRes1})
        edit->clear();
    m_sectorField->clear();
}

// toTop puts the row first in view; otherwise the grid scrolls only as far as needed. An unknown
// id changes nothing.
void TfrmMines::selectMineRow(int id, bool toTop)
{
    const int row = GridMines->findRow(ColId, QString::number(id));
    if (row < 0)
        return;
    GridMines->selectRow(row);
    if (toTop)
        GridMines->setTopRow(row);
    else
        GridMines->scrollToRow(row);
}

// The sector list comes first, so the grid's sector column has its items before the editor fills.
void TfrmMines::showCurrent()
{
    LoadSectorList();
    LoadMineEditor();
}

// With no current row the sector field is filled from an empty list.
void TfrmMines::LoadSectorList()
{
    const QString stored = hasCurrentRow() ? textOrEmpty(currentMine().sectorsBuy) : QString();
    GridMines->setColumnItems(ColSector, m_sectorField->fill(stored));
}

// The lists are refilled first, so no earlier choice survives. The race, product and resource are
// selected by id, the name and class by their shown text.
void TfrmMines::LoadMineEditor()
{
    if (!hasCurrentRow())
        return;
    const mines::MineRow &mine = currentMine();
    const QString language = shell().languageCode();
    FillChoiceLists();
    if (!mine.idRace.isNull())
        cboRace->selectId(intOr0(mine.idRace));
    const mines::NamedRow *name = mines::findNamed(m_stationNames, mine.idName);
    if (name)
        cboName->selectText(mines::nameIn(*name, language));
    cboXL->selectNone();
    if (!mine.powerClass.isNull())
        cboXL->selectText(mine.powerClass.toString());
    const int icon = mine.idImage.isNull() ? -1 : intOr0(mine.idImage);
    // An image id outside the icon list shows no icon.
    cboIcon->setCurrentIndex(icon >= 0 && icon < cboIcon->count() ? icon : -1);
    txtPrice->setText(numberText(mine.priceFab));
    txtSize->setText(numberText(mine.volume));
    // The ranks are filled for this mine's race before its points are selected; a null race is
    // read as 0.
    fillRanks(intOr0(mine.idRace));
    if (!mine.notorBuy.isNull())
        cboRanks->selectId(intOr0(mine.notorBuy));
    if (!mine.idWare.isNull())
        cboNameProduct->selectId(intOr0(mine.idWare));
    txtShtCiclProduct->setText(numberText(mine.shtuk));
    txtScladProduct->setText(numberText(mine.sclad));
    if (!mine.res1IdWare.isNull())
        cboNameRes1->selectId(intOr0(mine.res1IdWare));
    txtShtCiclRes1->setText(numberText(mine.shtukRes1));
    txtScladRes1->setText(numberText(mine.scladRes1));
}

// --- states and buttons ----------------------------------------------------------------

QWidget *TfrmMines::firstEditControl() const
{
    return cboRace;
}

// This re-enables the lists that cmdEditClick locked and turns off typing in the name list.
void TfrmMines::browseStateSet()
{
    cboName->setTypingAllowed(false);
    m_sectorField->setEditing(false);
    for (ui::ComboBox *box : {cboRace, cboName, cboXL, cboNameProduct, cboNameRes1})
        box->setEnabled(true);
}

void TfrmMines::editStateSet()
{
    m_sectorField->setEditing(true);
}

// The shown mine is remembered, so Cancel can return to it.
void TfrmMines::cmdAddClick()
{
    if (hasCurrentRow())
        CurrentId = currentKey();
    EditorWindow::cmdAddClick();
    // Fresh lists, so Add offers every race, name and ware also with no mine shown;
    // the add entry comes last in the name list.
    FillChoiceLists();
    // The add entry exists only while adding; addEntryChosen looks for it as the last item.
    cboName->addTrailingEntry(addEntryText());
    cboName->selectNone();
    cboRace->setFocus();
}

// Without a current row there is nothing to edit and the state stays the same.
void TfrmMines::cmdEditClick()
{
    if (!hasCurrentRow())
        return;
    CurrentId = currentKey();
    EditorWindow::cmdEditClick();
    // Race, name, class, product and resource make the mine: they stay as they are.
    for (ui::ComboBox *box : {cboRace, cboName, cboXL, cboNameProduct, cboNameRes1})
        box->setEnabled(false);
    cboIcon->setFocus();
}

// The button caption decides its action: cancelText returns to CurrentId, and deleteText deletes
// the current mine. With no mines at all it only returns to browse.
void TfrmMines::cmdCancDelClick()
{
    if (m_mines.isEmpty()) {
        setBrowseState();
        LoadSectorList();
        return;
    }
    const QString caption = cmdCancDel()->text();
    if (caption == cancelText()) {
        setBrowseState();
        // makeCurrent fails when the remembered mine is gone; the form is then emptied instead of
        // loaded.
        if (makeCurrent(CurrentId)) {
            LoadMineEditor();
            LoadSectorList();
        } else {
            clearCurrent();
            applyCaptions();
        }
    } else if (caption == deleteText()) {
        if (hasCurrentRow())
            deleteCurrent();
    }
}

QString TfrmMines::addEntryText() const
{
    return text("txt004");
}

// The add entry is the name list's last item while a mine is added.
bool TfrmMines::addEntryChosen() const
{
    return cboName->trailingEntryChosen(addEntryText());
}

// This is called once a name is picked from the list.
void TfrmMines::cboNameCloseUp()
{
    // A new name is typed over the add entry; any other choice is read-only.
    cboName->setTypingAllowed(addEntryChosen());
}

// An invalid id (no race chosen) empties the rank list instead of showing another race's ranks.
void TfrmMines::cboRaceCloseUp()
{
    const QVariant race = cboRace->currentId();
    if (race.isValid())
        fillRanks(race.toInt());
    else
        cboRanks->clear();
}

// The trailing txt048 entry means no class, so choosing it leaves the list with nothing chosen.
void TfrmMines::cboXLCloseUp()
{
    if (cboXL->currentText() == text("txt048"))
        cboXL->selectNone();
}

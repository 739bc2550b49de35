/*
 * An editor window for the factory types of one race, with a sortable grid of all types above an
 * editing box for the chosen one. refresh reloads the race's data through
 * factories::loadEditorData, sets the captions and fills the grid. It then makes a type current,
 * either by the id kept in CurrentId or by the first sorted row. showCurrent copies that type into
 * the box. cmdAddClick and cmdEditClick set Adding before handing over to the base window, and
 * editStateSet and browseStateSet switch which lists may change. Panel sizes come from the
 * settings at construction and are written back at closing, once the window has been shown.
 */
#include "editors/production/Fabs.h"

#include "base/Cycle.h"
#include "base/Game.h"
#include "base/LanguageFile.h"
#include "base/LayoutReset.h"
#include "base/Settings.h"
#include "base/ShellContext.h"
#include "editors/production/GridFit.h"
#include "editors/production/SectorListField.h"
#include "ui/EditControls.h"
#include "ui/Grid.h"
#include "ui/Guarded.h"
#include "ui/MakeWidget.h"
#include "ui/StationIcons.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace korvalt;
using korvalt::factories::FactoryType;
using korvalt::ui::ColumnKind;
using korvalt::ui::make;
using korvalt::ui::numberEdit;

namespace {

// Grid positions. The product and each resource take a group of three columns:
// the ware, its units per cycle and its storage.
enum Column {
    // Hidden key column holding the type's id as text; refresh reads it to find the first sorted
    // row.
    ColId,
    ColName,
    ColClass,
    ColIcon,
    ColCycle,
    ColProduct,
    ColProductUnits,
    ColProductStorage,
    ColRes1,
    ColRes1Units,
    ColRes1Storage,
    ColRes2,
    ColRes2Units,
    ColRes2Storage,
    ColRes3,
    ColRes3Units,
    ColRes3Storage,
    ColPrice,
    ColSize,
    ColRank,
    ColSector,
    ColumnCount
};
// Three, the step between the first columns of neighbouring ware groups: ColProduct + 3 * 2 gives
// ColRes2.
constexpr int WareGroupWidth = ColRes1 - ColProduct;

// The palettes of the column groups, light and dark, blue-green-red.
struct Palette
{
    // One colour per column group, each stored as a number that is turned into a colour by
    // ui::fromBgr. The general colour covers every column outside the ware groups.
    quint32 general, product, res1, res2, res3;
};
constexpr Palette LightPalette{0xFFFAF4, 0xB2F6FF, 0x9ADFCF, 0xEBD7D3, 0xF0DCB8};
constexpr Palette DarkPalette{0xFFF1E1, 0x65EEFD, 0x86D4B9, 0xC59591, 0xCF9A55};

// Picks the colour by column range. ColRes2Units lies between ColRes2 and ColRes2Storage and gets
// res2, while ColPrice matches no group and gets general.
quint32 paletteColour(const Palette &palette, int column)
{
    if (column >= ColProduct && column <= ColProductStorage)
        return palette.product;
    if (column >= ColRes1 && column <= ColRes1Storage)
        return palette.res1;
    if (column >= ColRes2 && column <= ColRes2Storage)
        return palette.res2;
    if (column >= ColRes3 && column <= ColRes3Storage)
        return palette.res3;
    return palette.general;
}

QString numberText(const factories::OptInt &value)
{
    // An absent value shows as an empty cell or field, not as zero.
    return value ? QString::number(*value) : QString();
}

ui::ComboBox *comboBox(QWidget *parent, const char *name)
{
    auto *combo = ui::make<ui::ComboBox>(parent, name);
    // Long names don't widen the box; the list shows them whole, and so does
    // the tip of the box.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The box keeps room for at least four characters, however long its items are.
    combo->setMinimumContentsLength(4);
    // The tooltip follows the current text, so a name cut short in the narrow box can still be
    // read whole.
    QObject::connect(combo, &QComboBox::currentTextChanged, combo, &QWidget::setToolTip);
    return combo;
}

// Refills the list with one item per choice that has text, storing the choice's id as item data so
// that selectId can find it later. Choices with a null text are left out, and nothing is selected
// afterwards.
void fillChoices(ui::ComboBox *combo, const QVector<factories::Choice> &choices)
{
    combo->clear();
    for (const factories::Choice &choice : choices) {
        if (!choice.text.isNull())
            combo->addItem(choice.text.toString(), choice.id);
    }
    combo->selectNone();
}

// Works like fillChoices, but each rank is keyed by its notor value, the value a type keeps in its
// notor field and that showCurrent selects by.
void fillRanks(ui::ComboBox *combo, const QVector<factories::Rank> &ranks)
{
    combo->clear();
    for (const factories::Rank &rank : ranks) {
        if (!rank.listText.isNull())
            combo->addItem(rank.listText.toString(), rank.notor);
    }
    combo->selectNone();
}

// A type with no value in a field shows no selection instead of keeping the previous one.
void selectIdOrNone(ui::ComboBox *combo, const factories::OptInt &id)
{
    if (id)
        combo->selectId(QVariant(*id));
    else
        combo->selectNone();
}

} // namespace

TfrmFabs::TfrmFabs(ShellContext &shell, const QString &raceId, QWidget *parent)
    : EditorWindow(shell, QStringLiteral("frmFabs"), "frmFabs", parent), RaceId(raceId)
{
    setMaximizeOnActivate(true);
    resize(1224, 674);
    // buildLayout must run first, because it creates GridFabs and every control that setGrid and
    // setEditingBox take.
    buildLayout();

    setGrid(GridFabs, Stripes::WhileFilling, KeyLookup::ShowWhenFound);
    setEditingBox({grpName, grpProduct, m_res[0].group, m_res[1].group, m_res[2].group, grpCicl, grpRem},
                  {cboName,          cboXL,          cboIcon,          txtPrice,          txtSize,
                   cboRanks,         txtCicl,        cboNameProduct,   txtShtCiclProduct, txtScladProduct,
                   m_res[0].name,    m_res[0].units, m_res[0].storage, m_res[1].name,     m_res[1].units,
                   m_res[1].storage, m_res[2].name,  m_res[2].units,   m_res[2].storage,  memRem,
                   lstSector},
                  grpName);
    setCancDelTexts("txt025", "txt021");
    setMessageTexts("txt030", "txt065");

    // The lambda asks the shell for the language each time it is called, not once at construction.
    m_sectorField = new sectorlist::SectorListField(lstSector, txtSector, this,
                                                    {"frmFabs", "txt031", "txt032", "txt033", "txt030"},
                                                    [this] { return this->shell().languageCode(); });

    // Only these four lists react to a choice; the handlers below clear or adjust other controls.
    followChoice(cboName, [this] { cboNameCloseUp(); });
    followChoice(m_res[1].name, [this] { cboNameRes2CloseUp(); });
    followChoice(m_res[2].name, [this] { cboNameRes3CloseUp(); });
    followChoice(cboXL, [this] { cboXLCloseUp(); });

    holdViews();
    // The stored sizes are applied before the window has its own size, and setPanelSizes pads the
    // totals for that case.
    setPanelSizes(storedLength(settings::FabsPanEditorHeight, Qt::Vertical),
                  storedLength(settings::FabsPanNameWidth, Qt::Horizontal),
                  storedLength(settings::FabsPanBottomHeight, Qt::Vertical));
    setBrowseState();
}

void TfrmFabs::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    // Splitter1 stacks the grid over the editing box, Splitter2 sets the name group beside the
    // wares, and Splitter3 stacks the wares over the bottom row.
    Splitter1 = ui::splitter(this, "Splitter1", Qt::Vertical);
    root->addWidget(Splitter1);

    PanGridFabs = make<QWidget>(Splitter1, "PanGridFabs");
    auto *gridLayout = new QVBoxLayout(PanGridFabs);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    buildGrid();
    gridLayout->addWidget(GridFabs);

    PanEditor = make<QWidget>(Splitter1, "PanEditor");
    auto *editorLayout = new QHBoxLayout(PanEditor);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    Splitter2 = ui::splitter(PanEditor, "Splitter2", Qt::Horizontal);
    editorLayout->addWidget(Splitter2);

    // The name group.
    PanName = make<QWidget>(Splitter2, "PanName");
    auto *nameLayout = new QVBoxLayout(PanName);
    nameLayout->setContentsMargins(2, 2, 2, 2);
    grpName = make<QGroupBox>(PanName, "grpName");
    nameLayout->addWidget(grpName);
    auto *names = new QGridLayout(grpName);
    names->setContentsMargins(6, 4, 6, 4);
    names->setVerticalSpacing(2);
    cboName = comboBox(grpName, "cboName");
    cboXL = comboBox(grpName, "cboXL");
    cboIcon = comboBox(grpName, "cboIcon");
    txtPrice = numberEdit(grpName, "txtPrice");
    txtSize = numberEdit(grpName, "txtSize");
    cboRanks = comboBox(grpName, "cboRanks");
    lblName = make<QLabel>(grpName, "lblName");
    lblXL = make<QLabel>(grpName, "lblXL");
    lblIcon = make<QLabel>(grpName, "lblIcon");
    lblPrice = make<QLabel>(grpName, "lblPrice");
    lblSize = make<QLabel>(grpName, "lblSize");
    lblRanks = make<QLabel>(grpName, "lblRanks");
    QLabel *labels[] = {lblName, lblXL, lblIcon, lblPrice, lblSize, lblRanks};
    QWidget *fields[] = {cboName, cboXL, cboIcon, txtPrice, txtSize, cboRanks};
    // Six label and field pairs, one per grid row, with labels in column 0; column 1 takes the
    // spare width.
    for (int i = 0; i < 6; ++i) {
        names->addWidget(labels[i], i, 0);
        names->addWidget(fields[i], i, 1);
    }
    names->setColumnStretch(1, 1);
    // Each icon item has its position as both text and data, so a type's image number selects the
    // item at that index.
    const QList<QIcon> icons = station_icons::stationList();
    for (int i = 0; i < icons.size(); ++i)
        cboIcon->addItem(icons.at(i), QString::number(i), i);

    // Product and resources, then cycle, sectors, note and the buttons.
    Panel2 = make<QWidget>(Splitter2, "Panel2");
    auto *panel2Layout = new QVBoxLayout(Panel2);
    panel2Layout->setContentsMargins(0, 0, 0, 0);
    Panel3 = make<QWidget>(Panel2, "Panel3");
    panel2Layout->addWidget(Panel3);
    auto *panel3Layout = new QVBoxLayout(Panel3);
    panel3Layout->setContentsMargins(0, 0, 0, 0);
    Splitter3 = ui::splitter(Panel3, "Splitter3", Qt::Vertical);
    panel3Layout->addWidget(Splitter3);

    GridPanel4 = make<QWidget>(Splitter3, "GridPanel4");
    auto *wares = new QHBoxLayout(GridPanel4);
    wares->setContentsMargins(2, 2, 2, 2);
    grpProduct =
        buildWareGroup("grpProduct", "cboNameProduct", "txtShtCiclProduct", "txtScladProduct", m_product);
    // The product controls are also kept under their own member names, which setEditingBox,
    // fillLists and showCurrent use.
    cboNameProduct = m_product.name;
    txtShtCiclProduct = m_product.units;
    txtScladProduct = m_product.storage;
    wares->addWidget(grpProduct, 1);
    buildWareGroup("grpRes1", "cboNameRes1", "txtShtCiclRes1", "txtScladRes1", m_res[0]);
    buildWareGroup("grpRes2", "cboNameRes2", "txtShtCiclRes2", "txtScladRes2", m_res[1]);
    buildWareGroup("grpRes3", "cboNameRes3", "txtShtCiclRes3", "txtScladRes3", m_res[2]);
    for (ResourceControls &res : m_res)
        wares->addWidget(res.group, 1);

    PanBottom = make<QWidget>(Splitter3, "PanBottom");
    auto *bottom = new QHBoxLayout(PanBottom);
    bottom->setContentsMargins(2, 2, 2, 2);
    grpCicl = make<QGroupBox>(PanBottom, "grpCicl");
    txtCicl = make<ui::CycleEdit>(grpCicl, "txtCicl");
    txtCicl->setAlignment(Qt::AlignCenter);
    txtCicl->setFrame(false);
    QFont cycleFont = txtCicl->font();
    cycleFont.setBold(true);
    // The cycle is shown bold at 1.6 times the usual point size.
    cycleFont.setPointSizeF(cycleFont.pointSizeF() * 1.6);
    txtCicl->setFont(cycleFont);
    auto *cicl = new QVBoxLayout(grpCicl);
    cicl->addWidget(txtCicl);

    grpSector = make<QGroupBox>(PanBottom, "grpSector");
    lstSector = make<QListWidget>(grpSector, "lstSector");
    txtSector = make<ui::ButtonEdit>(grpSector, "txtSector");
    auto *sector = new QVBoxLayout(grpSector);
    sector->setContentsMargins(4, 2, 4, 4);
    sector->setSpacing(2);
    sector->addWidget(lstSector, 1);
    sector->addWidget(txtSector);

    grpRem = make<QGroupBox>(PanBottom, "grpRem");
    memRem = make<QPlainTextEdit>(grpRem, "memRem");
    memRem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *rem = new QVBoxLayout(grpRem);
    rem->setContentsMargins(4, 2, 4, 4);
    rem->addWidget(memRem);

    grpEdit = make<QGroupBox>(PanBottom, "grpEdit");
    placeButtonGrid(grpEdit);
    // applyCaptions never sets cmdOK, so its text is set only here.
    cmdOK()->setText(fixedText("frmFabs", "cmdOK"));

    for (QWidget *group : {static_cast<QWidget *>(grpCicl), static_cast<QWidget *>(grpSector),
                           static_cast<QWidget *>(grpRem), static_cast<QWidget *>(grpEdit)})
        bottom->addWidget(group, 1);

    // The editing box keeps its sizes, never below what its controls need; the grid
    // takes what the window gains and keeps its usable rows.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);
    Splitter3->setStretchFactor(0, 1);
    Splitter3->setStretchFactor(1, 0);
}

// Creates one ware group in GridPanel4 with rows for name, units and storage, filling the given
// controls and returning the group; the caller adds it to a layout. Row 3 takes the spare height,
// so the three rows stay at the top.
QGroupBox *TfrmFabs::buildWareGroup(const char *groupName, const char *comboName, const char *unitsName,
                                    const char *storageName, ResourceControls &controls)
{
    controls.group = make<QGroupBox>(GridPanel4, groupName);
    controls.name = comboBox(controls.group, comboName);
    controls.units = numberEdit(controls.group, unitsName);
    controls.storage = numberEdit(controls.group, storageName);
    controls.nameLabel = new QLabel(controls.group);
    controls.unitsLabel = new QLabel(controls.group);
    controls.storageLabel = new QLabel(controls.group);
    auto *layout = new QGridLayout(controls.group);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setVerticalSpacing(2);
    layout->addWidget(controls.nameLabel, 0, 0);
    layout->addWidget(controls.name, 0, 1);
    layout->addWidget(controls.unitsLabel, 1, 0);
    layout->addWidget(controls.units, 1, 1);
    layout->addWidget(controls.storageLabel, 2, 0);
    layout->addWidget(controls.storage, 2, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(3, 1);
    return controls.group;
}

void TfrmFabs::buildGrid()
{
    GridFabs = make<ui::Grid>(PanGridFabs, "GridFabs");
    // Positions and widths; the resource groups repeat units and storage.
    const struct
    {
        ColumnKind kind;
        int width;
    } columns[ColumnCount] = {{ColumnKind::Text, -1},  {ColumnKind::Text, 200}, {ColumnKind::Text, 30},
                              {ColumnKind::Image, 30}, {ColumnKind::Text, 50},  {ColumnKind::Text, 120},
                              {ColumnKind::Text, 50},  {ColumnKind::Text, 40},  {ColumnKind::Text, 120},
                              {ColumnKind::Text, 50},  {ColumnKind::Text, 40},  {ColumnKind::Text, 120},
                              {ColumnKind::Text, 50},  {ColumnKind::Text, 40},  {ColumnKind::Text, 120},
                              {ColumnKind::Text, 50},  {ColumnKind::Text, 40},  {ColumnKind::Text, 60},
                              {ColumnKind::Text, 60},  {ColumnKind::Text, 120}, {ColumnKind::Combo, 180}};
    // Columns are added in enum order, so the table above must hold exactly ColumnCount entries in
    // that order. The id column's -1 entry belongs to the column that is hidden below.
    for (const auto &column : columns)
        GridFabs->addColumn(column.kind, QString(), column.width);
    GridFabs->setHeaderText(ColId, QStringLiteral("ID"));
    GridFabs->setColumnHidden(ColId, true);
    // The hidden id and the name stay at the left while the other columns scroll sideways.
    GridFabs->setFixedColumnCount(2);
    // These columns hold the cycle, counts, price and size; the ware names, class, rank and
    // sectors are text.
    for (int column : {ColCycle, ColProductUnits, ColProductStorage, ColRes1Units, ColRes1Storage,
                       ColRes2Units, ColRes2Storage, ColRes3Units, ColRes3Storage, ColPrice, ColSize})
        GridFabs->setColumnShowsNumbers(column, true);
    GridFabs->setColumnSort(ColName, ui::SortAs::Text);
    GridFabs->setImageList(ColIcon, station_icons::stationList());
    // -1 matches what fillFactoryGrid writes for a type without an image.
    GridFabs->setColumnDefault(ColIcon, -1);
    // The sector column's drop-down lists the sectors of the row shown last.
    GridFabs->setColumnEditable(ColSector, true);
    // Columns can't be moved, since every access to a column goes by its fixed position.
    GridFabs->horizontalHeader()->setSectionsMovable(false);
}

void TfrmFabs::setPanelSizes(int editorHeight, int nameWidth, int bottomHeight)
{
    // Each total is at least the wanted size plus a margin, so the other pane keeps 100 pixels (50
    // for Splitter3) even before the window has its size. Example: a splitter 0 pixels high with
    // editorHeight 209 gets a total of 309 and sizes {100, 209}.
    const int total1 = qMax(Splitter1->height(), editorHeight + 100);
    Splitter1->setSizes({total1 - editorHeight, editorHeight});
    const int total2 = qMax(Splitter2->width(), nameWidth + 100);
    Splitter2->setSizes({nameWidth, total2 - nameWidth});
    const int total3 = qMax(Splitter3->height(), bottomHeight + 50);
    Splitter3->setSizes({total3 - bottomHeight, bottomHeight});
}

bool TfrmFabs::resetLayout()
{
    // The reset values replace the current sizes; nothing reaches the settings until the window
    // closes.
    setPanelSizes(layout::resetValue(settings::FabsPanEditorHeight),
                  layout::resetValue(settings::FabsPanNameWidth),
                  layout::resetValue(settings::FabsPanBottomHeight));
    return true;
}

void TfrmFabs::formClose()
{
    // A window never shown has no sizes of its own to keep.
    if (!m_activated)
        return;
    // These are the sizes of the three panes, the same values setPanelSizes takes at the next
    // construction.
    settings::write(settings::FabsPanEditorHeight, PanEditor->height());
    settings::write(settings::FabsPanNameWidth, PanName->width());
    settings::write(settings::FabsPanBottomHeight, PanBottom->height());
}

void TfrmFabs::formDeactivate()
{
    // Keeps the shown type's id so that refresh can select it again when the window returns.
    if (hasCurrentRow())
        CurrentId = currentType().id;
}

// --- data and captions ---------------------------------------------------------------

const FactoryType &TfrmFabs::currentType() const
{
    // at() checks the index, and every caller tests hasCurrentRow first.
    return m_data.types.at(currentIndex());
}

void TfrmFabs::reload()
{
    // The race's whole data set is loaded anew in the current language and game, replacing the
    // previous one.
    m_data = factories::loadEditorData(db(), RaceId, shell().languageCode(), shell().gameVariant());
    setRows(m_data.types);
    // The sector field gets the sector list of the newly loaded data.
    m_sectorField->setSectors(m_data.sectors);
}

void TfrmFabs::refresh()
{
    // Marks the window as shown, which formClose requires before it writes any sizes.
    m_activated = true;
    reload();
    setWindowTitle(text("txt001") + QLatin1Char(' ') + m_data.raceName);
    fillSizeClassList();
    setBrowseState();
    applyCaptions();
    fillFactoryGrid();
    // With no types no row is shown, so the lists are filled here and a first type can still be
    // added.
    if (m_data.types.isEmpty()) {
        fillLists();
        return;
    }
    // Without a remembered id, the first row after the name sort becomes current, its id read from
    // the hidden column.
    if (CurrentId < 1) {
        if (makeCurrent(GridFabs->cellText(ColId, 0).toInt()))
            GridFabs->selectRow(0);
        return;
    }
    if (makeCurrent(CurrentId)) {
        selectRowByKey(CurrentId);
    } else {
        // The remembered type is gone: nothing is shown, so nothing is edited or deleted.
        clearCurrent();
    }
}

void TfrmFabs::fillLists()
{
    fillChoices(cboName, m_data.names);
    fillRanks(cboRanks, m_data.ranks);
    fillChoices(cboNameProduct, m_data.products);
    for (ResourceControls &res : m_res)
        fillChoices(res.name, m_data.resources);
}

QString TfrmFabs::addEntryText() const
{
    return text("txt023");
}

QString TfrmFabs::noResourceText() const
{
    return text("txt024");
}

QString TfrmFabs::noClassText() const
{
    return text("txt026");
}

void TfrmFabs::fillSizeClassList()
{
    cboXL->clear();
    // Each power class is both text and data. The no-class entry has no data and comes last, and
    // cboXLCloseUp recognises it by its text.
    for (const QString &size : korvalt::powerClasses())
        cboXL->addItem(size, size);
    cboXL->addItem(noClassText());
    cboXL->selectNone();
}

void TfrmFabs::applyCaptions()
{
    const QString nameText = text("txt002");
    const QString units = text("txt007");
    const QString storage = text("txt008");
    const QString resource = text("txt009");
    const QString sectors = text("txt013");
    const QString product = text("txt006");
    const QString price = text("txt010");
    const QString size = text("txt011");
    const QString rank = text("txt012");

    GridFabs->setHeaderText(ColName, nameText);
    GridFabs->setHeaderText(ColClass, text("txt003"));
    GridFabs->setHeaderText(ColIcon, text("txt004"));
    GridFabs->setHeaderText(ColCycle, text("txt005"));
    GridFabs->setHeaderText(ColProduct, product);
    // Four ware groups of three columns each, where group 0 is the product, whose header is set
    // just above. For group 2 the first column is ColProduct + 3 * 2 = ColRes2, titled with the
    // resource caption and "2".
    for (int group = 0; group < 4; ++group) {
        const int first = ColProduct + WareGroupWidth * group;
        if (group > 0)
            GridFabs->setHeaderText(first, resource + QLatin1Char(' ') + QString::number(group));
        GridFabs->setHeaderText(first + 1, units);
        GridFabs->setHeaderText(first + 2, storage);
    }
    GridFabs->setHeaderText(ColPrice, price);
    GridFabs->setHeaderText(ColSize, size);
    GridFabs->setHeaderText(ColRank, rank);
    GridFabs->setHeaderText(ColSector, sectors);

    grpName->setTitle(text("txt014"));
    lblName->setText(nameText);
    lblXL->setText(text("txt015"));
    lblIcon->setText(text("txt016"));
    lblPrice->setText(price);
    lblSize->setText(size);
    lblRanks->setText(rank);
    grpProduct->setTitle(product);
    // The same numbering for the editing box: 0 is m_product, and 1 to 3 map to m_res[0] to
    // m_res[2].
    for (int i = 0; i < 4; ++i) {
        ResourceControls &controls = i == 0 ? m_product : m_res[i - 1];
        if (i > 0)
            controls.group->setTitle(resource + QLatin1Char(' ') + QString::number(i));
        controls.nameLabel->setText(nameText);
        controls.unitsLabel->setText(units);
        controls.storageLabel->setText(storage);
    }
    grpCicl->setTitle(text("txt017"));
    grpSector->setTitle(sectors);
    grpRem->setTitle(text("txt018"));
    grpEdit->setTitle(text("txt019"));
    cmdAdd()->setText(text("txt020"));
    cmdCancDel()->setText(text("txt021"));
    cmdEdit()->setText(text("txt022"));

    // The editing box emptied.
    for (ui::ComboBox *combo :
         {cboName, cboXL, cboIcon, cboRanks, cboNameProduct, m_res[0].name, m_res[1].name, m_res[2].name})
        combo->selectNone();
    for (QLineEdit *edit : {static_cast<QLineEdit *>(txtPrice), static_cast<QLineEdit *>(txtSize),
                            static_cast<QLineEdit *>(txtCicl), static_cast<QLineEdit *>(txtShtCiclProduct),
                            static_cast<QLineEdit *>(txtScladProduct)})
        edit->clear();
    for (ResourceControls &res : m_res) {
        res.units->clear();
        res.storage->clear();
    }
    memRem->clear();
    m_sectorField->clear();
}

void TfrmFabs::fillFactoryGrid()
{
    // The grid is cleared and refilled within one update, one row per loaded type in load order,
    // then sorted by name.
    GridFabs->beginUpdate();
    GridFabs->clearRows();
    for (const FactoryType &type : std::as_const(m_data.types)) {
        const int row = GridFabs->addRow();
        GridFabs->setCellText(ColId, row, QString::number(type.id));
        GridFabs->setCellText(ColName, row, factories::choiceText(m_data.names, type.nameId));
        GridFabs->setCellText(ColClass, row, type.powerClass);
        // A missing image is written as -1, the column's default.
        GridFabs->setCellValue(ColIcon, row, type.image ? *type.image : -1);
        GridFabs->setCellText(ColCycle, row, type.cycleSeconds ? cycleText(*type.cycleSeconds) : QString());
        // Product and resource names are looked up in separate choice lists, m_data.products and
        // m_data.resources.
        GridFabs->setCellText(ColProduct, row, factories::choiceText(m_data.products, type.ware));
        GridFabs->setCellText(ColProductUnits, row, numberText(type.units));
        GridFabs->setCellText(ColProductStorage, row, numberText(type.storage));
        for (int i = 0; i < 3; ++i) {
            const int first = ColRes1 + WareGroupWidth * i;
            GridFabs->setCellText(first, row, factories::choiceText(m_data.resources, type.res[i].ware));
            GridFabs->setCellText(first + 1, row, numberText(type.res[i].units));
            GridFabs->setCellText(first + 2, row, numberText(type.res[i].storage));
        }
        GridFabs->setCellText(ColPrice, row, numberText(type.price));
        GridFabs->setCellText(ColSize, row, numberText(type.volume));
        GridFabs->setCellText(ColRank, row, factories::rankGridText(m_data.ranks, type.notor));
        // Only the first of the type's sectors appears in the grid.
        GridFabs->setCellText(ColSector, row, sectorlist::firstName(type.sectors, m_data.sectors));
    }
    GridFabs->sortRows(ColName, Qt::AscendingOrder);
    // The palettes alternate down the sorted rows.
    const QColor lightGeneral = ui::fromBgr(LightPalette.general);
    for (int row = 0; row < GridFabs->rowCount(); ++row) {
        // A row is dark when the row above has the light general colour in the name column. So row
        // 0 is light, row 1 dark and row 2 light again, because a dark row above doesn't match.
        // Colouring starts at column 1, after the hidden id, and runs after the sort so the
        // stripes follow the shown order.
        const bool dark = row > 0 && GridFabs->cellColor(ColName, row - 1) == lightGeneral;
        const Palette &palette = dark ? DarkPalette : LightPalette;
        for (int column = 1; column < ColumnCount; ++column)
            GridFabs->setCellColor(column, row, ui::fromBgr(paletteColour(palette, column)));
    }
    GridFabs->endUpdate();
    // Every column but the sectors shows whole; the grid scrolls sideways anyway.
    editors::widenToContents(GridFabs, {ColName, ColClass, ColIcon, ColCycle, ColProduct, ColProductUnits,
                                        ColProductStorage, ColRes1, ColRes1Units, ColRes1Storage, ColRes2,
                                        ColRes2Units, ColRes2Storage, ColRes3, ColRes3Units, ColRes3Storage,
                                        ColPrice, ColSize, ColRank});
    // The rows are handed over again once the grid is sorted.
    setRows(m_data.types);
}

void TfrmFabs::fillSectorList()
{
    if (!hasCurrentRow())
        return;
    // The sector column's drop-down gets the items the sector field builds from the current type's
    // sectors.
    GridFabs->setColumnItems(ColSector, m_sectorField->fill(currentType().sectors));
}

void TfrmFabs::showCurrent()
{
    if (!hasCurrentRow())
        return;
    // The sector drop-down is filled before the box itself.
    fillSectorList();
    const FactoryType &type = currentType();
    // fillLists clears every list and selects nothing, so it must come before the selections
    // below.
    fillLists();
    selectIdOrNone(cboName, type.nameId);
    cboXL->selectText(type.powerClass);
    // An image outside the icon list selects nothing; with 3 icons, an image of 5 gives -1.
    cboIcon->setCurrentIndex(type.image && *type.image >= 0 && *type.image < cboIcon->count() ? *type.image
                                                                                              : -1);
    txtPrice->setText(numberText(type.price));
    txtSize->setText(numberText(type.volume));
    selectIdOrNone(cboRanks, type.notor);
    // A type without a cycle shows the text for zero seconds.
    txtCicl->setCycleText(cycleText(type.cycleSeconds.value_or(0)));
    selectIdOrNone(cboNameProduct, type.ware);
    txtShtCiclProduct->setText(numberText(type.units));
    txtScladProduct->setText(numberText(type.storage));
    for (int i = 0; i < 3; ++i) {
        selectIdOrNone(m_res[i].name, type.res[i].ware);
        m_res[i].units->setText(numberText(type.res[i].units));
        m_res[i].storage->setText(numberText(type.res[i].storage));
    }
    memRem->setPlainText(type.note);
}

// --- states ---------------------------------------------------------------------------

QWidget *TfrmFabs::firstEditControl() const
{
    // While editing, editStateSet disables the name list, so focus starts at the icon.
    return Adding ? static_cast<QWidget *>(cboName) : static_cast<QWidget *>(cboIcon);
}

// Puts the sector field into editing mode; the rest depends on Adding, set by the click that began
// the edit.
void TfrmFabs::editStateSet()
{
    m_sectorField->setEditing(true);
    if (Adding) {
        // While adding, the name list ends with the add entry, and only resources 2 and 3 get the
        // no-resource entry, not resource 1.
        cboName->addTrailingEntry(addEntryText());
        for (int i = 1; i < 3; ++i) {
            m_res[i].name->addTrailingEntry(noResourceText());
        }
    } else {
        // An existing type keeps its name, power class and wares.
        for (QWidget *combo : {cboName, cboXL, cboNameProduct, m_res[0].name, m_res[1].name, m_res[2].name})
            combo->setEnabled(false);
    }
}

void TfrmFabs::browseStateSet()
{
    m_sectorField->setEditing(false);
    // Re-enables every list that editStateSet may have disabled, however the edit ended.
    for (QWidget *combo : {cboName, cboXL, cboNameProduct, m_res[0].name, m_res[1].name, m_res[2].name})
        combo->setEnabled(true);
    cboName->setTypingAllowed(false);
}

bool TfrmFabs::formKeyPress(QKeyEvent *event)
{
    // Backspace anywhere in the editing box takes back the sector entry.
    if (event->key() == Qt::Key_Backspace && txtSector->isEnabled())
        txtSector->clear();
    // The key still goes on to the base window after the sector entry is cleared.
    return EditorWindow::formKeyPress(event);
}

void TfrmFabs::cmdAddClick()
{
    Adding = true;
    // The shown type is remembered before adding, since CurrentId is what refresh selects later.
    if (hasCurrentRow())
        CurrentId = currentType().id;
    EditorWindow::cmdAddClick();
}

void TfrmFabs::cmdEditClick()
{
    // Without a current row there is nothing to edit, and the click is ignored.
    if (!hasCurrentRow())
        return;
    Adding = false;
    CurrentId = currentType().id;
    EditorWindow::cmdEditClick();
}

// The add entry is the name list's last item while a type is added.
bool TfrmFabs::addEntryChosen() const
{
    return cboName->trailingEntryChosen(addEntryText());
}

void TfrmFabs::cboNameCloseUp()
{
    // The add entry stays the choice while a new name is typed over it (its text,
    // all selected, to type over); any other choice is read-only.
    cboName->setTypingAllowed(addEntryChosen());
}

void TfrmFabs::cboNameRes2CloseUp()
{
    // Choosing the no-resource entry for resource 2 clears the names, units and storage of both
    // resources 2 and 3; any other choice changes nothing.
    if (m_res[1].name->currentText() != noResourceText())
        return;
    for (int i = 1; i < 3; ++i) {
        m_res[i].name->selectNone();
        m_res[i].units->clear();
        m_res[i].storage->clear();
    }
}

void TfrmFabs::cboNameRes3CloseUp()
{
    if (m_res[2].name->currentText() != noResourceText())
        return;
    // The same clearing for resource 3 alone.
    m_res[2].name->selectNone();
    m_res[2].units->clear();
    m_res[2].storage->clear();
}

void TfrmFabs::cboXLCloseUp()
{
    // The no-class entry is never left selected, so choosing it leaves the box with no class.
    if (cboXL->currentText() == noClassText())
        cboXL->selectNone();
}

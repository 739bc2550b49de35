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

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace korvalt;
using korvalt::ui::ColumnKind;

namespace {

// A stored window size below this is no working size: the default takes its place.
constexpr int MinimumSize = 100;

// The grid's palettes by column group: general, product, resource.
struct Palette
{
    quint32 general;
    quint32 product;
    quint32 resource;
};
constexpr Palette LightPalette{0xFFFAF4, 0xB2F6FF, 0x9ADFCF};
constexpr Palette DarkPalette{0xFFF1E1, 0x65EEFD, 0x86D4B9};

// The two mine icons: 0 an ore rock, 1 a silicon crystal.
QList<QIcon> mineIcons()
{
    QList<QIcon> icons;
    const QColor fills[2] = {QColor(0x8B, 0x5A, 0x2B), QColor(0x6A, 0x8C, 0xB8)};
    for (int i = 0; i < 2; ++i) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(fills[i].darker(160), 1));
        p.setBrush(fills[i]);
        if (i == 0) {
            const QPointF rock[] = {{2, 10}, {5, 4}, {10, 2}, {14, 6}, {13, 12}, {7, 14}};
            p.drawPolygon(rock, 6);
        } else {
            const QPointF crystal[] = {{8, 1}, {13, 6}, {8, 15}, {3, 6}};
            p.drawPolygon(crystal, 4);
            p.drawLine(QPointF(3, 6), QPointF(13, 6));
        }
        icons << QIcon(pixmap);
    }
    return icons;
}

QLabel *label(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QGroupBox *group(const char *name)
{
    auto *g = new QGroupBox;
    g->setObjectName(QLatin1String(name));
    return g;
}

template <typename T> T *control(const char *name, QWidget *parent)
{
    auto *c = new T(parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QWidget *panel(const char *name)
{
    auto *w = new QWidget;
    w->setObjectName(QLatin1String(name));
    return w;
}

QSplitter *splitter(const char *name, Qt::Orientation orientation)
{
    auto *s = new QSplitter(orientation);
    s->setObjectName(QLatin1String(name));
    s->setHandleWidth(3);
    s->setChildrenCollapsible(false);
    return s;
}

// Two cells of 56 % and 44 %.
void twoCells(QWidget *row, QWidget *left, QWidget *right)
{
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(left, 56);
    layout->addWidget(right, 44);
}

QString numberText(const QVariant &value)
{
    return value.isNull() ? QStringLiteral("0") : value.toString();
}

} // namespace

TfrmMines::TfrmMines(ShellContext &shell, QWidget *parent)
    : EditorWindow(shell, QStringLiteral("frmMines"), "frmMines", parent)
{
    buildLayout();
    buildGrid();

    setGrid(GridMines, false); // the cells are coloured while the grid is filled
    setEditingBox({grpName, grpProduct, grpRes1},
                  {cboRace, cboName, cboXL, cboIcon, txtPrice, txtSize, cboRanks, cboNameProduct,
                   txtShtCiclProduct, txtScladProduct, cboNameRes1, txtShtCiclRes1, txtScladRes1, lstSector},
                  grpName);
    setCancDelTexts("txt025", "txt024");
    for (QWidget *w : {static_cast<QWidget *>(grpName), static_cast<QWidget *>(grpProduct),
                       static_cast<QWidget *>(grpRes1)})
        w->setEnabled(false);
    txtSector->setEnabled(false);

    m_sectorField = new sectorlist::SectorListField(lstSector, txtSector, this,
                                                    {"frmMines", "txt054", "txt055", "txt056", "txt003"},
                                                    [this] { return this->shell().languageCode(); });

    connect(cboName, &ui::ComboBox::closeUp, this, [this] { guarded(this, [this] { cboNameCloseUp(); }); });
    connect(cboRace, &ui::ComboBox::closeUp, this, [this] { guarded(this, [this] { cboRaceCloseUp(); }); });
    connect(cboXL, &ui::ComboBox::closeUp, this, [this] { guarded(this, [this] { cboXLCloseUp(); }); });

    resize(storedLength(settings::MinesWidth, Qt::Horizontal, MinimumSize),
           storedLength(settings::MinesHeight, Qt::Vertical, MinimumSize));
    applyPanelSizes(storedLength(settings::MinesPanEditorHeight, Qt::Vertical),
                    storedLength(settings::MinesPanNameWidth, Qt::Horizontal),
                    storedLength(settings::MinesPanBottomHeight, Qt::Vertical));
}

void TfrmMines::buildLayout()
{
    grpName = group("grpName");
    NxLabel1 = label("NxLabel1", grpName);
    NxLabel2 = label("NxLabel2", grpName);
    NxLabel3 = label("NxLabel3", grpName);
    NxLabel4 = label("NxLabel4", grpName);
    NxLabel5 = label("NxLabel5", grpName);
    NxLabel6 = label("NxLabel6", grpName);
    NxLabel9 = label("NxLabel9", grpName);
    cboRace = control<ui::ComboBox>("cboRace", grpName);
    cboName = control<ui::ComboBox>("cboName", grpName);
    cboXL = control<ui::ComboBox>("cboXL", grpName);
    cboIcon = control<ui::ComboBox>("cboIcon", grpName);
    txtPrice = control<ui::NumberEdit>("txtPrice", grpName);
    txtSize = control<ui::NumberEdit>("txtSize", grpName);
    cboRanks = control<ui::ComboBox>("cboRanks", grpName);
    const QList<QIcon> icons = mineIcons();
    cboIcon->addItem(icons.at(0), QStringLiteral("0"), 0);
    cboIcon->addItem(icons.at(1), QStringLiteral("1"), 1);
    cboIcon->selectNone();
    auto *nameForm = new QFormLayout(grpName);
    nameForm->setContentsMargins(6, 2, 6, 4);
    nameForm->setVerticalSpacing(2);
    nameForm->addRow(NxLabel1, cboRace);
    nameForm->addRow(NxLabel2, cboName);
    nameForm->addRow(NxLabel3, cboXL);
    nameForm->addRow(NxLabel4, cboIcon);
    nameForm->addRow(NxLabel5, txtPrice);
    nameForm->addRow(NxLabel6, txtSize);
    nameForm->addRow(NxLabel9, cboRanks);

    grpProduct = group("grpProduct");
    NxLabel7 = label("NxLabel7", grpProduct);
    NxLabel11 = label("NxLabel11", grpProduct);
    NxLabel15 = label("NxLabel15", grpProduct);
    cboNameProduct = control<ui::ComboBox>("cboNameProduct", grpProduct);
    txtShtCiclProduct = control<ui::NumberEdit>("txtShtCiclProduct", grpProduct);
    txtScladProduct = control<ui::NumberEdit>("txtScladProduct", grpProduct);
    auto *productForm = new QFormLayout(grpProduct);
    productForm->setContentsMargins(6, 2, 6, 4);
    productForm->setVerticalSpacing(2);
    productForm->addRow(NxLabel7, cboNameProduct);
    productForm->addRow(NxLabel11, txtShtCiclProduct);
    productForm->addRow(NxLabel15, txtScladProduct);

    grpRes1 = group("grpRes1");
    NxLabel8 = label("NxLabel8", grpRes1);
    NxLabel12 = label("NxLabel12", grpRes1);
    NxLabel17 = label("NxLabel17", grpRes1);
    cboNameRes1 = control<ui::ComboBox>("cboNameRes1", grpRes1);
    txtShtCiclRes1 = control<ui::NumberEdit>("txtShtCiclRes1", grpRes1);
    txtScladRes1 = control<ui::NumberEdit>("txtScladRes1", grpRes1);
    auto *resourceForm = new QFormLayout(grpRes1);
    resourceForm->setContentsMargins(6, 2, 6, 4);
    resourceForm->setVerticalSpacing(2);
    resourceForm->addRow(NxLabel8, cboNameRes1);
    resourceForm->addRow(NxLabel12, txtShtCiclRes1);
    resourceForm->addRow(NxLabel17, txtScladRes1);

    grpSector = group("grpSector");
    lstSector = control<QListWidget>("lstSector", grpSector);
    txtSector = control<ui::ButtonEdit>("txtSector", grpSector);
    auto *sectorLayout = new QVBoxLayout(grpSector);
    sectorLayout->setContentsMargins(6, 2, 6, 4);
    sectorLayout->setSpacing(2);
    sectorLayout->addWidget(lstSector, 1);
    sectorLayout->addWidget(txtSector);

    grpEdit = group("grpEdit");
    cmdOK()->setText(fixedText("frmMines", "cmdOK"));
    auto *buttons = new QGridLayout(grpEdit);
    buttons->setContentsMargins(4, 2, 4, 4);
    buttons->setSpacing(2);
    buttons->addWidget(cmdAdd(), 0, 0);
    buttons->addWidget(cmdEdit(), 0, 1);
    buttons->addWidget(cmdOK(), 1, 0);
    buttons->addWidget(cmdCancDel(), 1, 1);

    GridPanel4 = panel("GridPanel4");
    twoCells(GridPanel4, grpProduct, grpSector);
    PanBottom = panel("PanBottom");
    twoCells(PanBottom, grpRes1, grpEdit);
    Splitter3 = splitter("Splitter3", Qt::Vertical);
    Splitter3->addWidget(GridPanel4);
    Splitter3->addWidget(PanBottom);
    Splitter3->setStretchFactor(0, 1);
    Splitter3->setStretchFactor(1, 0);
    Panel3 = panel("Panel3");
    auto *panel3Layout = new QVBoxLayout(Panel3);
    panel3Layout->setContentsMargins(0, 0, 0, 0);
    panel3Layout->addWidget(Splitter3);

    PanName = panel("PanName");
    auto *nameLayout = new QVBoxLayout(PanName);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->addWidget(grpName);
    Splitter2 = splitter("Splitter2", Qt::Horizontal);
    Splitter2->addWidget(PanName);
    Splitter2->addWidget(Panel3);
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);
    PanEditor = panel("PanEditor");
    auto *editorLayout = new QVBoxLayout(PanEditor);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->addWidget(Splitter2);

    GridMines = new ui::Grid;
    GridMines->setObjectName(QStringLiteral("GridMines"));
    Panel1 = panel("Panel1");
    auto *gridLayout = new QVBoxLayout(Panel1);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(GridMines);
    Splitter1 = splitter("Splitter1", Qt::Vertical);
    Splitter1->addWidget(Panel1);
    Splitter1->addWidget(PanEditor);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);

    // The panels keep the sizes the player gave them, even below their content's wish.
    for (QWidget *pane : {Panel1, PanEditor, PanName, Panel3, GridPanel4, PanBottom})
        pane->setMinimumSize(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter1);
}

void TfrmMines::buildGrid()
{
    struct Column
    {
        ColumnKind kind;
        int width;
    };
    static const Column columns[] = {
        {ColumnKind::Text, 0},   {ColumnKind::Text, 50}, {ColumnKind::Text, 100}, {ColumnKind::Text, 30},
        {ColumnKind::Image, 30}, {ColumnKind::Text, 55}, {ColumnKind::Text, 50},  {ColumnKind::Text, 40},
        {ColumnKind::Text, 60},  {ColumnKind::Text, 50}, {ColumnKind::Text, 40},  {ColumnKind::Text, 50},
        {ColumnKind::Text, 40},  {ColumnKind::Text, 98}, {ColumnKind::Combo, 108}};
    for (const Column &column : columns)
        GridMines->addColumn(column.kind, QString(), column.width);
    GridMines->setHeaderText(0, QStringLiteral("ID"));
    GridMines->setColumnHidden(0, true);
    GridMines->setImageList(4, mineIcons());
    GridMines->setColumnDefault(4, -1);
    GridMines->setColumnEditable(14, true);
}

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
    place(Splitter3, 1, bottomHeight, editorHeight);
}

bool TfrmMines::resetLayout()
{
    const int width = layout::resetValue(settings::MinesWidth);
    const int height = layout::resetValue(settings::MinesHeight);
    QMdiSubWindow *sub = subWindow();
    if (sub) {
        sub->showNormal();
        const QSize frame = sub->size() - size();
        sub->resize(QSize(width, height) + frame);
    }
    resize(width, height);
    applyPanelSizes(layout::resetValue(settings::MinesPanEditorHeight),
                    layout::resetValue(settings::MinesPanNameWidth),
                    layout::resetValue(settings::MinesPanBottomHeight));
    return true;
}

void TfrmMines::formClose()
{
    settings::write(settings::MinesHeight, height());
    settings::write(settings::MinesWidth, width());
    settings::write(settings::MinesPanEditorHeight, PanEditor->height());
    settings::write(settings::MinesPanNameWidth, PanName->width());
    settings::write(settings::MinesPanBottomHeight, PanBottom->height());
}

void TfrmMines::formDeactivate()
{
    if (!m_mines.isEmpty() && hasCurrentRow())
        CurrentId = currentMineId();
}

int TfrmMines::currentMineId() const
{
    return hasCurrentRow() ? m_mines.at(m_current).id : 0;
}

// --- reading and showing -------------------------------------------------------------

void TfrmMines::refresh()
{
    setWindowTitle(text("txt001"));
    OpenMineDatasets();
    FillMineGrid();
    FillPowerList();
    setBrowseState();
    applyCaptions();
    fitColumns(); // to the headers just read
    FillChoiceLists();
    m_current = -1;
    if (m_mines.isEmpty())
        return;
    if (CurrentId <= 0)
        selectMineRow(m_mines.first().id, true);
    else
        selectMineRow(CurrentId, false);
}

void TfrmMines::OpenMineDatasets()
{
    const QSqlDatabase database = db();
    m_mines = mines::loadMines(database);
    m_wareNames = mines::loadWareNames(database);
    m_stationNames = mines::loadStationNames(database);
    m_races = mines::loadMineRaces(database);
    m_ranks = mines::loadRanks(database);
    m_sectorField->setSectors(sectorlist::loadSectors(database, shell().languageCode()));
}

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
        const mines::Rank *rank = mines::findRankByNotor(m_ranks, mine.idRace, mine.notorBuy);
        GridMines->setCellText(0, row, QString::number(mine.id));
        GridMines->setCellText(1, row, name(mines::findNamed(m_races, mine.idRace)));
        GridMines->setCellText(2, row, name(mines::findNamed(m_stationNames, mine.idName)));
        GridMines->setCellText(3, row, textOrEmpty(mine.powerClass));
        GridMines->setCellValue(4, row, mine.idImage.isNull() ? -1 : intOr0(mine.idImage));
        GridMines->setCellText(5, row, ware(mine.idWare));
        GridMines->setCellText(6, row, textOrEmpty(mine.shtuk));
        GridMines->setCellText(7, row, textOrEmpty(mine.sclad));
        GridMines->setCellText(8, row, ware(mine.res1IdWare));
        GridMines->setCellText(9, row, textOrEmpty(mine.shtukRes1));
        GridMines->setCellText(10, row, textOrEmpty(mine.scladRes1));
        GridMines->setCellText(11, row, textOrEmpty(mine.priceFab));
        GridMines->setCellText(12, row, textOrEmpty(mine.volume));
        GridMines->setCellText(13, row, rank ? mines::rankGridText(*rank, language) : QString());
        GridMines->setCellText(14, row, sectorlist::firstName(textOrEmpty(mine.sectorsBuy), sectors));

        const bool dark = row > 0 && GridMines->cellColor(1, row - 1) == ui::fromBgr(LightPalette.general);
        const Palette &palette = dark ? DarkPalette : LightPalette;
        GridMines->setRowColor(row, 1, 4, ui::fromBgr(palette.general));
        GridMines->setRowColor(row, 11, 14, ui::fromBgr(palette.general));
        GridMines->setRowColor(row, 5, 7, ui::fromBgr(palette.product));
        GridMines->setRowColor(row, 8, 10, ui::fromBgr(palette.resource));
    }
    GridMines->endUpdate();
    fitColumns();
}

void TfrmMines::fitColumns()
{
    // Every column but the rank and the sector shows whole: the names are short.
    editors::widenToContents(GridMines, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
}

void TfrmMines::FillPowerList()
{
    cboXL->clear();
    cboXL->addItems(korvalt::powerClasses());
    cboXL->addItem(text("txt048"));
    cboXL->selectNone();
}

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
    cboRanks->clear();
}

void TfrmMines::fillRanks(int raceId)
{
    cboRanks->clear();
    for (const mines::Rank &rank : mines::ranksOf(m_ranks, raceId)) {
        if (const std::optional<QString> title = mines::rankListText(rank, shell().languageCode()))
            cboRanks->addItem(*title, rank.notor.isNull() ? QVariant() : QVariant(intOr0(rank.notor)));
    }
    cboRanks->selectNone();
}

void TfrmMines::applyCaptions()
{
    static const std::pair<int, const char *> headers[] = {
        {1, "txt026"},  {2, "txt027"},  {3, "txt028"},  {4, "txt029"}, {5, "txt031"},
        {6, "txt032"},  {7, "txt033"},  {8, "txt034"},  {9, "txt057"}, {10, "txt033"},
        {11, "txt035"}, {12, "txt036"}, {13, "txt037"}, {14, "txt038"}};
    for (const auto &[column, key] : headers)
        GridMines->setHeaderText(column, text(key));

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

bool TfrmMines::hasCurrentRow() const
{
    return m_current >= 0 && m_current < m_mines.size();
}

bool TfrmMines::locate(int id)
{
    for (int i = 0; i < m_mines.size(); ++i) {
        if (m_mines.at(i).id == id) {
            m_current = i;
            return true;
        }
    }
    return false;
}

void TfrmMines::selectMineRow(int id, bool toTop)
{
    const int row = GridMines->findRow(0, QString::number(id));
    if (row < 0)
        return;
    GridMines->selectRow(row);
    if (toTop)
        GridMines->setTopRow(row);
    else
        GridMines->scrollToRow(row);
}

void TfrmMines::gridRowSelected(int row)
{
    bool ok = false;
    const int id = GridMines->cellText(0, row).toInt(&ok);
    if (!ok || !locate(id))
        return;
    LoadSectorList();
    LoadMineEditor();
}

void TfrmMines::showCurrent()
{
    LoadSectorList();
    LoadMineEditor();
}

void TfrmMines::LoadSectorList()
{
    const QString stored = hasCurrentRow() ? textOrEmpty(m_mines.at(m_current).sectorsBuy) : QString();
    GridMines->setColumnItems(14, m_sectorField->fill(stored));
}

void TfrmMines::LoadMineEditor()
{
    if (!hasCurrentRow())
        return;
    const mines::MineRow &mine = m_mines.at(m_current);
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
    cboIcon->setCurrentIndex(icon >= 0 && icon < cboIcon->count() ? icon : -1);
    txtPrice->setText(numberText(mine.priceFab));
    txtSize->setText(numberText(mine.volume));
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

void TfrmMines::cmdAddClick()
{
    if (hasCurrentRow())
        CurrentId = currentMineId();
    NewName = false;
    EditorWindow::cmdAddClick();
    // Fresh lists, so Add offers every race, name and ware also with no mine shown;
    // the add entry comes last in the name list.
    FillChoiceLists();
    cboName->addItem(text("txt004"));
    cboName->selectNone();
    cboRace->setFocus();
}

void TfrmMines::cmdEditClick()
{
    if (!hasCurrentRow())
        return;
    CurrentId = currentMineId();
    EditorWindow::cmdEditClick();
    // Race, name, class, product and resource make the mine: they stay as they are.
    for (ui::ComboBox *box : {cboRace, cboName, cboXL, cboNameProduct, cboNameRes1})
        box->setEnabled(false);
    cboIcon->setFocus();
}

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
        if (locate(CurrentId)) {
            LoadMineEditor();
            LoadSectorList();
        } else {
            m_current = -1;
            applyCaptions();
        }
    } else if (caption == deleteText()) {
        if (hasCurrentRow())
            deleteCurrent();
    }
}

void TfrmMines::cboNameCloseUp()
{
    if (cboName->currentIndex() >= 0 && cboName->currentText() == text("txt004")) {
        cboName->setTypingAllowed(true);
        NewName = true;
    } else {
        cboName->setTypingAllowed(false);
        NewName = false;
    }
}

void TfrmMines::cboRaceCloseUp()
{
    const QVariant race = cboRace->currentId();
    if (race.isValid())
        fillRanks(race.toInt());
    else
        cboRanks->clear();
}

void TfrmMines::cboXLCloseUp()
{
    if (cboXL->currentText() == text("txt048"))
        cboXL->selectNone();
}

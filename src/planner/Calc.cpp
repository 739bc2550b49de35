#include "planner/Calc.h"

#include "base/Game.h"
#include "base/LayoutReset.h"
#include "base/Settings.h"
#include "base/ShellContext.h"
#include "planner/CalcSupport.h"
#include "planner/Catalogue.h"
#include "planner/ComplexNames.h"
#include "planner/Selsector.h"
#include "ui/Grid.h"
#include "ui/Guarded.h"
#include "ui/Inspector.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

using namespace korvalt;

namespace {

const QString TagPlayerNode = QStringLiteral("Ptree");
const QString TagPlayer = QStringLiteral("Player");

constexpr int CatalogueMaximum = 10000;

// A panel that holds one widget edge to edge.
QWidget *panel(const QString &name, QWidget *content)
{
    auto *p = new QWidget;
    p->setObjectName(name);
    auto *layout = new QVBoxLayout(p);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (content)
        layout->addWidget(content);
    return p;
}

// The count a catalogue item shows; an emptied box counts as 0.
int catalogueCount(const ui::Inspector *inspector, int item)
{
    if (const auto *spin = qobject_cast<const QSpinBox *>(inspector->openEditor(item))) {
        bool ok = false;
        const int typed = spin->cleanText().trimmed().toInt(&ok);
        return ok ? typed : 0;
    }
    return inspector->intValue(item);
}

// The viewports of the complex grid (its own and that of its fixed columns).
bool isGridViewport(const QObject *watched, const QObject *grid)
{
    const auto *view = qobject_cast<const QAbstractItemView *>(watched->parent());
    return view && !qobject_cast<const QHeaderView *>(view) && view->viewport() == watched &&
           (view == grid || view->parent() == grid);
}

} // namespace

TfrmCalc::TfrmCalc(ShellContext &shell, QWidget *parent)
    : MdiChild(QStringLiteral("frmCalc"), parent), m_shell(shell),
      m_sectorPicker([](ShellContext &s, QWidget *p) { return TfrmSelSector::pickSector(s, p); })
{
    setMaximizeOnActivate(true);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    buildLayout();
    readSettings();
}

TfrmCalc::~TfrmCalc() = default;

void TfrmCalc::setSectorPicker(SectorPicker picker)
{
    m_sectorPicker = std::move(picker);
}

// --- layout and settings -----------------------------------------------------------

void TfrmCalc::buildLayout()
{
    InsFabs = new ui::Inspector;
    InsFabs->setObjectName(QStringLiteral("InsFabs"));
    PanFabs = panel(QStringLiteral("PanFabs"), InsFabs);

    GridComplex = new ui::Grid;
    GridComplex->setObjectName(QStringLiteral("GridComplex"));
    GridPrice = new ui::Grid;
    GridPrice->setObjectName(QStringLiteral("GridPrice"));
    Splitter3 = new QSplitter(Qt::Vertical);
    Splitter3->setObjectName(QStringLiteral("Splitter3"));
    Splitter3->setHandleWidth(3);
    Splitter3->setChildrenCollapsible(false);
    Splitter3->addWidget(GridComplex);
    Splitter3->addWidget(GridPrice);
    Splitter3->setStretchFactor(0, 1);
    Splitter3->setStretchFactor(1, 0);
    PanCenter = panel(QStringLiteral("PanCenter"), Splitter3);

    InsDetals = new ui::Inspector;
    InsDetals->setObjectName(QStringLiteral("InsDetals"));
    PanDetals = panel(QStringLiteral("PanDetals"), InsDetals);
    InsPrice = new ui::Inspector;
    InsPrice->setObjectName(QStringLiteral("InsPrice"));
    PanPrice = panel(QStringLiteral("PanPrice"), InsPrice);
    Splitter2 = new QSplitter(Qt::Vertical);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setHandleWidth(3);
    Splitter2->setChildrenCollapsible(false);
    Splitter2->addWidget(PanDetals);
    Splitter2->addWidget(PanPrice);
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);
    PanRight = panel(QStringLiteral("PanRight"), Splitter2);

    Splitter1 = new QSplitter(Qt::Horizontal);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(PanFabs);
    Splitter1->addWidget(PanCenter);
    Splitter1->addWidget(PanRight);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setStretchFactor(2, 0);
    Splitter1->handle(2)->setObjectName(QStringLiteral("Splitter4"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter1);

    setupGridComplex();
    setupGridPrice();
    setupInspectors();
    setupMenus();

    connect(InsFabs, &ui::Inspector::itemSelected, this,
            [this](int item) { guarded(this, [&] { InsFabsSelectItem(item); }); });
    connect(InsFabs, &ui::Inspector::itemDoubleClicked, this,
            [this](int item) { guarded(this, [&] { InsFabsDblClick(item); }); });
    connect(InsFabs, &ui::Inspector::keyPressed, this,
            [this](int item, int key) { guarded(this, [&] { InsFabsKeyPress(item, key); }); });

    // Whichever splitter moves, the economics grid and the prices panel stay equally high.
    GridPrice->installEventFilter(this);
    PanPrice->installEventFilter(this);
}

void TfrmCalc::readSettings()
{
    MinesGrouped = settings::read(settings::CalcGroupMines);
    const int gridPriceHeight = settings::read(settings::CalcGridPriceHeight);
    const int panFabsWidth = settings::read(settings::CalcPanFabsWidth);
    const int panRightWidth = settings::read(settings::CalcPanRightWidth);
    const int captionWidth = settings::read(settings::CalcPanFabsSplitterPosition);

    resize(panFabsWidth + panRightWidth + 600, gridPriceHeight + 400);
    Splitter1->setSizes({panFabsWidth, 600, panRightWidth});
    Splitter3->setSizes({400, gridPriceHeight});
    Splitter2->setSizes({400, gridPriceHeight});
    InsFabs->setCaptionWidth(captionWidth);
}

bool TfrmCalc::resetLayout()
{
    const int centre = std::max(1, Splitter1->sizes().value(1));
    const int fabs = layout::resetValue(settings::CalcPanFabsWidth);
    const int right = layout::resetValue(settings::CalcPanRightWidth);
    Splitter1->setSizes({fabs, centre, right});
    const int price = layout::resetValue(settings::CalcGridPriceHeight);
    const QList<int> heights = Splitter3->sizes();
    const int total = heights.value(0) + heights.value(1);
    Splitter3->setSizes({std::max(1, total - price), price});
    pairPriceHeights(GridPrice);
    InsFabs->setCaptionWidth(layout::resetValue(settings::CalcPanFabsSplitterPosition));
    return true;
}

void TfrmCalc::formClose()
{
    settings::write(settings::CalcPanFabsWidth, Splitter1->sizes().value(0));
    settings::write(settings::CalcGridPriceHeight, Splitter3->sizes().value(1));
    settings::write(settings::CalcPanRightWidth, Splitter1->sizes().value(2));
    settings::write(settings::CalcPanFabsSplitterPosition, InsFabs->captionWidth());
    if (PlayerNodeIndex >= 0)
        settings::write(settings::CalcPTree, InsFabs->isItemExpanded(PlayerNodeIndex));
}

void TfrmCalc::pairPriceHeights(QWidget *resized)
{
    if (m_pairingHeights)
        return;
    m_pairingHeights = true;
    QSplitter *other = resized == GridPrice ? Splitter2 : Splitter3;
    const QList<int> sizes = other->sizes();
    const int height = resized->height();
    if (sizes.size() == 2 && sizes[1] != height) {
        const int total = sizes[0] + sizes[1];
        other->setSizes({std::max(1, total - height), height});
    }
    m_pairingHeights = false;
}

bool TfrmCalc::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && (watched == GridPrice || watched == PanPrice)) {
        pairPriceHeights(static_cast<QWidget *>(watched));
    } else if (event->type() == QEvent::KeyPress && watched == GridComplex) {
        bool used = false;
        guarded(this, [&] { used = GridComplexKeyDown(static_cast<QKeyEvent *>(event)); });
        if (used)
            return true;
    } else if (event->type() == QEvent::MouseButtonRelease && isGridViewport(watched, GridComplex)) {
        guarded(this, [&] { GridComplexMouseUp(static_cast<QMouseEvent *>(event)); });
    }
    return MdiChild::eventFilter(watched, event);
}

// --- activation ----------------------------------------------------------------------

void TfrmCalc::formActivate()
{
    InitCalcView();
}

void TfrmCalc::InitCalcView()
{
    const calc::BusyCursor busy;
    applyActivationCaptions();
    OpenReferenceData();
    FillInsFabs();
    FillPlayerComplexes();
    showComplexCaption();
    // The current saved complex is shown selected in its node when the node is open.
    if (PlayerNodeIndex >= 0 && InsFabs->isItemExpanded(PlayerNodeIndex)) {
        const QString name = m_shell.complexName();
        for (int i = PlayerNodeIndex; i < InsFabs->itemCount(); ++i) {
            if (InsFabs->tagString(i) == TagPlayer && InsFabs->caption(i) == name) {
                selectCatalogueItemQuietly(i);
                break;
            }
        }
    }
    // Whatever the catalogue shows, the grids follow the rows just reloaded, once.
    RefreshComplex();
}

void TfrmCalc::OpenReferenceData()
{
    m_reference = planner::ReferenceData::load(m_shell.database());
}

void TfrmCalc::showComplexCaption()
{
    const QString name = m_shell.complexName();
    setWindowTitle(name == FreeComplexName ? calc::Texts(m_shell.languageCode())("txt048") : name);
}

// --- catalogue -----------------------------------------------------------------------

void TfrmCalc::FillInsFabs()
{
    const QVector<planner::CatalogueRace> races =
        planner::loadCatalogue(m_shell.database(), m_shell.languageCode());
    InsFabs->setUpdatesEnabled(false);
    InsFabs->clearItems();
    PlayerNodeIndex = -1;
    for (const planner::CatalogueRace &race : races) {
        const int node = InsFabs->addItem(ui::InspectorItemKind::Text, race.caption);
        InsFabs->setReadOnly(node, true);
        for (const planner::CatalogueType &type : race.types) {
            const int item = InsFabs->addItem(ui::InspectorItemKind::Spin, type.caption, node);
            InsFabs->setSpinRange(item, 1, CatalogueMaximum);
            InsFabs->setValue(item, QStringLiteral("1"));
            InsFabs->setTagString(item, QString::number(type.fabsId));
        }
        InsFabs->setItemExpanded(node, false);
    }
    InsFabs->setUpdatesEnabled(true);
}

void TfrmCalc::FillPlayerComplexes()
{
    PlayerNodeIndex = -1;
    const QStringList names = planner::savedComplexNames(m_shell.database());
    if (names.isEmpty())
        return;
    QString caption = planner::savedComplexesCaption(m_shell.database(), m_shell.languageCode());
    if (caption.isEmpty())
        caption = calc::Texts(m_shell.languageCode())("txt058");
    InsFabs->setUpdatesEnabled(false);
    const int node = InsFabs->addItem(ui::InspectorItemKind::Text, caption);
    InsFabs->setReadOnly(node, true);
    InsFabs->setTagString(node, TagPlayerNode);
    for (const QString &name : names) {
        const int item = InsFabs->addItem(ui::InspectorItemKind::Text, name, node);
        InsFabs->setReadOnly(item, true);
        InsFabs->setTagString(item, TagPlayer);
    }
    PlayerNodeIndex = node;
    InsFabs->setItemExpanded(node, settings::read(settings::CalcPTree));
    InsFabs->setUpdatesEnabled(true);
}

void TfrmCalc::removePlayerNode()
{
    if (PlayerNodeIndex < 0)
        return;
    InsFabs->removeItemsFrom(PlayerNodeIndex);
    PlayerNodeIndex = -1;
}

void TfrmCalc::selectCatalogueItemQuietly(int item)
{
    m_quietCatalogue = true;
    InsFabs->selectItem(item);
    m_quietCatalogue = false;
}

void TfrmCalc::InsFabsSelectItem(int item)
{
    if (m_quietCatalogue || item < 0 || InsFabs->tagString(item) != TagPlayer)
        return;
    const calc::BusyCursor busy;
    m_shell.setComplexName(InsFabs->caption(item));
    showComplexCaption();
    RefreshComplex();
}

void TfrmCalc::InsFabsDblClick(int item)
{
    addFromCatalogue(item);
}

void TfrmCalc::InsFabsKeyPress(int item, int key)
{
    if (item < 0 || InsFabs->itemKind(item) != ui::InspectorItemKind::Spin)
        return;
    if (catalogueCount(InsFabs, item) < 1)
        InsFabs->setValue(item, QStringLiteral("1"));
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        addFromCatalogue(item);
}

void TfrmCalc::addFromCatalogue(int item)
{
    // Only station-type items add: they are the catalogue's spin items.
    if (item < 0 || InsFabs->itemKind(item) != ui::InspectorItemKind::Spin)
        return;
    bool ok = false;
    const int fabsId = InsFabs->tagString(item).toInt(&ok);
    if (!ok)
        return;
    const int count = std::max(1, catalogueCount(InsFabs, item));
    planner::StoreResult result;
    {
        const calc::BusyCursor busy;
        result = planner::addFactories(m_shell.database(), {m_shell.complexName(), m_shell.gameVariant()},
                                       fabsId, count);
    }
    InsFabs->setValue(item, QStringLiteral("1"));
    finishStoreAction(result);
}

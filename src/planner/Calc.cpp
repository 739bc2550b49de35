/*
 * Builds the planner window: a three-column splitter layout around its panes, with panel sizes
 * restored from the settings and saved back at close. Each pane signal is routed to a window
 * handler. refresh(parts) is the one place that reloads data. It reads the texts and reference
 * tables first, then the catalogue and the saved-complex names, then the complex's rows once, and
 * hands those rows to the grid, details, prices and economics panes. An event filter keeps the
 * economics grid and the prices panel equally high, and a flag stops the resizes this causes from
 * feeding back.
 */
#include "planner/Calc.h"

#include "base/Database.h"
#include "base/Game.h"
#include "base/LayoutReset.h"
#include "base/Settings.h"
#include "base/ShellContext.h"
#include "planner/Catalogue.h"
#include "planner/CataloguePane.h"
#include "planner/ComplexGrid.h"
#include "planner/ComplexGridPane.h"
#include "planner/ComplexNames.h"
#include "planner/Details.h"
#include "planner/DetailsPane.h"
#include "planner/EconomicsPane.h"
#include "planner/Prices.h"
#include "planner/PricesPane.h"
#include "planner/Selsector.h"
#include "ui/BusyCursor.h"
#include "ui/Grid.h"
#include "ui/Guarded.h"
#include "ui/Inspector.h"
#include "ui/MakeWidget.h"

#include <QEvent>
#include <QLocale>
#include <QSplitter>
#include <QVBoxLayout>

using namespace korvalt;
using korvalt::ui::panel;

TfrmCalc::TfrmCalc(ShellContext &shell, QWidget *parent)
    : MdiChild(QStringLiteral("frmCalc"), parent), m_shell(shell),
      m_sectorPicker([](ShellContext &s, QWidget *p) { return TfrmSelSector::pickSector(s, p); })
{
    setMaximizeOnActivate(true);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    // buildLayout must run before readSettings, because readSettings sizes the splitters and
    // inspectors that buildLayout creates.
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
    // The panes come first because the panels and splitters below wrap their widgets.
    m_catalogue = new planner::CataloguePane(this);
    m_complexGrid = new planner::ComplexGridPane(this);
    m_economics = new planner::EconomicsPane(this);
    m_details = new planner::DetailsPane(this);
    m_prices = new planner::PricesPane(this);

    PanFabs = panel(QStringLiteral("PanFabs"), m_catalogue->inspector());

    Splitter3 = new QSplitter(Qt::Vertical);
    Splitter3->setObjectName(QStringLiteral("Splitter3"));
    Splitter3->setHandleWidth(3);
    Splitter3->setChildrenCollapsible(false);
    Splitter3->addWidget(m_complexGrid->grid());
    Splitter3->addWidget(m_economics->grid());
    // Extra height goes to the complex grid; the economics grid keeps its size when the window
    // grows.
    Splitter3->setStretchFactor(0, 1);
    Splitter3->setStretchFactor(1, 0);
    PanCenter = panel(QStringLiteral("PanCenter"), Splitter3);

    PanDetals = panel(QStringLiteral("PanDetals"), m_details->inspector());
    PanPrice = panel(QStringLiteral("PanPrice"), m_prices->inspector());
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
    // Only the centre column takes extra width; the catalogue and right column keep theirs.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setStretchFactor(2, 0);
    // A QSplitter always hides the handle at index 0, so handle(2) is the visible handle between
    // the centre and right columns.
    Splitter1->handle(2)->setObjectName(QStringLiteral("Splitter4"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter1);

    setupMenus();

    // The pane signals run their handlers inside guarded(). The key handler is set directly
    // instead, because the bool that GridComplexKeyDown returns goes back to the pane.
    connect(m_catalogue, &planner::CataloguePane::addRequested, this,
            [this](int fabsId, int count) { guarded(this, [&] { addFromCatalogue(fabsId, count); }); });
    connect(m_catalogue, &planner::CataloguePane::savedComplexPicked, this,
            [this](const QString &name) { guarded(this, [&] { openSavedComplex(name); }); });
    m_complexGrid->setKeyHandler([this](QKeyEvent *event) { return GridComplexKeyDown(event); });
    connect(m_complexGrid, &planner::ComplexGridPane::mouseReleased, this,
            [this](QMouseEvent *event) { guarded(this, [&] { GridComplexMouseUp(event); }); });
    connect(m_complexGrid, &planner::ComplexGridPane::yieldEdited, this,
            [this](int row, const QVariant &value) { guarded(this, [&] { GridComplexEdit(row, value); }); });
    connect(m_details, &planner::DetailsPane::sunlightPicked, this,
            [this](int level) { guarded(this, [&] { InsDetalsEdit(level); }); });
    connect(m_prices, &planner::PricesPane::priceEdited, this, [this](int item, int wareId, int value) {
        guarded(this, [&] { InsPriceEdit(item, wareId, value); });
    });
    connect(m_prices, &planner::PricesPane::resetRequested, this,
            [this] { guarded(this, [this] { N4Click(); }); });

    // Whichever splitter moves, the economics grid and the prices panel stay equally high.
    m_economics->grid()->installEventFilter(this);
    PanPrice->installEventFilter(this);
}

void TfrmCalc::readSettings()
{
    // Read before any refresh, because building the complex grid takes the grouping from this
    // member.
    MinesGrouped = settings::read(settings::CalcGroupMines);
    holdViews();
    const int gridPriceHeight = storedLength(settings::CalcGridPriceHeight, Qt::Vertical);
    const int panFabsWidth = storedLength(settings::CalcPanFabsWidth, Qt::Horizontal);
    const int panRightWidth = storedLength(settings::CalcPanRightWidth, Qt::Horizontal);
    const int captionWidth = storedLength(settings::CalcPanFabsSplitterPosition, Qt::Horizontal);
    const int detailsCaptionWidth = storedLength(settings::CalcPanDetalsSplitterPosition, Qt::Horizontal);
    const int pricesCaptionWidth = storedLength(settings::CalcPanPriceSplitterPosition, Qt::Horizontal);

    // The window is sized from the stored lengths plus fixed room for the centre. For example,
    // side widths of 200 and 250 give a width of 1050; a price height of 220 gives a height of
    // 620.
    resize(panFabsWidth + panRightWidth + 600, gridPriceHeight + 400);
    Splitter1->setSizes({panFabsWidth, 600, panRightWidth});
    // Both vertical splitters get the same split, so the economics grid and the prices panel start
    // equally high.
    Splitter3->setSizes({400, gridPriceHeight});
    Splitter2->setSizes({400, gridPriceHeight});
    m_catalogue->inspector()->setCaptionWidth(captionWidth);
    m_details->inspector()->setCaptionWidth(detailsCaptionWidth);
    m_prices->inspector()->setCaptionWidth(pricesCaptionWidth);
}

bool TfrmCalc::resetLayout()
{
    // Only the side widths are reset; the centre keeps its present width, and never less than 1.
    const int centre = std::max(1, Splitter1->sizes().value(1));
    const int fabs = layout::resetValue(settings::CalcPanFabsWidth);
    const int right = layout::resetValue(settings::CalcPanRightWidth);
    Splitter1->setSizes({fabs, centre, right});
    const int price = layout::resetValue(settings::CalcGridPriceHeight);
    const QList<int> heights = Splitter3->sizes();
    const int total = heights.value(0) + heights.value(1);
    // Splitter3 keeps its total height and gives the price part its default. For example, a total
    // of 700 with a default of 250 gives {450, 250}; if the default exceeds the total, the upper
    // grid still gets 1.
    Splitter3->setSizes({std::max(1, total - price), price});
    // Splitter2 is then matched to the new economics grid height.
    pairPriceHeights(m_economics->grid());
    m_catalogue->inspector()->setCaptionWidth(layout::resetValue(settings::CalcPanFabsSplitterPosition));
    m_details->inspector()->setCaptionWidth(layout::resetValue(settings::CalcPanDetalsSplitterPosition));
    m_prices->inspector()->setCaptionWidth(layout::resetValue(settings::CalcPanPriceSplitterPosition));
    return true;
}

void TfrmCalc::formClose()
{
    settings::write(settings::CalcPanFabsWidth, Splitter1->sizes().value(0));
    settings::write(settings::CalcGridPriceHeight, Splitter3->sizes().value(1));
    settings::write(settings::CalcPanRightWidth, Splitter1->sizes().value(2));
    settings::write(settings::CalcPanFabsSplitterPosition, m_catalogue->inspector()->captionWidth());
    settings::write(settings::CalcPanDetalsSplitterPosition, m_details->inspector()->captionWidth());
    settings::write(settings::CalcPanPriceSplitterPosition, m_prices->inspector()->captionWidth());
    // The tree's open state is stored only while the catalogue has a saved node (index 0 or more);
    // otherwise the stored value is left as it was.
    if (m_catalogue->savedNode() >= 0)
        settings::write(settings::CalcPTree, m_catalogue->isSavedNodeExpanded());
}

void TfrmCalc::pairPriceHeights(QWidget *resized)
{
    // setSizes on the other splitter resizes the other watched widget, which raises its own Resize
    // event and calls back here; the flag makes that nested call return at once.
    if (m_pairingHeights)
        return;
    m_pairingHeights = true;
    QSplitter *other = resized == m_economics->grid() ? Splitter2 : Splitter3;
    const QList<int> sizes = other->sizes();
    const int height = resized->height();
    // Nothing is set when the heights already match. For example, with the economics grid at 180
    // and Splitter2 at {500, 220}, the total of 720 becomes {540, 180}.
    if (sizes.size() == 2 && sizes[1] != height) {
        const int total = sizes[0] + sizes[1];
        other->setSizes({std::max(1, total - height), height});
    }
    m_pairingHeights = false;
}

bool TfrmCalc::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the two watched widgets trigger pairing; every event still goes on to the
    // base filter.
    if (event->type() == QEvent::Resize && (watched == m_economics->grid() || watched == PanPrice))
        pairPriceHeights(static_cast<QWidget *>(watched));
    return MdiChild::eventFilter(watched, event);
}

// --- what is shown again -------------------------------------------------------------

void TfrmCalc::refresh(int parts)
{
    const ui::BusyCursor busy;
    const QSqlDatabase db = m_shell.database();
    const QString language = m_shell.languageCode();
    // The texts are also read again when the shell's language changed since the last read. The
    // economics texts are built from m_texts, so they must come after its reset.
    if ((parts & Reference) || m_texts.languageCode() != language) {
        // The texts are read again from the language file at every activation.
        m_texts.reset(language);
        m_economicsTexts = planner::EconomicsTexts::read([this](const char *key) { return m_texts(key); });
        applyActivationCaptions();
    }
    if (parts & Reference)
        m_reference = planner::ReferenceData::load(db);
    if (parts & Catalogue)
        m_catalogue->showTypes(planner::loadCatalogue(db, language));
    // Without the SavedComplexes bit, as in an activation, fillSavedComplexes reads the names
    // again only if the file's data version moved.
    if (parts & (Reference | SavedComplexes))
        fillSavedComplexes(parts & SavedComplexes);
    if (parts & Reference) {
        showComplexCaption();
        // The current saved complex is shown selected in its node when the node is open.
        m_catalogue->markSavedComplex(m_shell.complexName());
    }
    // Stops here when the caller asked for no complex part, such as a catalogue-only refresh.
    if (!(parts & Complex))
        return;

    // The complex's rows are read once, whatever shows them.
    m_rows = planner::ComplexRows::load(db, m_shell.complexName());
    if (parts & Grid) {
        planner::ComplexGridInput input;
        input.stations = m_rows.stations;
        input.prices = m_rows.prices;
        // The grid gets a pointer to the member reference data, which stays in place for the
        // window's life.
        input.reference = &m_reference;
        input.languageCode = language;
        input.minesGrouped = MinesGrouped;
        input.sortMines = planner::readSortMinesSetting();
        m_complexGrid->show(planner::buildComplexGrid(input), m_texts);
    }
    // The game variant changes the details and the economics, but not the grid or the prices.
    const QString game = m_shell.gameVariant();
    if (parts & Details)
        m_details->show(planner::InsDetalsData(m_rows, m_reference, language, game), m_texts);
    if (parts & Prices)
        m_prices->show(planner::FillInsPrice(m_rows, m_reference, language), m_texts);
    if (parts & Economics) {
        // The economics may fail on broken reference data; the station list stays usable.
        guarded(this, [&] {
            try {
                m_economics->show(planner::FillGridPrice(m_rows, m_reference, language, game,
                                                         QLocale::system(), m_economicsTexts),
                                  m_economicsTexts);
            } catch (...) {
                m_economics->clear();
                throw;
            }
        });
    }
}

void TfrmCalc::formActivate()
{
    // Every activation reloads the reference tables, the catalogue and the whole complex.
    refresh(Everything);
}

void TfrmCalc::showComplexCaption()
{
    const QString name = m_shell.complexName();
    // The working complex is captioned with the text txt048 rather than its stored name.
    setWindowTitle(name == FreeComplexName ? m_texts("txt048") : name);
}

// --- catalogue -----------------------------------------------------------------------

void TfrmCalc::fillSavedComplexes(bool namesChanged)
{
    const QSqlDatabase db = m_shell.database();
    // Changes another program committed move the file's data version on.
    const QVariant version = scalar(db, QStringLiteral("PRAGMA data_version"));
    // The names are read again when asked, when they were never read (null version), or when the
    // data version differs from the one stored.
    if (namesChanged || m_savedNamesVersion.isNull() || version != m_savedNamesVersion) {
        m_savedNames = planner::savedComplexNames(db);
        m_savedNamesVersion = version;
    }
    QString caption;
    // With no saved complexes, the caption stays empty; a blank caption from the database falls
    // back to the text txt058.
    if (!m_savedNames.isEmpty()) {
        caption = planner::savedComplexesCaption(db, m_shell.languageCode());
        if (caption.isEmpty())
            caption = m_texts("txt058");
    }
    m_catalogue->showSavedComplexes(caption, m_savedNames, settings::read(settings::CalcPTree));
}

void TfrmCalc::openSavedComplex(const QString &name)
{
    const ui::BusyCursor busy;
    // Only the complex parts are refreshed, because switching complexes leaves the reference data
    // and the catalogue as they are.
    m_shell.setComplexName(name);
    showComplexCaption();
    refresh(Complex);
}

void TfrmCalc::addFromCatalogue(int fabsId, int count)
{
    planner::StoreResult result;
    {
        const ui::BusyCursor busy;
        result = planner::addFactories(m_shell.database(), {m_shell.complexName(), m_shell.gameVariant()},
                                       fabsId, count);
    }
    finishStoreAction(result);
}

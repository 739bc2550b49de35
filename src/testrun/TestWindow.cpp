/*
 * Drives the test-run window. It lays out three grids above three inspectors inside splitters,
 * restores their sizes, and on each activation reloads the setup from the database and resets the
 * run. A timer runs for the window's whole life; its ticks step the run only while it is started,
 * and after each step the grids and controls are refreshed. The left inspector's toolbars set the
 * tick interval, start, pause or reset the run, and set the sale mode, while its combos after the
 * fixed items switch selling for each end product. An event filter keeps the side panels of the
 * top and bottom rows at equal widths.
 */
#include "testrun/TestWindow.h"

#include "base/LanguageFile.h"
#include "base/LayoutReset.h"
#include "base/Settings.h"
#include "base/ShellContext.h"
#include "testrun/TestRunIcons.h"
#include "testrun/TestSetup.h"
#include "ui/BusyCursor.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/Guarded.h"
#include "ui/Inspector.h"
#include "ui/MakeWidget.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace korvalt;
using korvalt::ui::panel;
using namespace korvalt::testrun;

namespace {

// buildInsLeft adds exactly nine items (Nx01, tbSpeed, tbStart, Nx02 to Nx05, Nx06, tbTorg). The
// sell items are removed and recognised by this index, so adding a fixed item means raising this
// number.
constexpr int FixedLeftItems = 9; // InsLeft's items before the sell items
constexpr int HandleWidth = 4;
// The size the stored panel widths and heights are laid out against when settings are read.
constexpr int DesignWidth = 1220;
constexpr int DesignHeight = 667;

// Both the speed button's value and the timer interval in milliseconds. The buttons are 1000, 100,
// 20 and 10 ms, shown as x1, x10, x50 and x100 (1000 / 20 = 50), so the default of 100 ms is x10.
const QString SpeedDefault = QStringLiteral("100");
// Toolbar button values; clicks are told apart by comparing against these strings.
const QString Started = QStringLiteral("start");
const QString Paused = QStringLiteral("0");
const QString ResetButton = QStringLiteral("reset");
const QString Permanently = QStringLiteral("permanently");
const QString Random = QStringLiteral("random");

QString langText(const LanguageFile &lf, const char *key)
{
    return lf.text("frmComplex", key);
}

QSplitter *row(const QString &name, QWidget *left, QWidget *centre, QWidget *right, const char *leftHandle,
               const char *rightHandle)
{
    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(name);
    splitter->setHandleWidth(HandleWidth);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(left);
    splitter->addWidget(centre);
    splitter->addWidget(right);
    // Only the centre widget takes extra width, so the side panels keep their sizes when the
    // window is resized.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 0);
    // A QSplitter's handle 0 is never shown; handles 1 and 2 are the ones between the three
    // widgets.
    splitter->handle(1)->setObjectName(QLatin1String(leftHandle));
    splitter->handle(2)->setObjectName(QLatin1String(rightHandle));
    return splitter;
}

} // namespace

TfrmComplex::TfrmComplex(ShellContext &shell, const QString &complexName, QWidget *parent)
    : MdiChild(QStringLiteral("frmComplex"), parent), m_shell(shell), TestedComplexName(complexName)
{
    setMaximizeOnActivate(true);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    // Layout first, because readSettings sizes the splitters that buildLayout creates.
    buildLayout();
    readSettings();

    // Enabled for the window's whole life; a tick does nothing while the run is paused.
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(SpeedDefault.toInt());
    // Each tick runs inside guarded, like the toolbar handlers do.
    connect(Timer, &QTimer::timeout, this, [this] { guarded(this, [this] { TimerTimer(); }); });
    Timer->start();
}

TfrmComplex::~TfrmComplex() = default;

// --- layout and settings -----------------------------------------------------------

void TfrmComplex::buildLayout()
{
    // Must come first: the panels below wrap GridWare, GridSecond and GridResurs.
    setupGrids();
    PanLeft = panel(QStringLiteral("PanLeft"), GridWare);
    PanCenter = panel(QStringLiteral("PanCenter"), GridSecond);
    PanRight = panel(QStringLiteral("PanRight"), GridResurs);
    PanTop = row(QStringLiteral("PanTop"), PanLeft, PanCenter, PanRight, "SplitterLeft", "SplitterRight");

    InsLeft = new ui::Inspector;
    InsLeft->setObjectName(QStringLiteral("InsLeft"));
    InsLeft->setCaptionWidth(224);
    InsLeft->setCaptionsSpanEmptyValues(true);
    buildInsLeft();
    // Called before the bottom panels are built, because they wrap InsCenter and InsRight.
    setupPlanInspectors();
    PanDownLeft = panel(QStringLiteral("PanDownLeft"), InsLeft);
    PanDownCenter = panel(QStringLiteral("PanDownCenter"), InsCenter);
    PanDownRight = panel(QStringLiteral("PanDownRight"), InsRight);
    PanDown = row(QStringLiteral("PanDown"), PanDownLeft, PanDownCenter, PanDownRight, "SplitDownLeft",
                  "SplitDownRight");

    Splitter1 = new QSplitter(Qt::Vertical);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(HandleWidth);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(PanTop);
    Splitter1->addWidget(PanDown);
    // The top row takes any extra height; the bottom row keeps its own.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter1);

    // The top and the bottom row of panels keep the same left and right widths.
    for (QWidget *p : {PanLeft, PanRight, PanDownLeft, PanDownRight})
        p->installEventFilter(this);
}

void TfrmComplex::buildInsLeft()
{
    using ui::InspectorItemKind;
    auto named = [this](int item, const char *name) {
        InsLeft->setItemName(item, QLatin1String(name));
        return item;
    };
    Nx01 = named(InsLeft->addItem(InspectorItemKind::Text), "Nx01");
    tbSpeed = named(InsLeft->addItem(InspectorItemKind::Toolbar, QString(), Nx01), "tbSpeed");
    InsLeft->setToolbarButtons(
        tbSpeed, {QStringLiteral("1000"), QStringLiteral("100"), QStringLiteral("20"), QStringLiteral("10")},
        42);
    for (int button = 0; button < 4; ++button)
        InsLeft->setToolbarIcon(tbSpeed, button, testrun_icons::speed(button));
    tbStart = named(InsLeft->addItem(InspectorItemKind::Toolbar, QString(), Nx01), "tbStart");
    InsLeft->setToolbarButtons(tbStart, {Started, Paused, ResetButton}, 56);
    Nx02 = named(InsLeft->addItem(InspectorItemKind::Text, QString(), Nx01), "Nx02");
    InsLeft->setBold(Nx02, true);
    InsLeft->setValueAlignment(Nx02, Qt::AlignHCenter);
    for (const char *name : {"Nx03", "Nx04", "Nx05"}) {
        const int item = named(InsLeft->addItem(InspectorItemKind::Number, QString(), Nx01), name);
        InsLeft->setBold(item, true);
        InsLeft->setValueAlignment(item, Qt::AlignRight);
        InsLeft->setDecimals(item, 2);
        InsLeft->setValue(item, QStringLiteral("0"));
    }
    // The loop above does not keep the indexes it adds, so they are looked up by name.
    Nx03 = InsLeft->indexOfName(QStringLiteral("Nx03"));
    Nx04 = InsLeft->indexOfName(QStringLiteral("Nx04"));
    Nx05 = InsLeft->indexOfName(QStringLiteral("Nx05"));
    // Added without a parent item, so it starts a second group alongside Nx01.
    Nx06 = named(InsLeft->addItem(InspectorItemKind::Text), "Nx06");
    tbTorg = named(InsLeft->addItem(InspectorItemKind::Toolbar, QString(), Nx06), "tbTorg");
    InsLeft->setToolbarButtons(tbTorg, {Permanently, Random}, 84);
    InsLeft->setItemExpanded(Nx01, true);
    InsLeft->setItemExpanded(Nx06, true);
    InsLeft->setValue(tbSpeed, SpeedDefault);
    InsLeft->setValue(tbStart, Paused);
    InsLeft->setValue(tbTorg, Permanently);
    // Uses the shell's language, because m_languageCode is set only by the first reset.
    InsLeft->setValue(Nx02, m_run.clock().text(m_shell.languageCode()));

    // The clicked button's value string is passed on, and insLeftToolbarClicked compares it with
    // the constants above.
    connect(InsLeft, &ui::Inspector::toolbarClicked, this, [this](int item, const QString &button) {
        guarded(this, [&] { insLeftToolbarClicked(item, button); });
    });
    connect(InsLeft, &ui::Inspector::edited, this,
            [this](int item, const QString &) { guarded(this, [&] { insLeftEdited(item); }); });
}

void TfrmComplex::readSettings()
{
    holdViews();
    const int down = storedLength(settings::ComplexPanDownHeight, Qt::Vertical);
    const int left = storedLength(settings::ComplexPanLeftWidth, Qt::Horizontal);
    const int right = storedLength(settings::ComplexPanRightWidth, Qt::Horizontal);
    // Worked example: with left 300 and right 250, the centre gets 1220 - 300 - 250 - 8 = 662.
    // With a down height of 200, the top row gets 667 - 200 - 4 = 463.
    resize(DesignWidth, DesignHeight);
    const int centre = std::max(1, DesignWidth - left - right - 2 * HandleWidth);
    PanTop->setSizes({left, centre, right});
    PanDown->setSizes({left, centre, right});
    Splitter1->setSizes({std::max(1, DesignHeight - down - HandleWidth), down});
}

bool TfrmComplex::resetLayout()
{
    // Each row keeps its current total width; only the split changes, and the centre absorbs the
    // difference but never drops below 1.
    const int left = layout::resetValue(settings::ComplexPanLeftWidth);
    const int right = layout::resetValue(settings::ComplexPanRightWidth);
    const int down = layout::resetValue(settings::ComplexPanDownHeight);
    for (QSplitter *splitter : {PanTop, PanDown}) {
        const QList<int> sizes = splitter->sizes();
        const int total = sizes.value(0) + sizes.value(1) + sizes.value(2);
        splitter->setSizes({left, std::max(1, total - left - right), right});
    }
    const QList<int> heights = Splitter1->sizes();
    Splitter1->setSizes({std::max(1, heights.value(0) + heights.value(1) - down), down});
    // Always reports that a layout was reset.
    return true;
}

void TfrmComplex::formClose()
{
    settings::write(settings::ComplexPanDownHeight, Splitter1->sizes().value(1));
    // Only PanTop's widths are saved; pairWidths keeps PanDown's side panels equal to them.
    settings::write(settings::ComplexPanLeftWidth, PanTop->sizes().value(0));
    settings::write(settings::ComplexPanRightWidth, PanTop->sizes().value(2));
}

bool TfrmComplex::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched->isWidgetType()) {
        pairWidths(static_cast<QWidget *>(watched));
        gridResized(watched);
    } else if (event->type() == QEvent::MouseButtonPress &&
               (watched == InsCenter->viewport() || watched == InsRight->viewport()))
        updatePopupItems();
    return MdiChild::eventFilter(watched, event);
}

void TfrmComplex::pairWidths(QWidget *resized)
{
    // setSizes on the other splitter resizes its side panel, which comes back through this filter;
    // m_pairing stops that re-entry.
    if (m_pairing ||
        !(resized == PanLeft || resized == PanRight || resized == PanDownLeft || resized == PanDownRight))
        return;
    const bool top = resized == PanLeft || resized == PanRight;
    const int index = resized == PanLeft || resized == PanDownLeft ? 0 : 2;
    QSplitter *other = top ? PanDown : PanTop;
    QList<int> sizes = other->sizes();
    const int width = (top ? PanTop : PanDown)->sizes().value(index);
    // Stops when the widths already match, which also ends any chain of resizes, and when the
    // width is not yet laid out (0).
    if (sizes.size() != 3 || sizes[index] == width || width <= 0)
        return;
    m_pairing = true;
    // The centre absorbs the change. For example, the other row has {300, 600, 250} and the left
    // width is now 350: the centre becomes 600 + 300 - 350 = 550.
    sizes[1] = std::max(1, sizes[1] + sizes[index] - width);
    sizes[index] = width;
    other->setSizes(sizes);
    m_pairing = false;
}

// --- activation and reset ----------------------------------------------------------

void TfrmComplex::formActivate()
{
    // Every activation starts the run over from what is currently in the database.
    ResetComplexTest();
}

void TfrmComplex::ResetComplexTest()
{
    // Paused before the reload, so a tick cannot step a run whose state is being replaced.
    m_run.setStarted(false);
    InsLeft->setValue(tbStart, Paused);
    const ui::BusyCursor busy;

    m_languageCode = m_shell.languageCode();
    const LanguageFile lf(m_languageCode);
    // Reads afresh each time, so edits made to the complex elsewhere appear after the next
    // activation.
    const TestSetup setup =
        loadTestSetup(m_shell.database(), TestedComplexName, m_languageCode, m_shell.gameVariant());
    setWindowTitle(langText(lf, "txt001") + QLatin1Char(' ') + TestedComplexName);
    // Loaded before the grids and sell items are filled, since all of them read m_run's state.
    m_run.load(setup);

    FillProductGrid(Section::EndProducts);
    FillProductGrid(Section::Intermediates);
    FillGridResurs();
    // Rebuilds the sell items from the newly loaded end products, so it must come after load.
    ApplyComplexTestLanguage();
    InsLeft->setValue(tbSpeed, SpeedDefault);
    InsLeft->setValue(tbStart, Paused);
    InsLeft->setValue(tbTorg, Permanently);
    FillIntermediateTrade();
    FillResourcePurchase();
    // Puts the timer back to the default speed, matching the speed toolbar's value set above.
    Timer->setInterval(SpeedDefault.toInt());
    N1->setText(langText(lf, "txt029"));
    N2->setText(N1->text());
    showControls();
    // Shown last, after the window has been filled.
    sayIdleStations(setup.idleStations);
}

void TfrmComplex::sayIdleStations(const QStringList &idle)
{
    // Once: every activation resets the run, and the same news each time is none.
    if (idle.isEmpty() || idle == m_idleStationsSaid)
        return;
    m_idleStationsSaid = idle;
    const LanguageFile lf(m_languageCode);
    dialogs::message(this, langText(lf, "txt038") + QLatin1Char('\n') + idle.join(QLatin1Char('\n')),
                     langText(lf, "txt039"), MsgIcon::Warning, MsgButtons::Ok);
}

void TfrmComplex::ApplyComplexTestLanguage()
{
    const LanguageFile lf(m_languageCode);
    InsLeft->setCaption(Nx01, langText(lf, "txt009"));
    InsLeft->setCaption(tbSpeed, langText(lf, "txt010"));
    InsLeft->setCaption(tbStart, langText(lf, "txt011"));
    // Word pictures exist only for the languages wordText knows; for any other language the
    // buttons keep their present pictures.
    if (!testrun_icons::wordText(testrun_icons::Start, m_languageCode).isEmpty()) {
        const testrun_icons::Word startWords[] = {testrun_icons::Start, testrun_icons::Stop,
                                                  testrun_icons::Reset};
        for (int button = 0; button < 3; ++button)
            InsLeft->setToolbarIcon(tbStart, button, testrun_icons::word(startWords[button], m_languageCode));
        InsLeft->setToolbarIcon(tbTorg, 0, testrun_icons::word(testrun_icons::Permanently, m_languageCode));
        InsLeft->setToolbarIcon(tbTorg, 1, testrun_icons::word(testrun_icons::Random, m_languageCode));
    }
    InsLeft->setCaption(Nx02, langText(lf, "txt012"));
    InsLeft->setCaption(Nx03, langText(lf, "txt013"));
    InsLeft->setCaption(Nx04, langText(lf, "txt014"));
    InsLeft->setCaption(Nx05, langText(lf, "txt016"));
    const QString credits = langText(lf, "txt015");
    for (int item : {Nx03, Nx04, Nx05})
        InsLeft->setSuffix(item, credits);
    InsLeft->setCaption(Nx06, langText(lf, "txt017"));
    InsLeft->setCaption(tbTorg, langText(lf, "txt018"));

    // One sell item per end product, every one on "sell".
    InsLeft->removeItemsFrom(FixedLeftItems);
    const QStringList choices{langText(lf, "txt007"), langText(lf, "txt008")};
    for (const ProductStock &product : m_run.state().endProducts) {
        const int item = InsLeft->addItem(ui::InspectorItemKind::Combo, product.name);
        InsLeft->setTagString(item, QString::number(product.wareId));
        InsLeft->setComboItems(item, choices);
        InsLeft->setComboIndex(item, 0);
    }
}

// --- the run's controls ------------------------------------------------------------

void TfrmComplex::TimerTimer()
{
    // Ticks keep coming while the run is paused; they return here without changing anything.
    if (!m_run.started())
        return;
    // The guard refreshes the display even when step throws, so the window shows the run's state
    // before the exception reaches guarded.
    const auto show = qScopeGuard([this] { showRun(); });
    m_run.step();
}

void TfrmComplex::showRun()
{
    showProducts(Section::EndProducts);
    showProducts(Section::Intermediates);
    showResources();
    showPlan();
    showControls();
}

void TfrmComplex::showControls()
{
    InsLeft->setValue(Nx02, m_run.clock().text(m_languageCode));
    InsLeft->setValue(Nx03, QString::number(m_run.state().money.income()));
    InsLeft->setValue(Nx04, QString::number(m_run.state().money.expenses()));
    InsLeft->setValue(Nx05, QString::number(m_run.state().money.profit()));
    // The run can pause itself, so the start toolbar is moved back to paused to match.
    if (!m_run.started() && InsLeft->value(tbStart) == Started)
        InsLeft->setValue(tbStart, Paused);
}

void TfrmComplex::insLeftToolbarClicked(int item, const QString &button)
{
    if (item == tbSpeed) {
        // The button's value is the interval in milliseconds.
        Timer->setInterval(button.toInt());
    } else if (item == tbStart) {
        // Reset reloads everything; the other two buttons only start or pause the run, keeping its
        // state.
        if (button == ResetButton)
            ResetComplexTest();
        else
            m_run.setStarted(button == Started);
    } else if (item == tbTorg) {
        // Any value other than Random selects Permanently.
        m_run.setSaleMode(button == Random ? SaleMode::Random : SaleMode::Permanently);
    }
}

void TfrmComplex::insLeftEdited(int item)
{
    // Only the sell combos, at FixedLeftItems and above, switch selling.
    if (item < FixedLeftItems)
        return;
    const int wareId = InsLeft->tagString(item).toInt();
    const QVector<ProductStock> &products = m_run.state().endProducts;
    // Matched by the ware id in the tag; setSells takes the product's position in endProducts, and
    // index 0 means sell.
    for (int i = 0; i < products.size(); ++i) {
        if (products[i].wareId == wareId)
            m_run.setSells(i, InsLeft->comboIndex(item) == 0);
    }
}

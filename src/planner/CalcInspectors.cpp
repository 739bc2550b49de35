/*
 * Builds and drives the planner window's two inspectors: the details panel (sector, sunlight
 * level, station totals) and the price panel (one spin per ware, grouped by kind). setupInspectors
 * wires the inspectors' edit and context-menu signals once, and the Fill methods rebuild their
 * items from planner queries. Edits run back through planner calls: a sunlight change refreshes
 * the whole complex, while a price change or a reset refreshes the price grid. SunlightItem, set
 * by FillInsDetals, is the index the details handler compares against, so it must match the
 * current fill.
 */
#include "planner/Calc.h"

#include "planner/CalcSupport.h"
#include "planner/Details.h"
#include "planner/Prices.h"
#include "planner/Sunlight.h"
#include "ui/Guarded.h"
#include "base/ShellContext.h"
#include "ui/Dialogs.h"
#include "ui/Inspector.h"

#include <QMenu>

using namespace korvalt;

namespace {
constexpr int DetailsCaptionWidth = 170;
constexpr int PriceCaptionWidth = 160;
} // namespace

void TfrmCalc::setupInspectors()
{
    // The caption widths are fixed at setup; each Fill clears only the items, so these widths stay
    // in force across refills.
    InsDetals->setCaptionWidth(DetailsCaptionWidth);
    InsPrice->setCaptionWidth(PriceCaptionWidth);

    // The sunlight item is the only item of the details that can change. The
    // window is rebuilt after the change has left the item's own handler.
    connect(InsDetals, &ui::Inspector::edited, this, [this](int item, const QString &) {
        // Every details edit arrives here, and all items except the sunlight combo are ignored;
        // the edited text is unused because the level is read as a combo index instead.
        if (item != SunlightItem)
            return;
        // The index is read at signal time and captured by value, so the queued call still has the
        // chosen level even if the inspector is refilled before the call runs.
        const int level = InsDetals->comboIndex(item);
        QMetaObject::invokeMethod(
            this, [this, level] { guarded(this, [&] { InsDetalsEdit(level); }); }, Qt::QueuedConnection);
    });

    // Price edits are handled at once, unlike the queued sunlight edit, because InsPriceEdit
    // changes only the edited item and the price grid.
    connect(InsPrice, &ui::Inspector::edited, this,
            [this](int item, const QString &value) { guarded(this, [&] { InsPriceEdit(item, value); }); });

    // The menu is parented to the window, so Qt deletes it with the window.
    PMInsPrise = new QMenu(this);
    PMInsPrise->setObjectName(QStringLiteral("PMInsPrise"));
    N4 = PMInsPrise->addAction(calc::defaultText("txt057"));
    N4->setObjectName(QStringLiteral("N4"));
    connect(N4, &QAction::triggered, this, [this] { guarded(this, [this] { N4Click(); }); });
    // With a custom policy, the inspector emits customContextMenuRequested instead of showing a
    // default menu; InsPriceContextMenu then pops up PMInsPrise.
    InsPrice->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(InsPrice, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { guarded(this, [&] { InsPriceContextMenu(position); }); });
}

// --- details ---------------------------------------------------------------------------

void TfrmCalc::FillInsDetals()
{
    InsDetals->clearItems();
    // Resetting before the early return means a stale index from an earlier fill can never match
    // an edited item while the panel is empty.
    SunlightItem = -1;
    const planner::DetailsData data =
        planner::InsDetalsData(m_shell.database(), m_shell.complexName(), m_reference, m_shell.languageCode(),
                               m_shell.gameVariant());
    // Updates are only disabled after this check, so an empty result never leaves the inspector
    // frozen.
    if (data.empty)
        return;
    const calc::Texts text(m_shell.languageCode());
    InsDetals->setUpdatesEnabled(false);

    const int sector = InsDetals->addItem(
        ui::InspectorItemKind::Text, planner::detailsSectorCaption(data, text("txt060"), text("txt037")));
    // The sector item's tag holds the sector id as text.
    InsDetals->setTagString(sector, QString::number(data.sectorId));
    SunlightItem = InsDetals->addItem(ui::InspectorItemKind::Combo, text("txt038"), sector);
    InsDetals->setComboItems(SunlightItem, data.sunlightLevels);
    // An index beyond the game's levels shows no level until one is picked.
    InsDetals->setComboIndex(SunlightItem, data.sunlightChoice.value_or(-1));

    const int general = InsDetals->addItem(ui::InspectorItemKind::Text, text("txt039"));
    const int total = InsDetals->addItem(ui::InspectorItemKind::Text, text("txt040"), general);
    InsDetals->setValue(total, QString::number(data.totalStations));

    // The group caption shows the passed station total, not the number of children. For example,
    // count 7 spread over two station kinds gives "caption (7)" with two child rows. A group with
    // no stations gets no item at all.
    const auto addGroup = [this](const QString &caption, int count,
                                 const std::vector<planner::DetailsStation> &stations) {
        if (stations.empty())
            return;
        const int group = InsDetals->addItem(ui::InspectorItemKind::Text,
                                             QStringLiteral("%1 (%2)").arg(caption).arg(count));
        for (const planner::DetailsStation &station : stations) {
            const int item = InsDetals->addItem(ui::InspectorItemKind::Text, station.caption, group);
            InsDetals->setValue(item, QString::number(station.count));
        }
    };
    addGroup(text("txt041"), data.endProductStations, data.endProducts);
    addGroup(text("txt042"), data.intermediateStations, data.intermediates);

    // Every item is expanded, leaves included, so the whole tree is open after a fill.
    for (int i = 0; i < InsDetals->itemCount(); ++i)
        InsDetals->setItemExpanded(i, true);
    InsDetals->setUpdatesEnabled(true);
}

void TfrmCalc::InsDetalsEdit(int level)
{
    // A negative level comes from the combo showing no choice (value_or(-1)), so nothing is
    // written.
    if (level < 0)
        return;
    InsDetals->setFocus();
    planner::SunlightResult result;
    {
        // The busy cursor lives only in this block, so it is gone before any message box or the
        // refresh.
        const calc::BusyCursor busy;
        result = planner::SetSunlightByHand(m_shell.database(), m_shell.complexName(), m_shell.gameVariant(),
                                            level);
    }
    // Even when the station is missing, the complex is still refreshed so the window shows what
    // the database now holds.
    if (result.status == planner::SunlightStatus::StationMissing)
        showStationNotFound();
    RefreshComplex();
}

void TfrmCalc::SelectSector()
{
    // Without a picker, sector id 0 is passed on to planner::SelectSector.
    const int sectorId = m_sectorPicker ? m_sectorPicker(m_shell, this) : 0;
    planner::SunlightResult result;
    {
        const calc::BusyCursor busy;
        result =
            planner::SelectSector(m_shell.database(), m_shell.complexName(), m_shell.gameVariant(), sectorId);
    }
    // Only Applied and StationMissing refresh the complex. NoChoice does nothing, and NoSunlight
    // shows an error without touching the window.
    switch (result.status) {
    case planner::SunlightStatus::Applied:
        RefreshComplex();
        break;
    case planner::SunlightStatus::NoChoice:
        break;
    case planner::SunlightStatus::NoSunlight: {
        const calc::Texts text(m_shell.languageCode());
        dialogs::message(this, text("txt061"), text("txt011"), MsgIcon::Error);
        break;
    }
    case planner::SunlightStatus::StationMissing:
        showStationNotFound();
        RefreshComplex();
        break;
    }
}

// --- prices ----------------------------------------------------------------------------

void TfrmCalc::FillInsPrice()
{
    InsPrice->clearItems();
    const std::vector<planner::PriceGroup> groups =
        planner::FillInsPrice(m_shell.database(), m_shell.complexName(), m_reference, m_shell.languageCode());
    // An empty result leaves the cleared inspector empty, and updates are never disabled.
    if (groups.empty())
        return;
    const calc::Texts text(m_shell.languageCode());
    InsPrice->setUpdatesEnabled(false);
    for (const planner::PriceGroup &group : groups) {
        const int header =
            InsPrice->addItem(ui::InspectorItemKind::Text, text(planner::priceGroupKey(group.kind)));
        for (const planner::PriceItem &price : group.items) {
            const int item = InsPrice->addItem(ui::InspectorItemKind::Spin, price.caption, header);
            // A stored price outside the ware's range is shown as it is.
            InsPrice->setSpinRange(item, std::min(price.minimum, price.value),
                                   std::max(price.maximum, price.value));
            InsPrice->setValue(item, QString::number(price.value));
            InsPrice->setTagString(item, QString::number(price.wareId));
            // With typing and paste off, values can only change through the spin steps, one edited
            // signal per step.
            InsPrice->setSpinTyping(item, false);
            InsPrice->setSpinPaste(item, false);
            InsPrice->setReadOnly(item, !price.editable);
            // The ware's own range is kept here so InsPriceEdit can narrow the widened spin range
            // back after a write.
            InsPrice->setItemData(item, QVariantList{price.minimum, price.maximum});
        }
        InsPrice->setItemExpanded(header, true);
    }
    InsPrice->setUpdatesEnabled(true);
}

void TfrmCalc::InsPriceEdit(int item, const QString &value)
{
    bool ok = false;
    // Header items carry no tag, so the conversion fails for them and they are ignored.
    const int wareId = InsPrice->tagString(item).toInt(&ok);
    if (!ok)
        return;
    const std::optional<int> stored =
        planner::SetWarePrice(m_shell.database(), m_shell.complexName(), wareId, value.toInt());
    // When nothing was stored, the item keeps its edited value and the grid is not refreshed.
    if (!stored)
        return;
    // Once written, the price keeps to the ware's range.
    const QVariantList range = InsPrice->itemData(item).toList();
    // For example, a spin widened to 100..600 goes back to 100..500 once a new price is written.
    if (range.size() == 2)
        InsPrice->setSpinRange(item, range[0].toInt(), range[1].toInt());
    // The shown value is replaced by what SetWarePrice reports as stored, which can differ from
    // the value that was sent.
    InsPrice->setValue(item, QString::number(*stored));
    FillGridPrice();
}

void TfrmCalc::InsPriceContextMenu(const QPoint &position)
{
    // The reset entry is disabled when the price inspector is empty.
    N4->setEnabled(InsPrice->itemCount() > 0);
    // The position is mapped from the viewport's coordinates to the screen.
    PMInsPrise->popup(InsPrice->viewport()->mapToGlobal(position));
}

void TfrmCalc::N4Click()
{
    {
        const calc::BusyCursor busy;
        planner::ResetAllPrices(m_shell.database(), m_shell.complexName());
    }
    // Both the inspector and the grid are refilled after the reset, because every ware's shown
    // price may have changed.
    FillInsPrice();
    FillGridPrice();
}

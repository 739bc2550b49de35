/*
 * Keeps the planner's details inspector in step with a DetailsData. show() compares the data, the
 * seven caption texts and the sunlight combo against what it last showed, and does nothing when
 * all of them match. When old and new data have the same number of end-product and intermediate
 * stations, it rewrites the existing items in place; otherwise it clears and rebuilds every item.
 * update() relies on build() laying the items out in a fixed order: sector, sunlight under it,
 * general, total under it, then each non-empty group header followed by its stations. A sunlight
 * pick is the only edit passed on, through a queued signal.
 */
#include "planner/DetailsPane.h"

#include "base/Settings.h"
#include "planner/CalcSupport.h"
#include "ui/Inspector.h"

namespace korvalt::planner {

namespace {
// The caption column starts at the default of the planner's details splitter setting.
constexpr int CaptionWidth = settings::CalcPanDetalsSplitterPosition.defaultValue;
// Every text key the pane shows; show() reads all of them, so a change in any one forces a refresh
// even when the data is unchanged.
const char *const Keys[] = {"txt060", "txt037", "txt038", "txt039", "txt040", "txt041", "txt042"};
} // namespace

DetailsPane::DetailsPane(QObject *parent)
    : QObject(parent),
      m_inspector(calc::plannerInspector(qobject_cast<QWidget *>(parent), "InsDetals", CaptionWidth))
{
    // Group captions take the whole row: the panel is narrow.
    m_inspector->setCaptionsSpanEmptyValues(true);
    // Station names are long beside the short counts: a name goes on over more
    // lines rather than being cut.
    m_inspector->setWrapCaptions(true);
    // The sunlight item is the only item that can change.
    connect(m_inspector, &ui::Inspector::edited, this, [this](int item, const QString &) {
        // m_sunlightItem is -1 while the inspector is empty, so no edited item matches then.
        if (item != m_sunlightItem)
            return;
        // The level is captured before queuing, so the emitted value is the pick itself, whatever
        // happens to the combo before the queued call runs.
        const int level = m_inspector->comboIndex(item);
        QMetaObject::invokeMethod(
            this, [this, level] { Q_EMIT sunlightPicked(level); }, Qt::QueuedConnection);
    });
}

void DetailsPane::show(const DetailsData &data, const calc::Texts &text)
{
    QStringList texts;
    for (const char *key : Keys)
        texts << text(key);
    // A level picked by hand that the complex does not keep (no solar power plant)
    // goes back to the level the complex has.
    const bool sameLevel =
        m_sunlightItem < 0 || m_inspector->comboIndex(m_sunlightItem) == data.sunlightChoice.value_or(-1);
    // sameLevel is false when the combo shows an index other than data.sunlightChoice, where no
    // choice counts as -1. For example, index 2 picked while the data still says 1 skips this
    // return, and the combo is set back even though nothing else changed.
    if (m_built && data == m_shown && texts == m_shownTexts && sameLevel)
        return;
    // Item positions stay valid only while each group keeps its number of station types: a group
    // going from 3 types to 4 would shift every later item, so that case goes to build(). An empty
    // side has no items at all, so it always rebuilds.
    const bool sameShape = m_built && !data.empty && !m_shown.empty &&
                           data.endProducts.size() == m_shown.endProducts.size() &&
                           data.intermediates.size() == m_shown.intermediates.size();
    m_shown = data;
    m_shownTexts = texts;
    m_built = true;
    if (sameShape)
        update(data, text);
    else
        build(data, text);
}

void DetailsPane::update(const DetailsData &data, const calc::Texts &text)
{
    // The items stand in the order build() made them.
    int item = 0;
    // Item 0 is the sector; its tag keeps the sector ID as text, "0" when there is none.
    m_inspector->setCaption(item, detailsSectorCaption(data, text("txt060"), text("txt037")));
    m_inspector->setTagString(item++, QString::number(data.sectorId));
    // Item 1 is the sunlight combo; its levels are set again before the index because the list
    // depends on the game variant.
    m_inspector->setComboItems(m_sunlightItem, data.sunlightLevels);
    m_inspector->setComboIndex(m_sunlightItem, data.sunlightChoice.value_or(-1));
    ++item;
    m_inspector->setCaption(item++, text("txt039"));
    m_inspector->setCaption(item, text("txt040"));
    m_inspector->setValue(item++, QString::number(data.totalStations));
    const auto updateGroup = [&](const QString &caption, qint64 count,
                                 const std::vector<DetailsStation> &stations) {
        // An empty group was never built, so skipping it here keeps the indices aligned with
        // build().
        if (stations.empty())
            return;
        m_inspector->setCaption(item++, QStringLiteral("%1 (%2)").arg(caption).arg(count));
        for (const DetailsStation &station : stations) {
            m_inspector->setCaption(item, station.caption);
            m_inspector->setValue(item++, QString::number(station.count));
        }
    };
    updateGroup(text("txt041"), data.endProductStations, data.endProducts);
    updateGroup(text("txt042"), data.intermediateStations, data.intermediates);
    // As after a fresh fill: every group open.
    for (int i = 0; i < m_inspector->itemCount(); ++i)
        m_inspector->setItemExpanded(i, true);
}

void DetailsPane::build(const DetailsData &data, const calc::Texts &text)
{
    // m_sunlightItem is reset so that an empty complex leaves no sunlight item for the edit
    // handler or sunlightItem() to find.
    m_inspector->clearItems();
    m_sunlightItem = -1;
    if (data.empty)
        return;
    // Painting is held off during the fill; the empty case returns before this line, so it never
    // leaves updates off.
    m_inspector->setUpdatesEnabled(false);
    const int sector = m_inspector->addItem(ui::InspectorItemKind::Text,
                                            detailsSectorCaption(data, text("txt060"), text("txt037")));
    m_inspector->setTagString(sector, QString::number(data.sectorId));
    m_sunlightItem = m_inspector->addItem(ui::InspectorItemKind::Combo, text("txt038"), sector);
    m_inspector->setComboItems(m_sunlightItem, data.sunlightLevels);
    // An index beyond the game's levels shows no level until one is picked.
    m_inspector->setComboIndex(m_sunlightItem, data.sunlightChoice.value_or(-1));

    const int general = m_inspector->addItem(ui::InspectorItemKind::Text, text("txt039"));
    // The total counts every group, including any whose RESURS is neither 0 nor 1 and which
    // therefore gets no group item.
    const int total = m_inspector->addItem(ui::InspectorItemKind::Text, text("txt040"), general);
    m_inspector->setValue(total, QString::number(data.totalStations));

    const auto addGroup = [this](const QString &caption, qint64 count,
                                 const std::vector<DetailsStation> &stations) {
        if (stations.empty())
            return;
        const int group = m_inspector->addItem(ui::InspectorItemKind::Text,
                                               QStringLiteral("%1 (%2)").arg(caption).arg(count));
        for (const DetailsStation &station : stations) {
            const int item = m_inspector->addItem(ui::InspectorItemKind::Text, station.caption, group);
            m_inspector->setValue(item, QString::number(station.count));
        }
    };
    addGroup(text("txt041"), data.endProductStations, data.endProducts);
    addGroup(text("txt042"), data.intermediateStations, data.intermediates);

    // Every item is expanded, so both groups are open after each fill.
    for (int i = 0; i < m_inspector->itemCount(); ++i)
        m_inspector->setItemExpanded(i, true);
    m_inspector->setUpdatesEnabled(true);
}

} // namespace korvalt::planner

/*
 * Fills the planner's prices inspector from price groups and turns its edits and popup into
 * signals. show compares the new groups with the ones last shown (m_shown, m_shownTexts). When a
 * ware, caption, range, editability or group header differs, build clears and rebuilds every item;
 * otherwise only the spin values that changed are set in place. Each spin item carries its ware id
 * as its tag string and its MIN/MAX bounds as item data. The edited handler and showStored read
 * these back.
 */
#include "planner/PricesPane.h"

#include "base/Settings.h"
#include "planner/CalcSupport.h"
#include "ui/Guarded.h"
#include "ui/Inspector.h"

#include <QMenu>

#include <algorithm>

namespace korvalt::planner {

namespace {

// The caption column starts at the splitter setting's default width.
constexpr int CaptionWidth = settings::CalcPanPriceSplitterPosition.defaultValue;

// A group's items as they stand, apart from their prices.
bool sameWares(const PriceGroup &a, const PriceGroup &b)
{
    // std::equal with four iterators is also false when the item counts differ. Values are not
    // compared, so a changed price alone keeps the items as built.
    return a.kind == b.kind && std::equal(a.items.cbegin(), a.items.cend(), b.items.cbegin(), b.items.cend(),
                                          [](const PriceItem &x, const PriceItem &y) {
                                              return x.wareId == y.wareId && x.caption == y.caption &&
                                                     x.minimum == y.minimum && x.maximum == y.maximum &&
                                                     x.editable == y.editable;
                                          });
}

} // namespace

PricesPane::PricesPane(QWidget *window)
    : QObject(window), m_inspector(calc::plannerInspector(window, "InsPrice", CaptionWidth))
{
    // Group captions take the whole row: the panel is narrow.
    m_inspector->setCaptionsSpanEmptyValues(true);
    // The ware id comes back from the tag string build set on the item. An item whose tag is not a
    // number, such as a group header, emits nothing. A non-numeric value text gives 0 through
    // QString::toInt.
    connect(m_inspector, &ui::Inspector::edited, this, [this](int item, const QString &value) {
        bool ok = false;
        const int wareId = m_inspector->tagString(item).toInt(&ok);
        if (ok)
            Q_EMIT priceEdited(item, wareId, value.toInt());
    });

    // The popup is parented to the window, so it lives as long as the window does.
    PMInsPrise = new QMenu(window);
    PMInsPrise->setObjectName(QStringLiteral("PMInsPrise"));
    N4 = PMInsPrise->addAction(calc::defaultText("txt057"));
    N4->setObjectName(QStringLiteral("N4"));
    connect(N4, &QAction::triggered, this, [this] { Q_EMIT resetRequested(); });
    // Right clicks reach contextMenu through the customContextMenuRequested signal instead of a
    // built-in menu.
    m_inspector->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_inspector, &QWidget::customContextMenuRequested, this,
            [this, window](const QPoint &position) { guarded(window, [&] { contextMenu(position); }); });
}

void PricesPane::contextMenu(const QPoint &position)
{
    // Resetting is offered only while the inspector holds items; an empty complex leaves N4
    // disabled.
    N4->setEnabled(m_inspector->itemCount() > 0);
    PMInsPrise->popup(m_inspector->viewport()->mapToGlobal(position));
}

bool PricesPane::sameItems(const std::vector<PriceGroup> &groups) const
{
    // A group that came or went changes the count, so std::equal is false and show rebuilds.
    return std::equal(groups.cbegin(), groups.cend(), m_shown.cbegin(), m_shown.cend(), sameWares);
}

void PricesPane::show(const std::vector<PriceGroup> &groups, const calc::Texts &text)
{
    // Header texts are compared as well, so a change of interface language rebuilds even when the
    // wares are unchanged.
    QStringList texts;
    for (const PriceGroup &group : groups)
        texts << text(priceGroupKey(group.kind));
    // The first call always builds, since m_built starts false.
    if (!m_built || texts != m_shownTexts || !sameItems(groups)) {
        m_shownTexts = texts;
        build(groups, text);
    } else {
        // The same wares: only prices may differ, set where they stand.
        int item = 0;
        for (const PriceGroup &group : groups) {
            ++item; // the group's header
            for (const PriceItem &price : group.items) {
                if (m_inspector->intValue(item) != price.value)
                    showStored(item, price.value);
                ++item;
            }
        }
    }
    // Storing the groups in both branches keeps the next comparison and the next in-place walk in
    // step with what is shown.
    m_shown = groups;
    m_built = true;
}

void PricesPane::build(const std::vector<PriceGroup> &groups, const calc::Texts &text)
{
    m_inspector->clearItems();
    // With no groups the inspector stays empty. This happens before updates are disabled, so there
    // is nothing to re-enable.
    if (groups.empty())
        return;
    m_inspector->setUpdatesEnabled(false);
    for (const PriceGroup &group : groups) {
        const int header = m_inspector->addItem(ui::InspectorItemKind::Text, text(priceGroupKey(group.kind)));
        for (const PriceItem &price : group.items) {
            const int item = m_inspector->addItem(ui::InspectorItemKind::Spin, price.caption, header);
            // A stored price outside the ware's range is shown as it is.
            m_inspector->setSpinRange(item, std::min(price.minimum, price.value),
                                      std::max(price.maximum, price.value));
            m_inspector->setValue(item, QString::number(price.value));
            m_inspector->setTagString(item, QString::number(price.wareId));
            // With typing and pasting off, a price changes only by steps of the spin.
            m_inspector->setSpinTyping(item, false);
            m_inspector->setSpinPaste(item, false);
            m_inspector->setReadOnly(item, !price.editable);
            // The ware's own bounds, not the widened spin range, are kept here for showStored.
            m_inspector->setItemData(item, QVariantList{price.minimum, price.maximum});
        }
        m_inspector->setItemExpanded(header, true);
    }
    m_inspector->setUpdatesEnabled(true);
}

void PricesPane::showStored(int item, int price)
{
    // Once written, the price keeps to the ware's range.
    const QVariantList range = m_inspector->itemData(item).toList();
    // For example, with bounds 10..50 and a spin widened to 10..60 for a stored 60, storing 50
    // narrows the range back to 10..50. An item without two bounds only gets its value.
    if (range.size() == 2)
        m_inspector->setSpinRange(item, std::min(range[0].toInt(), price), std::max(range[1].toInt(), price));
    m_inspector->setValue(item, QString::number(price));
}

} // namespace korvalt::planner

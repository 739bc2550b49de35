/*
 * Builds the price editor's ware groups and writes prices back: FillInsPrice sorts a complex's
 * PRICE rows into end products, intermediates and bought resources with captions and editable
 * ranges from ReferenceData, SetWarePrice clamps one entered price to the ware's first WARE_ID
 * range and stores it, and ResetAllPrices returns the complex's priced wares to their clamped
 * averages. Each write runs in its own transaction.
 */
#include "planner/Prices.h"

#include "base/Database.h"
#include "base/Game.h"
#include "planner/ComplexRow.h"
#include "planner/ComplexStore.h"

#include <QSqlQuery>

#include <algorithm>
#include <set>

namespace korvalt::planner {

const char *priceGroupKey(PriceGroupKind kind)
{
    // Resources, and any value outside the enum, fall through to txt036.
    switch (kind) {
    case PriceGroupKind::EndProducts:
        return "txt034";
    case PriceGroupKind::Intermediates:
        return "txt035";
    case PriceGroupKind::Resources:
        break;
    }
    return "txt036";
}

namespace {

struct KnownRange
{
    bool known = false;
    int minimum = 0;
    int maximum = 0;
};

// The first WARE_ID row of a ware.
KnownRange wareRange(const QSqlDatabase &db, int wareId)
{
    QSqlQuery query =
        exec(db, QStringLiteral("SELECT MIN_1, MAX_1 FROM WARE_ID WHERE ID_WARE = ? ORDER BY ID LIMIT 1"),
             {wareId});
    KnownRange range;
    if (query.next()) {
        range.known = true;
        range.minimum = intOr0(query.value(0));
        range.maximum = intOr0(query.value(1));
    }
    return range;
}

int bounded(int value, const KnownRange &range)
{
    // std::clamp needs the minimum not above the maximum, so an upside-down range leaves the value
    // as given; a range of 10..50 turns 70 into 50.
    if (range.minimum > range.maximum)
        return value;
    return std::clamp(value, range.minimum, range.maximum);
}

} // namespace

std::vector<PriceGroup> FillInsPrice(const ComplexRows &rows, const ReferenceData &reference,
                                     const QString &languageCode)
{
    std::set<int> products;
    for (const ComplexRow &row : rows.stations)
        products.insert(row.idProduct);
    const QVector<PriceRow> &byId = rows.prices;
    // The first two groups follow the stored Russian names, whatever the interface language.
    QVector<PriceRow> byName = byId;
    // A stable sort keeps ID order among names that are equal regardless of case.
    std::stable_sort(byName.begin(), byName.end(), [](const PriceRow &a, const PriceRow &b) {
        return a.wareName.compare(b.wareName, Qt::CaseInsensitive) < 0;
    });

    struct Source
    {
        PriceGroupKind kind;
        const QVector<PriceRow> &rows;
    };
    const Source sources[] = {
        {PriceGroupKind::EndProducts, byName},
        {PriceGroupKind::Intermediates, byName},
        {PriceGroupKind::Resources, byId},
    };

    std::vector<PriceGroup> groups;
    for (const Source &source : sources) {
        PriceGroup group{source.kind, {}};
        for (const PriceRow &price : source.rows) {
            const bool produced = products.count(price.idWare) > 0;
            // A ware that no station produces and that is flagged 0 fits none of the three groups
            // and is left out.
            const bool listed = source.kind == PriceGroupKind::EndProducts ? produced && price.resurs == 0
                                : source.kind == PriceGroupKind::Intermediates
                                    ? produced && price.resurs == 1
                                    : !produced && price.resurs == 1;
            if (!listed)
                continue;
            PriceItem item;
            item.wareId = price.idWare;
            const auto range = reference.wareRanges.constFind(price.idWare);
            // Without a reference range the item is fixed: minimum and maximum both equal the
            // stored price.
            item.editable = range != reference.wareRanges.cend();
            item.minimum = item.editable ? range->minimum : price.priceWare;
            item.maximum = item.editable ? range->maximum : price.priceWare;
            if (!reference.wareName(price.idWare, languageCode, &item.caption))
                item.caption = price.wareName;
            item.value = price.priceWare;
            // Two wares of one caption would be indistinguishable: the first is shown.
            if (!group.items.empty() && group.items.back().caption == item.caption)
                continue;
            // Only the item just before is compared, so equal captions that are not next to each
            // other both stay.
            group.items.push_back(item);
        }
        // Empty groups are dropped, so the result may hold fewer than three groups, always in the
        // order above.
        if (!group.items.empty())
            groups.push_back(group);
    }
    return groups;
}

std::vector<PriceGroup> FillInsPrice(const QSqlDatabase &db, const QString &complexName,
                                     const ReferenceData &reference, const QString &languageCode)
{
    return FillInsPrice(ComplexRows::load(db, complexName), reference, languageCode);
}

std::optional<int> SetWarePrice(const QSqlDatabase &db, const QString &complexName, int wareId, int price)
{
    const KnownRange range = wareRange(db, wareId);
    // A ware with no WARE_ID row is refused before anything is written.
    if (!range.known)
        return std::nullopt;
    const int value = bounded(price, range);
    Transaction transaction(db);
    QSqlQuery query =
        exec(db,
             QStringLiteral("UPDATE PRICE SET PRICE_WARE = ? WHERE ID = (SELECT ID FROM PRICE WHERE "
                            "COMPLEX_NAME = ? AND ID_WARE = ? ORDER BY ID LIMIT 1)"),
             {value, complexName, wareId});
    // Only the ware's first PRICE row by ID changes; no affected row means the complex has none
    // for it, so nullopt follows after an empty commit.
    const bool stored = query.numRowsAffected() > 0;
    transaction.commit();
    if (!stored)
        return std::nullopt;
    // The clamped value is returned, which may differ from the price entered.
    return value;
}

void ResetAllPrices(const QSqlDatabase &db, const QString &complexName)
{
    Transaction transaction(db);
    QSqlQuery wares =
        exec(db, QStringLiteral("SELECT ID_WARE, MIN_1, AVG_1, MAX_1 FROM WARE_ID ORDER BY ID"));
    // Rows run in ID order and each rewrites the same PRICE row, so a ware with several WARE_ID
    // rows ends at the last one's average; a ware without a PRICE row in the complex changes
    // nothing.
    while (wares.next()) {
        // A row without an average leaves the set price as it is.
        if (wares.value(2).isNull())
            continue;
        KnownRange range;
        range.known = true;
        range.minimum = intOr0(wares.value(1));
        range.maximum = intOr0(wares.value(3));
        // A range stored upside down holds no price: the set price stays.
        if (range.minimum > range.maximum)
            continue;
        exec(db,
             QStringLiteral("UPDATE PRICE SET PRICE_WARE = ? WHERE ID = (SELECT ID FROM PRICE WHERE "
                            "COMPLEX_NAME = ? AND ID_WARE = ? ORDER BY ID LIMIT 1)"),
             {bounded(intOr0(wares.value(2)), range), complexName, intOr0(wares.value(0))});
    }
    transaction.commit();
}

} // namespace korvalt::planner

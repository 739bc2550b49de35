#pragma once

#include "planner/ComplexStore.h"
#include "planner/ReferenceData.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>
#include <vector>

namespace korvalt::planner {

// One ware's price in the prices inspector: a spin item stepping by 1 between
// `minimum` and `maximum` (the ware's MIN_1 and MAX_1). `value` is the stored
// price as it is, also when it lies outside the bounds; filling never writes.
struct PriceItem
{
    int wareId = 0;
    QString caption; // ware name in the interface language
    int minimum = 0;
    int maximum = 0;
    int value = 0;
    bool editable = true; // false when WARE_ID has no row for the ware (no range known)

    bool operator==(const PriceItem &other) const
    {
        return wareId == other.wareId && caption == other.caption && minimum == other.minimum &&
               maximum == other.maximum && value == other.value && editable == other.editable;
    }
};

enum class PriceGroupKind {
    EndProducts,   // header [frmCalc] txt034: prices of the end products
    Intermediates, // txt035: prices of the intermediate products
    Resources,     // txt036: prices of the resources
};

// The language key of a group's header.
const char *priceGroupKey(PriceGroupKind kind);

struct PriceGroup
{
    PriceGroupKind kind = PriceGroupKind::EndProducts;
    std::vector<PriceItem> items; // never empty

    bool operator==(const PriceGroup &other) const { return kind == other.kind && items == other.items; }
};

// The prices of `complexName` in up to three groups, in this order: end products
// and intermediate products by their stored Russian name, bought resources in the
// order their PRICE rows were made. Captions come from `reference`, or the stored
// Russian name when WARE_NAME lacks the ware. A group without wares is left out.
// Price ranges come from `reference` as well.
std::vector<PriceGroup> FillInsPrice(const ComplexRows &rows, const ReferenceData &reference,
                                     const QString &languageCode);
// The same, reading the rows of `complexName`.
std::vector<PriceGroup> FillInsPrice(const QSqlDatabase &db, const QString &complexName,
                                     const ReferenceData &reference, const QString &languageCode);

// Stores the price of one ware of the complex, brought within the ware's bounds
// (a step from a stored out-of-bounds price lands on the nearer bound). Returns
// the price stored, or nullopt when the complex has no PRICE row for the ware or
// the ware has no price range; then nothing is written.
std::optional<int> SetWarePrice(const QSqlDatabase &db, const QString &complexName, int wareId, int price);

// Puts every price of the complex back to its ware's AVG_1 (within MIN_1..MAX_1),
// in one transaction. A ware without a WARE_ID row or an average keeps its price.
void ResetAllPrices(const QSqlDatabase &db, const QString &complexName);

} // namespace korvalt::planner

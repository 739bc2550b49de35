/*
 * Builds and carries out the test run's hourly trade plan. recommendPurchases and
 * recommendIntermediates fill a TradePlan from the complex's per-hour rates, and purchaseLimit and
 * saleLimit cap the recommended purchases and sales. setAmount then lets the user change amounts,
 * keeping each within its item's maximum. Each simulated hour the three hourly functions apply the
 * plan to RunState, moving stock and charging or crediting its money totals. addToWarehouse
 * applies a single addition at once.
 */
#include "testrun/TradePlan.h"

#include "base/Database.h"
#include "planner/Rates.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvalt::testrun {

namespace {

// The whole units of a rate (toward zero), within the range of an amount.
int wholeUnits(double rate)
{
    // Truncation drops the fraction, so 12.9 gives 12; the negated comparison below also sends
    // NaN, zero and negatives such as -3.2 to 0.
    const double whole = std::trunc(rate);
    if (!(whole > 0))
        return 0;
    // A rate at or past the int range is held at its maximum rather than overflowing the
    // conversion.
    return whole >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(whole);
}

// Clamps a typed amount: below 0 becomes 0, and a maximum of 0 or more caps it, so 150 with
// maximum 100 gives 100, while a maximum of -1 leaves it uncapped.
int withinMaximum(int amount, int maximum)
{
    amount = std::max(0, amount);
    return maximum >= 0 ? std::min(amount, maximum) : amount;
}

// The room left in a warehouse, never below 0.
qint64 roomLeft(const ProductStock &product)
{
    // Worked in qint64 so the subtraction can't overflow; capacity 500 and stock 480 give 20, and
    // a stock above capacity gives 0.
    return std::max<qint64>(0, qint64(product.capacity) - product.stock);
}

// Puts amount into an intermediate's warehouse and pays for it; false, with
// nothing bought, when the totals can't take the cost.
bool buyIntermediate(RunState &state, ProductStock &product, int amount)
{
    // A ware without a price is added to stock with no payment.
    if (const int *price = state.price(product.wareId); price && !state.money.tryPurchase(amount, *price))
        return false;
    product.stock += amount;
    return true;
}

} // namespace

// Sales, and any value outside the listed groups, fall through to the final return.
QVector<PlanItem> &TradePlan::items(PlanGroup group)
{
    switch (group) {
    case PlanGroup::Purchases:
        return purchases;
    case PlanGroup::Additions:
        return additions;
    case PlanGroup::TopUps:
        return topUps;
    case PlanGroup::Sales:
        break;
    }
    return sales;
}

const QVector<PlanItem> &TradePlan::items(PlanGroup group) const
{
    // Reuses the non-const lookup; the result is bound back to a const reference.
    return const_cast<TradePlan *>(this)->items(group);
}

void TradePlan::setAmount(PlanGroup group, int index, int amount)
{
    QVector<PlanItem> &list = items(group);
    // An index outside the group is ignored.
    if (index >= 0 && index < list.size())
        list[index].amount = withinMaximum(amount, list[index].maximum);
}

float testProductionPerHour(const QVector<ComplexRow> &rows, int wareId)
{
    const float sum = planner::productionSum(rows, wareId, planner::TermPrecision::Double);
    // The single-precision sum is widened before the ×3600, so only the final product is rounded
    // to float; consumption below works the same way.
    return static_cast<float>(static_cast<double>(sum) * 3600.0);
}

float testConsumptionPerHour(const QVector<ComplexRow> &rows, int wareId)
{
    const float sum = planner::consumptionSum(rows, wareId, planner::TermPrecision::Double);
    return static_cast<float>(static_cast<double>(sum) * 3600.0);
}

int purchaseLimit(const RunState &state, const ResourceStock &resource)
{
    // Starting at 1 keeps at least one unit of room below capacity, even when no unit uses the
    // resource.
    qint64 largestNeed = 1;
    for (const QVector<ProductStock> *products : {&state.endProducts, &state.intermediates}) {
        for (const ProductStock &product : *products) {
            for (const Unit &unit : product.units) {
                qint64 need = 0;
                // Each unit has three resource slots, and a resource named in two slots counts
                // both: 10 in RES1 and 5 in RES3 give a need of 15.
                for (size_t k = 0; k < 3; ++k) {
                    if (unit.setup.resources[k] == resource.wareId)
                        need += unit.setup.resourceUnits[k];
                }
                largestNeed = std::max(largestNeed, need);
            }
        }
    }
    // Capacity 1000 with a largest need of 15 gives a limit of 985; a need above the capacity
    // gives 0.
    return int(std::max<qint64>(0, qint64(resource.capacity) - largestNeed));
}

int saleLimit(const ProductStock &product)
{
    qint64 largestBatch = 1;
    for (const Unit &unit : product.units)
        largestBatch = std::max<qint64>(largestBatch, unit.setup.units);
    // Capacity 600 with a largest batch of 40 gives 560.
    return int(std::max<qint64>(0, qint64(product.capacity) - largestBatch));
}

QVector<PlanItem> recommendPurchases(const RunState &state, const QVector<ComplexRow> &rows)
{
    QVector<PlanItem> items;
    for (const ResourceStock &resource : state.resources) {
        // The fourth field sets maximum to the capacity, so setAmount caps purchases at it.
        PlanItem item{resource.wareId, resource.name, 0, resource.capacity};
        item.capacity = resource.capacity;
        item.hourlyRate = wholeUnits(testConsumptionPerHour(rows, resource.wareId));
        // A consumption of 120.7 per hour gives a rate of 120; with a limit of 985 the amount is
        // 120.
        item.amount = std::min(item.hourlyRate, purchaseLimit(state, resource));
        items.push_back(item);
    }
    return items;
}

void recommendIntermediates(const RunState &state, const QVector<ComplexRow> &rows, TradePlan &plan)
{
    // Purchases are left alone; only the three intermediate lists are rebuilt.
    plan.additions.clear();
    plan.topUps.clear();
    plan.sales.clear();
    // Both rates are worked out once per intermediate and shared by the top-up and sale passes,
    // indexed like state.intermediates.
    QVector<std::pair<float, float>> rates; // production, consumption
    for (const ProductStock &product : state.intermediates) {
        plan.additions.push_back({product.wareId, product.name, 0, product.capacity});
        rates.push_back(
            {testProductionPerHour(rows, product.wareId), testConsumptionPerHour(rows, product.wareId)});
    }
    for (int i = 0; i < state.intermediates.size(); ++i) {
        const ProductStock &product = state.intermediates[i];
        const double shortfall = double(rates[i].second) - double(rates[i].first);
        if (shortfall > 0) {
            // No maximum is given, so it stays -1 and setAmount doesn't cap top-ups; production
            // 30.4 against consumption 45.9 gives 15.
            PlanItem item{product.wareId, product.name, wholeUnits(shortfall)};
            item.hourlyRate = item.amount;
            item.capacity = product.capacity;
            plan.topUps.push_back(item);
        }
    }
    for (int i = 0; i < state.intermediates.size(); ++i) {
        const ProductStock &product = state.intermediates[i];
        const double surplus = double(rates[i].first) - double(rates[i].second);
        if (surplus > 0) {
            // Sales also keep a maximum of -1; a surplus of 52.8 with a saleLimit of 40 gives an
            // hourlyRate of 52 and an amount of 40.
            PlanItem item{product.wareId, product.name, 0};
            item.hourlyRate = wholeUnits(surplus);
            item.amount = std::min(item.hourlyRate, saleLimit(product));
            item.capacity = product.capacity;
            plan.sales.push_back(item);
        }
    }
}

void topUpIntermediatesHourly(RunState &state, TradePlan &plan)
{
    for (PlanItem &item : plan.topUps) {
        ProductStock *product = state.intermediate(item.wareId);
        if (!product)
            continue;
        const qint64 room = roomLeft(*product);
        // The cut is written back to the plan item, so later hours use the smaller amount.
        if (item.amount > room)
            item.amount = int(room);
        // A refused purchase is ignored, and the loop goes on to the next item.
        buyIntermediate(state, *product, item.amount);
    }
}

void sellSurplusHourly(RunState &state, const TradePlan &plan)
{
    for (const PlanItem &item : plan.sales) {
        ProductStock *product = state.intermediate(item.wareId);
        // Skips a sale that would leave the stock at or below zero: stock 50 with amount 50 is
        // skipped, while 51 sells and leaves 1.
        if (!product || qint64(product->stock) - item.amount <= 0)
            continue;
        if (const int *price = state.price(item.wareId); price && !state.money.trySale(item.amount, *price))
            continue;
        product->stock -= item.amount;
    }
}

void buyResourcesHourly(RunState &state, const TradePlan &plan)
{
    for (const PlanItem &item : plan.purchases) {
        ResourceStock *resource = state.resource(item.wareId);
        // With 980 available, an amount of 20 and a capacity of 1000, the total reaches 1000 and
        // nothing is bought.
        if (!resource || !resource->purchase ||
            qint64(resource->available) + item.amount >= resource->capacity)
            continue;
        if (const int *price = state.price(item.wareId);
            price && !state.money.tryPurchase(item.amount, *price))
            continue;
        resource->available += item.amount;
    }
}

void addToWarehouse(RunState &state, TradePlan &plan, int additionIndex)
{
    // An index outside the additions list does nothing.
    if (additionIndex < 0 || additionIndex >= plan.additions.size())
        return;
    PlanItem &item = plan.additions[additionIndex];
    ProductStock *product = state.intermediate(item.wareId);
    if (!product)
        return;
    const qint64 room = roomLeft(*product);
    if (item.amount > room)
        item.amount = int(room);
    // Refused, the amount stays on the item for another try.
    if (buyIntermediate(state, *product, item.amount))
        item.amount = 0;
}

} // namespace korvalt::testrun

#pragma once

#include "planner/ComplexRow.h"
#include "testrun/RunState.h"

#include <QString>
#include <QVector>

namespace korvalt::testrun {

// One amount of the hourly plan (or of the add-at-once list).
struct PlanItem
{
    int wareId = 0;
    QString name;
    int amount = 0;
    int maximum = -1; // the warehouse capacity; -1 for no limit
    // What a recommended hourly amount rests on: the whole units per hour the
    // complex uses (purchases), lacks (top-ups) or has over (sales), and the
    // ware's warehouse capacity.
    int hourlyRate = 0;
    int capacity = 0;
};

enum class PlanGroup {
    Purchases, // bought resources, per hour
    Additions, // intermediates put into the warehouse at once (Enter)
    TopUps,    // intermediates consumed faster than made, per hour
    Sales      // intermediates made faster than consumed, per hour
};

struct TradePlan
{
    QVector<PlanItem> purchases;
    QVector<PlanItem> additions;
    QVector<PlanItem> topUps;
    QVector<PlanItem> sales;

    QVector<PlanItem> &items(PlanGroup group);
    const QVector<PlanItem> &items(PlanGroup group) const;
    // Sets an amount the user typed, kept within 0 and the item's maximum.
    void setAmount(PlanGroup group, int index, int amount);
};

// Units of a ware per hour that the complex's stations produce / consume, as the
// test run computes them: production over the rows in ID order, consumption in
// station name order and within a row RES1, RES2, RES3; each term units ×
// (1 ÷ cycle seconds) in double precision, the running sum rounded to single
// precision after every addition, and the sum × 3600 rounded to single precision.
// Throws planner::RateError for a row without a usable cycle.
float testProductionPerHour(const QVector<ComplexRow> &rows, int wareId);
float testConsumptionPerHour(const QVector<ComplexRow> &rows, int wareId);

// The recommended purchases: for each bought resource the whole units it is
// consumed per hour, but no more than a purchase can be while the stations wait
// for it (purchaseLimit), since a larger one would never be made.
QVector<PlanItem> recommendPurchases(const RunState &state, const QVector<ComplexRow> &rows);
// The recommended intermediates: every intermediate with 0 to add at once, the
// top-ups (consumed minus made, when positive) and the sales (made minus
// consumed, when positive), in whole units per hour; a sale no more than
// saleLimit, since a larger one would never be made.
void recommendIntermediates(const RunState &state, const QVector<ComplexRow> &rows, TradePlan &plan);

// The largest hourly purchase of a bought resource that is still made when the
// units using it wait for it: a purchase must leave the stock below the
// capacity, and a waiting unit leaves less than its need per cycle in stock. So
// the capacity less the largest need of one unit (at least 1), never below 0.
int purchaseLimit(const RunState &state, const ResourceStock &resource);
// The largest hourly sale of an intermediate that is still made when the units
// making it wait for room: a sale must leave stock, and a waiting unit leaves
// more than the capacity less its batch in stock. So the capacity less the
// largest batch of one unit (at least 1), never below 0.
int saleLimit(const ProductStock &product);

// The hourly trade, run in this order at the top of each simulated hour. A
// trade whose money the totals can't take is not made (MoneyTotals keeps the
// refusal); the others are.
// Top-up: each amount is cut to the room left (and the item keeps the cut
// amount), so the warehouse may fill exactly.
void topUpIntermediatesHourly(RunState &state, TradePlan &plan);
// Sale: only when the stock stays above zero; no partial sale.
void sellSurplusHourly(RunState &state, const TradePlan &plan);
// Purchase: only while the purchase is on and the stock stays strictly below the
// capacity; no partial purchase.
void buyResourcesHourly(RunState &state, const TradePlan &plan);

// Puts an add item's amount into the warehouse at once (cut to the room left)
// and sets the item back to 0; a refused purchase leaves the item's amount.
void addToWarehouse(RunState &state, TradePlan &plan, int additionIndex);

} // namespace korvalt::testrun

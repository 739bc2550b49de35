#pragma once

#include "base/LanguageFile.h"
#include "testrun/TestSetup.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <optional>
#include <stdexcept>

namespace korvalt::testrun {

// A money total would leave the 64-bit range the run keeps its totals in (only
// prices and amounts near the largest the database keeps get there). The trade
// is not made; a running run pauses itself before this reaches the error box.
class MoneyOverflow : public Translated<std::overflow_error>
{
public:
    using Translated::Translated;
};

// Income, expenses and profit in whole credits, 64-bit signed: a rich complex
// passes 2^31 credits in days. Each trade checks all the totals it moves first
// and changes them together, or changes none.
class MoneyTotals
{
public:
    qint64 income() const { return m_income; }
    qint64 expenses() const { return m_expenses; }
    qint64 profit() const { return m_profit; }

    // The run's trades: amount × price onto the expenses and off the profit, or
    // onto the income and the profit. One that would take a total out of its
    // range is refused (false, no total changed), so its goods stay where they
    // are, and the first refusal is kept until takeRefusal(): the total, the sum
    // that would leave its range, and that the purchase or the sale was not made.
    bool tryPurchase(qint64 amount, qint64 price);
    bool trySale(qint64 amount, qint64 price);
    std::optional<MoneyOverflow> takeRefusal();

private:
    bool trade(qint64 amount, qint64 price, bool sale);

    qint64 m_income = 0;
    qint64 m_expenses = 0;
    qint64 m_profit = 0;
    std::optional<LanguageMessage> m_refusal;
};

// What a unit or a bought resource shows in its state column.
enum class UnitState {
    Working = 0, // resources normal
    Short = 1,   // a unit did not get all its resources
    Off = 2      // unit switched off / purchase switched off
};

// One station unit during the run.
struct Unit
{
    UnitSetup setup;
    bool on = true;
    UnitState state = UnitState::Working;
    int progress = 0;     // percent of the running cycle
    int remaining = 1;    // seconds left of the cycle
    bool started = false; // a cycle runs (its resources are taken)
    int heldBatch = 0;    // a batch waiting for warehouse room, else 0
};

// A product's warehouse and the units that make it.
struct ProductStock
{
    int wareId = 0;
    QString name;
    int stock = 0;
    int capacity = 0;
    std::array<int, 3> groupResources{};
    bool sells = true; // end products: sold on delivery
    QVector<Unit> units;
};

// A ware bought from outside.
struct ResourceStock
{
    int wareId = 0;
    QString name;
    int available = 0;
    int capacity = 0;
    bool purchase = true;
    UnitState state = UnitState::Working;
};

// The stocks and money of a run.
struct RunState
{
    QVector<ProductStock> endProducts;
    QVector<ProductStock> intermediates;
    QVector<ResourceStock> resources;
    QHash<int, int> prices; // ware -> price; a ware without one moves without money
    MoneyTotals money;

    ProductStock *intermediate(int wareId);
    ResourceStock *resource(int wareId);
    const int *price(int wareId) const;
};

} // namespace korvalt::testrun

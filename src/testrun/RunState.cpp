#include "testrun/RunState.h"

#include <limits>

namespace korvalt::testrun {

namespace {

// whatKey: the total's message in [frmComplex], "%1 + %2" the total and the change.
qint32 checkedSum(qint32 total, qint64 change, const char *whatKey)
{
    const qint64 sum = qint64(total) + change;
    if (sum < std::numeric_limits<qint32>::min() || sum > std::numeric_limits<qint32>::max())
        throw MoneyOverflow(
            LanguageMessage{"frmComplex", whatKey, {QString::number(total), QString::number(change)}});
    return qint32(sum);
}

// Prices are 32-bit and amounts at most a full warehouse plus a batch (below 2^33),
// so amount × price fits 64 bits.
qint64 valueOf(qint64 amount, qint64 price)
{
    return amount * price;
}

} // namespace

void MoneyTotals::purchase(qint64 amount, qint64 price)
{
    const qint64 cost = valueOf(amount, price);
    const qint32 expenses = checkedSum(m_expenses, cost, "txt108");
    const qint32 profit = checkedSum(m_profit, -cost, "txt109");
    m_expenses = expenses;
    m_profit = profit;
}

void MoneyTotals::sale(qint64 amount, qint64 price)
{
    const qint64 proceeds = valueOf(amount, price);
    const qint32 income = checkedSum(m_income, proceeds, "txt107");
    const qint32 profit = checkedSum(m_profit, proceeds, "txt109");
    m_income = income;
    m_profit = profit;
}

ProductStock *RunState::intermediate(int wareId)
{
    for (ProductStock &product : intermediates) {
        if (product.wareId == wareId)
            return &product;
    }
    return nullptr;
}

ResourceStock *RunState::resource(int wareId)
{
    for (ResourceStock &r : resources) {
        if (r.wareId == wareId)
            return &r;
    }
    return nullptr;
}

const int *RunState::price(int wareId) const
{
    const auto found = prices.constFind(wareId);
    return found == prices.constEnd() ? nullptr : &*found;
}

} // namespace korvalt::testrun

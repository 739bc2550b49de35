#include "testrun/RunState.h"

#include <limits>

namespace korvalt::testrun {

namespace {

qint32 checkedSum(qint32 total, qint64 change, const char *what)
{
    const qint64 sum = qint64(total) + change;
    if (sum < std::numeric_limits<qint32>::min() || sum > std::numeric_limits<qint32>::max())
        throw MoneyOverflow(QStringLiteral("The %1 of the test run would leave the range of whole credits "
                                           "(%2 + %3). The run has been paused.")
                                .arg(QLatin1String(what))
                                .arg(total)
                                .arg(change));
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
    const qint32 expenses = checkedSum(m_expenses, cost, "expenses");
    const qint32 profit = checkedSum(m_profit, -cost, "profit");
    m_expenses = expenses;
    m_profit = profit;
}

void MoneyTotals::sale(qint64 amount, qint64 price)
{
    const qint64 proceeds = valueOf(amount, price);
    const qint32 income = checkedSum(m_income, proceeds, "income");
    const qint32 profit = checkedSum(m_profit, proceeds, "profit");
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

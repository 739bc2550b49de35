#include "testrun/RunState.h"

#include <QLocale>
#include <QtNumeric>

#include <limits>

namespace korvalt::testrun {

namespace {

// Whole credits with the group separators, as the totals are shown.
QString credits(qint64 value)
{
    return QLocale().toString(value);
}

[[noreturn]] void leavesRange(qint64 total, const QString &change, const char *whatKey)
{
    throw MoneyOverflow(LanguageMessage{"frmComplex", whatKey, {credits(total), change}});
}

// whatKey: the total's message in [frmComplex], "%1 + %2" the total and the change.
qint64 checkedSum(qint64 total, qint64 change, const char *whatKey)
{
    qint64 sum = 0;
    if (qAddOverflow(total, change, &sum))
        leavesRange(total, credits(change), whatKey);
    return sum;
}

// A trade's amount is at most a full warehouse and a batch (below 2^32) and a
// price is 32-bit, so their product fits; the check keeps any other caller
// sound, and the smallest value, which has no negative, is left out for -cost.
qint64 valueOf(qint64 amount, qint64 price, qint64 total, const char *whatKey)
{
    qint64 value = 0;
    if (qMulOverflow(amount, price, &value) || value == std::numeric_limits<qint64>::min())
        leavesRange(total, credits(amount) + QStringLiteral(" × ") + credits(price), whatKey);
    return value;
}

} // namespace

void MoneyTotals::purchase(qint64 amount, qint64 price)
{
    const qint64 cost = valueOf(amount, price, m_expenses, "txt108");
    const qint64 expenses = checkedSum(m_expenses, cost, "txt108");
    const qint64 profit = checkedSum(m_profit, -cost, "txt109");
    m_expenses = expenses;
    m_profit = profit;
}

void MoneyTotals::sale(qint64 amount, qint64 price)
{
    const qint64 proceeds = valueOf(amount, price, m_income, "txt107");
    const qint64 income = checkedSum(m_income, proceeds, "txt107");
    const qint64 profit = checkedSum(m_profit, proceeds, "txt109");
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

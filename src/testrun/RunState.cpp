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

// A change's size, shown like a total; the smallest value has one too.
QString magnitude(qint64 value)
{
    return QLocale().toString(value < 0 ? 0 - quint64(value) : quint64(value));
}

// What the total and a change would make, a negative change as a subtraction:
// "X + Y", "X − Y", "X + A × P", "X − A × P".
QString sum(qint64 total, bool subtract, const QString &change)
{
    return credits(total) + (subtract ? QStringLiteral(" \u2212 ") : QStringLiteral(" + ")) + change;
}

QString sum(qint64 total, qint64 change)
{
    return sum(total, change < 0, magnitude(change));
}

QString sum(qint64 total, qint64 amount, qint64 price)
{
    return sum(total, (amount < 0) != (price < 0) && amount != 0 && price != 0,
               magnitude(amount) + QStringLiteral(" × ") + magnitude(price));
}

} // namespace

// A trade's amount is at most a full warehouse and a batch (below 2^32) and a
// price is 32-bit, so their product fits; the check keeps any other caller
// sound, and the smallest value, which has no negative, is left out for -cost.
bool MoneyTotals::trade(qint64 amount, qint64 price, bool sale)
{
    const char *whatKey = sale ? "txt107" : "txt108";
    qint64 &total = sale ? m_income : m_expenses;
    // txt107 to txt109 name the total and what it would take, then the sale or
    // the purchase was not made.
    const auto refuse = [this, sale](const char *key, const QString &made) {
        if (!m_refusal) {
            m_refusal = LanguageMessage{"frmComplex", key, {made}};
            m_refusal->followedBy = {sale ? "txt112" : "txt111"};
        }
        return false;
    };
    qint64 value = 0;
    if (qMulOverflow(amount, price, &value) || value == std::numeric_limits<qint64>::min())
        return refuse(whatKey, sum(total, amount, price));
    qint64 newTotal = 0;
    if (qAddOverflow(total, value, &newTotal))
        return refuse(whatKey, sum(total, value));
    const qint64 change = sale ? value : -value;
    qint64 newProfit = 0;
    if (qAddOverflow(m_profit, change, &newProfit))
        return refuse("txt109", sum(m_profit, change));
    total = newTotal;
    m_profit = newProfit;
    return true;
}

bool MoneyTotals::tryPurchase(qint64 amount, qint64 price)
{
    return trade(amount, price, false);
}

bool MoneyTotals::trySale(qint64 amount, qint64 price)
{
    return trade(amount, price, true);
}

std::optional<MoneyOverflow> MoneyTotals::takeRefusal()
{
    if (!m_refusal)
        return std::nullopt;
    MoneyOverflow refusal(std::move(*m_refusal));
    m_refusal.reset();
    return refusal;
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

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

// whatKey: the total's message in [frmComplex], "%1 + %2" the total and the change.
LanguageMessage leavesRange(qint64 total, const QString &change, const char *whatKey)
{
    return LanguageMessage{"frmComplex", whatKey, {credits(total), change}};
}

} // namespace

// A trade's amount is at most a full warehouse and a batch (below 2^32) and a
// price is 32-bit, so their product fits; the check keeps any other caller
// sound, and the smallest value, which has no negative, is left out for -cost.
bool MoneyTotals::trade(qint64 amount, qint64 price, bool sale)
{
    const char *whatKey = sale ? "txt107" : "txt108";
    qint64 &total = sale ? m_income : m_expenses;
    const auto refuse = [this](qint64 shown, const QString &change, const char *key) {
        if (!m_refusal)
            m_refusal = leavesRange(shown, change, key);
        return false;
    };
    qint64 value = 0;
    if (qMulOverflow(amount, price, &value) || value == std::numeric_limits<qint64>::min())
        return refuse(total, credits(amount) + QStringLiteral(" × ") + credits(price), whatKey);
    qint64 newTotal = 0;
    if (qAddOverflow(total, value, &newTotal))
        return refuse(total, credits(value), whatKey);
    const qint64 change = sale ? value : -value;
    qint64 newProfit = 0;
    if (qAddOverflow(m_profit, change, &newProfit))
        return refuse(m_profit, credits(change), "txt109");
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

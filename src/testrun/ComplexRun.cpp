/*
 * Simulates a saved complex second by second. load() turns a TestSetup into stocks, units and a
 * recommended trade plan. Each step() advances the clock, runs the hourly trades, then lets every
 * unit try to start a cycle, count it down and deliver its batch. Starting a cycle takes the
 * unit's inputs from intermediate stocks first and then from the complex's resources, all or
 * nothing. Delivery sells end products by the sale mode and holds back a batch that does not fit.
 * The totals record money refusals, and pauseOnRefusal() turns them into a pause and a thrown
 * MoneyOverflow.
 */
#include "testrun/ComplexRun.h"

#include "base/Cycle.h"
#include "base/Game.h"
#include "base/LanguageFile.h"

#include <algorithm>
#include <limits>
#include <random>

namespace korvalt::testrun {

// --- clock -----------------------------------------------------------------------

void RunClock::advance()
{
    // A day has 86400 seconds: from 86399 the clock turns to 0 and the day count goes up by one.
    m_second = (m_second + 1) % 86400;
    if (m_second == 0)
        ++m_days;
    m_ticked = true;
}

QString RunClock::text(const QString &languageCode) const
{
    const QString sign = LanguageFile(languageCode).text("frmComplex", "txt101") + QLatin1Char(' ');
    return QString::number(m_days) + sign + (m_ticked ? cycleText(m_second) : QStringLiteral("0:00:00"));
}

RandomInt programRandom()
{
    // Seeded from std::random_device on the first call only; every RandomInt returned shares this
    // generator. For n of 0 or 1 the result is 0 without a draw.
    static std::mt19937 generator{std::random_device{}()};
    return [](int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(generator); };
}

// --- set-up and switches -----------------------------------------------------------

namespace {

ProductStock stockOf(const ProductSetup &item)
{
    ProductStock product;
    product.wareId = item.wareId;
    product.name = item.name;
    product.capacity = item.capacity;
    product.groupResources = item.groupResources;
    for (const UnitSetup &unitSetup : item.units) {
        Unit unit;
        unit.setup = unitSetup;
        // A unit begins with a full cycle to count down. One whose set-up cannot run is marked
        // Short here, and unitStep never moves it.
        unit.remaining = unitSetup.cycleSeconds;
        if (!unitSetup.canRun)
            unit.state = UnitState::Short;
        product.units.push_back(unit);
    }
    return product;
}

// The clock's minute is a sale minute of the random trade (0, 10, ..., 50).
bool isSaleMinute(const RunClock &clock)
{
    // For example, second 610 is minute 10, a sale minute, and second 660 is minute 11, which is
    // not.
    return clock.secondOfDay() / 60 % 10 == 0;
}

} // namespace

ComplexRun::ComplexRun(RandomInt random) : m_random(std::move(random)) {}

void ComplexRun::load(const TestSetup &setup)
{
    // The run is paused first. The new state and plan are built in locals and only then moved in;
    // m_clock is not touched.
    m_started = false;
    RunState state;
    state.prices = setup.prices;
    for (const ProductSetup &item : setup.endProducts)
        state.endProducts.push_back(stockOf(item));
    for (const ProductSetup &item : setup.intermediates)
        state.intermediates.push_back(stockOf(item));
    for (const ResourceSetup &item : setup.resources) {
        ResourceStock resource;
        resource.wareId = item.wareId;
        resource.name = item.name;
        resource.capacity = item.capacity;
        state.resources.push_back(resource);
    }
    TradePlan plan;
    // Purchases are recommended before intermediates, and both read the freshly built stocks in
    // state rather than the previous run's.
    plan.purchases = testrun::recommendPurchases(state, setup.stationRows);
    testrun::recommendIntermediates(state, setup.stationRows, plan);

    m_state = std::move(state);
    m_plan = std::move(plan);
    m_saleMode = SaleMode::Permanently;
}

const QVector<ProductStock> &ComplexRun::products(Section section) const
{
    return section == Section::EndProducts ? m_state.endProducts : m_state.intermediates;
}

QVector<ProductStock> &ComplexRun::productsOf(Section section)
{
    return section == Section::EndProducts ? m_state.endProducts : m_state.intermediates;
}

void ComplexRun::setSells(int endProduct, bool sells)
{
    if (endProduct >= 0 && endProduct < m_state.endProducts.size())
        m_state.endProducts[endProduct].sells = sells;
}

void ComplexRun::setUnitOn(Section section, int product, int unit, bool on)
{
    QVector<ProductStock> &list = productsOf(section);
    if (product < 0 || product >= list.size() || unit < 0 || unit >= list[product].units.size())
        return;
    Unit &u = list[product].units[unit];
    u.on = on;
    if (!on) {
        u.state = UnitState::Off;
        return;
    }
    u.state = UnitState::Working;
    // The state was just set to Working. tryStartCycle overwrites it with Short when inputs are
    // missing, and started stays false so unitStep tries again.
    if (!u.started && tryStartCycle(u))
        u.started = true;
}

void ComplexRun::setPurchase(int resource, bool on)
{
    if (resource < 0 || resource >= m_state.resources.size())
        return;
    m_state.resources[resource].purchase = on;
    m_state.resources[resource].state = on ? UnitState::Working : UnitState::Off;
}

void ComplexRun::setPlanAmount(PlanGroup group, int index, int amount)
{
    m_plan.setAmount(group, index, amount);
}

void ComplexRun::addToWarehouse(int additionIndex)
{
    testrun::addToWarehouse(m_state, m_plan, additionIndex);
    // Runs even while paused. A refused purchase then throws without the paused note, because
    // pauseOnRefusal adds it only for a running run.
    pauseOnRefusal();
}

void ComplexRun::recommendIntermediates(const QVector<ComplexRow> &rows)
{
    TradePlan plan = m_plan;
    testrun::recommendIntermediates(m_state, rows, plan);
    m_plan = std::move(plan);
}

void ComplexRun::recommendPurchases(const QVector<ComplexRow> &rows)
{
    m_plan.purchases = testrun::recommendPurchases(m_state, rows);
}

// --- the second ----------------------------------------------------------------------

void ComplexRun::step()
{
    if (!m_started)
        return;
    // A refused trade leaves its goods where they were; the rest of the second
    // runs, so every unit and every hourly trade keeps to the clock.
    secondOfRun();
    pauseOnRefusal();
}

void ComplexRun::pauseOnRefusal()
{
    const std::optional<MoneyOverflow> refusal = m_state.money.takeRefusal();
    if (!refusal)
        return;
    // The box says the run has been paused only when this refusal paused it.
    LanguageMessage message = refusal->message();
    if (m_started)
        message.followedBy.push_back("txt113");
    m_started = false;
    throw MoneyOverflow(std::move(message));
}

void ComplexRun::secondOfRun()
{
    // The hourly trade keys on the second before the tick. For example, before 3601 (1:00:01) the
    // clock moves to 1:00:02, and the three trades run in this order ahead of every unit's step.
    const int before = m_clock.secondOfDay();
    m_clock.advance();
    if (before % 3600 == 1) {
        topUpIntermediatesHourly(m_state, m_plan);
        sellSurplusHourly(m_state, m_plan);
        buyResourcesHourly(m_state, m_plan);
    }
    for (ProductStock &product : m_state.endProducts) {
        for (Unit &unit : product.units)
            unitStep(unit, product, true);
    }
    for (ProductStock &product : m_state.intermediates) {
        for (Unit &unit : product.units)
            unitStep(unit, product, false);
    }
}

void ComplexRun::unitStep(Unit &unit, ProductStock &product, bool endProduct)
{
    if (!unit.setup.canRun)
        return; // it stands, with its warning mark, from the set-up on
    if (!unit.started)
        unit.started = tryStartCycle(unit) && unit.heldBatch == 0;
    // A unit switched off mid-cycle still has progress, so it finishes that cycle. Progress is a
    // percentage: with a cycle of 60 and 45 remaining, it is (60 − 45) × 100 / 60 = 25.
    if ((unit.on || unit.progress != 0) && unit.started) {
        const int cycle = unit.setup.cycleSeconds;
        unit.remaining -= 1;
        unit.progress = int(qint64(cycle - unit.remaining) * 100 / cycle);
    }
    // A held batch retries delivery every second with the cycle reset. tryStartCycle refuses to
    // start while heldBatch is set.
    if (unit.remaining == 0 || unit.heldBatch != 0) {
        unit.remaining = unit.setup.cycleSeconds;
        unit.progress = 0;
        unit.started = false;
        deliverCycleOutput(unit, product, endProduct);
    }
}

bool ComplexRun::tryStartCycle(Unit &unit)
{
    if (unit.heldBatch != 0 || unit.progress != 0 || !unit.on)
        return false;
    if (!unit.setup.canRun) {
        unit.state = UnitState::Short;
        return false;
    }

    // Intermediates first; a ware named in two slots needs both amounts.
    struct Take
    {
        ProductStock *product;
        qint64 need;
    };
    QVector<Take> takes;
    // done marks slots that are empty (ware 0) or covered by an intermediate; the remaining slots
    // go to takeComplexResources.
    std::array<bool, 3> done{};
    for (size_t k = 0; k < 3; ++k) {
        const int ware = unit.setup.resources[k];
        if (ware == 0) {
            done[k] = true;
            continue;
        }
        ProductStock *product = m_state.intermediate(ware);
        if (!product)
            continue;
        auto take =
            std::find_if(takes.begin(), takes.end(), [&](const Take &t) { return t.product == product; });
        if (take == takes.end())
            take = takes.insert(takes.end(), Take{product, 0});
        // Needs add up per stock. Two slots of the same ware needing 2 and 3 check for 5, so a
        // stock of 4 leaves the unit Short.
        take->need += unit.setup.resourceUnits[k];
        if (product->stock - take->need < 0) {
            unit.state = UnitState::Short;
            return false;
        }
        done[k] = true;
    }
    const bool allDone = done[0] && done[1] && done[2];
    // Nothing has been taken yet. Intermediate stocks are reduced only after the complex's
    // resources were taken too, so a failed start takes nothing.
    if (!allDone && !takeComplexResources(unit, done)) {
        unit.state = UnitState::Short;
        return false;
    }
    for (const Take &take : takes)
        take.product->stock -= int(take.need);
    unit.state = UnitState::Working;
    return true;
}

bool ComplexRun::takeComplexResources(Unit &unit, const std::array<bool, 3> &done)
{
    struct Take
    {
        ResourceStock *resource;
        qint64 need;
    };
    QVector<Take> takes;
    for (size_t k = 0; k < 3; ++k) {
        if (done[k])
            continue;
        // A resource neither made nor bought by the complex counts as present.
        ResourceStock *resource = m_state.resource(unit.setup.resources[k]);
        if (!resource)
            continue;
        auto take =
            std::find_if(takes.begin(), takes.end(), [&](const Take &t) { return t.resource == resource; });
        if (take == takes.end())
            take = takes.insert(takes.end(), Take{resource, 0});
        take->need += unit.setup.resourceUnits[k];
        if (resource->available - take->need < 0) {
            if (unit.on)
                unit.state = UnitState::Short;
            // A resource the user switched Off keeps that state. Otherwise this check marks it
            // Short, or Working once the take succeeds.
            if (resource->state != UnitState::Off)
                resource->state = UnitState::Short;
            return false;
        }
    }
    for (const Take &take : takes) {
        if (take.resource->state != UnitState::Off)
            take.resource->state = UnitState::Working;
        take.resource->available -= int(take.need);
    }
    if (unit.on)
        unit.state = UnitState::Working;
    return true;
}

void ComplexRun::deliverCycleOutput(Unit &unit, ProductStock &product, bool endProduct)
{
    const qint64 have = product.stock;
    const qint64 batch = unit.setup.units;
    // amount is what the warehouse would hold with the batch added, before any sale.
    const qint64 amount = have + batch;
    const int *price = m_state.price(product.wareId);
    qint64 sold = 0;
    if (endProduct && product.sells && price) {
        // Permanently sells all of amount, so the stock ends at 0. Random sells only in a sale
        // minute: a draw from 0 to amount − 1, so at least one unit stays.
        if (m_saleMode == SaleMode::Permanently)
            sold = amount;
        else if (isSaleMinute(m_clock) && amount > 0)
            sold = std::clamp<qint64>(
                m_random(int(std::min<qint64>(amount, std::numeric_limits<int>::max()))), 0, amount - 1);
    }
    // A batch that doesn't fit waits for room; only units that are in the
    // warehouse can be sold meanwhile.
    bool held = amount - sold > product.capacity;
    if (held)
        sold = std::min(sold, have);
    // trySale only records a refusal in the totals and returns false; step() raises it afterwards
    // through pauseOnRefusal.
    if (sold > 0 && !m_state.money.trySale(sold, *price)) {
        // Not credited, not sold: the batch goes in as if it were not for sale.
        sold = 0;
        held = amount > product.capacity;
    }
    product.stock = int((held ? have : amount) - sold);
    unit.started = false;
    // A held batch keeps its size here, so unitStep delivers it again the next second.
    unit.heldBatch = held ? int(batch) : 0;
}

} // namespace korvalt::testrun

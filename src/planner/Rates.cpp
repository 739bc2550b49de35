/*
 * Turns a complex's station rows into per-hour production and consumption rates of one ware. Each
 * row adds a term of units ÷ cycle seconds to a float running sum that is rounded after every
 * addition. The rows are therefore put into a fixed order first: producers by ID, consumers by
 * station name ignoring case, then by ID. The free functions filter and sort the rows on every
 * call. ComplexRates groups the rows by ware once and caches each row's cycle. Both feed the same
 * summing templates, so their figures match. A zero, empty or malformed cycle raises RateError
 * with a language message.
 */
#include "planner/Rates.h"

#include "base/Cycle.h"
#include "base/Database.h"
#include "planner/ComplexStore.h"

#include <algorithm>
#include <vector>

namespace korvalt::planner {

namespace {

// Adds units × (1 ÷ seconds) in the given precision and rounds the sum to single
// precision, as the figures the player knows were computed.
template <typename Real> void addTermIn(float &sum, int units, int seconds)
{
    // The term is computed in Real: 3 units over a 60-second cycle gives 3 × (1/60) = 0.05 before
    // the sum is rounded back to float.
    const Real term = static_cast<Real>(units) * (Real(1) / static_cast<Real>(seconds));
    // Because the sum is rounded to float after each addition, a different row order can give a
    // different result.
    sum = static_cast<float>(static_cast<Real>(sum) + term);
}

void addTerm(float &sum, int units, int seconds, TermPrecision precision)
{
    if (precision == TermPrecision::Extended)
        addTermIn<long double>(sum, units, seconds);
    else
        addTermIn<double>(sum, units, seconds);
}

bool slotIs(const QVariant &slot, int wareId)
{
    // An empty slot never matches, whatever its converted value would be.
    return !slot.isNull() && intOr0(slot) == wareId;
}

} // namespace

int rateCycleSeconds(const ComplexRow &row)
{
    int seconds = 0;
    // A DbError from reading the cycle becomes RateError txt103. It carries the station name, the
    // row ID and the cycle text, and keeps the original message.
    try {
        seconds = cycleSeconds(row.cicl);
    } catch (const DbError &e) {
        throw RateError(LanguageMessage{
            "frmCalc", "txt103", {row.nameFabs, QString::number(row.id), row.cicl.toString()}, e.message()});
    }
    // A cycle of zero or fewer seconds would divide into infinity or a negative rate, so it is
    // refused as txt104.
    if (seconds <= 0)
        throw RateError(LanguageMessage{"frmCalc", "txt104", {row.nameFabs, QString::number(row.id)}});
    return seconds;
}

namespace {

bool byId(const ComplexRow *a, const ComplexRow *b)
{
    return a->id < b->id;
}

bool byStationName(const ComplexRow *a, const ComplexRow *b)
{
    const int byName = a->nameFabs.compare(b->nameFabs, Qt::CaseInsensitive);
    // Names equal apart from case fall back to the ID: "alpha" with ID 7 sorts before "Alpha" with
    // ID 9.
    return byName != 0 ? byName < 0 : a->id < b->id;
}

// The sums over the rows of one ware, already in the rule's order; secondsOf
// gives a row's cycle in seconds.
template <typename SecondsOf>
float sumProduction(const std::vector<const ComplexRow *> &producing, TermPrecision precision,
                    SecondsOf secondsOf)
{
    float sum = 0.0f;
    for (const ComplexRow *row : producing)
        addTerm(sum, row->shtuk, secondsOf(*row), precision);
    return sum;
}

template <typename SecondsOf>
float sumConsumption(const std::vector<const ComplexRow *> &consuming, int wareId, TermPrecision precision,
                     SecondsOf secondsOf)
{
    float sum = 0.0f;
    for (const ComplexRow *row : consuming) {
        const int seconds = secondsOf(*row);
        // The three slots are checked one after another. A row naming the ware in two slots adds
        // two terms, in the order RES1, RES2, RES3.
        if (slotIs(row->res1, wareId))
            addTerm(sum, intOr0(row->shtukRes1), seconds, precision);
        if (slotIs(row->res2, wareId))
            addTerm(sum, intOr0(row->shtukRes2), seconds, precision);
        if (slotIs(row->res3, wareId))
            addTerm(sum, intOr0(row->shtukRes3), seconds, precision);
    }
    return sum;
}

bool consumes(const ComplexRow &row, int wareId)
{
    return slotIs(row.res1, wareId) || slotIs(row.res2, wareId) || slotIs(row.res3, wareId);
}

} // namespace

float productionSum(const QVector<ComplexRow> &rows, int wareId, TermPrecision precision)
{
    std::vector<const ComplexRow *> producing;
    for (const ComplexRow &row : rows) {
        if (row.idProduct == wareId)
            producing.push_back(&row);
    }
    // The rows are sorted by ID here, not taken in the order of `rows`.
    std::stable_sort(producing.begin(), producing.end(), byId);
    return sumProduction(producing, precision, rateCycleSeconds);
}

float consumptionSum(const QVector<ComplexRow> &rows, int wareId, TermPrecision precision)
{
    std::vector<const ComplexRow *> consuming;
    for (const ComplexRow &row : rows) {
        if (consumes(row, wareId))
            consuming.push_back(&row);
    }
    std::stable_sort(consuming.begin(), consuming.end(), byStationName);
    return sumConsumption(consuming, wareId, precision, rateCycleSeconds);
}

// The rows must stay where they are: seconds() finds a row's cache slot by its distance from
// m_first. m_seconds starts with one zero per row.
ComplexRates::ComplexRates(const QVector<ComplexRow> &rows)
    : m_first(rows.constData()), m_seconds(size_t(rows.size()), 0)
{
    for (const ComplexRow &row : rows) {
        m_producing[row.idProduct].push_back(&row);
        // A row that uses a ware in two slots is listed once: the sum adds each slot.
        for (const QVariant *slot : {&row.res1, &row.res2, &row.res3}) {
            if (slot->isNull())
                continue;
            std::vector<const ComplexRow *> &consuming = m_consuming[intOr0(*slot)];
            // A row's slots are visited one after another, so its entry, if already listed for
            // this ware, is the last one. A row with the ware in RES1 and RES3 is listed once, and
            // sumConsumption adds both slots.
            if (consuming.empty() || consuming.back() != &row)
                consuming.push_back(&row);
        }
    }
    // The same sort rules as productionSum and consumptionSum keep each sum identical to the free
    // functions'.
    for (auto &producing : m_producing)
        std::stable_sort(producing.begin(), producing.end(), byId);
    for (auto &consuming : m_consuming)
        std::stable_sort(consuming.begin(), consuming.end(), byStationName);
}

int ComplexRates::seconds(const ComplexRow &row) const
{
    // A row's cycle is read once, when a rate first needs it; a broken one throws then.
    int &known = m_seconds[size_t(&row - m_first)];
    // Zero means "not yet read". rateCycleSeconds never returns 0, because it throws for zero or
    // less, so a cached cycle is never taken as unread. The cache is mutable because rates are
    // queried through const methods.
    if (known == 0)
        known = rateCycleSeconds(row);
    return known;
}

double ComplexRates::production(int wareId) const
{
    const auto rows = m_producing.constFind(wareId);
    // A ware no row produces gives 0 without reading any cycle.
    if (rows == m_producing.cend())
        return 0.0;
    const auto secondsOf = [this](const ComplexRow &row) { return seconds(row); };
    // The term precision is fixed to Extended. A per-second sum of 0.05 becomes 180 per hour.
    return static_cast<double>(sumProduction(*rows, TermPrecision::Extended, secondsOf)) * 3600.0;
}

double ComplexRates::consumption(int wareId) const
{
    const auto rows = m_consuming.constFind(wareId);
    if (rows == m_consuming.cend())
        return 0.0;
    const auto secondsOf = [this](const ComplexRow &row) { return seconds(row); };
    return static_cast<double>(sumConsumption(*rows, wareId, TermPrecision::Extended, secondsOf)) * 3600.0;
}

double ProductionPerHour(const QVector<ComplexRow> &rows, int wareId)
{
    return static_cast<double>(productionSum(rows, wareId, TermPrecision::Extended)) * 3600.0;
}

double ConsumptionPerHour(const QVector<ComplexRow> &rows, int wareId)
{
    return static_cast<double>(consumptionSum(rows, wareId, TermPrecision::Extended)) * 3600.0;
}

double ProductionPerHour(const QSqlDatabase &db, const QString &complexName, int wareId)
{
    // Each call loads the complex's rows again.
    return ProductionPerHour(loadStationRows(db, complexName), wareId);
}

double ConsumptionPerHour(const QSqlDatabase &db, const QString &complexName, int wareId)
{
    return ConsumptionPerHour(loadStationRows(db, complexName), wareId);
}

} // namespace korvalt::planner

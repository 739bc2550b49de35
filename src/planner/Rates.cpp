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
    const Real term = static_cast<Real>(units) * (Real(1) / static_cast<Real>(seconds));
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
    return !slot.isNull() && intOr0(slot) == wareId;
}

} // namespace

int rateCycleSeconds(const ComplexRow &row)
{
    int seconds = 0;
    try {
        seconds = cycleSeconds(row.cicl);
    } catch (const DbError &e) {
        throw RateError(LanguageMessage{
            "frmCalc", "txt103", {row.nameFabs, QString::number(row.id), row.cicl.toString()}, e.message()});
    }
    if (seconds <= 0)
        throw RateError(LanguageMessage{"frmCalc", "txt104", {row.nameFabs, QString::number(row.id)}});
    return seconds;
}

float productionSum(const QVector<ComplexRow> &rows, int wareId, TermPrecision precision)
{
    std::vector<const ComplexRow *> producing;
    for (const ComplexRow &row : rows) {
        if (row.idProduct == wareId)
            producing.push_back(&row);
    }
    std::stable_sort(producing.begin(), producing.end(),
                     [](const ComplexRow *a, const ComplexRow *b) { return a->id < b->id; });
    float sum = 0.0f;
    for (const ComplexRow *row : producing)
        addTerm(sum, row->shtuk, rateCycleSeconds(*row), precision);
    return sum;
}

float consumptionSum(const QVector<ComplexRow> &rows, int wareId, TermPrecision precision)
{
    std::vector<const ComplexRow *> consuming;
    for (const ComplexRow &row : rows) {
        if (slotIs(row.res1, wareId) || slotIs(row.res2, wareId) || slotIs(row.res3, wareId))
            consuming.push_back(&row);
    }
    std::stable_sort(consuming.begin(), consuming.end(), [](const ComplexRow *a, const ComplexRow *b) {
        const int byName = a->nameFabs.compare(b->nameFabs, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a->id < b->id;
    });
    float sum = 0.0f;
    for (const ComplexRow *row : consuming) {
        const int seconds = rateCycleSeconds(*row);
        if (slotIs(row->res1, wareId))
            addTerm(sum, intOr0(row->shtukRes1), seconds, precision);
        if (slotIs(row->res2, wareId))
            addTerm(sum, intOr0(row->shtukRes2), seconds, precision);
        if (slotIs(row->res3, wareId))
            addTerm(sum, intOr0(row->shtukRes3), seconds, precision);
    }
    return sum;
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
    return ProductionPerHour(loadStationRows(db, complexName), wareId);
}

double ConsumptionPerHour(const QSqlDatabase &db, const QString &complexName, int wareId)
{
    return ConsumptionPerHour(loadStationRows(db, complexName), wareId);
}

} // namespace korvalt::planner

#pragma once

#include "base/LanguageFile.h"
#include "planner/ComplexRow.h"

#include <QSqlDatabase>
#include <QString>

#include <QHash>
#include <QVector>

#include <stdexcept>
#include <vector>

namespace korvalt::planner {

// A station row whose cycle gives no rate (00:00:00, empty or not a time). Such a
// cycle can only come from broken reference data; the error reaches the error box
// and no infinity or NaN ever reaches a figure.
class RateError : public Translated<std::runtime_error>
{
public:
    using Translated::Translated;
};

// Seconds of a row's cycle (milliseconds ignored); throws RateError for a zero,
// empty or malformed cycle.
int rateCycleSeconds(const ComplexRow &row);

// How each term units × (1 ÷ seconds) is computed before the running sum is
// rounded to single precision: the planner's figures used extended precision,
// the test run's double.
enum class TermPrecision { Extended, Double };

// The single-precision running sums behind the rates below (not yet × 3600).
float productionSum(const QVector<ComplexRow> &rows, int wareId, TermPrecision precision);
float consumptionSum(const QVector<ComplexRow> &rows, int wareId, TermPrecision precision);

// Units of a ware per hour that the stations among `rows` produce / consume.
// `rows` are the rows of one complex in any order; the rules sort them:
// production by ascending ID, consumption by NAME_FABS (ignoring case, equal
// names by ID) and within a row RES1, RES2, RES3. Each term units × (1 ÷ seconds)
// is computed in extended precision and the running sum rounded to single
// precision after every addition, so the order is part of the result; the sum
// times 3600 is returned. A ware no row names gives 0. Throws RateError.
double ProductionPerHour(const QVector<ComplexRow> &rows, int wareId);
double ConsumptionPerHour(const QVector<ComplexRow> &rows, int wareId);

// The rates of every ware of one complex, for the economics: the rows are sorted
// out by ware once, so each rate costs the rows of its own ware. Each figure is
// exactly that of ProductionPerHour / ConsumptionPerHour over the same rows.
// The rows must outlive the table.
class ComplexRates
{
public:
    explicit ComplexRates(const QVector<ComplexRow> &rows);
    double production(int wareId) const;
    double consumption(int wareId) const;

private:
    int seconds(const ComplexRow &row) const;

    const ComplexRow *m_first = nullptr;
    mutable std::vector<int> m_seconds;                      // by row; 0 until first needed
    QHash<int, std::vector<const ComplexRow *>> m_producing; // by ID
    QHash<int, std::vector<const ComplexRow *>> m_consuming; // by NAME_FABS, then ID
};

// The same over the database: the rows of `complexName` only (loadStationRows).
double ProductionPerHour(const QSqlDatabase &db, const QString &complexName, int wareId);
double ConsumptionPerHour(const QSqlDatabase &db, const QString &complexName, int wareId);

} // namespace korvalt::planner

/*
 * Turns the yield typed into the complex grid into a checked integer and stores it on a mine row:
 * SetMineYield reads the row and its FABS_ID station type, runs MineCycle on the type's catalogue
 * amounts and writes cycle, units, resources and yield in one transaction, or reports through the
 * status why nothing was written.
 */
#include "planner/MineYield.h"

#include "base/Cycle.h"
#include "base/Database.h"
#include "base/Game.h"
#include "planner/MineCycle.h"

#include <QSqlQuery>

#include <cmath>

namespace korvalt::planner {

std::optional<int> yieldFromEditor(const QVariant &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    // Truncation toward zero maps -0.5 to -0, which passes the sign test below and gives 0.
    const double whole = std::trunc(number);
    if (whole < 0 || whole > MaxAsteroidYield)
        return std::nullopt;
    return static_cast<int>(whole);
}

MineYieldResult SetMineYield(const QSqlDatabase &db, const QString &complexName, int complexRowId, int yield)
{
    MineYieldResult result;
    if (yield < 0 || yield > MaxAsteroidYield) {
        result.status = MineYieldStatus::Refused;
        return result;
    }
    QSqlQuery row = exec(db,
                         QStringLiteral("SELECT ID_FABS, ID_PRODUCT FROM COMPLEX WHERE ID = ? AND "
                                        "COMPLEX_NAME = ?"),
                         {complexRowId, complexName});
    // Only a row whose ID_PRODUCT isMineWare accepts goes on; any other row reads as missing.
    if (!row.next() || !isMineWare(intOr0(row.value(1)))) {
        result.status = MineYieldStatus::StationMissing;
        return result;
    }
    QSqlQuery type = exec(db, QStringLiteral("SELECT ID_WARE, SHTUK, SHTUK_RES1 FROM FABS_ID WHERE ID = ?"),
                          {intOr0(row.value(0))});
    if (!type.next()) {
        result.status = MineYieldStatus::StationMissing;
        return result;
    }
    // The cycle uses the station type's ware and catalogue amounts, not the row's own; the range
    // check above keeps MineCycle from throwing.
    const MineCycleResult mine =
        MineCycle(yield, intOr0(type.value(0)), intOr0(type.value(1)), intOr0(type.value(2)));
    // The read queries are released before the transaction opens, so no result set stays active
    // while the update runs.
    row = QSqlQuery();
    type = QSqlQuery();
    if (!mine.fits()) {
        result.status = MineYieldStatus::ValueTooLarge;
        result.refusal = LanguageMessage{"frmCalc",
                                         "txt109",
                                         {},
                                         QStringLiteral("Yield %1 gives %2 units and %3 resources per cycle.")
                                             .arg(yield)
                                             .arg(mine.units)
                                             .arg(mine.resourceUnits)};
        return result;
    }

    result.cycle = cycleText(mine.cycleSeconds);
    // fits() has passed, so both counts convert to int unchanged.
    result.units = int(mine.units);
    result.resourceUnits = int(mine.resourceUnits);
    Transaction transaction(db);
    exec(db,
         QStringLiteral("UPDATE COMPLEX SET CICL = ?, SHTUK = ?, SHTUK_RES1 = ?, ASTEROID = ? WHERE ID = ?"),
         {result.cycle, result.units, result.resourceUnits, yield, complexRowId});
    transaction.commit();
    return result;
}

} // namespace korvalt::planner

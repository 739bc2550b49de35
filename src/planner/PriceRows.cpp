/*
 * Keeps a complex's PRICE rows and RESURS flags in line with its COMPLEX rows: addPriceRows
 * inserts the missing ware rows of one station, updateResourceFlags recomputes the consumed-ware
 * flags in both tables from the ConsumedWares sub-select, and prunePrices drops rows of wares no
 * station uses.
 */
#include "planner/PriceRows.h"

#include "base/Database.h"
#include "base/Keys.h"

#include <utility>
#include <vector>

namespace korvalt::planner {

namespace {

// The wares the complex's stations consume, as a sub-select with two bound names.
const char *const ConsumedWares =
    "SELECT RES1 FROM COMPLEX WHERE COMPLEX_NAME = ? AND RES1 IS NOT NULL "
    "UNION SELECT RES2 FROM COMPLEX WHERE COMPLEX_NAME = ? AND RES2 IS NOT NULL "
    "UNION SELECT RES3 FROM COMPLEX WHERE COMPLEX_NAME = ? AND RES3 IS NOT NULL";

void updateFlags(const QSqlDatabase &db, const QString &complexName, const char *table,
                 const char *wareColumn)
{
    const QString name = QLatin1String(table);
    // Every row is cleared first, so a ware no longer consumed loses its flag, and a table with
    // fewer than two rows of the complex returns with all zeros.
    exec(db, QStringLiteral("UPDATE %1 SET RESURS = 0 WHERE COMPLEX_NAME = ?").arg(name), {complexName});
    const int rows = intOr0(scalar(
        db, QStringLiteral("SELECT count(*) FROM %1 WHERE COMPLEX_NAME = ?").arg(name), {complexName}));
    if (rows < 2)
        return;
    // Four bound names: the outer complex, then the three inside ConsumedWares.
    exec(db,
         QStringLiteral("UPDATE %1 SET RESURS = 1 WHERE COMPLEX_NAME = ? AND %2 IN (%3)")
             .arg(name, QLatin1String(wareColumn), QLatin1String(ConsumedWares)),
         {complexName, complexName, complexName, complexName});
}

} // namespace

bool addPriceRows(const QSqlDatabase &db, const QString &complexName, const ComplexRow &row)
{
    // The product comes first, so a ware that is both this row's product and one of its resources
    // gets flag 0.
    std::vector<std::pair<QVariant, int>> wares{
        {row.idProduct, 0}, {row.res1, 1}, {row.res2, 1}, {row.res3, 1}};
    for (const auto &[ware, flag] : wares) {
        if (ware.isNull())
            continue;
        const int id = intOr0(ware);
        // The lookup runs per ware against the table as already updated, so a ware named twice in
        // the row finds its own new row the second time.
        const bool present = !scalar(db,
                                     QStringLiteral("SELECT ID FROM PRICE WHERE COMPLEX_NAME = ? "
                                                    "AND ID_WARE = ? LIMIT 1"),
                                     {complexName, id})
                                  .isNull();
        if (present)
            continue;
        const int price = intOr0(scalar(
            db, QStringLiteral("SELECT AVG_1 FROM WARE_ID WHERE ID_WARE = ? ORDER BY ID LIMIT 1"), {id}));
        const QString wareName = textOrEmpty(scalar(
            db, QStringLiteral("SELECT RUS FROM WARE_NAME WHERE ID_WARE = ? ORDER BY ID LIMIT 1"), {id}));
        // The key check runs before each insert; rows inserted earlier in this call stay until the
        // caller rolls back.
        if (!databaseKeys(db, QStringLiteral("PRICE")))
            return false;
        exec(db,
             QStringLiteral("INSERT INTO PRICE (ID_WARE, WARE_NAME, PRICE_WARE, RESURS, COMPLEX_NAME) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {id, wareName, price, flag, complexName});
    }
    return true;
}

void updateResourceFlags(const QSqlDatabase &db, const QString &complexName)
{
    updateFlags(db, complexName, "COMPLEX", "ID_PRODUCT");
    updateFlags(db, complexName, "PRICE", "ID_WARE");
}

// Five bound names: the outer complex, the product sub-select and the three inside ConsumedWares;
// rows with a null ID_WARE are deleted as well.
void prunePrices(const QSqlDatabase &db, const QString &complexName)
{
    // NOT IN over a list holding a null keeps every row, so nulls stay out of it.
    exec(db,
         QStringLiteral("DELETE FROM PRICE WHERE COMPLEX_NAME = ? AND (ID_WARE IS NULL OR ID_WARE "
                        "NOT IN (SELECT ID_PRODUCT FROM COMPLEX WHERE COMPLEX_NAME = ? "
                        "AND ID_PRODUCT IS NOT NULL UNION %1))")
             .arg(QLatin1String(ConsumedWares)),
         {complexName, complexName, complexName, complexName, complexName});
}

} // namespace korvalt::planner

#include "editors/production/NewKeys.h"

#include "base/Database.h"
#include "base/Schema.h"

#include <limits>

namespace korvalt::editors {

qint64 largestKey(const QSqlDatabase &db, const QString &table, const QString &column)
{
    if (!schema::isColumn(table, column))
        throw DbError(QStringLiteral("Unknown key column %1.%2").arg(table, column));
    return intOr0(scalar(db, QStringLiteral("SELECT Max(%1) FROM %2").arg(column, table)));
}

std::optional<int> keysAbove(qint64 largest, int count)
{
    const qint64 last = largest + count;
    if (count < 1 || last > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(largest + 1);
}

std::optional<int> newKey(const QSqlDatabase &db, const QString &table, const QString &column, int count)
{
    return keysAbove(largestKey(db, table, column), count);
}

bool productFits(qint64 value, qint64 count)
{
    int product = 0;
    return !__builtin_mul_overflow(value, count, &product);
}

} // namespace korvalt::editors

/*
 * Reads a table's largest key with Max once the table and column are checked against the schema,
 * since both names are formatted into the SQL text; newKey passes that value to keysAbove for
 * count keys.
 */
#include "editors/production/NewKeys.h"

#include "base/Database.h"
#include "base/Keys.h"
#include "base/Schema.h"

namespace korvalt::editors {

qint64 largestKey(const QSqlDatabase &db, const QString &table, const QString &column)
{
    if (!schema::isColumn(table, column))
        throw DbError(QStringLiteral("Unknown key column %1.%2").arg(table, column));
    return intOr0(scalar(db, QStringLiteral("SELECT Max(%1) FROM %2").arg(column, table)));
}

std::optional<int> newKey(const QSqlDatabase &db, const QString &table, const QString &column, int count)
{
    return keysAbove(largestKey(db, table, column), count);
}

} // namespace korvalt::editors

/*
 * Gives new 32-bit keys and checks values against the int range: databaseKeys finds the largest
 * key a table has held and keysAbove turns it into a first new key, or into nothing on overflow.
 */
#include "base/Keys.h"

#include "base/Database.h"
#include "base/Schema.h"

#include <algorithm>
#include <limits>

namespace korvalt {

namespace {

// A stored key as SQLite keeps it (64 bits); 0 for none.
qint64 storedKey(const QVariant &value)
{
    return value.isNull() ? 0 : value.toLongLong();
}

} // namespace

std::optional<int> keysAbove(qint64 largest, int count)
{
    // Comparing with the int maximum less count cannot overflow; largest INT_MAX−1 gives INT_MAX
    // for count 1 and nothing for count 2.
    if (count < 1 || largest > qint64(std::numeric_limits<int>::max()) - count)
        return std::nullopt;
    return int(largest + 1);
}

std::optional<int> databaseKeys(const QSqlDatabase &db, const QString &table, int count)
{
    // The table name is pasted into SQL text, so only a schema table with an ID column gets that
    // far.
    if (!schema::isColumn(table, QStringLiteral("ID")))
        throw DbError(QStringLiteral("Unknown key column %1.ID").arg(table));
    qint64 largest = storedKey(scalar(db, QStringLiteral("SELECT Max(ID) FROM %1").arg(table)));
    // The sequence table exists once any table numbered by the database was made.
    const bool sequenced =
        !scalar(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                   "name = 'sqlite_sequence'"))
             .isNull();
    // The sequence entry may stay above Max(ID) after deletions, and SQLite numbers above both.
    if (sequenced)
        largest = std::max(
            largest, storedKey(scalar(
                         db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"),
                         {table})));
    return keysAbove(largest, count);
}

bool productFits(qint64 value, qint64 count)
{
    int product = 0;
    // Because the result is an int, the builtin reports overflow for any exact product outside the
    // 32-bit range.
    return !__builtin_mul_overflow(value, count, &product);
}

bool fitsInt(qint64 value)
{
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

} // namespace korvalt

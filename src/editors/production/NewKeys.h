#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>

// New keys and rescaled figures that must fit the 32-bit integer columns: what
// would pass the largest number is refused, never written wrapped to a negative.
namespace korvalt::editors {

// The largest value of a key column; 0 in an empty table. Table and column must be
// a column of the schema; a stored key too large to read throws StoredNumberTooLarge.
qint64 largestKey(const QSqlDatabase &db, const QString &table, const QString &column);

// The first of count new keys of a table: its largest key plus one.
std::optional<int> newKey(const QSqlDatabase &db, const QString &table, const QString &column, int count = 1);

} // namespace korvalt::editors

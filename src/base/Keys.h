#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>

// New keys and totals that must fit the 32-bit integer columns: what would pass
// the largest number is refused, never written wrapped to a negative or beyond
// what every reader takes as a whole number.
namespace korvalt {

// The first of count consecutive new keys above largest; nothing when the last of
// them would pass the largest 32-bit integer.
std::optional<int> keysAbove(qint64 largest, int count = 1);

// The first of count keys the database itself gives the next rows inserted into a
// table whose ID it numbers (COMPLEX, PRICE, RANKS): one above both the table's
// sqlite_sequence entry and its largest ID, as SQLite counts. Nothing when the
// last of them would pass the largest 32-bit integer: such a row could never be
// read back. The table must be one of the schema with an ID column.
std::optional<int> databaseKeys(const QSqlDatabase &db, const QString &table, int count = 1);

// Whether value × count fits a 32-bit integer.
bool productFits(qint64 value, qint64 count);

// Whether a value fits a 32-bit integer.
bool fitsInt(qint64 value);

} // namespace korvalt

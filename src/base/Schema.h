#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <vector>

namespace korvalt::schema {

struct Column
{
    const char *name;
    const char *type; // SQLite declaration
};

struct Table
{
    const char *name;
    std::vector<Column> columns; // current order; readers take values by position
    int olderColumnCount;        // columns before the upgrade (the rest are appended)
};

// The ten tables, each with its columns in the order the format fixes.
const std::vector<Table> &tables();
const Table *findTable(const QString &name);
bool isColumn(const QString &table, const QString &column);
QStringList columnNames(const QString &table);

enum class Version { Older, Current };

// The plain indexes of the current schema: the rows of one complex are found by
// its name. Declared without a collation of our own, so any SQLite tool can
// still write the tables; a lookup uses them when it compares names exactly.
struct Index
{
    const char *name;
    const char *table;
    const char *column;
};
const std::vector<Index> &indexes();

// Creates the ten empty tables in a new database (the data tool and tests); the
// current version with its indexes.
void create(const QSqlDatabase &db, Version version);

// Creates a new database file with the ten empty tables; an existing file is
// replaced. For the data tool and tests; the program itself never creates one.
bool createDatabaseFile(const QString &path, Version version, QString *error = nullptr);

// Number of columns "select * from <table>" returns.
int columnCount(const QSqlDatabase &db, const QString &table);

// The first table or column of the given schema version that the database lacks
// where the program looks for it: "WARE_NAME" for a missing table,
// "FABS_ID.VOLUME" for a column missing or not in its place (names compare
// without regard to case; columns after those of the version are allowed). Empty
// when every one is there. Restore checks a backup against the older version
// before it takes it; every opening checks the file against the current
// version, and one that is not current against the older version before the
// upgrade and the current one after it. Throws DbError when the file can't be
// read.
QString missingPart(const QSqlDatabase &db, Version version);

// Appends the newer columns to every table that still lacks them, one
// transaction per table, so a table is either upgraded whole or left as it was;
// then creates the indexes a file still lacks.
void upgrade(const QSqlDatabase &db);

} // namespace korvalt::schema

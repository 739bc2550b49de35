#include "base/Schema.h"

#include "base/Database.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace korvalt::schema {

namespace {
// Each of these strings is pasted as written into CREATE TABLE, so each must be a whole SQLite
// column declaration.
constexpr const char *Auto = "INTEGER PRIMARY KEY AUTOINCREMENT";
constexpr const char *Key = "INTEGER PRIMARY KEY";
constexpr const char *Int = "INTEGER";
constexpr const char *Text = "TEXT";
constexpr const char *Cycle = "TEXT"; // "hh:mm:ss"
} // namespace

// clang-format off
const std::vector<Table> &tables()
{
    // Built once on first call and kept for the program's life, so pointers returned by findTable
    // stay valid. The last number of each entry is the older column count. COMPLEX has 25 columns
    // and 24 older ones, so an older file lacks SECTOR. WARE_ID has 10 and 7, so an older file
    // lacks MIN_2, AVG_2 and MAX_2.
    static const std::vector<Table> all{
        {"COMPLEX",
         {{"ID", Auto},          {"ID_FABS", Int},       {"RESURS", Int},        {"SUN", Int},
          {"ASTEROID", Int},     {"NAME_FABS", Text},    {"NAME_PRODUCT", Text}, {"CICL", Cycle},
          {"SHTUK", Int},        {"RES1", Int},          {"RES2", Int},          {"RES3", Int},
          {"ID_PRODUCT", Int},   {"COL_VO_FABRIC", Int}, {"PRICE_PRODUCT", Int}, {"FAB_SIZE", Text},
          {"SHTUK_RES1", Int},   {"SHTUK_RES2", Int},    {"SHTUK_RES3", Int},    {"PRICE_FAB", Int},
          {"SCLAD", Int},        {"COMPLEX_NAME", Text}, {"ID_IMAGE", Int},      {"RACE_NAME", Text},
          {"SECTOR", Int}},
         24},
        {"PRICE",
         {{"ID", Auto}, {"ID_WARE", Int}, {"WARE_NAME", Text}, {"PRICE_WARE", Int}, {"RESURS", Int},
          {"COMPLEX_NAME", Text}},
         6},
        {"FABS_ID",
         {{"ID", Key},          {"ID_NAME", Int},     {"ID_RACE", Int},      {"VOLUME", Int},
          {"PRICE_FAB", Int},   {"NOTOR_BUY", Int},   {"CICL", Cycle},       {"ID_WARE", Int},
          {"SHTUK", Int},       {"SCLAD", Int},       {"RES1_ID_WARE", Int}, {"SHTUK_RES1", Int},
          {"SCLAD_RES1", Int},  {"RES2_ID_WARE", Int}, {"SHTUK_RES2", Int},  {"SCLAD_RES2", Int},
          {"RES3_ID_WARE", Int}, {"SHTUK_RES3", Int}, {"SCLAD_RES3", Int},   {"M_L_XL", Text},
          {"ID_IMAGE", Int},    {"SECTORS_BUY", Text}, {"REM", Text}},
         23},
        {"FABS_NAME", {{"ID_FABS", Key}, {"ENG", Text}, {"RUS", Text}}, 3},
        {"WARE_ID",
         {{"ID", Key}, {"ID_WARE", Int}, {"MIN_1", Int}, {"AVG_1", Int}, {"MAX_1", Int}, {"WARE_SIZE", Int},
          {"WARE_TYPE", Text}, {"MIN_2", Int}, {"AVG_2", Int}, {"MAX_2", Int}},
         7},
        {"WARE_NAME", {{"ID", Key}, {"ID_WARE", Int}, {"RUS", Text}, {"ENG", Text}}, 4},
        {"RACES", {{"ID_RACES", Key}, {"ENG", Text}, {"RUS", Text}}, 3},
        {"RANKS",
         {{"ID", Auto}, {"ID_RACE", Int}, {"NOTOR", Int}, {"RANK", Int}, {"RUS", Text}, {"ENG", Text}},
         6},
        {"SECTORS",
         {{"ID", Key}, {"X", Int}, {"Y", Int}, {"ID_RACE", Int}, {"SECTOR_NAME_RUS", Text},
          {"SECTOR_NAME_ENG", Text}, {"SUN", Int}},
         6},
        {"SOLAR_CICL",
         {{"ID", Key}, {"FAB_SIZE", Text}, {"SUN", Int}, {"CICL", Cycle}, {"SHTUK_CICL", Int},
          {"CRISTAL_CICL", Int}},
         4},
    };
    return all;
}
// clang-format on

const std::vector<Index> &indexes()
{
    // Each entry gives the index name, its table and its column, and createIndexSql pastes them
    // into the statement in that order.
    static const std::vector<Index> all{
        {"COMPLEX_BY_NAME", "COMPLEX", "COMPLEX_NAME"},
        {"PRICE_BY_NAME", "PRICE", "COMPLEX_NAME"},
    };
    return all;
}

namespace {

QString createIndexSql(const Index &index)
{
    // IF NOT EXISTS lets the statement run on a file that already holds the index without failing.
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
        .arg(QLatin1String(index.name), QLatin1String(index.table), QLatin1String(index.column));
}

void createIndexes(const QSqlDatabase &db)
{
    for (const Index &index : indexes())
        exec(db, createIndexSql(index));
}

// An index only speeds lookups up: a file that can't take one (read-only) still
// opens and works without it.
void addMissingIndexes(const QSqlDatabase &db)
{
    for (const Index &index : indexes()) {
        // The index is looked up by name in sqlite_master, ignoring case, and a null scalar is
        // taken to mean there is no such row.
        const bool present = !scalar(db,
                                     QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' "
                                                    "AND name = ? COLLATE NOCASE"),
                                     {QLatin1String(index.name)})
                                  .isNull();
        if (present)
            continue;
        // A DbError from the CREATE is swallowed, so the loop goes on to the next index and
        // upgrade still returns normally.
        try {
            exec(db, createIndexSql(index));
        } catch (const DbError &) {
        }
    }
}

} // namespace

// Searches the ten tables in order, comparing names with case. The pointer refers into the static
// list, and the result is null for a name not in it.
const Table *findTable(const QString &name)
{
    for (const Table &table : tables()) {
        if (name == QLatin1String(table.name))
            return &table;
    }
    return nullptr;
}

bool isColumn(const QString &table, const QString &column)
{
    const Table *t = findTable(table);
    if (!t)
        return false;
    // The comparison is case-sensitive, unlike missingPart, so "complex_name" is not a column of
    // "COMPLEX" here.
    for (const Column &c : t->columns) {
        if (column == QLatin1String(c.name))
            return true;
    }
    return false;
}

QStringList columnNames(const QString &table)
{
    QStringList names;
    // An unknown table gives an empty list rather than an error.
    if (const Table *t = findTable(table)) {
        for (const Column &c : t->columns)
            names << QLatin1String(c.name);
    }
    return names;
}

void create(const QSqlDatabase &db, Version version)
{
    // All tables go into one transaction, committed only after the last CREATE and the indexes. A
    // DbError thrown by exec leaves before commit is reached.
    Transaction transaction(db);
    for (const Table &table : tables()) {
        // Example: Older builds SECTORS from its first 6 columns, leaving SUN out, while Current
        // builds all 7.
        const int count = version == Version::Current ? int(table.columns.size()) : table.olderColumnCount;
        QStringList columns;
        for (int i = 0; i < count; ++i)
            columns << QStringLiteral("%1 %2").arg(QLatin1String(table.columns[i].name),
                                                   QLatin1String(table.columns[i].type));
        // This is a plain CREATE TABLE, so a table already in the file makes exec fail.
        exec(db, QStringLiteral("CREATE TABLE %1 (%2)")
                     .arg(QLatin1String(table.name), columns.join(QStringLiteral(", "))));
    }
    if (version == Version::Current)
        createIndexes(db);
    transaction.commit();
}

bool createDatabaseFile(const QString &path, Version version, QString *error)
{
    // Removing the file first means the CREATE TABLE statements in create meet an empty file.
    QFile::remove(path);
    // Building the connection name from the address of path keeps this connection apart from other
    // named connections.
    const QString name = QStringLiteral("korvalt-create-%1").arg(quintptr(&path));
    bool ok = false;
    {
        // The connection lives in this block so that every QSqlDatabase handle is gone before
        // removeDatabase below, which Qt needs in order to remove a connection that is no longer
        // in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            if (error)
                *error = db.lastError().text();
        } else {
            try {
                create(db, version);
                ok = true;
            } catch (const DbError &e) {
                // The error text reaches the caller only when it passed a pointer; ok stays false
                // either way.
                if (error)
                    *error = e.message();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

int columnCount(const QSqlDatabase &db, const QString &table)
{
    // The name is checked against the list before it goes into the SQL text, so only the ten known
    // names reach the query.
    if (!findTable(table))
        throw DbError(QStringLiteral("Unknown table %1").arg(table));
    // LIMIT 0 returns no rows but still a record whose field count is the table's column count.
    QSqlQuery query = exec(db, QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(table));
    return query.record().count();
}

QString missingPart(const QSqlDatabase &db, Version version)
{
    for (const Table &table : tables()) {
        const QString name = QLatin1String(table.name);
        // The table name comes from the list above, never from the file.
        QSqlQuery info = exec(db, QStringLiteral("PRAGMA table_info(%1)").arg(name));
        QStringList found;
        while (info.next())
            found << info.value(1).toString();
        if (found.isEmpty())
            return name;
        const int needed = version == Version::Current ? int(table.columns.size()) : table.olderColumnCount;
        for (int i = 0; i < needed; ++i) {
            const QLatin1String column(table.columns[size_t(i)].name);
            // Names are compared by position. If the fifth column of WARE_ID were not MAX_1, the
            // result is "WARE_ID.MAX_1" even when MAX_1 sits elsewhere. Columns past the needed
            // count are never looked at.
            if (i >= found.size() || found.at(i).compare(column, Qt::CaseInsensitive) != 0)
                return name + QLatin1Char('.') + column;
        }
    }
    return QString();
}

void upgrade(const QSqlDatabase &db)
{
    // The tables that gained columns, in the order they are checked.
    static const char *const upgraded[] = {"SOLAR_CICL", "SECTORS", "COMPLEX", "WARE_ID"};
    // These four tables are the only ones whose column list is longer than their older count.
    for (const char *name : upgraded) {
        const Table *table = findTable(QLatin1String(name));
        const int current = int(table->columns.size());
        const int count = columnCount(db, QLatin1String(name));
        // A table already at or above the current count is left alone, so a second upgrade adds
        // nothing.
        if (count >= current)
            continue;
        // Example: WARE_ID with 8 columns starts at max(8, 7) = 8 and adds AVG_2 and MAX_2. With 7
        // columns it adds MIN_2 as well. A file with fewer columns than the older count still
        // starts at the older count.
        Transaction transaction(db);
        // The newer columns are exactly those after the older count; add the ones missing.
        for (int i = std::max(count, table->olderColumnCount); i < current; ++i)
            exec(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 int")
                         .arg(QLatin1String(name), QLatin1String(table->columns[i].name)));
        transaction.commit();
    }
    // Indexes come last, outside the table transactions, and a failure to add one is not reported.
    addMissingIndexes(db);
}

} // namespace korvalt::schema

#pragma once

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <stdexcept>

namespace korvalt {

// What a database failure came from, as far as the user can do something about
// it. Other covers the program's own faults (a statement refused, a bad value).
enum class DbCause {
    Other,
    Missing,  // no file at the path
    NotAFile, // a folder (or other non-file) at the path
    Busy,     // another program holds a lock on the file
    OwnLock,  // the program's own statements in conflict on its one connection
    ReadOnly, // the file (or its folder, for the journal) can't be written
    DiskFull,
    IoError,      // the system refused a read or write
    Corrupt,      // the file is damaged
    NotADatabase, // the file is no SQLite database at all
    CantOpen      // the file or its journal could not be opened
};

// The cause of an SQLite result code (primary or extended).
DbCause dbCauseOfCode(int sqliteCode);
// The cause of a failure the Qt SQL driver reports: its native error code is
// SQLite's extended result code.
DbCause dbCause(const QSqlError &error);

// A database failure nobody expects (a statement refused, a file gone, a lock).
// It reaches the application's error box, which names its cause.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message, DbCause cause = DbCause::Other)
        : std::runtime_error(message.toStdString()), m_cause(cause)
    {
    }
    QString message() const { return QString::fromStdString(what()); }
    DbCause cause() const { return m_cause; }

private:
    DbCause m_cause;
};

// A stored whole number that does not fit a 32-bit integer. Reading it as any
// other number would be wrong, so the reading stops here; a window shows it in
// the interface language.
class StoredNumberTooLarge : public DbError
{
public:
    explicit StoredNumberTooLarge(const QString &value)
        : DbError(QStringLiteral("The stored number %1 does not fit a 32-bit integer.").arg(value))
    {
    }
};

// The collation that compares text without regard to case over all of Unicode
// (SQLite's NOCASE folds ASCII only). Registered on every opening; used as
// "column = ? COLLATE UNICASE" wherever names are compared.
inline constexpr const char *UnicodeNoCase = "UNICASE";

// The program's one connection. Opens existing files only: a missing file is an
// error, never silently created.
class Database
{
public:
    static constexpr const char *DefaultConnectionName = "ADODSConX3";

    explicit Database(const QString &connectionName = QLatin1String(DefaultConnectionName));
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // How a connection may touch the file.
    enum class Access {
        Work, // reads and writes it
        // Reads it and changes nothing, beside it either: no crash's journal is
        // rolled back, and a log's index is only read.
        Look,
    };

    // On failure the database's own words in *error and what they came from in
    // *cause. Until the opening is accepted, closing the connection leaves a log
    // found beside the file where it is (not played into the file, not removed),
    // so that an opening that fails changes neither.
    bool open(const QString &filePath, QString *error = nullptr, DbCause *cause = nullptr,
              Access access = Access::Work);
    // The file proved usable: from now on a close plays the log in and removes
    // it, as SQLite does.
    void accept();
    void close();
    bool isOpen() const;
    // True when nothing can be written: the file (or the folder where SQLite
    // keeps its journal beside it) is read-only for this user.
    bool isReadOnly() const;
    QString filePath() const { return m_filePath; }
    QSqlDatabase handle() const;

private:
    QString m_connectionName;
    QString m_filePath;
};

// The files SQLite keeps beside a database file while it works on it: the
// rollback journal and the write-ahead log with its index.
QStringList sqliteSideFiles(const QString &databasePath);

// Moves what SQLite left beside a database file that does not exist out of
// the way of a new file put at that path, which would have them played into
// it: a journal or log with no database is a crashed writer's, or the rest of
// a file moved away without them, and may hold its last work. Empty ones are
// removed; the others are kept beside under a hidden name, "." + their name +
// OrphanMark + six letters or digits, which no clean-up removes. Beside an
// existing file they may belong to a connection at work, so nothing moves then
// (false). True when none is left in the way.
bool moveOrphanSideFilesAside(const QString &databasePath);
inline const char *const OrphanMark = ".orphan-";

// True while a statement on the connection has begun and not run to its end: a
// read left half done. VACUUM refuses to run then, and a DROP fails locked.
bool statementInProgress(const QSqlDatabase &db);

// Registers the Unicode collation on an open SQLite connection.
bool registerUnicodeCollation(const QSqlDatabase &db);

// The comparison of the UNICASE collation on two UTF-8 texts: below, equal to or
// above 0 as QString's case-insensitive comparison (Unicode simple case folding,
// so "ſ" is "s", "ς" is "σ" and "µ" is "μ"), with a fast path while both are ASCII.
int compareUnicodeNoCase(QByteArrayView left, QByteArrayView right);
// Whether the database takes two names for one: the collation's equality. Names
// the user types are checked against stored ones with this, never with a
// comparison of their own.
bool sameUnicodeNoCase(const QString &left, const QString &right);

// Runs one statement with its values bound in order; throws DbError on failure.
QSqlQuery exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// The first column of the first row, or a null QVariant when there is no row.
QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// The table's largest key plus one (1 in an empty table). Table and column must
// be a known key column of the schema; anything else throws, and so does a key
// that has no successor.
int largestKeyPlusOne(const QSqlDatabase &db, const QString &table, const QString &column);

// Readings of a stored value. The accessor reading gives 0 or empty text for a
// null; the strict conversion refuses a null (or a non-number) with DbError. A
// number outside the 32-bit range throws StoredNumberTooLarge in both.
int intOr0(const QVariant &value);
QString textOrEmpty(const QVariant &value);
int strictInt(const QVariant &value, const char *what = "value");
QString strictText(const QVariant &value, const char *what = "value");
// A nullable integer column: null stays null, a number is stored as int.
QVariant nullableInt(const QVariant &value);

// One transaction; rolled back unless commit() was called.
class Transaction
{
public:
    explicit Transaction(const QSqlDatabase &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    QSqlDatabase m_db;
    bool m_done = false;
};

} // namespace korvalt

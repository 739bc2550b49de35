#include "base/Database.h"

#include "base/FileAccess.h"
#include "base/SafeWrite.h"
#include "base/Schema.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace korvalt {

namespace {

int sign(qsizetype value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

int unicodeNoCase(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    return compareUnicodeNoCase(QByteArrayView(static_cast<const char *>(a), lengthA),
                                QByteArrayView(static_cast<const char *>(b), lengthB));
}

QString describe(const QSqlError &error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    return text;
}

const char *const SideFileSuffixes[] = {"-journal", "-wal", "-shm"};

// A stored number as an int; nothing when it is no number at all.
std::optional<int> storedInt(const QVariant &value)
{
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        throw StoredNumberTooLarge(value.toString());
    return int(number);
}

} // namespace

QStringList sqliteSideFiles(const QString &databasePath)
{
    QStringList paths;
    for (const char *suffix : SideFileSuffixes)
        paths << databasePath + QLatin1String(suffix);
    return paths;
}

bool moveOrphanSideFilesAside(const QString &databasePath)
{
    if (QFileInfo::exists(databasePath))
        return false;
    bool clear = true;
    for (const QString &path : sqliteSideFiles(databasePath)) {
        const QFileInfo side(path);
        if (!side.exists() && !side.isSymLink())
            continue;
        // Nothing in it, nothing lost: only a plain empty file goes.
        if (side.isFile() && !side.isSymLink() && side.size() == 0 && QFile::remove(path))
            continue;
        const QString aside = pickHiddenName(path, QLatin1String(OrphanMark));
        clear = !aside.isEmpty() && QFile::rename(path, aside) && clear;
    }
    return clear;
}

DbCause dbCauseOfCode(int sqliteCode)
{
    switch (sqliteCode & 0xff) {
    case SQLITE_BUSY:
        return DbCause::Busy;
    // Another connection's lock is BUSY; LOCKED is the program's own statements
    // in conflict (a DROP while a read of its own is pending, say).
    case SQLITE_LOCKED:
        return DbCause::OwnLock;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return DbCause::ReadOnly;
    case SQLITE_FULL:
        return DbCause::DiskFull;
    case SQLITE_IOERR:
        return DbCause::IoError;
    case SQLITE_CORRUPT:
        return DbCause::Corrupt;
    case SQLITE_NOTADB:
        return DbCause::NotADatabase;
    case SQLITE_CANTOPEN:
        return DbCause::CantOpen;
    default:
        return DbCause::Other;
    }
}

DbCause dbCause(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? dbCauseOfCode(code) : DbCause::Other;
}

namespace {

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// The driver reports a failed begin or commit without SQLite's code; the
// connection still has it.
DbCause transactionCause(const QSqlDatabase &db, const QSqlError &error)
{
    if (!error.nativeErrorCode().isEmpty())
        return dbCause(error);
    sqlite3 *sqlite = sqliteHandle(db);
    return sqlite ? dbCauseOfCode(sqlite3_extended_errcode(sqlite)) : DbCause::Other;
}

} // namespace

int compareUnicodeNoCase(QByteArrayView left, QByteArrayView right)
{
    // ASCII folds to ASCII and is one UTF-16 unit per byte: while both texts are
    // ASCII the bytes compare as the folded QStrings would. Past the first other
    // byte (a whole character starts there) the rest goes the full way.
    const qsizetype common = std::min(left.size(), right.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char a = left[i];
        const char b = right[i];
        if ((uchar(a) | uchar(b)) & 0x80) {
            const QString restLeft = QString::fromUtf8(left.sliced(i));
            const QString restRight = QString::fromUtf8(right.sliced(i));
            return sign(restLeft.compare(restRight, Qt::CaseInsensitive));
        }
        if (foldAscii(a) != foldAscii(b))
            return foldAscii(a) < foldAscii(b) ? -1 : 1;
    }
    return sign(left.size() - right.size());
}

bool sameUnicodeNoCase(const QString &left, const QString &right)
{
    return compareUnicodeNoCase(left.toUtf8(), right.toUtf8()) == 0;
}

bool statementInProgress(const QSqlDatabase &db)
{
    sqlite3 *sqlite = sqliteHandle(db);
    if (!sqlite)
        return false;
    for (sqlite3_stmt *statement = sqlite3_next_stmt(sqlite, nullptr); statement;
         statement = sqlite3_next_stmt(sqlite, statement)) {
        if (sqlite3_stmt_busy(statement))
            return true;
    }
    return false;
}

bool registerUnicodeCollation(const QSqlDatabase &db)
{
    sqlite3 *sqlite = sqliteHandle(db);
    if (!sqlite)
        return false;
    return sqlite3_create_collation_v2(sqlite, UnicodeNoCase, SQLITE_UTF8, nullptr, &unicodeNoCase,
                                       nullptr) == SQLITE_OK;
}

Database::Database(const QString &connectionName) : m_connectionName(connectionName) {}

Database::~Database()
{
    close();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

bool Database::open(const QString &filePath, QString *error, DbCause *cause, Access access)
{
    close();
    auto fail = [error, cause](const QString &message, DbCause why) {
        if (error)
            *error = message;
        if (cause)
            *cause = why;
        return false;
    };
    const QFileInfo info(filePath);
    if (!info.exists())
        return fail(QStringLiteral("The database file %1 does not exist.").arg(filePath), DbCause::Missing);
    if (!info.isFile())
        return fail(QStringLiteral("%1 is not a file.").arg(filePath), DbCause::NotAFile);
    // SQLite takes an empty file for an empty database, and its first write
    // would make one of it; no database of ours is empty.
    if (info.size() == 0)
        return fail(QStringLiteral("The file %1 is empty.").arg(filePath), DbCause::NotADatabase);

    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? QSqlDatabase::database(m_connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    // mode=rw: an existing file only, never a new one. readonly_shm: a log's
    // index is read without being rebuilt, or the log read whole when there is
    // no index to read.
    // As written: QFileInfo's absolute path takes ".." off lexically, which
    // after a linked folder names another file.
    const QString absolute = absoluteAsWritten(filePath);
    QUrl url = QUrl::fromLocalFile(absolute);
    url.setQuery(access == Access::Look ? QStringLiteral("mode=ro&readonly_shm=1")
                                        : QStringLiteral("mode=rw"));
    db.setDatabaseName(url.toString(QUrl::FullyEncoded));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=2000"));
    if (!db.open())
        return fail(describe(db.lastError()), dbCause(db.lastError()));
    // Before anything is read: a close must not play a log found beside the file
    // into a file that proves unusable, nor remove it. A log this connection
    // made itself holds nothing but its own work and goes as usual.
    sqlite3 *sqlite = sqliteHandle(db);
    // SQLite keeps the log beside the file a link leads to.
    const int keepLog = QFileInfo::exists(linkTarget(absolute) + QStringLiteral("-wal")) ? 1 : 0;
    if (!sqlite ||
        sqlite3_db_config(sqlite, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keepLog, nullptr) != SQLITE_OK) {
        db.close();
        return fail(QStringLiteral("The connection could not be set up."), DbCause::Other);
    }
    // A damaged or foreign file opens lazily; the first read tells.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QSqlError failure = probe.lastError();
        probe = QSqlQuery();
        db.close();
        return fail(describe(failure), dbCause(failure));
    }
    probe = QSqlQuery();
    if (!registerUnicodeCollation(db)) {
        db.close();
        return fail(QStringLiteral("The text collation could not be registered."), DbCause::Other);
    }
    m_filePath = absolute;
    return true;
}

void Database::accept()
{
    sqlite3 *sqlite = isOpen() ? sqliteHandle(handle()) : nullptr;
    if (sqlite)
        sqlite3_db_config(sqlite, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

void Database::close()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    m_filePath.clear();
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) &&
           QSqlDatabase::database(m_connectionName, false).isOpen();
}

bool Database::isReadOnly() const
{
    if (!isOpen())
        return false;
    // SQLite opens a file it may not write read-only without a word.
    sqlite3 *sqlite = sqliteHandle(handle());
    if (sqlite && sqlite3_db_readonly(sqlite, "main") == 1)
        return true;
    // The journal is made beside the file a link leads to.
    return refusesWriting(folderOf(linkTarget(m_filePath)));
}

QSqlDatabase Database::handle() const
{
    if (!QSqlDatabase::contains(m_connectionName))
        return QSqlDatabase();
    return QSqlDatabase::database(m_connectionName, false);
}

QSqlQuery exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // A lock or a full disk may already tell at the preparation.
    if (!query.prepare(sql))
        throw DbError(QStringLiteral("%1\n%2").arg(describe(query.lastError()), sql),
                      dbCause(query.lastError()));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DbError(QStringLiteral("%1\n%2").arg(describe(query.lastError()), sql),
                      dbCause(query.lastError()));
    return query;
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = exec(db, sql, values);
    return query.next() ? query.value(0) : QVariant();
}

int largestKeyPlusOne(const QSqlDatabase &db, const QString &table, const QString &column)
{
    if (!schema::isColumn(table, column))
        throw DbError(QStringLiteral("Unknown key column %1.%2").arg(table, column));
    const QVariant max = scalar(db, QStringLiteral("SELECT Max(%1) FROM %2").arg(column, table));
    const int largest = intOr0(max);
    if (largest == std::numeric_limits<int>::max())
        throw StoredNumberTooLarge(QString::number(qlonglong(largest) + 1));
    return largest + 1;
}

int intOr0(const QVariant &value)
{
    if (value.isNull())
        return 0;
    return storedInt(value).value_or(0);
}

QString textOrEmpty(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

int strictInt(const QVariant &value, const char *what)
{
    const std::optional<int> number = value.isNull() ? std::nullopt : storedInt(value);
    if (!number)
        throw DbError(QStringLiteral("The %1 is empty or not a number.").arg(QLatin1String(what)));
    return *number;
}

QString strictText(const QVariant &value, const char *what)
{
    if (value.isNull())
        throw DbError(QStringLiteral("The %1 is empty.").arg(QLatin1String(what)));
    return value.toString();
}

QVariant nullableInt(const QVariant &value)
{
    if (value.isNull())
        return QVariant(QMetaType::fromType<int>());
    return QVariant(intOr0(value));
}

Transaction::Transaction(const QSqlDatabase &db) : m_db(db)
{
    if (!m_db.transaction())
        throw DbError(
            QStringLiteral("A transaction could not be started: %1").arg(describe(m_db.lastError())),
            transactionCause(m_db, m_db.lastError()));
}

Transaction::~Transaction()
{
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit()
{
    if (!m_db.commit()) {
        const QSqlError failure = m_db.lastError();
        const DbCause cause = transactionCause(m_db, failure);
        m_db.rollback();
        m_done = true;
        throw DbError(QStringLiteral("The changes could not be saved: %1").arg(describe(failure)), cause);
    }
    m_done = true;
}

} // namespace korvalt

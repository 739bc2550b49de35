/*
 * Holds the live SQLite file to this process during a restore, moves the files beside it out of
 * the way, and tells by stamps whether a path still holds a noted file. ExclusiveHold opens its
 * own read-write connection and takes the shared then exclusive lock through the VFS file,
 * retrying while busy for up to three seconds; stamp() then hashes the bytes through that same
 * handle. SideFilesAside is used in order: plan picks hidden names, moveAside renames without
 * replacing, then discard removes the moved files or putBack renames them back, which the
 * destructor also does. fileStamp and sameFile compare files by size and SHA-256, and still
 * recognise the older inode-and-time form.
 */
#include "shell/LiveFileHold.h"

#include "base/Database.h"
#include "base/FileAccess.h"
#include "base/SafeWrite.h"
#include "shell/FileNames.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

namespace korvalt::archive {

namespace {

// How long a restore waits for another program to let go of the live file.
constexpr int BusyWaitMs = 3000;

// Marks a missing file; it can never match either stamp form, being neither three colon-separated
// parts nor digits.
const QString NoFile = QStringLiteral("none");
const QString ContentStamp = QStringLiteral("sha256");
// The file is read for its stamp in pieces of this size.
constexpr qint64 StampPiece = 256 * 1024;

// Example: a 4096-byte file gives "sha256:4096:" and 64 hex digits; sameFile later splits on ':'
// and checks the middle part against the size before hashing.
QString contentStamp(qint64 size, const QCryptographicHash &hash)
{
    return QStringLiteral("%1:%2:%3")
        .arg(ContentStamp)
        .arg(size)
        .arg(QString::fromLatin1(hash.result().toHex()));
}

// The stamp earlier versions noted: where the file lies on the disk, its size
// and time of change.
QString oldFormStamp(const QString &path)
{
    // stat follows a link, so the stamp is of the file it leads to; any failure counts as no file.
    struct stat status;
    if (::stat(nativeName(path).constData(), &status) != 0)
        return NoFile;
    // Nanoseconds are padded to nine digits because isOldFormStamp demands exactly nine: 5 ns
    // gives ".000000005".
    return QStringLiteral("%1:%2:%3.%4")
        .arg(quint64(status.st_ino))
        .arg(qint64(status.st_size))
        .arg(qint64(status.st_mtim.tv_sec))
        .arg(qint64(status.st_mtim.tv_nsec), 9, 10, QLatin1Char('0'));
}

QString systemError()
{
    // Reads errno as it stands, so it must be called right after the failing system call.
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A hidden name beside path to move path onto, free when picked; the move
// itself never replaces anything. Picked, not reserved: an empty file made to
// hold the name would be left behind by a restore cut short.
QString pickAsideName(const QString &path)
{
    return pickHiddenName(path, QStringLiteral(".aside-"));
}

} // namespace

// A missing path is NoDatabase without opening anything, so no file is created or locked for it.
ExclusiveHold::ExclusiveHold(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        m_state = State::NoDatabase;
        return;
    }
    int code = open(path);
    if (code == SQLITE_OK)
        code = holdByLocks();
    if (code == SQLITE_OK) {
        m_state = State::Held;
        return;
    }
    m_detail = describe(code);
    // A CantOpen is told apart by whether the user may read the file at all.
    switch (dbCauseOfCode(code)) {
    case DbCause::Busy:
        m_state = State::InUse;
        break;
    case DbCause::ReadOnly:
        m_state = State::ReadOnly;
        break;
    case DbCause::CantOpen:
        m_state = refusesReading(path) ? State::NoAccess : State::Failed;
        break;
    default:
        m_state = State::Failed;
        break;
    }
    // Only Held keeps a connection and locks; release here leaves null pointers, so the
    // destructor's release does nothing.
    release();
}

ExclusiveHold::~ExclusiveHold()
{
    release();
}

int ExclusiveHold::open(const QString &path)
{
    // No URI, no creation: exactly the existing file.
    int code = sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    // Nothing is read, so no log is ever opened; should one be, closing leaves it.
    if (code == SQLITE_OK)
        code = sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // SQLite opens a file it may not write for reading without a word.
    if (code == SQLITE_OK && sqlite3_db_readonly(m_db, "main") == 1)
        code = SQLITE_READONLY;
    return code;
}

// Waiting, it keeps the pending lock, as SQLite's own writers do, so that new
// readers don't keep it waiting.
int ExclusiveHold::holdByLocks()
{
    // The locks are taken on the VFS file itself, since running a statement would read the file.
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return SQLITE_CANTOPEN;
    QElapsedTimer waited;
    waited.start();
    int code = SQLITE_OK;
    for (;;) {
        // Each try asks for shared then exclusive; a shared lock already held makes the repeated
        // request return at once.
        code = file->pMethods->xLock(file, SQLITE_LOCK_SHARED);
        if (code == SQLITE_OK)
            code = file->pMethods->xLock(file, SQLITE_LOCK_EXCLUSIVE);
        // The low byte strips extended codes so every kind of busy is retried; any other error, or
        // three seconds passed, ends the loop.
        if ((code & 0xFF) != SQLITE_BUSY || waited.hasExpired(BusyWaitMs))
            break;
        sqlite3_sleep(10);
    }
    if (code == SQLITE_OK)
        m_lockedFile = file;
    else
        file->pMethods->xUnlock(file, SQLITE_LOCK_NONE);
    return code;
}

QString ExclusiveHold::describe(int code) const
{
    // The connection's own message is used only when it records this very code; otherwise the
    // generic text for the code is given.
    return m_db && sqlite3_errcode(m_db) == code ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                                 : QString::fromUtf8(sqlite3_errstr(code));
}

QString ExclusiveHold::stamp() const
{
    if (m_state == State::NoDatabase)
        return NoFile;
    // Every state but NoDatabase and Held has no locked file: empty, as for an unreadable file.
    if (!m_lockedFile)
        return QString();
    const sqlite3_io_methods *methods = m_lockedFile->pMethods;
    sqlite3_int64 size = 0;
    if (methods->xFileSize(m_lockedFile, &size) != SQLITE_OK)
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The buffer is no larger than the file; an empty file skips the loop and stamps as size 0
    // with the hash of no bytes, as fileStamp does.
    QByteArray piece(int(std::min<sqlite3_int64>(StampPiece, size)), Qt::Uninitialized);
    for (sqlite3_int64 at = 0; at < size;) {
        const int length = int(std::min<sqlite3_int64>(piece.size(), size - at));
        if (methods->xRead(m_lockedFile, piece.data(), length, at) != SQLITE_OK)
            return QString();
        hash.addData(QByteArrayView(piece.constData(), length));
        at += length;
    }
    return contentStamp(size, hash);
}

void ExclusiveHold::release()
{
    // Locks go before the connection closes; both pointers are cleared so a second call does
    // nothing.
    if (m_lockedFile)
        m_lockedFile->pMethods->xUnlock(m_lockedFile, SQLITE_LOCK_NONE);
    m_lockedFile = nullptr;
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
}

SideFilesAside::~SideFilesAside()
{
    putBack();
}

QList<KeptFile> SideFilesAside::plan(const QStringList &paths)
{
    // A new plan replaces an earlier one; files already moved stay in m_moved.
    m_planned.clear();
    QList<KeptFile> planned;
    for (const QString &path : paths) {
        // isFile follows links and is false for folders and missing paths, so only existing files
        // are planned.
        if (!QFileInfo(path).isFile())
            continue;
        // An empty name, when none is free, is still planned; moveAside then stops on it.
        const QString aside = pickAsideName(path);
        m_planned.append(Moved{path, aside});
        planned.append(KeptFile{path, aside, QString()});
    }
    return planned;
}

bool SideFilesAside::moveAside(QString *error, const std::function<void()> &step)
{
    // The plan is taken out, so a second call moves nothing.
    const QList<Moved> planned = std::exchange(m_planned, {});
    for (const Moved &file : planned) {
        QString reason = QStringLiteral("no hidden name is free beside it");
        // On the first failure the remaining files stay in place, and those already moved wait in
        // m_moved for putBack.
        if (file.aside.isEmpty() || !renameNoReplace(file.path, file.aside, &reason)) {
            *error = QStringLiteral("%1 could not be moved aside: %2")
                         .arg(QDir::toNativeSeparators(file.path), reason);
            return false;
        }
        m_moved.append(file);
        if (step)
            step();
    }
    return true;
}

QList<KeptFile> SideFilesAside::putBack()
{
    QList<KeptFile> kept;
    for (const Moved &moved : std::as_const(m_moved)) {
        QString reason;
        // Moving back also refuses to replace: if something now lies at the old name, the file
        // stays aside and is listed with the reason.
        if (!renameNoReplace(moved.aside, moved.path, &reason))
            kept.append(KeptFile{moved.path, moved.aside, reason});
    }
    m_moved.clear();
    return kept;
}

void SideFilesAside::discard(const std::function<void()> &step)
{
    for (const Moved &moved : std::as_const(m_moved)) {
        QFile::remove(moved.aside);
        if (step)
            step();
    }
    // Cleared, so the destructor's putBack finds nothing to move.
    m_moved.clear();
}

bool renameNoReplace(const QString &from, const QString &to, QString *reason)
{
    const QByteArray source = nativeName(from);
    const QByteArray target = nativeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    const int code = errno;
    // Only errors meaning the flag is not supported fall back; any other failure, EEXIST included,
    // is final.
    if (code != EINVAL && code != ENOSYS && code != ENOTSUP) {
        *reason = QString::fromLocal8Bit(std::strerror(code));
        return false;
    }
    // A file system without that rename: the program is the only one to give
    // these names, so a look first does.
    struct stat status;
    // lstat, not stat, so a dangling link at the target counts as taken.
    if (::lstat(target.constData(), &status) == 0) {
        *reason = QString::fromLocal8Bit(std::strerror(EEXIST));
        return false;
    }
    if (std::rename(source.constData(), target.constData()) != 0) {
        *reason = systemError();
        return false;
    }
    return true;
}

bool isRegularFile(const QString &path)
{
    struct stat status;
    // lstat does not follow links, so a link to a file gives false.
    return ::lstat(nativeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

QString fileStamp(const QString &path)
{
    struct stat status;
    // A missing path, or one through a non-folder, means no file; any other failure, such as no
    // permission, means unreadable.
    if (::stat(nativeName(path).constData(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? NoFile : QString();
    QFile file(path);
    // Folders and devices are refused even when they would open.
    if (!S_ISREG(status.st_mode) || !file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray piece(int(StampPiece), Qt::Uninitialized);
    qint64 size = 0;
    for (;;) {
        // The size stamped is counted from what was read and hashed, not taken from stat.
        const qint64 read = file.read(piece.data(), piece.size());
        if (read < 0)
            return QString();
        if (read == 0)
            break;
        hash.addData(QByteArrayView(piece.constData(), read));
        size += read;
    }
    return contentStamp(size, hash);
}

bool isOldFormStamp(const QString &stamp)
{
    // Anchored, so a content stamp, whose first part is letters, never matches.
    static const QRegularExpression OldForm(
        QRegularExpression::anchoredPattern(QStringLiteral("\\d+:\\d+:\\d+\\.\\d{9}")));
    return OldForm.match(stamp).hasMatch();
}

SameFile sameFile(const QString &stamp, const QString &path)
{
    // Old stamps compare by inode, size and time, never by content; a missing file gives "none",
    // which never matches.
    if (isOldFormStamp(stamp))
        return oldFormStamp(path) == stamp ? SameFile::Yes : SameFile::No;
    struct stat status;
    if (::stat(nativeName(path).constData(), &status) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            return SameFile::Unknown;
        return stamp == NoFile ? SameFile::Yes : SameFile::No;
    }
    // A size of its own tells another file without reading it.
    const QStringList parts = stamp.split(QLatin1Char(':'));
    // Example: a stamp "sha256:4096:…" against a file now 4097 bytes gives No without hashing; a
    // stamp "none" for an existing file splits into one part and also gives No.
    if (parts.size() != 3 || parts.at(0) != ContentStamp || parts.at(1) != QString::number(status.st_size))
        return SameFile::No;
    const QString now = fileStamp(path);
    // Empty means the read failed; not knowing is kept apart from a different file.
    if (now.isEmpty())
        return SameFile::Unknown;
    return now == stamp ? SameFile::Yes : SameFile::No;
}

} // namespace korvalt::archive

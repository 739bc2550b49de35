#include "shell/LiveFileHold.h"

#include "base/Database.h"
#include "base/FileAccess.h"
#include "shell/FileNames.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace korvalt::archive {

namespace {

// How long a restore waits for another program to let go of the live file.
constexpr int BusyWaitMs = 3000;

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A fresh, empty, hidden file beside path to move path onto; empty text when
// none can be made.
QString reserveAsideName(const QString &path)
{
    const QFileInfo info(path);
    return reserveScratchFile(info.path(),
                              QLatin1Char('.') + info.fileName() + QStringLiteral(".aside-XXXXXX"));
}

} // namespace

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
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return SQLITE_CANTOPEN;
    QElapsedTimer waited;
    waited.start();
    int code = SQLITE_OK;
    for (;;) {
        code = file->pMethods->xLock(file, SQLITE_LOCK_SHARED);
        if (code == SQLITE_OK)
            code = file->pMethods->xLock(file, SQLITE_LOCK_EXCLUSIVE);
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
    return m_db && sqlite3_errcode(m_db) == code ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                                 : QString::fromUtf8(sqlite3_errstr(code));
}

void ExclusiveHold::release()
{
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

bool SideFilesAside::moveAside(const QStringList &paths, QString *error)
{
    for (const QString &path : paths) {
        if (!QFileInfo(path).isFile())
            continue;
        const QString aside = reserveAsideName(path);
        if (aside.isEmpty() ||
            std::rename(nativeName(path).constData(), nativeName(aside).constData()) != 0) {
            *error = QStringLiteral("%1 could not be moved aside: %2")
                         .arg(QDir::toNativeSeparators(path), systemError());
            if (!aside.isEmpty())
                QFile::remove(aside);
            return false;
        }
        m_moved.append(Moved{path, aside});
    }
    return true;
}

QList<KeptFile> SideFilesAside::moved() const
{
    QList<KeptFile> files;
    for (const Moved &moved : m_moved)
        files.append(KeptFile{moved.path, moved.aside, QString()});
    return files;
}

QList<KeptFile> SideFilesAside::putBack()
{
    QList<KeptFile> kept;
    for (const Moved &moved : std::as_const(m_moved)) {
        if (std::rename(nativeName(moved.aside).constData(), nativeName(moved.path).constData()) != 0)
            kept.append(KeptFile{moved.path, moved.aside, systemError()});
    }
    m_moved.clear();
    return kept;
}

void SideFilesAside::discard()
{
    for (const Moved &moved : std::as_const(m_moved))
        QFile::remove(moved.aside);
    m_moved.clear();
}

} // namespace korvalt::archive

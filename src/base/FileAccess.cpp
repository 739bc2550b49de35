/*
 * Tells whether the system refuses writing or reading a path. On Unix, faccessat asks as the
 * effective user; elsewhere, QFileInfo's rights are read.
 */
#include "base/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace korvalt {

namespace {

#ifdef Q_OS_UNIX
// Asked with the effective user and its capabilities, as an open would be.
bool refuses(const QString &path, int mode)
{
    if (::faccessat(AT_FDCWD, QFile::encodeName(QDir::toNativeSeparators(path)).constData(), mode,
                    AT_EACCESS) == 0)
        return false;
    // Only permission and read-only-mount errors count, so a missing path (ENOENT) is no refusal.
    return errno == EACCES || errno == EPERM || errno == EROFS;
}
#endif

} // namespace

bool refusesWriting(const QString &path)
{
#ifdef Q_OS_UNIX
    return refuses(path, W_OK);
#else
    const QFileInfo info(path);
    return info.exists() && !info.isWritable();
#endif
}

bool refusesReading(const QString &path)
{
#ifdef Q_OS_UNIX
    return refuses(path, R_OK);
#else
    const QFileInfo info(path);
    return info.exists() && !info.isReadable();
#endif
}

} // namespace korvalt

#include "base/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <unistd.h>
#endif

namespace korvalt {

namespace {

constexpr qint64 CopyChunk = 64 * 1024;
// Links pointing at links this deep are taken as a loop.
constexpr int MaxLinkDepth = 40;

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

bool open(QSaveFile &file, QString *error)
{
    QDir().mkpath(QFileInfo(file.fileName()).absolutePath());
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, file.errorString());
    return true;
}

bool writeAll(QSaveFile &file, const char *data, qint64 size, QString *error)
{
    if (file.write(data, size) != size)
        return fail(error, file.errorString());
    return true;
}

// Qt keeps small writes in a buffer, and QSaveFile::commit() moves the file in
// place even when flushing that buffer fails on a full disk: so the buffer is
// flushed and the file synced here, and only a file known whole is committed.
// Without a commit QSaveFile removes its temporary file.
bool commitWhole(QSaveFile &file, QString *error)
{
    if (!file.flush())
        return fail(error, file.errorString());
#ifdef Q_OS_UNIX
    // Some file systems report a full disk only here.
    if (::fsync(file.handle()) != 0 && errno != EINVAL)
        return fail(error, QString::fromLocal8Bit(std::strerror(errno)));
#endif
    if (!file.commit())
        return fail(error, file.errorString());
    return true;
}

} // namespace

QString linkTarget(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; info.isSymLink(); ++depth) {
        if (depth == MaxLinkDepth)
            return path;
        info.setFile(info.symLinkTarget());
    }
    return info.filePath() == path ? path : info.absoluteFilePath();
}

void removeUnfinishedWrites(const QString &path)
{
    const QFileInfo file(linkTarget(path));
    // QSaveFile's own naming: the file's name, a dot and six random letters or digits.
    const QRegularExpression unfinished(
        QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(file.fileName())));
    const QFileInfoList entries =
        QDir(file.absolutePath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (entry.isFile() && unfinished.match(entry.fileName()).hasMatch())
            QFile::remove(entry.absoluteFilePath());
    }
}

bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(linkTarget(path));
    return open(file, error) && writeAll(file, bytes.constData(), bytes.size(), error) &&
           commitWhole(file, error);
}

bool copyWholeFile(const QString &from, const QString &to, QString *error,
                   const std::function<void()> &progress)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return fail(error, in.errorString());
    QSaveFile out(linkTarget(to));
    if (!open(out, error))
        return false;
    QByteArray buffer(CopyChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(buffer.data(), buffer.size());
        if (read < 0)
            return fail(error, in.errorString());
        if (read == 0)
            break;
        if (!writeAll(out, buffer.constData(), read, error))
            return false;
        if (progress)
            progress();
    }
    return commitWhole(out, error);
}

} // namespace korvalt

#include "base/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace korvalt {

namespace {

constexpr qint64 CopyChunk = 64 * 1024;
// Links pointing at links this deep are taken as a loop.
constexpr int MaxLinkDepth = 40;

// The temporary file of a write: hidden, after the file's name, with a mark no
// person gives a file of theirs, and a random part.
const QString WriteMark = QStringLiteral(".korvalt-write-");
constexpr int RandomLength = 6;
// Names tried before a write gives up on finding a free one.
constexpr int NameAttempts = 100;

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

QString joinedTo(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The new file of a write, beside the file it replaces under a name of the
// program's own; removed unless it took that file's place.
class TemporaryBeside
{
public:
    TemporaryBeside() = default;
    TemporaryBeside(const TemporaryBeside &) = delete;
    TemporaryBeside &operator=(const TemporaryBeside &) = delete;
    ~TemporaryBeside()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_path.isEmpty())
            ::unlink(m_path.constData());
    }

    // Makes the temporary file for target (a path no link stands at). Refuses,
    // as Qt's own safe write did, a folder at target and a file there the user
    // may not write.
    bool open(const QString &target, QString *error)
    {
        const QFileInfo existing(target);
        if (existing.isDir()) {
            m_code = EISDIR;
            return fail(error, QStringLiteral("%1 is a folder.").arg(QDir::toNativeSeparators(target)));
        }
        m_replaces = existing.exists();
        m_target = QFile::encodeName(target);
        // The system's own cause: a disk mounted read-only is no missing permission.
        if (m_replaces && ::faccessat(AT_FDCWD, m_target.constData(), W_OK, AT_EACCESS) != 0) {
            m_code = errno;
            return fail(error, QStringLiteral("Existing file %1 is not writable: %2")
                                   .arg(QDir::toNativeSeparators(target), systemError(m_code)));
        }
        if (m_replaces) {
            struct stat status;
            if (::stat(m_target.constData(), &status) != 0)
                return failed(error, errno);
            m_mode = status.st_mode & 0777;
        }
        const QString folder = folderOf(target);
        // Why a folder can't be made is why the file can't: not a folder that
        // "does not exist".
        if (const int code = makeFolder(folder); code != 0)
            return failed(error, code);
        // Private until it takes the old file's permissions; a new file gets
        // those of any new file.
        const mode_t mode = m_replaces ? 0600 : 0666;
        for (int attempt = 0; attempt < NameAttempts; ++attempt) {
            const QByteArray path = QFile::encodeName(
                QDir(folder).filePath(QLatin1Char('.') + existing.fileName() + WriteMark + randomNamePart()));
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0) {
                m_fd = fd;
                m_path = path;
                return true;
            }
            if (errno != EEXIST)
                return failed(error, errno);
        }
        return failed(error, EEXIST);
    }

    bool write(const char *data, qint64 size, QString *error)
    {
        while (size > 0) {
            const ssize_t written = ::write(m_fd, data, size_t(size));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return failed(error, errno);
            }
            data += written;
            size -= written;
        }
        return true;
    }

    // Gives the file the old one's permissions, makes sure every byte is on
    // disk (some file systems report a full disk only here) and moves it over
    // the old file.
    bool replace(QString *error)
    {
        // As Qt's safe write: a file system without permissions keeps its own.
        if (m_replaces)
            ::fchmod(m_fd, m_mode);
        if (::fsync(m_fd) != 0 && errno != EINVAL)
            return failed(error, errno);
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0)
            return failed(error, errno);
        if (std::rename(m_path.constData(), m_target.constData()) != 0)
            return failed(error, errno);
        m_path.clear();
        return true;
    }

    // The system's error number of the step that failed.
    int code() const { return m_code; }

private:
    bool failed(QString *error, int code)
    {
        m_code = code;
        return fail(error, systemError(code));
    }

    QByteArray m_target;
    QByteArray m_path; // empty once moved in place
    int m_fd = -1;
    bool m_replaces = false;
    mode_t m_mode = 0;
    int m_code = 0;
};

} // namespace

QString randomNamePart()
{
    static const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString random;
    for (int i = 0; i < RandomLength; ++i)
        random += QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof Letters) - 1)]);
    return random;
}

QString pickHiddenName(const QString &path, const QString &mark)
{
    const QFileInfo info(path);
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const QString name =
            QDir(info.path()).filePath(QLatin1Char('.') + info.fileName() + mark + randomNamePart());
        struct stat status;
        if (::lstat(QFile::encodeName(name).constData(), &status) != 0 && errno == ENOENT)
            return name;
    }
    return QString();
}

namespace {

bool isSymLink(const QByteArray &path)
{
    struct stat status;
    return ::lstat(path.constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

// What the link at path holds, as written; empty when it can't be read.
QByteArray readLink(const QByteArray &path)
{
    QByteArray target(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t length = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (length < 0)
            return QByteArray();
        if (length < target.size()) {
            target.truncate(length);
            return target;
        }
        target.resize(target.size() * 2);
    }
}

} // namespace

QString absoluteAsWritten(const QString &path)
{
    if (QDir::isAbsolutePath(path))
        return path;
    return joinedTo(QDir::currentPath(), path);
}

QString folderOf(const QString &path)
{
    const QString whole = absoluteAsWritten(path);
    const qsizetype slash = whole.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : whole.left(slash);
}

QString realPath(const QString &path)
{
    const QString whole = absoluteAsWritten(path);
    if (char *real = ::realpath(QFile::encodeName(whole).constData(), nullptr)) {
        const QString resolved = QFile::decodeName(real);
        std::free(real);
        return resolved;
    }
    const qsizetype slash = whole.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || whole.size() == 1)
        return whole;
    // The part that exists is resolved by the system; below it nothing is a
    // link, and "." and ".." can be taken off as written.
    const QString folder = realPath(slash == 0 ? QStringLiteral("/") : whole.left(slash));
    const QString name = whole.mid(slash + 1);
    if (name.isEmpty() || name == QLatin1String("."))
        return folder;
    if (name == QLatin1String("..")) {
        // Over a link that leads nowhere the system goes no further either.
        if (isSymLink(QFile::encodeName(folder)))
            return joinedTo(folder, name);
        return folderOf(folder);
    }
    return joinedTo(folder, name);
}

int makeFolder(const QString &folder)
{
    const QByteArray native = QFile::encodeName(folder);
    struct stat status;
    if (::stat(native.constData(), &status) == 0)
        return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT)
        return errno;
    const QString parent = folderOf(folder);
    if (parent != folder) {
        if (const int code = makeFolder(parent); code != 0)
            return code;
    }
    if (::mkdir(native.constData(), 0777) == 0)
        return 0;
    const int code = errno;
    if (code != EEXIST)
        return code;
    // Made meanwhile, or a link that leads nowhere.
    if (::stat(native.constData(), &status) != 0)
        return errno;
    return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

bool linkLoops(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(absoluteAsWritten(path)).constData(), &status) != 0 && errno == ELOOP;
}

QString linkTarget(const QString &path)
{
    QString at = path;
    for (int depth = 0;; ++depth) {
        const QByteArray native = QFile::encodeName(at);
        if (!isSymLink(native))
            break;
        const QString target = QFile::decodeName(readLink(native));
        if (depth == MaxLinkDepth || target.isEmpty())
            return path;
        // From where the link really lies: QFileInfo::symLinkTarget takes
        // ".." off the path as written.
        at = QDir::isAbsolutePath(target) ? target : joinedTo(realPath(folderOf(at)), target);
    }
    return at == path ? path : realPath(at);
}

QRegularExpression wholeNamePattern(const QString &pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

void removePlainFiles(const QString &folder, const QRegularExpression &ours,
                      const std::function<bool(const QFileInfo &)> &also)
{
    // Plain files only: a folder or a link at such a name is none of ours.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        // The whole name, however the pattern was anchored.
        const QRegularExpressionMatch match = ours.match(name);
        if (match.hasMatch() && match.capturedStart() == 0 && match.capturedLength() == name.size() &&
            (!also || also(entry)))
            QFile::remove(entry.filePath());
    }
}

void removeUnfinishedWrites(const QString &path)
{
    const QString file = linkTarget(path);
    // Exactly the names a write gives: none a person gives a copy.
    const QRegularExpression unfinished = wholeNamePattern(
        QStringLiteral("%1[A-Za-z0-9]{%2}")
            .arg(QRegularExpression::escape(QLatin1Char('.') + QFileInfo(file).fileName() + WriteMark))
            .arg(RandomLength));
    removePlainFiles(folderOf(file), unfinished);
}

namespace {

// A write through links in a loop would put a plain file in the link's place:
// refused as the system refuses to follow them.
bool refusesLoop(const QString &path, QString *error, int *code = nullptr)
{
    if (!linkLoops(path))
        return false;
    if (code)
        *code = ELOOP;
    fail(error, systemError(ELOOP));
    return true;
}

} // namespace

bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error, int *code)
{
    if (refusesLoop(path, error, code))
        return false;
    TemporaryBeside file;
    if (file.open(linkTarget(path), error) && file.write(bytes.constData(), bytes.size(), error) &&
        file.replace(error))
        return true;
    if (code)
        *code = file.code();
    return false;
}

bool copyWholeFile(const QString &from, const QString &to, QString *error,
                   const std::function<void()> &progress, int *code)
{
    if (code)
        *code = 0;
    if (refusesLoop(to, error, code))
        return false;
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return fail(error, in.errorString());
    TemporaryBeside out;
    const auto failed = [&] {
        if (code)
            *code = out.code();
        return false;
    };
    if (!out.open(linkTarget(to), error))
        return failed();
    QByteArray buffer(CopyChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(buffer.data(), buffer.size());
        if (read < 0)
            return fail(error, in.errorString());
        if (read == 0)
            break;
        if (!out.write(buffer.constData(), read, error))
            return failed();
        if (progress)
            progress();
    }
    return out.replace(error) || failed();
}

} // namespace korvalt

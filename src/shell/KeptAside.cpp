#include "shell/KeptAside.h"

#include "base/Database.h"
#include "base/Game.h"
#include "base/SafeWrite.h"
#include "base/Settings.h"
#include "shell/DataStore.h"
#include "shell/FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

namespace korvalt::datastore {

namespace {

const QString NoFile = QStringLiteral("none");
const QString UnderWay = QStringLiteral("restoring ");
const QString PairSeparator = QStringLiteral(" -> ");

const settings::TextKey &recordKey(const QString &gameVariant)
{
    return isReunion(gameVariant) ? settings::MainKeptAsideR : settings::MainKeptAsideTC;
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString encoded(const QString &path)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
}

// The side files of the game's database: beside the file, and beside the file a
// link at its path leads to.
QStringList sideFilesOf(const QString &gameVariant)
{
    const QString live = liveDatabasePath(gameVariant);
    QStringList paths = sqliteSideFiles(live) + sqliteSideFiles(linkTarget(live));
    for (QString &path : paths)
        path = QDir::cleanPath(path);
    return paths;
}

// A pair the restore made: a side file of the game's database and its hidden
// name beside it. Anything else in the record is not ours to rename.
bool isOurPair(const QStringList &sideFiles, const archive::KeptFile &file)
{
    if (!sideFiles.contains(file.path))
        return false;
    const QFileInfo original(file.path);
    const QFileInfo kept(file.keptAs);
    static const QString Pattern = QStringLiteral("^%1\\.aside-[A-Za-z0-9]{6}$");
    return kept.absolutePath() == original.absolutePath() &&
           QRegularExpression(Pattern.arg(QRegularExpression::escape(QLatin1Char('.') + original.fileName())))
               .match(kept.fileName())
               .hasMatch();
}

// Renames from to to unless something lies at to already; false with the
// system's words in *reason.
bool renameNoReplace(const QString &from, const QString &to, QString *reason)
{
    const QByteArray source = archive::nativeName(from);
    const QByteArray target = archive::nativeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    const int code = errno;
    if (code != EINVAL && code != ENOSYS && code != ENOTSUP) {
        *reason = systemError(code);
        return false;
    }
    // A file system without that rename: the program is the only one to put
    // these names back, so a look first does.
    struct stat status;
    if (::lstat(target.constData(), &status) == 0) {
        *reason = systemError(EEXIST);
        return false;
    }
    if (std::rename(source.constData(), target.constData()) != 0) {
        *reason = systemError(errno);
        return false;
    }
    return true;
}

bool liesAt(const QString &path)
{
    struct stat status;
    return ::lstat(archive::nativeName(path).constData(), &status) == 0;
}

} // namespace

QString liveFileStamp(const QString &gameVariant)
{
    struct stat status;
    if (::stat(archive::nativeName(linkTarget(liveDatabasePath(gameVariant))).constData(), &status) != 0)
        return NoFile;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(quint64(status.st_ino))
        .arg(qint64(status.st_size))
        .arg(qint64(status.st_mtim.tv_sec))
        .arg(qint64(status.st_mtim.tv_nsec), 9, 10, QLatin1Char('0'));
}

QString keptDetail(const QList<archive::KeptFile> &files)
{
    QStringList lines;
    for (const archive::KeptFile &file : files)
        lines << QStringLiteral("%1 could not be put back (%2); it is kept as %3.")
                     .arg(QDir::toNativeSeparators(file.path), file.reason,
                          QDir::toNativeSeparators(file.keptAs));
    return lines.join(QLatin1Char('\n'));
}

QString encodeKeptAside(const KeptAside &kept)
{
    if (kept.isEmpty())
        return QString();
    QStringList parts{(kept.underWay ? UnderWay : QString()) +
                      (kept.liveStamp.isEmpty() ? NoFile : kept.liveStamp)};
    for (const archive::KeptFile &file : kept.files)
        parts << encoded(file.path) + PairSeparator + encoded(file.keptAs);
    return parts.join(QStringLiteral("; "));
}

KeptAside decodeKeptAside(const QString &gameVariant, const QString &text)
{
    KeptAside kept;
    const QStringList parts = text.split(QLatin1Char(';'));
    if (parts.size() < 2)
        return kept;
    kept.liveStamp = parts.first().trimmed();
    kept.underWay = kept.liveStamp.startsWith(UnderWay);
    if (kept.underWay)
        kept.liveStamp = kept.liveStamp.mid(UnderWay.size()).trimmed();
    const QStringList sideFiles = sideFilesOf(gameVariant);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QStringList pair = parts.at(i).trimmed().split(PairSeparator);
        if (pair.size() != 2)
            continue;
        archive::KeptFile file;
        file.path = QDir::cleanPath(QUrl::fromPercentEncoding(pair.at(0).toLatin1()));
        file.keptAs = QDir::cleanPath(QUrl::fromPercentEncoding(pair.at(1).toLatin1()));
        if (isOurPair(sideFiles, file))
            kept.files << file;
    }
    return kept;
}

KeptAside readKeptAside(const QString &gameVariant)
{
    return decodeKeptAside(gameVariant, settings::read(recordKey(gameVariant)));
}

bool writeKeptAside(const QString &gameVariant, const KeptAside &kept)
{
    const QString text = encodeKeptAside(kept);
    if (settings::read(recordKey(gameVariant)) == text)
        return true;
    return settings::write(recordKey(gameVariant), text);
}

KeptAside settleKeptAside(const QString &gameVariant, const KeptAside &kept)
{
    KeptAside left{kept.liveStamp, {}, kept.underWay};
    const bool sameFile = liveFileStamp(gameVariant) == kept.liveStamp;
    for (archive::KeptFile file : kept.files) {
        if (!liesAt(file.keptAs) || (!sameFile && kept.underWay))
            continue;
        if (!sameFile) {
            file.reason = QStringLiteral("the database file has changed since");
            left.files << file;
            continue;
        }
        QString reason;
        if (renameNoReplace(file.keptAs, file.path, &reason))
            continue;
        file.reason = reason;
        left.files << file;
    }
    return left;
}

} // namespace korvalt::datastore

#include "shell/KeptAside.h"

#include "base/Database.h"
#include "base/Game.h"
#include "base/SafeWrite.h"
#include "base/Settings.h"
#include "shell/DataStore.h"
#include "shell/FileNames.h"
#include "shell/LiveFileHold.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace korvalt::datastore {

namespace {

const QString NoFile = QStringLiteral("none");
const QString UnderWay = QStringLiteral("restoring ");
const QString NewFile = QStringLiteral("into ");
const QString PairSeparator = QStringLiteral(" -> ");

const settings::TextKey &recordKey(const QString &gameVariant)
{
    return isReunion(gameVariant) ? settings::MainKeptAsideR : settings::MainKeptAsideTC;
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

const QString AsidePattern = QStringLiteral("%1\\.aside-[A-Za-z0-9]{6}");

QRegularExpression asideNameOf(const QString &sideFile)
{
    return wholeNamePattern(
        AsidePattern.arg(QRegularExpression::escape(QLatin1Char('.') + QFileInfo(sideFile).fileName())));
}

// A pair the restore made: a side file of the game's database and its hidden
// name beside it. Anything else in the record is not ours to rename.
bool isOurPair(const QStringList &sideFiles, const archive::KeptFile &file)
{
    if (!sideFiles.contains(file.path))
        return false;
    const QFileInfo original(file.path);
    const QFileInfo kept(file.keptAs);
    return kept.absolutePath() == original.absolutePath() &&
           asideNameOf(file.path).match(kept.fileName()).hasMatch();
}

} // namespace

QString liveFileStamp(const QString &gameVariant)
{
    return archive::fileStamp(linkTarget(liveDatabasePath(gameVariant)));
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
    if (kept.underWay && !kept.newStamp.isEmpty())
        parts << NewFile + kept.newStamp;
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
        const QString part = parts.at(i).trimmed();
        if (part.startsWith(NewFile)) {
            if (kept.underWay)
                kept.newStamp = part.mid(NewFile.size()).trimmed();
            continue;
        }
        const QStringList pair = part.split(PairSeparator);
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
    // The box that names the kept files says when the note failed.
    return settings::writeSaidByCaller(recordKey(gameVariant), text);
}

KeptAside settleKeptAside(const QString &gameVariant, const KeptAside &kept)
{
    const QString live = linkTarget(liveDatabasePath(gameVariant));
    archive::SameFile same = archive::sameFile(kept.liveStamp, live);
    if (kept.underWay && same == archive::SameFile::No) {
        // Cut short once the new file was in place: they are the replaced
        // file's. A note of an earlier version does not name that file: any
        // file but the old one is taken for it.
        const archive::SameFile isNew =
            kept.newStamp.isEmpty() ? archive::SameFile::Yes : archive::sameFile(kept.newStamp, live);
        if (isNew == archive::SameFile::Yes)
            return {};
        // Otherwise a third file stands there: they fit it no more than they
        // fit any changed file.
        if (isNew == archive::SameFile::Unknown)
            same = archive::SameFile::Unknown;
    }
    // What this start can't put back is kept like any other from now on: a
    // later change of the file must not drop it. Unless the file can't be read:
    // nothing tells yet whether it is the one they were kept from.
    KeptAside left{kept.liveStamp, {}, kept.underWay && same == archive::SameFile::Unknown};
    left.changed = same == archive::SameFile::No;
    if (left.underWay)
        left.newStamp = kept.newStamp;
    left.unreadable = same == archive::SameFile::Unknown;
    for (archive::KeptFile file : kept.files) {
        // Only a plain file is one the program moved aside; a folder or a link
        // found at that name is not, and is left alone.
        if (!archive::isRegularFile(file.keptAs))
            continue;
        if (same != archive::SameFile::Yes) {
            file.reason = same == archive::SameFile::No
                              ? QStringLiteral("the database file has changed since")
                              : QStringLiteral("the database file can't be read");
            left.files << file;
            continue;
        }
        QString reason;
        if (archive::renameNoReplace(file.keptAs, file.path, &reason))
            continue;
        file.reason = reason;
        left.files << file;
    }
    // Noted by an earlier version, by where the file lay: now that it is known
    // to be that file, it is named by what it holds, so that an identical copy
    // put in its place later still is.
    if (same == archive::SameFile::Yes && !left.files.isEmpty() && archive::isOldFormStamp(left.liveStamp)) {
        const QString stamp = archive::fileStamp(live);
        if (!stamp.isEmpty())
            left.liveStamp = stamp;
    }
    return left;
}

void removeUnnotedEmptyAside(const QString &gameVariant)
{
    QStringList noted;
    for (const archive::KeptFile &file : readKeptAside(gameVariant).files)
        noted << file.keptAs;
    QStringList sideFiles = sideFilesOf(gameVariant);
    sideFiles.removeDuplicates();
    for (const QString &sideFile : std::as_const(sideFiles)) {
        // Nothing in it: an older restore's name picked and held, never filled.
        removePlainFiles(folderOf(sideFile), asideNameOf(sideFile), [&noted](const QFileInfo &entry) {
            return entry.size() == 0 && !noted.contains(QDir::cleanPath(entry.absoluteFilePath()));
        });
    }
}

} // namespace korvalt::datastore

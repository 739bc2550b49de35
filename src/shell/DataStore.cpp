#include "shell/DataStore.h"

#include "base/Database.h"
#include "base/FileAccess.h"
#include "base/Game.h"
#include "base/LanguageFile.h"
#include "base/Paths.h"
#include "base/SafeWrite.h"
#include "base/Schema.h"
#include "base/Settings.h"
#include "shell/Archive.h"
#include "shell/KeptAside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <cerrno>
#include <cstring>

namespace korvalt::datastore {

namespace {

const settings::BoolKey &firstStartFlag(const QString &gameVariant)
{
    return isReunion(gameVariant) ? settings::MainFirstStartR : settings::MainFirstStartTC;
}

// The system's words for links in a loop.
QString loopDetails()
{
    return QString::fromLocal8Bit(std::strerror(ELOOP));
}

} // namespace

QString checkedGameVariant(const QString &value)
{
    return value == GameReunion ? GameReunion : GameTerranConflict;
}

QString readGameVariant()
{
    return checkedGameVariant(settings::read(settings::MainGame));
}

QString dataDir(const QString &gameVariant)
{
    return joinPath(GetLocalAppDataDir(), checkedGameVariant(gameVariant)) + QLatin1Char('/');
}

QString saveDir(const QString &gameVariant)
{
    return dataDir(gameVariant) + QStringLiteral("Save/");
}

QString liveDatabasePath(const QString &gameVariant)
{
    return dataDir(gameVariant) + gameRules(gameVariant).databaseFileName;
}

QString pristineDatabasePath(const QString &gameVariant)
{
    return joinPath(programDir(), gameRules(gameVariant).databaseFileName);
}

bool firstStartCopy(const QString &gameVariant, StartFailure *failure)
{
    const settings::BoolKey &flag = firstStartFlag(gameVariant);
    if (!settings::read(flag))
        return false;
    const auto fail = [failure](StartFault fault, const QString &path, const QString &details, int code = 0) {
        if (failure)
            *failure = StartFailure{fault, path, details, code};
        return false;
    };
    // The per-user data folder itself may be missing on a fresh profile, so the
    // whole path is made; folders that exist stay as they are.
    const QString folder = QDir::cleanPath(dataDir(gameVariant));
    if (const int code = makeFolder(folder); code != 0)
        return fail(StartFault::FolderNotMade, folder, QString::fromLocal8Bit(std::strerror(code)), code);
    QDir().mkpath(saveDir(gameVariant));

    const QString live = liveDatabasePath(gameVariant);
    // Looked at first: a copy, or a log moved aside, would put a plain file in
    // the link's place or take a file from beside it.
    if (linkLoops(live))
        return fail(StartFault::LinkLoop, live, loopDetails());
    const QFileInfo liveInfo(live);
    if (liveInfo.exists()) {
        if (!liveInfo.isFile())
            return fail(StartFault::NotAFile, live, QStringLiteral("%1 is not a file.").arg(live));
        // The player's own file stays; there is nothing to copy.
        settings::write(flag, false);
        return false;
    }
    const QString pristine = pristineDatabasePath(gameVariant);
    if (!QFileInfo(pristine).isFile())
        return fail(StartFault::PristineMissing, pristine,
                    QStringLiteral("%1 does not exist.").arg(pristine));
    // A journal or log left beside the missing file would be played into the
    // fresh copy: it goes aside, kept, as it may hold the last work of a file
    // moved away without it. Should one stay in the way, no copy is made
    // rather than a mixed one.
    for (const QString &path : {live, linkTarget(live)}) {
        if (!moveOrphanSideFilesAside(path) && !QFileInfo::exists(path)) {
            const QString details =
                QStringLiteral("A journal or log beside %1 could not be moved aside.").arg(path);
            // A folder closed to writing is what the user can change.
            const QString beside = QFileInfo(path).absolutePath();
            if (refusesWriting(beside))
                return fail(StartFault::FolderNotWritable, beside, details);
            return fail(StartFault::CopyFailed, path, details);
        }
    }
    // Whole or not at all: a cut copy would open as a damaged database. A
    // dangling link gets its target filled.
    QString error;
    int code = 0;
    if (!copyWholeFile(pristine, live, &error, {}, &code)) {
        // Tells a folder closed to writing from a copy that broke off: the
        // folder the copy is made in, where a link at live leads, and the file
        // refused there.
        const QString written = linkTarget(live);
        const QString writtenIn = folderOf(written);
        if (refusesWriting(writtenIn))
            return fail(StartFault::FolderNotWritable, writtenIn, error);
        return fail(StartFault::CopyFailed, written, error, code);
    }
    // The shipped file may be read-only; the live copy is the user's to change.
    QFile::setPermissions(live, QFile::permissions(live) | QFile::ReadOwner | QFile::WriteOwner);
    settings::write(flag, false);
    return true;
}

StartFailure openFailure(const QString &path, const DbError &error)
{
    // A journal left beside the file means SQLite had to roll a crashed write
    // back first: whatever refused, it refused that.
    const bool journalLeft = QFileInfo::exists(path + QStringLiteral("-journal"));
    StartFault fault = StartFault::Other;
    switch (error.cause()) {
    // A folder on the way that may not be entered hides what lies at the path.
    case DbCause::Missing:
        fault = refusesReading(path) ? StartFault::NoPermission : StartFault::Missing;
        break;
    case DbCause::NotAFile:
        fault = refusesReading(path) && !QFileInfo(path).isDir() ? StartFault::NoPermission
                                                                 : StartFault::NotAFile;
        break;
    case DbCause::Busy:
        fault = StartFault::Busy;
        break;
    case DbCause::OwnLock:
        fault = StartFault::OwnLock;
        break;
    case DbCause::ReadOnly:
        fault = journalLeft ? StartFault::RecoveryBlocked : StartFault::ReadOnly;
        break;
    case DbCause::CantOpen:
        fault = refusesReading(path) ? StartFault::NoPermission
                : journalLeft        ? StartFault::RecoveryBlocked
                                     : StartFault::NoAccess;
        break;
    case DbCause::IoError:
        fault = journalLeft ? StartFault::RecoveryBlocked : StartFault::IoError;
        break;
    case DbCause::DiskFull:
        fault = StartFault::DiskFull;
        break;
    case DbCause::Corrupt:
        fault = StartFault::Corrupt;
        break;
    case DbCause::NotADatabase:
        fault = StartFault::NotADatabase;
        break;
    case DbCause::Other:
        break;
    }
    return StartFailure{fault, path, error.message()};
}

namespace {

// What a look at a file with a log beside it finds wrong with it, changing
// neither the file nor the log and its index: no database, a damaged one, one
// held by another program, or one that lacks what the windows read and what the
// upgrade builds on. Whatever else keeps the look from reading (a log without
// its index, a crash's journal to roll back) is left to the opening that works
// on the file. Without a log there is nothing to look at first: an opening that
// fails then writes nothing, and takes away the log it may have made itself.
StartFailure lookAt(const QString &path)
{
    if (!QFileInfo::exists(path + QStringLiteral("-wal")))
        return StartFailure{};
    const auto told = [](DbCause cause) {
        return cause == DbCause::Missing || cause == DbCause::NotAFile || cause == DbCause::NotADatabase ||
               cause == DbCause::Corrupt || cause == DbCause::Busy;
    };
    Database look(QStringLiteral("korvalt-look"));
    QString error;
    DbCause cause = DbCause::Other;
    if (!look.open(path, &error, &cause, Database::Access::Look))
        return told(cause) ? openFailure(path, DbError(error, cause)) : StartFailure{};
    try {
        const bool current = schema::missingPart(look.handle(), schema::Version::Current).isEmpty();
        const QString missing =
            current ? QString() : schema::missingPart(look.handle(), schema::Version::Older);
        if (!missing.isEmpty())
            return StartFailure{StartFault::SchemaIncomplete, path,
                                QStringLiteral("The database lacks %1.").arg(missing)};
    } catch (const DbError &e) {
        if (told(e.cause()))
            return openFailure(path, e);
    }
    return StartFailure{};
}

} // namespace

StartFailure openLiveDatabase(Database &db, const QString &path, const std::function<void()> &firstRead)
{
    // A file that can't be used is found so before SQLite may change anything
    // in it or beside it.
    if (linkLoops(path))
        return StartFailure{StartFault::LinkLoop, path, loopDetails()};
    if (const StartFailure found = lookAt(path))
        return found;
    try {
        QString error;
        DbCause cause = DbCause::Other;
        if (!db.open(path, &error, &cause))
            throw DbError(error, cause);
        // A file without a table or column the windows read would fail later, in
        // the middle of some window's work. One that is not current must have
        // what the upgrade builds on before the upgrade runs: it would fail on a
        // missing table with no word of why, after writing into a file that is
        // no database of ours.
        const bool current = schema::missingPart(db.handle(), schema::Version::Current).isEmpty();
        QString missing = current ? QString() : schema::missingPart(db.handle(), schema::Version::Older);
        if (missing.isEmpty()) {
            schema::upgrade(db.handle());
            if (!current)
                missing = schema::missingPart(db.handle(), schema::Version::Current);
        }
        if (!missing.isEmpty())
            return StartFailure{StartFault::SchemaIncomplete, path,
                                QStringLiteral("The database lacks %1.").arg(missing)};
        if (firstRead)
            firstRead();
    } catch (const DbError &e) {
        return openFailure(path, e);
    }
    db.accept();
    return StartFailure{};
}

QString startFailureText(const StartFailure &failure, const QString &languageCode)
{
    struct Text
    {
        const char *what;
        const char *advice; // nullptr: none
        bool folder;        // the path is a folder
    };
    Text text{"msg111", nullptr, false};
    switch (failure.fault) {
    case StartFault::FolderNotMade:
        text = {"msg032", nullptr, true};
        break;
    case StartFault::FolderNotWritable:
        text = {"msg033", nullptr, true};
        break;
    case StartFault::CopyFailed:
        text = {"msg034", nullptr, false};
        break;
    case StartFault::PristineMissing:
        text = {"msg035", "msg036", false};
        break;
    case StartFault::NotAFile:
        text = {"msg037", "msg038", false};
        break;
    case StartFault::LinkLoop:
        text = {"msg150", "msg152", false};
        break;
    case StartFault::Missing:
        text = {"msg005", "msg006", false};
        break;
    case StartFault::Busy:
        text = {"msg039", "msg040", false};
        break;
    case StartFault::OwnLock:
        text = {"msg051", "msg052", false};
        break;
    case StartFault::RecoveryBlocked:
        text = {"msg044", "msg045", false};
        break;
    case StartFault::ReadOnly:
        text = {"msg110", "msg045", false};
        break;
    case StartFault::NoAccess:
        text = {"msg046", "msg047", false};
        break;
    case StartFault::NoPermission:
        text = {"msg054", "msg047", false};
        break;
    case StartFault::IoError:
        text = {"msg048", nullptr, false};
        break;
    case StartFault::DiskFull:
        text = {"msg049", nullptr, false};
        break;
    case StartFault::Corrupt:
        text = {"msg041", "msg006", false};
        break;
    case StartFault::NotADatabase:
        text = {"msg042", "msg006", false};
        break;
    case StartFault::SchemaIncomplete:
        text = {"msg043", "msg006", false};
        break;
    case StartFault::None:
    case StartFault::Other:
        break;
    }
    const char *const section = "MDI_START";
    const LanguageFile lf(languageCode);
    QString message = lf.text(section, text.what);
    // A folder that can't be made is no file with a folder in the way.
    if (failure.code == ENOTDIR && text.folder)
        message = twoLines(message, lf.text(section, "msg153"));
    else if (failure.code != 0)
        message = twoLines(message, writeCauseText(languageCode, failure.code));
    if (text.advice)
        message = twoLines(message, lf.text(section, text.advice));
    const QString where =
        lf.text(section, text.folder ? "msg031" : "msg030").arg(QDir::toNativeSeparators(failure.path));
    return message + QStringLiteral("\n\n") + where;
}

void removeStaleTemporaryFiles()
{
    for (const QString &game : {GameTerranConflict, GameReunion}) {
        archive::removeStaleTemporaryFiles(dataDir(game), saveDir(game), gameRules(game).databaseFileName);
        removeUnfinishedWrites(liveDatabasePath(game));
        removeUnnotedEmptyAside(game);
    }
    removeUnfinishedWrites(settings::filePath());
    removeUnfinishedWrites(joinPath(documentsDir(), QStringLiteral("X3report.txt")));
}

std::vector<RaceItem> raceMenuItems(const QSqlDatabase &db, const QString &languageCode)
{
    // The column name comes from a fixed pair, never from the stored text.
    const QString column = languageColumn(languageCode);
    QSqlQuery query =
        exec(db,
             QStringLiteral("SELECT ID_RACES, %1 FROM RACES WHERE ID_RACES <> ? AND ID_RACES <> ? "
                            "ORDER BY ID_RACES")
                 .arg(column),
             {LastBuiltInRaceId, PlayerRaceId});
    std::vector<RaceItem> items;
    while (query.next())
        items.push_back(RaceItem{intOr0(query.value(0)), textOrEmpty(query.value(1))});
    return items;
}

} // namespace korvalt::datastore

#include "shell/DataStore.h"

#include "base/Database.h"
#include "base/Game.h"
#include "base/Paths.h"
#include "base/SafeWrite.h"
#include "base/Settings.h"
#include "shell/Archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace korvalt::datastore {

namespace {

const settings::BoolKey &firstStartFlag(const QString &gameVariant)
{
    return isReunion(gameVariant) ? settings::MainFirstStartR : settings::MainFirstStartTC;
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

bool firstStartCopy(const QString &gameVariant)
{
    const settings::BoolKey &flag = firstStartFlag(gameVariant);
    if (!settings::read(flag))
        return false;
    // The per-user data folder itself may be missing on a fresh profile, so the
    // whole path is made; folders that exist stay as they are.
    QDir().mkpath(saveDir(gameVariant));
    bool copied = false;
    const QString live = liveDatabasePath(gameVariant);
    if (!QFileInfo::exists(live)) {
        // A journal or log left beside the missing file would be played into
        // the fresh copy; with no database there it belongs to no connection.
        removeOrphanSideFiles(live);
        removeOrphanSideFiles(linkTarget(live));
        // Whole or not at all: a cut copy would open as a damaged database. A
        // dangling link gets its target filled.
        copied = copyWholeFile(pristineDatabasePath(gameVariant), live);
        // The shipped file may be read-only; the live copy is the user's to change.
        if (copied)
            QFile::setPermissions(live, QFile::permissions(live) | QFile::ReadOwner | QFile::WriteOwner);
    }
    settings::write(flag, false);
    return copied;
}

void removeStaleTemporaryFiles()
{
    for (const QString &game : {GameTerranConflict, GameReunion})
        archive::removeStaleTemporaryFiles(dataDir(game), saveDir(game), gameRules(game).databaseFileName);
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

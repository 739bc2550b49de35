#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <vector>

namespace korvalt::datastore {

// MAIN/GAME as the main window takes it: exactly "Korvalt" or "Korvalt R",
// anything else (letter case included) gives "Korvalt".
QString readGameVariant();
QString checkedGameVariant(const QString &value);

// The game's data folder under the per-user data folder, ending in "/":
// ".../Korvalt/" or ".../Korvalt R/".
QString dataDir(const QString &gameVariant);
// The backup folder: the data folder + "Save/".
QString saveDir(const QString &gameVariant);
// The live database the program works on.
QString liveDatabasePath(const QString &gameVariant);
// The pristine database shipped in the program folder.
QString pristineDatabasePath(const QString &gameVariant);

// While the game's first-start flag is set: creates the data folder and its Save
// folder, copies the pristine database there unless a live file exists already,
// and clears the flag whether or not the copy worked. Returns true when a file
// was copied.
bool firstStartCopy(const QString &gameVariant);

// Removes, for both games, the temporary files an archive or restore that never
// finished left in the data folder and its Save folder.
void removeStaleTemporaryFiles();

// One item of the race menus.
struct RaceItem
{
    int id = 0;
    QString name;
};

// The races of the menus in ID_RACES order, without races 12 and 13, named in the
// column of the interface language. Throws DbError.
std::vector<RaceItem> raceMenuItems(const QSqlDatabase &db, const QString &languageCode);

} // namespace korvalt::datastore

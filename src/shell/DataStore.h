#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace korvalt {
class Database;
class DbError;
} // namespace korvalt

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

// Why the game's database could not be put in place or opened.
enum class StartFault {
    None,
    FolderNotMade,     // the data folder can't be created
    FolderNotWritable, // the data folder takes no new file
    CopyFailed,        // the copy broke off (a full disk, say)
    PristineMissing,   // the program folder lacks the shipped database
    NotAFile,          // a folder stands at the live file's path
    LinkLoop,          // links in a loop at the live file's path, left as they are
    Missing,
    Busy,            // another program holds the file's lock
    OwnLock,         // the program's own statements were in conflict
    RecoveryBlocked, // a crash left a journal that can't be rolled back
    ReadOnly,        // the file must be written to open (an upgrade) but can't be
    NoAccess,
    NoPermission, // the user may not read the file
    IoError,
    DiskFull,
    Corrupt,
    NotADatabase,
    SchemaIncomplete, // tables or columns the windows read are missing
    Other
};

struct StartFailure
{
    StartFault fault = StartFault::None;
    QString path;    // the file or folder concerned
    QString details; // the system's or the database's own words
    int code = 0;    // why a write was refused (errno), when the system said
    explicit operator bool() const { return fault != StartFault::None; }
};

// While the game's first-start flag is set: creates the data folder and its Save
// folder and copies the pristine database there unless a live file exists
// already or links in a loop stand at its path (a failure; they are left as
// they are). The flag is cleared once the live file is in place, so a copy that
// failed is tried again at the next opening; *failure then says why. Returns
// true when a file was copied.
bool firstStartCopy(const QString &gameVariant, StartFailure *failure = nullptr);

// The fault behind a failed opening of the live file at path.
StartFailure openFailure(const QString &path, const DbError &error);

// Opens the live file at path on db, brings it to the current schema and reads
// it first as the windows will (firstRead: the main window's menus; DbError
// from it counts as the file's failure). A file that lacks what the windows
// read is refused, and one that lacks what the upgrade builds on before
// anything is written into it; links in a loop at path are refused before
// anything is opened, and left as they are. While a log lies beside the file,
// one that is no database, is damaged, lacks tables or is held by another
// program is found so by a look that changes neither the file nor the log and
// its index. Returns why it could not (no fault when db is open), with db then
// left as the failure left it: its close leaves a log found beside the file
// where it is. Only a file that passed it all is accepted, so that its close
// plays such a log in.
StartFailure openLiveDatabase(Database &db, const QString &path, const std::function<void()> &firstRead = {});

// The failure box's text in the interface language: what happened, the advice
// that fits it (a restore only for a file that is missing, damaged, empty, no
// database or lacking tables: what a restore can replace) and the path.
QString startFailureText(const StartFailure &failure, const QString &languageCode);

// Removes, for both games, the temporary files an archive or restore that never
// finished left in the data folder and its Save folder, empty files at a
// restore's hidden names that no note names, and what a write cut short left
// beside the databases, the settings file and the report (followed through a
// link at their path). Only plain files at the program's own hidden, marked
// names go, never a name a person may give a file (as "korvalt.mdb.backup" or
// "Z3Uzuraz.ini.201212"): what the start cannot prove its own stays.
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

#pragma once

#include "editors/production/RuleText.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

// The rules of the races table: which races the player may rename or delete,
// the checks of a race name and the writes of the races editor.
namespace korvalt::races {

inline constexpr int LastBuiltInRaceId = 12; // races up to 12 came with the database
inline constexpr int PlayerRaceId = 13;      // the player's own race: rename only

struct Race
{
    int id = 0;
    QVariant eng; // NULL stays NULL
    QVariant rus;
};

// What the editor offers for a race.
bool canEdit(int raceId);   // 13 and above
bool canDelete(int raceId); // 14 and above

// The name in the interface language's column; nothing when that column is NULL.
std::optional<QString> nameIn(const Race &race, const QString &languageCode);

// Every race, by id.
QVector<Race> loadRaces(const QSqlDatabase &db);

enum class SaveError {
    None,
    EmptyName,     // nothing left after trimming the blanks
    DuplicateName, // a new race named like a race in either language
    KeysUsedUp,    // a new race id would pass the largest number
    NotAllowed,    // renaming a built-in race
    NotFound       // the race to rename is gone
};

// The refusal of each rule as the window shows it (section "frmRaces"); the last
// two are no refusals: the window shows the table as it is.
const editors::RuleText &ruleText(SaveError error);

// The id a new race gets: above every race id that any table still names (the
// races, the station types, the sectors, the ranks), so a new race never takes
// over what a deleted one left behind. Nothing when it would pass the largest number.
std::optional<int> newRaceId(const QSqlDatabase &db);

struct SaveResult
{
    SaveError error = SaveError::None;
    int id = 0;   // the saved race
    QString name; // the name as saved (trimmed)
};

// A new race with the id newRaceId() gives; the name goes into both columns.
SaveResult addRace(const QSqlDatabase &db, const QString &languageCode, const QString &name);
// A new name for a race: the interface language's column, and the other one only
// while it is NULL. Both columns change together or not at all.
SaveResult renameRace(const QSqlDatabase &db, const QString &languageCode, int raceId, const QString &name);
// Deletes one of the player's races (14 and above); only the RACES row goes (the
// rows that name it keep it, so its id is not given again).
// False when the race may not be deleted or is gone.
bool deleteRace(const QSqlDatabase &db, int raceId);

} // namespace korvalt::races

#pragma once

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
    NotAllowed,    // renaming a built-in race
    NotFound       // the race to rename is gone
};

struct SaveResult
{
    SaveError error = SaveError::None;
    int id = 0;   // the saved race
    QString name; // the name as saved (trimmed)
};

// A new race: the key is the largest id plus one; the name goes into both columns.
SaveResult addRace(const QSqlDatabase &db, const QString &languageCode, const QString &name);
// A new name for a race: the interface language's column, and the other one only
// while it is NULL. Both columns change together or not at all.
SaveResult renameRace(const QSqlDatabase &db, const QString &languageCode, int raceId, const QString &name);
// Deletes one of the player's races (14 and above); only the RACES row goes.
// False when the race may not be deleted or is gone.
bool deleteRace(const QSqlDatabase &db, int raceId);

} // namespace korvalt::races

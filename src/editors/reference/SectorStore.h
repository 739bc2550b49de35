#pragma once

#include "editors/production/RuleText.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

// The rules of the sectors table: the checks of a sector in the order the editor
// makes them, and its writes.
namespace korvalt::sectors {

// The sunlight entries; entry n is sunlight index n.
QStringList sunlightItems();

struct Sector
{
    int id = 0;
    QVariant x; // NULL stays NULL
    QVariant y;
    QVariant raceId;
    QVariant nameRus;
    QVariant nameEng;
    QVariant sun;
};

// Every sector, by X and then Y.
QVector<Sector> loadSectors(const QSqlDatabase &db);

// The name in the interface language's column; nothing when that column is NULL.
std::optional<QString> nameIn(const Sector &sector, const QString &languageCode);

// A coordinate as typed: blank or negative gives "0", leading zeros go ("007" -> "7").
// Nothing when the text is no whole number that fits in 32 bits.
std::optional<QString> normaliseCoordinate(const QString &text);

struct SectorInput
{
    QString x; // as typed
    QString y;
    QVariant raceId; // invalid: no owner chosen
    QString name;
    int sun = -1; // sunlight index 0-4; -1: none chosen
};

enum class SectorError {
    None,
    BadX, // not a whole number that fits
    BadY,
    NoRace,        // no owner chosen
    EmptyName,     // nothing left after trimming the blanks
    NoSun,         // no sunlight chosen
    PositionTaken, // another sector already lies at the position
    KeysUsedUp,    // a new key would pass the largest number
    NotFound       // the sector to change is gone
};

// The refusal of each rule as the window shows it (section "frmSecors"); NotFound
// is no refusal: the window shows the table as it is.
const editors::RuleText &ruleText(SectorError error);

// The boxes after the checks: the coordinates rewritten as the checks leave them
// (also when a later check stops), the name trimmed once its check was reached.
struct SectorCheck
{
    SectorError error = SectorError::None;
    QString x;
    QString y;
    QString name;
};

// The checks without the database, in their order; the first rule broken.
SectorCheck checkSector(const SectorInput &input);

struct SaveResult
{
    SectorError error = SectorError::None;
    int id = 0; // the saved sector
    SectorCheck check;
};

// A new sector: the key is the largest id plus one; the name goes into both name
// columns. Refused when a sector already lies at X, Y, or when the key would pass
// the largest number.
SaveResult addSector(const QSqlDatabase &db, const QString &languageCode, const SectorInput &input);
// A changed sector: every column; the interface language's name column, and the
// other one only while it is NULL. Refused when another sector lies at X, Y.
SaveResult updateSector(const QSqlDatabase &db, const QString &languageCode, int sectorId,
                        const SectorInput &input);
// Nothing else is tested: complexes and station types keep naming the id.
bool deleteSector(const QSqlDatabase &db, int sectorId);

} // namespace korvalt::sectors

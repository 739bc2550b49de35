#pragma once

#include "base/LanguageFile.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace korvalt::planner {

// The sunlight levels the planner offers, as percent texts whose position is the
// sunlight index: "0", "100", "150", "300", "400" in Terran Conflict, "0", "100"
// in Reunion.
QStringList sunlightLevelTexts(const QString &gameVariant);
// All five levels, as the sector lists show them in both games.
QStringList allSunlightLevelTexts();
// The index used where neither a sector nor a solar plant gives one: 2 / 1.
int defaultSunIndex(const QString &gameVariant);

// The SOLAR_CICL row of a power class at a sunlight index (the first by ID).
struct SolarCycleRow
{
    QVariant cycle;    // CICL
    QVariant units;    // SHTUK_CICL, null when not set
    QVariant crystals; // CRISTAL_CICL, null when not set
};
std::optional<SolarCycleRow> findSolarCycle(const QSqlDatabase &db, const QVariant &fabSize, int sunIndex);

enum class SunlightStatus {
    Applied,        // stored: refresh the planner
    NoChoice,       // no sector chosen (0 or unknown id): nothing changed, no refresh
    NoSunlight,     // the sector has no sunlight: message [frmCalc] txt061 under txt011,
                    // error icon; nothing changed
    StationMissing, // a solar plant's station type is gone from FABS_ID: message txt049
                    // under txt050, error icon; nothing changed
    ValueTooLarge,  // a plant row's units or crystals (count × amount) would pass the
                    // largest whole number the database keeps: `refusal` in the error
                    // box; nothing changed
};

struct SunlightResult
{
    SunlightStatus status = SunlightStatus::Applied;
    int sunIndex = 0;        // the index applied
    int sectorId = 0;        // the sector stored (0 when set by hand)
    LanguageMessage refusal; // ValueTooLarge: the message, what exactly in its details
};

// Gives every solar power plant of the complex the values of one sunlight index:
// SUN and the SOLAR_CICL cycle of its power class (Reunion: also units and
// crystals per cycle times the count, where SOLAR_CICL gives them); without a
// SOLAR_CICL row, the station type's catalogue cycle (Reunion: and amounts).
// One transaction; a missing station type or a total too large stops it with
// nothing written.
SunlightResult ApplySunlight(const QSqlDatabase &db, const QString &complexName, const QString &gameVariant,
                             int sunIndex);

// The sector chosen in the picker (0: none). Stores the sector on every row of the
// complex and applies its sunlight, in one transaction.
SunlightResult SelectSector(const QSqlDatabase &db, const QString &complexName, const QString &gameVariant,
                            int sectorId);

// A sunlight level picked by hand: the sector is forgotten (SECTOR 0 on every row)
// and the level applied, in one transaction.
SunlightResult SetSunlightByHand(const QSqlDatabase &db, const QString &complexName,
                                 const QString &gameVariant, int sunIndex);

} // namespace korvalt::planner

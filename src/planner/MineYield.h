#pragma once

#include "base/LanguageFile.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>

namespace korvalt::planner {

// The largest asteroid yield the planner takes.
inline constexpr int MaxAsteroidYield = 10000;

// The yield typed in the complex grid: a number truncated toward zero (26.7 gives
// 26); nullopt for anything that is not a number or lies outside 0..10000.
std::optional<int> yieldFromEditor(const QVariant &value);

enum class MineYieldStatus {
    Stored,         // the row was rewritten: show `cycle` and `units` in its grid row
                    // and refill the economics grid
    Refused,        // the yield is negative or beyond 10000: nothing written
    StationMissing, // no such mine row in the complex, or its station type is gone
                    // from FABS_ID: message [frmCalc] txt049 under txt050, error icon
    ValueTooLarge,  // the units or resources per cycle would pass the largest whole
                    // number the database keeps: `refusal` in the error box; nothing written
};

struct MineYieldResult
{
    MineYieldStatus status = MineYieldStatus::Stored;
    QString cycle;           // the new CICL, "hh:mm:ss"
    int units = 0;           // the new SHTUK
    int resourceUnits = 0;   // the new SHTUK_RES1
    LanguageMessage refusal; // ValueTooLarge: the message, what exactly in its details
};

// Stores a mine's asteroid yield and the cycle, units and resources per cycle
// that follow from it (the mine rule over the station type's catalogue amounts)
// on the one COMPLEX row `complexRowId` of `complexName`. Only a mine row is
// touched; any other row is left alone.
MineYieldResult SetMineYield(const QSqlDatabase &db, const QString &complexName, int complexRowId, int yield);

} // namespace korvalt::planner

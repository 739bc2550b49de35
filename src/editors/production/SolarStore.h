#pragma once

#include "editors/production/RuleText.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

// The solar power plant cycles: the rows of SOLAR_CICL (one per power class and
// sunlight index), the save that carries a cycle and the amounts on to the plant
// types and to every complex, and the delete of a whole power class.
namespace korvalt::solar {

struct SolarRow
{
    int id = 0;
    QVariant fabSize;
    QVariant sun;
    QVariant cycle;    // CICL, "hh:mm:ss"
    QVariant cells;    // SHTUK_CICL, NULL in rows older than the column
    QVariant crystals; // CRISTAL_CICL, likewise
};

// A solar power plant type of one race (FABS_ID).
struct PlantType
{
    int id = 0;
    QVariant raceId;
    QVariant powerClass; // M_L_XL
    QVariant cycle;
    QVariant units;     // SHTUK
    QVariant resources; // SHTUK_RES1
};

// The items of the power class box, in list order.
QStringList sizeItems();
// The sunlight levels as percent texts; the position is the sunlight index.
QStringList sunlightTexts();
// The text of a sunlight index; empty outside 0..4 or for NULL.
QString sunlightText(const QVariant &sun);
// The sunlight index whose cycle the plant types carry: 2 / 1.
int referenceSunIndex(const QString &gameVariant);

// Every SOLAR_CICL row, by id.
QVector<SolarRow> loadSolarRows(const QSqlDatabase &db);
std::optional<SolarRow> loadSolarRow(const QSqlDatabase &db, int id);
// The solar power plant types of every race, by race.
QVector<PlantType> loadPlantTypes(const QSqlDatabase &db, const QString &gameVariant);
// The first plant type of a power class (exact text), or nullptr.
const PlantType *plantTypeOf(const QVector<PlantType> &types, const QString &powerClass);
// The amounts a row shows: its own, or where NULL those of the plant type of the
// given class; NULL when neither is known.
QVariant cellsShown(const SolarRow &row, const QVector<PlantType> &types, const QString &powerClass);
QVariant crystalsShown(const SolarRow &row, const QVector<PlantType> &types, const QString &powerClass);

// --- save ----------------------------------------------------------------------------

enum class SolarRule {
    None,
    Cycle,    // txt002: the cycle is no time (or no time at all)
    Cells,    // txt004
    Crystals, // txt005
    // Refused by the write itself, nothing written:
    CellsTooLarge,   // txt023: times a complex's count it would pass the largest number
    CrystalsTooLarge // txt023
};

// The refusal of each rule as the window shows it (section "frmSolar").
const editors::RuleText &ruleText(SolarRule rule);

// The check chain of the editing box: the cycle in seconds as typed (nothing when
// it is no time of day), and the amounts as typed.
SolarRule checkSolarInput(const std::optional<int> &cycleSeconds, const QString &cells,
                          const QString &crystals);

enum class SaveStatus { Saved, Refused, Gone };

struct SaveResult
{
    SaveStatus status = SaveStatus::Saved;
    SolarRule rule = SolarRule::None;
    int complexRows = 0; // COMPLEX rows rewritten
};

// Saves the cycle and amounts of one SOLAR_CICL row and carries them on: the cycle to
// every row of the same sunlight index; the amounts to every row of the class
// (Terran Conflict) or to this row alone (Reunion); the amounts, and at the
// reference index the cycle, to every race's plant type of the class; and to every
// complex's solar power plants of the class the amounts times their count (in
// Reunion only those in the same sunlight) and the cycle where they stand in this
// sunlight. One transaction; refused (the *TooLarge rules, nothing written) when
// an amount times a plant's count would pass the largest number.
SaveResult saveSolarCycle(const QSqlDatabase &db, const QString &gameVariant, int rowId,
                          const std::optional<int> &cycleSeconds, const QString &cells,
                          const QString &crystals);

// --- delete --------------------------------------------------------------------------

enum class DeleteRefusal { None, BuiltIn, InUse, Gone };

// The solar power plant's name in the interface language, with the row's power
// class appended when it has one.
QString plantTitle(const QSqlDatabase &db, const QString &gameVariant, const SolarRow &row,
                   const QString &languageCode);

DeleteRefusal checkDeleteSolarSize(const QSqlDatabase &db, const QString &gameVariant, int rowId);
// Deletes every SOLAR_CICL row of the row's power class and every race's solar power
// plant type of that class. Refuses as checkDeleteSolarSize does.
DeleteRefusal deleteSolarSize(const QSqlDatabase &db, const QString &gameVariant, int rowId);

} // namespace korvalt::solar

#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace korvalt {

inline const QString GameTerranConflict = QStringLiteral("Korvalt");
inline const QString GameReunion = QStringLiteral("Korvalt R");

inline const QString LanguageRussian = QStringLiteral("RUS");
inline const QString LanguageEnglish = QStringLiteral("ENG");

// The unsaved working complex; never listed among the saved complexes.
inline const QString FreeComplexName = QStringLiteral("free");

inline constexpr int SolarWareId = 2013; // energy cells
inline constexpr int OreWareId = 2023;   // products of mines...
inline constexpr int SiliconWareId = 2033;
inline constexpr int NividiumWareId = 5323;
inline constexpr int IceWareId = 15253;
inline constexpr int DefaultAsteroidYield = 26;
inline constexpr int DefaultReputation = 333;
inline constexpr int UserWareIdOffset = 20000;
inline constexpr int LastBuiltInRaceId = 12;
inline constexpr int PlayerRaceId = 13;

bool isMineWare(int wareId);

// The power classes a station type may have, smallest first: "M" to "XXXL".
const QStringList &powerClasses();

// The rules that differ between the two games.
struct GameRules
{
    QString variant;          // "Korvalt" / "Korvalt R"
    QString databaseFileName; // "korvalt.mdb" / "korvaltr.mdb"
    int solarPlantNameId;     // FABS_NAME.ID_FABS of the solar power plant
    int complexHubNameId;     // FABS_NAME.ID_FABS of the complex hub
    int lastBuiltInFabsId;    // FABS_ID rows up to this id can't be deleted
    int lastBuiltInSolarId;   // SOLAR_CICL rows up to this id can't be deleted
    int sunlightLevels;       // levels the planner offers: 5 / 2
    int defaultSunIndex;      // sunlight of a new solar plant row: 2 / 1
    int hiddenNameIds[3];     // names the factories editor leaves out
};

// "Korvalt R" gives the Reunion rules; any other text the Terran Conflict rules.
const GameRules &gameRules(const QString &gameVariant);

bool isReunion(const QString &gameVariant);

// The column to read a two-language name from: "ENG" for exactly "ENG", else "RUS".
// Never anything else, so it is safe to splice into SQL.
QString languageColumn(const QString &languageCode);
// The name of a row with RUS and ENG columns in the interface language; no value
// while that column is empty (null).
std::optional<QString> nameInLanguage(const QVariant &eng, const QVariant &rus, const QString &languageCode);
// "SECTOR_NAME_ENG" or "SECTOR_NAME_RUS", chosen the same way.
QString sectorNameColumn(const QString &languageCode);

} // namespace korvalt

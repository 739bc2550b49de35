#include "planner/Sunlight.h"

#include "base/Database.h"
#include "base/Game.h"
#include "planner/ComplexRow.h"

#include <QSqlQuery>

#include <vector>

namespace korvalt::planner {

QStringList sunlightLevelTexts(const QString &gameVariant)
{
    return allSunlightLevelTexts().mid(0, gameRules(gameVariant).sunlightLevels);
}

QStringList allSunlightLevelTexts()
{
    return {QStringLiteral("0"), QStringLiteral("100"), QStringLiteral("150"), QStringLiteral("300"),
            QStringLiteral("400")};
}

int defaultSunIndex(const QString &gameVariant)
{
    return gameRules(gameVariant).defaultSunIndex;
}

std::optional<SolarCycleRow> findSolarCycle(const QSqlDatabase &db, const QVariant &fabSize, int sunIndex)
{
    QSqlQuery query =
        exec(db,
             QStringLiteral("SELECT CICL, SHTUK_CICL, CRISTAL_CICL FROM SOLAR_CICL "
                            "WHERE FAB_SIZE = ? COLLATE UNICASE AND SUN = ? ORDER BY ID LIMIT 1"),
             {textOrEmpty(fabSize), sunIndex});
    if (!query.next())
        return std::nullopt;
    return SolarCycleRow{query.value(0), query.value(1), query.value(2)};
}

namespace {

struct SolarUpdate
{
    int id = 0;
    QVariant cycle;
    QVariant units;    // invalid: unchanged
    QVariant crystals; // invalid: unchanged
};

// Works out every solar plant's new values first, so that a missing station type
// stops the operation before anything is written.
bool applySunlightRows(const QSqlDatabase &db, const QString &complexName, const QString &gameVariant,
                       int sunIndex)
{
    const bool reunion = isReunion(gameVariant);
    std::vector<SolarUpdate> updates;
    QSqlQuery plants = exec(
        db, QStringLiteral("SELECT * FROM COMPLEX WHERE ID_PRODUCT = ? AND COMPLEX_NAME = ? ORDER BY ID"),
        {SolarWareId, complexName});
    while (plants.next()) {
        const ComplexRow row = ComplexRow::fromQuery(plants);
        SolarUpdate update;
        update.id = row.id;
        if (const std::optional<SolarCycleRow> solar = findSolarCycle(db, row.fabSize, sunIndex)) {
            update.cycle = solar->cycle;
            if (reunion && !solar->units.isNull())
                update.units = row.count * intOr0(solar->units);
            if (reunion && !solar->crystals.isNull())
                update.crystals = row.count * intOr0(solar->crystals);
        } else {
            QSqlQuery type = exec(
                db, QStringLiteral("SELECT CICL, SHTUK, SHTUK_RES1 FROM FABS_ID WHERE ID = ?"), {row.idFabs});
            if (!type.next())
                return false;
            update.cycle = type.value(0);
            if (reunion) {
                update.units = row.count * intOr0(type.value(1));
                update.crystals = row.count * intOr0(type.value(2));
            }
        }
        updates.push_back(update);
    }
    plants = QSqlQuery();

    for (const SolarUpdate &u : updates) {
        exec(db, QStringLiteral("UPDATE COMPLEX SET SUN = ?, CICL = ? WHERE ID = ?"),
             {sunIndex, u.cycle, u.id});
        if (u.units.isValid())
            exec(db, QStringLiteral("UPDATE COMPLEX SET SHTUK = ? WHERE ID = ?"), {u.units, u.id});
        if (u.crystals.isValid())
            exec(db, QStringLiteral("UPDATE COMPLEX SET SHTUK_RES1 = ? WHERE ID = ?"), {u.crystals, u.id});
    }
    return true;
}

SunlightResult storeSectorAndApply(const QSqlDatabase &db, const QString &complexName,
                                   const QString &gameVariant, int sectorId, int sunIndex)
{
    Transaction transaction(db);
    exec(db, QStringLiteral("UPDATE COMPLEX SET SECTOR = ? WHERE COMPLEX_NAME = ?"), {sectorId, complexName});
    if (!applySunlightRows(db, complexName, gameVariant, sunIndex))
        return {SunlightStatus::StationMissing, sunIndex, sectorId};
    transaction.commit();
    return {SunlightStatus::Applied, sunIndex, sectorId};
}

} // namespace

SunlightResult ApplySunlight(const QSqlDatabase &db, const QString &complexName, const QString &gameVariant,
                             int sunIndex)
{
    Transaction transaction(db);
    if (!applySunlightRows(db, complexName, gameVariant, sunIndex))
        return {SunlightStatus::StationMissing, sunIndex, 0};
    transaction.commit();
    return {SunlightStatus::Applied, sunIndex, 0};
}

SunlightResult SelectSector(const QSqlDatabase &db, const QString &complexName, const QString &gameVariant,
                            int sectorId)
{
    if (sectorId == 0)
        return {SunlightStatus::NoChoice, 0, 0};
    QSqlQuery sector = exec(db, QStringLiteral("SELECT SUN FROM SECTORS WHERE ID = ?"), {sectorId});
    if (!sector.next())
        return {SunlightStatus::NoChoice, 0, 0};
    if (sector.value(0).isNull())
        return {SunlightStatus::NoSunlight, 0, sectorId};
    const int sunIndex = intOr0(sector.value(0));
    sector = QSqlQuery();
    return storeSectorAndApply(db, complexName, gameVariant, sectorId, sunIndex);
}

SunlightResult SetSunlightByHand(const QSqlDatabase &db, const QString &complexName,
                                 const QString &gameVariant, int sunIndex)
{
    return storeSectorAndApply(db, complexName, gameVariant, 0, sunIndex);
}

} // namespace korvalt::planner

/*
 * Sets solar power plants in a complex to a sunlight level, taking that level either from a chosen
 * sector or from the user. Each public entry point opens one Transaction and calls
 * applySunlightRows, which has two passes. The first pass reads every solar row of the complex and
 * works out its new cycle, units and crystals, returning early on a missing station type or a
 * total that is too large. The second pass writes those values. The sector entry points also write
 * SECTOR to every row of the complex in the same transaction, and the transaction is committed
 * only when the status is Applied.
 */
#include "planner/Sunlight.h"

#include "base/Database.h"
#include "base/Game.h"
#include "base/Keys.h"
#include "planner/ComplexRow.h"

#include <QSqlQuery>

#include <vector>

namespace korvalt::planner {

QStringList sunlightLevelTexts(const QString &gameVariant)
{
    // Keeps the first sunlightLevels entries of the full list, so each text's position is still
    // its sunlight index. mid clamps any count above five to the whole list.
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
    // UNICASE makes the FAB_SIZE match ignore letter case. ORDER BY ID with LIMIT 1 picks one row
    // when several share a class and level.
    QSqlQuery query =
        exec(db,
             QStringLiteral("SELECT CICL, SHTUK_CICL, CRISTAL_CICL FROM SOLAR_CICL "
                            "WHERE FAB_SIZE = ? COLLATE UNICASE AND SUN = ? ORDER BY ID LIMIT 1"),
             {textOrEmpty(fabSize), sunIndex});
    // No row for this class and level means the caller falls back to the station type's own
    // catalogue values.
    if (!query.next())
        return std::nullopt;
    return SolarCycleRow{query.value(0), query.value(1), query.value(2)};
}

namespace {

// The new values of one plant row, computed before anything is written; cycle is always set.
struct SolarUpdate
{
    int id = 0;
    QVariant cycle;
    QVariant units;    // invalid: unchanged
    QVariant crystals; // invalid: unchanged
};

// A row's amount per cycle: its count times one station's amount.
struct RowTotal
{
    const ComplexRow &row;
    LanguageMessage *refusal;

    // Invalid (and the refusal set) when the total passes what the database keeps.
    QVariant operator()(const QVariant &amount, const char *what) const
    {
        // The product is taken in 64 bits, so count × amount cannot wrap before it is checked: 3
        // stations × 1,000,000,000 gives 3,000,000,000 here, which fitsInt then refuses.
        const qint64 total = qint64(row.count) * intOr0(amount);
        if (fitsInt(total))
            return int(total);
        // Only the first refusal is kept, so the message names the first value found too large,
        // and later rows cannot overwrite it.
        if (refusal->isEmpty())
            *refusal = LanguageMessage{"frmCalc",
                                       "txt109",
                                       {},
                                       QStringLiteral("Row %1: %2 × %3 stations is too large (%4).")
                                           .arg(row.id)
                                           .arg(QLatin1String(what))
                                           .arg(row.count)
                                           .arg(total)};
        return QVariant();
    }
};

// Works out every solar plant's new values first, so that a missing station type
// or a total too large stops the operation before anything is written.
SunlightStatus applySunlightRows(const QSqlDatabase &db, const QString &complexName,
                                 const QString &gameVariant, int sunIndex, LanguageMessage *refusal)
{
    // Units and crystals are computed only for Reunion; in other variants they stay invalid, so
    // only SUN and CICL change.
    const bool reunion = isReunion(gameVariant);
    std::vector<SolarUpdate> updates;
    // The rows are taken in ID order, so when a check fails, the failing row is always the
    // lowest-ID row with that problem.
    QSqlQuery plants = exec(
        db, QStringLiteral("SELECT * FROM COMPLEX WHERE ID_PRODUCT = ? AND COMPLEX_NAME = ? ORDER BY ID"),
        {SolarWareId, complexName});
    while (plants.next()) {
        const ComplexRow row = ComplexRow::fromQuery(plants);
        const RowTotal total{row, refusal};
        SolarUpdate update;
        update.id = row.id;
        // A SOLAR_CICL row gives the cycle, but only those of its amounts that are not null; a
        // null amount leaves that column as it is.
        if (const std::optional<SolarCycleRow> solar = findSolarCycle(db, row.fabSize, sunIndex)) {
            update.cycle = solar->cycle;
            if (reunion && !solar->units.isNull())
                update.units = total(solar->units, "SHTUK_CICL");
            if (reunion && !solar->crystals.isNull())
                update.crystals = total(solar->crystals, "CRISTAL_CICL");
        } else {
            // Fallback: the catalogue cycle and amounts of the row's station type, found through
            // idFabs.
            QSqlQuery type = exec(
                db, QStringLiteral("SELECT CICL, SHTUK, SHTUK_RES1 FROM FABS_ID WHERE ID = ?"), {row.idFabs});
            // Returning here leaves nothing written, because every UPDATE happens in the second
            // loop.
            if (!type.next())
                return SunlightStatus::StationMissing;
            update.cycle = type.value(0);
            if (reunion) {
                update.units = total(type.value(1), "SHTUK");
                update.crystals = total(type.value(2), "SHTUK_RES1");
            }
        }
        // Checked once per row, after both of its totals, so a too-large value stops the run
        // before this row or any later row is queued.
        if (!refusal->isEmpty())
            return SunlightStatus::ValueTooLarge;
        updates.push_back(update);
    }
    // Ends the read of COMPLEX before the same table is updated on this connection.
    plants = QSqlQuery();

    for (const SolarUpdate &u : updates) {
        exec(db, QStringLiteral("UPDATE COMPLEX SET SUN = ?, CICL = ? WHERE ID = ?"),
             {sunIndex, u.cycle, u.id});
        // An invalid value means the column was not computed, so it is left untouched rather than
        // set to null.
        if (u.units.isValid())
            exec(db, QStringLiteral("UPDATE COMPLEX SET SHTUK = ? WHERE ID = ?"), {u.units, u.id});
        if (u.crystals.isValid())
            exec(db, QStringLiteral("UPDATE COMPLEX SET SHTUK_RES1 = ? WHERE ID = ?"), {u.crystals, u.id});
    }
    return SunlightStatus::Applied;
}

SunlightResult storeSectorAndApply(const QSqlDatabase &db, const QString &complexName,
                                   const QString &gameVariant, int sectorId, int sunIndex)
{
    Transaction transaction(db);
    exec(db, QStringLiteral("UPDATE COMPLEX SET SECTOR = ? WHERE COMPLEX_NAME = ?"), {sectorId, complexName});
    SunlightResult result{SunlightStatus::Applied, sunIndex, sectorId, {}};
    result.status = applySunlightRows(db, complexName, gameVariant, sunIndex, &result.refusal);
    // On any other status the transaction is left uncommitted, including the SECTOR write above.
    if (result.status == SunlightStatus::Applied)
        transaction.commit();
    return result;
}

} // namespace

SunlightResult ApplySunlight(const QSqlDatabase &db, const QString &complexName, const QString &gameVariant,
                             int sunIndex)
{
    Transaction transaction(db);
    // The sectorId is 0 in the result because this path does not touch SECTOR.
    SunlightResult result{SunlightStatus::Applied, sunIndex, 0, {}};
    result.status = applySunlightRows(db, complexName, gameVariant, sunIndex, &result.refusal);
    if (result.status == SunlightStatus::Applied)
        transaction.commit();
    return result;
}

SunlightResult SelectSector(const QSqlDatabase &db, const QString &complexName, const QString &gameVariant,
                            int sectorId)
{
    // A 0 sector ID and an ID missing from SECTORS both return NoChoice without opening a
    // transaction.
    if (sectorId == 0)
        return {SunlightStatus::NoChoice, 0, 0, {}};
    QSqlQuery sector = exec(db, QStringLiteral("SELECT SUN FROM SECTORS WHERE ID = ?"), {sectorId});
    if (!sector.next())
        return {SunlightStatus::NoChoice, 0, 0, {}};
    // A sector with a null SUN is still reported through sectorId, so the message can refer to it.
    if (sector.value(0).isNull())
        return {SunlightStatus::NoSunlight, 0, sectorId, {}};
    const int sunIndex = intOr0(sector.value(0));
    // Releases the SECTORS read before the transaction begins.
    sector = QSqlQuery();
    return storeSectorAndApply(db, complexName, gameVariant, sectorId, sunIndex);
}

SunlightResult SetSunlightByHand(const QSqlDatabase &db, const QString &complexName,
                                 const QString &gameVariant, int sunIndex)
{
    // Passing 0 as the sector clears SECTOR on every row of the complex.
    return storeSectorAndApply(db, complexName, gameVariant, 0, sunIndex);
}

} // namespace korvalt::planner

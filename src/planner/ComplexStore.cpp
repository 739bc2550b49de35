/*
 * Writes station changes to the COMPLEX table and reads a complex back. addFactories,
 * removeOneStation and deleteStations each open a Transaction, and each commits only after
 * updateResourceFlags has run. A problem found mid-way is thrown as a Refusal, turned into a
 * StoreResult by refused, and the commit is never reached. Adding a non-mine type merges into the
 * oldest row of that type and recomputes its totals from the per-station values in FABS_ID.
 * Otherwise new rows are inserted, one per mine. Deleting can drop unused price rows and the whole
 * complex once no station is left.
 */
#include "planner/ComplexStore.h"

#include "base/Cycle.h"
#include "base/Database.h"
#include "base/Game.h"
#include "base/Keys.h"
#include "base/LanguageFile.h"
#include "planner/ComplexNames.h"
#include "planner/MineCycle.h"
#include "planner/PriceRows.h"

#include <QSqlQuery>

#include <limits>
#include <optional>

namespace korvalt::planner {

namespace {

// A refusal found half-way through a write: the transaction rolls back.
struct Refusal
{
    StoreFailure failure;
    LanguageMessage message;
};

// A station missing from the database; what exactly is missing goes to the details.
Refusal stationNotFound(const QString &what)
{
    return Refusal{StoreFailure::StationNotFound, LanguageMessage{"frmCalc", "txt049", {}, what}};
}

// A total that would pass the largest whole number the database keeps; the
// message names the total: txt101 the station count, txt108 the cost, txt109 the
// units per cycle, txt110 the storage.
Refusal valueTooLarge(const char *key, const QString &what)
{
    return Refusal{StoreFailure::ValueTooLarge, LanguageMessage{"frmCalc", key, {}, what}};
}

// The message of a stored total by its column.
const char *totalKey(const char *column)
{
    // Any column other than PRICE_FAB and SCLAD maps to txt109.
    if (qstrcmp(column, "PRICE_FAB") == 0)
        return "txt108";
    if (qstrcmp(column, "SCLAD") == 0)
        return "txt110";
    return "txt109"; // SHTUK, SHTUK_RES1..3 and the solar cycle's amounts
}

// The database numbers COMPLEX and PRICE rows itself: a key past the largest
// 32-bit number would make the complex unreadable, so such rows are refused.
Refusal keysUsedUp(const char *table)
{
    return Refusal{
        StoreFailure::KeysUsedUp,
        LanguageMessage{"frmCalc", "txt107", {}, QStringLiteral("No key is left in %1.").arg(table)}};
}

// The FABS_ID row of a station type, read by position.
struct TypeRow
{
    int id = 0;
    int idName = 0;
    int idRace = 0;
    QVariant priceFab;
    QVariant cicl;
    int idWare = 0;
    QVariant shtuk, sclad;
    QVariant res1, shtukRes1, res2, shtukRes2, res3, shtukRes3;
    QVariant powerClass;
    QVariant idImage;
};

std::optional<TypeRow> readType(const QSqlDatabase &db, int fabsId)
{
    // Columns are read by fixed position; 3, 5, 12, 15 and 18 are not used; nullableInt keeps
    // nulls distinct from 0.
    QSqlQuery q = exec(db, QStringLiteral("SELECT * FROM FABS_ID WHERE ID = ?"), {fabsId});
    if (!q.next())
        return std::nullopt;
    TypeRow t;
    t.id = intOr0(q.value(0));
    t.idName = intOr0(q.value(1));
    t.idRace = intOr0(q.value(2));
    t.priceFab = nullableInt(q.value(4));
    t.cicl = q.value(6);
    t.idWare = intOr0(q.value(7));
    t.shtuk = nullableInt(q.value(8));
    t.sclad = nullableInt(q.value(9));
    t.res1 = nullableInt(q.value(10));
    t.shtukRes1 = nullableInt(q.value(11));
    t.res2 = nullableInt(q.value(13));
    t.shtukRes2 = nullableInt(q.value(14));
    t.res3 = nullableInt(q.value(16));
    t.shtukRes3 = nullableInt(q.value(17));
    // The power class is kept as stored, because it is compared as text in SOLAR_CICL and appended
    // to the type name.
    t.powerClass = q.value(19).isNull() ? QVariant() : q.value(19);
    t.idImage = nullableInt(q.value(20));
    return t;
}

// value × count; a null stays null. Totals must stay within what every reader
// takes as a whole number.
QVariant times(const QVariant &value, int count, const char *what)
{
    // A typed null int, so binding it writes NULL rather than 0.
    if (value.isNull())
        return QVariant(QMetaType::fromType<int>());
    // Multiplied in 64 bits so that overflow can be seen: 100000 × 30000 = 3000000000, past the
    // 32-bit int range, is refused with the key totalKey picks.
    const qint64 product = qint64(intOr0(value)) * count;
    if (!fitsInt(product))
        throw valueTooLarge(totalKey(what), QStringLiteral("%1 × %2 stations is too large (%3).")
                                                .arg(QLatin1String(what))
                                                .arg(count)
                                                .arg(product));
    return int(product);
}

// The cycle a row is given, as "hh:mm:ss"; an empty, malformed or zero cycle is refused.
QString checkedCycle(const QVariant &stored, const QString &whose)
{
    // A missing or unparsable cycle and one of 0 seconds are refused alike; an accepted one is
    // rewritten by cycleText from its parsed seconds.
    const std::optional<int> seconds = stored.isNull() ? std::nullopt : parseCycle(stored.toString());
    if (!seconds || *seconds <= 0)
        throw Refusal{StoreFailure::InvalidCycle,
                      LanguageMessage{"frmCalc", "txt102", {stored.toString()}, whose}};
    return cycleText(*seconds);
}

struct SolarCycle
{
    QVariant cicl;
    QVariant units;    // SHTUK_CICL
    QVariant crystals; // CRISTAL_CICL
};

// No lookup without both a power class and a sun index; the class matches case-insensitively, and
// of several rows the lowest ID wins.
std::optional<SolarCycle> readSolarCycle(const QSqlDatabase &db, const QVariant &powerClass,
                                         const QVariant &sun)
{
    if (powerClass.isNull() || sun.isNull())
        return std::nullopt;
    QSqlQuery q = exec(db,
                       QStringLiteral("SELECT CICL, SHTUK_CICL, CRISTAL_CICL FROM SOLAR_CICL "
                                      "WHERE FAB_SIZE = ? COLLATE UNICASE AND SUN = ? ORDER BY ID LIMIT 1"),
                       {powerClass.toString(), intOr0(sun)});
    if (!q.next())
        return std::nullopt;
    return SolarCycle{q.value(0), nullableInt(q.value(1)), nullableInt(q.value(2))};
}

QString typeLabel(const TypeRow &type)
{
    return QStringLiteral("station type %1").arg(type.id);
}

// The stored sector of the complex (its first row), 0 when none.
int complexSector(const QSqlDatabase &db, const QString &complexName)
{
    // The first row in the same order loadStationRows uses decides; a null SECTOR gives 0.
    return intOr0(scalar(db,
                         QStringLiteral("SELECT SECTOR FROM COMPLEX WHERE COMPLEX_NAME = ? "
                                        "ORDER BY NAME_FABS, RESURS, ID_FABS, ID LIMIT 1"),
                         {complexName}));
}

// Sector 0, an unknown sector or a null SUN falls back to the game variant's default index.
int sunlightIndex(const QSqlDatabase &db, int sector, const QString &gameVariant)
{
    if (sector != 0) {
        const QVariant sun = scalar(db, QStringLiteral("SELECT SUN FROM SECTORS WHERE ID = ?"), {sector});
        if (!sun.isNull())
            return intOr0(sun);
    }
    return gameRules(gameVariant).defaultSunIndex;
}

// Totals are recomputed as the type's per-station amount × the new count, not added to the stored
// ones: 2 stations plus 3 gives c = 5 and SHTUK = type SHTUK × 5. A resource amount that is null
// on the type keeps the row's stored value.
void mergeInto(const QSqlDatabase &db, const AddContext &context, const TypeRow &type, const ComplexRow &row,
               int count)
{
    const qint64 total = qint64(row.count) + count;
    // The count is summed in 64 bits and checked before the int conversion below.
    if (total > std::numeric_limits<int>::max())
        throw valueTooLarge(
            "txt101", QStringLiteral("%1 + %2 stations in one row is too many.").arg(row.count).arg(count));
    const int c = int(total);
    QVariant cicl = row.cicl;
    QVariant shtuk = times(type.shtuk, c, "SHTUK");
    QVariant shtukRes1 = type.shtukRes1.isNull() ? row.shtukRes1 : times(type.shtukRes1, c, "SHTUK_RES1");
    // Only in the Reunion variant, a solar row's cycle and amounts come from SOLAR_CICL using the
    // row's stored class and sun. Without a match, the type's cycle and SHTUK_RES1 are used, and
    // SHTUK keeps the value computed above.
    if (type.idWare == SolarWareId && isReunion(context.gameVariant)) {
        if (const auto solar = readSolarCycle(db, row.fabSize, row.sun)) {
            cicl = checkedCycle(solar->cicl, QStringLiteral("the solar cycle"));
            shtuk = times(solar->units, c, "SHTUK_CICL");
            shtukRes1 = times(solar->crystals, c, "CRISTAL_CICL");
        } else {
            cicl = checkedCycle(type.cicl, typeLabel(type));
            shtukRes1 = times(type.shtukRes1, c, "SHTUK_RES1");
        }
    }
    const QVariant shtukRes2 =
        type.shtukRes2.isNull() ? row.shtukRes2 : times(type.shtukRes2, c, "SHTUK_RES2");
    const QVariant shtukRes3 =
        type.shtukRes3.isNull() ? row.shtukRes3 : times(type.shtukRes3, c, "SHTUK_RES3");
    // Every total in the list is computed before exec runs, so an overflow throws before any
    // UPDATE.
    exec(db,
         QStringLiteral(
             "UPDATE COMPLEX SET COL_VO_FABRIC = ?, CICL = ?, SHTUK = ?, SHTUK_RES1 = ?, SHTUK_RES2 = ?, "
             "SHTUK_RES3 = ?, PRICE_FAB = ?, SCLAD = ? WHERE ID = ?"),
         {c, cicl, shtuk, shtukRes1, shtukRes2, shtukRes3, times(type.priceFab, c, "PRICE_FAB"),
          times(type.sclad, c, "SCLAD"), row.id});
}

// The texts a new row stores: always the Russian names.
struct NewRowNames
{
    QString nameFabs;
    QString nameProduct;
    QString raceName;
    int productPrice = 0;
};

NewRowNames readNames(const QSqlDatabase &db, const TypeRow &type)
{
    const QVariant typeName =
        scalar(db, QStringLiteral("SELECT RUS FROM FABS_NAME WHERE ID_FABS = ?"), {type.idName});
    const QVariant race =
        scalar(db, QStringLiteral("SELECT RUS FROM RACES WHERE ID_RACES = ?"), {type.idRace});
    // The lowest-ID name row is taken when several exist for a ware.
    const QVariant ware = scalar(
        db, QStringLiteral("SELECT RUS FROM WARE_NAME WHERE ID_WARE = ? ORDER BY ID LIMIT 1"), {type.idWare});
    QSqlQuery price = exec(
        db, QStringLiteral("SELECT AVG_1 FROM WARE_ID WHERE ID_WARE = ? ORDER BY ID LIMIT 1"), {type.idWare});
    // next() both tests that WARE_ID has the ware and positions the query for value(0) below.
    const bool wareKnown = price.next();
    if (typeName.isNull() || race.isNull() || ware.isNull() || !wareKnown)
        throw stationNotFound(
            QStringLiteral("The name, race or product of %1 is missing.").arg(typeLabel(type)));
    NewRowNames names;
    names.nameFabs = typeName.toString();
    // The class is appended after a space, so the stored NAME_FABS carries it.
    if (!type.powerClass.isNull())
        names.nameFabs += QLatin1Char(' ') + type.powerClass.toString();
    names.nameProduct = ware.toString();
    names.raceName = race.toString();
    names.productPrice = intOr0(price.value(0));
    return names;
}

// Inserts one row and returns it as stored (without its RESURS flag).
ComplexRow insertRow(const QSqlDatabase &db, const AddContext &context, const TypeRow &type,
                     const NewRowNames &names, int count, int sector, int sun)
{
    ComplexRow row;
    row.idFabs = type.id;
    row.idProduct = type.idWare;
    row.res1 = type.res1;
    row.res2 = type.res2;
    row.res3 = type.res3;
    const bool mine = isMineWare(type.idWare);
    // SUN and ASTEROID stay typed nulls except for solar plants and mines.
    QVariant sunValue(QMetaType::fromType<int>());
    QVariant asteroid(QMetaType::fromType<int>());
    QVariant cicl;
    QVariant shtuk;
    QVariant shtukRes1;
    // Computed up front for every type; the mine branch overwrites them with null.
    QVariant shtukRes2 = times(type.shtukRes2, count, "SHTUK_RES2");
    QVariant shtukRes3 = times(type.shtukRes3, count, "SHTUK_RES3");
    if (mine) {
        // The cycle uses the default asteroid yield and the type's per-station amounts, unscaled:
        // each mine row holds one station.
        const MineCycleResult cycle =
            MineCycle(DefaultAsteroidYield, type.idWare, intOr0(type.shtuk), intOr0(type.shtukRes1));
        if (!cycle.fits())
            throw valueTooLarge("txt109",
                                QStringLiteral("The mine cycle of %1 gives %2 units and %3 resources.")
                                    .arg(typeLabel(type))
                                    .arg(cycle.units)
                                    .arg(cycle.resourceUnits));
        asteroid = DefaultAsteroidYield;
        cicl = cycleText(cycle.cycleSeconds);
        shtuk = int(cycle.units);
        shtukRes1 = int(cycle.resourceUnits);
        shtukRes2 = shtukRes3 = QVariant(QMetaType::fromType<int>());
    } else if (type.idWare == SolarWareId) {
        sunValue = sun;
        // The solar cycle text comes from SOLAR_CICL whenever a row matches, but its amounts
        // replace the type's only in the Reunion variant.
        const auto solar = readSolarCycle(db, type.powerClass, sun);
        cicl = solar ? checkedCycle(solar->cicl, QStringLiteral("the solar cycle"))
                     : checkedCycle(type.cicl, typeLabel(type));
        shtuk = times(type.shtuk, count, "SHTUK");
        shtukRes1 = times(type.shtukRes1, count, "SHTUK_RES1");
        if (solar && isReunion(context.gameVariant)) {
            shtuk = times(solar->units, count, "SHTUK_CICL");
            shtukRes1 = times(solar->crystals, count, "CRISTAL_CICL");
        }
    } else {
        cicl = checkedCycle(type.cicl, typeLabel(type));
        shtuk = times(type.shtuk, count, "SHTUK");
        shtukRes1 = times(type.shtukRes1, count, "SHTUK_RES1");
    }
    QSqlQuery q = exec(
        db,
        QStringLiteral(
            "INSERT INTO COMPLEX (ID_FABS, RESURS, SUN, ASTEROID, NAME_FABS, NAME_PRODUCT, CICL, SHTUK, "
            "RES1, RES2, RES3, ID_PRODUCT, COL_VO_FABRIC, PRICE_PRODUCT, FAB_SIZE, SHTUK_RES1, SHTUK_RES2, "
            "SHTUK_RES3, PRICE_FAB, SCLAD, COMPLEX_NAME, ID_IMAGE, RACE_NAME, SECTOR) "
            "VALUES (?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {type.id,
         sunValue,
         asteroid,
         names.nameFabs,
         names.nameProduct,
         cicl,
         shtuk,
         type.res1,
         type.res2,
         type.res3,
         type.idWare,
         count,
         names.productPrice,
         type.powerClass,
         shtukRes1,
         shtukRes2,
         shtukRes3,
         times(type.priceFab, count, "PRICE_FAB"),
         times(type.sclad, count, "SCLAD"),
         context.complexName,
         type.idImage,
         names.raceName,
         sector});
    // Only id, idFabs, idProduct and res1..res3 are set in the returned row; the other fields keep
    // their defaults.
    row.id = q.lastInsertId().toInt();
    return row;
}

// The complex's row of a type that stations of it merge into (the oldest one).
std::optional<ComplexRow> rowOfType(const QSqlDatabase &db, const QString &complexName, int fabsId)
{
    // The oldest row is the one with the lowest ID.
    QSqlQuery q = exec(db,
                       QStringLiteral("SELECT * FROM COMPLEX WHERE COMPLEX_NAME = ? AND ID_FABS = ? "
                                      "ORDER BY ID LIMIT 1"),
                       {complexName, fabsId});
    if (!q.next())
        return std::nullopt;
    return ComplexRow::fromQuery(q);
}

std::optional<ComplexRow> rowById(const QSqlDatabase &db, const QString &complexName, int complexId)
{
    // The complex name is checked too, so an id belonging to another complex is not found.
    QSqlQuery q = exec(db, QStringLiteral("SELECT * FROM COMPLEX WHERE ID = ? AND COMPLEX_NAME = ?"),
                       {complexId, complexName});
    if (!q.next())
        return std::nullopt;
    return ComplexRow::fromQuery(q);
}

// Copies the failure and its message; rowIds stays empty.
StoreResult refused(const Refusal &refusal)
{
    StoreResult result;
    result.failure = refusal.failure;
    result.detail = refusal.message;
    return result;
}

// After rows were deleted: unused price rows go, and an empty complex is deleted.
bool tidyAfterDelete(const QSqlDatabase &db, const QString &complexName)
{
    // Price rows are pruned first; then the complex counts as empty when no COMPLEX row of it is
    // left.
    prunePrices(db, complexName);
    const bool empty =
        scalar(db, QStringLiteral("SELECT ID FROM COMPLEX WHERE COMPLEX_NAME = ? LIMIT 1"), {complexName})
            .isNull();
    if (empty)
        deleteComplexRows(db, complexName);
    return empty;
}

} // namespace

QVector<ComplexRow> loadStationRows(const QSqlDatabase &db, const QString &complexName)
{
    QSqlQuery q = exec(db,
                       QStringLiteral("SELECT * FROM COMPLEX WHERE COMPLEX_NAME = ? "
                                      "ORDER BY NAME_FABS, RESURS, ID_FABS, ID"),
                       {complexName});
    QVector<ComplexRow> rows;
    while (q.next())
        rows.push_back(ComplexRow::fromQuery(q));
    return rows;
}

QVector<PriceRow> loadPriceRows(const QSqlDatabase &db, const QString &complexName)
{
    QSqlQuery q =
        exec(db, QStringLiteral("SELECT * FROM PRICE WHERE COMPLEX_NAME = ? ORDER BY ID"), {complexName});
    QVector<PriceRow> rows;
    while (q.next())
        rows.push_back(PriceRow::fromQuery(q));
    return rows;
}

ComplexRows ComplexRows::load(const QSqlDatabase &db, const QString &complexName)
{
    return {loadStationRows(db, complexName), loadPriceRows(db, complexName)};
}

StoreResult addFactories(const QSqlDatabase &db, const AddContext &context, int fabsId, int count)
{
    // A count below 1 is taken as 1.
    count = std::max(count, 1);
    try {
        Transaction transaction(db);
        const std::optional<TypeRow> type = readType(db, fabsId);
        if (!type)
            throw stationNotFound(QStringLiteral("Station type %1 is missing.").arg(fabsId));
        StoreResult result;
        const bool mine = isMineWare(type->idWare);
        // Mines never merge; every other type merges when the complex already has a row of it.
        const std::optional<ComplexRow> existing =
            mine ? std::nullopt : rowOfType(db, context.complexName, type->id);
        if (existing) {
            mergeInto(db, context, *type, *existing, count);
            result.rowIds << existing->id;
        } else {
            const NewRowNames names = readNames(db, *type);
            const int sector = complexSector(db, context.complexName);
            const int sun = sunlightIndex(db, sector, context.gameVariant);
            // Every mine is a row of its own; any other type one row holding them all.
            const int rows = mine ? count : 1;
            // Room for all new rows is checked before any insert, so adding 4 mines needs 4 free
            // keys up front.
            if (!databaseKeys(db, QStringLiteral("COMPLEX"), rows))
                throw keysUsedUp("COMPLEX");
            for (int i = 0; i < rows; ++i) {
                // Each mine row is inserted with a count of 1, so adding 4 mines gives 4 rows with
                // COL_VO_FABRIC 1.
                const ComplexRow row = insertRow(db, context, *type, names, mine ? 1 : count, sector, sun);
                if (!addPriceRows(db, context.complexName, row))
                    throw keysUsedUp("PRICE");
                result.rowIds << row.id;
            }
        }
        updateResourceFlags(db, context.complexName);
        transaction.commit();
        return result;
    } catch (const Refusal &refusal) {
        return refused(refusal);
    }
}

StoreResult removeOneStation(const QSqlDatabase &db, const QString &complexName, int complexId)
{
    // Nothing here throws a Refusal; a missing row returns a refusal directly, without commit.
    Transaction transaction(db);
    const std::optional<ComplexRow> row = rowById(db, complexName, complexId);
    if (!row)
        return refused(stationNotFound(QStringLiteral("Station row %1 is missing.").arg(complexId)));
    StoreResult result;
    const int c = row->count;
    if (c > 1) {
        // One station's share is the total divided by the count, truncated; a null stays null.
        auto less = [c](const QVariant &value) {
            // With c = 3, SHTUK 31 becomes 31 − 31 / 3 = 31 − 10 = 21.
            return value.isNull() ? QVariant(QMetaType::fromType<int>())
                                  : QVariant(intOr0(value) - intOr0(value) / c);
        };
        // SHTUK, PRICE_FAB and SCLAD are read again from the table, while the resource amounts
        // come from the row already loaded.
        QSqlQuery q =
            exec(db, QStringLiteral("SELECT SHTUK, PRICE_FAB, SCLAD FROM COMPLEX WHERE ID = ?"), {row->id});
        q.next();
        exec(db,
             QStringLiteral("UPDATE COMPLEX SET SHTUK = ?, SHTUK_RES1 = ?, SHTUK_RES2 = ?, SHTUK_RES3 = ?, "
                            "PRICE_FAB = ?, SCLAD = ?, COL_VO_FABRIC = ? WHERE ID = ?"),
             {less(q.value(0)), less(row->shtukRes1), less(row->shtukRes2), less(row->shtukRes3),
              less(q.value(1)), less(q.value(2)), c - 1, row->id});
        result.rowIds << row->id;
    } else {
        // A row holding a single station is deleted outright.
        exec(db, QStringLiteral("DELETE FROM COMPLEX WHERE ID = ?"), {row->id});
        result.complexDeleted = tidyAfterDelete(db, complexName);
    }
    updateResourceFlags(db, complexName);
    transaction.commit();
    return result;
}

StoreResult deleteStations(const QSqlDatabase &db, const QString &complexName,
                           const QVector<StationRef> &rows)
{
    // An empty list returns a default result without opening a transaction.
    if (rows.isEmpty())
        return {};
    Transaction transaction(db);
    const QVector<ComplexRow> stations = loadStationRows(db, complexName);
    QVector<int> doomed;
    // Each reference must match at least one station, or the whole call is refused before any
    // DELETE runs.
    for (const StationRef &ref : rows) {
        bool found = false;
        for (const ComplexRow &station : stations) {
            const bool hit = ref.mineGroup ? ref.group.matches(station) : station.id == ref.complexId;
            // doomed skips ids already listed, so a mine group and one of its mines named by id
            // delete that mine once.
            if (hit && !doomed.contains(station.id))
                doomed << station.id;
            found = found || hit;
        }
        if (!found)
            return refused(stationNotFound(
                ref.mineGroup ? QStringLiteral("The mines \"%1\" are missing.").arg(ref.group.nameFabs)
                              : QStringLiteral("Station row %1 is missing.").arg(ref.complexId)));
    }
    for (int id : doomed)
        exec(db, QStringLiteral("DELETE FROM COMPLEX WHERE ID = ?"), {id});
    StoreResult result;
    // The empty-complex check runs after every DELETE, so removing the last stations also deletes
    // the complex.
    result.complexDeleted = tidyAfterDelete(db, complexName);
    updateResourceFlags(db, complexName);
    transaction.commit();
    return result;
}

} // namespace korvalt::planner

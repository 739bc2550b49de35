/*
 * Builds a run's starting setup from the database. The station catalogue (types, type names, ware
 * names) is read once per call; the complex's stored rows are then grouped into products, with one
 * unit per station, and wares that are only bought are taken from the complex's price rows. A unit
 * takes its cycle, batch and resource use either from its station type or from its own row,
 * depending on whether it is a mine, a solar plant or a station whose type is missing. Warehouse
 * capacities are summed in 64 bits and must fit an int before they are used. Rows whose cycles are
 * unusable are left out of the rates, and their station names are collected as idle.
 */
#include "testrun/TestSetup.h"

#include "base/Cycle.h"
#include "base/Database.h"
#include "base/Game.h"
#include "base/LanguageFile.h"
#include "planner/ComplexStore.h"

#include <QSqlQuery>

#include <algorithm>
#include <limits>
#include <optional>

namespace korvalt::testrun {

namespace {

// The columns of a station type the run reads.
struct StationType
{
    // Key into typeNames, which is keyed by FABS_NAME's first column.
    int idName = 0;
    // Kept as QVariant so that a NULL column can be told apart from a zero: consumerStorage and
    // usableCycleSeconds both test isNull first.
    QVariant cycle;
    QVariant units;
    QVariant storage;
    std::array<QVariant, 3> resource;
    std::array<QVariant, 3> resourceUnits;
    std::array<QVariant, 3> resourceStorage;
};

struct Names
{
    QString rus;
    QString eng;
    // Any code other than LanguageEnglish gives the Russian name, an unknown code included.
    QString in(const QString &languageCode) const { return languageCode == LanguageEnglish ? eng : rus; }
};

struct Catalogue
{
    // Only the first row of each ID is kept.
    QHash<int, StationType> types;            // FABS_ID.ID
    QHash<int, Names> typeNames;              // FABS_NAME.ID_FABS
    // A vector rather than a hash, so lookups search in ID order and the first match wins even
    // when a ware id or a name appears twice.
    QVector<std::pair<int, Names>> wareNames; // WARE_NAME in ID order: ware id, names
};

Catalogue loadCatalogue(const QSqlDatabase &db)
{
    Catalogue c;
    // Columns are read by position: 0 the id, 1 the name id, 6 the cycle, 8 the units, 9 the
    // storage, then three triples from column 10 (resource, its units, its storage). For example,
    // the second resource (k = 1) is read from columns 13, 14 and 15.
    QSqlQuery types = exec(db, QStringLiteral("SELECT * FROM FABS_ID ORDER BY ID"));
    while (types.next()) {
        const int id = intOr0(types.value(0));
        // ORDER BY ID gives no order among duplicate IDs, so which duplicate row is kept is not
        // fixed.
        if (c.types.contains(id))
            continue;
        StationType t;
        t.idName = intOr0(types.value(1));
        t.cycle = types.value(6);
        t.units = types.value(8);
        t.storage = types.value(9);
        for (int k = 0; k < 3; ++k) {
            t.resource[size_t(k)] = types.value(10 + 3 * k);
            t.resourceUnits[size_t(k)] = types.value(11 + 3 * k);
            t.resourceStorage[size_t(k)] = types.value(12 + 3 * k);
        }
        c.types.insert(id, t);
    }
    QSqlQuery names = exec(db, QStringLiteral("SELECT * FROM FABS_NAME ORDER BY ID_FABS"));
    while (names.next()) {
        const int id = intOr0(names.value(0));
        if (!c.typeNames.contains(id))
            c.typeNames.insert(id, {textOrEmpty(names.value(2)), textOrEmpty(names.value(1))});
    }
    QSqlQuery wares = exec(db, QStringLiteral("SELECT * FROM WARE_NAME ORDER BY ID"));
    // Column 1 holds the ware id, column 2 the Russian name and column 3 the English name;
    // duplicate rows are all kept.
    while (wares.next())
        c.wareNames.push_back(
            {intOr0(wares.value(1)), {textOrEmpty(wares.value(2)), textOrEmpty(wares.value(3))}});
    return c;
}

// A product's name: found by the Russian name the complex stores, else by the
// English one; the stored name itself when WARE_NAME knows neither.
QString productName(const Catalogue &c, const QString &stored, const QString &languageCode)
{
    // The whole Russian pass runs before the English pass, so a Russian match wins even over a
    // ware listed earlier that matches only by its English name.
    for (const auto &ware : c.wareNames) {
        if (ware.second.rus == stored)
            return ware.second.in(languageCode);
    }
    for (const auto &ware : c.wareNames) {
        if (ware.second.eng == stored)
            return ware.second.in(languageCode);
    }
    return stored;
}

std::optional<QString> wareName(const Catalogue &c, int wareId, const QString &languageCode)
{
    for (const auto &ware : c.wareNames) {
        if (ware.first == wareId)
            return ware.second.in(languageCode);
    }
    return std::nullopt;
}

// The message names the ware as the window does; its number goes to the details.
int checkedCapacity(qint64 capacity, int wareId, const QString &wareName)
{
    // The sums are 64-bit products of int counts and storages. For example, 3 rows of 1000
    // stations with a storage of 1,000,000 each give 3e9, which is above 2,147,483,647, so this
    // throws with txt110 and the ware's name.
    if (capacity > std::numeric_limits<int>::max())
        throw Translated<DbError>(
            LanguageMessage{"frmComplex",
                            "txt110",
                            {wareName},
                            QStringLiteral("Ware %1: a warehouse of %2 units.").arg(wareId).arg(capacity)});
    return int(capacity);
}

// Consumers: every station brings the storage its type has for the ware as a resource.
qint64 consumerStorage(const Catalogue &c, const QVector<ComplexRow> &rows, int wareId)
{
    // Each of the three resource slots counts on its own, so a type that lists the same ware in
    // two slots adds its storage twice. For example, a row of 4 stations whose slot storage is 500
    // adds 2000.
    qint64 capacity = 0;
    for (const ComplexRow &row : rows) {
        const auto type = c.types.constFind(row.idFabs);
        // Rows whose type is gone from the catalogue bring no consumer storage.
        if (type == c.types.constEnd())
            continue;
        for (size_t k = 0; k < 3; ++k) {
            const QVariant &resource = type->resource[k];
            const QVariant &storage = type->resourceStorage[k];
            if (!resource.isNull() && intOr0(resource) == wareId && !storage.isNull())
                capacity += qint64(row.count) * intOr0(storage);
        }
    }
    return capacity;
}

// Producers: every station of an existing type brings its type's product storage.
qint64 producerStorage(const Catalogue &c, const QVector<ComplexRow> &rows, int wareId)
{
    qint64 capacity = 0;
    for (const ComplexRow &row : rows) {
        const auto type = c.types.constFind(row.idFabs);
        // A producer whose type is missing brings nothing, even though it still gets units through
        // unitOf.
        if (row.idProduct == wareId && type != c.types.constEnd())
            capacity += qint64(row.count) * intOr0(type->storage);
    }
    return capacity;
}

// Seconds of a cycle a station can run on; 0 for one that is empty, malformed
// or 00:00:00.
int usableCycleSeconds(const QVariant &cycle)
{
    // A NULL cycle is rejected before parsing; a parse that fails gives 0, and a negative result
    // is clamped to 0.
    if (cycle.isNull())
        return 0;
    return std::max(0, parseCycle(cycle.toString()).value_or(0));
}

const StationType *typeOf(const Catalogue &c, const ComplexRow &row)
{
    const auto found = c.types.constFind(row.idFabs);
    // Points into the catalogue's hash, so it stays valid only while that catalogue is alive and
    // unchanged; every caller holds it const.
    return found == c.types.constEnd() ? nullptr : &*found;
}

// The cycle a station runs on: mines of ore and silicon, solar power plants and
// stations whose type is gone take their row's, factories their type's.
const QVariant &runCycle(const Catalogue &c, const ComplexRow &row)
{
    // For example, a solar plant with an existing type still runs on its row's cicl, while a
    // factory runs on FABS_ID's cycle.
    const bool ownCycle =
        row.idProduct == OreWareId || row.idProduct == SiliconWareId || row.idProduct == SolarWareId;
    const StationType *type = typeOf(c, row);
    return ownCycle || !type ? row.cicl : type->cycle;
}

// A station runs when its run cycle and its row's cycle (the rates') are usable.
bool canRun(const Catalogue &c, const ComplexRow &row)
{
    // Both cycles must be positive. For mines and for stations without a type the two are the same
    // value.
    return usableCycleSeconds(runCycle(c, row)) > 0 && usableCycleSeconds(row.cicl) > 0;
}

// The unit of one station of a COMPLEX row (all its stations are alike).
UnitSetup unitOf(const Catalogue &c, const ComplexRow &row, const QString &languageCode, bool reunion)
{
    const bool mine = row.idProduct == OreWareId || row.idProduct == SiliconWareId;
    const bool solar = row.idProduct == SolarWareId;
    const StationType *type = typeOf(c, row);
    // Clamped to 1 so that the divisions below never divide by a count of zero or less.
    const int count = std::max(1, row.count);
    const std::array<QVariant, 3> rowResourceUnits{row.shtukRes1, row.shtukRes2, row.shtukRes3};

    UnitSetup unit;
    // Falls back to the row's stored name when the type is missing or has no FABS_NAME row; the
    // size is appended only when a type name was found.
    unit.stationName = row.nameFabs;
    if (type) {
        const auto names = c.typeNames.constFind(type->idName);
        if (names != c.typeNames.constEnd()) {
            unit.stationName = names->in(languageCode);
            const QString size = textOrEmpty(row.fabSize);
            if (!size.isEmpty())
                unit.stationName += QLatin1Char(' ') + size;
        }
    }

    // mine is tested before ownRow in the loop below, so the ownRow branch there is reached only
    // for a station without a type.
    const bool ownRow = mine || !type;
    unit.canRun = canRun(c, row);
    unit.cycleSeconds = unit.canRun ? usableCycleSeconds(runCycle(c, row)) : 0;
    // Integer division: a row total of 10 spread over 3 stations gives each unit 3.
    if (mine)
        unit.units = row.shtuk;
    else if (!type || (reunion && solar))
        unit.units = row.shtuk / count;
    else
        unit.units = intOr0(type->units);

    const std::array<QVariant, 3> rowResources{row.res1, row.res2, row.res3};
    for (size_t k = 0; k < 3; ++k) {
        // Resource ids always come from the row, even when their amounts come from the type.
        unit.resources[k] = intOr0(rowResources[k]);
        if (mine)
            unit.resourceUnits[k] = intOr0(rowResourceUnits[k]);
        else if (ownRow)
            unit.resourceUnits[k] = intOr0(rowResourceUnits[k]) / count;
        else
            unit.resourceUnits[k] = intOr0(type->resourceUnits[k]);
    }
    // Only the first resource's amount is replaced; the other two slots keep the type's values.
    if (reunion && solar && type)
        unit.resourceUnits[0] = intOr0(row.shtukRes1) / count;
    return unit;
}

// The product grids' order: by product, then station name as the database sorts text.
bool productOrder(const ComplexRow &a, const ComplexRow &b)
{
    // Ties on the name go to the row id, so the order is total; the sort is stable besides.
    if (a.idProduct != b.idProduct)
        return a.idProduct < b.idProduct;
    const int byName = a.nameFabs.compare(b.nameFabs, Qt::CaseInsensitive);
    return byName != 0 ? byName < 0 : a.id < b.id;
}

QVector<ProductSetup> products(const Catalogue &c, const QVector<ComplexRow> &rows, int resurs,
                               const QString &languageCode, bool reunion)
{
    // Only rows of this section become units, but capacities below are summed over all rows, so
    // storage from stations of the other section also counts.
    QVector<ComplexRow> chosen;
    for (const ComplexRow &row : rows) {
        if (row.resurs == resurs)
            chosen.push_back(row);
    }
    std::stable_sort(chosen.begin(), chosen.end(), productOrder);

    QVector<ProductSetup> result;
    for (const ComplexRow &row : chosen) {
        // Rows are sorted by product, so each ware gives a single product. Its name and
        // groupResources come from its first row in sort order.
        if (result.isEmpty() || result.last().wareId != row.idProduct) {
            ProductSetup product;
            product.wareId = row.idProduct;
            product.name = productName(c, row.nameProduct, languageCode);
            product.groupResources = {intOr0(row.res1), intOr0(row.res2), intOr0(row.res3)};
            product.capacity = checkedCapacity(consumerStorage(c, rows, row.idProduct) +
                                                   producerStorage(c, rows, row.idProduct),
                                               row.idProduct, product.name);
            result.push_back(product);
        }
        const UnitSetup unit = unitOf(c, row, languageCode, reunion);
        // A row count of zero or less adds no units, even though unitOf clamps the count when
        // dividing.
        for (int i = 0; i < row.count; ++i)
            result.last().units.push_back(unit);
    }
    return result;
}

} // namespace

namespace {

// Keeps the rows that canRun accepts, in their stored order.
QVector<ComplexRow> runningRows(const Catalogue &c, const QVector<ComplexRow> &rows)
{
    QVector<ComplexRow> running;
    for (const ComplexRow &row : rows) {
        if (canRun(c, row))
            running.push_back(row);
    }
    return running;
}

} // namespace

QVector<ComplexRow> loadTestStationRows(const QSqlDatabase &db, const QString &complexName)
{
    // Loads the catalogue again on every call; nothing is cached between calls.
    return runningRows(loadCatalogue(db), planner::loadStationRows(db, complexName));
}

TestSetup loadTestSetup(const QSqlDatabase &db, const QString &complexName, const QString &languageCode,
                        const QString &gameVariant)
{
    const Catalogue catalogue = loadCatalogue(db);
    const bool reunion = isReunion(gameVariant);

    TestSetup setup;
    const QVector<ComplexRow> rows = planner::loadStationRows(db, complexName);
    setup.stationRows = runningRows(catalogue, rows);
    // Products are built from all rows, running or not, so idle stations still appear as units
    // with canRun false.
    setup.endProducts = products(catalogue, rows, 0, languageCode, reunion);
    setup.intermediates = products(catalogue, rows, 1, languageCode, reunion);
    // Idle names are gathered end products first, then intermediates, and each name is listed
    // once.
    for (const QVector<ProductSetup> *section : {&setup.endProducts, &setup.intermediates}) {
        for (const ProductSetup &product : *section) {
            for (const UnitSetup &unit : product.units) {
                if (!unit.canRun && !setup.idleStations.contains(unit.stationName))
                    setup.idleStations << unit.stationName;
            }
        }
    }

    // The first price of each ware is kept. A ware becomes a bought resource only when no row
    // makes it, its price row has RESURS 1, and it is not already listed.
    for (const PriceRow &price : planner::loadPriceRows(db, complexName)) {
        if (!setup.prices.contains(price.idWare))
            setup.prices.insert(price.idWare, price.priceWare);
        // Checked against all rows, so a ware made only by idle stations is still not bought.
        const bool made = std::any_of(rows.cbegin(), rows.cend(),
                                      [&](const ComplexRow &row) { return row.idProduct == price.idWare; });
        const bool listed = std::any_of(setup.resources.cbegin(), setup.resources.cend(),
                                        [&](const ResourceSetup &r) { return r.wareId == price.idWare; });
        if (made || price.resurs != 1 || listed)
            continue;
        ResourceSetup resource;
        resource.wareId = price.idWare;
        // Named from WARE_NAME when the ware is there, otherwise by the price row's own name.
        resource.name = wareName(catalogue, price.idWare, languageCode).value_or(price.wareName);
        resource.capacity =
            checkedCapacity(consumerStorage(catalogue, rows, price.idWare), price.idWare, resource.name);
        setup.resources.push_back(resource);
    }
    return setup;
}

} // namespace korvalt::testrun

#pragma once

#include "planner/ComplexRow.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

namespace korvalt::testrun {

// One station unit as the run sees it: what it makes per cycle and what it takes.
struct UnitSetup
{
    QString stationName;                // type name in the interface language [+ " " + power class]
    bool canRun = true;                 // false: its cycle is missing or 00:00:00; it stays idle
    int cycleSeconds = 1;               // at least one second; 0 for a station that can't run
    int units = 0;                      // product units per cycle (the batch)
    std::array<int, 3> resources{};     // resource ware ids, 0 for none
    std::array<int, 3> resourceUnits{}; // units of each resource per cycle
};

// A product of the complex with its warehouse and the units that make it.
struct ProductSetup
{
    int wareId = 0;
    QString name;
    int capacity = 0;
    std::array<int, 3> groupResources{}; // the resources of its first station
    QVector<UnitSetup> units;            // one per station (a row of N stations gives N)
};

// A ware the complex buys from outside.
struct ResourceSetup
{
    int wareId = 0;
    QString name;
    int capacity = 0;
};

// Everything a run is built from, read from the database at each reset.
struct TestSetup
{
    QVector<ProductSetup> endProducts;   // RESURS 0, by ware id then station name
    QVector<ProductSetup> intermediates; // RESURS 1, same order
    QVector<ResourceSetup> resources;    // in the order of the complex's PRICE rows
    QHash<int, int> prices;              // ware id -> PRICE_WARE; a ware without a row has none
    QVector<ComplexRow> stationRows;     // the complex's COMPLEX rows that can run, for the rates
    QStringList idleStations;            // the names of the stations that can't run, each once
};

// Reads the saved complex and the catalogue rows its run needs. A factory takes
// its cycle, batch and resource use from its type (FABS_ID), so a changed type
// changes its test runs; mines of ore and silicon take all three from their own
// row, solar power plants their cycle (and in Reunion their batch and crystals,
// divided by the row's count). A station whose type is gone from the catalogue
// runs on its own row's values divided by its count. Names come in the interface
// language. A station whose cycle (the one it runs on, or its row's, from which
// the rates come) is empty, malformed or 00:00:00, as an older database may
// hold, can't run: its units stay idle, its row is left out of the rates and its
// name is listed in idleStations. Throws DbError on a database failure.
TestSetup loadTestSetup(const QSqlDatabase &db, const QString &complexName, const QString &languageCode,
                        const QString &gameVariant);

// The complex's COMPLEX rows that can run (for recommending amounts again).
QVector<ComplexRow> loadTestStationRows(const QSqlDatabase &db, const QString &complexName);

} // namespace korvalt::testrun

#pragma once

#include "base/LanguageFile.h"
#include "planner/ComplexRow.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>

// The stations of a complex: reading its rows, adding stations of a type and
// removing them. Every function that writes does it in ONE transaction (station
// rows, price rows and RESURS flags together): on a refusal or an error nothing
// changes. Names reach SQL only as bound values.
namespace korvalt::planner {

// The COMPLEX rows of a complex, in the order NAME_FABS, RESURS, ID_FABS, ID.
QVector<ComplexRow> loadStationRows(const QSqlDatabase &db, const QString &complexName);
// The PRICE rows of a complex in the order of their creation (ID).
QVector<PriceRow> loadPriceRows(const QSqlDatabase &db, const QString &complexName);

// Both, read once per refresh and handed to every part of the planner that shows them.
struct ComplexRows
{
    QVector<ComplexRow> stations; // NAME_FABS, RESURS, ID_FABS, ID
    QVector<PriceRow> prices;     // ID

    static ComplexRows load(const QSqlDatabase &db, const QString &complexName);
};

enum class StoreFailure {
    None,
    // A station type or a grid row's station (or its name, race or product
    // reference rows) is not in the database: the window shows [frmCalc] txt049
    // under txt050 with the error icon, then re-reads the complex and refreshes.
    StationNotFound,
    // The cycle the row would get is empty, malformed or zero: the window shows
    // `detail` in the error box.
    InvalidCycle,
    // A total would pass the largest whole number the database keeps: `detail`
    // in the error box, naming the total (stations, cost, units per cycle, storage).
    ValueTooLarge,
    // The next key the database gives a COMPLEX or PRICE row would pass the largest
    // whole number: `detail` in the error box.
    KeysUsedUp,
};

struct StoreResult
{
    StoreFailure failure = StoreFailure::None;
    LanguageMessage detail;      // the refusal's message ([frmCalc]), what exactly in its details
    QVector<int> rowIds;         // COMPLEX.ID of the rows written: the merged row or the inserted ones
    bool complexDeleted = false; // the complex lost its last row and is gone: make "free" current
    bool ok() const { return failure == StoreFailure::None; }
};

// What the game and the complex need to know to add stations.
struct AddContext
{
    QString complexName;
    QString gameVariant; // "Korvalt" / "Korvalt R"
};

// Adds `count` (at least 1) stations of the type FABS_ID.ID = fabsId: a higher
// count on the type's existing row, or one new row; every mine gets rows of its
// own (count 1, yield 26, the mine cycle rule). Solar power plants take the cycle
// (in Reunion also the units and crystals) of SOLAR_CICL for their power class
// and the sunlight of the complex's sector (or the game's default), else the
// type's own values. New rows take the complex's SECTOR and get their price rows;
// then the RESURS flags are recomputed. A total (the count, the cost, the units
// per cycle of a factory or by the mine rule, the storage) that would not fit, or
// a key the database has no more of, refuses the whole add.
StoreResult addFactories(const QSqlDatabase &db, const AddContext &context, int fabsId, int count);

// Removes one station from the row COMPLEX.ID = complexId of the complex. A row
// of several stations keeps its cycle and loses one station's share of each
// total (value - value div count); a row of one station (every mine) is deleted,
// its unused price rows too, and a complex left without rows is deleted
// (complexDeleted). No confirmation is asked before it.
StoreResult removeOneStation(const QSqlDatabase &db, const QString &complexName, int complexId);

// A displayed row that deleting works on: a station row by its COMPLEX.ID, or a
// grouped-mines row by its group.
struct StationRef
{
    int complexId = 0;
    bool mineGroup = false;
    MineGroupKey group;

    static StationRef row(int complexId) { return {complexId, false, {}}; }
    static StationRef mines(const MineGroupKey &key) { return {0, true, key}; }
};

// Deletes whole rows (all their stations) and groups of mines (every mine of the
// group in the complex), then the unused price rows; a complex left without rows
// is deleted (complexDeleted). When any of them is no longer in the database,
// nothing is deleted and the result is StationNotFound.
StoreResult deleteStations(const QSqlDatabase &db, const QString &complexName,
                           const QVector<StationRef> &rows);

} // namespace korvalt::planner

#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

namespace korvalt::planner {

// One station type of the factory catalogue (a spin item of InsFabs).
struct CatalogueType
{
    int fabsId = 0;  // FABS_ID.ID, the item's TagString
    QString caption; // name in the interface language [+ " " + power class]

    bool operator==(const CatalogueType &other) const
    {
        return fabsId == other.fabsId && caption == other.caption;
    }
};

// One race node of the catalogue with its types, sorted by name then power class.
struct CatalogueRace
{
    int raceId = 0;
    QString caption; // RACES name in the interface language
    QVector<CatalogueType> types;

    bool operator==(const CatalogueRace &other) const
    {
        return raceId == other.raceId && caption == other.caption && types == other.types;
    }
};

// The factory catalogue: the races (in ID_RACES order) that have station types
// with a cycle, each with those types. A type with a NULL cycle is not listed,
// nor one whose name is missing from FABS_NAME; a race without types has no node.
QVector<CatalogueRace> loadCatalogue(const QSqlDatabase &db, const QString &languageCode);

// The node of saved complexes: its caption is the player's race (13) in the
// interface language; empty when RACES has no such row (the window then shows
// [frmCalc] txt058).
QString savedComplexesCaption(const QSqlDatabase &db, const QString &languageCode);

} // namespace korvalt::planner

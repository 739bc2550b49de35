#pragma once

#include "planner/ComplexStore.h"
#include "planner/ReferenceData.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvalt::planner {

// One station type of the complex in the details inspector, with its number of stations.
struct DetailsStation
{
    QString caption;  // type name in the interface language [+ " " + power class]
    qint64 count = 0; // rows each hold a 32-bit count; their sum may pass it

    bool operator==(const DetailsStation &other) const
    {
        return caption == other.caption && count == other.count;
    }
};

// What the details inspector shows for a complex. Texts of [frmCalc]:
// sector item "txt060 (X,Y) name" with a sector, else txt037 (sunlight in the
// sector); sunlight item txt038 (suns); general item txt039 and total item
// txt040; groups "txt041 (n)" and "txt042 (n)".
struct DetailsData
{
    bool empty = true; // a complex without rows: the inspector stays empty

    bool operator==(const DetailsData &other) const;

    int sectorId = 0; // 0: no sector (never chosen, set by hand, or deleted since)
    int sectorX = 0;
    int sectorY = 0;
    QString sectorName; // in the interface language

    QStringList sunlightLevels;        // the game's levels ("0", "100", ...)
    int sunIndex = 0;                  // as stored or defaulted
    std::optional<int> sunlightChoice; // the level to show; none when sunIndex has no level

    qint64 totalStations = 0;
    qint64 endProductStations = 0;
    std::vector<DetailsStation> endProducts; // groups with RESURS 0, by stored Russian name
    qint64 intermediateStations = 0;
    std::vector<DetailsStation> intermediates; // groups with RESURS 1
};

// The details of a complex from its rows; station type names and sectors from `reference`.
DetailsData InsDetalsData(const ComplexRows &rows, const ReferenceData &reference,
                          const QString &languageCode, const QString &gameVariant);
// The same, reading the rows of `complexName`.
DetailsData InsDetalsData(const QSqlDatabase &db, const QString &complexName, const ReferenceData &reference,
                          const QString &languageCode, const QString &gameVariant);

// The sector item's caption: sectorWord (txt060) + " (X,Y) " + name, or
// noSector (txt037) when there is no sector.
QString detailsSectorCaption(const DetailsData &data, const QString &sectorWord, const QString &noSector);

} // namespace korvalt::planner

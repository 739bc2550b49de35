#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <utility>

namespace korvalt::planner {

// A name kept in both interface languages.
struct TwoNames
{
    QString rus;
    QString eng;
    // The name in the interface language: ENG for exactly "ENG", RUS otherwise.
    QString in(const QString &languageCode) const;
};

// One sector as the details show it.
struct SectorInfo
{
    int x = 0;
    int y = 0;
    TwoNames names; // SECTOR_NAME_RUS, SECTOR_NAME_ENG
    int sun = 0;    // SUN; a null reads as 0
};

// The price range of a ware: MIN_1 and MAX_1 of its first WARE_ID row.
struct WareRange
{
    int minimum = 0;
    int maximum = 0;
};

// The reference rows the planner shows names, sectors and prices from, read once
// per activation. Lookups follow the tables' key order: when a key occurs twice,
// the row with the smaller ID wins.
struct ReferenceData
{
    QHash<int, int> nameIdOfType;            // FABS_ID.ID -> FABS_ID.ID_NAME
    QHash<int, int> firstPriceOfName;        // FABS_ID.ID_NAME -> PRICE_FAB of its first row
    QHash<int, TwoNames> typeNames;          // FABS_NAME.ID_FABS -> names
    QHash<int, TwoNames> wareNames;          // WARE_NAME.ID_WARE -> names
    QHash<int, WareRange> wareRanges;        // WARE_ID.ID_WARE -> range
    QHash<int, SectorInfo> sectors;          // SECTORS.ID -> sector
    QVector<std::pair<int, TwoNames>> races; // RACES in ID_RACES order

    static ReferenceData load(const QSqlDatabase &db);

    // The type's name in the interface language; false when FABS_ID or FABS_NAME lacks it.
    bool typeName(int fabsId, const QString &languageCode, QString *name) const;
    // The ware's name in the interface language; false when WARE_NAME lacks the ware.
    bool wareName(int wareId, const QString &languageCode, QString *name) const;
    // The race stored by its Russian (or else English) name, in the interface
    // language; empty when neither name is known.
    QString raceName(const QString &storedName, const QString &languageCode) const;
};

} // namespace korvalt::planner

#include "planner/Details.h"

#include "base/Database.h"
#include "base/Game.h"
#include "planner/ComplexRow.h"
#include "planner/Sunlight.h"

#include <algorithm>
#include <map>

namespace korvalt::planner {

namespace {

// The database's text order without regard to case, as a three-way result.
int compareFolded(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

// The planner's order of a complex's rows: NAME_FABS (without regard to case),
// RESURS, ID_FABS, ID. Its first row carries the sector.
bool plannerOrder(const ComplexRow *a, const ComplexRow *b)
{
    if (const int names = compareFolded(a->nameFabs, b->nameFabs))
        return names < 0;
    if (a->resurs != b->resurs)
        return a->resurs < b->resurs;
    return a->idFabs != b->idFabs ? a->idFabs < b->idFabs : a->id < b->id;
}

// Stations of one type: name and power class (without regard to case) and RESURS.
struct GroupKey
{
    QString name;   // NAME_FABS
    int resurs = 0; // RESURS
    QVariant size;  // FAB_SIZE; null sorts first

    bool operator<(const GroupKey &other) const
    {
        if (const int names = compareFolded(name, other.name))
            return names < 0;
        if (resurs != other.resurs)
            return resurs < other.resurs;
        if (size.isNull() || other.size.isNull())
            return size.isNull() && !other.size.isNull();
        return compareFolded(size.toString(), other.size.toString()) < 0;
    }
};

struct Group
{
    qint64 count = 0;          // Sum(COL_VO_FABRIC)
    const ComplexRow *first{}; // the row of Min(ID_FABS)
};

// The name of a station group: the type's name in the interface language and its
// power class; the stored Russian name when the name row is gone; empty when the
// type itself is gone.
QString groupCaption(const ReferenceData &reference, const ComplexRow &row, const QString &languageCode)
{
    const auto type = reference.nameIdOfType.constFind(row.idFabs);
    if (type == reference.nameIdOfType.cend())
        return QString();
    const auto names = reference.typeNames.constFind(type.value());
    if (names == reference.typeNames.cend())
        return row.nameFabs;
    QString caption = names->in(languageCode);
    if (!row.fabSize.isNull())
        caption += QLatin1Char(' ') + row.fabSize.toString();
    return caption;
}

} // namespace

bool DetailsData::operator==(const DetailsData &other) const
{
    return empty == other.empty && sectorId == other.sectorId && sectorX == other.sectorX &&
           sectorY == other.sectorY && sectorName == other.sectorName &&
           sunlightLevels == other.sunlightLevels && sunIndex == other.sunIndex &&
           sunlightChoice == other.sunlightChoice && totalStations == other.totalStations &&
           endProductStations == other.endProductStations && endProducts == other.endProducts &&
           intermediateStations == other.intermediateStations && intermediates == other.intermediates;
}

DetailsData InsDetalsData(const ComplexRows &rows, const ReferenceData &reference,
                          const QString &languageCode, const QString &gameVariant)
{
    DetailsData d;
    if (rows.stations.isEmpty())
        return d;
    d.empty = false;
    // The first row in the planner's order, and its first solar power plant.
    const ComplexRow *first = nullptr;
    const ComplexRow *firstPlant = nullptr;
    for (const ComplexRow &row : rows.stations) {
        if (!first || plannerOrder(&row, first))
            first = &row;
        if (row.idProduct == SolarWareId && (!firstPlant || plannerOrder(&row, firstPlant)))
            firstPlant = &row;
    }

    d.sunlightLevels = sunlightLevelTexts(gameVariant);
    d.sunIndex = defaultSunIndex(gameVariant);
    const int storedSector = first->sector;
    if (storedSector != 0) {
        const auto sector = reference.sectors.constFind(storedSector);
        if (sector != reference.sectors.cend()) {
            d.sectorId = storedSector;
            d.sectorX = sector->x;
            d.sectorY = sector->y;
            d.sectorName = sector->names.in(languageCode);
            d.sunIndex = sector->sun;
        }
    }
    if (d.sectorId == 0) {
        // No sector: the first solar power plant tells the sunlight.
        if (firstPlant)
            d.sunIndex = intOr0(firstPlant->sun);
    }
    if (d.sunIndex >= 0 && d.sunIndex < d.sunlightLevels.size())
        d.sunlightChoice = d.sunIndex;

    // Stations by type (name and power class), whichever race they came from.
    std::map<GroupKey, Group> groups;
    for (const ComplexRow &station : rows.stations) {
        const ComplexRow *row = &station;
        Group &group =
            groups[GroupKey{row->nameFabs, row->resurs, row->fabSize.isNull() ? QVariant() : row->fabSize}];
        group.count += row->count;
        if (!group.first || row->idFabs < group.first->idFabs)
            group.first = row;
    }
    for (const auto &[key, group] : groups) {
        d.totalStations += group.count;
        if (key.resurs == 0) {
            d.endProductStations += group.count;
            d.endProducts.push_back({groupCaption(reference, *group.first, languageCode), group.count});
        } else if (key.resurs == 1) {
            d.intermediateStations += group.count;
            d.intermediates.push_back({groupCaption(reference, *group.first, languageCode), group.count});
        }
    }
    return d;
}

DetailsData InsDetalsData(const QSqlDatabase &db, const QString &complexName, const ReferenceData &reference,
                          const QString &languageCode, const QString &gameVariant)
{
    return InsDetalsData(ComplexRows::load(db, complexName), reference, languageCode, gameVariant);
}

QString detailsSectorCaption(const DetailsData &data, const QString &sectorWord, const QString &noSector)
{
    if (data.sectorId == 0)
        return noSector;
    return QStringLiteral("%1 (%2,%3) %4")
        .arg(sectorWord, QString::number(data.sectorX), QString::number(data.sectorY), data.sectorName);
}

} // namespace korvalt::planner

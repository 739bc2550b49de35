#include "planner/Details.h"

#include "planner/ComplexRow.h"
#include "planner/Sunlight.h"
#include "base/Database.h"
#include "base/Game.h"

#include <QSqlQuery>

namespace korvalt::planner {

namespace {

// The name of a station group: the type's name in the interface language and its
// power class; the stored Russian name when the name row is gone; empty when the
// type itself is gone.
QString groupCaption(const ReferenceData &reference, const QSqlQuery &group, const QString &languageCode)
{
    const auto type = reference.nameIdOfType.constFind(intOr0(group.value(5)));
    if (type == reference.nameIdOfType.cend())
        return QString();
    const auto names = reference.typeNames.constFind(type.value());
    if (names == reference.typeNames.cend())
        return textOrEmpty(group.value(0));
    QString caption = names->in(languageCode);
    if (!group.value(6).isNull())
        caption += QLatin1Char(' ') + group.value(6).toString();
    return caption;
}

} // namespace

DetailsData InsDetalsData(const QSqlDatabase &db, const QString &complexName, const ReferenceData &reference,
                          const QString &languageCode, const QString &gameVariant)
{
    DetailsData d;
    // The complex's rows in the planner's order; the first one carries the sector.
    QSqlQuery first = exec(db,
                           QStringLiteral("SELECT SECTOR FROM COMPLEX WHERE COMPLEX_NAME = ? COLLATE UNICASE "
                                          "ORDER BY NAME_FABS COLLATE UNICASE, RESURS, ID_FABS, ID LIMIT 1"),
                           {complexName});
    if (!first.next())
        return d;
    d.empty = false;
    const int storedSector = intOr0(first.value(0));
    first = QSqlQuery();

    d.sunlightLevels = sunlightLevelTexts(gameVariant);
    d.sunIndex = defaultSunIndex(gameVariant);
    if (storedSector != 0) {
        QSqlQuery sector = exec(db,
                                QStringLiteral("SELECT ID, X, Y, %1, SUN FROM SECTORS WHERE ID = ?")
                                    .arg(sectorNameColumn(languageCode)),
                                {storedSector});
        if (sector.next()) {
            d.sectorId = intOr0(sector.value(0));
            d.sectorX = intOr0(sector.value(1));
            d.sectorY = intOr0(sector.value(2));
            d.sectorName = textOrEmpty(sector.value(3));
            d.sunIndex = intOr0(sector.value(4));
        }
    }
    if (d.sectorId == 0) {
        // No sector: the first solar power plant tells the sunlight.
        const QVariant plantSun =
            scalar(db,
                   QStringLiteral("SELECT SUN FROM COMPLEX WHERE COMPLEX_NAME = ? COLLATE "
                                  "UNICASE AND ID_PRODUCT = ? ORDER BY NAME_FABS COLLATE "
                                  "UNICASE, RESURS, ID_FABS, ID LIMIT 1"),
                   {complexName, SolarWareId});
        if (plantSun.isValid())
            d.sunIndex = intOr0(plantSun);
    }
    if (d.sunIndex >= 0 && d.sunIndex < d.sunlightLevels.size())
        d.sunlightChoice = d.sunIndex;

    // Stations by type (name and power class), whichever race they came from.
    QSqlQuery groups =
        exec(db,
             QStringLiteral("SELECT NAME_FABS, Sum(COL_VO_FABRIC), Count(ID_FABS), COMPLEX_NAME, RESURS, "
                            "Min(ID_FABS), FAB_SIZE FROM COMPLEX WHERE COMPLEX_NAME = ? COLLATE UNICASE "
                            "GROUP BY NAME_FABS COLLATE UNICASE, RESURS, FAB_SIZE COLLATE UNICASE "
                            "ORDER BY NAME_FABS COLLATE UNICASE, RESURS, FAB_SIZE"),
             {complexName});
    while (groups.next()) {
        const int count = intOr0(groups.value(1));
        d.totalStations += count;
        const int resurs = intOr0(groups.value(4));
        if (resurs == 0) {
            d.endProductStations += count;
            d.endProducts.push_back({groupCaption(reference, groups, languageCode), count});
        } else if (resurs == 1) {
            d.intermediateStations += count;
            d.intermediates.push_back({groupCaption(reference, groups, languageCode), count});
        }
    }
    return d;
}

QString detailsSectorCaption(const DetailsData &data, const QString &sectorWord, const QString &noSector)
{
    if (data.sectorId == 0)
        return noSector;
    return QStringLiteral("%1 (%2,%3) %4")
        .arg(sectorWord, QString::number(data.sectorX), QString::number(data.sectorY), data.sectorName);
}

} // namespace korvalt::planner

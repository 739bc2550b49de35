/*
 * Reads the factory catalogue in one joined query and folds the rows into race nodes, each with
 * its station types. The query sorts by race id, so each change of race id starts a new node.
 * savedComplexesCaption looks up one race name for the saved-complexes node.
 */
#include "planner/Catalogue.h"

#include "base/Database.h"
#include "base/Game.h"

namespace korvalt::planner {

QVector<CatalogueRace> loadCatalogue(const QSqlDatabase &db, const QString &languageCode)
{
    // languageColumn gives only "RUS" or "ENG": safe as a column name.
    const QString lang = languageColumn(languageCode);
    // The sort by ID_RACE keeps each race's rows together, which the grouping loop below depends
    // on. Within a race, rows are sorted by name, then power class, then id.
    const QString sql =
        QStringLiteral(
            "SELECT RACES.%1, FABS_ID.ID_RACE, FABS_NAME.%1, FABS_ID.M_L_XL, FABS_ID.ID "
            "FROM RACES INNER JOIN (FABS_NAME INNER JOIN FABS_ID ON FABS_NAME.ID_FABS = FABS_ID.ID_NAME) "
            "ON RACES.ID_RACES = FABS_ID.ID_RACE "
            "WHERE FABS_ID.CICL IS NOT NULL "
            "ORDER BY FABS_ID.ID_RACE, FABS_NAME.%1 COLLATE UNICASE, FABS_ID.M_L_XL, FABS_ID.ID")
            .arg(lang);
    QSqlQuery q = exec(db, sql);
    QVector<CatalogueRace> races;
    while (q.next()) {
        const int raceId = intOr0(q.value(1));
        // A new node is opened only when the race id differs from the previous row's; without the
        // ORDER BY, one race could get several nodes.
        if (races.isEmpty() || races.last().raceId != raceId)
            races.push_back({raceId, textOrEmpty(q.value(0)), {}});
        QString caption = textOrEmpty(q.value(2));
        // For example, a name "Farm" with power class "L" becomes "Farm L"; a NULL class leaves
        // the name alone.
        if (!q.value(3).isNull())
            caption += QLatin1Char(' ') + q.value(3).toString();
        races.last().types.push_back({intOr0(q.value(4)), caption});
    }
    return races;
}

QString savedComplexesCaption(const QSqlDatabase &db, const QString &languageCode)
{
    const QString sql =
        QStringLiteral("SELECT %1 FROM RACES WHERE ID_RACES = ?").arg(languageColumn(languageCode));
    // A missing row yields an empty string through textOrEmpty.
    return textOrEmpty(scalar(db, sql, {PlayerRaceId}));
}

} // namespace korvalt::planner

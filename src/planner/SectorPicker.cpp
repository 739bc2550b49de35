/*
 * Queries races and sectors for the sector picker and matches typed text against sector names.
 * Language-dependent column names are spliced into the SQL with arg. Filter values are bound as
 * parameters. findSector lines the rows up as names in dataset order and leaves the matching to
 * findAsYouType.
 */
#include "planner/SectorPicker.h"

#include "base/Database.h"
#include "base/Game.h"

#include <QSqlQuery>

namespace korvalt::planner {

std::vector<RaceFilterItem> raceFilterItems(const QSqlDatabase &db, const QString &languageCode)
{
    QSqlQuery query = exec(
        db,
        QStringLiteral("SELECT ID_RACES, %1 FROM RACES ORDER BY ID_RACES").arg(languageColumn(languageCode)));
    std::vector<RaceFilterItem> items;
    while (query.next())
        items.push_back({intOr0(query.value(0)), textOrEmpty(query.value(1))});
    return items;
}

std::optional<int> sunFilterIndex(int comboItem)
{
    // Item 0, all levels, and no selection (-1) both mean no sunlight filter; item 3 filters for
    // index 2.
    if (comboItem <= 0)
        return std::nullopt;
    return comboItem - 1;
}

std::vector<SectorPickerRow> sectorPickerRows(const QSqlDatabase &db, const QString &languageCode,
                                              const SectorFilter &filter)
{
    // "WHERE 1 = 1" lets each filter append its own AND clause. The LEFT JOIN keeps sectors whose
    // race has no RACES row; their race name reads as empty.
    QString sql = QStringLiteral("SELECT s.ID, s.X, s.Y, s.ID_RACE, r.%1, s.%2, s.SUN FROM SECTORS s "
                                 "LEFT JOIN RACES r ON r.ID_RACES = s.ID_RACE WHERE 1 = 1")
                      .arg(languageColumn(languageCode), sectorNameColumn(languageCode));
    // Values are appended in the same order as their placeholders, race before sunlight.
    QVariantList values;
    if (filter.raceId) {
        sql += QStringLiteral(" AND s.ID_RACE = ?");
        values << *filter.raceId;
    }
    if (filter.sunIndex) {
        sql += QStringLiteral(" AND s.SUN = ?");
        values << *filter.sunIndex;
    }
    // The ID breaks ties between sectors at the same coordinates, so the order is the same on
    // every query.
    sql += QStringLiteral(" ORDER BY s.X, s.Y, s.ID");
    QSqlQuery query = exec(db, sql, values);
    std::vector<SectorPickerRow> rows;
    while (query.next()) {
        SectorPickerRow row;
        row.id = intOr0(query.value(0));
        row.x = intOr0(query.value(1));
        row.y = intOr0(query.value(2));
        row.raceId = intOr0(query.value(3));
        row.race = textOrEmpty(query.value(4));
        row.name = textOrEmpty(query.value(5));
        // A null SUN becomes -1, kept apart from sunlight index 0.
        row.sunIndex = query.value(6).isNull() ? -1 : intOr0(query.value(6));
        rows.push_back(row);
    }
    return rows;
}

FindResult findAsYouType(const QStringList &names, const QString &typed)
{
    FindResult result;
    // Empty text gives Nothing with row -1, so the window does nothing.
    if (typed.isEmpty())
        return result;
    for (int i = 0; i < names.size(); ++i) {
        // The first name in list order wins. With "Home" and "Harbor", typing "ha" gives row 1 and
        // completion "Harbor"; typing "h" gives row 0.
        if (names[i].startsWith(typed, Qt::CaseInsensitive)) {
            result.kind = FindResult::Found;
            result.row = i;
            result.completion = names[i];
            return result;
        }
    }
    result.kind = FindResult::NotFound;
    return result;
}

FindResult findSector(const std::vector<SectorPickerRow> &rows, const QString &typed)
{
    QStringList names;
    // The name list keeps the rows' order, so result.row indexes `rows` directly.
    names.reserve(int(rows.size()));
    for (const SectorPickerRow &row : rows)
        names << row.name;
    return findAsYouType(names, typed);
}

} // namespace korvalt::planner

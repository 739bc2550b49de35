/*
 * Reads the planner's reference tables into hash maps, one query per table, and answers name
 * lookups from them in the interface language. For firstPriceOfName, wareNames and wareRanges, an
 * ORDER BY plus a contains check keeps the first row of a repeated key. nameIdOfType, typeNames
 * and sectors use plain QHash::insert, which replaces, so a repeated key there keeps the last row
 * read. typeName goes through two maps: type to name id, then name id to names.
 */
#include "planner/ReferenceData.h"

#include "base/Database.h"
#include "base/Game.h"

namespace korvalt::planner {

QString TwoNames::in(const QString &languageCode) const
{
    // The English name is used only when languageColumn maps the code to LanguageEnglish; any
    // other code gives the Russian name.
    return languageColumn(languageCode) == LanguageEnglish ? eng : rus;
}

ReferenceData ReferenceData::load(const QSqlDatabase &db)
{
    ReferenceData data;
    // Ordering by ID makes the first row seen for an ID_NAME the one with the smallest ID, whose
    // PRICE_FAB is kept.
    QSqlQuery q = exec(db, QStringLiteral("SELECT ID, ID_NAME, PRICE_FAB FROM FABS_ID ORDER BY ID"));
    while (q.next()) {
        const int nameId = intOr0(q.value(1));
        data.nameIdOfType.insert(intOr0(q.value(0)), nameId);
        if (!data.firstPriceOfName.contains(nameId))
            data.firstPriceOfName.insert(nameId, intOr0(q.value(2)));
    }

    q = exec(db, QStringLiteral("SELECT ID_FABS, ENG, RUS FROM FABS_NAME ORDER BY ID_FABS"));
    while (q.next())
        data.typeNames.insert(intOr0(q.value(0)), {textOrEmpty(q.value(2)), textOrEmpty(q.value(1))});

    q = exec(db, QStringLiteral("SELECT ID_WARE, RUS, ENG FROM WARE_NAME ORDER BY ID"));
    while (q.next()) {
        const int ware = intOr0(q.value(0));
        // Rows are ordered by WARE_NAME.ID, so the row with the smallest ID wins for a ware listed
        // twice.
        if (!data.wareNames.contains(ware))
            data.wareNames.insert(ware, {textOrEmpty(q.value(1)), textOrEmpty(q.value(2))});
    }

    q = exec(db, QStringLiteral("SELECT ID_WARE, MIN_1, MAX_1 FROM WARE_ID ORDER BY ID"));
    while (q.next()) {
        const int ware = intOr0(q.value(0));
        if (!data.wareRanges.contains(ware))
            data.wareRanges.insert(ware, {intOr0(q.value(1)), intOr0(q.value(2))});
    }

    q = exec(db, QStringLiteral("SELECT ID, X, Y, SECTOR_NAME_RUS, SECTOR_NAME_ENG, SUN FROM SECTORS"));
    // No ORDER BY here: a repeated sector ID keeps whichever row the query returns last.
    while (q.next())
        data.sectors.insert(intOr0(q.value(0)), {intOr0(q.value(1)),
                                                 intOr0(q.value(2)),
                                                 {textOrEmpty(q.value(3)), textOrEmpty(q.value(4))},
                                                 intOr0(q.value(5))});

    q = exec(db, QStringLiteral("SELECT ID_RACES, ENG, RUS FROM RACES ORDER BY ID_RACES"));
    while (q.next())
        data.races.push_back({intOr0(q.value(0)), {textOrEmpty(q.value(2)), textOrEmpty(q.value(1))}});
    return data;
}

bool ReferenceData::typeName(int fabsId, const QString &languageCode, QString *name) const
{
    const auto type = nameIdOfType.constFind(fabsId);
    // Either lookup failing returns false and leaves *name as it was.
    if (type == nameIdOfType.cend())
        return false;
    const auto names = typeNames.constFind(type.value());
    if (names == typeNames.cend())
        return false;
    *name = names->in(languageCode);
    return true;
}

bool ReferenceData::wareName(int wareId, const QString &languageCode, QString *name) const
{
    const auto names = wareNames.constFind(wareId);
    if (names == wareNames.cend())
        return false;
    *name = names->in(languageCode);
    return true;
}

QString ReferenceData::raceName(const QString &storedName, const QString &languageCode) const
{
    // All Russian names are tried before any English one. A stored name that is one race's Russian
    // name and another's English name resolves to the first race.
    for (const auto &race : races) {
        if (race.second.rus == storedName)
            return race.second.in(languageCode);
    }
    for (const auto &race : races) {
        if (race.second.eng == storedName)
            return race.second.in(languageCode);
    }
    return QString();
}

} // namespace korvalt::planner

/*
 * Reads and writes the RACES table for the races editor. Ids decide what may change: canEdit and
 * canDelete compare an id with the two built-in limits, and renameRace and deleteRace test these
 * limits themselves. addRace and renameRace trim the name first and report the first rule that
 * fails in a SaveResult. Their writes go through a Transaction that is committed only on success.
 * New ids come from newRaceId, which looks past RACES into every table that names a race.
 */
#include "editors/reference/RaceStore.h"

#include "base/Database.h"
#include "base/Game.h"
#include "base/Keys.h"

#include <QSqlQuery>

namespace korvalt::races {

namespace {

// The other name column of the two.
QString otherColumn(const QString &column)
{
    // Any column but RUS maps to RUS, so only the exact text RUS gives ENG.
    return column == QLatin1String("RUS") ? QStringLiteral("ENG") : QStringLiteral("RUS");
}

} // namespace

const editors::RuleText &ruleText(SaveError error)
{
    // clang-format off
    static const editors::RuleRow<SaveError> rules[] = {
        {SaveError::EmptyName, {"txt008", nullptr, "txtRace", true}},
        {SaveError::DuplicateName, {"txt010", nullptr, "txtRace", true}},
        {SaveError::KeysUsedUp, {"txt012", nullptr, "txtRace", true}},
    };
    // clang-format on
    return editors::ruleText(rules, error);
}

std::optional<int> newRaceId(const QSqlDatabase &db)
{
    // The largest race id across the four tables; when all are empty max yields NULL, intOr0 turns
    // it into 0, and keysAbove gives the next id or nothing.
    const qint64 largest = intOr0(scalar(db, QStringLiteral("SELECT max(ID) FROM ("
                                                            "SELECT max(ID_RACES) AS ID FROM RACES "
                                                            "UNION ALL SELECT max(ID_RACE) FROM FABS_ID "
                                                            "UNION ALL SELECT max(ID_RACE) FROM SECTORS "
                                                            "UNION ALL SELECT max(ID_RACE) FROM RANKS)")));
    return keysAbove(largest);
}

bool canEdit(int raceId)
{
    // With the limits 12 and 13: race 12 can be neither renamed nor deleted, race 13 can only be
    // renamed, and race 14 can be both.
    return raceId > LastBuiltInRaceId;
}

bool canDelete(int raceId)
{
    return raceId > PlayerRaceId;
}

std::optional<QString> nameIn(const Race &race, const QString &languageCode)
{
    return nameInLanguage(race.eng, race.rus, languageCode);
}

QVector<Race> loadRaces(const QSqlDatabase &db)
{
    QVector<Race> races;
    QSqlQuery q = exec(db, QStringLiteral("SELECT ID_RACES, ENG, RUS FROM RACES ORDER BY ID_RACES"));
    while (q.next())
        races.append(Race{strictInt(q.value(0), "ID_RACES"), q.value(1), q.value(2)});
    return races;
}

SaveResult addRace(const QSqlDatabase &db, const QString &languageCode, const QString &name)
{
    SaveResult result;
    result.name = name.trimmed();
    if (result.name.isEmpty()) {
        result.error = SaveError::EmptyName;
        return result;
    }
    // Compared with both columns under UNICASE, so a name already used in either language, in any
    // case, is refused.
    const QVariant clash = scalar(db,
                                  QStringLiteral("SELECT count(*) FROM RACES WHERE RUS = ? COLLATE UNICASE "
                                                 "OR ENG = ? COLLATE UNICASE"),
                                  {result.name, result.name});
    if (intOr0(clash) > 0) {
        result.error = SaveError::DuplicateName;
        return result;
    }
    Q_UNUSED(languageCode) // a new race has the name in both columns
    Transaction transaction(db);
    // The id is taken inside the transaction, so the max read and the insert go together; running
    // out of keys returns before commit.
    const std::optional<int> id = newRaceId(db);
    if (!id) {
        result.error = SaveError::KeysUsedUp;
        return result;
    }
    result.id = *id;
    exec(db, QStringLiteral("INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (?, ?, ?)"),
         {result.id, result.name, result.name});
    transaction.commit();
    return result;
}

SaveResult renameRace(const QSqlDatabase &db, const QString &languageCode, int raceId, const QString &name)
{
    SaveResult result;
    result.id = raceId;
    result.name = name.trimmed();
    // The name is checked before the id, so an empty name for a built-in race reports EmptyName.
    if (result.name.isEmpty()) {
        result.error = SaveError::EmptyName;
        return result;
    }
    if (!canEdit(raceId)) {
        result.error = SaveError::NotAllowed;
        return result;
    }
    // Column names come from the fixed pair RUS/ENG only.
    const QString column = languageColumn(languageCode);
    const QString other = otherColumn(column);
    Transaction transaction(db);
    QSqlQuery q = exec(db, QStringLiteral("UPDATE RACES SET %1 = ? WHERE ID_RACES = ?").arg(column),
                       {result.name, raceId});
    // No row changed means the race is gone; the transaction is not committed.
    if (q.numRowsAffected() < 1) {
        result.error = SaveError::NotFound;
        return result;
    }
    // QString::arg fills both %1 with the other column: with an ENG interface and RUS NULL, both
    // columns get the name, while a RUS that is already set stays.
    exec(db, QStringLiteral("UPDATE RACES SET %1 = ? WHERE ID_RACES = ? AND %1 IS NULL").arg(other),
         {result.name, raceId});
    transaction.commit();
    return result;
}

bool deleteRace(const QSqlDatabase &db, int raceId)
{
    if (!canDelete(raceId))
        return false;
    // A single statement, with no transaction; rows in other tables that name the id stay.
    QSqlQuery q = exec(db, QStringLiteral("DELETE FROM RACES WHERE ID_RACES = ?"), {raceId});
    return q.numRowsAffected() > 0;
}

} // namespace korvalt::races

/*
 * Reads one race's reputation ranks, checks a typed rank and writes it, and gives a race without
 * ranks a copy of the default race's points and order. The writes run inside a Transaction and
 * reach commit() only at the end of their successful path. A title goes to the interface
 * language's column, and to the other one only while that is NULL, so a rank first titled in one
 * language also shows in the other.
 */
#include "editors/reference/RankStore.h"

#include "base/Database.h"
#include "base/Game.h"
#include "base/Keys.h"

#include <QSqlQuery>

namespace korvalt::ranks {

namespace {

QString otherColumn(const QString &column)
{
    // Anything but "RUS" gives "RUS": "ENG" gives "RUS", "RUS" gives "ENG".
    return column == QLatin1String("RUS") ? QStringLiteral("ENG") : QStringLiteral("RUS");
}

std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    // The text is trimmed first, so " 12 " gives 12; "", "1.5" and numbers beyond 32 bits give
    // nothing.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

const editors::RuleText &ruleText(RankError error)
{
    // clang-format off
    static const editors::RuleRow<RankError> rules[] = {
        {RankError::BadPoints, {"txt002", nullptr, "txtNotor", true}},
        // The order field never takes the focus.
        {RankError::BadRank, {"txt004"}},
        {RankError::EmptyTitle, {"txt005", nullptr, "txtReputation", true}},
    };
    // clang-format on
    return editors::ruleText(rules, error);
}

QVector<Rank> loadRanks(const QSqlDatabase &db, int raceId)
{
    QVector<Rank> ranks;
    QSqlQuery q =
        exec(db,
             QStringLiteral("SELECT ID, ID_RACE, NOTOR, RANK, RUS, ENG FROM RANKS WHERE ID_RACE = ? "
                            "ORDER BY RANK, ID"),
             {raceId});
    while (q.next()) {
        // The id goes through strictInt; the other columns are kept as QVariants, NULL included.
        ranks.append(Rank{strictInt(q.value(0), "rank id"), q.value(1), q.value(2), q.value(3), q.value(4),
                          q.value(5)});
    }
    return ranks;
}

std::optional<QString> titleIn(const Rank &rank, const QString &languageCode)
{
    return nameInLanguage(rank.eng, rank.rus, languageCode);
}

QString raceName(const QSqlDatabase &db, int raceId, const QString &languageCode)
{
    const QString column = languageColumn(languageCode);
    return textOrEmpty(
        scalar(db, QStringLiteral("SELECT %1 FROM RACES WHERE ID_RACES = ?").arg(column), {raceId}));
}

int copyDefaultRanks(const QSqlDatabase &db, int raceId, bool *keysUsedUp)
{
    // The flag is reset first, so it reports only this call.
    if (keysUsedUp)
        *keysUsedUp = false;
    if (raceId == DefaultRanksRaceId)
        return 0;
    Transaction transaction(db);
    // Only for a race that exists: a window left open for a deleted race copies nothing.
    if (scalar(db, QStringLiteral("SELECT ID_RACES FROM RACES WHERE ID_RACES = ?"), {raceId}).isNull())
        return 0;
    if (intOr0(scalar(db, QStringLiteral("SELECT count(*) FROM RANKS WHERE ID_RACE = ?"), {raceId})) > 0)
        return 0;
    // The database numbers the copies: ranks it would number past the largest
    // 32-bit number could never be read back, so none is copied.
    const int wanted = intOr0(
        scalar(db, QStringLiteral("SELECT count(*) FROM RANKS WHERE ID_RACE = ?"), {DefaultRanksRaceId}));
    // One key per default rank is needed: with 12 default ranks databaseKeys is asked for 12, and
    // if it refuses, the function returns 0 without inserting. With no default ranks the check is
    // skipped and the insert copies nothing.
    if (wanted > 0 && !databaseKeys(db, QStringLiteral("RANKS"), wanted)) {
        if (keysUsedUp)
            *keysUsedUp = true;
        return 0;
    }
    // Only NOTOR and RANK are copied, so the new ranks have no titles.
    QSqlQuery q =
        exec(db,
             QStringLiteral("INSERT INTO RANKS (ID_RACE, NOTOR, RANK) SELECT ?, NOTOR, RANK FROM RANKS "
                            "WHERE ID_RACE = ? ORDER BY RANK, ID"),
             {raceId, DefaultRanksRaceId});
    const int copied = q.numRowsAffected();
    transaction.commit();
    return copied;
}

RankCheck checkRank(const RankInput &input)
{
    RankCheck check;
    check.title = input.title;
    // The checks stop at the first failure: with points "-5" and order "x" the result is BadRank
    // with notor -5 and the title still as typed.
    const std::optional<int> notor = wholeNumber(input.notor);
    if (!notor) {
        check.error = RankError::BadPoints;
        return check;
    }
    check.notor = *notor;
    const std::optional<int> rank = wholeNumber(input.rank);
    if (!rank) {
        check.error = RankError::BadRank;
        return check;
    }
    check.rank = *rank;
    check.title = input.title.trimmed();
    if (check.title.isEmpty()) {
        check.error = RankError::EmptyTitle;
        return check;
    }
    return check;
}

SaveResult saveRank(const QSqlDatabase &db, const QString &languageCode, int raceId, int rankId,
                    const RankInput &input)
{
    SaveResult result;
    result.check = checkRank(input);
    result.error = result.check.error;
    if (result.error != RankError::None)
        return result;
    // Column names come from the fixed pair RUS/ENG only.
    const QString column = languageColumn(languageCode);
    const QString other = otherColumn(column);
    Transaction transaction(db);
    QSqlQuery q = exec(
        db,
        QStringLiteral("UPDATE RANKS SET ID_RACE = ?, NOTOR = ?, RANK = ?, %1 = ? WHERE ID = ?").arg(column),
        {raceId, result.check.notor, result.check.rank, result.check.title, rankId});
    // No row changed means the rank id is gone; the function returns before commit.
    if (q.numRowsAffected() < 1) {
        result.error = RankError::NotFound;
        return result;
    }
    // Fills the other language's title only where it is NULL: a title saved under ENG also lands
    // in RUS while RUS is empty.
    exec(db, QStringLiteral("UPDATE RANKS SET %1 = ? WHERE ID = ? AND %1 IS NULL").arg(other),
         {result.check.title, rankId});
    transaction.commit();
    return result;
}

} // namespace korvalt::ranks

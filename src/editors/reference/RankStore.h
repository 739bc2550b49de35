#pragma once

#include "editors/production/RuleText.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

// The reputation ranks of one race: the checks of a changed rank and its write,
// and the default ranks a race gets while it has none.
namespace korvalt::ranks {

// The race whose ranks a race without ranks gets.
inline constexpr int DefaultRanksRaceId = 1;

struct Rank
{
    int id = 0;
    QVariant raceId; // NULL stays NULL
    QVariant notor;
    QVariant rank;
    QVariant rus;
    QVariant eng;
};

// The race's ranks by their place in the order (then by id).
QVector<Rank> loadRanks(const QSqlDatabase &db, int raceId);

// The title in the interface language's column; nothing when that column is NULL.
std::optional<QString> titleIn(const Rank &rank, const QString &languageCode);

// The race's name in the interface language; empty when the race or its name is missing.
QString raceName(const QSqlDatabase &db, int raceId, const QString &languageCode);

// While an existing race has no rank, it gets a copy of race 1's ranks (points and
// order, no titles), all in one go. Returns the number of ranks copied. When the
// database has no keys left for all of them, none is copied and keysUsedUp is set.
int copyDefaultRanks(const QSqlDatabase &db, int raceId, bool *keysUsedUp = nullptr);

enum class RankError {
    None,
    BadPoints,  // the points are no whole number
    BadRank,    // the order is no whole number
    EmptyTitle, // nothing left after trimming the blanks
    NotFound    // the rank is gone
};

// The refusal of each rule as the window shows it (section "frmRanks"); NotFound
// is no refusal: the window shows the table as it is.
const editors::RuleText &ruleText(RankError error);

struct RankInput
{
    QString notor; // as typed
    QString rank;
    QString title;
};

struct RankCheck
{
    RankError error = RankError::None;
    int notor = 0;
    int rank = 0;
    QString title; // trimmed once its check was reached
};

// The checks in their order, without the database; the first rule broken.
RankCheck checkRank(const RankInput &input);

struct SaveResult
{
    RankError error = RankError::None;
    RankCheck check;
};

// The points, the order and the title in the interface language's column; the
// other title column only while it is NULL. One write.
SaveResult saveRank(const QSqlDatabase &db, const QString &languageCode, int raceId, int rankId,
                    const RankInput &input);

} // namespace korvalt::ranks

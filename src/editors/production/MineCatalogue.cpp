/*
 * Reads mine station types (FABS_ID rows) and the reference lists the mines editor shows, turning
 * each result row into a plain struct whose nullable columns stay QVariants. The load functions
 * each run one query through exec and map rows in the order the SQL sorts them. The find functions
 * then search those loaded vectors linearly and return pointers into them, so a pointer is only
 * valid while its vector is unchanged. The name and rank text helpers choose the column for the
 * interface language and fall back when the title is NULL.
 */
#include "editors/production/MineCatalogue.h"

#include "base/Database.h"
#include "base/Game.h"

#include <QSqlQuery>

namespace korvalt::mines {

namespace {

// mineFrom reads these columns by position, so adding or moving a column here means changing the
// indexes there too.
const QString MineColumns = QStringLiteral(
    "ID, ID_NAME, ID_RACE, VOLUME, PRICE_FAB, NOTOR_BUY, ID_WARE, SHTUK, SCLAD, RES1_ID_WARE, SHTUK_RES1, "
    "SCLAD_RES1, M_L_XL, ID_IMAGE, SECTORS_BUY");

// Only the id goes through strictInt, labelled with its table and column; every other column is
// kept as the raw QVariant so NULLs survive.
MineRow mineFrom(const QSqlQuery &q)
{
    MineRow row;
    row.id = strictInt(q.value(0), "FABS_ID.ID");
    row.idName = q.value(1);
    row.idRace = q.value(2);
    row.volume = q.value(3);
    row.priceFab = q.value(4);
    row.notorBuy = q.value(5);
    row.idWare = q.value(6);
    row.shtuk = q.value(7);
    row.sclad = q.value(8);
    row.res1IdWare = q.value(9);
    row.shtukRes1 = q.value(10);
    row.scladRes1 = q.value(11);
    row.powerClass = q.value(12);
    row.idImage = q.value(13);
    row.sectorsBuy = q.value(14);
    return row;
}

// The id list is pasted into IN (...) as text, not bound. The join to WARE_ID keeps only wares
// that have an ID row, and the result is ordered by WARE_NAME.ID, not by name.
QVector<WareName> loadWaresOf(const QSqlDatabase &db, const QString &wareIds)
{
    // wareIds is one of the fixed lists below, never user text.
    QVector<WareName> wares;
    QSqlQuery q =
        exec(db, QStringLiteral("SELECT WARE_NAME.ID_WARE, WARE_NAME.RUS, WARE_NAME.ENG FROM WARE_NAME "
                                "INNER JOIN WARE_ID ON WARE_NAME.ID_WARE = WARE_ID.ID_WARE "
                                "WHERE WARE_ID.ID_WARE IN (%1) ORDER BY WARE_NAME.ID")
                     .arg(wareIds));
    while (q.next())
        wares.append(WareName{intOr0(q.value(0)), q.value(1), q.value(2)});
    return wares;
}

// A NULL on either side never matches, so a NULL race or points value finds no rank.
bool sameNumber(const QVariant &a, const QVariant &b)
{
    return !a.isNull() && !b.isNull() && intOr0(a) == intOr0(b);
}

} // namespace

// When nameInLanguage yields nothing, the result is an empty string.
QString nameIn(const QVariant &eng, const QVariant &rus, const QString &languageCode)
{
    return nameInLanguage(eng, rus, languageCode).value_or(QString());
}

// English picks ENG, falling back to the order number in RANK; any other language picks RUS,
// falling back to NOTOR. For example, English with ENG NULL and RANK 3 gives "3".
std::optional<QString> rankListText(const Rank &rank, const QString &languageCode)
{
    const bool english = languageColumn(languageCode) == LanguageEnglish;
    const QVariant &title = english ? rank.eng : rank.rus;
    if (!title.isNull())
        return title.toString();
    const QVariant &instead = english ? rank.order : rank.notor;
    if (!instead.isNull())
        return instead.toString();
    return std::nullopt;
}

// Unlike rankListText, the fallback is NOTOR for both languages, and a NULL there still gives text
// rather than nothing.
QString rankGridText(const Rank &rank, const QString &languageCode)
{
    const QVariant &title = languageColumn(languageCode) == LanguageEnglish ? rank.eng : rank.rus;
    return title.isNull() ? textOrEmpty(rank.notor) : title.toString();
}

// Only rows whose product is one of the four mine wares are returned.
QVector<MineRow> loadMines(const QSqlDatabase &db)
{
    QVector<MineRow> rows;
    QSqlQuery q = exec(db, QStringLiteral("SELECT %1 FROM FABS_ID WHERE ID_WARE IN (%2, %3, %4, %5) "
                                          "ORDER BY ID_RACE, ID_NAME, M_L_XL, ID")
                               .arg(MineColumns)
                               .arg(OreWareId)
                               .arg(SiliconWareId)
                               .arg(NividiumWareId)
                               .arg(IceWareId));
    while (q.next())
        rows.append(mineFrom(q));
    return rows;
}

// The id is bound, and only the first matching row is read; nothing is returned when no row has
// that id.
std::optional<MineRow> loadMine(const QSqlDatabase &db, int id)
{
    QSqlQuery q = exec(db, QStringLiteral("SELECT %1 FROM FABS_ID WHERE ID = ?").arg(MineColumns), {id});
    if (!q.next())
        return std::nullopt;
    return mineFrom(q);
}

QVector<NamedRow> loadStationNames(const QSqlDatabase &db)
{
    QVector<NamedRow> rows;
    QSqlQuery q = exec(db, QStringLiteral("SELECT ID_FABS, ENG, RUS FROM FABS_NAME ORDER BY RUS, ID_FABS"));
    while (q.next())
        rows.append(NamedRow{strictInt(q.value(0), "FABS_NAME.ID_FABS"), q.value(1), q.value(2)});
    return rows;
}

// The two excluded race ids are bound, and their order is the order of the two placeholders.
QVector<NamedRow> loadMineRaces(const QSqlDatabase &db)
{
    QVector<NamedRow> rows;
    QSqlQuery q = exec(db,
                       QStringLiteral("SELECT ID_RACES, ENG, RUS FROM RACES "
                                      "WHERE ID_RACES <> ? AND ID_RACES <> ? ORDER BY ID_RACES"),
                       {LastBuiltInRaceId, PlayerRaceId});
    while (q.next())
        rows.append(NamedRow{strictInt(q.value(0), "RACES.ID_RACES"), q.value(1), q.value(2)});
    return rows;
}

// Unlike the station and race ids, the rank id is read through intOr0 rather than strictInt.
QVector<Rank> loadRanks(const QSqlDatabase &db)
{
    QVector<Rank> ranks;
    QSqlQuery q =
        exec(db, QStringLiteral("SELECT ID, ID_RACE, NOTOR, RANK, RUS, ENG FROM RANKS ORDER BY ID"));
    while (q.next())
        ranks.append(Rank{intOr0(q.value(0)), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)});
    return ranks;
}

// Keeps the input order; a rank whose race is NULL is never picked.
QVector<Rank> ranksOf(const QVector<Rank> &ranks, int raceId)
{
    QVector<Rank> result;
    for (const Rank &rank : ranks) {
        if (!rank.raceId.isNull() && intOr0(rank.raceId) == raceId)
            result.append(rank);
    }
    return result;
}

QVector<WareName> loadWareNames(const QSqlDatabase &db)
{
    QVector<WareName> wares;
    QSqlQuery q = exec(db, QStringLiteral("SELECT ID_WARE, RUS, ENG FROM WARE_NAME ORDER BY RUS, ID"));
    while (q.next())
        wares.append(WareName{intOr0(q.value(0)), q.value(1), q.value(2)});
    return wares;
}

// Products are ore and silicon only, not the other two mine wares that loadMines accepts.
QVector<WareName> loadProductWares(const QSqlDatabase &db)
{
    return loadWaresOf(db, QStringLiteral("%1, %2").arg(OreWareId).arg(SiliconWareId));
}

QVector<WareName> loadResourceWares(const QSqlDatabase &db)
{
    return loadWaresOf(db, QString::number(SolarWareId));
}

// The GROUP BY folds every race and power class of one name into a single entry per name and
// product ware.
QVector<MineName> loadMineNames(const QSqlDatabase &db)
{
    QVector<MineName> names;
    QSqlQuery q =
        exec(db,
             QStringLiteral("SELECT FABS_NAME.ID_FABS, FABS_NAME.ENG, FABS_NAME.RUS, FABS_ID.ID_WARE "
                            "FROM FABS_ID INNER JOIN FABS_NAME ON FABS_ID.ID_NAME = FABS_NAME.ID_FABS "
                            "WHERE FABS_ID.ID_WARE IN (?, ?) "
                            "GROUP BY FABS_NAME.ID_FABS, FABS_NAME.ENG, FABS_NAME.RUS, FABS_ID.ID_WARE "
                            "ORDER BY FABS_NAME.ID_FABS, FABS_ID.ID_WARE"),
             {OreWareId, SiliconWareId});
    while (q.next())
        names.append(MineName{intOr0(q.value(0)), q.value(1), q.value(2), intOr0(q.value(3))});
    return names;
}

// A NULL id returns nullptr without searching; otherwise the first row whose id equals the number
// is returned.
const NamedRow *findNamed(const QVector<NamedRow> &rows, const QVariant &id)
{
    if (id.isNull())
        return nullptr;
    const int key = intOr0(id);
    for (const NamedRow &row : rows) {
        if (row.id == key)
            return &row;
    }
    return nullptr;
}

// Same rule as findNamed: NULL gives nullptr, otherwise the first ware with that game number.
const WareName *findWare(const QVector<WareName> &wares, const QVariant &wareId)
{
    if (wareId.isNull())
        return nullptr;
    const int key = intOr0(wareId);
    for (const WareName &ware : wares) {
        if (ware.wareId == key)
            return &ware;
    }
    return nullptr;
}

// The first rank, in list order, whose race and points both equal the given values as numbers.
const Rank *findRankByNotor(const QVector<Rank> &ranks, const QVariant &raceId, const QVariant &notor)
{
    for (const Rank &rank : ranks) {
        if (sameNumber(rank.raceId, raceId) && sameNumber(rank.notor, notor))
            return &rank;
    }
    return nullptr;
}

} // namespace korvalt::mines

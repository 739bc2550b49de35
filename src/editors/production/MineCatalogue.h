#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

// What the mines editor reads: the mine rows of FABS_ID and the reference rows its
// grid and choice lists show. Values that may be NULL stay QVariants.
namespace korvalt::mines {

// The FABS_ID row of one mine (the columns the editor shows).
struct MineRow
{
    int id = 0;
    QVariant idName;
    QVariant idRace;
    QVariant volume;
    QVariant priceFab;
    QVariant notorBuy;
    QVariant idWare;
    QVariant shtuk;
    QVariant sclad;
    QVariant res1IdWare;
    QVariant shtukRes1;
    QVariant scladRes1;
    QVariant powerClass; // M_L_XL
    QVariant idImage;
    QVariant sectorsBuy;
};

// A row with a name in both languages (FABS_NAME, RACES).
struct NamedRow
{
    int id = 0;
    QVariant eng;
    QVariant rus;
};

struct Rank
{
    int id = 0;
    QVariant raceId;
    QVariant notor;
    QVariant order; // RANK
    QVariant rus;
    QVariant eng;
};

// A ware's name; id is the game number (WARE_NAME.ID_WARE).
struct WareName
{
    int wareId = 0;
    QVariant rus;
    QVariant eng;
};

// One entry of the mine name list: a name that mines of ore or silicon carry.
struct MineName
{
    int nameId = 0;
    QVariant eng;
    QVariant rus;
    int wareId = 0;
};

// The name of a two-language row in the interface language; empty when NULL.
QString nameIn(const QVariant &eng, const QVariant &rus, const QString &languageCode);
inline QString nameIn(const NamedRow &row, const QString &languageCode)
{
    return nameIn(row.eng, row.rus, languageCode);
}
// A rank's title in the interface language, or in its place the column two to its
// left (the points for a Russian title, the order number for an English one);
// nothing when that is NULL too.
std::optional<QString> rankListText(const Rank &rank, const QString &languageCode);
// The grid's text of a rank: its title, or its points when the title is NULL.
QString rankGridText(const Rank &rank, const QString &languageCode);

// Every mine of every race (products 2023, 2033, 5323, 15253), by race, name id and
// power class.
QVector<MineRow> loadMines(const QSqlDatabase &db);
std::optional<MineRow> loadMine(const QSqlDatabase &db, int id);
// Every station type name, by Russian name.
QVector<NamedRow> loadStationNames(const QSqlDatabase &db);
// The races a mine may belong to (all but 12 and 13), by id.
QVector<NamedRow> loadMineRaces(const QSqlDatabase &db);
// Every rank of every race, by id; ranksOf() picks one race's.
QVector<Rank> loadRanks(const QSqlDatabase &db);
QVector<Rank> ranksOf(const QVector<Rank> &ranks, int raceId);
// Every ware name, by Russian name.
QVector<WareName> loadWareNames(const QSqlDatabase &db);
// The wares a mine may produce (2023, 2033) and consume (2013), each with its name.
QVector<WareName> loadProductWares(const QSqlDatabase &db);
QVector<WareName> loadResourceWares(const QSqlDatabase &db);
// The names that ore and silicon mines carry, one entry per name and product.
QVector<MineName> loadMineNames(const QSqlDatabase &db);

// Look-ups by key: the first row in list order, or nullptr.
const NamedRow *findNamed(const QVector<NamedRow> &rows, const QVariant &id);
const WareName *findWare(const QVector<WareName> &wares, const QVariant &wareId);
const Rank *findRankByNotor(const QVector<Rank> &ranks, const QVariant &raceId, const QVariant &notor);

} // namespace korvalt::mines

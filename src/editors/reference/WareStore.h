#pragma once

#include "editors/production/RuleText.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

// The rules of the wares: a ware is one WARE_ID row and one WARE_NAME row with the
// same game number. The checks of a ware in the order the editor makes them, its
// writes (both tables together) and the delete guard.
namespace korvalt::wares {

// The ware types, in the order the editor lists them.
QStringList wareTypes();

struct Ware
{
    int id = 0;     // WARE_ID.ID
    int idWare = 0; // the game number
    QVariant min1;  // prices as end product; NULL stays NULL
    QVariant avg1;
    QVariant max1;
    QVariant size;
    QVariant type;
    QVariant min2; // prices as secondary resource (0 or NULL: none)
    QVariant avg2;
    QVariant max2;
};

struct WareName
{
    int id = 0; // WARE_NAME.ID
    int idWare = 0;
    QVariant rus;
    QVariant eng;
};

// Every ware by game number; every name row by game number (then by key).
QVector<Ware> loadWares(const QSqlDatabase &db);
QVector<WareName> loadWareNames(const QSqlDatabase &db);

// The name row of a game number: the first one that has it; -1 when none.
int findNameRow(const QVector<WareName> &names, int idWare);

// The name in the interface language's column; nothing when that column is NULL.
std::optional<QString> nameIn(const WareName &name, const QString &languageCode);

// A price cell of the grid: the end-product price, or "end / secondary" when the
// secondary price is set (not NULL, not 0). singleWhenEqual: one price also when
// both are the same (the average column).
QString priceCell(const QVariant &endProduct, const QVariant &secondary, bool singleWhenEqual);

// A number box as the checks leave it: blank or negative gives "0", leading zeros
// go ("007" -> "7"). ok: a whole number of at least 1. A text that is no whole
// number fitting in 32 bits is left as typed and not ok.
struct NumberCheck
{
    QString text;
    bool ok = false;
};
NumberCheck normaliseNumber(const QString &text);

// The boxes of the editing box, as typed.
struct WareInput
{
    QString name;
    QString min;
    QString avg;
    QString max;
    QString min2;
    QString avg2;
    QString max2;
    QString size;
    QString type; // empty: no type chosen
};

enum class WareError {
    None,
    EmptyName, // nothing left after trimming the blanks
    BadMin,    // the minimum price as end product is below 1
    BadAvg,
    BadMax,
    BadMin2, // the minimum price as secondary resource is no number, or a set one below 1
    BadAvg2, // with a secondary minimum set
    BadMax2,
    BadSize,
    NoType,
    MinAboveAvg,   // the minimum price as end product is above the average
    AvgAboveMax,   // the average price as end product is above the maximum
    Min2AboveAvg2, // the same for the prices as secondary resource
    Avg2AboveMax2,
    NameTaken,  // another ware has the name in either language
    KeysUsedUp, // a new key, or its game number, would pass the largest number
    NotFound    // the ware or its name row is gone
};

// The refusal of each rule as the window shows it (section "frmWare"); NotFound
// is no refusal: the window shows the tables as they are.
const editors::RuleText &ruleText(WareError error);

struct WareCheck
{
    WareError error = WareError::None;
    WareInput values; // the boxes as the checks leave them
};

// The checks without the database, in their order; the first rule broken. A
// secondary minimum of 0 (or blank) means the ware has no secondary prices: all
// three become "0". Each set of prices runs minimum <= average <= maximum.
WareCheck checkWare(const WareInput &input);

// True when some ware has this name in RUS or ENG (whole text, letter case ignored).
bool nameTaken(const QSqlDatabase &db, const QString &name);

struct SaveResult
{
    WareError error = WareError::None;
    WareInput values;
    int id = 0; // WARE_ID.ID of the saved ware
};

// A new ware: the key is the largest key plus one, the game number the key plus
// 20000, the name in both columns; both rows in one go. Refused when the key or
// the game number would pass the largest number.
SaveResult addWare(const QSqlDatabase &db, const QString &languageCode, const WareInput &input);
// A changed ware: the prices, size and type, the interface language's name column
// and the other one only while it is NULL. A name another ware has is refused,
// unless it is the ware's present name up to letter case and blanks.
SaveResult updateWare(const QSqlDatabase &db, const QString &languageCode, int wareId,
                      const WareInput &input);

// True when a station type produces the ware.
bool isProduced(const QSqlDatabase &db, int idWare);

enum class DeleteResult { Deleted, Produced, NameMissing, NotFound };
// Deletes the ware's WARE_ID row and its name row together; refused while a
// station type produces it or when its name row is missing.
DeleteResult deleteWare(const QSqlDatabase &db, int wareId);

} // namespace korvalt::wares

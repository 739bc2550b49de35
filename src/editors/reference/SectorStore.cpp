/*
 * Checks a typed sector, writes it to the SECTORS table and reads the sectors back for the editor.
 * checkSector needs no database; addSector and updateSector run it first, then, inside one
 * Transaction, test the existing row, the position and the key, and reach commit() only when every
 * test passes. A name goes into the interface language's column and into the other one only while
 * that is NULL; a new sector gets it in both columns.
 */
#include "editors/reference/SectorStore.h"

#include "editors/production/NewKeys.h"

#include "base/Database.h"
#include "base/Game.h"

#include <QSqlQuery>

namespace korvalt::sectors {

namespace {

QString otherNameColumn(const QString &column)
{
    // Anything but SECTOR_NAME_RUS gives SECTOR_NAME_RUS.
    return column == QLatin1String("SECTOR_NAME_RUS") ? QStringLiteral("SECTOR_NAME_ENG")
                                                      : QStringLiteral("SECTOR_NAME_RUS");
}

// Whether a sector other than `self` lies at X, Y.
bool positionTaken(const QSqlDatabase &db, int x, int y, std::optional<int> self)
{
    // With no self the bound value is an int NULL, and ID IS NOT NULL counts every sector at X, Y;
    // with self, that sector's own row is left out, so a sector may keep its place.
    return intOr0(scalar(db,
                         QStringLiteral("SELECT count(*) FROM SECTORS WHERE X = ? AND Y = ? AND ID IS NOT ?"),
                         {x, y, self ? QVariant(*self) : QVariant(QMetaType::fromType<int>())})) > 0;
}

} // namespace

const editors::RuleText &ruleText(SectorError error)
{
    // clang-format off
    static const editors::RuleRow<SectorError> rules[] = {
        {SectorError::BadX, {"txt022", nullptr, "txtX", true}},
        {SectorError::BadY, {"txt023", nullptr, "txtY", true}},
        {SectorError::NoRace, {"txt015", nullptr, "cboRaces"}},
        {SectorError::EmptyName, {"txt016", nullptr, "txtSectorName", true}},
        {SectorError::NoSun, {"txt020", nullptr, "cboSun"}},
        {SectorError::PositionTaken, {"txt017", nullptr, "txtX"}},
        {SectorError::KeysUsedUp, {"txt024"}},
    };
    // clang-format on
    return editors::ruleText(rules, error);
}

QStringList sunlightItems()
{
    // Five entries; checkSector accepts sun indexes 0 to 4 from this list's size.
    return {QStringLiteral("0"), QStringLiteral("100"), QStringLiteral("150"), QStringLiteral("300"),
            QStringLiteral("400")};
}

QVector<Sector> loadSectors(const QSqlDatabase &db)
{
    QVector<Sector> sectors;
    // Ordered by X, then Y, then ID, so sectors at one position keep a fixed order.
    QSqlQuery q = exec(db, QStringLiteral("SELECT ID, X, Y, ID_RACE, SECTOR_NAME_RUS, SECTOR_NAME_ENG, SUN "
                                          "FROM SECTORS ORDER BY X, Y, ID"));
    while (q.next()) {
        sectors.append(Sector{strictInt(q.value(0), "sector id"), q.value(1), q.value(2), q.value(3),
                              q.value(4), q.value(5), q.value(6)});
    }
    return sectors;
}

std::optional<QString> nameIn(const Sector &sector, const QString &languageCode)
{
    // The English value is taken only when sectorNameColumn names SECTOR_NAME_ENG; every other
    // language reads the Russian column.
    const QVariant &value =
        sectorNameColumn(languageCode) == QLatin1String("SECTOR_NAME_ENG") ? sector.nameEng : sector.nameRus;
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

std::optional<QString> normaliseCoordinate(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("0");
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    if (!ok)
        return std::nullopt;
    // "-3" gives "0" and "007" gives "7"; "abc" and "99999999999" already failed toInt above.
    return QString::number(value < 0 ? 0 : value);
}

SectorCheck checkSector(const SectorInput &input)
{
    SectorCheck check;
    // The boxes start as typed, so a check that stops leaves the later values unchanged, e.g. a
    // bad Y keeps the name untrimmed but X already normalised.
    check.x = input.x;
    check.y = input.y;
    check.name = input.name;

    const std::optional<QString> x = normaliseCoordinate(input.x);
    if (!x) {
        check.error = SectorError::BadX;
        return check;
    }
    check.x = *x;
    const std::optional<QString> y = normaliseCoordinate(input.y);
    if (!y) {
        check.error = SectorError::BadY;
        return check;
    }
    check.y = *y;
    // An invalid or NULL race id both mean no owner.
    if (!input.raceId.isValid() || input.raceId.isNull()) {
        check.error = SectorError::NoRace;
        return check;
    }
    check.name = input.name.trimmed();
    if (check.name.isEmpty()) {
        check.error = SectorError::EmptyName;
        return check;
    }
    // -1, the nothing-chosen value, and 5 or more are both refused.
    if (input.sun < 0 || input.sun >= sunlightItems().size()) {
        check.error = SectorError::NoSun;
        return check;
    }
    return check;
}

SaveResult addSector(const QSqlDatabase &db, const QString &languageCode, const SectorInput &input)
{
    Q_UNUSED(languageCode) // a new sector has the name in both columns
    SaveResult result;
    result.check = checkSector(input);
    result.error = result.check.error;
    if (result.error != SectorError::None)
        return result;
    const int x = result.check.x.toInt();
    const int y = result.check.y.toInt();
    Transaction transaction(db);
    // With std::nullopt every sector at the position counts.
    if (positionTaken(db, x, y, std::nullopt)) {
        result.error = SectorError::PositionTaken;
        return result;
    }
    // newKey gives nothing when the next key would pass the largest number; the sector is then
    // refused with KeysUsedUp.
    const std::optional<int> id = editors::newKey(db, QStringLiteral("SECTORS"), QStringLiteral("ID"));
    if (!id) {
        result.error = SectorError::KeysUsedUp;
        return result;
    }
    result.id = *id;
    // The trimmed name fills both name columns; the sun is stored as its index.
    exec(db,
         QStringLiteral("INSERT INTO SECTORS (ID, X, Y, ID_RACE, SECTOR_NAME_RUS, SECTOR_NAME_ENG, SUN) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?)"),
         {result.id, x, y, input.raceId.toInt(), result.check.name, result.check.name, input.sun});
    transaction.commit();
    return result;
}

SaveResult updateSector(const QSqlDatabase &db, const QString &languageCode, int sectorId,
                        const SectorInput &input)
{
    SaveResult result;
    result.id = sectorId;
    result.check = checkSector(input);
    result.error = result.check.error;
    if (result.error != SectorError::None)
        return result;
    // Column names come from the fixed pair only.
    const QString column = sectorNameColumn(languageCode);
    const QString other = otherNameColumn(column);
    const int x = result.check.x.toInt();
    const int y = result.check.y.toInt();
    Transaction transaction(db);
    // A missing sector is reported before the position test.
    if (scalar(db, QStringLiteral("SELECT ID FROM SECTORS WHERE ID = ?"), {sectorId}).isNull()) {
        result.error = SectorError::NotFound;
        return result;
    }
    if (positionTaken(db, x, y, sectorId)) {
        result.error = SectorError::PositionTaken;
        return result;
    }
    exec(db,
         QStringLiteral("UPDATE SECTORS SET X = ?, Y = ?, ID_RACE = ?, %1 = ?, SUN = ? WHERE ID = ?")
             .arg(column),
         {x, y, input.raceId.toInt(), result.check.name, input.sun, sectorId});
    // The other language's name is written only where it is still NULL.
    exec(db, QStringLiteral("UPDATE SECTORS SET %1 = ? WHERE ID = ? AND %1 IS NULL").arg(other),
         {result.check.name, sectorId});
    transaction.commit();
    return result;
}

bool deleteSector(const QSqlDatabase &db, int sectorId)
{
    QSqlQuery q = exec(db, QStringLiteral("DELETE FROM SECTORS WHERE ID = ?"), {sectorId});
    // True only when a row was removed; a missing id gives false.
    return q.numRowsAffected() > 0;
}

} // namespace korvalt::sectors

/*
 * Reads and writes the solar plant cycle table SOLAR_CICL and carries its edits on to the FABS_ID
 * plant types and the COMPLEX rows. Rows come in through rowFrom in one fixed column order. When a
 * row has no amounts of its own, the amounts the window shows fall back to the plant type of the
 * row's class. saveSolarCycle first runs checkSolarInput, then reloads the row so the class and
 * sunlight it spreads by come from the database, not from the caller. It does every write in one
 * transaction, committed only after each affected complex has passed the size check.
 * deleteSolarSize runs checkDeleteSolarSize inside its own transaction, so the check and the
 * deletes see the same rows.
 */
#include "editors/production/SolarStore.h"

#include "base/Cycle.h"
#include "base/Database.h"
#include "base/Game.h"
#include "base/Keys.h"
#include "base/LanguageFile.h"
#include "editors/production/TypeNames.h"

#include <QSqlQuery>

namespace korvalt::solar {

namespace {

// A NULL of QString type, so a bound parameter reaches the statement as NULL rather than as text;
// in a `FAB_SIZE = ?` test it then matches no row.
QVariant nullText()
{
    return QVariant(QMetaType::fromType<QString>());
}

// A typed amount counts only when, after trimming, it parses as a whole number above zero: " 12 "
// gives 12, while "0", "-3" or "12a" give nothing.
std::optional<int> filledAmount(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value <= 0)
        return std::nullopt;
    return value;
}

// Takes the six columns in the order that both SOLAR_CICL selects list them; only the id is forced
// to an int by strictInt, and the rest stay QVariants so NULLs survive.
SolarRow rowFrom(const QSqlQuery &q)
{
    return SolarRow{
        strictInt(q.value(0), "SOLAR_CICL.ID"), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)};
}

// The power class of a row as the statements match it; NULL for a row without one,
// which then matches no other row.
QVariant classValue(const SolarRow &row)
{
    const QString powerClass = textOrEmpty(row.fabSize);
    return powerClass.isEmpty() ? nullText() : QVariant(powerClass);
}

} // namespace

QStringList sizeItems()
{
    return {QStringLiteral("L"), QStringLiteral("M"), QStringLiteral("XL"), QStringLiteral("XXL"),
            QStringLiteral("XXXL")};
}

QStringList sunlightTexts()
{
    return {QStringLiteral("0"), QStringLiteral("100"), QStringLiteral("150"), QStringLiteral("300"),
            QStringLiteral("400")};
}

QString sunlightText(const QVariant &sun)
{
    if (sun.isNull())
        return QString();
    // toLongLong only tests that the value is a number; intOr0 then takes the index, and
    // QStringList::value gives an empty text out of range: 3 gives "300", 7 gives empty.
    bool ok = false;
    sun.toLongLong(&ok);
    return ok ? sunlightTexts().value(intOr0(sun)) : QString();
}

int referenceSunIndex(const QString &gameVariant)
{
    // Comes from gameRules for the variant; saveSolarCycle compares a row's sunlight with it to
    // decide whether the plant types take the cycle.
    return gameRules(gameVariant).defaultSunIndex;
}

QVector<SolarRow> loadSolarRows(const QSqlDatabase &db)
{
    QVector<SolarRow> rows;
    // Sorted by ID first, so FAB_SIZE and SUN only order rows that share an id.
    QSqlQuery q = exec(db, QStringLiteral("SELECT ID, FAB_SIZE, SUN, CICL, SHTUK_CICL, CRISTAL_CICL "
                                          "FROM SOLAR_CICL ORDER BY ID, FAB_SIZE, SUN"));
    while (q.next())
        rows.append(rowFrom(q));
    return rows;
}

std::optional<SolarRow> loadSolarRow(const QSqlDatabase &db, int id)
{
    QSqlQuery q = exec(db,
                       QStringLiteral("SELECT ID, FAB_SIZE, SUN, CICL, SHTUK_CICL, CRISTAL_CICL "
                                      "FROM SOLAR_CICL WHERE ID = ?"),
                       {id});
    // No row with that id gives nothing, which the save and the delete report as Gone.
    if (!q.next())
        return std::nullopt;
    return rowFrom(q);
}

QVector<PlantType> loadPlantTypes(const QSqlDatabase &db, const QString &gameVariant)
{
    QVector<PlantType> types;
    // Selects only the types under this variant's solar plant name id, sorted by race and then id,
    // so plantTypeOf returns the first of these that carries the class.
    QSqlQuery q = exec(db,
                       QStringLiteral("SELECT ID, ID_RACE, M_L_XL, CICL, SHTUK, SHTUK_RES1 FROM FABS_ID "
                                      "WHERE ID_NAME = ? ORDER BY ID_RACE, ID"),
                       {gameRules(gameVariant).solarPlantNameId});
    while (q.next())
        types.append(
            PlantType{intOr0(q.value(0)), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)});
    return types;
}

const PlantType *plantTypeOf(const QVector<PlantType> &types, const QString &powerClass)
{
    for (const PlantType &type : types) {
        // The comparison is exact and case-sensitive; a type with a NULL class never matches, not
        // even an empty class text.
        if (!type.powerClass.isNull() && type.powerClass.toString() == powerClass)
            return &type;
    }
    return nullptr;
}

QVariant cellsShown(const SolarRow &row, const QVector<PlantType> &types, const QString &powerClass)
{
    // Only a NULL amount falls back to the class's plant type; with no such type the result is an
    // invalid QVariant.
    if (!row.cells.isNull())
        return row.cells;
    const PlantType *type = plantTypeOf(types, powerClass);
    return type ? type->units : QVariant();
}

QVariant crystalsShown(const SolarRow &row, const QVector<PlantType> &types, const QString &powerClass)
{
    if (!row.crystals.isNull())
        return row.crystals;
    const PlantType *type = plantTypeOf(types, powerClass);
    return type ? type->resources : QVariant();
}

// Each rule maps to a text key and the name of the control it concerns; both TooLarge rules share
// one text but name different fields.
const editors::RuleText &ruleText(SolarRule rule)
{
    // clang-format off
    static const editors::RuleRow<SolarRule> rules[] = {
        {SolarRule::Cycle, {"txt002", nullptr, "txtCicl"}},
        {SolarRule::Cells, {"txt004", nullptr, "txtShtCiclProd"}},
        {SolarRule::Crystals, {"txt005", nullptr, "txtShtCiclRes"}},
        {SolarRule::CellsTooLarge, {"txt023", nullptr, "txtShtCiclProd"}},
        {SolarRule::CrystalsTooLarge, {"txt023", nullptr, "txtShtCiclRes"}},
    };
    // clang-format on
    return editors::ruleText(rules, rule);
}

// The checks run in field order, and only the first one that fails is reported.
SolarRule checkSolarInput(const std::optional<int> &cycleSeconds, const QString &cells,
                          const QString &crystals)
{
    // A cycle of no time would stop every plant of the class.
    if (!cycleSeconds || *cycleSeconds <= 0)
        return SolarRule::Cycle;
    if (!filledAmount(cells))
        return SolarRule::Cells;
    if (!filledAmount(crystals))
        return SolarRule::Crystals;
    return SolarRule::None;
}

SaveResult saveSolarCycle(const QSqlDatabase &db, const QString &gameVariant, int rowId,
                          const std::optional<int> &cycleSeconds, const QString &cells,
                          const QString &crystals)
{
    SaveResult result;
    result.rule = checkSolarInput(cycleSeconds, cells, crystals);
    if (result.rule != SolarRule::None) {
        result.status = SaveStatus::Refused;
        return result;
    }
    // The row is read again here, so a row deleted meanwhile gives Gone before anything is
    // written.
    const std::optional<SolarRow> row = loadSolarRow(db, rowId);
    if (!row) {
        result.status = SaveStatus::Gone;
        return result;
    }
    const bool reunion = isReunion(gameVariant);
    // Both dereferences hold because checkSolarInput has just passed.
    const int cellCount = *filledAmount(cells);
    const int crystalCount = *filledAmount(crystals);
    const QString cycle = cycleText(*cycleSeconds);
    // With no class this is NULL, so `FAB_SIZE = ?` below matches no other row, and the FABS_ID
    // and COMPLEX statements on the class match nothing.
    const QVariant powerClass = classValue(*row);
    // An int NULL when the row has no sunlight, so `SUN = ?` matches nothing and only the row
    // itself takes the cycle.
    const QVariant sun =
        row->sun.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(intOr0(row->sun));

    Transaction transaction(db);
    // Terran Conflict keeps one pair of amounts per class, Reunion one per row.
    if (reunion)
        exec(db, QStringLiteral("UPDATE SOLAR_CICL SET SHTUK_CICL = ?, CRISTAL_CICL = ? WHERE ID = ?"),
             {cellCount, crystalCount, rowId});
    else
        exec(db,
             QStringLiteral(
                 "UPDATE SOLAR_CICL SET SHTUK_CICL = ?, CRISTAL_CICL = ? WHERE ID = ? OR FAB_SIZE = ?"),
             {cellCount, crystalCount, rowId, powerClass});
    // The cycle belongs to the sunlight, whatever the class.
    exec(db, QStringLiteral("UPDATE SOLAR_CICL SET CICL = ? WHERE ID = ? OR SUN = ?"), {cycle, rowId, sun});

    const int plantName = gameRules(gameVariant).solarPlantNameId;
    // The plant types take the cycle only from a row at the variant's reference sunlight; their
    // amounts, below, are written from a row at any sunlight.
    if (!row->sun.isNull() && intOr0(row->sun) == referenceSunIndex(gameVariant))
        exec(db, QStringLiteral("UPDATE FABS_ID SET CICL = ? WHERE ID_NAME = ? AND M_L_XL = ?"),
             {cycle, plantName, powerClass});
    exec(db, QStringLiteral("UPDATE FABS_ID SET SHTUK = ?, SHTUK_RES1 = ? WHERE ID_NAME = ? AND M_L_XL = ?"),
         {cellCount, crystalCount, plantName, powerClass});

    // One complex of this class: its id, whether it stands in the edited row's sunlight, and its
    // plant count.
    struct Plant
    {
        int id;
        bool sameSun;
        int count;
    };
    QVector<Plant> plants;
    {
        // Another type that makes energy cells in this class keeps its own figures.
        const editors::RowCondition own =
            editors::notOfAnotherType(plantName, textOrEmpty(row->fabSize), false);
        // The placeholders bind in order: the ware, the class, then the condition's values in the
        // order they stand at %1.
        QSqlQuery q =
            exec(db,
                 QStringLiteral("SELECT ID, SUN, COL_VO_FABRIC FROM COMPLEX "
                                "WHERE ID_PRODUCT = ? AND FAB_SIZE = ? COLLATE UNICASE AND %1 ORDER BY ID")
                     .arg(own.sql),
                 QVariantList{SolarWareId, powerClass} + own.values);
        while (q.next()) {
            // Both sunlights must be set and equal; a NULL on either side counts as another
            // sunlight.
            const bool sameSun = !q.value(1).isNull() && !sun.isNull() && intOr0(q.value(1)) == intOr0(sun);
            plants.append(Plant{intOr0(q.value(0)), sameSun, intOr0(q.value(2))});
        }
    }
    // In Reunion a plant in another sunlight has amounts of its own.
    plants.removeIf([reunion](const Plant &plant) { return reunion && !plant.sameSun; });
    // Every complex is checked before any is written, so one product that is too large refuses the
    // whole save; cells are tested before crystals.
    for (const Plant &plant : plants) {
        result.rule = !productFits(cellCount, plant.count)      ? SolarRule::CellsTooLarge
                      : !productFits(crystalCount, plant.count) ? SolarRule::CrystalsTooLarge
                                                                : SolarRule::None;
        if (result.rule != SolarRule::None) {
            result.status = SaveStatus::Refused;
            return result; // the transaction goes back: nothing is written
        }
    }
    for (const Plant &plant : plants) {
        if (plant.sameSun)
            exec(db, QStringLiteral("UPDATE COMPLEX SET CICL = ? WHERE ID = ?"), {cycle, plant.id});
        exec(db, QStringLiteral("UPDATE COMPLEX SET SHTUK = ?, SHTUK_RES1 = ? WHERE ID = ?"),
             {cellCount * plant.count, crystalCount * plant.count, plant.id});
        // Counts the complexes written, not the statements.
        ++result.complexRows;
    }
    transaction.commit();
    return result;
}

QString plantTitle(const QSqlDatabase &db, const QString &gameVariant, const SolarRow &row,
                   const QString &languageCode)
{
    const QString column = languageColumn(languageCode); // RUS or ENG only
    QString title =
        textOrEmpty(scalar(db, QStringLiteral("SELECT %1 FROM FABS_NAME WHERE ID_FABS = ?").arg(column),
                           {gameRules(gameVariant).solarPlantNameId}));
    // With class M the title is the name, a blank and M; with no class it is the name alone.
    const QString powerClass = textOrEmpty(row.fabSize);
    if (!powerClass.isEmpty())
        title += QLatin1Char(' ') + powerClass;
    return title;
}

DeleteRefusal checkDeleteSolarSize(const QSqlDatabase &db, const QString &gameVariant, int rowId)
{
    const std::optional<SolarRow> row = loadSolarRow(db, rowId);
    if (!row)
        return DeleteRefusal::Gone;
    const int lastBuiltIn = gameRules(gameVariant).lastBuiltInSolarId;
    // No row that came with the database goes, neither this one nor one of its class.
    const int builtInOfClass = intOr0(scalar(
        db, QStringLiteral("SELECT count(*) FROM SOLAR_CICL WHERE ID <= ? AND IFNULL(FAB_SIZE, '') = ?"),
        {lastBuiltIn, textOrEmpty(row->fabSize)}));
    // Refused when the row itself is built in, or when any built-in row shares its class; IFNULL
    // makes a NULL FAB_SIZE compare as empty text.
    if (rowId <= lastBuiltIn || builtInOfClass > 0)
        return DeleteRefusal::BuiltIn;
    // Complexes are found by their name text, so the titles in both languages are looked up, each
    // compared with the UNICASE collation.
    const QString rus = plantTitle(db, gameVariant, *row, LanguageRussian);
    const QString eng = plantTitle(db, gameVariant, *row, LanguageEnglish);
    // A row of another type that reads alike doesn't count.
    const editors::RowCondition own =
        editors::notOfAnotherType(gameRules(gameVariant).solarPlantNameId, textOrEmpty(row->fabSize), false);
    const int used = intOr0(
        scalar(db,
               QStringLiteral("SELECT count(*) FROM COMPLEX "
                              "WHERE (NAME_FABS = ? COLLATE UNICASE OR NAME_FABS = ? COLLATE UNICASE) AND %1")
                   .arg(own.sql),
               QVariantList{rus, eng} + own.values));
    // Any such complex blocks the delete; the built-in check always runs first.
    return used > 0 ? DeleteRefusal::InUse : DeleteRefusal::None;
}

DeleteRefusal deleteSolarSize(const QSqlDatabase &db, const QString &gameVariant, int rowId)
{
    // The check runs inside the transaction, so the rows it sees are the rows the deletes remove.
    Transaction transaction(db);
    const DeleteRefusal refusal = checkDeleteSolarSize(db, gameVariant, rowId);
    // A refusal returns before commit, as in saveSolarCycle.
    if (refusal != DeleteRefusal::None)
        return refusal;
    // The check has just found this row, so the dereference holds.
    const SolarRow row = *loadSolarRow(db, rowId);
    // Every row of the class goes, not only the chosen one; through IFNULL a row without a class
    // takes every row without a class with it.
    exec(db, QStringLiteral("DELETE FROM SOLAR_CICL WHERE IFNULL(FAB_SIZE, '') = ?"),
         {textOrEmpty(row.fabSize)});
    // Only the solar power plant's own types: another station that makes energy cells stays.
    exec(db, QStringLiteral("DELETE FROM FABS_ID WHERE ID_WARE = ? AND ID_NAME = ? AND M_L_XL = ?"),
         {SolarWareId, gameRules(gameVariant).solarPlantNameId, classValue(row)});
    transaction.commit();
    return DeleteRefusal::None;
}

} // namespace korvalt::solar

/*
 * Checks, inserts, updates and deletes mine station types, and carries their figures over to the
 * COMPLEX rows built from them. saveMine reloads the edited row, runs checkMine against lists
 * freshly read from the database, and then inserts or updates inside one transaction. An update
 * writes the shared figures to every same-type row and then calls rescaleComplexMines, whose
 * refusal makes saveMine return before commit. deleteMine runs checkDeleteMine inside its own
 * transaction, then removes the name row once nothing carries it. ruleText maps each refusal to
 * its message keys and the form fields it concerns.
 */
#include "editors/production/MineStore.h"

#include "base/Cycle.h"
#include "base/Database.h"
#include "base/Game.h"
#include "base/Keys.h"
#include "base/LanguageFile.h"
#include "editors/production/NewKeys.h"
#include "planner/MineCycle.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace korvalt::mines {

namespace {

// The four mine products, for statements that keep to mine rows.
const QString MineWareList =
    QStringLiteral("%1, %2, %3, %4").arg(OreWareId).arg(SiliconWareId).arg(NividiumWareId).arg(IceWareId);

// A NULL that carries the QString type, so bound NULL text columns keep a string type rather than
// an invalid QVariant.
QVariant nullText()
{
    return QVariant(QMetaType::fromType<QString>());
}

// NULL and an empty string both mean a mine has no power class.
bool hasClass(const QVariant &powerClass)
{
    return !textOrEmpty(powerClass).isEmpty();
}

// A NULL stored id never matches, not even id 0.
bool sameId(const QVariant &stored, int id)
{
    return !stored.isNull() && intOr0(stored) == id;
}

// Every other MineCheck field keeps its default.
MineCheck refusal(MineRule rule, const QString &trimmedName = QString())
{
    MineCheck check;
    check.rule = rule;
    check.trimmedName = trimmedName;
    return check;
}

// The name rules of a new mine whose name is already a station type name.
MineCheck checkKnownName(const MineForm &form, int nameId, const QVector<MineRow> &mines)
{
    // With no mines loaded at all, any known name passes, with or without a class.
    if (mines.isEmpty())
        return {};
    // checkMine refuses a form without a race before it gets here, and the dereference relies on
    // that.
    const int raceId = *form.raceId;
    // The first mine of the name, in loadMines order (race, name, class, id), decides whether the
    // name is one that carries classes.
    const MineRow *first = nullptr;
    for (const MineRow &mine : mines) {
        if (sameId(mine.idName, nameId)) {
            first = &mine;
            break;
        }
    }
    // With a class, the form is refused in two cases. The first is when this race already has the
    // name in that class, compared case-insensitively, so "xl" clashes with "XL". The second is
    // when the name's first mine has no class.
    if (form.powerClass) {
        for (const MineRow &mine : mines) {
            if (sameId(mine.idName, nameId) && sameId(mine.idRace, raceId) &&
                textOrEmpty(mine.powerClass).compare(*form.powerClass, Qt::CaseInsensitive) == 0)
                return refusal(MineRule::ClassTaken);
        }
        if (!first || !hasClass(first->powerClass))
            return refusal(MineRule::ClassNotForName);
        return {};
    }
    // Without a class, a name whose mines carry classes is refused, and so is a name this race
    // already has.
    if (first && hasClass(first->powerClass))
        return refusal(MineRule::ClassNeeded);
    for (const MineRow &mine : mines) {
        if (sameId(mine.idName, nameId) && sameId(mine.idRace, raceId))
            return refusal(MineRule::MineExists);
    }
    return {};
}

// With no rank chosen, the stored points are DefaultReputation.
QVariant notorOf(const MineForm &form)
{
    return form.rankNotor.isNull() ? QVariant(DefaultReputation) : QVariant(intOr0(form.rankNotor));
}

// checkMine has already refused empty or non-positive fields, so 0 here is only a fallback.
int number(const QString &text)
{
    return filledNumber(text).value_or(0);
}

// The new mine's FABS_ID row (and its FABS_NAME row for a new name); 0 when a new
// key would pass the largest number.
int insertMine(const QSqlDatabase &db, const MineForm &form, const QString &trimmedName)
{
    // Both keys are taken before anything is written. When no new name is needed, newNameId holds
    // 0, which is not an empty optional, so the check below fails only when a key really is
    // lacking.
    const std::optional<int> id = editors::newKey(db, QStringLiteral("FABS_ID"), QStringLiteral("ID"));
    const std::optional<int> newNameId =
        form.newName ? editors::newKey(db, QStringLiteral("FABS_NAME"), QStringLiteral("ID_FABS")) : 0;
    // saveMine turns this 0 into KeysUsedUp.
    if (!id || !newNameId)
        return 0;
    int nameId = intOr0(form.nameId);
    if (form.newName) {
        nameId = *newNameId;
        // A new name row gets the same trimmed text in both languages.
        exec(db, QStringLiteral("INSERT INTO FABS_NAME (ID_FABS, ENG, RUS) VALUES (?, ?, ?)"),
             {nameId, trimmedName, trimmedName});
    }
    // CICL is always StoredMineCycle, and M_L_XL is a typed NULL when there is no class. The
    // optional fields are dereferenced because checkMine refused the form if any was empty.
    exec(db,
         QStringLiteral(
             "INSERT INTO FABS_ID (ID, ID_NAME, ID_RACE, VOLUME, PRICE_FAB, NOTOR_BUY, CICL, ID_WARE, "
             "SHTUK, SCLAD, RES1_ID_WARE, SHTUK_RES1, SCLAD_RES1, M_L_XL, ID_IMAGE, SECTORS_BUY) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {*id, nameId, *form.raceId, number(form.size), number(form.price), notorOf(form), StoredMineCycle,
          *form.productWareId, number(form.productUnits), number(form.productStorage), *form.resourceWareId,
          number(form.resourceUnits), number(form.resourceStorage),
          form.powerClass ? QVariant(*form.powerClass) : nullText(), *form.icon, form.sectorIds});
    return *id;
}

// Writes the box into every race's row of the mine's name and power class (the price
// and the sectors into the edited race's rows only), then rescales the complexes.
RescaleResult updateMine(const QSqlDatabase &db, const MineForm &form, const MineRow &edited)
{
    // IFNULL(M_L_XL, '') in the statements makes a NULL class and an empty one match the same
    // mines.
    const QString powerClass = textOrEmpty(edited.powerClass);
    // The same type is the edited row plus every mine-ware row with the same name and class, of
    // any race.
    const QString sameType = QStringLiteral("(ID = ? OR (ID_WARE IN (%1) AND ID_NAME = ? AND "
                                            "IFNULL(M_L_XL, '') = ?))")
                                 .arg(MineWareList);
    // These figures are shared by every race's mine of the type.
    exec(db,
         QStringLiteral("UPDATE FABS_ID SET VOLUME = ?, NOTOR_BUY = ?, CICL = ?, SHTUK = ?, SCLAD = ?, "
                        "SHTUK_RES1 = ?, SCLAD_RES1 = ?, ID_IMAGE = ? WHERE ") +
             sameType,
         {number(form.size), notorOf(form), StoredMineCycle, number(form.productUnits),
          number(form.productStorage), number(form.resourceUnits), number(form.resourceStorage), *form.icon,
          edited.id, edited.idName, powerClass});
    // The extra ID_RACE test keeps price and sectors to the edited race's rows.
    exec(db,
         QStringLiteral(
             "UPDATE FABS_ID SET PRICE_FAB = ?, SECTORS_BUY = ? WHERE ID = ? OR (ID_WARE IN (%1) AND "
             "ID_NAME = ? AND IFNULL(M_L_XL, '') = ? AND ID_RACE = ?)")
             .arg(MineWareList),
         {number(form.price), form.sectorIds, edited.id, edited.idName, powerClass, edited.idRace});
    // The row is re-read so the rescale works from the values just stored; if it has vanished,
    // nothing is rescaled.
    const std::optional<MineRow> stored = loadMine(db, edited.id);
    return stored ? rescaleComplexMines(db, *stored) : RescaleResult();
}

// The two names (Russian, English) of a station type name row with the power class
// appended; nothing when the name row is missing.
std::optional<std::pair<QVariant, QVariant>> complexNames(const QSqlDatabase &db, const MineRow &mine)
{
    // A mine without a name id, or whose name row is missing, has no complex names.
    if (mine.idName.isNull())
        return std::nullopt;
    QSqlQuery q = exec(db, QStringLiteral("SELECT RUS, ENG FROM FABS_NAME WHERE ID_FABS = ?"), {mine.idName});
    if (!q.next())
        return std::nullopt;
    // For example, a name "Ore Mine" with class "XL" gives "Ore Mine XL"; a NULL name stays a
    // typed NULL.
    const QString suffix =
        hasClass(mine.powerClass) ? QLatin1Char(' ') + mine.powerClass.toString() : QString();
    auto withClass = [&](const QVariant &name) {
        return name.isNull() ? nullText() : QVariant(name.toString() + suffix);
    };
    return std::make_pair(withClass(q.value(0)), withClass(q.value(1)));
}

// The COMPLEX rows that no other station type claims (TypeNames.h).
editors::RowCondition ownRows(const MineRow &mine)
{
    return editors::notOfAnotherType(mine.idName, textOrEmpty(mine.powerClass), true);
}

} // namespace

// Entries pair each rule with its message keys and form fields. The three too-large rules share
// one message key but point at different fields, and KeysUsedUp names no field.
const editors::RuleText &ruleText(MineRule rule)
{
    // clang-format off
    static const editors::RuleRow<MineRule> rules[] = {
        {MineRule::NoRace, {"txt002", nullptr, "cboRace"}},
        {MineRule::NoName, {"txt005", nullptr, "cboName"}},
        {MineRule::NameTaken, {"txt006", nullptr, "cboName", false, {"cboName"}}},
        {MineRule::ClassTaken, {"txt007", "txt008", "cboXL", false, {"cboXL"}}},
        {MineRule::ClassNotForName, {"txt009", nullptr, "cboName", false, {"cboXL"}}},
        {MineRule::ClassNeeded, {"txt010", nullptr, "cboXL", false, {"cboXL"}}},
        {MineRule::MineExists, {"txt011", nullptr, "cboName", false, {"cboName", "cboXL"}}},
        {MineRule::ReadsAsAnother, {"txt062", "txt063", "cboName"}},
        {MineRule::NoIcon, {"txt012", nullptr, "cboIcon"}},
        {MineRule::NoPrice, {"txt013", nullptr, "txtPrice"}},
        {MineRule::NoSize, {"txt014", nullptr, "txtSize"}},
        {MineRule::NoRank, {"txt015", nullptr, "cboRanks"}},
        {MineRule::NoProduct, {"txt016", nullptr, "cboNameProduct"}},
        {MineRule::NoProductUnits, {"txt017", nullptr, "txtShtCiclProduct"}},
        {MineRule::NoProductStorage, {"txt018", nullptr, "txtScladProduct"}},
        {MineRule::NoResource, {"txt019", nullptr, "cboNameRes1"}},
        {MineRule::NoResourceUnits, {"txt020", nullptr, "txtShtCiclRes1"}},
        {MineRule::NoResourceStorage, {"txt021", nullptr, "txtScladRes1"}},
        {MineRule::NoSector, {"txt023", nullptr, "txtSector"}},
        {MineRule::KeysUsedUp, {"txt060"}},
        {MineRule::ProductUnitsTooLarge, {"txt059", nullptr, "txtShtCiclProduct"}},
        {MineRule::ResourceUnitsTooLarge, {"txt059", nullptr, "txtShtCiclRes1"}},
        {MineRule::ProductStorageTooLarge, {"txt059", nullptr, "txtScladProduct"}},
    };
    // clang-format on
    return editors::ruleText(rules, rule);
}

// The trimmed text must parse as an int above 0. " 42 " gives 42, while "", "0", "-5" and "12a"
// give nothing.
std::optional<int> filledNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value <= 0)
        return std::nullopt;
    return value;
}

// The order of the tests decides which refusal the user sees first: race, name, the name rules
// (only when adding), then the fields from top to bottom. A passing check still carries the
// trimmed new name, which insertMine uses.
MineCheck checkMine(const MineForm &form, const QVector<NamedRow> &stationNames,
                    const QVector<MineRow> &mines, const QVector<editors::ShownName> &shownNames)
{
    if (!form.raceId)
        return refusal(MineRule::NoRace);
    // Choosing the list's add entry itself counts as no name.
    if (!form.nameChosen || form.nameText == form.addEntryText)
        return refusal(MineRule::NoName);
    QString trimmed;
    // Name rules run only when adding; an edit keeps the mine's name.
    if (form.adding) {
        if (form.newName) {
            trimmed = form.nameText.trimmed();
            if (trimmed.isEmpty())
                return refusal(MineRule::NoName, trimmed);
            // Neither a station type's name nor a text that reads as another type's.
            switch (editors::newNameClash(shownNames, trimmed, form.powerClass.value_or(QString()))) {
            case editors::NewNameClash::Taken:
                return refusal(MineRule::NameTaken, trimmed);
            case editors::NewNameClash::ReadsAsAnother:
                return refusal(MineRule::ReadsAsAnother, trimmed);
            case editors::NewNameClash::None:
                break;
            }
        } else if (!form.nameId.isNull()) {
            const int nameId = intOr0(form.nameId);
            const MineCheck check = checkKnownName(form, nameId, mines);
            if (check.rule != MineRule::None)
                return check;
            // A known name in a class its mines don't have yet may read as another type.
            const NamedRow *name = findNamed(stationNames, form.nameId);
            // The texts tested are the name's Russian and English forms with the chosen class.
            if (name && editors::readsAsAnotherType(shownNames,
                                                    editors::shownTexts(textOrEmpty(name->rus),
                                                                        textOrEmpty(name->eng),
                                                                        form.powerClass.value_or(QString())),
                                                    nameId))
                return refusal(MineRule::ReadsAsAnother);
        }
    }
    if (!form.icon)
        return refusal(MineRule::NoIcon);
    if (!filledNumber(form.price))
        return refusal(MineRule::NoPrice);
    if (!filledNumber(form.size))
        return refusal(MineRule::NoSize);
    if (!form.rankChosen)
        return refusal(MineRule::NoRank);
    if (!form.productWareId)
        return refusal(MineRule::NoProduct);
    if (!filledNumber(form.productUnits))
        return refusal(MineRule::NoProductUnits);
    if (!filledNumber(form.productStorage))
        return refusal(MineRule::NoProductStorage);
    if (!form.resourceWareId)
        return refusal(MineRule::NoResource);
    if (!filledNumber(form.resourceUnits))
        return refusal(MineRule::NoResourceUnits);
    if (!filledNumber(form.resourceStorage))
        return refusal(MineRule::NoResourceStorage);
    // The sector rule looks only at sectorCount, not at the text in sectorIds.
    if (form.sectorCount <= 0)
        return refusal(MineRule::NoSector);
    return refusal(MineRule::None, trimmed);
}

// Returns Gone, Refused with the failing rule, or the saved id together with the number of complex
// rows rescaled.
SaveResult saveMine(const QSqlDatabase &db, const MineForm &form)
{
    SaveResult result;
    std::optional<MineRow> edited;
    if (!form.adding) {
        // The edited row must still exist and still make a mine ware, otherwise the save stops
        // before any check.
        edited = loadMine(db, form.editedId);
        if (!edited || !isMineWare(intOr0(edited->idWare))) {
            result.status = SaveStatus::Gone;
            return result;
        }
    }
    // The check runs against lists read fresh from the database, not the editor's copies, and it
    // runs before the transaction opens.
    result.check = checkMine(form, loadStationNames(db), loadMines(db), editors::loadShownNames(db));
    if (result.check.rule != MineRule::None) {
        result.status = SaveStatus::Refused;
        return result;
    }
    Transaction transaction(db);
    MineRule refused = MineRule::None;
    if (form.adding) {
        // The trimmed name comes from the check, so insert and check use the same text.
        result.id = insertMine(db, form, result.check.trimmedName);
        if (result.id == 0)
            refused = MineRule::KeysUsedUp;
    } else {
        result.id = edited->id;
        const RescaleResult rescaled = updateMine(db, form, *edited);
        refused = rescaled.refused;
        result.rescaledRows = rescaled.rows;
    }
    // A fresh result is returned, so a refusal reports neither an id nor rescaled rows.
    if (refused != MineRule::None) {
        // The transaction goes back: nothing is written.
        SaveResult refusedResult;
        refusedResult.status = SaveStatus::Refused;
        refusedResult.check.rule = refused;
        return refusedResult;
    }
    transaction.commit();
    return result;
}

// Works in two passes: it first computes and checks the cycle of every matching complex row, and
// only then writes any row. A refusal returns with no row written, while a database failure throws
// DbError.
RescaleResult rescaleComplexMines(const QSqlDatabase &db, const MineRow &mine)
{
    RescaleResult result;
    // A mine without a name row has nothing to match, so no row is rescaled.
    const auto names = complexNames(db, mine);
    if (!names)
        return result;
    struct Target
    {
        int id;
        int yield;
        int count;
        MineCycleResult cycle{}; // worked out by the check, written as checked
    };
    QVector<Target> targets;
    {
        // A factory type may carry a mine's name: only rows of the mine's product follow,
        // and no row that another type claims.
        const editors::RowCondition own = ownRows(mine);
        // A row matches by either language's name, case-insensitively, and must make the mine's
        // product.
        QSqlQuery q =
            exec(db,
                 QStringLiteral("SELECT ID, ASTEROID, COL_VO_FABRIC FROM COMPLEX "
                                "WHERE (NAME_FABS = ? COLLATE UNICASE OR NAME_FABS = ? COLLATE UNICASE) "
                                "AND ID_PRODUCT = ? AND %1 ORDER BY ID")
                     .arg(own.sql),
                 QVariantList{names->first, names->second, mine.idWare} + own.values);
        while (q.next()) {
            // A yield that is missing or below 0 counts as 0, so the rule always ends.
            targets.append(
                Target{intOr0(q.value(0)), std::max(0, intOr0(q.value(1))), intOr0(q.value(2)), {}});
        }
    }
    // The stored mine's figures are read once and used for every row.
    const int ware = intOr0(mine.idWare);
    const int units = intOr0(mine.shtuk);
    const int resources = intOr0(mine.shtukRes1);
    const int storage = intOr0(mine.sclad);
    // Every figure of every row fits, or no row is rewritten.
    for (Target &target : targets) {
        // The result is kept in the target so the write pass stores exactly what was checked.
        target.cycle = MineCycle(target.yield, ware, units, resources);
        const MineCycleResult &cycle = target.cycle;
        // Within a row, the first figure that fails, in this order, names the refusal, and the
        // first failing row ends the whole rescale.
        if (!fitsInt(cycle.units))
            result.refused = MineRule::ProductUnitsTooLarge;
        else if (!fitsInt(cycle.resourceUnits))
            result.refused = MineRule::ResourceUnitsTooLarge;
        else if (!productFits(storage, target.count))
            result.refused = MineRule::ProductStorageTooLarge;
        if (result.refused != MineRule::None)
            return result;
    }
    // One statement, prepared once, for every row.
    QSqlQuery update(db);
    // Builds the DbError from the query's last error; unlike the refusals, a failure here is
    // thrown.
    const auto failed = [&update] {
        return DbError(QStringLiteral("The mine rows of the complexes could not be rescaled: %1")
                           .arg(update.lastError().text()),
                       dbCause(update.lastError()));
    };
    if (!update.prepare(
            QStringLiteral("UPDATE COMPLEX SET CICL = ?, SHTUK = ?, SHTUK_RES1 = ?, SCLAD = ? WHERE ID = ?")))
        throw failed();
    for (const Target &target : targets) {
        const MineCycleResult &cycle = target.cycle;
        // Values are bound in placeholder order. SCLAD is the storage times the row's count, for
        // example 500 × 3 = 1500, which productFits checked before.
        for (const QVariant &value :
             {QVariant(cycleText(cycle.cycleSeconds)), QVariant(int(cycle.units)),
              QVariant(int(cycle.resourceUnits)), QVariant(storage * target.count), QVariant(target.id)})
            update.addBindValue(value);
        if (!update.exec())
            throw failed();
        ++result.rows;
    }
    return result;
}

// Builds "race name class" from the RACES and FABS_NAME names; the column from languageColumn is
// pasted into the SQL.
QString mineTitle(const QSqlDatabase &db, const MineRow &mine, const QString &languageCode)
{
    const QString column = languageColumn(languageCode); // RUS or ENG only
    const QString race = textOrEmpty(
        scalar(db, QStringLiteral("SELECT %1 FROM RACES WHERE ID_RACES = ?").arg(column), {mine.idRace}));
    const QString name = textOrEmpty(
        scalar(db, QStringLiteral("SELECT %1 FROM FABS_NAME WHERE ID_FABS = ?").arg(column), {mine.idName}));
    QString title = race + QLatin1Char(' ') + name;
    if (hasClass(mine.powerClass))
        title += QLatin1Char(' ') + mine.powerClass.toString();
    return title;
}

// The tests run in order: gone, built-in, no name row (deletable), then whether any complex uses
// the mine.
DeleteRefusal checkDeleteMine(const QSqlDatabase &db, const QString &gameVariant, int id)
{
    const std::optional<MineRow> mine = loadMine(db, id);
    if (!mine || !isMineWare(intOr0(mine->idWare)))
        return DeleteRefusal::Gone;
    // Ids up to the game variant's last built-in FABS id cannot be deleted.
    if (id <= gameRules(gameVariant).lastBuiltInFabsId)
        return DeleteRefusal::BuiltIn;
    const auto names = complexNames(db, *mine);
    if (!names)
        return DeleteRefusal::None;
    // Without a race row, both race names stay typed NULLs, and an SQL comparison with NULL
    // matches no RACE_NAME.
    QSqlQuery race =
        exec(db, QStringLiteral("SELECT ENG, RUS FROM RACES WHERE ID_RACES = ?"), {mine->idRace});
    QVariant raceEng = nullText();
    QVariant raceRus = nullText();
    if (race.next()) {
        raceEng = race.value(0);
        raceRus = race.value(1);
    }
    // Any complex counts, the working complex "free" as well; only this race's rows
    // block, and no row that another type claims.
    const editors::RowCondition own = ownRows(*mine);
    const int used = intOr0(
        scalar(db,
               QStringLiteral("SELECT count(*) FROM COMPLEX "
                              "WHERE (NAME_FABS = ? COLLATE UNICASE OR NAME_FABS = ? COLLATE UNICASE) "
                              "AND (RACE_NAME = ? COLLATE UNICASE OR RACE_NAME = ? COLLATE UNICASE) AND %1")
                   .arg(own.sql),
               QVariantList{names->first, names->second, raceEng, raceRus} + own.values));
    return used > 0 ? DeleteRefusal::InUse : DeleteRefusal::None;
}

// The check and the deletes run inside the same transaction.
DeleteRefusal deleteMine(const QSqlDatabase &db, const QString &gameVariant, int id)
{
    Transaction transaction(db);
    const DeleteRefusal refusal = checkDeleteMine(db, gameVariant, id);
    if (refusal != DeleteRefusal::None)
        return refusal;
    // checkDeleteMine has just found this row, and the dereference relies on that.
    const QVariant nameId = loadMine(db, id)->idName;
    exec(db, QStringLiteral("DELETE FROM FABS_ID WHERE ID = ?"), {id});
    // The name goes with the last station type of any kind that carries it.
    if (!nameId.isNull() &&
        intOr0(scalar(db, QStringLiteral("SELECT count(*) FROM FABS_ID WHERE ID_NAME = ?"), {nameId})) == 0)
        exec(db, QStringLiteral("DELETE FROM FABS_NAME WHERE ID_FABS = ?"), {nameId});
    // Reached only when no refusal came back; the FABS_ID delete and any name delete are committed
    // together.
    transaction.commit();
    return DeleteRefusal::None;
}

} // namespace korvalt::mines

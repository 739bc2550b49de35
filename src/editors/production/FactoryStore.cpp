/*
 * Reads and writes the factory types of the FABS_ID table and keeps the complexes that use them in
 * step. loadEditorData gathers a race's types together with the name, ware, rank and sector lists
 * the window offers. validate checks and tidies a FactoryForm, and insertFactory or updateFactory
 * then writes it inside one transaction each. An update also rescales the COMPLEX rows that hold
 * the type's stations, which complexStations finds by the texts of the type and race names, and it
 * drops the whole write when a figure would not fit. checkDelete and deleteFactory keep built-in
 * types and types a complex still uses from being removed.
 */
#include "editors/production/FactoryStore.h"

#include "base/Cycle.h"
#include "base/Database.h"
#include "base/Game.h"
#include "base/Keys.h"
#include "base/LanguageFile.h"
#include "editors/production/NewKeys.h"
#include "editors/production/TypeNames.h"

#include <QSqlQuery>
#include <QStringList>

namespace korvalt::factories {

namespace {

// The language file section that every message key of this file is looked up in.
constexpr const char *Section = "frmFabs";

// A stored number; nothing for NULL or a text that is no number. One too large
// for an int throws StoredNumberTooLarge.
OptInt optInt(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    // toLongLong only tests whether the value reads as a number; the int itself comes from intOr0,
    // so "12" gives 12 and "abc" gives nothing.
    value.toLongLong(&ok);
    return ok ? OptInt(intOr0(value)) : std::nullopt;
}

QVariant bindable(const OptInt &value)
{
    // An empty OptInt binds as a NULL QVariant, which a query writes as SQL NULL.
    return value ? QVariant(*value) : QVariant();
}

// The whole number of a checked field (isEmptyNumber false).
int number(const QString &text)
{
    // Only called on texts that isEmptyNumber has passed, so " 40 " gives 40 and the failure case
    // of toInt is not expected here.
    return text.trimmed().toInt();
}

QString otherLanguage(const QString &languageCode)
{
    // Gives the column of the other of the two languages: RUS for an English user and ENG for
    // every other code.
    return languageColumn(languageCode) == LanguageEnglish ? LanguageRussian : LanguageEnglish;
}

bool isHiddenName(int nameId, const QString &gameVariant)
{
    // A linear scan is enough because the game rules hold only a short fixed list of hidden name
    // ids.
    for (int hidden : gameRules(gameVariant).hiddenNameIds) {
        if (hidden == nameId)
            return true;
    }
    return false;
}

// "?, ?, ?" for count values.
QString placeholders(int count)
{
    QStringList marks;
    // For example, a count of 3 gives "?, ?, ?", and a count of 0 gives an empty text.
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

const QVariantList &mineWares()
{
    // These four wares mark mine types, which the editor keeps out of both its type list and its
    // product list.
    static const QVariantList wares{OreWareId, SiliconWareId, NividiumWareId, IceWareId};
    return wares;
}

QVector<Choice> loadChoices(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QVector<Choice> list;
    QSqlQuery query = exec(db, sql, values);
    while (query.next()) {
        // Column 0 is the id and column 1 is the shown text; a NULL in either stays an invalid
        // QVariant in the Choice.
        const OptInt id = optInt(query.value(0));
        list.push_back(
            {bindable(id), query.value(1).isNull() ? QVariant() : QVariant(query.value(1).toString())});
    }
    return list;
}

// The names the COMPLEX rows of a type carry: its Russian and English names, each
// followed by a blank and the power class when it has one.
QStringList stationNames(const QSqlDatabase &db, int nameId, const QString &powerClass)
{
    QSqlQuery query = exec(db, QStringLiteral("SELECT RUS, ENG FROM FABS_NAME WHERE ID_FABS = ?"), {nameId});
    // A name id with no FABS_NAME row yields no texts, so complexStations then matches nothing.
    if (!query.next())
        return {};
    return editors::shownTexts(textOrEmpty(query.value(0)), textOrEmpty(query.value(1)), powerClass);
}

QStringList raceNames(const QSqlDatabase &db, const OptInt &raceId)
{
    QStringList names;
    if (!raceId)
        return names;
    QSqlQuery query = exec(db, QStringLiteral("SELECT RUS, ENG FROM RACES WHERE ID_RACES = ?"), {*raceId});
    if (!query.next())
        return names;
    // Only the non-empty texts are kept, so a race with one name filled in gives a one-entry list.
    for (int i = 0; i < 2; ++i) {
        const QString name = textOrEmpty(query.value(i));
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

// The COMPLEX rows of every complex that hold stations of the type and its race:
// type name in either language (with the power class), race name in either
// language, compared without regard to case. ownProductOnly keeps to the rows that
// make the type's product: a mine may carry a factory's name. Nothing matches when
// the type has no name or race row.
struct StationMatch
{
    QString where;
    QVariantList values;
    bool any = false;
};

StationMatch complexStations(const QSqlDatabase &db, const FactoryType &type, bool ownProductOnly = false)
{
    StationMatch match;
    // A type with no name id gets no texts and so matches no complex.
    const QStringList names = type.nameId ? stationNames(db, *type.nameId, type.powerClass) : QStringList();
    const QStringList races = raceNames(db, type.raceId);
    if (names.isEmpty() || races.isEmpty())
        return match;
    match.any = true;
    // A row of another type that reads alike stays that type's.
    const editors::RowCondition own = editors::notOfAnotherType(*type.nameId, type.powerClass, false);
    match.where =
        QStringLiteral("(NAME_FABS = ? COLLATE UNICASE OR NAME_FABS = ? COLLATE UNICASE) "
                       "AND (RACE_NAME = ? COLLATE UNICASE OR RACE_NAME = ? COLLATE UNICASE) AND ") +
        own.sql;
    // With a single text, first() and last() are the same entry, so both halves of each OR test
    // the same value.
    match.values = {names.first(), names.last(), races.first(), races.last()};
    match.values += own.values;
    if (ownProductOnly) {
        match.where += QStringLiteral(" AND ID_PRODUCT = ?");
        // If the type has no stored product, this binds NULL, and "= NULL" is never true in SQL,
        // so no rows match.
        match.values << bindable(type.ware);
    }
    return match;
}

// The cycle of the class's SOLAR_CICL row at the game's reference sunlight.
OptInt solarReferenceCycle(const QSqlDatabase &db, const QString &powerClass, const QString &gameVariant)
{
    // When several rows share a class and sunlight, the one with the lowest ID is used.
    const QVariant stored = scalar(
        db, QStringLiteral("SELECT CICL FROM SOLAR_CICL WHERE FAB_SIZE = ? AND SUN = ? ORDER BY ID LIMIT 1"),
        {powerClass, gameRules(gameVariant).defaultSunIndex});
    // A missing row or a text that parseCycle rejects leaves the caller's own cycle in place.
    return stored.isNull() ? std::nullopt : parseCycle(stored.toString());
}

bool solarClassKnown(const QSqlDatabase &db, const QString &powerClass)
{
    // Any SOLAR_CICL row for the class counts; insertFactory adds rows for a new class only when
    // this returns false.
    return intOr0(scalar(db, QStringLiteral("SELECT count(*) FROM SOLAR_CICL WHERE FAB_SIZE = ?"),
                         {powerClass})) > 0;
}

QVariant wareOrEnergy(const QVariant &ware)
{
    // A stored ware of NULL or no number is written as SolarWareId.
    return optInt(ware) ? QVariant(*optInt(ware)) : QVariant(SolarWareId);
}

QVariant notorOrDefault(const QVariant &notor)
{
    // With no rank chosen, the type is written with DefaultReputation.
    return optInt(notor) ? QVariant(*optInt(notor)) : QVariant(DefaultReputation);
}

QVariant noteOrNull(const QString &note)
{
    const QString trimmed = note.trimmed();
    // A note of only blanks is stored as NULL.
    return trimmed.isEmpty() ? QVariant() : QVariant(trimmed);
}

// The first figure of the type that, times the station count of one of the rows,
// would pass the largest number; Rule::Ok when all fit. A figure that is written
// only where a row holds it counts only over those rows.
Rule rescaleOverflow(const QSqlDatabase &db, const FactoryType &type, const StationMatch &match)
{
    struct Figure
    {
        OptInt value;
        const char *onlyWhere;
        Rule rule;
    };
    // The order of these entries sets which rule is reported first when several figures are too
    // large.
    const Figure figures[] = {
        {type.units, nullptr, Rule::ProductUnitsTooLarge},
        {type.storage, nullptr, Rule::ProductStorageTooLarge},
        {type.res[0].units, nullptr, Rule::Resource1UnitsTooLarge},
        {type.res[1].units, "SHTUK_RES2 IS NOT NULL", Rule::Resource2UnitsTooLarge},
        {type.res[2].units, "SHTUK_RES3 IS NOT NULL", Rule::Resource3UnitsTooLarge},
    };
    for (const Figure &figure : figures) {
        // The product with a count is linear in that count, so testing the smallest and the
        // largest count covers every row; a NULL count counts as 0.
        QString sql = QStringLiteral("SELECT min(IFNULL(COL_VO_FABRIC, 0)), max(IFNULL(COL_VO_FABRIC, 0)) "
                                     "FROM COMPLEX WHERE ") +
                      match.where;
        // The resource 2 and 3 figures are checked only over rows that already hold those columns,
        // because rescale leaves the NULL ones NULL.
        if (figure.onlyWhere)
            sql += QStringLiteral(" AND ") + QLatin1String(figure.onlyWhere);
        QSqlQuery counts = exec(db, sql, match.values);
        // When no row matches, min() returns NULL, so that figure has nothing to overflow.
        if (!counts.next() || counts.value(0).isNull())
            continue;
        // A figure the type lacks counts as 0, the same value rescale writes through IFNULL.
        const qint64 value = figure.value.value_or(0);
        if (!productFits(value, counts.value(0).toLongLong()) ||
            !productFits(value, counts.value(1).toLongLong()))
            return figure.rule;
    }
    return Rule::Ok;
}

// Every matching row at once: the type's figures times the row's count, and the
// cycle, which a solar plant row takes only at the reference sunlight (at any
// other it keeps the cycle of its own sunlight). Returns the rows rewritten.
int rescale(const QSqlDatabase &db, const FactoryType &type, const StationMatch &match,
            const QString &gameVariant)
{
    const QVariantList figures{bindable(type.units), bindable(type.storage), bindable(type.res[0].units),
                               bindable(type.res[1].units), bindable(type.res[2].units)};
    // The first three bound values feed the CICL CASE: a row keeps its own cycle only when it
    // makes SolarWareId at a sunlight other than the default index.
    QVariantList values{SolarWareId, gameRules(gameVariant).defaultSunIndex,
                        cycleText(type.cycleSeconds.value_or(0))};
    // The bound values must follow the order of the ? marks in the statement: the three CASE
    // values, then the five figures, then the match values.
    values += figures;
    values += match.values;
    // For example, a type with 10 units and a row with COL_VO_FABRIC 3 gets SHTUK 30; a NULL count
    // writes 0.
    QSqlQuery update = exec(
        db,
        QStringLiteral("UPDATE COMPLEX SET CICL = CASE WHEN ID_PRODUCT <> ? OR SUN = ? THEN ? ELSE CICL END, "
                       "SHTUK = IFNULL(?, 0) * IFNULL(COL_VO_FABRIC, 0), SCLAD = IFNULL(?, 0) * "
                       "IFNULL(COL_VO_FABRIC, 0), "
                       "SHTUK_RES1 = IFNULL(?, 0) * IFNULL(COL_VO_FABRIC, 0), "
                       "SHTUK_RES2 = CASE WHEN SHTUK_RES2 IS NULL THEN NULL ELSE IFNULL(?, 0) * "
                       "IFNULL(COL_VO_FABRIC, 0) END, "
                       "SHTUK_RES3 = CASE WHEN SHTUK_RES3 IS NULL THEN NULL ELSE IFNULL(?, 0) * "
                       "IFNULL(COL_VO_FABRIC, 0) END "
                       "WHERE ") +
            match.where,
        values);
    return update.numRowsAffected();
}

} // namespace

// The column positions follow the FABS_ID order that insertFactory writes, because the query
// selects with SELECT *.
FactoryType FactoryType::fromQuery(const QSqlQuery &query)
{
    FactoryType type;
    type.id = intOr0(query.value(0));
    type.nameId = optInt(query.value(1));
    type.raceId = optInt(query.value(2));
    type.volume = optInt(query.value(3));
    type.price = optInt(query.value(4));
    type.notor = optInt(query.value(5));
    const QVariant cycle = query.value(6);
    // A cycle text that parseCycle rejects is read as no cycle.
    type.cycleSeconds = cycle.isNull() ? std::nullopt : parseCycle(cycle.toString());
    type.ware = optInt(query.value(7));
    type.units = optInt(query.value(8));
    type.storage = optInt(query.value(9));
    for (int i = 0; i < 3; ++i) {
        // Each resource takes three columns: resource 1 reads 10–12, resource 2 reads 13–15 and
        // resource 3 reads 16–18, which puts the power class at 19.
        type.res[i].ware = optInt(query.value(10 + 3 * i));
        type.res[i].units = optInt(query.value(11 + 3 * i));
        type.res[i].storage = optInt(query.value(12 + 3 * i));
    }
    // Trimming here lets an empty or blank M_L_XL be tested as isEmpty() throughout.
    type.powerClass = textOrEmpty(query.value(19)).trimmed();
    type.image = optInt(query.value(20));
    type.sectors = textOrEmpty(query.value(21));
    type.note = textOrEmpty(query.value(22));
    return type;
}

EditorData loadEditorData(const QSqlDatabase &db, const QString &raceId, const QString &languageCode,
                          const QString &gameVariant)
{
    EditorData data;
    const GameRules &rules = gameRules(gameVariant);
    const QString column = languageColumn(languageCode);
    bool raceOk = false;
    // A race id that is not a number leaves the type list, rank list and race names empty, but the
    // name, ware and sector lists are still filled.
    const int race = raceId.toInt(&raceOk);

    if (raceOk) {
        // The types shown exclude the complex hub name and every type whose product is a mine
        // ware.
        QVariantList values{race, rules.complexHubNameId};
        values += mineWares();
        QSqlQuery query = exec(db,
                               QStringLiteral("SELECT * FROM FABS_ID WHERE ID_RACE = ? AND ID_NAME <> ? "
                                              "AND ID_WARE NOT IN (%1) ORDER BY ID_NAME, ID")
                                   .arg(placeholders(int(mineWares().size()))),
                               values);
        while (query.next())
            data.types.push_back(FactoryType::fromQuery(query));
    }

    // Column names below come from languageColumn(): "RUS" or "ENG" only.
    data.names =
        loadChoices(db,
                    QStringLiteral("SELECT ID_FABS, %1 FROM FABS_NAME WHERE ID_FABS NOT IN (?, ?, ?) "
                                   "ORDER BY %1 COLLATE UNICASE, ID_FABS")
                        .arg(column),
                    {rules.hiddenNameIds[0], rules.hiddenNameIds[1], rules.hiddenNameIds[2]});
    data.resources = loadChoices(
        db, QStringLiteral("SELECT ID_WARE, %1 FROM WARE_NAME ORDER BY %1 COLLATE UNICASE, ID").arg(column),
        {});
    // Products exclude NULL ware ids and mine wares, while the resource list above takes every
    // ware.
    data.products = loadChoices(db,
                                QStringLiteral("SELECT ID_WARE, %1 FROM WARE_NAME WHERE ID_WARE IS NOT NULL "
                                               "AND ID_WARE NOT IN (%2) ORDER BY %1 COLLATE UNICASE, ID")
                                    .arg(column, placeholders(int(mineWares().size()))),
                                mineWares());

    if (raceOk) {
        QSqlQuery ranks = exec(
            db, QStringLiteral("SELECT NOTOR, RANK, %1 FROM RANKS WHERE ID_RACE = ? ORDER BY ID").arg(column),
            {race});
        const bool english = column == LanguageEnglish;
        while (ranks.next()) {
            const QVariant notor = ranks.value(0);
            const QVariant title = ranks.value(2);
            Rank rank;
            rank.notor = bindable(optInt(notor));
            // With no title in the user's language, the list falls back to the RANK column for
            // English users and to the reputation number otherwise.
            const QVariant fallback = english ? ranks.value(1) : notor;
            rank.listText = !title.isNull()
                                ? QVariant(title.toString())
                                : (fallback.isNull() ? QVariant() : QVariant(fallback.toString()));
            // The grid always falls back to the reputation number, whatever the language.
            rank.gridText = !title.isNull() ? QVariant(title.toString())
                                            : (notor.isNull() ? QVariant() : QVariant(notor.toString()));
            data.ranks.push_back(rank);
        }
        // The race's name in the user's language and in the other language are both kept.
        QSqlQuery names = exec(db,
                               QStringLiteral("SELECT %1, %2 FROM RACES WHERE ID_RACES = ?")
                                   .arg(column, otherLanguage(languageCode)),
                               {race});
        if (names.next()) {
            data.raceName = textOrEmpty(names.value(0));
            data.raceOtherName = textOrEmpty(names.value(1));
        }
    }
    data.sectors = sectorlist::loadSectors(db, languageCode);
    return data;
}

QString choiceText(const QVector<Choice> &list, const OptInt &id)
{
    if (!id)
        return QString();
    for (const Choice &choice : list) {
        // Ids are compared through optInt, so a Choice with an invalid id never matches; when
        // nothing matches, the result is an empty text.
        if (optInt(choice.id) == id)
            return textOrEmpty(choice.text);
    }
    return QString();
}

QString rankGridText(const QVector<Rank> &ranks, const OptInt &notor)
{
    if (!notor)
        return QString();
    for (const Rank &rank : ranks) {
        if (optInt(rank.notor) == notor)
            return textOrEmpty(rank.gridText);
    }
    return QString();
}

bool isEmptyNumber(const QString &text)
{
    // For example, "abc", "", "0" and "-3" all count as empty, while " 5 " does not.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return !ok || value <= 0;
}

// Returns the first rule that fails, in the order the checks run, and tidies the form in place: it
// trims the new name, empties resources 2 and 3 where they do not apply, and trims the note; the
// caller shows these changes through writeBack. A return partway through leaves the later tidying
// undone. The name and class checks run only when adding.
Rule validate(const QSqlDatabase &db, const SaveContext &context, FactoryForm &form)
{
    // 1: a name must be chosen; a typed new name must not be left empty.
    if (!form.nameChosen || form.nameIsAddEntry)
        return Rule::NameMissing;
    // A name counts as typed only when adding with the add entry chosen; otherwise an added type
    // must carry an existing name id.
    const bool typedName = context.adding && context.newName;
    if (typedName) {
        form.name = form.name.trimmed();
        if (form.name.isEmpty())
            return Rule::NameMissing;
    } else if (context.adding && !form.nameId) {
        return Rule::NameMissing;
    }

    if (context.adding) {
        if (typedName) {
            // 2: no station type's name, nor a text that reads as another type's:
            // the complexes find their stations by these texts.
            switch (editors::newNameClash(editors::loadShownNames(db), form.name, form.powerClass)) {
            case editors::NewNameClash::Taken:
                return Rule::NameTaken;
            case editors::NewNameClash::ReadsAsAnother:
                return Rule::ReadsAsAnother;
            case editors::NewNameClash::None:
                break;
            }
        } else {
            const int nameId = *form.nameId;
            // Whether a name comes in classes is judged from its first FABS_ID row, of any race,
            // by ID.
            const QVariant firstClass =
                scalar(db, QStringLiteral("SELECT M_L_XL FROM FABS_ID WHERE ID_NAME = ? ORDER BY ID LIMIT 1"),
                       {nameId});
            const bool hasTypes =
                intOr0(scalar(db, QStringLiteral("SELECT count(*) FROM FABS_ID WHERE ID_NAME = ?"),
                              {nameId})) > 0;
            const bool comesInClasses = hasTypes && !textOrEmpty(firstClass).trimmed().isEmpty();
            // The class checks run in this order: the same name and class already in this race
            // gives ClassTaken before ClassNotAllowed is considered.
            if (!form.powerClass.isEmpty()) {
                const int same = intOr0(scalar(
                    db,
                    QStringLiteral(
                        "SELECT count(*) FROM FABS_ID WHERE ID_NAME = ? AND M_L_XL = ? AND ID_RACE = ?"),
                    {nameId, form.powerClass, context.raceId}));
                if (same > 0)
                    return Rule::ClassTaken;
                if (!comesInClasses)
                    return Rule::ClassNotAllowed;
            } else {
                if (comesInClasses)
                    return Rule::ClassNeeded;
                // Without a class, the name may appear only once per race.
                const int same = intOr0(scalar(
                    db, QStringLiteral("SELECT count(*) FROM FABS_ID WHERE ID_NAME = ? AND ID_RACE = ?"),
                    {nameId, context.raceId}));
                if (same > 0)
                    return Rule::TypeExists;
            }
            // A known name in a class its types don't have yet may read as another type.
            if (editors::readsAsAnotherType(editors::loadShownNames(db),
                                            stationNames(db, nameId, form.powerClass), nameId))
                return Rule::ReadsAsAnother;
        }
    }

    if (!form.icon)
        return Rule::Icon;
    if (isEmptyNumber(form.price))
        return Rule::Price;
    if (isEmptyNumber(form.size))
        return Rule::Size;
    if (!form.rankChosen)
        return Rule::Rank;
    if (!form.productChosen)
        return Rule::Product;
    if (isEmptyNumber(form.productUnits))
        return Rule::ProductUnits;
    if (isEmptyNumber(form.productStorage))
        return Rule::ProductStorage;
    if (!form.res[0].chosen)
        return Rule::Resource1;
    if (isEmptyNumber(form.res[0].units))
        return Rule::Resource1Units;
    if (isEmptyNumber(form.res[0].storage))
        return Rule::Resource1Storage;

    // These are references, so clearing them changes the caller's form.
    ResourceInput &res2 = form.res[1];
    ResourceInput &res3 = form.res[2];
    if (res2.chosen) {
        if (isEmptyNumber(res2.units))
            return Rule::Resource2Units;
        if (isEmptyNumber(res2.storage))
            return Rule::Resource2Storage;
    } else {
        // Without resource 2 there is no resource 3 either.
        res2 = ResourceInput();
        res3 = ResourceInput();
    }
    // Resource 3 counts only together with resource 2; in every other case it is cleared.
    if (res2.chosen && res3.chosen) {
        if (isEmptyNumber(res3.units))
            return Rule::Resource3Units;
        if (isEmptyNumber(res3.storage))
            return Rule::Resource3Storage;
    } else {
        res3 = ResourceInput();
    }

    // A cycle of no time would make the planner divide by zero.
    if (!form.cycleSeconds || *form.cycleSeconds <= 0)
        return Rule::Cycle;
    // At least one sector id must parse out of the stored text.
    if (sectorlist::parseIds(form.sectorIds).isEmpty())
        return Rule::Sectors;

    form.note = form.note.trimmed();
    return Rule::Ok;
}

const editors::RuleText &ruleText(Rule rule)
{
    // clang-format off
    static const editors::RuleRow<Rule> rules[] = {
        {Rule::NameMissing, {"txt034", "txt035", "cboName"}},
        {Rule::NameTaken, {"txt036", nullptr, "cboName"}},
        {Rule::ClassTaken, {"txt037", "txt038", "cboXL", false, {"cboXL"}}},
        {Rule::ClassNotAllowed, {"txt039", nullptr, "cboName", false, {"cboXL"}}},
        {Rule::ClassNeeded, {"txt040", nullptr, "cboXL", false, {"cboXL"}}},
        {Rule::TypeExists, {"txt041", nullptr, "cboName", false, {"cboXL", "cboName"}}},
        {Rule::ReadsAsAnother, {"txt066", "txt067", "cboName"}},
        {Rule::Icon, {"txt045", nullptr, "cboIcon"}},
        {Rule::Price, {"txt046", nullptr, "txtPrice"}},
        {Rule::Size, {"txt047", nullptr, "txtSize"}},
        {Rule::Rank, {"txt048", nullptr, "cboRanks"}},
        {Rule::Product, {"txt049", nullptr, "cboNameProduct"}},
        {Rule::ProductUnits, {"txt050", nullptr, "txtShtCiclProduct"}},
        {Rule::ProductStorage, {"txt051", nullptr, "txtScladProduct"}},
        {Rule::Resource1, {"txt052", nullptr, "cboNameRes1"}},
        {Rule::Resource1Units, {"txt053", nullptr, "txtShtCiclRes1"}},
        {Rule::Resource1Storage, {"txt054", nullptr, "txtScladRes1"}},
        {Rule::Resource2Units, {"txt055", nullptr, "txtShtCiclRes2"}},
        {Rule::Resource2Storage, {"txt056", nullptr, "txtScladRes2"}},
        {Rule::Resource3Units, {"txt057", nullptr, "txtShtCiclRes3"}},
        {Rule::Resource3Storage, {"txt058", nullptr, "txtScladRes3"}},
        {Rule::Cycle, {"txt059", nullptr, "txtCicl"}},
        {Rule::Sectors, {"txt060", nullptr, "txtSector"}},
        {Rule::KeysUsedUp, {"txt064"}},
        {Rule::ProductUnitsTooLarge, {"txt063", nullptr, "txtShtCiclProduct"}},
        {Rule::ProductStorageTooLarge, {"txt063", nullptr, "txtScladProduct"}},
        {Rule::Resource1UnitsTooLarge, {"txt063", nullptr, "txtShtCiclRes1"}},
        {Rule::Resource2UnitsTooLarge, {"txt063", nullptr, "txtShtCiclRes2"}},
        {Rule::Resource3UnitsTooLarge, {"txt063", nullptr, "txtShtCiclRes3"}},
    };
    // clang-format on
    return editors::ruleText(rules, rule);
}

QString ruleMessage(Rule rule, const QString &languageCode)
{
    // The message is built from ruleText's keys in the frmFabs section of the given language.
    return editors::ruleMessage(ruleText(rule), Section, languageCode);
}

QString messageCaption(const QString &languageCode)
{
    return LanguageFile(languageCode).text(Section, "txt030");
}

bool isSolarPlantName(const OptInt &nameId, const QString &gameVariant)
{
    // A missing name id is never the solar plant's.
    return nameId && *nameId == gameRules(gameVariant).solarPlantNameId;
}

SaveResult insertFactory(const QSqlDatabase &db, const SaveContext &context, const FactoryForm &form)
{
    // Every insert below shares this transaction; each early return skips commit().
    Transaction transaction(db);
    SaveResult result;
    const std::optional<int> id = editors::newKey(db, QStringLiteral("FABS_ID"), QStringLiteral("ID"));
    // When the name is not new, the 0 still counts as a key, so only a missing FABS_ID key or a
    // missing FABS_NAME key refuses.
    const std::optional<int> newNameId =
        context.newName ? editors::newKey(db, QStringLiteral("FABS_NAME"), QStringLiteral("ID_FABS")) : 0;
    if (!id || !newNameId) {
        result.refused = Rule::KeysUsedUp;
        return result;
    }
    result.id = *id;

    int nameId = 0;
    if (context.newName) {
        nameId = *newNameId;
        const QString name = form.name.trimmed();
        // The typed name goes into both the English and the Russian column.
        exec(db, QStringLiteral("INSERT INTO FABS_NAME (ID_FABS, ENG, RUS) VALUES (?, ?, ?)"),
             {nameId, name, name});
    } else {
        if (!form.nameId)
            throw DbError(QStringLiteral("A new factory type needs a name."));
        nameId = *form.nameId;
    }

    result.cycleSeconds = form.cycleSeconds.value_or(0);
    // The solar plant's cycles come from SOLAR_CICL: a new class gets one row per sunlight level,
    // and a known class overrides the form's cycle with its reference cycle.
    if (isSolarPlantName(nameId, context.gameVariant) && !form.powerClass.isEmpty()) {
        if (!solarClassKnown(db, form.powerClass)) {
            // Every sunlight level starts alike; the solar cycles editor sets them apart.
            const int levels = gameRules(context.gameVariant).sunlightLevels;
            // This asks for a run of levels keys; row sun is written with key first + sun.
            const std::optional<int> firstKey =
                editors::newKey(db, QStringLiteral("SOLAR_CICL"), QStringLiteral("ID"), levels);
            if (!firstKey) {
                result = SaveResult();
                result.refused = Rule::KeysUsedUp;
                return result; // the name row goes back with the transaction
            }
            const int first = *firstKey;
            for (int sun = 0; sun < levels; ++sun) {
                exec(db,
                     QStringLiteral(
                         "INSERT INTO SOLAR_CICL (ID, FAB_SIZE, SUN, CICL, SHTUK_CICL, CRISTAL_CICL) "
                         "VALUES (?, ?, ?, ?, ?, ?)"),
                     {first + sun, form.powerClass, sun, cycleText(result.cycleSeconds),
                      number(form.productUnits), number(form.res[0].units)});
            }
            result.solarRowsAdded = levels;
        } else if (const OptInt reference = solarReferenceCycle(db, form.powerClass, context.gameVariant)) {
            result.cycleSeconds = *reference;
        }
    }

    const ResourceInput &res2 = form.res[1];
    const ResourceInput &res3 = form.res[2];
    const bool withRes2 = res2.chosen;
    // The columns of resource 3 are filled only when resource 2 is also chosen; all other cases
    // are written as NULL.
    const bool withRes3 = res2.chosen && res3.chosen;
    // The 23 values below must follow the column list in order, which is also the order fromQuery
    // reads back.
    exec(db,
         QStringLiteral(
             "INSERT INTO FABS_ID (ID, ID_NAME, ID_RACE, VOLUME, PRICE_FAB, NOTOR_BUY, CICL, ID_WARE, "
             "SHTUK, SCLAD, RES1_ID_WARE, SHTUK_RES1, SCLAD_RES1, RES2_ID_WARE, SHTUK_RES2, SCLAD_RES2, "
             "RES3_ID_WARE, SHTUK_RES3, SCLAD_RES3, M_L_XL, ID_IMAGE, SECTORS_BUY, REM) "
             "VALUES (%1)")
             .arg(placeholders(23)),
         {result.id,
          nameId,
          context.raceId,
          number(form.size),
          number(form.price),
          notorOrDefault(form.rankNotor),
          cycleText(result.cycleSeconds),
          wareOrEnergy(form.productWare),
          number(form.productUnits),
          number(form.productStorage),
          wareOrEnergy(form.res[0].ware),
          number(form.res[0].units),
          number(form.res[0].storage),
          withRes2 ? wareOrEnergy(res2.ware) : QVariant(),
          withRes2 ? QVariant(number(res2.units)) : QVariant(),
          withRes2 ? QVariant(number(res2.storage)) : QVariant(),
          withRes3 ? wareOrEnergy(res3.ware) : QVariant(),
          withRes3 ? QVariant(number(res3.units)) : QVariant(),
          withRes3 ? QVariant(number(res3.storage)) : QVariant(),
          form.powerClass.isEmpty() ? QVariant() : QVariant(form.powerClass),
          bindable(form.icon),
          form.sectorIds,
          noteOrNull(form.note)});
    transaction.commit();
    return result;
}

SaveResult updateFactory(const QSqlDatabase &db, const SaveContext &context, int typeId,
                         const FactoryForm &form)
{
    Transaction transaction(db);
    // The row is read inside the transaction, so the solar test uses the stored name and class,
    // not the form's.
    const std::optional<FactoryType> before = loadType(db, typeId);
    if (!before)
        throw DbError(QStringLiteral("The factory type %1 is no longer in the database.").arg(typeId));

    SaveResult result;
    result.id = typeId;
    result.cycleSeconds = form.cycleSeconds.value_or(0);
    // For a solar plant with a class, a reference cycle in SOLAR_CICL replaces the cycle from the
    // form.
    if (isSolarPlantName(before->nameId, context.gameVariant) && !before->powerClass.isEmpty()) {
        if (const OptInt reference = solarReferenceCycle(db, before->powerClass, context.gameVariant))
            result.cycleSeconds = *reference;
    }

    // Only figures, rank, cycle, icon, sectors and note are written; the name, race, class and the
    // product and resource wares stay as stored.
    QStringList columns{QStringLiteral("VOLUME"),     QStringLiteral("PRICE_FAB"),
                        QStringLiteral("NOTOR_BUY"),  QStringLiteral("CICL"),
                        QStringLiteral("SHTUK"),      QStringLiteral("SCLAD"),
                        QStringLiteral("SHTUK_RES1"), QStringLiteral("SCLAD_RES1")};
    QVariantList values{number(form.size),
                        number(form.price),
                        notorOrDefault(form.rankNotor),
                        cycleText(result.cycleSeconds),
                        number(form.productUnits),
                        number(form.productStorage),
                        number(form.res[0].units),
                        number(form.res[0].storage)};
    // A resource that is not chosen leaves its stored columns untouched.
    if (form.res[1].chosen) {
        columns << QStringLiteral("SHTUK_RES2") << QStringLiteral("SCLAD_RES2");
        values << number(form.res[1].units) << number(form.res[1].storage);
        if (form.res[2].chosen) {
            columns << QStringLiteral("SHTUK_RES3") << QStringLiteral("SCLAD_RES3");
            values << number(form.res[2].units) << number(form.res[2].storage);
        }
    }
    // An emptied note clears the stored one.
    columns << QStringLiteral("ID_IMAGE") << QStringLiteral("SECTORS_BUY") << QStringLiteral("REM");
    values << bindable(form.icon) << form.sectorIds << noteOrNull(form.note);
    // The id comes last, to fill the WHERE marker after all the SET values.
    values << typeId;
    // The join builds "VOLUME = ?, PRICE_FAB = ?, …, REM = ?".
    exec(db,
         QStringLiteral("UPDATE FABS_ID SET %1 = ? WHERE ID = ?").arg(columns.join(QStringLiteral(" = ?, "))),
         values);

    // The rows follow the type as stored, or nothing is written at all.
    const FactoryType after = *loadType(db, typeId);
    // Only the complex rows that make this type's product are rescaled.
    const StationMatch match = complexStations(db, after, true);
    if (match.any) {
        // The overflow check runs before any COMPLEX row is changed, so a refusal leaves nothing
        // written.
        result.refused = rescaleOverflow(db, after, match);
        if (result.refused != Rule::Ok)
            return result; // the type row goes back with the transaction
        result.complexRowsRescaled = rescale(db, after, match, context.gameVariant);
    }
    transaction.commit();
    return result;
}

std::optional<FactoryType> loadType(const QSqlDatabase &db, int typeId)
{
    QSqlQuery query = exec(db, QStringLiteral("SELECT * FROM FABS_ID WHERE ID = ?"), {typeId});
    if (!query.next())
        return std::nullopt;
    return FactoryType::fromQuery(query);
}

DeleteCheck checkDelete(const QSqlDatabase &db, const QString &gameVariant, int typeId)
{
    const std::optional<FactoryType> type = loadType(db, typeId);
    if (!type)
        return DeleteCheck::Gone;
    // Ids up to the game's last built-in id are never deleted.
    if (typeId <= gameRules(gameVariant).lastBuiltInFabsId)
        return DeleteCheck::BuiltIn;
    const StationMatch match = complexStations(db, *type);
    // Any COMPLEX row that matches the type's station texts blocks the deletion.
    if (match.any && intOr0(scalar(db, QStringLiteral("SELECT count(*) FROM COMPLEX WHERE ") + match.where,
                                   match.values)) > 0)
        return DeleteCheck::InUse;
    return DeleteCheck::Allowed;
}

DeleteResult deleteFactory(const QSqlDatabase &db, const QString &gameVariant, int typeId)
{
    Transaction transaction(db);
    DeleteResult result;
    // The check runs again inside the transaction, so a type that was used or removed after the
    // window's own check is not deleted.
    result.check = checkDelete(db, gameVariant, typeId);
    if (result.check != DeleteCheck::Allowed)
        return result;
    const FactoryType type = *loadType(db, typeId);
    exec(db, QStringLiteral("DELETE FROM FABS_ID WHERE ID = ?"), {typeId});
    result.deleted = true;
    // The name goes with its last station type of any race (mines and hubs count);
    // the names the window never lists stay.
    if (type.nameId && !isHiddenName(*type.nameId, gameVariant)) {
        // The count covers every race and every type, including mines and hubs.
        const int users = intOr0(
            scalar(db, QStringLiteral("SELECT count(*) FROM FABS_ID WHERE ID_NAME = ?"), {*type.nameId}));
        if (users == 0) {
            exec(db, QStringLiteral("DELETE FROM FABS_NAME WHERE ID_FABS = ?"), {*type.nameId});
            result.nameDeleted = true;
        }
    }
    transaction.commit();
    return result;
}

QString typeDisplayName(const QSqlDatabase &db, const FactoryType &type, const QString &languageCode)
{
    QString name;
    if (type.nameId) {
        // A name id with no FABS_NAME row gives an empty name.
        name = textOrEmpty(scalar(
            db,
            QStringLiteral("SELECT %1 FROM FABS_NAME WHERE ID_FABS = ?").arg(languageColumn(languageCode)),
            {*type.nameId}));
    }
    // The class follows the name after a blank, as in "Name XL".
    if (!type.powerClass.isEmpty())
        name += QLatin1Char(' ') + type.powerClass;
    return name;
}

} // namespace korvalt::factories

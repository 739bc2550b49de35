#include "editors/production/FactoryStore.h"

#include "base/Cycle.h"
#include "base/Database.h"
#include "base/Game.h"
#include "base/LanguageFile.h"

#include <QSqlQuery>
#include <QStringList>

namespace korvalt::factories {

namespace {

constexpr const char *Section = "frmFabs";

OptInt optInt(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? OptInt(number) : std::nullopt;
}

QVariant bindable(const OptInt &value)
{
    return value ? QVariant(*value) : QVariant();
}

// The whole number of a checked field (isEmptyNumber false).
qlonglong number(const QString &text)
{
    return text.trimmed().toLongLong();
}

QString otherLanguage(const QString &languageCode)
{
    return languageColumn(languageCode) == LanguageEnglish ? LanguageRussian : LanguageEnglish;
}

bool isHiddenName(int nameId, const QString &gameVariant)
{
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
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

const QVariantList &mineWares()
{
    static const QVariantList wares{OreWareId, SiliconWareId, NividiumWareId, IceWareId};
    return wares;
}

QVector<Choice> loadChoices(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QVector<Choice> list;
    QSqlQuery query = exec(db, sql, values);
    while (query.next()) {
        const OptInt id = optInt(query.value(0));
        list.push_back(
            {bindable(id), query.value(1).isNull() ? QVariant() : QVariant(query.value(1).toString())});
    }
    return list;
}

// The names the COMPLEX rows of a type carry: its Russian and English names, each
// followed by a blank and the power class when it has one.
QStringList stationNames(const QSqlDatabase &db, const FactoryType &type)
{
    QStringList names;
    if (!type.nameId)
        return names;
    QSqlQuery query =
        exec(db, QStringLiteral("SELECT RUS, ENG FROM FABS_NAME WHERE ID_FABS = ?"), {*type.nameId});
    if (!query.next())
        return names;
    for (int i = 0; i < 2; ++i) {
        const QString name = textOrEmpty(query.value(i));
        if (name.isEmpty())
            continue;
        names << (type.powerClass.isEmpty() ? name : name + QLatin1Char(' ') + type.powerClass);
    }
    return names;
}

QStringList raceNames(const QSqlDatabase &db, const OptInt &raceId)
{
    QStringList names;
    if (!raceId)
        return names;
    QSqlQuery query = exec(db, QStringLiteral("SELECT RUS, ENG FROM RACES WHERE ID_RACES = ?"), {*raceId});
    if (!query.next())
        return names;
    for (int i = 0; i < 2; ++i) {
        const QString name = textOrEmpty(query.value(i));
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

struct ComplexStation
{
    int id = 0;
    int sun = 0;
    int product = 0;
    int count = 0;
    QVariant res2;
    QVariant res3;
};

// The COMPLEX rows of every complex that hold stations of the type and its race:
// type name in either language (with the power class), race name in either
// language, compared without regard to case. ownProductOnly keeps to the rows that
// make the type's product: a mine may carry a factory's name.
QVector<ComplexStation> complexStations(const QSqlDatabase &db, const FactoryType &type,
                                        bool ownProductOnly = false)
{
    QVector<ComplexStation> rows;
    const QStringList names = stationNames(db, type);
    const QStringList races = raceNames(db, type.raceId);
    if (names.isEmpty() || races.isEmpty())
        return rows;
    QString sql =
        QStringLiteral("SELECT ID, SUN, ID_PRODUCT, COL_VO_FABRIC, SHTUK_RES2, SHTUK_RES3 FROM COMPLEX "
                       "WHERE (NAME_FABS = ? COLLATE UNICASE OR NAME_FABS = ? COLLATE UNICASE) "
                       "AND (RACE_NAME = ? COLLATE UNICASE OR RACE_NAME = ? COLLATE UNICASE)");
    QVariantList values{names.first(), names.last(), races.first(), races.last()};
    if (ownProductOnly) {
        sql += QStringLiteral(" AND ID_PRODUCT = ?");
        values << bindable(type.ware);
    }
    QSqlQuery query = exec(db, sql + QStringLiteral(" ORDER BY ID"), values);
    while (query.next()) {
        rows.push_back({intOr0(query.value(0)), intOr0(query.value(1)), intOr0(query.value(2)),
                        intOr0(query.value(3)), query.value(4), query.value(5)});
    }
    return rows;
}

// The cycle of the class's SOLAR_CICL row at the game's reference sunlight.
OptInt solarReferenceCycle(const QSqlDatabase &db, const QString &powerClass, const QString &gameVariant)
{
    const QVariant stored = scalar(
        db, QStringLiteral("SELECT CICL FROM SOLAR_CICL WHERE FAB_SIZE = ? AND SUN = ? ORDER BY ID LIMIT 1"),
        {powerClass, gameRules(gameVariant).defaultSunIndex});
    return stored.isNull() ? std::nullopt : parseCycle(stored.toString());
}

bool solarClassKnown(const QSqlDatabase &db, const QString &powerClass)
{
    return intOr0(scalar(db, QStringLiteral("SELECT count(*) FROM SOLAR_CICL WHERE FAB_SIZE = ?"),
                         {powerClass})) > 0;
}

QVariant wareOrEnergy(const QVariant &ware)
{
    return optInt(ware) ? QVariant(*optInt(ware)) : QVariant(SolarWareId);
}

QVariant notorOrDefault(const QVariant &notor)
{
    return optInt(notor) ? QVariant(*optInt(notor)) : QVariant(DefaultReputation);
}

QVariant noteOrNull(const QString &note)
{
    const QString trimmed = note.trimmed();
    return trimmed.isEmpty() ? QVariant() : QVariant(trimmed);
}

int rescale(const QSqlDatabase &db, const FactoryType &type, const QString &gameVariant)
{
    const QVector<ComplexStation> rows = complexStations(db, type, true);
    const int referenceSun = gameRules(gameVariant).defaultSunIndex;
    const QString cycle = cycleText(type.cycleSeconds.value_or(0));
    auto times = [](const OptInt &value, int count) {
        return QVariant(qlonglong(value.value_or(0)) * count);
    };
    for (const ComplexStation &row : rows) {
        // A solar plant keeps the cycle of its own sunlight, except at the reference one.
        const bool takesCycle = row.product != SolarWareId || row.sun == referenceSun;
        exec(db,
             QStringLiteral(
                 "UPDATE COMPLEX SET CICL = CASE WHEN ? THEN ? ELSE CICL END, SHTUK = ?, SCLAD = ?, "
                 "SHTUK_RES1 = ?, SHTUK_RES2 = ?, SHTUK_RES3 = ? WHERE ID = ?"),
             {takesCycle ? 1 : 0, cycle, times(type.units, row.count), times(type.storage, row.count),
              times(type.res[0].units, row.count),
              row.res2.isNull() ? QVariant() : times(type.res[1].units, row.count),
              row.res3.isNull() ? QVariant() : times(type.res[2].units, row.count), row.id});
    }
    return int(rows.size());
}

} // namespace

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
    type.cycleSeconds = cycle.isNull() ? std::nullopt : parseCycle(cycle.toString());
    type.ware = optInt(query.value(7));
    type.units = optInt(query.value(8));
    type.storage = optInt(query.value(9));
    for (int i = 0; i < 3; ++i) {
        type.res[i].ware = optInt(query.value(10 + 3 * i));
        type.res[i].units = optInt(query.value(11 + 3 * i));
        type.res[i].storage = optInt(query.value(12 + 3 * i));
    }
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
    const int race = raceId.toInt(&raceOk);

    if (raceOk) {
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
            const QVariant fallback = english ? ranks.value(1) : notor;
            rank.listText = !title.isNull()
                                ? QVariant(title.toString())
                                : (fallback.isNull() ? QVariant() : QVariant(fallback.toString()));
            rank.gridText = !title.isNull() ? QVariant(title.toString())
                                            : (notor.isNull() ? QVariant() : QVariant(notor.toString()));
            data.ranks.push_back(rank);
        }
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
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return !ok || value <= 0;
}

Rule validate(const QSqlDatabase &db, const SaveContext &context, FactoryForm &form)
{
    // 1: a name must be chosen; a typed new name must not be left empty.
    if (!form.nameChosen || form.nameIsAddEntry)
        return Rule::NameMissing;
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
            // 2: every name of every station type counts, in either language and
            // whatever the case: the complexes find their stations by these names.
            const int taken =
                intOr0(scalar(db,
                              QStringLiteral("SELECT count(*) FROM FABS_NAME WHERE RUS = ? COLLATE UNICASE "
                                             "OR ENG = ? COLLATE UNICASE"),
                              {form.name, form.name}));
            if (taken > 0)
                return Rule::NameTaken;
        } else {
            const int nameId = *form.nameId;
            const QVariant firstClass =
                scalar(db, QStringLiteral("SELECT M_L_XL FROM FABS_ID WHERE ID_NAME = ? ORDER BY ID LIMIT 1"),
                       {nameId});
            const bool hasTypes =
                intOr0(scalar(db, QStringLiteral("SELECT count(*) FROM FABS_ID WHERE ID_NAME = ?"),
                              {nameId})) > 0;
            const bool comesInClasses = hasTypes && !textOrEmpty(firstClass).trimmed().isEmpty();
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
                const int same = intOr0(scalar(
                    db, QStringLiteral("SELECT count(*) FROM FABS_ID WHERE ID_NAME = ? AND ID_RACE = ?"),
                    {nameId, context.raceId}));
                if (same > 0)
                    return Rule::TypeExists;
            }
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
    if (res2.chosen && res3.chosen) {
        if (isEmptyNumber(res3.units))
            return Rule::Resource3Units;
        if (isEmptyNumber(res3.storage))
            return Rule::Resource3Storage;
    } else {
        res3 = ResourceInput();
    }

    if (!form.cycleSeconds)
        return Rule::Cycle;
    if (sectorlist::parseIds(form.sectorIds).isEmpty())
        return Rule::Sectors;

    form.note = form.note.trimmed();
    return Rule::Ok;
}

QString ruleMessage(Rule rule, const QString &languageCode)
{
    struct Text
    {
        Rule rule;
        const char *key;
        const char *key2; // a second line, or nullptr
    };
    // clang-format off
    static const Text texts[] = {
        {Rule::NameMissing, "txt034", "txt035"},
        {Rule::NameTaken, "txt036", nullptr},
        {Rule::ClassTaken, "txt037", "txt038"},
        {Rule::ClassNotAllowed, "txt039", nullptr},
        {Rule::ClassNeeded, "txt040", nullptr},
        {Rule::TypeExists, "txt041", nullptr},
        {Rule::Icon, "txt045", nullptr},
        {Rule::Price, "txt046", nullptr},
        {Rule::Size, "txt047", nullptr},
        {Rule::Rank, "txt048", nullptr},
        {Rule::Product, "txt049", nullptr},
        {Rule::ProductUnits, "txt050", nullptr},
        {Rule::ProductStorage, "txt051", nullptr},
        {Rule::Resource1, "txt052", nullptr},
        {Rule::Resource1Units, "txt053", nullptr},
        {Rule::Resource1Storage, "txt054", nullptr},
        {Rule::Resource2Units, "txt055", nullptr},
        {Rule::Resource2Storage, "txt056", nullptr},
        {Rule::Resource3Units, "txt057", nullptr},
        {Rule::Resource3Storage, "txt058", nullptr},
        {Rule::Cycle, "txt059", nullptr},
        {Rule::Sectors, "txt060", nullptr},
    };
    // clang-format on
    const LanguageFile language(languageCode);
    for (const Text &text : texts) {
        if (text.rule != rule)
            continue;
        const QString first = language.text(Section, text.key);
        if (!text.key2)
            return first;
        return twoLines(first, language.text(Section, text.key2));
    }
    return QString();
}

QString messageCaption(const QString &languageCode)
{
    return LanguageFile(languageCode).text(Section, "txt030");
}

bool isSolarPlantName(const OptInt &nameId, const QString &gameVariant)
{
    return nameId && *nameId == gameRules(gameVariant).solarPlantNameId;
}

SaveResult insertFactory(const QSqlDatabase &db, const SaveContext &context, const FactoryForm &form)
{
    Transaction transaction(db);
    SaveResult result;
    result.id = largestKeyPlusOne(db, QStringLiteral("FABS_ID"), QStringLiteral("ID"));

    int nameId = 0;
    if (context.newName) {
        nameId = largestKeyPlusOne(db, QStringLiteral("FABS_NAME"), QStringLiteral("ID_FABS"));
        const QString name = form.name.trimmed();
        exec(db, QStringLiteral("INSERT INTO FABS_NAME (ID_FABS, ENG, RUS) VALUES (?, ?, ?)"),
             {nameId, name, name});
    } else {
        if (!form.nameId)
            throw DbError(QStringLiteral("A new factory type needs a name."));
        nameId = *form.nameId;
    }

    result.cycleSeconds = form.cycleSeconds.value_or(0);
    if (isSolarPlantName(nameId, context.gameVariant) && !form.powerClass.isEmpty()) {
        if (!solarClassKnown(db, form.powerClass)) {
            // Every sunlight level starts alike; the solar cycles editor sets them apart.
            const int first = largestKeyPlusOne(db, QStringLiteral("SOLAR_CICL"), QStringLiteral("ID"));
            const int levels = gameRules(context.gameVariant).sunlightLevels;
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
    const bool withRes3 = res2.chosen && res3.chosen;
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
    const std::optional<FactoryType> before = loadType(db, typeId);
    if (!before)
        throw DbError(QStringLiteral("The factory type %1 is no longer in the database.").arg(typeId));

    SaveResult result;
    result.id = typeId;
    result.cycleSeconds = form.cycleSeconds.value_or(0);
    if (isSolarPlantName(before->nameId, context.gameVariant) && !before->powerClass.isEmpty()) {
        if (const OptInt reference = solarReferenceCycle(db, before->powerClass, context.gameVariant))
            result.cycleSeconds = *reference;
    }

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
    values << typeId;
    exec(db,
         QStringLiteral("UPDATE FABS_ID SET %1 = ? WHERE ID = ?").arg(columns.join(QStringLiteral(" = ?, "))),
         values);

    const std::optional<FactoryType> after = loadType(db, typeId);
    result.complexRowsRescaled = rescale(db, *after, context.gameVariant);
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
    if (typeId <= gameRules(gameVariant).lastBuiltInFabsId)
        return DeleteCheck::BuiltIn;
    if (!complexStations(db, *type).isEmpty())
        return DeleteCheck::InUse;
    return DeleteCheck::Allowed;
}

DeleteResult deleteFactory(const QSqlDatabase &db, const QString &gameVariant, int typeId)
{
    Transaction transaction(db);
    DeleteResult result;
    result.check = checkDelete(db, gameVariant, typeId);
    if (result.check != DeleteCheck::Allowed)
        return result;
    const FactoryType type = *loadType(db, typeId);
    exec(db, QStringLiteral("DELETE FROM FABS_ID WHERE ID = ?"), {typeId});
    result.deleted = true;
    // The name goes with its last station type of any race (mines and hubs count);
    // the names the window never lists stay.
    if (type.nameId && !isHiddenName(*type.nameId, gameVariant)) {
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
        name = textOrEmpty(scalar(
            db,
            QStringLiteral("SELECT %1 FROM FABS_NAME WHERE ID_FABS = ?").arg(languageColumn(languageCode)),
            {*type.nameId}));
    }
    if (!type.powerClass.isEmpty())
        name += QLatin1Char(' ') + type.powerClass;
    return name;
}

} // namespace korvalt::factories

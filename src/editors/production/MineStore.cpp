#include "editors/production/MineStore.h"

#include "base/Cycle.h"
#include "base/Database.h"
#include "base/Game.h"
#include "base/LanguageFile.h"
#include "planner/MineCycle.h"

#include <QSqlQuery>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace korvalt::mines {

namespace {

// The four mine products, for statements that keep to mine rows.
const QString MineWareList =
    QStringLiteral("%1, %2, %3, %4").arg(OreWareId).arg(SiliconWareId).arg(NividiumWareId).arg(IceWareId);

QVariant nullText()
{
    return QVariant(QMetaType::fromType<QString>());
}

bool hasClass(const QVariant &powerClass)
{
    return !textOrEmpty(powerClass).isEmpty();
}

bool sameName(const QVariant &stored, const QString &text)
{
    return !stored.isNull() && stored.toString().compare(text, Qt::CaseInsensitive) == 0;
}

bool sameId(const QVariant &stored, int id)
{
    return !stored.isNull() && intOr0(stored) == id;
}

MineCheck refusal(MineRule rule, MineField focus, bool clearName = false, bool clearClass = false)
{
    MineCheck check;
    check.rule = rule;
    check.focus = focus;
    check.clearName = clearName;
    check.clearClass = clearClass;
    return check;
}

// The name rules of a new mine whose name is already a station type name.
MineCheck checkKnownName(const MineForm &form, int nameId, const QVector<MineRow> &mines)
{
    if (mines.isEmpty())
        return {};
    const int raceId = *form.raceId;
    const MineRow *first = nullptr;
    for (const MineRow &mine : mines) {
        if (sameId(mine.idName, nameId)) {
            first = &mine;
            break;
        }
    }
    if (form.powerClass) {
        for (const MineRow &mine : mines) {
            if (sameId(mine.idName, nameId) && sameId(mine.idRace, raceId) &&
                textOrEmpty(mine.powerClass).compare(*form.powerClass, Qt::CaseInsensitive) == 0)
                return refusal(MineRule::ClassTaken, MineField::PowerClass, false, true);
        }
        if (!first || !hasClass(first->powerClass))
            return refusal(MineRule::ClassNotForName, MineField::Name, false, true);
        return {};
    }
    if (first && hasClass(first->powerClass))
        return refusal(MineRule::ClassNeeded, MineField::PowerClass, false, true);
    for (const MineRow &mine : mines) {
        if (sameId(mine.idName, nameId) && sameId(mine.idRace, raceId))
            return refusal(MineRule::MineExists, MineField::Name, true, true);
    }
    return {};
}

QVariant notorOf(const MineForm &form)
{
    return form.rankNotor.isNull() ? QVariant(DefaultReputation) : QVariant(intOr0(form.rankNotor));
}

int number(const QString &text)
{
    return filledNumber(text).value_or(0);
}

int checkedInt(qint64 value, const char *what)
{
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        throw Translated<std::overflow_error>(LanguageMessage{
            "frmMines",
            "txt101",
            {},
            QStringLiteral("The %1 of a mine in a complex is too large.").arg(QLatin1String(what))});
    return int(value);
}

int insertMine(const QSqlDatabase &db, const MineForm &form, const QString &trimmedName)
{
    const int id = largestKeyPlusOne(db, QStringLiteral("FABS_ID"), QStringLiteral("ID"));
    int nameId = intOr0(form.nameId);
    if (form.newName) {
        nameId = largestKeyPlusOne(db, QStringLiteral("FABS_NAME"), QStringLiteral("ID_FABS"));
        exec(db, QStringLiteral("INSERT INTO FABS_NAME (ID_FABS, ENG, RUS) VALUES (?, ?, ?)"),
             {nameId, trimmedName, trimmedName});
    }
    exec(db,
         QStringLiteral(
             "INSERT INTO FABS_ID (ID, ID_NAME, ID_RACE, VOLUME, PRICE_FAB, NOTOR_BUY, CICL, ID_WARE, "
             "SHTUK, SCLAD, RES1_ID_WARE, SHTUK_RES1, SCLAD_RES1, M_L_XL, ID_IMAGE, SECTORS_BUY) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {id, nameId, *form.raceId, number(form.size), number(form.price), notorOf(form), StoredMineCycle,
          *form.productWareId, number(form.productUnits), number(form.productStorage), *form.resourceWareId,
          number(form.resourceUnits), number(form.resourceStorage),
          form.powerClass ? QVariant(*form.powerClass) : nullText(), *form.icon, form.sectorIds});
    return id;
}

// Writes the box into every race's row of the mine's name and power class (the price
// and the sectors into the edited race's rows only), then rescales the complexes.
int updateMine(const QSqlDatabase &db, const MineForm &form, const MineRow &edited)
{
    const QString powerClass = textOrEmpty(edited.powerClass);
    const QString sameType = QStringLiteral("(ID = ? OR (ID_WARE IN (%1) AND ID_NAME = ? AND "
                                            "IFNULL(M_L_XL, '') = ?))")
                                 .arg(MineWareList);
    exec(db,
         QStringLiteral("UPDATE FABS_ID SET VOLUME = ?, NOTOR_BUY = ?, CICL = ?, SHTUK = ?, SCLAD = ?, "
                        "SHTUK_RES1 = ?, SCLAD_RES1 = ?, ID_IMAGE = ? WHERE ") +
             sameType,
         {number(form.size), notorOf(form), StoredMineCycle, number(form.productUnits),
          number(form.productStorage), number(form.resourceUnits), number(form.resourceStorage), *form.icon,
          edited.id, edited.idName, powerClass});
    exec(db,
         QStringLiteral(
             "UPDATE FABS_ID SET PRICE_FAB = ?, SECTORS_BUY = ? WHERE ID = ? OR (ID_WARE IN (%1) AND "
             "ID_NAME = ? AND IFNULL(M_L_XL, '') = ? AND ID_RACE = ?)")
             .arg(MineWareList),
         {number(form.price), form.sectorIds, edited.id, edited.idName, powerClass, edited.idRace});
    const std::optional<MineRow> stored = loadMine(db, edited.id);
    return stored ? rescaleComplexMines(db, *stored) : 0;
}

// The two names (Russian, English) of a station type name row with the power class
// appended; nothing when the name row is missing.
std::optional<std::pair<QVariant, QVariant>> complexNames(const QSqlDatabase &db, const MineRow &mine)
{
    if (mine.idName.isNull())
        return std::nullopt;
    QSqlQuery q = exec(db, QStringLiteral("SELECT RUS, ENG FROM FABS_NAME WHERE ID_FABS = ?"), {mine.idName});
    if (!q.next())
        return std::nullopt;
    const QString suffix =
        hasClass(mine.powerClass) ? QLatin1Char(' ') + mine.powerClass.toString() : QString();
    auto withClass = [&](const QVariant &name) {
        return name.isNull() ? nullText() : QVariant(name.toString() + suffix);
    };
    return std::make_pair(withClass(q.value(0)), withClass(q.value(1)));
}

} // namespace

MessageText ruleMessage(MineRule rule)
{
    switch (rule) {
    case MineRule::None:
        return {};
    case MineRule::NoRace:
        return {"txt002"};
    case MineRule::NoName:
        return {"txt005"};
    case MineRule::NameTaken:
        return {"txt006"};
    case MineRule::ClassTaken:
        return {"txt007", "txt008"};
    case MineRule::ClassNotForName:
        return {"txt009"};
    case MineRule::ClassNeeded:
        return {"txt010"};
    case MineRule::MineExists:
        return {"txt011"};
    case MineRule::NoIcon:
        return {"txt012"};
    case MineRule::NoPrice:
        return {"txt013"};
    case MineRule::NoSize:
        return {"txt014"};
    case MineRule::NoRank:
        return {"txt015"};
    case MineRule::NoProduct:
        return {"txt016"};
    case MineRule::NoProductUnits:
        return {"txt017"};
    case MineRule::NoProductStorage:
        return {"txt018"};
    case MineRule::NoResource:
        return {"txt019"};
    case MineRule::NoResourceUnits:
        return {"txt020"};
    case MineRule::NoResourceStorage:
        return {"txt021"};
    case MineRule::NoSector:
        return {"txt023"};
    }
    return {};
}

std::optional<int> filledNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value <= 0)
        return std::nullopt;
    return value;
}

MineCheck checkMine(const MineForm &form, const QVector<NamedRow> &stationNames,
                    const QVector<MineRow> &mines)
{
    if (!form.raceId)
        return refusal(MineRule::NoRace, MineField::Race);
    if (!form.nameChosen || form.nameText == form.addEntryText)
        return refusal(MineRule::NoName, MineField::Name);
    QString trimmed;
    if (form.adding) {
        if (form.newName) {
            // A new name differs from every station type name, in both languages.
            trimmed = form.nameText.trimmed();
            if (trimmed.isEmpty()) {
                MineCheck check = refusal(MineRule::NoName, MineField::Name);
                check.trimmedName = trimmed;
                return check;
            }
            for (const NamedRow &name : stationNames) {
                if (sameName(name.rus, trimmed) || sameName(name.eng, trimmed)) {
                    MineCheck check = refusal(MineRule::NameTaken, MineField::Name, true);
                    check.trimmedName = trimmed;
                    return check;
                }
            }
        } else if (!form.nameId.isNull()) {
            const MineCheck check = checkKnownName(form, intOr0(form.nameId), mines);
            if (check.rule != MineRule::None)
                return check;
        }
    }
    if (!form.icon)
        return refusal(MineRule::NoIcon, MineField::Icon);
    if (!filledNumber(form.price))
        return refusal(MineRule::NoPrice, MineField::Price);
    if (!filledNumber(form.size))
        return refusal(MineRule::NoSize, MineField::Size);
    if (!form.rankChosen)
        return refusal(MineRule::NoRank, MineField::Rank);
    if (!form.productWareId)
        return refusal(MineRule::NoProduct, MineField::Product);
    if (!filledNumber(form.productUnits))
        return refusal(MineRule::NoProductUnits, MineField::ProductUnits);
    if (!filledNumber(form.productStorage))
        return refusal(MineRule::NoProductStorage, MineField::ProductStorage);
    if (!form.resourceWareId)
        return refusal(MineRule::NoResource, MineField::Resource);
    if (!filledNumber(form.resourceUnits))
        return refusal(MineRule::NoResourceUnits, MineField::ResourceUnits);
    if (!filledNumber(form.resourceStorage))
        return refusal(MineRule::NoResourceStorage, MineField::ResourceStorage);
    if (form.sectorCount <= 0)
        return refusal(MineRule::NoSector, MineField::Sector);
    MineCheck passed;
    passed.trimmedName = trimmed;
    return passed;
}

SaveResult saveMine(const QSqlDatabase &db, const MineForm &form)
{
    SaveResult result;
    std::optional<MineRow> edited;
    if (!form.adding) {
        edited = loadMine(db, form.editedId);
        if (!edited || !isMineWare(intOr0(edited->idWare))) {
            result.status = SaveStatus::Gone;
            return result;
        }
    }
    result.check = checkMine(form, loadStationNames(db), loadMines(db));
    if (result.check.rule != MineRule::None) {
        result.status = SaveStatus::Refused;
        return result;
    }
    Transaction transaction(db);
    if (form.adding) {
        result.id = insertMine(db, form, result.check.trimmedName);
    } else {
        result.id = edited->id;
        result.rescaledRows = updateMine(db, form, *edited);
    }
    transaction.commit();
    return result;
}

int rescaleComplexMines(const QSqlDatabase &db, const MineRow &mine)
{
    const auto names = complexNames(db, mine);
    if (!names)
        return 0;
    struct Target
    {
        int id;
        int yield;
        int count;
    };
    QVector<Target> targets;
    {
        // A factory type may carry a mine's name: only rows of the mine's product follow.
        QSqlQuery q =
            exec(db,
                 QStringLiteral("SELECT ID, ASTEROID, COL_VO_FABRIC FROM COMPLEX "
                                "WHERE (NAME_FABS = ? COLLATE UNICASE OR NAME_FABS = ? COLLATE UNICASE) "
                                "AND ID_PRODUCT = ? ORDER BY ID"),
                 {names->first, names->second, mine.idWare});
        while (q.next()) {
            // A yield that is missing or below 0 counts as 0, so the rule always ends.
            targets.append(Target{intOr0(q.value(0)), std::max(0, intOr0(q.value(1))), intOr0(q.value(2))});
        }
    }
    const int units = intOr0(mine.shtuk);
    const int resources = intOr0(mine.shtukRes1);
    // A cycle holds at most 60 steps.
    checkedInt(qint64(units) * 60, "units per cycle");
    checkedInt(qint64(resources) * 60, "resources per cycle");
    for (const Target &target : targets) {
        const MineCycleResult cycle = MineCycle(target.yield, intOr0(mine.idWare), units, resources);
        const int storage = checkedInt(qint64(intOr0(mine.sclad)) * target.count, "storage");
        exec(db,
             QStringLiteral("UPDATE COMPLEX SET CICL = ?, SHTUK = ?, SHTUK_RES1 = ?, SCLAD = ? WHERE ID = ?"),
             {cycleText(cycle.cycleSeconds), cycle.units, cycle.resourceUnits, storage, target.id});
    }
    return int(targets.size());
}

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

DeleteRefusal checkDeleteMine(const QSqlDatabase &db, const QString &gameVariant, int id)
{
    const std::optional<MineRow> mine = loadMine(db, id);
    if (!mine || !isMineWare(intOr0(mine->idWare)))
        return DeleteRefusal::Gone;
    if (id <= gameRules(gameVariant).lastBuiltInFabsId)
        return DeleteRefusal::BuiltIn;
    const auto names = complexNames(db, *mine);
    if (!names)
        return DeleteRefusal::None;
    QSqlQuery race =
        exec(db, QStringLiteral("SELECT ENG, RUS FROM RACES WHERE ID_RACES = ?"), {mine->idRace});
    QVariant raceEng = nullText();
    QVariant raceRus = nullText();
    if (race.next()) {
        raceEng = race.value(0);
        raceRus = race.value(1);
    }
    // Any complex counts, the working complex "free" as well; only this race's rows block.
    const int used =
        intOr0(scalar(db,
                      QStringLiteral("SELECT count(*) FROM COMPLEX "
                                     "WHERE (NAME_FABS = ? COLLATE UNICASE OR NAME_FABS = ? COLLATE UNICASE) "
                                     "AND (RACE_NAME = ? COLLATE UNICASE OR RACE_NAME = ? COLLATE UNICASE)"),
                      {names->first, names->second, raceEng, raceRus}));
    return used > 0 ? DeleteRefusal::InUse : DeleteRefusal::None;
}

DeleteRefusal deleteMine(const QSqlDatabase &db, const QString &gameVariant, int id)
{
    Transaction transaction(db);
    const DeleteRefusal refusal = checkDeleteMine(db, gameVariant, id);
    if (refusal != DeleteRefusal::None)
        return refusal;
    const QVariant nameId = loadMine(db, id)->idName;
    exec(db, QStringLiteral("DELETE FROM FABS_ID WHERE ID = ?"), {id});
    // The name goes with the last station type of any kind that carries it.
    if (!nameId.isNull() &&
        intOr0(scalar(db, QStringLiteral("SELECT count(*) FROM FABS_ID WHERE ID_NAME = ?"), {nameId})) == 0)
        exec(db, QStringLiteral("DELETE FROM FABS_NAME WHERE ID_FABS = ?"), {nameId});
    transaction.commit();
    return DeleteRefusal::None;
}

} // namespace korvalt::mines

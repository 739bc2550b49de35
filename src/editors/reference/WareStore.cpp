/*
 * Reads and writes wares and their names. WARE_ID holds each ware's prices, size and type,
 * WARE_NAME its RUS and ENG names, and the two are joined by ID_WARE, the game number. checkWare
 * normalises and validates the editor's texts. addWare and updateWare run it first and then write
 * both tables inside one Transaction, and deleteWare removes one row of each. A ware's name row is
 * its lowest-ID WARE_NAME row for that game number, and nameTaken compares names across both
 * columns under the UNICASE collation.
 */
#include "editors/reference/WareStore.h"

#include "editors/production/NewKeys.h"

#include "base/Database.h"
#include "base/Game.h"
#include "base/Keys.h"

#include <QSqlQuery>

#include <algorithm>

namespace korvalt::wares {

namespace {

// RUS gives ENG; any other column gives RUS.
QString otherColumn(const QString &column)
{
    return column == QLatin1String("RUS") ? QStringLiteral("ENG") : QStringLiteral("RUS");
}

bool isSet(const QVariant &price)
{
    // Null and 0 both count as no price.
    return !price.isNull() && intOr0(price) != 0;
}

// The prices, size and type in the column order of WARE_ID 2..9.
QVariantList wareColumns(const WareInput &values)
{
    // Texts become ints here; the type stays text. Only checked values reach this point, so each
    // number text is a normalised integer.
    return {values.min.toInt(), values.avg.toInt(),  values.max.toInt(),  values.size.toInt(),
            values.type,        values.min2.toInt(), values.avg2.toInt(), values.max2.toInt()};
}

// Copies the error and the normalised values; the caller sets the id.
SaveResult fromCheck(const WareCheck &check)
{
    SaveResult result;
    result.error = check.error;
    result.values = check.values;
    return result;
}

// Key of the first name row of a game number; null when there is none.
QVariant nameRowId(const QSqlDatabase &db, int idWare)
{
    // ORDER BY ID LIMIT 1 picks the lowest key. That matches findNameRow's first match in the
    // editor, since names load ordered by ID_WARE, ID.
    return scalar(db, QStringLiteral("SELECT ID FROM WARE_NAME WHERE ID_WARE = ? ORDER BY ID LIMIT 1"),
                  {idWare});
}

} // namespace

// Maps each check error to its message key and a control name. The min, avg and max messages are
// shared between the end-product and secondary boxes, which differ only in the control named.
const editors::RuleText &ruleText(WareError error)
{
    // clang-format off
    static const editors::RuleRow<WareError> rules[] = {
        {WareError::EmptyName, {"txt002", nullptr, "txtName", true}},
        {WareError::BadMin, {"txt004", nullptr, "txtMin", true}},
        {WareError::BadAvg, {"txt005", nullptr, "txtAvg", true}},
        {WareError::BadMax, {"txt006", nullptr, "txtMax", true}},
        {WareError::BadMin2, {"txt004", nullptr, "txtMin2", true}},
        {WareError::BadAvg2, {"txt005", nullptr, "txtAvg2", true}},
        {WareError::BadMax2, {"txt006", nullptr, "txtMax2", true}},
        {WareError::BadSize, {"txt007", nullptr, "txtSize", true}},
        {WareError::NoType, {"txt008", nullptr, "cboTip"}},
        {WareError::MinAboveAvg, {"txt033", nullptr, "txtMin", true}},
        {WareError::AvgAboveMax, {"txt034", nullptr, "txtAvg", true}},
        {WareError::Min2AboveAvg2, {"txt033", nullptr, "txtMin2", true}},
        {WareError::Avg2AboveMax2, {"txt034", nullptr, "txtAvg2", true}},
        {WareError::NameTaken, {"txt009", nullptr, "txtName", true}},
        {WareError::KeysUsedUp, {"txt031"}},
    };
    // clang-format on
    return editors::ruleText(rules, error);
}

// The only accepted types, in combo order.
QStringList wareTypes()
{
    return {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("XL")};
}

QVector<Ware> loadWares(const QSqlDatabase &db)
{
    QVector<Ware> wares;
    QSqlQuery q =
        exec(db, QStringLiteral("SELECT ID, ID_WARE, MIN_1, AVG_1, MAX_1, WARE_SIZE, WARE_TYPE, MIN_2, "
                                "AVG_2, MAX_2 FROM WARE_ID ORDER BY ID_WARE, ID"));
    while (q.next()) {
        // Prices, size and type stay QVariants, so a null stays apart from 0 for priceCell and
        // textOrEmpty.
        wares.append(Ware{strictInt(q.value(0), "ware key"), intOr0(q.value(1)), q.value(2), q.value(3),
                          q.value(4), q.value(5), q.value(6), q.value(7), q.value(8), q.value(9)});
    }
    return wares;
}

QVector<WareName> loadWareNames(const QSqlDatabase &db)
{
    QVector<WareName> names;
    QSqlQuery q =
        exec(db, QStringLiteral("SELECT ID, ID_WARE, RUS, ENG FROM WARE_NAME ORDER BY ID_WARE, ID"));
    while (q.next())
        names.append(
            WareName{strictInt(q.value(0), "ware name key"), intOr0(q.value(1)), q.value(2), q.value(3)});
    return names;
}

// Returns the first matching index, or -1. With names sorted by ID_WARE, ID this is the lowest-ID
// name row.
int findNameRow(const QVector<WareName> &names, int idWare)
{
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).idWare == idWare)
            return i;
    }
    return -1;
}

std::optional<QString> nameIn(const WareName &name, const QString &languageCode)
{
    return nameInLanguage(name.eng, name.rus, languageCode);
}

// Examples: 100 and 0 give "100"; 100 and 80 give "100 / 80"; 100 and 100 give "100" with
// singleWhenEqual, otherwise "100 / 100". A null end product with secondary 80 gives textOrEmpty's
// text followed by " / 80".
QString priceCell(const QVariant &endProduct, const QVariant &secondary, bool singleWhenEqual)
{
    const QString first = textOrEmpty(endProduct);
    if (!isSet(secondary))
        return first;
    if (singleWhenEqual && !endProduct.isNull() && intOr0(secondary) == intOr0(endProduct))
        return first;
    return first + QStringLiteral(" / ") + secondary.toString();
}

// Returns the text to show and whether it is a valid nonzero number. A blank gives "0", false; "
// 042 " gives "42", true; "-5" gives "0", false; "0" gives "0", false; "abc" keeps the original
// text, false.
NumberCheck normaliseNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {QStringLiteral("0"), false};
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    if (!ok)
        return {text, false};
    if (value < 0)
        return {QStringLiteral("0"), false};
    return {QString::number(value), value != 0};
}

WareCheck checkWare(const WareInput &input)
{
    WareCheck check;
    check.values = input;
    WareInput &v = check.values;
    // fail records the error and returns the whole check, so the values normalised so far go back
    // to the editor with it.
    const auto fail = [&check](WareError error) {
        check.error = error;
        return check;
    };
    // Normalises one box; false when it fails.
    const auto number = [](QString &box) {
        const NumberCheck n = normaliseNumber(box);
        box = n.text;
        return n.ok;
    };

    // Checks run in box order and stop at the first failure, so later boxes keep the user's text.
    v.name = input.name.trimmed();
    if (v.name.isEmpty())
        return fail(WareError::EmptyName);
    if (!number(v.min))
        return fail(WareError::BadMin);
    if (!number(v.avg))
        return fail(WareError::BadAvg);
    if (!number(v.max))
        return fail(WareError::BadMax);
    // A price outside its ware's range is never set: the range runs upwards.
    const auto above = [](const QString &first, const QString &second) {
        // Compared as ints; both sides are already normalised.
        return first.toInt() > second.toInt();
    };
    if (above(v.min, v.avg))
        return fail(WareError::MinAboveAvg);
    if (above(v.avg, v.max))
        return fail(WareError::AvgAboveMax);

    // The first secondary box decides whether secondary prices are used, and a blank box counts as
    // 0.
    if (v.min2.trimmed().isEmpty())
        v.min2 = QStringLiteral("0");
    bool ok = false;
    // "x" fails BadMin2 here with its text unchanged. "0" takes the else branch and zeroes all
    // three. "-5" parses, enters the branch and then fails BadMin2 in number(), which sets the box
    // to "0".
    const int min2 = v.min2.trimmed().toInt(&ok);
    if (!ok)
        return fail(WareError::BadMin2);
    if (min2 != 0) {
        if (!number(v.min2))
            return fail(WareError::BadMin2);
        if (!number(v.avg2))
            return fail(WareError::BadAvg2);
        if (!number(v.max2))
            return fail(WareError::BadMax2);
        if (above(v.min2, v.avg2))
            return fail(WareError::Min2AboveAvg2);
        if (above(v.avg2, v.max2))
            return fail(WareError::Avg2AboveMax2);
    } else {
        // No secondary prices: all three are 0, whatever the other two boxes hold.
        v.min2 = v.avg2 = v.max2 = QStringLiteral("0");
    }

    if (!number(v.size))
        return fail(WareError::BadSize);
    // Must be exactly one of wareTypes; an empty type fails.
    if (!wareTypes().contains(v.type))
        return fail(WareError::NoType);
    return check;
}

// Counts rows where either column matches name under UNICASE. The edited ware's own row counts
// too, which updateWare allows for.
bool nameTaken(const QSqlDatabase &db, const QString &name)
{
    return intOr0(scalar(db,
                         QStringLiteral("SELECT count(*) FROM WARE_NAME WHERE RUS = ? COLLATE UNICASE "
                                        "OR ENG = ? COLLATE UNICASE"),
                         {name, name})) > 0;
}

SaveResult addWare(const QSqlDatabase &db, const QString &languageCode, const WareInput &input)
{
    Q_UNUSED(languageCode) // a new ware has the name in both columns
    SaveResult result = fromCheck(checkWare(input));
    if (result.error != WareError::None)
        return result;
    // The name check, the choice of key and both inserts share one transaction; every early return
    // below happens before commit.
    Transaction transaction(db);
    if (nameTaken(db, result.values.name)) {
        result.error = WareError::NameTaken;
        return result;
    }
    // Both rows take the same key; a stray name row must not block it. The game
    // number is the key plus 20000, and it must fit as well.
    const qint64 largest =
        std::max(editors::largestKey(db, QStringLiteral("WARE_ID"), QStringLiteral("ID")),
                 editors::largestKey(db, QStringLiteral("WARE_NAME"), QStringLiteral("ID")));
    // With UserWareIdOffset 20000 and a largest key of 57, the call is keysAbove(20057); a game
    // number such as 20058 then gives WARE_ID key 58. nullopt means KeysUsedUp.
    const std::optional<int> id = keysAbove(largest + UserWareIdOffset);
    if (!id) {
        result.error = WareError::KeysUsedUp;
        return result;
    }
    const int idWare = *id;
    result.id = idWare - UserWareIdOffset;
    QVariantList values{result.id, idWare};
    values += wareColumns(result.values);
    exec(db,
         QStringLiteral(
             "INSERT INTO WARE_ID (ID, ID_WARE, MIN_1, AVG_1, MAX_1, WARE_SIZE, WARE_TYPE, MIN_2, AVG_2, "
             "MAX_2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         values);
    // The new name goes into both RUS and ENG.
    exec(db, QStringLiteral("INSERT INTO WARE_NAME (ID, ID_WARE, RUS, ENG) VALUES (?, ?, ?, ?)"),
         {result.id, idWare, result.values.name, result.values.name});
    transaction.commit();
    return result;
}

SaveResult updateWare(const QSqlDatabase &db, const QString &languageCode, int wareId, const WareInput &input)
{
    SaveResult result = fromCheck(checkWare(input));
    // The id is set before the check result is tested, so every return carries wareId.
    result.id = wareId;
    if (result.error != WareError::None)
        return result;
    Transaction transaction(db);
    const QVariant idWare = scalar(db, QStringLiteral("SELECT ID_WARE FROM WARE_ID WHERE ID = ?"), {wareId});
    // A missing ware and a ware with no name row both report NotFound.
    const QVariant nameId = idWare.isNull() ? QVariant() : nameRowId(db, intOr0(idWare));
    if (nameId.isNull()) {
        result.error = WareError::NotFound;
        return result;
    }
    // Column names come from the fixed pair RUS/ENG only.
    const QString column = languageColumn(languageCode);
    const QString other = otherColumn(column);
    const QString oldName = textOrEmpty(
        scalar(db, QStringLiteral("SELECT %1 FROM WARE_NAME WHERE ID = ?").arg(column), {nameId}));
    // A taken name passes when it is this ware's current name in the edited column, compared
    // lowercased after trimming, so changing only the letter case of the name is allowed.
    if (nameTaken(db, result.values.name) && oldName.trimmed().toLower() != result.values.name.toLower()) {
        result.error = WareError::NameTaken;
        return result;
    }
    QVariantList values = wareColumns(result.values);
    values.append(wareId);
    exec(db,
         QStringLiteral("UPDATE WARE_ID SET MIN_1 = ?, AVG_1 = ?, MAX_1 = ?, WARE_SIZE = ?, WARE_TYPE = ?, "
                        "MIN_2 = ?, AVG_2 = ?, MAX_2 = ? WHERE ID = ?"),
         values);
    exec(db, QStringLiteral("UPDATE WARE_NAME SET %1 = ? WHERE ID = ?").arg(column),
         {result.values.name, nameId});
    // The other column is filled only where it is null, so a name row that had just one language
    // gets the same name in both.
    exec(db, QStringLiteral("UPDATE WARE_NAME SET %1 = ? WHERE ID = ? AND %1 IS NULL").arg(other),
         {result.values.name, nameId});
    transaction.commit();
    return result;
}

// A ware counts as produced when any FABS_ID row has its game number.
bool isProduced(const QSqlDatabase &db, int idWare)
{
    return intOr0(scalar(db, QStringLiteral("SELECT count(*) FROM FABS_ID WHERE ID_WARE = ?"), {idWare})) > 0;
}

// Inside the transaction the checks run in the order NotFound, Produced, NameMissing, and each
// early return deletes nothing.
DeleteResult deleteWare(const QSqlDatabase &db, int wareId)
{
    Transaction transaction(db);
    const QVariant idWare = scalar(db, QStringLiteral("SELECT ID_WARE FROM WARE_ID WHERE ID = ?"), {wareId});
    if (idWare.isNull())
        return DeleteResult::NotFound;
    if (isProduced(db, intOr0(idWare)))
        return DeleteResult::Produced;
    const QVariant nameId = nameRowId(db, intOr0(idWare));
    if (nameId.isNull())
        return DeleteResult::NameMissing;
    exec(db, QStringLiteral("DELETE FROM WARE_ID WHERE ID = ?"), {wareId});
    // Only the ware's first name row is deleted; any further name rows with the same game number
    // remain.
    exec(db, QStringLiteral("DELETE FROM WARE_NAME WHERE ID = ?"), {nameId});
    transaction.commit();
    return DeleteResult::Deleted;
}

} // namespace korvalt::wares

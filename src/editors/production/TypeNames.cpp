/*
 * Builds the texts by which COMPLEX rows name a station type and tests new names against them.
 * loadShownNames collects every name in both languages, first alone and then once for each
 * distinct trimmed power class its types carry. shownTexts builds the same texts for a single
 * type. readsAsAnotherType and newNameClash compare these lists case-insensitively through
 * sameUnicodeNoCase. notOfAnotherType gives the SQL that stops a text match from taking rows whose
 * ID_FABS names another type.
 */
#include "editors/production/TypeNames.h"

#include "base/Database.h"
#include "base/Game.h"

#include <QSqlQuery>

namespace korvalt::editors {

namespace {

// A blank joins name and class: a name Alpha with class M gives "Alpha M"; with no class the name
// stands alone.
QString withClass(const QString &name, const QString &powerClass)
{
    return powerClass.isEmpty() ? name : name + QLatin1Char(' ') + powerClass;
}

// Empty names add nothing; an entry counts as alone only when no class is appended.
void addShown(QVector<ShownName> &shown, int nameId, const QVariant &name, const QString &powerClass)
{
    const QString text = textOrEmpty(name);
    if (!text.isEmpty())
        shown.append({nameId, withClass(text, powerClass), powerClass.isEmpty()});
}

} // namespace

QVector<ShownName> loadShownNames(const QSqlDatabase &db)
{
    QVector<ShownName> shown;
    QSqlQuery names = exec(db, QStringLiteral("SELECT ID_FABS, RUS, ENG FROM FABS_NAME"));
    while (names.next()) {
        const int nameId = intOr0(names.value(0));
        addShown(shown, nameId, names.value(1), QString());
        addShown(shown, nameId, names.value(2), QString());
    }
    // DISTINCT runs on the trimmed class, so several races' types of one name and class add each
    // text once.
    QSqlQuery classes =
        exec(db, QStringLiteral("SELECT DISTINCT N.ID_FABS, N.RUS, N.ENG, TRIM(T.M_L_XL) "
                                "FROM FABS_ID AS T JOIN FABS_NAME AS N ON N.ID_FABS = T.ID_NAME "
                                "WHERE IFNULL(TRIM(T.M_L_XL), '') <> ''"));
    while (classes.next()) {
        const int nameId = intOr0(classes.value(0));
        const QString powerClass = textOrEmpty(classes.value(3));
        addShown(shown, nameId, classes.value(1), powerClass);
        addShown(shown, nameId, classes.value(2), powerClass);
    }
    return shown;
}

QStringList shownTexts(const QString &rus, const QString &eng, const QString &powerClass)
{
    QStringList texts;
    for (const QString &name : {rus, eng}) {
        if (!name.isEmpty())
            texts << withClass(name, powerClass);
    }
    return texts;
}

bool readsAsAnotherType(const QVector<ShownName> &shown, const QStringList &texts,
                        const std::optional<int> &ownNameId)
{
    for (const ShownName &other : shown) {
        // A type's own texts never clash with it; with no own id, every entry is compared.
        if (ownNameId && other.nameId == *ownNameId)
            continue;
        for (const QString &text : texts) {
            if (sameUnicodeNoCase(other.text, text))
                return true;
        }
    }
    return false;
}

NewNameClash newNameClash(const QVector<ShownName> &shown, const QString &name, const QString &powerClass)
{
    // The bare name is first compared with every name alone, then the name with the class and the
    // bare name with all texts: a new "Alpha M" with no class is not Taken, but reads as another
    // when a type Alpha carries class M.
    for (const ShownName &other : shown) {
        if (other.alone && sameUnicodeNoCase(other.text, name))
            return NewNameClash::Taken;
    }
    QStringList texts = shownTexts(name, name, powerClass);
    texts << name;
    return readsAsAnotherType(shown, texts, std::nullopt) ? NewNameClash::ReadsAsAnother : NewNameClash::None;
}

RowCondition notOfAnotherType(const QVariant &nameId, const QString &powerClass, bool mine)
{
    RowCondition condition;
    // The FABS_ID row of ID_FABS counts as another type when its name id differs (IS NOT, so NULL
    // differs from a number), when its trimmed class differs case-insensitively, or when its kind
    // differs: the IN test gives 1 or 0 and is compared with the mine flag. A COMPLEX row with no
    // such FABS_ID row passes.
    condition.sql = QStringLiteral("NOT EXISTS (SELECT 1 FROM FABS_ID AS ROW_TYPE WHERE ROW_TYPE.ID = "
                                   "COMPLEX.ID_FABS AND (ROW_TYPE.ID_NAME IS NOT ? OR "
                                   "IFNULL(TRIM(ROW_TYPE.M_L_XL), '') <> ? COLLATE UNICASE OR "
                                   "(IFNULL(ROW_TYPE.ID_WARE, 0) IN (%1, %2, %3, %4)) <> ?))")
                        .arg(OreWareId)
                        .arg(SiliconWareId)
                        .arg(NividiumWareId)
                        .arg(IceWareId);
    // Bound in the order the placeholders stand: name id, trimmed class, then 1 or 0.
    condition.values = {nameId, powerClass.trimmed(), mine ? 1 : 0};
    return condition;
}

} // namespace korvalt::editors

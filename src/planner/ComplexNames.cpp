#include "planner/ComplexNames.h"

#include "base/Database.h"
#include "base/Game.h"

namespace korvalt::planner {

namespace {

// The distinct names stored in COMPLEX, as the table `stored(name)`: read from the
// index of names, one seek per name rather than one step per row.
const char *const StoredNames =
    "WITH RECURSIVE stored(name) AS ("
    " SELECT min(COMPLEX_NAME) FROM COMPLEX"
    " UNION ALL SELECT (SELECT COMPLEX_NAME FROM COMPLEX WHERE COMPLEX_NAME > stored.name"
    " ORDER BY COMPLEX_NAME LIMIT 1) FROM stored WHERE stored.name IS NOT NULL) ";

} // namespace

QStringList savedComplexNames(const QSqlDatabase &db)
{
    // The database folds names that differ only in case, as it compares names.
    QSqlQuery q =
        exec(db,
             QLatin1String(StoredNames) +
                 QStringLiteral("SELECT name FROM stored WHERE name IS NOT NULL AND name <> ? COLLATE "
                                "UNICASE GROUP BY name COLLATE UNICASE ORDER BY name COLLATE UNICASE"),
             {FreeComplexName});
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

namespace {

// The stored name of the complex's first row; null when it has none. Names come
// from the database and are looked up exactly; a name in other letters than the
// stored one still finds its complex.
QVariant storedName(const QSqlDatabase &db, const QString &complexName)
{
    const QString first = QStringLiteral("SELECT COMPLEX_NAME FROM COMPLEX WHERE COMPLEX_NAME = ? ORDER BY "
                                         "NAME_FABS, RESURS, ID_FABS LIMIT 1");
    QVariant stored = scalar(db, first, {complexName});
    if (!stored.isNull())
        return stored;
    const QVariant other =
        scalar(db,
               QLatin1String(StoredNames) + QStringLiteral("SELECT name FROM stored WHERE name = ? COLLATE "
                                                           "UNICASE ORDER BY name LIMIT 1"),
               {complexName});
    return other.isNull() ? other : scalar(db, first, {other});
}

} // namespace

QString offeredSaveName(const QSqlDatabase &db, const QString &complexName, const QString &newComplexText)
{
    const QVariant stored = storedName(db, complexName);
    if (stored.isNull() || stored.toString() == FreeComplexName)
        return newComplexText;
    return stored.toString();
}

bool isSaveNameRefused(const QString &typed, const QString &currentName, const QStringList &savedNames,
                       const QString &newComplexText)
{
    // The database's own comparison: two names it takes for one are one here.
    const bool free = sameUnicodeNoCase(typed, FreeComplexName);
    bool taken = free || sameUnicodeNoCase(typed, newComplexText);
    for (const QString &name : savedNames)
        taken = taken || sameUnicodeNoCase(typed, name);
    if (!taken)
        return false;
    return free || !sameUnicodeNoCase(typed, currentName);
}

SaveOutcome saveComplexAs(const QSqlDatabase &db, const QString &from, const QString &typed,
                          const QString &newComplexText)
{
    const QVariant stored = storedName(db, from);
    if (stored.isNull())
        return SaveOutcome::Empty;
    if (isSaveNameRefused(typed, stored.toString(), savedComplexNames(db), newComplexText))
        return SaveOutcome::Refused;
    Transaction transaction(db);
    exec(db, QStringLiteral("UPDATE COMPLEX SET COMPLEX_NAME = ? WHERE COMPLEX_NAME = ?"), {typed, stored});
    exec(db, QStringLiteral("UPDATE PRICE SET COMPLEX_NAME = ? WHERE COMPLEX_NAME = ?"), {typed, stored});
    transaction.commit();
    return SaveOutcome::Saved;
}

void deleteComplexRows(const QSqlDatabase &db, const QString &complexName)
{
    exec(db, QStringLiteral("DELETE FROM COMPLEX WHERE COMPLEX_NAME = ?"), {complexName});
    exec(db, QStringLiteral("DELETE FROM PRICE WHERE COMPLEX_NAME = ?"), {complexName});
}

void deleteComplex(const QSqlDatabase &db, const QString &complexName)
{
    Transaction transaction(db);
    deleteComplexRows(db, complexName);
    transaction.commit();
}

} // namespace korvalt::planner

#include "planner/ComplexNames.h"

#include "base/Database.h"
#include "base/Game.h"

namespace korvalt::planner {

QStringList savedComplexNames(const QSqlDatabase &db)
{
    QSqlQuery q =
        exec(db,
             QStringLiteral("SELECT COMPLEX_NAME FROM COMPLEX WHERE COMPLEX_NAME IS NOT NULL "
                            "AND COMPLEX_NAME <> ? COLLATE UNICASE "
                            "GROUP BY COMPLEX_NAME COLLATE UNICASE ORDER BY COMPLEX_NAME COLLATE UNICASE"),
             {FreeComplexName});
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

namespace {

// The stored name of the complex's first row; empty when it has none.
QString storedName(const QSqlDatabase &db, const QString &complexName)
{
    return textOrEmpty(
        scalar(db,
               QStringLiteral("SELECT COMPLEX_NAME FROM COMPLEX WHERE COMPLEX_NAME = ? COLLATE UNICASE "
                              "ORDER BY NAME_FABS, RESURS, ID_FABS LIMIT 1"),
               {complexName}));
}

bool hasRows(const QSqlDatabase &db, const QString &complexName)
{
    return !scalar(db,
                   QStringLiteral("SELECT ID FROM COMPLEX WHERE COMPLEX_NAME = ? COLLATE UNICASE LIMIT 1"),
                   {complexName})
                .isNull();
}

} // namespace

QString offeredSaveName(const QSqlDatabase &db, const QString &complexName, const QString &newComplexText)
{
    const QString stored = storedName(db, complexName);
    if (!hasRows(db, complexName) || stored == FreeComplexName)
        return newComplexText;
    return stored;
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
    if (!hasRows(db, from))
        return SaveOutcome::Empty;
    if (isSaveNameRefused(typed, storedName(db, from), savedComplexNames(db), newComplexText))
        return SaveOutcome::Refused;
    Transaction transaction(db);
    exec(db, QStringLiteral("UPDATE COMPLEX SET COMPLEX_NAME = ? WHERE COMPLEX_NAME = ? COLLATE UNICASE"),
         {typed, from});
    exec(db, QStringLiteral("UPDATE PRICE SET COMPLEX_NAME = ? WHERE COMPLEX_NAME = ? COLLATE UNICASE"),
         {typed, from});
    transaction.commit();
    return SaveOutcome::Saved;
}

void deleteComplexRows(const QSqlDatabase &db, const QString &complexName)
{
    exec(db, QStringLiteral("DELETE FROM COMPLEX WHERE COMPLEX_NAME = ? COLLATE UNICASE"), {complexName});
    exec(db, QStringLiteral("DELETE FROM PRICE WHERE COMPLEX_NAME = ? COLLATE UNICASE"), {complexName});
}

void deleteComplex(const QSqlDatabase &db, const QString &complexName)
{
    Transaction transaction(db);
    deleteComplexRows(db, complexName);
    transaction.commit();
}

} // namespace korvalt::planner

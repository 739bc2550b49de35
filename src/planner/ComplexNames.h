#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Saved complexes by name: listing, saving under a name (which renames; no copy
// is ever made) and deleting. Names are compared without regard to case, as the
// database compares them, and always reach SQL as bound values.
namespace korvalt::planner {

// The saved complexes: every distinct COMPLEX_NAME other than "free", sorted
// without regard to case.
QStringList savedComplexNames(const QSqlDatabase &db);

// The name the save box offers: [frmCalc] txt048 (newComplexText) while the
// complex is "free" or has no rows, else its name as stored.
QString offeredSaveName(const QSqlDatabase &db, const QString &complexName, const QString &newComplexText);

// The naming rule of saving (pure). A typed name is taken when a saved complex,
// the new-complex text or "free" has it as the database compares names (the
// UNICASE collation: any case, "Baſe" is "Base"); a taken name is refused unless
// it is the current complex's own name so compared. "free" is always refused.
// currentName is the current complex's name as stored ("free" for the working complex).
bool isSaveNameRefused(const QString &typed, const QString &currentName, const QStringList &savedNames,
                       const QString &newComplexText);

enum class SaveOutcome {
    Saved,   // every COMPLEX and PRICE row of the complex now carries the new name
    Refused, // the name is taken: the window shows txt010 under txt011; nothing changed
    Empty,   // the complex has no rows: there is nothing to save; nothing changed
};

// Gives the rows of complex `from` the name `typed` (as typed), in one
// transaction. On Saved the window makes `typed` current, refills the node of
// saved complexes and rebuilds the main menus.
SaveOutcome saveComplexAs(const QSqlDatabase &db, const QString &from, const QString &typed,
                          const QString &newComplexText);

// Deletes every COMPLEX and PRICE row of the complex in one transaction. The
// window then makes "free" current and rebuilds the menus.
void deleteComplex(const QSqlDatabase &db, const QString &complexName);

// The same without a transaction of its own, for writers that hold one.
void deleteComplexRows(const QSqlDatabase &db, const QString &complexName);

} // namespace korvalt::planner

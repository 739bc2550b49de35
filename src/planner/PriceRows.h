#pragma once

#include "planner/ComplexRow.h"

#include <QSqlDatabase>
#include <QString>

// The derived data of a complex: its PRICE rows and the RESURS flags. These run
// inside the caller's transaction (they open none), so that a user action writes
// its station rows, price rows and flags together or not at all.
namespace korvalt::planner {

// Gives the row's wares their PRICE rows, in the order product, RES1, RES2, RES3
// (the product flagged 0, resources 1), skipping wares the complex already has a
// row for, so a ware named twice gets one row. A new row starts at the ware's
// WARE_ID.AVG_1 with its Russian WARE_NAME; a ware missing from those tables
// gets price 0 and an empty name. False when the database has no key left for a
// new row (its next ID would pass the largest 32-bit number): the rest is not
// inserted and the caller's transaction must go back.
bool addPriceRows(const QSqlDatabase &db, const QString &complexName, const ComplexRow &row);

// Recomputes RESURS on the complex's COMPLEX rows (by ID_PRODUCT), then on its
// PRICE rows (by ID_WARE): 1 for a ware some COMPLEX row of the complex consumes
// as RES1..RES3, else 0; all 0 in a table holding fewer than two rows of the complex.
void updateResourceFlags(const QSqlDatabase &db, const QString &complexName);

// Deletes the complex's PRICE rows of wares that none of its COMPLEX rows
// produces or consumes any more (their prices go with them).
void prunePrices(const QSqlDatabase &db, const QString &complexName);

} // namespace korvalt::planner

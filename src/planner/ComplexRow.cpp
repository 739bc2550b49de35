/*
 * Reads COMPLEX and PRICE query rows by column position into plain structs and defines how mines
 * are grouped. Integer and text columns go through intOr0 and textOrEmpty, while nullable columns
 * stay raw QVariants so null can be told from 0. MineGroupKey::of takes a row's grouping fields,
 * and matches compares them using sameNullable for the nullable ones.
 */
#include "planner/ComplexRow.h"

#include "base/Database.h"
#include "base/Game.h"

using korvalt::intOr0;
using korvalt::textOrEmpty;

ComplexRow ComplexRow::fromQuery(const QSqlQuery &q)
{
    ComplexRow r;
    r.id = intOr0(q.value(0));
    r.idFabs = intOr0(q.value(1));
    r.resurs = intOr0(q.value(2));
    // sun, asteroid, cicl, the resource ids and amounts, fabSize and idImage are kept raw so that
    // a null survives.
    r.sun = q.value(3);
    r.asteroid = q.value(4);
    r.nameFabs = textOrEmpty(q.value(5));
    r.nameProduct = textOrEmpty(q.value(6));
    r.cicl = q.value(7);
    r.shtuk = intOr0(q.value(8));
    r.res1 = q.value(9);
    r.res2 = q.value(10);
    r.res3 = q.value(11);
    r.idProduct = intOr0(q.value(12));
    r.count = intOr0(q.value(13));
    r.priceProduct = intOr0(q.value(14));
    r.fabSize = q.value(15);
    r.shtukRes1 = q.value(16);
    r.shtukRes2 = q.value(17);
    r.shtukRes3 = q.value(18);
    r.priceFab = intOr0(q.value(19));
    r.sclad = intOr0(q.value(20));
    r.complexName = textOrEmpty(q.value(21));
    r.idImage = q.value(22);
    r.raceName = textOrEmpty(q.value(23));
    r.sector = intOr0(q.value(24));
    return r;
}

bool ComplexRow::isMine() const
{
    return korvalt::isMineWare(idProduct);
}

namespace {
// Null and a value are different; two nulls are equal.
bool sameNullable(const QVariant &a, const QVariant &b)
{
    // A null and any value differ; two non-nulls compare as text, so an int 5 equals the string
    // "5".
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toString() == b.toString();
}
} // namespace

MineGroupKey MineGroupKey::of(const ComplexRow &row)
{
    // Null icon or class is stored as a default QVariant, whatever null type the query gave.
    return {row.nameFabs, row.nameProduct, row.idProduct, row.idImage.isNull() ? QVariant() : row.idImage,
            row.fabSize.isNull() ? QVariant() : row.fabSize};
}

bool MineGroupKey::matches(const ComplexRow &row) const
{
    // A non-mine row never matches, even when every key field is equal.
    return row.isMine() && *this == of(row);
}

bool MineGroupKey::operator==(const MineGroupKey &other) const
{
    return nameFabs == other.nameFabs && nameProduct == other.nameProduct && idProduct == other.idProduct &&
           sameNullable(idImage, other.idImage) && sameNullable(fabSize, other.fabSize);
}

PriceRow PriceRow::fromQuery(const QSqlQuery &q)
{
    PriceRow r;
    r.id = intOr0(q.value(0));
    r.idWare = intOr0(q.value(1));
    r.wareName = textOrEmpty(q.value(2));
    r.priceWare = intOr0(q.value(3));
    r.resurs = intOr0(q.value(4));
    r.complexName = textOrEmpty(q.value(5));
    return r;
}

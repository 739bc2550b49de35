#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>

// One COMPLEX row, read by position. Nullable columns keep their null as an
// invalid/null QVariant so that readers can tell "none" from 0.
struct ComplexRow
{
    int id = 0;                               // 0 ID
    int idFabs = 0;                           // 1 ID_FABS
    int resurs = 0;                           // 2 RESURS
    QVariant sun;                             // 3 SUN (solar plants), null elsewhere
    QVariant asteroid;                        // 4 ASTEROID (mines), null elsewhere
    QString nameFabs;                         // 5 NAME_FABS (Russian name [+ " " + class])
    QString nameProduct;                      // 6 NAME_PRODUCT (Russian)
    QVariant cicl;                            // 7 CICL "hh:mm:ss"
    int shtuk = 0;                            // 8 SHTUK
    QVariant res1, res2, res3;                // 9-11 RES1..RES3 (ware ids or null)
    int idProduct = 0;                        // 12 ID_PRODUCT
    int count = 0;                            // 13 COL_VO_FABRIC
    int priceProduct = 0;                     // 14 PRICE_PRODUCT
    QVariant fabSize;                         // 15 FAB_SIZE
    QVariant shtukRes1, shtukRes2, shtukRes3; // 16-18
    int priceFab = 0;                         // 19 PRICE_FAB
    int sclad = 0;                            // 20 SCLAD
    QString complexName;                      // 21 COMPLEX_NAME
    QVariant idImage;                         // 22 ID_IMAGE
    QString raceName;                         // 23 RACE_NAME
    int sector = 0;                           // 24 SECTOR (null reads as 0: no sector)

    // Reads the current row of a "SELECT * FROM COMPLEX ..." query.
    static ComplexRow fromQuery(const QSqlQuery &query);

    // A mine: its product is one of the mined wares; every mine has a row of its own.
    bool isMine() const;
};

// What makes mines one grouped row in the complex grid: same type name (with
// power class), product, icon and class. Kept in the grid row so that a group is
// found again by its data, never by its caption.
struct MineGroupKey
{
    QString nameFabs;    // NAME_FABS as stored
    QString nameProduct; // NAME_PRODUCT as stored
    int idProduct = 0;
    QVariant idImage; // null when the row has none
    QVariant fabSize; // null when the type has no power class

    static MineGroupKey of(const ComplexRow &row);
    bool matches(const ComplexRow &row) const;
    bool operator==(const MineGroupKey &other) const;
};

// One PRICE row, read by position.
struct PriceRow
{
    int id = 0;          // 0 ID
    int idWare = 0;      // 1 ID_WARE
    QString wareName;    // 2 WARE_NAME (Russian)
    int priceWare = 0;   // 3 PRICE_WARE
    int resurs = 0;      // 4 RESURS
    QString complexName; // 5 COMPLEX_NAME

    static PriceRow fromQuery(const QSqlQuery &query);
};

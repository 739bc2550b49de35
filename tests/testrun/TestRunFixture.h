#pragma once

// A saved complex for the test run, small enough to follow second by second:
//
//   crystals 1001 (bought, 10 cr.)  -> solar power plant -> energy 2013 (no price row)
//   energy                          -> ore mine          -> ore 2023 (50 cr.)
//   ore + food 1002 (bought, 3 cr.) -> weapon factory    -> weapons 3001 (100 cr., end product)
//
// The factory's type says 10 s, 5 weapons from 4 ore and 2 food; its COMPLEX row
// says otherwise (60 s, 99 units), so a test sees which one the run takes. The
// mine takes cycle, output and energy from its row (20 s, 6 ore from 3 energy),
// the solar plant its cycle from its row (30 s) and the rest from its type (10
// energy from 1 crystal). Storage: weapons 20, ore 60 + 40, energy 100 + 50,
// crystals 500, food 1000.

#include "base/Database.h"
#include "base/Schema.h"

#include <QString>
#include <QVariant>

namespace korvalt::test {

inline const QString TestComplex = QStringLiteral("Тест");

struct TypeRow
{
    int id;
    int idName;
    const char *cicl;
    int product;
    int shtuk;
    int sclad;
    QVariant res1, shtukRes1, scladRes1;
    QVariant res2, shtukRes2, scladRes2;
};

inline void insertType(const QSqlDatabase &db, const TypeRow &t)
{
    exec(db,
         "INSERT INTO FABS_ID (ID, ID_NAME, ID_RACE, CICL, ID_WARE, SHTUK, SCLAD, RES1_ID_WARE, SHTUK_RES1, "
         "SCLAD_RES1, RES2_ID_WARE, SHTUK_RES2, SCLAD_RES2) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {t.id, t.idName, QString::fromLatin1(t.cicl), t.product, t.shtuk, t.sclad, t.res1, t.shtukRes1,
          t.scladRes1, t.res2, t.shtukRes2, t.scladRes2});
}

struct StationInsert
{
    int idFabs;
    int resurs;
    QString nameFabs;
    QString nameProduct;
    QString cicl;
    int shtuk;
    QVariant res1, res2;
    int idProduct;
    int count;
    QVariant shtukRes1, shtukRes2;
    QVariant fabSize;
    QString complex = TestComplex;
};

inline void insertStation(const QSqlDatabase &db, const StationInsert &s)
{
    exec(
        db,
        "INSERT INTO COMPLEX (ID_FABS, RESURS, NAME_FABS, NAME_PRODUCT, CICL, SHTUK, RES1, RES2, ID_PRODUCT, "
        "COL_VO_FABRIC, SHTUK_RES1, SHTUK_RES2, FAB_SIZE, COMPLEX_NAME) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, "
        "?, ?)",
        {s.idFabs, s.resurs, s.nameFabs, s.nameProduct, s.cicl, s.shtuk, s.res1, s.res2, s.idProduct, s.count,
         s.shtukRes1, s.shtukRes2, s.fabSize, s.complex});
}

inline void insertPrice(const QSqlDatabase &db, int ware, const QString &name, int price, int resurs,
                        const QString &complex = TestComplex)
{
    exec(db,
         "INSERT INTO PRICE (ID_WARE, WARE_NAME, PRICE_WARE, RESURS, COMPLEX_NAME) VALUES (?, ?, ?, ?, ?)",
         {ware, name, price, resurs, complex});
}

inline void insertWareName(const QSqlDatabase &db, int key, int ware, const QString &rus, const QString &eng)
{
    exec(db, "INSERT INTO WARE_NAME (ID, ID_WARE, RUS, ENG) VALUES (?, ?, ?, ?)", {key, ware, rus, eng});
}

// The weapon forge's row of a complex: 99 weapons a minute by its row.
inline StationInsert forgeRow(const QString &complex = TestComplex)
{
    return {30,
            0,
            QStringLiteral("Оружейная"),
            QStringLiteral("Оружие"),
            QStringLiteral("00:01:00"),
            99,
            2023,
            1002,
            3001,
            1,
            4,
            2,
            {},
            complex};
}

// The catalogue and the saved complex described above.
inline void makeTestComplex(const QSqlDatabase &db)
{
    exec(db, "INSERT INTO FABS_NAME (ID_FABS, ENG, RUS) VALUES (65, 'Solar Power Plant', 'Солнечная "
             "электростанция'), (70, 'Ore Mine', 'Рудная шахта'), (80, 'Weapon Forge', 'Оружейная')");
    insertWareName(db, 1, 1001, QStringLiteral("Кристаллы"), QStringLiteral("Crystals"));
    insertWareName(db, 2, 1002, QStringLiteral("Пища"), QStringLiteral("Food"));
    insertWareName(db, 3, 2013, QStringLiteral("Энергоэлементы"), QStringLiteral("Energy Cells"));
    insertWareName(db, 4, 2023, QStringLiteral("Руда"), QStringLiteral("Ore"));
    insertWareName(db, 5, 3001, QStringLiteral("Оружие"), QStringLiteral("Weapons"));

    insertType(db, {10, 65, "00:05:00", 2013, 10, 100, 1001, 1, 500, {}, {}, {}});
    insertType(db, {20, 70, "01:00:00", 2023, 1, 60, 2013, 1, 50, {}, {}, {}});
    insertType(db, {30, 80, "00:00:10", 3001, 5, 20, 2023, 4, 40, 1002, 2, 1000});

    insertStation(db, forgeRow());
    insertStation(db, {20,
                       1,
                       QStringLiteral("Рудная шахта"),
                       QStringLiteral("Руда"),
                       QStringLiteral("00:00:20"),
                       6,
                       2013,
                       {},
                       2023,
                       1,
                       3,
                       {},
                       {}});
    insertStation(db, {10,
                       1,
                       QStringLiteral("Солнечная электростанция"),
                       QStringLiteral("Энергоэлементы"),
                       QStringLiteral("00:00:30"),
                       10,
                       1001,
                       {},
                       2013,
                       1,
                       1,
                       {},
                       QStringLiteral("M")});

    insertPrice(db, 3001, QStringLiteral("Оружие"), 100, 0);
    insertPrice(db, 2023, QStringLiteral("Руда"), 50, 1);
    insertPrice(db, 1001, QStringLiteral("Кристаллы"), 10, 1);
    insertPrice(db, 1002, QStringLiteral("Пища"), 3, 1);
}

} // namespace korvalt::test

/*
 * Gives the rate, economics and sunlight tests an empty database that they fill row by row.
 * station writes one COMPLEX row from a StationRow and returns its ID. price, ware, type and
 * typeName add the PRICE, WARE_ID/WARE_NAME, FABS_ID and FABS_NAME rows a test needs, and column
 * reads back one COMPLEX value. The constructor must have opened the database before any helper
 * runs.
 */
#pragma once

// A small empty database for the planner's rate, economics and sunlight tests,
// with helpers to put in just the rows a test needs.

#include "base/Database.h"
#include "base/Schema.h"
#include "support/TestEnv.h"

#include <QTest>

namespace korvalt::test {

// One COMPLEX row; only the columns the rules read.
struct StationRow
{
    // These defaults make one station of a single unit in the complex named free, with a
    // one-minute cycle and no product; QVariant fields left empty are written as NULL.
    QString complex = QStringLiteral("free");
    int idFabs = 1;
    QString nameFabs = QStringLiteral("Фабрика");
    QVariant cicl = QStringLiteral("00:01:00");
    int shtuk = 0;
    int idProduct = 0;
    int count = 1;
    QVariant res1, res2, res3;
    QVariant shtukRes1, shtukRes2, shtukRes3;
    int priceFab = 0;
    QVariant fabSize;
    QVariant sun;
    QVariant asteroid;
    QVariant sector;
    int resurs = 0;
};

class PlannerDb
{
public:
    explicit PlannerDb(const QString &connection = uniqueName(QStringLiteral("planner"))) : db(connection)
    {
        // qFatal ends the process, so no test goes on to write into a database that failed to
        // open.
        if (!openFreshDatabase(db, connection))
            qFatal("The test database could not be made.");
    }

    QSqlDatabase h() const { return db.handle(); }
    void run(const QString &sql, const QVariantList &values = {}) const { exec(h(), sql, values); }
    QVariant value(const QString &sql, const QVariantList &values = {}) const
    {
        return scalar(h(), sql, values);
    }

    int station(const StationRow &s) const
    {
        // NAME_PRODUCT is always written as an empty string; the struct has no field for it.
        run(QStringLiteral(
                "INSERT INTO COMPLEX (ID_FABS, RESURS, SUN, ASTEROID, NAME_FABS, NAME_PRODUCT, CICL, SHTUK, "
                "RES1, RES2, RES3, ID_PRODUCT, COL_VO_FABRIC, FAB_SIZE, SHTUK_RES1, SHTUK_RES2, SHTUK_RES3, "
                "PRICE_FAB, COMPLEX_NAME, SECTOR) "
                "VALUES (?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {s.idFabs, s.resurs, s.sun, s.asteroid, s.nameFabs, s.cicl, s.shtuk, s.res1, s.res2, s.res3,
             s.idProduct, s.count, s.fabSize, s.shtukRes1, s.shtukRes2, s.shtukRes3, s.priceFab, s.complex,
             s.sector});
        // The largest ID is returned as the key of the row just written, which callers pass to
        // column.
        return value(QStringLiteral("SELECT max(ID) FROM COMPLEX")).toInt();
    }

    // The default complex matches StationRow's default, so prices and stations land in the same
    // complex unless a test names another.
    void price(int ware, const QString &russianName, int price, int resurs,
               const QString &complex = QStringLiteral("free")) const
    {
        run(QStringLiteral("INSERT INTO PRICE (ID_WARE, WARE_NAME, PRICE_WARE, RESURS, COMPLEX_NAME) VALUES "
                           "(?, ?, ?, ?, ?)"),
            {ware, russianName, price, resurs, complex});
    }

    void ware(int key, int ware, const QString &rus, const QString &eng, int min, int avg, int max) const
    {
        run(QStringLiteral("INSERT INTO WARE_ID (ID, ID_WARE, MIN_1, AVG_1, MAX_1) VALUES (?, ?, ?, ?, ?)"),
            {key, ware, min, avg, max});
        run(QStringLiteral("INSERT INTO WARE_NAME (ID, ID_WARE, RUS, ENG) VALUES (?, ?, ?, ?)"),
            {key, ware, rus, eng});
    }

    // A station type: FABS_ID row with its name row.
    void type(int id, int nameId, int price, const QVariant &cycle, int ware, int units, int resourceUnits,
              const QVariant &powerClass = QVariant()) const
    {
        // The race is always 1, and only the first resource's unit count is set; its ware column
        // is left out, so it stays NULL.
        run(QStringLiteral(
                "INSERT INTO FABS_ID (ID, ID_NAME, ID_RACE, PRICE_FAB, CICL, ID_WARE, SHTUK, SHTUK_RES1, "
                "M_L_XL) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?)"),
            {id, nameId, price, cycle, ware, units, resourceUnits, powerClass});
    }

    void typeName(int nameId, const QString &eng, const QString &rus) const
    {
        run(QStringLiteral("INSERT INTO FABS_NAME (ID_FABS, ENG, RUS) VALUES (?, ?, ?)"), {nameId, eng, rus});
    }

    QVariant column(int complexId, const char *column) const
    {
        // The column name is formatted into the SQL text, so only literal names should be passed.
        return value(QStringLiteral("SELECT %1 FROM COMPLEX WHERE ID = ?").arg(QLatin1String(column)),
                     {complexId});
    }

    Database db;
};

} // namespace korvalt::test

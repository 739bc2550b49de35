#pragma once

// The station types, names, wares, ranks, sectors and solar cycles that the
// factories tests build on.

#include "base/Database.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace korvalt::test {

namespace factory_fixture {

constexpr int Argon = 1;
constexpr int Boron = 2;
constexpr int WheatFarm = 10;  // no power classes
constexpr int LaserForge = 20; // power classes
constexpr int Unused = 30;     // a name without station types
constexpr int Solar = 65;      // the solar power plant in Terran Conflict
constexpr int Wheat = 3000;
constexpr int Lasers = 3010;

// Station types: id, name, race, class.
struct TypeRow
{
    int id;
    int name;
    int race;
    const char *powerClass;
};

} // namespace factory_fixture

// Races 1 (Argon) and 2 (Boron); the names 10 wheat farm (no power classes), 20
// laser forge (power classes), 30 (no station type), 65 solar power plant, 66 ore
// mine and 68 complex hub (both hidden in Terran Conflict); five wares, two ranks
// of the Argons, three sectors, the five SOLAR_CICL rows of class M; the station
// types 100 wheat farm, 101 laser forge M, 103 solar power plant M and 253 laser
// forge L of the Argons, 102 laser forge L and 252 wheat farm of the Borons.
inline void makeFactoryFixture(const QSqlDatabase &db)
{
    using namespace factory_fixture;
    exec(db, "INSERT INTO RACES VALUES (1, 'Argon', 'Аргон'), (2, 'Boron', 'Борон')");
    exec(db, "INSERT INTO FABS_NAME VALUES (10, 'Wheat Farm', 'Пшеничная ферма'), (20, 'Laser Forge', "
             "'Кузница лазеров'), (30, 'Unused', 'Без станций'), (65, 'Solar Power Plant', 'Солнечная "
             "электростанция'), (66, 'Ore Mine', 'Рудная шахта'), (68, 'Complex Hub', 'Центр комплекса')");
    exec(db,
         "INSERT INTO WARE_NAME VALUES (1, 2013, 'Батареи', 'Energy Cells'), (2, 2023, 'Руда', 'Ore'), "
         "(3, 3000, 'Пшеница', 'Wheat'), (4, 3010, 'Лазеры', 'Lasers'), (5, 3020, 'Кристаллы', 'Crystals')");
    exec(db, "INSERT INTO RANKS (ID_RACE, NOTOR, RANK, RUS, ENG) VALUES (1, 1000, 5, 'Друг', 'Friend'), "
             "(1, -5000, 2, NULL, 'Enemy')");
    exec(db, "INSERT INTO SECTORS (ID, SECTOR_NAME_RUS, SECTOR_NAME_ENG) VALUES (4, 'Омикрон', 'Omicron'), "
             "(20, 'Омега', 'Omega Bay'), (7, 'Аргон Прайм', 'Argon Prime')");
    for (int sun = 0; sun < 5; ++sun) {
        exec(db, "INSERT INTO SOLAR_CICL VALUES (?, 'M', ?, ?, 1106, 8)",
             {sun + 1, sun, sun == 2 ? QString("00:03:35") : QString("00:05:0%1").arg(sun)});
    }
    const TypeRow types[] = {{100, WheatFarm, Argon, nullptr}, {101, LaserForge, Argon, "M"},
                             {102, LaserForge, Boron, "L"},    {103, Solar, Argon, "M"},
                             {252, WheatFarm, Boron, nullptr}, {253, LaserForge, Argon, "L"}};
    for (const TypeRow &t : types) {
        exec(db,
             "INSERT INTO FABS_ID (ID, ID_NAME, ID_RACE, VOLUME, PRICE_FAB, NOTOR_BUY, CICL, ID_WARE, SHTUK, "
             "SCLAD, "
             "RES1_ID_WARE, SHTUK_RES1, SCLAD_RES1, M_L_XL, ID_IMAGE, SECTORS_BUY) "
             "VALUES (?, ?, ?, 100, 5000, 1000, '00:01:00', ?, 2, 20, 2013, 3, 30, ?, 1, '4;')",
             {t.id, t.name, t.race, t.name == Solar ? 2013 : Wheat,
              t.powerClass ? QVariant(QString::fromLatin1(t.powerClass)) : QVariant()});
    }
}

} // namespace korvalt::test

#pragma once

// The pictures shared by the planner, the test run, the editors and the
// application icon, drawn in code (16 × 16, sharp at 2x as well).
//
//     GridPrice->setImageList(1, station_icons::economicsList());
//     GridComplex->setImageList(2, station_icons::complexImageList());
//     GridComplex->setCellValue(2, row, station_icons::complexImageIndex(idImage, isMine));

#include <QIcon>
#include <QList>

namespace korvalt::station_icons {

// The economics grid's pictures, by index.
enum Economics {
    Tick = 0,        // green check: in balance, nothing to report
    Warning = 1,     // yellow triangle with "!": deficit, loss
    Up = 2,          // green upward arrow: income
    Down = 3,        // orange downward arrow: expense, bought ware
    Information = 4, // blue circle with "i": build cost and payback
};
constexpr int EconomicsCount = 5;

QIcon economics(int index);
QList<QIcon> economicsList();

// Station type pictures by ID_IMAGE: 0 food and bio, 1 intermediate tech, 2 guns,
// 3 shields, 4 missiles, 5 equipment and drones, 6 ammunition, 7 solar power,
// 8 other stations, 9 complex hub.
constexpr int StationCount = 10;
QIcon station(int imageIndex);
QList<QIcon> stationList();

// Mine pictures by ID_IMAGE: 0 ore, 1 silicon.
constexpr int MineCount = 2;
QIcon mine(int imageIndex);
QList<QIcon> mineList();

// One list for a grid that shows stations and mines side by side: the station
// pictures at their ID_IMAGE, the mine pictures from MineImageBase on.
constexpr int MineImageBase = StationCount;
QList<QIcon> complexImageList();
// The index into complexImageList() of a row's ID_IMAGE; -1 (no picture) for a
// negative or unknown index.
int complexImageIndex(int idImage, bool isMine);

// Out of range indexes give a null icon (the grid then shows nothing).

} // namespace korvalt::station_icons

#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvalt::planner {

// The race filter's items after its first item, all races ([frmSelSector] txt001):
// every race by ascending id, named in the interface language. The window keeps
// `raceId` as the item's data and filters by it, never by the item's position.
struct RaceFilterItem
{
    int raceId = 0;
    QString name;
};
std::vector<RaceFilterItem> raceFilterItems(const QSqlDatabase &db, const QString &languageCode);

// The sunlight filter lists all sunlight levels (txt002) and then the five levels
// of allSunlightLevelTexts(); item s > 0 stands for sunlight index s - 1.
std::optional<int> sunFilterIndex(int comboItem);

struct SectorFilter
{
    std::optional<int> raceId;   // none: all races
    std::optional<int> sunIndex; // none: all sunlight levels
};

// One row of the picker's grid.
struct SectorPickerRow
{
    int id = 0;
    int x = 0;
    int y = 0;
    int raceId = 0;
    QString race;      // owner's name in the interface language; empty when the race is gone
    QString name;      // sector name in the interface language
    int sunIndex = -1; // index into allSunlightLevelTexts(); -1 when the sector has no sunlight
};

// The sectors to list, filtered, by X and then Y. The picker never writes.
std::vector<SectorPickerRow> sectorPickerRows(const QSqlDatabase &db, const QString &languageCode,
                                              const SectorFilter &filter = {});

// Find as you type over a list of names in its given order: the first name that
// begins with the typed text (letter case ignored).
struct FindResult
{
    enum Kind {
        Nothing,  // the box is empty: do nothing
        Found,    // select `row`, set the box to `completion` and select what follows the typed letters
        NotFound, // no name continues so: show [frmSecors] txt019 (no such sector) under
                  // txt014 (warning icon), then clear the box
    };
    Kind kind = Nothing;
    int row = -1;       // index of the name found
    QString completion; // the full name found
};
FindResult findAsYouType(const QStringList &names, const QString &typed);

// The same over the picker's rows (dataset order, not the grid's sort order);
// the window selects the grid row whose sector id is rows[result.row].id.
FindResult findSector(const std::vector<SectorPickerRow> &rows, const QString &typed);

} // namespace korvalt::planner

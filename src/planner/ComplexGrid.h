#pragma once

#include "planner/ComplexRow.h"
#include "planner/ReferenceData.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

// The data behind the complex grid GridComplex: which rows it shows, in which
// section, with which texts and hidden keys. Building it is a pure function of
// the complex's rows; the window only puts the rows into the grid and reads the
// language texts the rows name.
namespace korvalt::planner {

// How single mines are ordered under their type name (setting [frmCalc] SortMines).
enum class MineSort { ById, ByAsteroid };

// The stored setting checked against the fixed list: "ID" or "ASTEROID" exactly;
// anything else is invalid (nullopt) and is to be rewritten "ID".
std::optional<MineSort> parseSortMines(const QString &stored);
QString sortMinesText(MineSort sort); // "ID" / "ASTEROID"
// Reads SortMines, rewriting an invalid value "ID" in the settings file.
MineSort readSortMinesSetting();
void writeSortMinesSetting(MineSort sort);

enum class GridRowKind {
    Header,         // section caption row, top level
    Station,        // one COMPLEX row: a type with its count, or one mine
    MineGroup,      // the mines of one type shown together (grouping on)
    BoughtResource, // a ware the complex consumes and does not produce
};

enum class GridSection {
    EndProducts = 0,   // RESURS 0: [frmCalc] txt041
    Intermediates = 1, // RESURS 1: txt042
    Resources = 2,     // bought wares: txt018
};

// Background colours (blue-green-red byte order, as TColor) and the group text colour.
inline constexpr unsigned HeaderColour = 0xA4A0A0;
inline constexpr unsigned FirstStripeColour = 0xFFFAF4;
inline constexpr unsigned SecondStripeColour = 0xFFF1E1;
inline constexpr unsigned GroupTextColour = 0x8000;

inline const QString GroupIdText = QStringLiteral("group");
inline const QString GroupUnitsText = QStringLiteral("???");

// One row of the grid, by column (see the column list of GridComplex):
// 0 idText (hidden), 1 tree, 2 imageIndex, 3 name, 4 product, 5 cycle, 6 units,
// 7 yield (NumCol), 8 productIdText (hidden).
struct ComplexGridRow
{
    GridRowKind kind = GridRowKind::Station;
    GridSection section = GridSection::EndProducts;

    // Header rows: the caption key of column 3 ("txt041", "txt042", "txt018")
    // and whether columns 4-6 carry txt043, txt044, txt045 (first two sections).
    QString captionKey;
    bool columnCaptions = false;

    QString idText;        // 0: COMPLEX.ID, "group", or empty (header, bought resource)
    int imageIndex = -1;   // 2: icon of ImageGridFabs, -1 none
    QString name;          // 3: "<count>x <display name>"; header: empty (captionKey)
    QString product;       // 4: product name in the interface language
    QString cycle;         // 5: "hh:mm:ss"; MineGroup rows show txt047 instead (window's text)
    QString units;         // 6: units per cycle of the whole row; MineGroup "???"
    QVariant yield;        // 7: mine yield (group: the sum); null where nothing is shown
    QString productIdText; // 8: product ware id; bought resource "0"; header empty

    // Child rows: 0 for the first stripe (0xFFFAF4), 1 for the second
    // (0xFFF1E1); stripes restart under every header. Headers: -1.
    int stripe = -1;

    // Hidden data, so actions find their rows without reading captions.
    int complexId = 0;  // Station rows
    int fabsId = 0;     // Station rows: the type (add one more of it); MineGroup: the smallest type id
    int productId = 0;  // the product; BoughtResource rows: the bought ware
    int count = 0;      // stations in the row (MineGroup: the mines of the group)
    bool mine = false;  // Station and MineGroup rows of a mined ware
    MineGroupKey group; // MineGroup rows

    bool isStationOrGroup() const { return kind == GridRowKind::Station || kind == GridRowKind::MineGroup; }
};

struct ComplexGridInput
{
    QVector<ComplexRow> stations; // every COMPLEX row of the complex, any order
    QVector<PriceRow> prices;     // its PRICE rows in ID order
    const ReferenceData *reference = nullptr;
    QString languageCode; // "RUS" / "ENG"
    bool minesGrouped = false;
    MineSort sortMines = MineSort::ById;
};

// The grid's rows: per section (end products, intermediates, bought resources)
// a header and its children; within the first two sections the factories by
// their Russian NAME_FABS then ID, then the mines by NAME_FABS then ID or yield
// (or one row per group of mines). An empty complex gives no rows.
QVector<ComplexGridRow> buildComplexGrid(const ComplexGridInput &input);

// Loads the complex's rows, reads SortMines (rewriting a bad value) and builds the grid.
QVector<ComplexGridRow> loadComplexGrid(const QSqlDatabase &db, const QString &complexName,
                                        const ReferenceData &reference, const QString &languageCode,
                                        bool minesGrouped);

// The name of a station row without its count: the race and the type in the
// interface language with the power class, or the stored Russian texts when the
// type is no longer in the catalogue.
QString stationDisplayName(const ComplexRow &row, const ReferenceData &reference,
                           const QString &languageCode);

} // namespace korvalt::planner

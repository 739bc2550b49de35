#pragma once

#include "base/IniFile.h"

#include <QString>
#include <QVector>

namespace korvalt {

// Every key of the settings file "Z3Uzuraz.ini" with the default its readers use.
// One section per kind of window, shared by all its instances.
namespace settings {

struct IntKey
{
    const char *section;
    const char *key;
    int defaultValue;
};

struct BoolKey
{
    const char *section;
    const char *key;
    bool defaultValue;
};

struct TextKey
{
    const char *section;
    const char *key;
    const char *defaultValue;
};

// Main window.
inline constexpr IntKey MainLeft{"MAIN", "LEFT", 0};
inline constexpr IntKey MainTop{"MAIN", "TOP", 0};
inline constexpr IntKey MainWidth{"MAIN", "WIDTH", 1235};
inline constexpr IntKey MainHeight{"MAIN", "HEIGHT", 726};
inline constexpr TextKey MainWindowState{"MAIN", "WINDOWSTATE", "NORMAL"};
inline constexpr TextKey MainUserInterface{"MAIN", "USERINTERFACE", "RUS"};
inline constexpr TextKey MainGame{"MAIN", "GAME", "Korvalt"};
inline constexpr BoolKey MainFirstStartTC{"MAIN", "FIRSTSTART_TC", true};
inline constexpr BoolKey MainFirstStartR{"MAIN", "FIRSTSTART_R", true};
// The files beside the game's database that a failed restore could not put back:
// the database file's stamp and "original -> kept" pairs, ";" between, each path
// percent-encoded. Empty: none.
inline constexpr TextKey MainKeptAsideTC{"MAIN", "KEPTASIDE_TC", ""};
inline constexpr TextKey MainKeptAsideR{"MAIN", "KEPTASIDE_R", ""};

// Planner.
inline constexpr BoolKey CalcGroupMines{"frmCalc", "GroupMines", false};
// The defaults leave the middle room for the economics' columns and enough height
// to show a complex of a dozen stations' economics whole at the default window size.
inline constexpr IntKey CalcGridPriceHeight{"frmCalc", "GridPrice_Height", 420};
inline constexpr IntKey CalcPanFabsWidth{"frmCalc", "PanFabs_Width", 229};
inline constexpr IntKey CalcPanRightWidth{"frmCalc", "PanRight_Width", 278};
inline constexpr IntKey CalcPanFabsSplitterPosition{"frmCalc", "PanFabs_SplitterPosition", 180};
// The line between captions and values of the details and of the prices. The
// details' values are short counts: their captions take the room a solar power
// plant's Russian name needs, and the sunlight level keeps its box.
inline constexpr IntKey CalcPanDetalsSplitterPosition{"frmCalc", "PanDetals_SplitterPosition", 215};
inline constexpr IntKey CalcPanPriceSplitterPosition{"frmCalc", "PanPrice_SplitterPosition", 196};
inline constexpr BoolKey CalcPTree{"frmCalc", "PTree", false};
inline constexpr TextKey CalcSortMines{"frmCalc", "SortMines", "ID"};

// Factories windows.
inline constexpr IntKey FabsPanEditorHeight{"frmFabs", "PanEditor_Height", 209};
inline constexpr IntKey FabsPanNameWidth{"frmFabs", "PanName_Width", 270};
inline constexpr IntKey FabsPanBottomHeight{"frmFabs", "PanBottom_Height", 98};

// Mines editor. The layout reset writes PanName_Width 280 and frmMines_Maximized,
// which no window reads.
inline constexpr IntKey MinesMaximized{"frmMines", "frmMines_Maximized", 0};
inline constexpr IntKey MinesHeight{"frmMines", "frmMines_Height", 566};
inline constexpr IntKey MinesWidth{"frmMines", "frmMines_Width", 835};
inline constexpr IntKey MinesPanEditorHeight{"frmMines", "PanEditor_Height", 218};
inline constexpr IntKey MinesPanNameWidth{"frmMines", "PanName_Width", 240};
inline constexpr IntKey MinesPanBottomHeight{"frmMines", "PanBottom_Height", 112};

// Test windows.
inline constexpr IntKey ComplexPanDownHeight{"frmComplex", "PanDown_Height", 159};
inline constexpr IntKey ComplexPanLeftWidth{"frmComplex", "PanLeft_Width", 417};
inline constexpr IntKey ComplexPanRightWidth{"frmComplex", "PanRight_Width", 378};

// The settings file: GetLocalAppDataDir() + "/Z3Uzuraz.ini".
QString filePath();

// Looks at the settings file as the start finds it: true when the system
// refuses it for links in a loop (linkLoops), for the start to say so. Such a
// file is left as it is: reads give the defaults, writes are refused, and while
// it stays so no save says it again (see Save::finish).
bool checkFileAtStart();

int read(const IntKey &key);
bool read(const BoolKey &key);
QString read(const TextKey &key);

// False when the settings file refused the value (see IniFile). While a save
// is under way the value goes into it, to be written when the save finishes,
// and reads see it meanwhile.
bool write(const IntKey &key, int value);
bool write(const BoolKey &key, bool value);
bool write(const TextKey &key, const QString &value);

// A write of the settings file that failed.
struct WriteFailure
{
    bool failed = false;
    QString path; // the file refused: where a link at the settings path leads
    int code = 0; // the system's error number (errno); 0: a value the file refused
    explicit operator bool() const { return failed; }
};

// One save of the settings as the user sees it: a window closing, the quit, a
// switch of language or game, a choice written at once. Its values are written
// when it finishes, in one write of the file: all of them or, failing, none, so
// that a file that can't be written is said once, however many keys and
// windows it held. A save begun while another lives (the windows closed at the
// quit) is part of that one, which writes its values and says its failure.
class Save
{
public:
    Save();
    // Finishes a save not finished (nothing said).
    ~Save();
    Save(const Save &) = delete;
    Save &operator=(const Save &) = delete;

    // Writes the values and tells whether that failed; none for a save within
    // another, or one finished before, nor for a settings file the start found
    // in a loop of links and that is so still (nothing is written).
    WriteFailure finish();

private:
    bool m_outermost = false;
    bool m_finished = false;
    QVector<IniValue> m_values;
};

// The same as write, at once and in no save, for a caller that says a failure
// in its own words.
bool writeSaidByCaller(const TextKey &key, const QString &value);
// What the last of those writes failed with; none when it went through.
WriteFailure lastFailureSaidByCaller();

} // namespace settings
} // namespace korvalt

#pragma once

#include <QString>

#include <functional>

class MdiChild;
class QWidget;
class ShellContext;

// The kinds of child windows the main window opens from its menus.
enum class WindowKind {
    Calc,    // planner TfrmCalc, key "frmCalc"
    Races,   // races editor TfrmRaces, key "frmRaces"
    Sectors, // sectors editor TfrmSectors, key "frmSectors"
    Ware,    // wares editor TfrmWare, key "frmWare"
    Solar,   // solar cycles editor TfrmSolar, key "frmSolar"
    Mines,   // mines editor TfrmMines, key "frmMines"
    Fabs,    // factories window of one race TfrmFabs, key: the race id
    Ranks,   // reputations window of one race TfrmRanks, key: the race id
    Complex, // test window of one complex TfrmComplex, key: the complex name
};

// The instance name prefix of the kind ("frmCalc", "frmFabs", ...): MdiChild::kind()
// of its windows and the language-file section of its texts.
QString windowKindName(WindowKind kind);

// Creates a window of one kind for its key: the race id of a factories or
// reputations window, the complex name of a test window (the other kinds have
// one window each and ignore it). The opener sets the key and shows the window.
using WindowFactory = std::function<MdiChild *(ShellContext &shell, const QString &key, QWidget *parent)>;

// The program's own window of each kind, or an empty factory while that window
// does not exist yet (its menu item then opens nothing).
WindowFactory defaultWindowFactory(WindowKind kind);

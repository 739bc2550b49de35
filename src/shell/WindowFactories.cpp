/*
 * Maps each WindowKind to the instance name prefix of its windows and to a factory that builds its
 * window class. Factories made by factoryOf drop the key, while those made by keyedFactoryOf pass
 * it to the constructor. Ranks, Complex and Fabs get keyed factories, and the other six kinds get
 * plain ones.
 */
#include "shell/WindowFactories.h"

#include "editors/production/Fabs.h"
#include "editors/production/Mines.h"
#include "editors/production/Solar.h"
#include "editors/reference/Races.h"
#include "editors/reference/Ranks.h"
#include "editors/reference/Sectors.h"
#include "editors/reference/Ware.h"
#include "planner/Calc.h"
#include "testrun/TestWindow.h"
#include "ui/MdiChild.h"

namespace {
template <typename Window> WindowFactory factoryOf()
{
    // The key parameter is unnamed and ignored, and the lambda captures nothing, so every copy of
    // the factory behaves the same.
    return [](ShellContext &shell, const QString &, QWidget *parent) -> MdiChild * {
        return new Window(shell, parent);
    };
}

// A window of one race or one complex, made for its key.
template <typename Window> WindowFactory keyedFactoryOf()
{
    return [](ShellContext &shell, const QString &key, QWidget *parent) -> MdiChild * {
        return new Window(shell, key, parent);
    };
}
} // namespace

QString windowKindName(WindowKind kind)
{
    switch (kind) {
    case WindowKind::Calc:
        return QStringLiteral("frmCalc");
    case WindowKind::Races:
        return QStringLiteral("frmRaces");
    case WindowKind::Sectors:
        return QStringLiteral("frmSectors");
    case WindowKind::Ware:
        return QStringLiteral("frmWare");
    case WindowKind::Solar:
        return QStringLiteral("frmSolar");
    case WindowKind::Mines:
        return QStringLiteral("frmMines");
    case WindowKind::Fabs:
        return QStringLiteral("frmFabs");
    case WindowKind::Ranks:
        return QStringLiteral("frmRanks");
    case WindowKind::Complex:
        return QStringLiteral("frmComplex");
    }
    // Reached only for a value outside the listed kinds, which gets an empty name.
    return QString();
}

WindowFactory defaultWindowFactory(WindowKind kind)
{
    switch (kind) {
    case WindowKind::Calc:
        return factoryOf<TfrmCalc>();
    case WindowKind::Races:
        return factoryOf<TfrmRaces>();
    case WindowKind::Sectors:
        return factoryOf<TfrmSectors>();
    case WindowKind::Ware:
        return factoryOf<TfrmWare>();
    case WindowKind::Ranks:
        return keyedFactoryOf<TfrmRanks>();
    case WindowKind::Complex:
        return keyedFactoryOf<TfrmComplex>();
    case WindowKind::Fabs:
        return keyedFactoryOf<TfrmFabs>();
    case WindowKind::Solar:
        return factoryOf<TfrmSolar>();
    case WindowKind::Mines:
        return factoryOf<TfrmMines>();
    }
    // Reached only for a value outside the listed kinds; calling the empty std::function it
    // returns throws std::bad_function_call.
    return {};
}

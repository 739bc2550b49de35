#pragma once

// Child windows that record what the main window did to them, and helpers to
// find the main window's menu items and read what it wrote to the settings.

#include "base/IniFile.h"
#include "base/Settings.h"
#include "shell/MainKorvalt.h"
#include "ui/MdiChild.h"

#include <QAction>
#include <QMenu>

namespace korvalt::test::main_window {

inline const QString DatabaseMissing = QStringLiteral("Файл базы данных не найден!");

// A child window of any kind that records what the shell did to it.
class ProbeChild : public MdiChild
{
public:
    ProbeChild(const QString &kind, const QString &key = QString())
        : MdiChild(kind),
          raceId(kind == windowKindName(WindowKind::Fabs) || kind == windowKindName(WindowKind::Ranks)
                     ? key
                     : QString()),
          testComplex(kind == windowKindName(WindowKind::Complex) ? key : QString())
    {
    }

    int activations = 0;
    int deactivations = 0;
    int closes = 0;
    bool appliesLayout = false;
    int layoutResets = 0;
    QString raceId;
    QString testComplex;

    bool resetLayout() override
    {
        ++layoutResets;
        return appliesLayout;
    }

protected:
    void formActivate() override { ++activations; }
    void formDeactivate() override { ++deactivations; }
    void formClose() override
    {
        ++closes;
        closeLog().append(kind());
    }

public:
    // Survives the window: closing the main window deletes its children.
    static QStringList &closeLog()
    {
        static QStringList log;
        return log;
    }
};

inline void registerProbes(TMDI_Korvalt &window)
{
    for (WindowKind kind :
         {WindowKind::Calc, WindowKind::Races, WindowKind::Sectors, WindowKind::Ware, WindowKind::Solar,
          WindowKind::Mines, WindowKind::Fabs, WindowKind::Ranks, WindowKind::Complex}) {
        window.setWindowFactory(kind, [kind](ShellContext &, const QString &key, QWidget *) -> MdiChild * {
            return new ProbeChild(windowKindName(kind), key);
        });
    }
}

inline QAction *item(const TMDI_Korvalt &window, const char *name)
{
    auto *found = window.findChild<QAction *>(QLatin1String(name));
    if (!found)
        qFatal("no menu item %s", name);
    return found;
}

inline QStringList captions(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text();
    return texts;
}

inline QString mainKey(const char *key)
{
    return IniFile(settings::filePath()).readString("MAIN", QLatin1String(key), "<none>");
}

} // namespace korvalt::test::main_window

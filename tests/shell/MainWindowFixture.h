#pragma once

// Child windows that record what the main window did to them, and helpers to
// find the main window's menu items and read what it wrote to the settings.

#include "base/Database.h"
#include "base/IniFile.h"
#include "base/Settings.h"
#include "shell/DataStore.h"
#include "shell/MainKorvalt.h"
#include "support/TestEnv.h"
#include "ui/MdiChild.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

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

// The shipped database as the live one, with a saved complex for the test window.
inline bool placeShippedWithComplex()
{
    const QString live = datastore::liveDatabasePath("Korvalt");
    QDir().mkpath(QFileInfo(live).absolutePath());
    settings::write(settings::MainFirstStartTC, false);
    if (!test::copyShippedDatabase("korvalt.mdb", live))
        return false;
    Database db(test::uniqueName(QStringLiteral("shipped-with-complex")));
    if (!db.open(live))
        return false;
    exec(db.handle(), "INSERT INTO COMPLEX (ID_FABS, COMPLEX_NAME, COL_VO_FABRIC, CICL) "
                      "SELECT ID, 'Alpha', 1, CICL FROM FABS_ID WHERE ID = 1");
    // Its product and the resources it buys, each with a plan to work in.
    exec(db.handle(), "INSERT INTO PRICE (ID_WARE, PRICE_WARE, RESURS, COMPLEX_NAME) VALUES "
                      "(2043, 100, 0, 'Alpha'), (2013, 16, 1, 'Alpha'), (2173, 50, 1, 'Alpha')");
    return true;
}

// The main window shown and active, as the user has it.
inline bool showInFront(TMDI_Korvalt &window)
{
    window.show();
    if (!test::waitExposed(&window))
        return false;
    QApplication::setActiveWindow(&window);
    return true;
}

// An item of the main menu; a child window may hold items of the same names.
inline QAction *mainItem(const TMDI_Korvalt &window, const QString &name)
{
    const QList<QMenu *> menus = window.menuBar()->findChildren<QMenu *>();
    for (const QMenu *menu : menus) {
        for (QAction *action : menu->actions()) {
            if (action->objectName() == name)
                return action;
        }
    }
    qFatal("no main menu item %s", qPrintable(name));
    return nullptr;
}

// Opens (or brings back) a window: a menu item, or "menu/n" for the n-th item of a list.
inline void openChild(TMDI_Korvalt &window, const QString &opener)
{
    const QStringList parts = opener.split(QLatin1Char('/'));
    if (parts.size() == 1) {
        mainItem(window, parts.first())->trigger();
        return;
    }
    auto *list = window.findChild<QMenu *>(parts.first());
    Q_EMIT list->aboutToShow();
    list->actions().at(parts.at(1).toInt())->trigger();
}

} // namespace korvalt::test::main_window

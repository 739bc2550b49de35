#pragma once

// The planner window on the small planner fixture, and the helpers its tests
// use to find and drive its grids and panels.

#include "ComplexFixture.h"
#include "base/Database.h"
#include "planner/Calc.h"
#include "planner/Money.h"
#include "support/FakeShell.h"
#include "ui/Grid.h"
#include "ui/Inspector.h"

#include <QAction>
#include <QTest>

#include <memory>

namespace korvalt::test::calc_window {

// A copy of the small planner fixture, opened by the shell.
inline void openFixture(FakeShell &shell)
{
    QString path;
    {
        ComplexFixture fixture;
        path = fixture.db.filePath();
    }
    QVERIFY(shell.openFile(path));
}

inline std::unique_ptr<TfrmCalc> openWindow(FakeShell &shell)
{
    auto window = std::make_unique<TfrmCalc>(shell);
    window->resize(1200, 800);
    window->show();
    window->activated();
    return window;
}

template <typename T> T *child(const QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

inline ui::Grid *gridComplex(const QWidget &w)
{
    return child<ui::Grid>(w, "GridComplex");
}
inline ui::Grid *gridPrice(const QWidget &w)
{
    return child<ui::Grid>(w, "GridPrice");
}
inline ui::Inspector *inspector(const QWidget &w, const char *name)
{
    return child<ui::Inspector>(w, name);
}

// The caption of a popup item without the shortcut shown beside it.
inline QString caption(const QAction *action)
{
    return action->text().section(QLatin1Char('\t'), 0, 0);
}

inline QStringList columnTexts(const ui::Grid *grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row)
        texts << grid->cellText(column, row);
    return texts;
}

inline int itemByTag(const ui::Inspector *ins, const QString &tag)
{
    for (int i = 0; i < ins->itemCount(); ++i) {
        if (ins->tagString(i) == tag)
            return i;
    }
    return -1;
}

inline int itemByCaption(const ui::Inspector *ins, const QString &text)
{
    for (int i = 0; i < ins->itemCount(); ++i) {
        if (ins->caption(i) == text)
            return i;
    }
    return -1;
}

inline int count(FakeShell &shell, const QString &sql, const QVariantList &values = {})
{
    return intOr0(scalar(shell.database(), sql, values));
}

// Adds stations through the catalogue item of the type, as a double-click does.
inline void addByCatalogue(QWidget &w, int fabsId, int stations)
{
    ui::Inspector *ins = inspector(w, "InsFabs");
    const int item = itemByTag(ins, QString::number(fabsId));
    QVERIFY(item >= 0);
    ins->setValue(item, QString::number(stations));
    Q_EMIT ins->itemDoubleClicked(item);
}

inline int rowWith(const ui::Grid *grid, int column, const QString &prefix)
{
    for (int row = 0; row < grid->rowCount(); ++row) {
        if (grid->cellText(column, row).startsWith(prefix))
            return row;
    }
    return -1;
}

inline QString money(double value)
{
    return planner::numberText(value, QLocale::system());
}

} // namespace korvalt::test::calc_window

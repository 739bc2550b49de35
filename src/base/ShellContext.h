#pragma once

#include <QSqlDatabase>
#include <QString>

// What a child window knows of the main window: the shared connection, the
// interface language, the game and the planner's current complex. The main
// window implements it; tests give windows a small fake.
class ShellContext
{
public:
    virtual ~ShellContext() = default;

    virtual QSqlDatabase database() const = 0;
    // "RUS" or "ENG" (any other stored value reads as Russian where it picks a column).
    virtual QString languageCode() const = 0;
    // "Korvalt" or "Korvalt R".
    virtual QString gameVariant() const = 0;

    virtual QString complexName() const = 0;
    virtual void setComplexName(const QString &name) = 0;

    // Refills the race menus and the saved-complex menu after a change.
    virtual void rebuildMainMenus() = 0;
};

#pragma once

#include "base/Database.h"
#include "base/ShellContext.h"

namespace korvalt::test {

// Stands in for the main window when a test drives one child window alone.
class FakeShell : public ShellContext
{
    const QString m_connectionName; // before db, which is opened on it

public:
    // Without a name the shell takes a connection name of its own, so several shells
    // may live side by side.
    explicit FakeShell(const QString &connectionName = QString());

    // Opens a copy of a shipped database ("korvalt.mdb"/"korvaltr.mdb") in a fresh folder.
    bool openShipped(const QString &fileName);
    bool openFile(const QString &path);
    // Opens a new, empty database of the current schema in a fresh folder.
    bool openFresh(const QString &folder);

    QSqlDatabase database() const override { return db.handle(); }
    QString languageCode() const override { return language; }
    QString gameVariant() const override { return game; }
    QString complexName() const override { return complex; }
    void setComplexName(const QString &name) override { complex = name; }
    void rebuildMainMenus() override { ++menuRebuilds; }

    Database db;
    QString language = QStringLiteral("RUS");
    QString game = QStringLiteral("Korvalt");
    QString complex = QStringLiteral("free");
    int menuRebuilds = 0;
};

} // namespace korvalt::test

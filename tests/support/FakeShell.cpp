/*
 * Gives a test a ShellContext over its own Database. The constructor fixes the connection name,
 * openShipped copies a shipped file into a fresh folder, sets the game variant from the file name
 * and opens the copy, and openFresh creates an empty database instead.
 */
#include "support/FakeShell.h"

#include "support/TestEnv.h"

#include <QTest>

namespace korvalt::test {

// An empty name is replaced by uniqueName("shell"). m_connectionName is declared before db, so it
// is set in time to open db on it.
FakeShell::FakeShell(const QString &connectionName)
    : m_connectionName(connectionName.isEmpty() ? uniqueName(QStringLiteral("shell")) : connectionName),
      db(m_connectionName)
{
}

bool FakeShell::openShipped(const QString &fileName)
{
    const QString dir = freshDir(m_connectionName + QStringLiteral("-db"));
    const QString path = dir + QLatin1Char('/') + fileName;
    if (!copyShippedDatabase(fileName, path))
        return false;
    game =
        fileName == QLatin1String("korvaltr.mdb") ? QStringLiteral("Korvalt R") : QStringLiteral("Korvalt");
    return openFile(path);
}

bool FakeShell::openFresh(const QString &folder)
{
    return openFreshDatabase(db, folder);
}

bool FakeShell::openFile(const QString &path)
{
    QString error;
    if (!db.open(path, &error)) {
        // The error is logged and false is returned, so the caller decides whether to stop.
        qWarning("%s", qPrintable(error));
        return false;
    }
    return true;
}

} // namespace korvalt::test

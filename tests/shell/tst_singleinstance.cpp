/*
 * Checks that a SingleInstance started under a name another live instance holds comes up as Second
 * and can make the first emit activationRequested, while a different name starts as First on its
 * own. A second full start through runKorvalt shows an information box and returns 1, leaving no
 * window and no settings file. A leftover socket file does not stop a First start. The main window
 * restores itself from minimized, and the default server name stays stable across calls but
 * changes with XDG_DATA_HOME.
 */
#include "base/Settings.h"
#include "shell/MainKorvalt.h"
#include "shell/SingleInstance.h"
#include "shell/Startup.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace korvalt;

namespace {
// Joins the process id and a word, so test programs running at once never share a name, while both
// halves of one test share theirs: pid 4242 and "pair" give "korvalt-test-4242-pair".
QString uniqueName(const char *what)
{
    return QStringLiteral("korvalt-test-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QLatin1String(what));
}
} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this before each test function, so every test starts from a reset profile.
    void init() { test::resetProfile(); }

    void secondInstanceAsksFirst()
    {
        SingleInstance first(uniqueName("pair"));
        QCOMPARE(first.start(), SingleInstance::Role::First);
        QSignalSpy asked(&first, &SingleInstance::activationRequested);
        SingleInstance second(uniqueName("pair"));
        QCOMPARE(second.start(), SingleInstance::Role::Second);
        // The request travels to the first instance, which is only heard once its event loop runs
        // inside the spy's wait below.
        second.bringFirstForward();
        QVERIFY(asked.wait(test::Patience));
        QCOMPARE(asked.size(), 1);
        // Another user's (another name's) program is no rival.
        SingleInstance other(uniqueName("other"));
        QCOMPARE(other.start(), SingleInstance::Role::First);
    }

    void secondStartShowsBoxAndEnds()
    {
        SingleInstance first(uniqueName("start"));
        QCOMPARE(first.start(), SingleInstance::Role::First);
        QSignalSpy asked(&first, &SingleInstance::activationRequested);
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, "It's already started :)");
        // With a live First on the same name, the whole start ends with 1 once the scripted box is
        // answered Ok.
        QCOMPARE(runKorvalt(uniqueName("start")), 1);
        QCOMPARE(dialogs.last().caption, QString("Attention!"));
        QCOMPARE(dialogs.last().icon, MsgIcon::Information);
        // The failed start still asks the running instance to come forward.
        QVERIFY(asked.wait(test::Patience));
        // Nothing else was started: no window, no settings file.
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
        QVERIFY(!QFile::exists(settings::filePath()));
    }

    void staleSocketIsTakenOver()
    {
        // A crashed run leaves its socket file behind; nobody answers on it.
        const QString name = uniqueName("stale");
        // Clears any socket under this name, so the empty file written next is the only thing left
        // at that path in the temp folder.
        QLocalServer::removeServer(name);
        QFile stale(QDir::tempPath() + QLatin1Char('/') + name);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        SingleInstance first(name);
        // The stale file does not make the new instance think a rival is running.
        QCOMPARE(first.start(), SingleInstance::Role::First);
        SingleInstance second(name);
        QCOMPARE(second.start(), SingleInstance::Role::Second);
    }

    void mainWindowComesForward()
    {
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        window.show();
        // Shown first, so the window is minimized from a visible state that bringToFront must
        // undo.
        window.showMinimized();
        QVERIFY(window.isMinimized());
        window.bringToFront();
        QVERIFY(!window.isMinimized());
        QVERIFY(window.isVisible());
    }

    void defaultNameIsPerUser()
    {
        const QString name = SingleInstance::defaultServerName();
        QVERIFY(name.startsWith("korvalt-"));
        QCOMPARE(SingleInstance::defaultServerName(), name);
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        // The guard puts the variable back even when a QVERIFY below returns early.
        const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", dataHome); });
        qputenv("XDG_DATA_HOME", (test::tempHome() + "/other-data").toUtf8());
        // A different data folder stands for a different user, so the name must change with it.
        QVERIFY(SingleInstance::defaultServerName() != name);
    }
};

KORVALT_TEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"

/*
 * Tests of the main shell window TMDI_Korvalt: how it starts from a fresh, damaged or hand-edited
 * profile, what it writes back on close, how it opens or refuses the live database, and how its
 * menus drive game and language switches, child windows, layout reset, help, about, archive and
 * restore. Each test starts from test::resetProfile() and builds its own window. Message boxes and
 * file choices are scripted with test::ScriptedDialogs before the action that shows them.
 * registerProbes swaps the real child windows for ProbeChild, which counts activations,
 * deactivations, closes and layout resets. The helpers in the anonymous namespace find actions by
 * object name, read menu captions, and read the MAIN section straight from the settings file on
 * disk.
 */
#include "ShellFixture.h"

#include "base/IniFile.h"
#include "base/LanguageFile.h"
#include "base/Paths.h"
#include "shell/Archive.h"
#include "shell/MainKorvalt.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "ui/MdiChild.h"
#include "ui/ScreenFit.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>

#include <memory>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace korvalt;

namespace {

// Expected when the live file is missing and also, in incompleteFileFails, when a table or column
// is missing; most tests append the restore advice line, but restoreWhileDatabaseMissing expects
// only this first line.
const QString DatabaseMissing = QStringLiteral("Файл базы данных не найден!");
// Text of the question asked before every open child window is closed; gameSwitch expects it
// followed by "\nПродолжить?", while the language tests pass it on its own.
const QString CloseAll = QStringLiteral("Будут закрыты все открытые окна.");

// A child window of any kind that records what the shell did to it.
class ProbeChild : public MdiChild
{
public:
    // Only frmFabs and frmRanks windows keep their key as raceId, and only frmComplex keeps it as
    // testComplex; every other kind leaves both empty, so tests can see which key the shell handed
    // to which kind.
    ProbeChild(const QString &kind, const QString &key = QString())
        : MdiChild(kind),
          raceId(kind == windowKindName(WindowKind::Fabs) || kind == windowKindName(WindowKind::Ranks)
                     ? key
                     : QString()),
          testComplex(kind == windowKindName(WindowKind::Complex) ? key : QString())
    {
    }

    // Counted by formActivate and formDeactivate, so a test can check that switching the active
    // child calls each hook exactly once.
    int activations = 0;
    int deactivations = 0;
    int closes = 0;
    // What resetLayout answers; a test sets it to true to make this child report that it applied
    // the reset itself.
    bool appliesLayout = false;
    int layoutResets = 0;
    QString raceId;
    QString testComplex;

    // Counts each call and returns appliesLayout; with true, layoutResetAppliesToActiveWindow
    // expects the shell to write no stored keys for this kind.
    bool resetLayout() override
    {
        ++layoutResets;
        return appliesLayout;
    }

protected:
    void formActivate() override { ++activations; }
    void formDeactivate() override { ++deactivations; }
    // Logs the kind as well as counting, because the count dies with the child while the log
    // outlives it.
    void formClose() override
    {
        ++closes;
        closeLog().append(kind());
    }

public:
    // Survives the window: closing the main window deletes its children.
    static QStringList &closeLog()
    {
        // One function-local static list is shared by every probe in the process, so a test that
        // reads it clears it first.
        static QStringList log;
        return log;
    }
};

// Gives each of the nine listed kinds a factory that builds a ProbeChild named after that kind.
// kind is captured by value so each lambda keeps its own kind, and the parent widget argument is
// ignored. Call it after the window exists and before any menu item that opens a child.
void registerProbes(TMDI_Korvalt &window)
{
    for (WindowKind kind :
         {WindowKind::Calc, WindowKind::Races, WindowKind::Sectors, WindowKind::Ware, WindowKind::Solar,
          WindowKind::Mines, WindowKind::Fabs, WindowKind::Ranks, WindowKind::Complex}) {
        window.setWindowFactory(kind, [kind](ShellContext &, const QString &key, QWidget *) -> MdiChild * {
            return new ProbeChild(windowKindName(kind), key);
        });
    }
}

// Looks up a QAction by object name anywhere under the window; qFatal stops the whole run on a
// missing name, so a renamed menu item shows at once as a fatal message naming it.
QAction *item(const TMDI_Korvalt &window, const char *name)
{
    auto *found = window.findChild<QAction *>(QLatin1String(name));
    if (!found)
        qFatal("no menu item %s", name);
    return found;
}

// Returns the action texts in menu order, exactly as stored, so an "&" in a name comes back as
// "&&".
QStringList captions(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text();
    return texts;
}

// Matches the caption exactly, so callers pass the "&&" form of a name that holds "&"; the first
// match wins.
QAction *menuItem(const TMDI_Korvalt &window, const char *menu, const QString &caption)
{
    for (QAction *action : window.findChild<QMenu *>(QLatin1String(menu))->actions()) {
        if (action->text() == caption)
            return action;
    }
    // qFatal ends the run here; the return below only satisfies the function's return type.
    qFatal("no item %s in %s", qPrintable(caption), menu);
    return nullptr;
}

// Unchecked cast: valid only for children built by a ProbeChild factory, such as those from
// registerProbes or a test's own lambda.
ProbeChild *probe(MdiChild *child)
{
    return static_cast<ProbeChild *>(child);
}

// While it lives, even root is held to the files' permissions, as every other
// user is (root passes them by its capability to override them).
class HeldToPermissions
{
public:
    // A process that is not root is already held to file permissions, so nothing is changed and
    // m_dropped stays false.
    HeldToPermissions()
    {
        if (::geteuid() != 0)
            return;
        // Version 3 of the capability interface fills two data words, which is why m_saved and
        // held hold two entries.
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        // If reading the current sets fails, nothing is dropped and holds() reports false for
        // root, which the caller checks.
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        // Copies the saved sets so only the effective flag changes and m_saved stays as it was,
        // ready for the destructor to put back.
        __user_cap_data_struct held[2] = {m_saved[0], m_saved[1]};
        // CAP_DAC_OVERRIDE lies in the first 32-bit word; clearing it from the effective set makes
        // root obey the file's write permission.
        held[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        // m_dropped records success, so the destructor restores the saved sets only when they were
        // actually changed.
        m_dropped = ::syscall(SYS_capset, &m_header, held) == 0;
    }
    ~HeldToPermissions()
    {
        if (m_dropped)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    // Copying is removed because two copies would each restore the capabilities in their
    // destructor.
    HeldToPermissions(const HeldToPermissions &) = delete;
    HeldToPermissions &operator=(const HeldToPermissions &) = delete;
    // True when file permissions really bind this process: either it is not root, or root's
    // override was dropped.
    bool holds() const { return ::geteuid() != 0 || m_dropped; }

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
};

QString mainKey(const char *key)
{
    return IniFile(settings::filePath()).readString("MAIN", QLatin1String(key), "<none>");
}

} // namespace

// Takes the URLs the program hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // The list belongs to the caller and must outlive this object while it is registered as a URL
    // handler.
    explicit UrlCatcher(QList<QUrl> *opened) : m_opened(opened) {}
public Q_SLOTS:
    // Must be a slot: QDesktopServices::setUrlHandler calls it by name with each URL instead of
    // passing the URL to the desktop.
    void open(const QUrl &url) { m_opened->append(url); }

private:
    QList<QUrl> *m_opened;
};

class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every test starts from a reset profile, so settings and files written by one test never
    // reach the next.
    void init() { test::resetProfile(); }

    // With nothing stored, the start creates the data folder, the live file and its Save folder,
    // marks FIRSTSTART_TC as done without touching FIRSTSTART_R, shows no message, and opens at
    // 1235x726 in the corner.
    void freshProfile()
    {
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        QCOMPARE(window.objectName(), QString("MDI_Korvalt"));
        QCOMPARE(window.windowTitle(), QString("Korvalt"));
        QCOMPARE(window.pos(), QPoint(0, 0));
        QCOMPARE(window.size(), QSize(1235, 726));
        QVERIFY(!window.isMaximized());
        QCOMPARE(window.languageCode(), QString("RUS"));
        QCOMPARE(window.gameVariant(), QString("Korvalt"));
        QCOMPARE(window.GetDataDir(), GetLocalAppDataDir() + "/Korvalt/");
        QVERIFY(QFileInfo(window.GetDataDir() + "korvalt.mdb").isFile());
        QVERIFY(QFileInfo(window.GetDataDir() + "Save").isDir());
        QCOMPARE(mainKey("FIRSTSTART_TC"), QString("0"));
        QCOMPARE(mainKey("FIRSTSTART_R"), QString("<none>"));
        QVERIFY(window.database().isOpen());
        for (const char *name : {"N0", "N4", "N16", "N17"})
            QVERIFY2(item(window, name)->isEnabled(), name);
        QVERIFY(item(window, "nRussian")->isChecked());
        QVERIFY(!item(window, "nEnglish")->isChecked());
        QVERIFY(item(window, "nX3TC")->isChecked());
        QVERIFY(!item(window, "nX3R")->isChecked());
        QCOMPARE(item(window, "N0")->text(), QString("Файл"));
        QCOMPARE(item(window, "nX3TC")->text(), QString("X3: Земной конфликт"));
        QCOMPARE(item(window, "Language1")->text(), QString("Language"));
        QCOMPARE(item(window, "N20")->text(), QString("?"));
        QVERIFY(window.findChild<QMenu *>("N14"));
        QCOMPARE(window.gamePanelText(), QString("X3: Земной конфликт") + QString(17, ' '));
        QCOMPARE(window.gamePanelColor(), QColor(0, 0, 128));
        QVERIFY(!window.findChild<QLabel *>("ImageTC")->isHidden());
        QVERIFY(window.findChild<QLabel *>("ImageR")->isHidden());
        QVERIFY(dialogs.shown().isEmpty());

        // Closing is what writes placement, interface language and game into MAIN, so the checks
        // below come after it.
        window.close();
        QCOMPARE(mainKey("LEFT"), QString("0"));
        QCOMPARE(mainKey("WIDTH"), QString("1235"));
        QCOMPARE(mainKey("HEIGHT"), QString("726"));
        QCOMPARE(mainKey("WINDOWSTATE"), QString("NORMAL"));
        QCOMPARE(mainKey("USERINTERFACE"), QString("RUS"));
        QCOMPARE(mainKey("GAME"), QString("Korvalt"));
    }

    // Stored values in the wrong case or not numeric: "maximized" in lower case does not maximise,
    // "korvalt r" does not match the second game so the first is used, and a non-numeric LEFT
    // reads as 0 while TOP 40 is kept.
    void badSettingsValues()
    {
        IniFile ini(settings::filePath());
        ini.writeString("MAIN", "WINDOWSTATE", "maximized");
        ini.writeString("MAIN", "GAME", "korvalt r");
        ini.writeString("MAIN", "LEFT", "abc");
        ini.writeString("MAIN", "TOP", "40");
        ini.writeString("MAIN", "USERINTERFACE", "DEU");
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        QVERIFY(!window.isMaximized());
        QCOMPARE(window.pos(), QPoint(0, 40));
        QCOMPARE(window.gameVariant(), QString("Korvalt"));
        // An unknown language reads as Russian but is kept as it was stored.
        QCOMPARE(window.languageCode(), QString("DEU"));
        QCOMPARE(item(window, "N0")->text(), QString("Файл"));
        QVERIFY(item(window, "nRussian")->isChecked());
        window.close();
        // On close, GAME and LEFT are written back with the values the window fell back to, while
        // USERINTERFACE keeps the unknown code as stored.
        QCOMPARE(mainKey("GAME"), QString("Korvalt"));
        QCOMPARE(mainKey("USERINTERFACE"), QString("DEU"));
        QCOMPARE(mainKey("LEFT"), QString("0"));
    }

    // Sizes and positions the user or another program wrote: the window opens on
    // the screen, at a size that fits it; sane values are kept exactly.
    void storedPlacementFitted_data()
    {
        // All four columns are strings, so rows can hold text that is not a number as well as
        // out-of-range values.
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        // An empty rectangle means the placement depends on the screen, so only the containment
        // check below applies.
        QTest::addColumn<QRect>("expected"); // empty: fitted, checked against the screen
        QTest::newRow("sane") << "30"
                              << "40"
                              << "900"
                              << "640" << QRect(30, 40, 900, 640);
        // Far negative positions are pulled back to the corner at the default size.
        QTest::newRow("far up and left") << "-5000"
                                         << "-5000"
                                         << "1235"
                                         << "726" << QRect(0, 0, 1235, 726);
        // Where this lands depends on the screen size, so the row gives no exact rectangle.
        QTest::newRow("far down and right") << "5000"
                                            << "3000"
                                            << "1235"
                                            << "726" << QRect();
        // The largest int in both sizes; the window must still fit the available area.
        QTest::newRow("largest size") << "0"
                                      << "0"
                                      << "2147483647"
                                      << "2147483647" << QRect();
        // Unreadable numbers fall back to the defaults, the same as a fresh profile.
        QTest::newRow("not numbers") << "x"
                                     << "y"
                                     << "wide"
                                     << "high" << QRect(0, 0, 1235, 726);
    }
    void storedPlacementFitted()
    {
        QFETCH(QString, left);
        QFETCH(QString, top);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QRect, expected);
        IniFile ini(settings::filePath());
        ini.writeString("MAIN", "LEFT", left);
        ini.writeString("MAIN", "TOP", top);
        ini.writeString("MAIN", "WIDTH", width);
        ini.writeString("MAIN", "HEIGHT", height);
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        const QRect placed(window.pos(), window.size());
        // Exact placement is compared only for rows that give one; every row must lie inside the
        // screen's available area.
        if (!expected.isEmpty())
            QCOMPARE(placed, expected);
        const QRect screen = screen_fit::availableArea(&window);
        // On failure the message prints the placement that was actually used, as x,y widthxheight.
        QVERIFY2(screen.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                         .arg(placed.x())
                                                         .arg(placed.y())
                                                         .arg(placed.width())
                                                         .arg(placed.height())));
    }

    // The largest stored size once made the program ask for a window buffer of
    // many gigabytes and hang: a child process opens it, with a deadline.
    void largestStoredSizeOpensInTime()
    {
        // This branch runs only in the child process started below, which is marked by the
        // environment variable; it does the real check so the parent can put a time limit on it.
        if (qEnvironmentVariableIsSet("KORVALT_TEST_LARGEST_WINDOW")) {
            IniFile ini(settings::filePath());
            // The largest int as both width and height, written as integers rather than as
            // strings.
            ini.writeInteger("MAIN", "WIDTH", 2147483647);
            ini.writeInteger("MAIN", "HEIGHT", 2147483647);
            test::ScriptedDialogs dialogs;
            TMDI_Korvalt window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const QRect screen = screen_fit::availableArea(&window);
            QVERIFY(window.width() <= screen.width() && window.height() <= screen.height());
            window.close();
            return;
        }
        // Runs this same test executable again with only this test's name as its argument, so the
        // child process runs just this one test.
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KORVALT_TEST_LARGEST_WINDOW"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        // Merged channels let readAll return both output streams of the child in the failure
        // message.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("largestStoredSizeOpensInTime")});
        QVERIFY(child.waitForStarted());
        // Waits up to 60000 ms; on timeout the child is killed and reaped before the test fails,
        // so no hung process is left running.
        if (!child.waitForFinished(60000)) {
            child.kill();
            child.waitForFinished();
            QFAIL("the window with the largest stored size did not open within a minute");
        }
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 child.readAll().constData());
    }

    // Stored normal placement survives a maximised session: closing writes back MAXIMIZED and the
    // same 11,12 800x600 it read, not the maximised frame.
    void closingWhileMaximised()
    {
        IniFile ini(settings::filePath());
        ini.writeString("MAIN", "WINDOWSTATE", "MAXIMIZED");
        ini.writeInteger("MAIN", "LEFT", 11);
        ini.writeInteger("MAIN", "TOP", 12);
        ini.writeInteger("MAIN", "WIDTH", 800);
        ini.writeInteger("MAIN", "HEIGHT", 600);
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.isMaximized());
        window.close();
        QCOMPARE(mainKey("WINDOWSTATE"), QString("MAXIMIZED"));
        QCOMPARE(mainKey("LEFT"), QString("11"));
        QCOMPARE(mainKey("TOP"), QString("12"));
        QCOMPARE(mainKey("WIDTH"), QString("800"));
        QCOMPARE(mainKey("HEIGHT"), QString("600"));
    }

    // Minimised on top of maximised: closing writes NORMAL and the placement given by the move and
    // resize calls before the state changes.
    void closingWhileMinimised()
    {
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.move(21, 22);
        window.resize(900, 640);
        window.setWindowState(Qt::WindowMaximized);
        window.setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
        QVERIFY(window.isMinimized());
        window.close();
        QCOMPARE(mainKey("WINDOWSTATE"), QString("NORMAL"));
        QCOMPARE(mainKey("LEFT"), QString("21"));
        QCOMPARE(mainKey("TOP"), QString("22"));
        QCOMPARE(mainKey("WIDTH"), QString("900"));
        QCOMPARE(mainKey("HEIGHT"), QString("640"));
    }

    // A live file already present is not replaced, even though FIRSTSTART_TC was never set; the
    // start still writes the flag as done.
    void existingLiveFileKept()
    {
        const QString live = datastore::liveDatabasePath("Korvalt");
        QDir().mkpath(QFileInfo(live).absolutePath());
        QVERIFY(test::makeShellFixture(live, 3, {"Mine"}));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        QCOMPARE(mainKey("FIRSTSTART_TC"), QString("0"));
        QCOMPARE(intOr0(scalar(window.database(), "SELECT count(*) FROM RACES")), 3);
        QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Mine"}));
    }

    // With the first start marked as done, a missing live file is not created; the start shows one
    // error box and disables the items that need the database while restore and window items stay
    // usable.
    void deletedLiveFileFails()
    {
        settings::write(settings::MainFirstStartTC, false);
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, DatabaseMissing + "\nВосстановите базу из архива.");
        TMDI_Korvalt window;
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.last().caption, QString("Ошибка!"));
        QCOMPARE(dialogs.last().icon, MsgIcon::Error);
        for (const char *name : {"N0", "N4", "N16"})
            QVERIFY2(!item(window, name)->isEnabled(), name);
        // N17 is restore; it must stay enabled so the advice in the box can be followed.
        for (const char *name : {"N15", "N17", "N19", "WindowMenu", "N20"})
            QVERIFY2(item(window, name)->isEnabled(), name);
        QVERIFY(!window.database().isOpen());
        QVERIFY(!QFileInfo::exists(datastore::liveDatabasePath("Korvalt")));
    }

    // A file that lacks what the windows read fails at opening, not later in a window.
    void incompleteFileFails_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("table missing") << "DROP TABLE WARE_NAME";
        QTest::newRow("column missing") << "ALTER TABLE FABS_ID DROP COLUMN VOLUME";
    }
    // The live fixture is damaged through its own connection before the window exists, so the
    // start meets the damage when it opens the file.
    void incompleteFileFails()
    {
        QFETCH(QString, change);
        QVERIFY(test::placeLiveFixture("Korvalt", 3, {"Alpha"}));
        {
            Database db(QStringLiteral("damage"));
            QVERIFY(db.open(datastore::liveDatabasePath("Korvalt")));
            exec(db.handle(), change);
        }
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, DatabaseMissing + "\nВосстановите базу из архива.");
        TMDI_Korvalt window;
        // Both a missing table and a missing column give the same box, and the items that need the
        // database stay disabled.
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Ошибка!"));
        for (const char *name : {"N0", "N4", "N16"})
            QVERIFY2(!item(window, name)->isEnabled(), name);
        QVERIFY(item(window, "N17")->isEnabled());
        QVERIFY(!window.database().isOpen());
    }

    // A file the user may not write opens, and says so before an edit fails.
    void readOnlyFileSaysSo_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("russian")
            << "RUS"
            << "Файл базы данных открыт только для чтения.\nИзменения не будут сохранены.";
        QTest::newRow("english") << "ENG"
                                 << "The database file is open for reading only.\nChanges will not be saved.";
    }
    // A read-only live file still opens; a warning in the interface language comes first, and the
    // menus stay usable.
    void readOnlyFileSaysSo()
    {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QVERIFY(test::placeLiveFixture("Korvalt", 3, {"Alpha"}));
        settings::write(settings::MainUserInterface, language);
        const QString live = datastore::liveDatabasePath("Korvalt");
        // Read permission only, for owner, user and group, so no one may write.
        QVERIFY(QFile::setPermissions(live, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup));
        // Must live while the window opens: as root, the file would otherwise be writable despite
        // its permissions and no warning would appear.
        const HeldToPermissions held;
        QVERIFY(held.holds());
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, expected);
        TMDI_Korvalt window;
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().icon, MsgIcon::Warning);
        QVERIFY(window.database().isOpen());
        for (const char *name : {"N0", "N4", "N16"})
            QVERIFY2(item(window, name)->isEnabled(), name);
        QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Alpha"}));
        window.close();
        // Gives the owner write permission back before the next test's profile reset.
        QFile::setPermissions(live, QFile::ReadOwner | QFile::WriteOwner);
    }

    // A file with the older schema gets the added columns on start: COMPLEX ends with 25 columns,
    // WARE_ID with 10, and the new SECTOR column is null in the row already there.
    void olderSchemaUpgraded()
    {
        QVERIFY(test::placeLiveFixture("Korvalt", 14, {"Old"}, schema::Version::Older));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        QCOMPARE(schema::columnCount(window.database(), "COMPLEX"), 25);
        QCOMPARE(schema::columnCount(window.database(), "WARE_ID"), 10);
        QSqlQuery row = exec(window.database(), "SELECT * FROM COMPLEX");
        QVERIFY(row.next());
        QCOMPARE(row.record().fieldName(24), QString("SECTOR"));
        QVERIFY(row.value(24).isNull());
        QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Old"}));
    }

    // A player's own station figures (say, warehouse capacities older than the
    // shipped ones) stay: the first start copies nothing over the live file and
    // the upgrade of an older file leaves FABS_ID as it was.
    void liveStationFiguresKept()
    {
        // The player's file with the older schema is made by hand, so the first start finds it
        // already present.
        const QString live = datastore::liveDatabasePath("Korvalt");
        QDir().mkpath(QFileInfo(live).absolutePath());
        QVERIFY(test::makeShellFixture(live, 3, {}, schema::Version::Older));
        // 23 values, one per column of FABS_ID, including a null ({}) and strings, to be compared
        // column by column after the upgrade.
        const QVariantList figures{1,   1,    1, 10000, 50000, 1000, "00:02:00", 2043, 8, 80,   2013, 18,
                                   180, 2053, 5, 50,    2023,  3,    30,         {},   0, "1;", "own"};
        {
            // Own connection, closed at the end of the block before the window opens the file.
            Database player(QStringLiteral("player"));
            QVERIFY(player.open(live));
            exec(player.handle(),
                 "INSERT INTO FABS_ID VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                 "?, ?)",
                 figures);
        }
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        QCOMPARE(mainKey("FIRSTSTART_TC"), QString("0"));
        // Seven columns in SECTORS show that the upgrade ran on this file.
        QCOMPARE(schema::columnCount(window.database(), "SECTORS"), 7);
        QSqlQuery row = exec(window.database(), "SELECT * FROM FABS_ID");
        QVERIFY(row.next());
        // The same column count as inserted shows the upgrade added no column to FABS_ID.
        QCOMPARE(row.record().count(), int(figures.size()));
        for (int c = 0; c < figures.size(); ++c) {
            // Nullness is compared on its own because a null and an empty string both give an
            // empty toString().
            QCOMPARE(row.value(c).isNull(), figures[c].isNull());
            QCOMPARE(row.value(c).toString(), figures[c].toString());
        }
        QVERIFY(!row.next());
    }

    void gameSwitch_data()
    {
        QTest::addColumn<QString>("chosen");
        // -1 marks a row where choosing the game already in use asks nothing.
        QTest::addColumn<int>("answer"); // -1: nothing asked
        QTest::addColumn<QString>("game");
        QTest::newRow("yes") << "nX3R" << int(MsgAnswer::Yes) << "Korvalt R";
        QTest::newRow("no") << "nX3R" << int(MsgAnswer::No) << "Korvalt";
        QTest::newRow("same game") << "nX3TC" << -1 << "Korvalt";
    }
    // A child window is opened first so the switch has a window to close; answering No keeps both
    // the game and the window.
    void gameSwitch()
    {
        QFETCH(QString, chosen);
        QFETCH(int, answer);
        QFETCH(QString, game);
        QVERIFY(test::placeLiveFixture("Korvalt", 3, {}));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        registerProbes(window);
        window.show();
        item(window, "N5")->trigger();
        QCOMPARE(window.childWindows().size(), 1);

        // The question is expected only for rows that change game; the same-game row must show
        // nothing, which allUsed checks.
        if (answer >= 0)
            dialogs.expectMessage(MsgAnswer(answer), CloseAll + "\nПродолжить?");
        // item takes a C string, so the row's object name is converted.
        item(window, chosen.toLatin1().constData())->trigger();
        QVERIFY(dialogs.allUsed());
        if (answer >= 0) {
            QCOMPARE(dialogs.last().caption, QString("Внимание!"));
            QCOMPARE(dialogs.last().icon, MsgIcon::Warning);
            QCOMPARE(dialogs.last().buttons, MsgButtons::YesNo);
        }
        QCOMPARE(window.gameVariant(), game);
        const bool reunion = game == "Korvalt R";
        QCOMPARE(item(window, "nX3R")->isChecked(), reunion);
        QCOMPARE(item(window, "nX3TC")->isChecked(), !reunion);
        QCOMPARE(window.findChild<QLabel *>("ImageR")->isHidden(), !reunion);
        QCOMPARE(window.findChild<QLabel *>("ImageTC")->isHidden(), reunion);
        QCOMPARE(window.childWindows().size(), answer == int(MsgAnswer::Yes) ? 0 : 1);
        // Switching to the second game opens korvaltr.mdb in its own data folder, creating the
        // file and its Save folder, and marks that game's first start as done.
        if (reunion) {
            QCOMPARE(window.gamePanelColor(), QColor(128, 0, 0));
            QCOMPARE(window.gamePanelText(), QString("X3: Воссоединение") + QString(17, ' '));
            QCOMPARE(window.database().databaseName().contains("korvaltr.mdb"), true);
            QVERIFY(QFileInfo(GetLocalAppDataDir() + "/Korvalt R/korvaltr.mdb").isFile());
            QVERIFY(QFileInfo(GetLocalAppDataDir() + "/Korvalt R/Save").isDir());
            QCOMPARE(mainKey("FIRSTSTART_R"), QString("0"));
            // GAME is written only on close, so it is read back after closing.
            window.close();
            QCOMPARE(mainKey("GAME"), QString("Korvalt R"));
        } else {
            QCOMPARE(mainKey("FIRSTSTART_R"), QString("<none>"));
        }
    }

    // Re-choosing the current language asks nothing; otherwise the close-all question is asked in
    // the current language, and only Yes changes texts, ticks and stored code.
    void languageSwitch()
    {
        QVERIFY(test::placeLiveFixture("Korvalt", 14, {"Alpha"}));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        registerProbes(window);
        window.show();

        // Already active: nothing asked, the tick stays.
        item(window, "nRussian")->trigger();
        QVERIFY(dialogs.shown().isEmpty());
        QVERIFY(item(window, "nRussian")->isChecked());

        // No: the ticks go back.
        item(window, "N5")->trigger();
        dialogs.expectMessage(MsgAnswer::No, CloseAll);
        item(window, "nEnglish")->trigger();
        QVERIFY(item(window, "nRussian")->isChecked());
        QVERIFY(!item(window, "nEnglish")->isChecked());
        QCOMPARE(window.languageCode(), QString("RUS"));
        QCOMPARE(window.childWindows().size(), 1);

        // Yes: asked in Russian, then English captions and race names.
        dialogs.expectMessage(MsgAnswer::Yes, CloseAll);
        item(window, "nEnglish")->trigger();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(window.languageCode(), QString("ENG"));
        QVERIFY(item(window, "nEnglish")->isChecked());
        QVERIFY(!item(window, "nRussian")->isChecked());
        QCOMPARE(window.childWindows().size(), 0);
        QCOMPARE(item(window, "N0")->text(), QString("File"));
        QCOMPARE(item(window, "nX3TC")->text(), QString("X3: Terran Conflict"));
        QCOMPARE(item(window, "Language1")->text(), QString("Language"));
        QCOMPARE(window.gamePanelText().trimmed(), QString("X3: Terran Conflict"));
        // The race menus are rebuilt with the database's English names, not only the fixed
        // captions.
        QCOMPARE(window.findChild<QMenu *>("N8")->actions().first()->text(), QString("Race 1"));
        QCOMPARE(window.findChild<QMenu *>("N11")->actions().first()->text(), QString("Race 1"));

        // The next question is asked in English.
        dialogs.expectMessage(MsgAnswer::No, "All open windows will be closed.");
        item(window, "nRussian")->trigger();
        QCOMPARE(dialogs.last().caption, QString("Attention!"));
        window.close();
        QCOMPARE(mainKey("USERINTERFACE"), QString("ENG"));
    }

    // Only the exact upper-case codes pick their file; lower case, unknown and empty all fall back
    // to the Russian file.
    void languageFileChoice_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("file");
        QTest::newRow("english") << "ENG"
                                 << "language/english.lng";
        QTest::newRow("russian") << "RUS"
                                 << "language/russian.lng";
        QTest::newRow("letter case") << "eng"
                                     << "language/russian.lng";
        QTest::newRow("unknown") << "DEU"
                                 << "language/russian.lng";
        QTest::newRow("empty") << ""
                               << "language/russian.lng";
    }
    void languageFileChoice()
    {
        QFETCH(QString, code);
        QFETCH(QString, file);
        QCOMPARE(GetLanguageFile(code), file);
    }

    void noLanguageFiles()
    {
        // English is stored but no language file can be found, so the start must cope without any.
        QVERIFY(test::placeLiveFixture("Korvalt", 14, {}));
        settings::write(settings::MainUserInterface, QStringLiteral("ENG"));
        const QString saved = programDir();
        // The program folder points at an empty folder only while the window is built and is
        // restored at once, so later tests see the real one.
        setProgramDir(test::freshDir("no-language"));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        setProgramDir(saved);
        // Russian texts, English names from the database.
        QCOMPARE(item(window, "N0")->text(), QString("Файл"));
        QCOMPARE(item(window, "N19")->text(), QString("Восстановить расположение окон"));
        QCOMPARE(window.findChild<QMenu *>("N8")->actions().first()->text(), QString("Race 1"));
        QVERIFY(item(window, "nEnglish")->isChecked());
    }

    void rebuildMainMenus()
    {
        // Complex names with repeats, an "&" and "free"; the complex menu is expected to list each
        // name once, without "free", with "A&B" before "Alpha".
        QVERIFY(test::placeLiveFixture("Korvalt", 14, {"free", "Alpha", "A&B", "free", "Alpha"}));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        const QMenu *ranks = window.findChild<QMenu *>("N8");
        const QMenu *factories = window.findChild<QMenu *>("N11");
        QCOMPARE(ranks->actions().size(), 12);
        QCOMPARE(factories->actions().size(), 12);
        QStringList ids;
        for (const QAction *action : factories->actions())
            ids << action->data().toString();
        QCOMPARE(ids, QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "14"}));
        // "&" shows as itself.
        QCOMPARE(ranks->actions().at(4)->text(), QString("Бороны && Ко"));
        QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"A&&B", "Alpha"}));
        // The action's data keeps the single "&", so the name passed on is the one stored.
        QCOMPARE(window.findChild<QMenu *>("N14")->actions().first()->data().toString(), QString("A&B"));

        // A new saved complex shows after a rebuild, and nothing is doubled.
        exec(window.database(), "INSERT INTO COMPLEX (ID_FABS, COMPLEX_NAME) VALUES (1, 'Beta')");
        window.rebuildMainMenus();
        QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"A&&B", "Alpha", "Beta"}));
        // The race menus keep 12 entries after the rebuild, so rebuilding does not add entries
        // twice.
        QCOMPARE(ranks->actions().size(), 12);
    }

    // Menu items open each window kind once per key and then reuse it; the names "5" and "frmCalc"
    // are chosen to collide with open windows' keys.
    void openersReuseWindows()
    {
        QVERIFY(test::placeLiveFixture("Korvalt", 14, {"5", "Alpha", "frmCalc"}));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        registerProbes(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        item(window, "N5")->trigger();
        item(window, "N5")->trigger();
        QCOMPARE(window.childWindows().size(), 1);
        QCOMPARE(window.childWindows().first()->windowKey(), QString("frmRaces"));

        // The planner starts on the working complex; a second choice keeps the complex.
        item(window, "N1")->trigger();
        QCOMPARE(window.complexName(), QString("free"));
        window.setComplexName("Alpha");
        item(window, "N1")->trigger();
        QCOMPARE(window.complexName(), QString("Alpha"));
        QCOMPARE(window.childWindows().size(), 2);

        // Factories and reputations of race 5 are two windows with one key.
        item(window, "N13")->trigger();
        menuItem(window, "N11", "Бороны && Ко")->trigger();
        MdiChild *factories = window.childWindows().last();
        QCOMPARE(factories->kind(), QString("frmFabs"));
        QCOMPARE(factories->windowKey(), QString("5"));
        QCOMPARE(probe(factories)->raceId, QString("5"));
        QCOMPARE(factories->windowTitle(), QString("Фабрики расы Бороны & Ко"));
        menuItem(window, "N8", "Бороны && Ко")->trigger();
        MdiChild *ranks = window.childWindows().last();
        QCOMPARE(ranks->kind(), QString("frmRanks"));
        QCOMPARE(ranks->windowTitle(), QString("Репутации у расы Бороны & Ко"));
        QCOMPARE(window.childWindows().size(), 5);
        QCOMPARE(window.activeChild(), ranks);

        // Re-choosing factories of race 5 activates the open window and minimises the reputation
        // window that was active.
        menuItem(window, "N11", "Бороны && Ко")->trigger();
        QCOMPARE(window.childWindows().size(), 5);
        QCOMPARE(window.activeChild(), factories);
        QVERIFY(!factories->subWindow()->isMinimized());
        QVERIFY(ranks->subWindow()->isMinimized());

        // A complex named like an open window's key restores that window.
        menuItem(window, "N14", "5")->trigger();
        QCOMPARE(window.childWindows().size(), 5);
        QCOMPARE(window.activeChild(), ranks);
        menuItem(window, "N14", "frmCalc")->trigger();
        QCOMPARE(window.childWindows().size(), 5);
        QCOMPARE(window.activeChild()->kind(), QString("frmCalc"));

        menuItem(window, "N14", "Alpha")->trigger();
        MdiChild *test = window.childWindows().last();
        QCOMPARE(test->kind(), QString("frmComplex"));
        QCOMPARE(probe(test)->testComplex, QString("Alpha"));
        QCOMPARE(test->windowTitle(), QString("Испытания комплекса - Alpha"));

        // The window menu lists them live and activates the one chosen.
        QMenu *windows = window.findChild<QMenu *>("WindowMenu");
        // Emitting aboutToShow makes the menu rebuild its list; the first two actions are not
        // windows, so the listed ones start at index 2.
        Q_EMIT windows->aboutToShow();
        const QList<QAction *> listed = windows->actions().mid(2);
        QCOMPARE(listed.size(), 6);
        QVERIFY(listed.last()->isChecked());
        // Choosing the first listed entry activates the races window, the first opened.
        listed.first()->trigger();
        QCOMPARE(window.activeChild()->windowKey(), QString("frmRaces"));

        // N26 closes the active window; its key is free again.
        item(window, "N26")->trigger();
        // Processing pending events lets the close finish before the windows are counted.
        QTest::qWait(0);
        QCOMPARE(window.childWindows().size(), 5);
        item(window, "N5")->trigger();
        QCOMPARE(window.childWindows().size(), 6);
        Q_EMIT windows->aboutToShow();
        // Two fixed entries plus the six open windows.
        QCOMPARE(windows->actions().size(), 8);
    }

    // Activating a child minimises the one it replaces; a child marked to maximise on activation
    // comes up maximised.
    void activationMinimisesAndMaximises()
    {
        QVERIFY(test::placeLiveFixture("Korvalt", 3, {}));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Factories set directly rather than by registerProbes, so the planner can be marked to
        // maximise.
        window.setWindowFactory(WindowKind::Races,
                                [](ShellContext &, const QString &, QWidget *) -> MdiChild * {
                                    return new ProbeChild("frmRaces");
                                });
        window.setWindowFactory(WindowKind::Calc,
                                [](ShellContext &, const QString &, QWidget *) -> MdiChild * {
                                    auto *child = new ProbeChild("frmCalc");
                                    child->setMaximizeOnActivate(true);
                                    return child;
                                });
        item(window, "N5")->trigger();
        auto *races = probe(window.activeChild());
        QCOMPARE(races->activations, 1);
        item(window, "N1")->trigger();
        auto *planner = probe(window.activeChild());
        QCOMPARE(planner->activations, 1);
        QVERIFY(planner->subWindow()->isMaximized());
        QCOMPARE(races->deactivations, 1);
        QVERIFY(races->subWindow()->isMinimized());

        item(window, "N5")->trigger();
        QCOMPARE(window.activeChild(), races);
        QCOMPARE(races->activations, 2);
        QVERIFY(!races->subWindow()->isMinimized());
        QVERIFY(planner->subWindow()->isMinimized());
        QCOMPARE(planner->deactivations, 1);

        // Closing everything writes each child's settings once, the last first.
        ProbeChild::closeLog().clear();
        window.close();
        // The planner, opened last, closes first, and each child closes once.
        QCOMPARE(ProbeChild::closeLog(), QStringList({"frmCalc", "frmRaces"}));
        QVERIFY(window.childWindows().isEmpty());
    }

    // Clicking a minimised planner brings it back maximised, not normal-sized.
    void clickedMinimisedWindowMaximises()
    {
        QVERIFY(test::placeLiveFixture("Korvalt", 3, {}));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        registerProbes(window);
        // Set after registerProbes so this factory replaces the planner's probe factory.
        window.setWindowFactory(WindowKind::Calc,
                                [](ShellContext &, const QString &, QWidget *) -> MdiChild * {
                                    auto *child = new ProbeChild("frmCalc");
                                    child->setMaximizeOnActivate(true);
                                    return child;
                                });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        item(window, "N1")->trigger();
        auto *planner = probe(window.activeChild());
        item(window, "N5")->trigger();
        QMdiSubWindow *sub = planner->subWindow();
        QVERIFY(sub->isMinimized());

        // A point half-way across and near the top edge, inside the minimised window's title bar.
        const QPoint title(sub->width() / 2, 8);
        // Moves the mouse there first so the click arrives where the pointer already is.
        QTest::mouseMove(sub, title);
        QTest::mouseClick(sub, Qt::LeftButton, {}, title);
        QCOMPARE(window.activeChild(), planner);
        QCOMPARE(planner->activations, 2);
        QVERIFY(sub->isMaximized());
        QVERIFY(!sub->isMinimized());
    }

    // An empty factory for a kind makes its menu item open nothing, and the test expects no child
    // to appear.
    void unpluggedWindowOpensNothing()
    {
        QVERIFY(test::placeLiveFixture("Korvalt", 14, {"Alpha"}));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        window.setWindowFactory(WindowKind::Complex, {});
        menuItem(window, "N14", "Alpha")->trigger();
        QVERIFY(window.childWindows().isEmpty());
    }

    // With nothing open, N19 puts the main window back at the default placement and writes each
    // kind's stored layout keys with default values.
    void layoutResetWithNothingOpen()
    {
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        window.move(30, 40);
        window.resize(500, 400);
        item(window, "N19")->trigger();
        QCOMPARE(window.pos(), QPoint(0, 0));
        QCOMPARE(window.size(), QSize(1235, 726));
        IniFile ini(settings::filePath());
        // Keys are compared in the order they were written.
        QCOMPARE(ini.keys("frmMines"),
                 QStringList({"frmMines_Maximized", "frmMines_Height", "frmMines_Width", "PanEditor_Height",
                              "PanName_Width", "PanBottom_Height"}));
        QStringList values;
        for (const QString &key : ini.keys("frmMines"))
            values << ini.readString("frmMines", key, QString());
        QCOMPARE(values, QStringList({"0", "566", "835", "218", "280", "112"}));
        QCOMPARE(ini.keys("frmCalc"), QStringList({"GridPrice_Height", "PanFabs_Width", "PanRight_Width",
                                                   "PanFabs_SplitterPosition"}));
        QCOMPARE(ini.readInteger("frmCalc", "PanFabs_SplitterPosition", 0), 200);
        QCOMPARE(ini.keys("frmFabs"), QStringList({"PanEditor_Height", "PanName_Width", "PanBottom_Height"}));
        QCOMPARE(ini.readInteger("frmFabs", "PanBottom_Height", 0), 98);
        QCOMPARE(ini.keys("frmComplex"), QStringList({"PanDown_Height", "PanLeft_Width", "PanRight_Width"}));
        QCOMPARE(ini.readInteger("frmComplex", "PanRight_Width", 0), 378);
    }

    // The planner is open but not active, and only the active mines probe claims the reset.
    void layoutResetAppliesToActiveWindow()
    {
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        registerProbes(window);
        window.show();
        item(window, "N1")->trigger(); // planner, not active after the next one
        item(window, "N13")->trigger();
        auto *mines = probe(window.activeChild());
        mines->appliesLayout = true;
        item(window, "N19")->trigger();
        QCOMPARE(mines->layoutResets, 1);
        IniFile ini(settings::filePath());
        // The mines window applied the reset itself, so no frmMines keys are written, while the
        // planner's four defaults still are.
        QVERIFY(ini.keys("frmMines").isEmpty());
        QCOMPARE(ini.keys("frmCalc").size(), 4);
    }

    void helpOpensBesideProgram()
    {
        QList<QUrl> opened;
        UrlCatcher catcher(&opened);
        // Calls on "file" URLs now go to catcher.open instead of the desktop.
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        test::ScriptedDialogs dialogs;
        const QString folder = test::freshDir("program");
        const QString saved = programDir();
        TMDI_Korvalt window;
        // Changed after the window is built, so the help path must be found when the item is
        // triggered.
        setProgramDir(folder);
        item(window, "N21")->trigger();
        // No help file yet, so nothing is handed to the desktop.
        QVERIFY(opened.isEmpty());
        QFile help(folder + "/korvalt.html");
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        item(window, "N21")->trigger();
        // The folder and the URL handler are put back before the comparison, so a failing compare
        // leaves neither behind.
        setProgramDir(saved);
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(opened, QList<QUrl>({QUrl::fromLocalFile(folder + "/korvalt.html")}));
    }

    void aboutIsModal()
    {
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        window.show();
        QString shown;
        // With zero delay this fires only once events are processed, which is inside the about
        // box's own loop if that box is modal; the class name is recorded and the box closed, so
        // trigger returns.
        QTimer::singleShot(0, [&shown] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                shown = QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
        item(window, "N23")->trigger();
        // A box that was not modal would let trigger return first, and shown would still be empty
        // here.
        QCOMPARE(shown, QString("TfrmAbout"));
    }

    // Works on the second game's files: archive to its Save folder, a cancelled restore, a good
    // restore, then a file that is not an archive.
    void archiveAndRestore()
    {
        QVERIFY(test::placeLiveFixture("Korvalt R", 14, {"Alpha"}));
        settings::write(settings::MainGame, QStringLiteral("Korvalt R"));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        registerProbes(window);
        window.show();

        // The expected text is only part of the report, the archive's path under the game's Save
        // folder; the full text is kept below as the archive path.
        dialogs.expectMessage(MsgAnswer::Ok, "/Korvalt R/Save/korvaltr-");
        item(window, "N16")->trigger();
        QCOMPARE(dialogs.last().caption, QString("Отчёт"));
        QCOMPARE(dialogs.last().icon, MsgIcon::Information);
        const QString zip = dialogs.last().text;
        QVERIFY(QFileInfo(zip).isFile());

        // Cancelling still closes the windows and changes nothing else.
        item(window, "N5")->trigger();
        // An empty file name is the scripted cancel.
        dialogs.expectFile(QString());
        item(window, "N17")->trigger();
        QCOMPARE(window.childWindows().size(), 0);
        QCOMPARE(dialogs.fileRequests().last().filter, QString("Файлы архивов (*.zip)"));
        QCOMPARE(dialogs.fileRequests().last().directory, GetLocalAppDataDir() + "/Korvalt R/Save/");
        QVERIFY(window.database().isOpen());

        // A good backup comes back and the menus show its state.
        exec(window.database(), "DELETE FROM COMPLEX");
        window.rebuildMainMenus();
        QVERIFY(window.findChild<QMenu *>("N14")->actions().isEmpty());
        dialogs.expectFile(zip).expectMessage(MsgAnswer::Ok, "База данных успешно восстановлена.");
        // The copy keeps the window painted under the hourglass: a timer runs during it.
        bool busyDuringCopy = false;
        // Bound to the window and fired only if the event loop runs during the copy; it records
        // whether the wait cursor is up then.
        QTimer::singleShot(0, &window, [&busyDuringCopy] {
            busyDuringCopy =
                QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        });
        item(window, "N17")->trigger();
        QVERIFY(dialogs.allUsed());
        QVERIFY(busyDuringCopy);
        // The wait cursor is gone once the restore ends.
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Alpha"}));

        // A file that is no backup leaves the live database and reopens it.
        const QString bogus = test::freshDir("bogus") + "/bogus.zip";
        QFile file(bogus);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a zip");
        file.close();
        dialogs.expectFile(bogus).expectMessage(
            MsgAnswer::Ok, "Не удалось восстановить базу из архива.\nАрхив не читается или повреждён.");
        item(window, "N17")->trigger();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Ошибка!"));
        // The box gives the technical reason in its details, and the database is reopened so the
        // menus still show the live file.
        QVERIFY(!dialogs.last().details.isEmpty());
        QVERIFY(window.database().isOpen());
        QVERIFY(item(window, "N16")->isEnabled());
        QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Alpha"}));
    }

    // Said in the interface language; the technical reason only in the details.
    void archiveFailureSaysSo()
    {
        QVERIFY(test::placeLiveFixture("Korvalt", 3, {}));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        // A file where the backup folder should be.
        const QString save = datastore::saveDir("Korvalt");
        QDir(save).removeRecursively();
        QFile blocker(save.chopped(1));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The archive fails on the blocking file; the box says so in Russian with the reason in
        // details, and the database stays open.
        dialogs.expectMessage(MsgAnswer::Ok, "Не удалось создать архив базы данных.");
        item(window, "N16")->trigger();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Ошибка!"));
        QVERIFY(!dialogs.last().details.isEmpty());
        QCOMPARE(dialogs.last().icon, MsgIcon::Error);
        QVERIFY(window.database().isOpen());
    }

    // What an archive or restore that was killed left behind goes at the next start.
    void startRemovesStaleTemporaryFiles()
    {
        QVERIFY(test::placeLiveFixture("Korvalt", 3, {}));
        QStringList stale;
        // Stale names for both games, hidden in the data and Save folders, so the start must clean
        // every game's folders, not only the current one's.
        for (const QString &game : {QStringLiteral("Korvalt"), QStringLiteral("Korvalt R")}) {
            const QString file = gameRules(game).databaseFileName;
            QVERIFY(QDir().mkpath(datastore::saveDir(game)));
            stale << datastore::dataDir(game) + "." + file + ".restore-Ab12Cd"
                  << datastore::saveDir(game) + "." + file + ".copy-Ef34Gh"
                  << datastore::saveDir(game) + "." + file + ".copy-Ef34Gh-journal";
        }
        for (const QString &path : stale) {
            QFile file(path);
            // Opening for writing creates an empty file; it is closed when file leaves scope.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        for (const QString &path : stale)
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        QVERIFY(window.database().isOpen());
    }

    void restoreWhileDatabaseMissing()
    {
        // The first start is marked as done, so the missing live file is not created and only
        // restore can bring one back.
        settings::write(settings::MainFirstStartTC, false);
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, DatabaseMissing);
        TMDI_Korvalt window;
        QVERIFY(!item(window, "N16")->isEnabled());

        const QString source = test::freshDir("backup") + "/korvalt.mdb";
        QVERIFY(test::makeShellFixture(source, 14, {"Kept"}));
        // The backup's source file is opened through its own connection, and closed before the
        // restore so the copy does not find it in use.
        Database backup(QStringLiteral("backup"));
        QVERIFY(backup.open(source));
        const archive::Result made = archive::createArchive(backup.handle(), test::freshDir("zips"),
                                                            "korvalt.mdb", QDateTime::currentDateTime());
        QVERIFY2(made.ok, qPrintable(made.detail));
        backup.close();

        dialogs.expectFile(made.archivePath)
            .expectMessage(MsgAnswer::Ok, "База данных успешно восстановлена.");
        // Restoring into a missing live file puts the backup in place and reopens it, which
        // re-enables the items that need the database.
        item(window, "N17")->trigger();
        QVERIFY(dialogs.allUsed());
        for (const char *name : {"N0", "N4", "N16"})
            QVERIFY2(item(window, name)->isEnabled(), name);
        QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Kept"}));
    }
};

KORVALT_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

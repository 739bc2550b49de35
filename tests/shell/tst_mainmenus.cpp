// The main window's menus and the child windows they open: the game and the
// language, the lists of races and complexes, reopening, activating and closing
// windows, the layout reset, the help and the about box.

#include "MainWindowFixture.h"
#include "ShellFixture.h"

#include "base/IniFile.h"
#include "base/LanguageFile.h"
#include "base/Paths.h"
#include "shell/MainKorvalt.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "ui/Grid.h"
#include "ui/Inspector.h"
#include "ui/MdiChild.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

using namespace korvalt;
using namespace korvalt::test::main_window;

namespace {

// Warning text used by two menus: the game switch adds "\nПродолжить?" and asks Yes/No, while the
// language switch shows it alone. Both tests match the whole message against it.
const QString CloseAll = QStringLiteral("Будут закрыты все открытые окна.");

// Finds the menu by object name anywhere under the window, then matches the visible text exactly,
// so a caption holding "&" must be passed escaped, as in "Бороны && Ко". The first match wins.
// With no match, qFatal ends the whole run, so the return after it is never reached.
QAction *menuItem(const TMDI_Korvalt &window, const char *menu, const QString &caption)
{
    for (QAction *action : window.findChild<QMenu *>(QLatin1String(menu))->actions()) {
        if (action->text() == caption)
            return action;
    }
    qFatal("no item %s in %s", qPrintable(caption), menu);
    return nullptr;
}

// A plain static_cast with no check. The child must have been built by a probe factory, either
// through registerProbes or a setWindowFactory lambda that returns a ProbeChild.
ProbeChild *probe(MdiChild *child)
{
    return static_cast<ProbeChild *>(child);
}

// Shown on the screen, not only marked visible: a menu once shown empty stayed
// "visible" without a window.
bool onScreen(const QMenu *menu)
{
    // Both the widget flag and the native window handle must be visible, and the size must be
    // non-empty. This way a popup that Qt marks visible but never put on screen does not count.
    return menu->isVisible() && menu->windowHandle() && menu->windowHandle()->isVisible() &&
           !menu->size().isEmpty();
}

// Clicks the top menu on the menu bar and points at each item of the path after
// it, as the mouse does; returns the menu that holds the last item.
QMenu *pointAt(TMDI_Korvalt &window, const QStringList &path)
{
    // Top menus are looked up only among the bar's direct children, by object name. This keeps a
    // child window's own menus out of the search.
    QMenuBar *bar = window.menuBar();
    QMenu *owner = bar->findChild<QMenu *>(path.first(), Qt::FindDirectChildrenOnly);
    // A click at the centre of the top item's geometry on the bar opens the popup. The test then
    // waits up to test::Patience for it to reach the screen.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(owner->menuAction()).center());
    if (!QTest::qWaitFor([owner] { return onScreen(owner); }, test::Patience))
        qFatal("menu %s does not open", qPrintable(path.first()));
    // By the menu's own items: a child window may hold items of the same names.
    for (qsizetype i = 1; i < path.size(); ++i) {
        // The loop does not break, so if two actions share an object name the later one is picked.
        QAction *next = nullptr;
        for (QAction *action : owner->actions()) {
            if (action->objectName() == path.at(i))
                next = action;
        }
        if (!next)
            qFatal("no item %s", qPrintable(path.at(i)));
        // setActiveAction only highlights the item. For the path {"N4","N10","N11"}, it clicks N4,
        // highlights N10, moves owner into N10's submenu and highlights N11 there. It returns
        // N10's submenu, where a Right key would open N11.
        owner->setActiveAction(next);
        if (i + 1 < path.size())
            owner = next->menu();
    }
    return owner;
}

// Escape, as often as menus are open.
void closeMenus()
{
    // At most five Escapes, each followed by qWait(0) so the closing popup is processed before the
    // next check. If more than five menus are open, the QVERIFY below fails. That failure returns
    // only from this function, so callers check currentTestFailed themselves.
    for (int i = 0; i < 5 && QApplication::activePopupWidget(); ++i) {
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTest::qWait(0);
    }
    QVERIFY(!QApplication::activePopupWidget());
}

// Splits the text on every ';' and drops empty pieces. The races string "INSERT …12…;INSERT …13…"
// becomes two statements. A semicolon inside a quoted value would also split.
void execAll(const QSqlDatabase &db, const QString &statements)
{
    for (const QString &sql : statements.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        exec(db, sql);
}

} // namespace

// Takes the URLs the program hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Holds a pointer to the caller's list without owning it. In helpOpensBesideProgram the list
    // is declared first, so it outlives the catcher.
    explicit UrlCatcher(QList<QUrl> *opened) : m_opened(opened) {}
public Q_SLOTS:
    // setUrlHandler names this slot by the string "open", so renaming it breaks the routing of
    // file URLs.
    void open(const QUrl &url) { m_opened->append(url); }

private:
    QList<QUrl> *m_opened;
};

// Each private slot is a QtTest function. A slot ending in _data supplies the rows that QFETCH
// reads in the slot of the same stem.
class TestMainMenus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function and every data row, so each starts from a reset profile and
    // no settings leak from one row to the next.
    void init() { test::resetProfile(); }

    void gameSwitch_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("answer"); // -1: nothing asked
        QTest::addColumn<QString>("game");
        // Choosing the other game asks a question, and only Yes switches. Choosing the game
        // already active asks nothing and keeps it.
        QTest::newRow("yes") << "nX3R" << int(MsgAnswer::Yes) << "Korvalt R";
        QTest::newRow("no") << "nX3R" << int(MsgAnswer::No) << "Korvalt";
        QTest::newRow("same game") << "nX3TC" << -1 << "Korvalt";
    }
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
        // N5 opens one child window (key frmRaces), so there is something for the switch to close.
        // The child count then shows whether it was closed.
        item(window, "N5")->trigger();
        QCOMPARE(window.childWindows().size(), 1);

        // A message is scripted only for rows that expect a question. The "same game" row gets no
        // expectation, and allUsed passes when none was queued.
        if (answer >= 0)
            dialogs.expectMessage(MsgAnswer(answer), CloseAll + "\nПродолжить?");
        item(window, chosen.toLatin1().constData())->trigger();
        QVERIFY(dialogs.allUsed());
        if (answer >= 0) {
            QCOMPARE(dialogs.last().caption, QString("Внимание!"));
            QCOMPARE(dialogs.last().icon, MsgIcon::Warning);
            QCOMPARE(dialogs.last().buttons, MsgButtons::YesNo);
        }
        QCOMPARE(window.gameVariant(), game);
        // Rows "no" and "same game" both expect the first game. For them every check below must
        // show it unchanged: its tick, its image and an untouched first-start key.
        const bool reunion = game == "Korvalt R";
        QCOMPARE(item(window, "nX3R")->isChecked(), reunion);
        QCOMPARE(item(window, "nX3TC")->isChecked(), !reunion);
        QCOMPARE(window.findChild<QLabel *>("ImageR")->isHidden(), !reunion);
        QCOMPARE(window.findChild<QLabel *>("ImageTC")->isHidden(), reunion);
        // Only Yes closes the child. For "yes" the count is 0; for "no" and "same game" it stays
        // 1.
        QCOMPARE(window.childWindows().size(), answer == int(MsgAnswer::Yes) ? 0 : 1);
        if (reunion) {
            QCOMPARE(window.gamePanelColor(), QColor(128, 0, 0));
            // The panel text is compared exactly, including the 17 trailing spaces.
            QCOMPARE(window.gamePanelText(), QString("X3: Воссоединение") + QString(17, ' '));
            QCOMPARE(window.database().databaseName().contains("korvaltr.mdb"), true);
            QVERIFY(QFileInfo(GetLocalAppDataDir() + "/Korvalt R/korvaltr.mdb").isFile());
            QVERIFY(QFileInfo(GetLocalAppDataDir() + "/Korvalt R/Save").isDir());
            QCOMPARE(mainKey("FIRSTSTART_R"), QString("0"));
            // GAME is read back only after close(). The switch is expected to have been saved by
            // the time the window is gone.
            window.close();
            QCOMPARE(mainKey("GAME"), QString("Korvalt R"));
        } else {
            // On the first game the FIRSTSTART_R key is expected to be absent, not "0". So only
            // the switch to the second game sets it.
            QCOMPARE(mainKey("FIRSTSTART_R"), QString("<none>"));
        }
    }

    void languageSwitch()
    {
        QVERIFY(test::placeLiveFixture("Korvalt", 14, {"Alpha"}));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        registerProbes(window);
        window.show();

        // Already active: nothing asked, the tick stays.
        item(window, "nRussian")->trigger();
        // Choosing the already ticked language shows no dialog at all.
        QVERIFY(dialogs.shown().isEmpty());
        QVERIFY(item(window, "nRussian")->isChecked());

        // No: the ticks go back.
        item(window, "N5")->trigger();
        dialogs.expectMessage(MsgAnswer::No, CloseAll);
        // With No, the action the user clicked must not keep its tick: nRussian stays checked,
        // nEnglish unchecked, and the code stays RUS.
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
        QCOMPARE(window.findChild<QMenu *>("N8")->actions().first()->text(), QString("Race 1"));
        QCOMPARE(window.findChild<QMenu *>("N11")->actions().first()->text(), QString("Race 1"));

        // The next question is asked in English.
        dialogs.expectMessage(MsgAnswer::No, "All open windows will be closed.");
        // The caption and text are now taken from the English texts. The box is answered No, so
        // RUS is never applied.
        item(window, "nRussian")->trigger();
        QCOMPARE(dialogs.last().caption, QString("Attention!"));
        window.close();
        // Read after close(), so the last applied code (ENG) is what persists; the refused switch
        // back leaves it alone.
        QCOMPARE(mainKey("USERINTERFACE"), QString("ENG"));
    }

    void languageFileChoice_data()
    {
        // Only the exact upper-case "ENG" selects the English file. Lower case, an unknown code
        // and an empty code all fall back to the Russian file, so matching is case-sensitive.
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
        QVERIFY(test::placeLiveFixture("Korvalt", 14, {}));
        // The saved interface is English, but while the window is built the program directory
        // points at an empty folder with no language files.
        settings::write(settings::MainUserInterface, QStringLiteral("ENG"));
        const QString saved = programDir();
        setProgramDir(test::freshDir("no-language"));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        // Restored right after construction, so the window loaded its texts from the empty folder
        // and later steps still see the real directory.
        setProgramDir(saved);
        // Russian texts, English names from the database.
        QCOMPARE(item(window, "N0")->text(), QString("Файл"));
        QCOMPARE(item(window, "N19")->text(), QString("Восстановить расположение окон"));
        QCOMPARE(window.findChild<QMenu *>("N8")->actions().first()->text(), QString("Race 1"));
        QVERIFY(item(window, "nEnglish")->isChecked());
    }

    void rebuildMainMenus()
    {
        // Both race lists have 12 items. Their data holds race ids 1–11 and 14; ids 12 and 13 give
        // no item, as emptyListsOpenOnceFilled also relies on.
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
        // The complex list leaves out "free", shows each repeated name once, and orders "A&&B"
        // before "Alpha". The caption is escaped, while the action data keeps the raw name that
        // opening a test uses.
        QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"A&&B", "Alpha"}));
        QCOMPARE(window.findChild<QMenu *>("N14")->actions().first()->data().toString(), QString("A&B"));

        // A new saved complex shows after a rebuild, and nothing is doubled.
        exec(window.database(), "INSERT INTO COMPLEX (ID_FABS, COMPLEX_NAME) VALUES (1, 'Beta')");
        // A direct database insert is not seen until the rebuild. The unchanged size of 12 shows
        // the rebuild clears each list before filling it again.
        window.rebuildMainMenus();
        QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"A&&B", "Alpha", "Beta"}));
        QCOMPARE(ranks->actions().size(), 12);
    }

    // A list filled from the database that is empty: its item is disabled and
    // opens nothing; once filled it opens with the new items, whether it was
    // pointed at or opened before, and it closes again when the last item goes.
    void emptyListsOpenOnceFilled_data()
    {
        QTest::addColumn<QStringList>("path");
        // Each row gives a path (top menu, an optional middle menu, then the list) and SQL for
        // each phase. The unlisted rows ("free" for complexes, races 12 and 13) fill the table yet
        // leave the list empty. The listed row adds exactly one item, and emptied removes it.
        // Caption, kind and key describe that item and the window it opens.
        QTest::addColumn<QString>("unlisted"); // rows that give the list no item
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        const QString complexRow =
            "INSERT INTO COMPLEX (ID_FABS, COMPLEX_NAME, COL_VO_FABRIC) VALUES (1, '%1', 1)";
        const QString raceRow = "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (%1, 'Race %1', 'Раса %1')";
        const QString races = raceRow.arg(12) + ";" + raceRow.arg(13);
        QTest::newRow("complex tests")
            << QStringList({"N0", "N14"}) << complexRow.arg("free") << complexRow.arg("Repro")
            << "DELETE FROM COMPLEX WHERE COMPLEX_NAME = 'Repro'"
            << "Repro"
            << "frmComplex"
            << "Repro";
        QTest::newRow("reputations") << QStringList({"N4", "N8"}) << races << raceRow.arg(1)
                                     << "DELETE FROM RACES WHERE ID_RACES = 1"
                                     << "Раса 1"
                                     << "frmRanks"
                                     << "1";
        QTest::newRow("factories") << QStringList({"N4", "N10", "N11"}) << races << raceRow.arg(1)
                                   << "DELETE FROM RACES WHERE ID_RACES = 1"
                                   << "Раса 1"
                                   << "frmFabs"
                                   << "1";
    }
    void emptyListsOpenOnceFilled()
    {
        QFETCH(QStringList, path);
        QFETCH(QString, unlisted);
        QFETCH(QString, listed);
        QFETCH(QString, emptied);
        QFETCH(QString, caption);
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QVERIFY(test::placeLiveFixture("Korvalt", 0, {}));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        registerProbes(window);
        window.show();
        QVERIFY(test::waitExposed(&window));
        auto *list = window.findChild<QMenu *>(path.last());
        const QAction *opener = list->menuAction();

        // Points at the list's entry and expects it disabled. The Right key, which opens an
        // enabled submenu, must leave the list hidden.
        auto staysShut = [&] {
            QMenu *owner = pointAt(window, path);
            QVERIFY(!opener->isEnabled());
            QTest::keyClick(owner, Qt::Key_Right);
            QTest::qWait(0);
            QVERIFY(!list->isVisible());
            closeMenus();
        };
        // Right must open the list with exactly one caption and its first item highlighted, so the
        // Return that follows picks that item.
        auto opensWithItem = [&] {
            QMenu *owner = pointAt(window, path);
            QVERIFY(opener->isEnabled());
            QTest::keyClick(owner, Qt::Key_Right);
            QTRY_VERIFY(onScreen(list));
            QCOMPARE(captions(list), QStringList({caption}));
            QCOMPARE(list->activeAction(), list->actions().first());
        };

        // A failed check in a step ends the step only.
        const auto failed = [] { return QTest::currentTestFailed(); };
        staysShut();
        if (failed())
            return;
        execAll(window.database(), unlisted);
        window.rebuildMainMenus();
        staysShut();
        if (failed())
            return;

        execAll(window.database(), listed);
        window.rebuildMainMenus();
        opensWithItem();
        if (failed())
            return;
        // Return on the highlighted item closes every popup and opens one child of the expected
        // kind and key.
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(window.childWindows().size(), 1);
        QCOMPARE(window.activeChild()->kind(), kind);
        QCOMPARE(window.activeChild()->windowKey(), key);

        // The last item goes, and comes back.
        execAll(window.database(), emptied);
        window.rebuildMainMenus();
        staysShut();
        if (failed())
            return;
        execAll(window.database(), listed);
        window.rebuildMainMenus();
        opensWithItem();
        if (failed())
            return;
        // The last opensWithItem leaves the list open. It is closed here so no popup outlives the
        // test.
        closeMenus();
    }

    // The user's path: the empty list pointed at, a complex saved in the planner,
    // its test run chosen from the list; deleting it empties the list again.
    void savedComplexListedAtOnce()
    {
        // No fixture is placed, so the window runs on the profile that init reset, where the
        // complex list starts empty.
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        window.show();
        QVERIFY(test::waitExposed(&window));
        auto *tests = window.findChild<QMenu *>("N14");
        QVERIFY(tests->isEmpty());
        pointAt(window, {"N0", "N14"});
        QVERIFY(!tests->isVisible());
        closeMenus();

        // N1 in the File menu opens the planner (kind frmCalc). Return triggers it because pointAt
        // highlighted it.
        QMenu *file = pointAt(window, {"N0", "N1"});
        QTest::keyClick(file, Qt::Key_Return);
        MdiChild *planner = window.activeChild();
        QVERIFY(planner);
        QCOMPARE(planner->kind(), QString("frmCalc"));
        auto *catalogue = planner->findChild<ui::Inspector *>("InsFabs");
        // The catalogue's first item of kind Spin is double-clicked, which adds at least one row
        // to the complex grid. Without a row there is nothing to save.
        int station = 0;
        while (station < catalogue->itemCount() &&
               catalogue->itemKind(station) != ui::InspectorItemKind::Spin)
            ++station;
        QVERIFY(station < catalogue->itemCount());
        Q_EMIT catalogue->itemDoubleClicked(station);
        auto *grid = planner->findChild<ui::Grid *>("GridComplex");
        QVERIFY(grid->rowCount() > 0);
        // Shift+S asks for a name, and the scripted input gives "Repro". No rebuildMainMenus call
        // follows, so saving alone must make the list show "Repro".
        dialogs.expectInput(QString("Repro"));
        QTest::keyClick(grid, Qt::Key_S, Qt::ShiftModifier);
        QVERIFY(dialogs.allUsed());

        file = pointAt(window, {"N0", "N14"});
        QTest::keyClick(file, Qt::Key_Right);
        QTRY_VERIFY(onScreen(tests));
        QCOMPARE(captions(tests), QStringList({"Repro"}));
        QTest::keyClick(tests, Qt::Key_Return);
        QCOMPARE(window.activeChild()->kind(), QString("frmComplex"));
        QCOMPARE(window.activeChild()->windowTitle(), QString("Испытания комплекса - Repro"));

        // The test window opened from the list is now active, so the planner is made active again
        // before its grid gets Shift+Delete. After the confirmation is answered Yes, the list must
        // be empty and its entry disabled at once.
        window.mdiArea()->setActiveSubWindow(planner->subWindow());
        dialogs.expectMessage(MsgAnswer::Yes, "Вы действительно хотите удалить весь комплекс?");
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ShiftModifier);
        QVERIFY(dialogs.allUsed());
        QVERIFY(tests->isEmpty());
        QVERIFY(!tests->menuAction()->isEnabled());
    }

    void openersReuseWindows()
    {
        // These complex names are chosen to collide with window keys: "5" matches race 5's windows
        // and "frmCalc" matches the planner.
        QVERIFY(test::placeLiveFixture("Korvalt", 14, {"5", "Alpha", "frmCalc"}));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        registerProbes(window);
        window.show();
        QVERIFY(test::waitExposed(&window));

        // The second N5 reuses the open frmRaces window instead of adding one.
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

        // Choosing an open window activates it and restores it if minimised, while the window that
        // was active gets minimised. No new window is made.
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

        // A name matching no open key opens a new frmComplex, making 6 windows.
        menuItem(window, "N14", "Alpha")->trigger();
        MdiChild *test = window.childWindows().last();
        QCOMPARE(test->kind(), QString("frmComplex"));
        QCOMPARE(probe(test)->testComplex, QString("Alpha"));
        QCOMPARE(test->windowTitle(), QString("Испытания комплекса - Alpha"));

        // The window menu lists them live and activates the one chosen.
        QMenu *windows = window.findChild<QMenu *>("WindowMenu");
        // The window list is built on aboutToShow, so emitting the signal refreshes it without
        // showing the menu. Six entries follow the first two actions, in opening order, and the
        // newest, active one is checked.
        Q_EMIT windows->aboutToShow();
        const QList<QAction *> listed = windows->actions().mid(2);
        QCOMPARE(listed.size(), 6);
        QVERIFY(listed.last()->isChecked());
        listed.first()->trigger();
        QCOMPARE(window.activeChild()->windowKey(), QString("frmRaces"));

        // N26 closes the active window; its key is free again.
        item(window, "N26")->trigger();
        QTest::qWait(0);
        QCOMPARE(window.childWindows().size(), 5);
        item(window, "N5")->trigger();
        QCOMPARE(window.childWindows().size(), 6);
        Q_EMIT windows->aboutToShow();
        // Two fixed actions plus six windows make 8.
        QCOMPARE(windows->actions().size(), 8);
    }

    void activationMinimisesAndMaximises()
    {
        QVERIFY(test::placeLiveFixture("Korvalt", 3, {}));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        window.show();
        QVERIFY(test::waitExposed(&window));
        // The races probe is plain, while the planner probe asks to be maximised on activation.
        // This shows both behaviours on activation.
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
        // Opening the planner activates it once and maximises it. The previously active races
        // window gets one deactivation and is minimised.
        item(window, "N1")->trigger();
        auto *planner = probe(window.activeChild());
        QCOMPARE(planner->activations, 1);
        QVERIFY(planner->subWindow()->isMaximized());
        QCOMPARE(races->deactivations, 1);
        QVERIFY(races->subWindow()->isMinimized());

        // Switching back reverses this: races is restored with a second activation, and the
        // planner is minimised with its first deactivation.
        item(window, "N5")->trigger();
        QCOMPARE(window.activeChild(), races);
        QCOMPARE(races->activations, 2);
        QVERIFY(!races->subWindow()->isMinimized());
        QVERIFY(planner->subWindow()->isMinimized());
        QCOMPARE(planner->deactivations, 1);

        // Closing everything writes each child's settings once, the last first.
        ProbeChild::closeLog().clear();
        window.close();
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
        window.setWindowFactory(WindowKind::Calc,
                                [](ShellContext &, const QString &, QWidget *) -> MdiChild * {
                                    auto *child = new ProbeChild("frmCalc");
                                    child->setMaximizeOnActivate(true);
                                    return child;
                                });
        window.show();
        QVERIFY(test::waitExposed(&window));
        item(window, "N1")->trigger();
        auto *planner = probe(window.activeChild());
        item(window, "N5")->trigger();
        QMdiSubWindow *sub = planner->subWindow();
        QVERIFY(sub->isMinimized());

        // The point is the middle of the minimised sub-window, 8 pixels from its top, inside its
        // title bar. Moving there first gives the sub-window the hover state a real mouse would.
        const QPoint title(sub->width() / 2, 8);
        QTest::mouseMove(sub, title);
        QTest::mouseClick(sub, Qt::LeftButton, {}, title);
        QCOMPARE(window.activeChild(), planner);
        // Two activations: one when it opened and one from the click. The click must restore it
        // maximised, as setMaximizeOnActivate asks, rather than at normal size.
        QCOMPARE(planner->activations, 2);
        QVERIFY(sub->isMaximized());
        QVERIFY(!sub->isMinimized());
    }

    void unpluggedWindowOpensNothing()
    {
        QVERIFY(test::placeLiveFixture("Korvalt", 14, {"Alpha"}));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        // An empty factory for the test window's kind makes choosing a complex open nothing, and
        // the window list stays empty.
        window.setWindowFactory(WindowKind::Complex, {});
        menuItem(window, "N14", "Alpha")->trigger();
        QVERIFY(window.childWindows().isEmpty());
    }

    void layoutResetWithNothingOpen()
    {
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        window.move(30, 40);
        window.resize(500, 400);
        // N19 with no child open resets the main window's position and size to fixed values. It
        // writes default sections for several child windows to the settings file; keys and values
        // are compared in the order written.
        item(window, "N19")->trigger();
        QCOMPARE(window.pos(), QPoint(0, 0));
        QCOMPARE(window.size(), QSize(1235, 726));
        IniFile ini(settings::filePath());
        QCOMPARE(ini.keys("frmMines"),
                 QStringList({"frmMines_Maximized", "frmMines_Height", "frmMines_Width", "PanEditor_Height",
                              "PanName_Width", "PanBottom_Height"}));
        QStringList values;
        for (const QString &key : ini.keys("frmMines"))
            values << ini.readString("frmMines", key, QString());
        QCOMPARE(values, QStringList({"0", "566", "835", "218", "280", "112"}));
        QCOMPARE(ini.keys("frmCalc"), QStringList({"GridPrice_Height", "PanFabs_Width", "PanRight_Width",
                                                   "PanFabs_SplitterPosition", "PanDetals_SplitterPosition",
                                                   "PanPrice_SplitterPosition"}));
        QCOMPARE(ini.readInteger("frmCalc", "PanFabs_SplitterPosition", 0), 180);
        QCOMPARE(ini.readInteger("frmCalc", "PanDetals_SplitterPosition", 0), 215);
        QCOMPARE(ini.readInteger("frmCalc", "PanPrice_SplitterPosition", 0), 196);
        QCOMPARE(ini.keys("frmFabs"), QStringList({"PanEditor_Height", "PanName_Width", "PanBottom_Height"}));
        QCOMPARE(ini.readInteger("frmFabs", "PanBottom_Height", 0), 98);
        QCOMPARE(ini.keys("frmComplex"), QStringList({"PanDown_Height", "PanLeft_Width", "PanRight_Width"}));
        QCOMPARE(ini.readInteger("frmComplex", "PanRight_Width", 0), 378);
    }

    void layoutResetAppliesToActiveWindow()
    {
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        registerProbes(window);
        window.show();
        // The planner is opened but not active. Only the active mines window is told to apply the
        // reset itself.
        item(window, "N1")->trigger(); // planner, not active after the next one
        item(window, "N13")->trigger();
        auto *mines = probe(window.activeChild());
        mines->appliesLayout = true;
        item(window, "N19")->trigger();
        // Because that window handles the reset, its frmMines section is not written. The inactive
        // planner still gets its six default keys.
        QCOMPARE(mines->layoutResets, 1);
        IniFile ini(settings::filePath());
        QVERIFY(ini.keys("frmMines").isEmpty());
        QCOMPARE(ini.keys("frmCalc").size(), 6);
    }

    void helpOpensBesideProgram()
    {
        QList<QUrl> opened;
        UrlCatcher catcher(&opened);
        // Every file URL the program opens goes to the catcher instead of the desktop, until it is
        // unset below.
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        test::ScriptedDialogs dialogs;
        const QString folder = test::freshDir("program");
        const QString saved = programDir();
        TMDI_Korvalt window;
        setProgramDir(folder);
        // Without korvalt.html in the program folder, nothing is handed to the desktop.
        item(window, "N21")->trigger();
        QVERIFY(opened.isEmpty());
        QFile help(folder + "/korvalt.html");
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        item(window, "N21")->trigger();
        // The directory and the handler are restored before the QCOMPARE, because a failed compare
        // returns at once and would leave them set for later tests.
        setProgramDir(saved);
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(opened, QList<QUrl>({QUrl::fromLocalFile(folder + "/korvalt.html")}));
    }

    // No program opens the help file (the offscreen platform opens nothing): a
    // box says so in the interface language.
    void helpWithoutViewerSaysSo_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::newRow("russian") << "RUS"
                                 << "Справка не открывается"
                                 << "Ошибка!";
        QTest::newRow("english") << "ENG"
                                 << "The help can't be opened"
                                 << "Error!";
    }
    void helpWithoutViewerSaysSo()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        settings::write(settings::MainUserInterface, language);
        const QString folder = test::freshDir("program");
        const QString saved = programDir();
        // The temporary program folder holds only the English language file and an empty help
        // file. The message text must contain the help path in native separators.
        QVERIFY(QDir().mkpath(folder + "/language"));
        QVERIFY(QFile::copy(saved + "/language/english.lng", folder + "/language/english.lng"));
        QFile help(folder + "/korvalt.html");
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, text);
        TMDI_Korvalt window;
        // The directory is switched only after construction and restored before the checks, so
        // only the help action sees the temporary folder.
        setProgramDir(folder);
        item(window, "N21")->trigger();
        setProgramDir(saved);
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, caption);
        QCOMPARE(dialogs.last().icon, MsgIcon::Warning);
        QVERIFY(dialogs.last().text.contains(QDir::toNativeSeparators(folder + "/korvalt.html")));
    }

    void aboutIsModal()
    {
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        window.show();
        QString shown;
        // Fires inside the event loop of the modal dialog that trigger starts. It records the
        // class of the active modal widget and closes it so trigger returns. If nothing modal is
        // active, shown stays empty and the compare fails.
        QTimer::singleShot(0, [&shown] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                shown = QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
        item(window, "N23")->trigger();
        QCOMPARE(shown, QString("TfrmAbout"));
    }
};

KORVALT_TEST_MAIN(TestMainMenus)
#include "tst_mainmenus.moc"

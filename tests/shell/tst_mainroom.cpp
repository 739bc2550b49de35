// The main window made as small as it goes: a window filling its work area
// (the planner, a test window, a factories window) keeps the size at which
// its names show and its buttons stand whole, as far as the screen holds the
// main window; on a smaller screen the main window still fits the screen, and
// it follows a move to another screen. A window chosen from a menu comes into
// reach in whatever room the main window has left.

#include "MainWindowFixture.h"
#include "ShellFixture.h"

#include "shell/MainKorvalt.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "ui/MdiChild.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QTest>

#include <algorithm>

using namespace korvalt;
using namespace korvalt::test::main_window;

namespace {

// Beside the desktop's screen of 1920 x 1080, smaller ones: narrower and lower
// than any of the windows needs, as wide as the desktop's but lower, and as high
// but narrower.
const QSize Small(400, 180);
const QSize Low(1920, 180);
const QSize Narrow(400, 1080);
// A netbook's 1024 x 600 at 150 %.
const QSize Netbook(683, 400);

enum Screen { Desktop, SmallScreen, LowScreen, NarrowScreen, NetbookScreen };

MdiChild *front(const TMDI_Korvalt &window)
{
    QMdiSubWindow *sub = window.mdiArea()->currentSubWindow();
    return sub ? qobject_cast<MdiChild *>(sub->widget()) : nullptr;
}

QScreen *screenAt(Screen screen)
{
    return QGuiApplication::screens().value(screen);
}

// The main window opens where it was closed: on that screen's work area.
QRect closedOn(Screen screen)
{
    const QRect area = screenAt(screen)->availableGeometry();
    settings::write(settings::MainLeft, area.left());
    settings::write(settings::MainTop, area.top());
    return area;
}

// The window the opener opens, in front of the main window shown on its screen.
MdiChild *openedInFront(TMDI_Korvalt &window, Screen screen, const QString &opener)
{
    if (!showInFront(window) || window.screen() != screenAt(screen))
        return nullptr;
    openChild(window, opener);
    QCoreApplication::processEvents();
    return front(window);
}

// The least size a layout gives a widget: its minimum size where it has one,
// otherwise what its size policy keeps of its hints.
QSize leastLaidOut(const QWidget *widget)
{
    const QSizePolicy policy = widget->sizePolicy();
    const QSize hint = widget->sizeHint();
    const QSize leastHint = widget->minimumSizeHint();
    const auto least = [](QSizePolicy::Policy p, int hinted, int leastHinted) {
        if (p == QSizePolicy::Ignored)
            return 0;
        return (p & QSizePolicy::ShrinkFlag) ? leastHinted : std::max(hinted, leastHinted);
    };
    QSize size(least(policy.horizontalPolicy(), hint.width(), leastHint.width()),
               least(policy.verticalPolicy(), hint.height(), leastHint.height()));
    if (widget->minimumWidth() > 0)
        size.setWidth(widget->minimumWidth());
    if (widget->minimumHeight() > 0)
        size.setHeight(widget->minimumHeight());
    return size.boundedTo(widget->maximumSize());
}

// A list's scroll bars, headers and boxes: the list shows what its room holds.
bool insideScrollArea(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea *>(up))
            return true;
    }
    return false;
}

// What the window does not show whole, in one direction or both: a widget its
// layout or splitter gives less than its least size (names cut, buttons over
// each other), or one that reaches past its parent's edge; and the window itself
// past the edge of the work area. Empty when all of it shows.
QString notShownWhole(const TMDI_Korvalt &window, const MdiChild *child, Qt::Orientations across)
{
    QStringList wrong;
    const auto shortOf = [across](const QSize &size, const QSize &least) {
        return ((across & Qt::Horizontal) && size.width() < least.width()) ||
               ((across & Qt::Vertical) && size.height() < least.height());
    };
    const auto past = [across](const QRect &inner, const QRect &outer) {
        return ((across & Qt::Horizontal) &&
                (inner.left() < outer.left() || inner.right() > outer.right())) ||
               ((across & Qt::Vertical) && (inner.top() < outer.top() || inner.bottom() > outer.bottom()));
    };
    const QWidget *viewport = window.mdiArea()->viewport();
    const QRect placed(child->mapTo(viewport, QPoint(0, 0)), child->size());
    if (past(placed, viewport->rect()))
        wrong << QStringLiteral("the window at %1,%2 %3x%4 in a work area of %5x%6")
                     .arg(placed.x())
                     .arg(placed.y())
                     .arg(placed.width())
                     .arg(placed.height())
                     .arg(viewport->width())
                     .arg(viewport->height());
    const QList<QWidget *> widgets = child->findChildren<QWidget *>();
    for (const QWidget *widget : widgets) {
        const QWidget *parent = widget->parentWidget();
        if (!parent || !widget->isVisibleTo(child) || insideScrollArea(widget, child))
            continue;
        const bool laidOut = (parent->layout() && parent->layout()->indexOf(widget) >= 0) ||
                             qobject_cast<const QSplitter *>(parent);
        if (!laidOut)
            continue;
        const QString name = widget->objectName().isEmpty()
                                 ? QString::fromLatin1(widget->metaObject()->className())
                                 : widget->objectName();
        if (shortOf(widget->size(), leastLaidOut(widget)))
            wrong << QStringLiteral("%1 %2x%3 for %4x%5")
                         .arg(name)
                         .arg(widget->width())
                         .arg(widget->height())
                         .arg(leastLaidOut(widget).width())
                         .arg(leastLaidOut(widget).height());
        if (past(widget->geometry(), parent->rect()))
            wrong << QStringLiteral("%1 past its parent's edge").arg(name);
    }
    return wrong.join(QStringLiteral(" | "));
}

// Through the sizes on the way down to the smallest the main window takes.
void makeSmallest(TMDI_Korvalt &window)
{
    for (const QSize size : {QSize(900, 600), QSize(1, 1)}) {
        window.resize(size);
        QCoreApplication::processEvents();
    }
}

void moveToScreen(TMDI_Korvalt &window, Screen screen)
{
    window.move(screenAt(screen)->availableGeometry().topLeft());
    QCoreApplication::processEvents();
}

} // namespace

class TestMainRoom : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QCOMPARE(QGuiApplication::screens().size(), 5); }
    void init() { test::resetProfile(); }

    void frontWindowKeepsItsSize_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("fills");
        QTest::newRow("planner") << "N1" << true;
        QTest::newRow("test window") << "N14/0" << true;
        QTest::newRow("factories") << "N11/0" << true;
        QTest::newRow("races: a window of its own size") << "N5" << false;
    }
    void frontWindowKeepsItsSize()
    {
        QFETCH(QString, opener);
        QFETCH(bool, fills);
        QVERIFY(placeShippedWithComplex());
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        QVERIFY(showInFront(window));
        openChild(window, opener);
        QCoreApplication::processEvents();
        MdiChild *child = front(window);
        QVERIFY(child);

        makeSmallest(window);
        if (fills) {
            QVERIFY(child->subWindow()->isMaximized());
            // Laid out at that size, and whole in view.
            QCOMPARE(notShownWhole(window, child, Qt::Horizontal | Qt::Vertical), QString());
        } else {
            // Nothing holds the main window for a window it does not fill.
            QCOMPARE(window.mdiArea()->minimumSize(), QSize(0, 0));
        }

        // Once the window is gone, the main window may be small again.
        child->subWindow()->close();
        QCoreApplication::processEvents();
        QCOMPARE(window.mdiArea()->minimumSize(), QSize(0, 0));
        QVERIFY(dialogs.allUsed());
    }

    // On a screen smaller than the window in front needs, the main window gets
    // as small as the screen's available area and no smaller; in a direction the
    // screen holds, that window still shows whole.
    void boundToTheScreen_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<int>("screen");
        QTest::addColumn<Qt::Orientations>("held"); // where the screen holds the window
        for (const auto &[name, opener] :
             {std::pair{"planner", "N1"}, {"test window", "N14/0"}, {"factories", "N11/0"}}) {
            QTest::addRow("%s, small screen", name) << opener << int(SmallScreen) << Qt::Orientations();
            QTest::addRow("%s, low screen", name)
                << opener << int(LowScreen) << Qt::Orientations(Qt::Horizontal);
            QTest::addRow("%s, narrow screen", name)
                << opener << int(NarrowScreen) << Qt::Orientations(Qt::Vertical);
        }
    }
    void boundToTheScreen()
    {
        QFETCH(QString, opener);
        QFETCH(int, screen);
        QFETCH(Qt::Orientations, held);
        QVERIFY(placeShippedWithComplex());
        // Opened where it was closed: on the smaller screen.
        const QRect area = closedOn(Screen(screen));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        MdiChild *child = openedInFront(window, Screen(screen), opener);
        QVERIFY(child && child->subWindow()->isMaximized());

        makeSmallest(window);
        const QSize frame = window.frameGeometry().size();
        if (held & Qt::Horizontal)
            QVERIFY(frame.width() < area.width());
        else
            QCOMPARE(frame.width(), area.width());
        if (held & Qt::Vertical)
            QVERIFY(frame.height() < area.height());
        else
            QCOMPARE(frame.height(), area.height());
        if (held)
            QCOMPARE(notShownWhole(window, child, held), QString());
        QVERIFY(dialogs.allUsed());
    }

    // A window that fills the work area made normal, by any of the ways there
    // are, leaves the main window on its screen: its least size is no longer
    // the main window's to hold, and a window at its own size is cut to the
    // work area rather than pushing the main window past the screen's edge.
    void normalWindowKeepsTheMainWindowOnItsScreen_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("way");
        for (const auto &[name, opener] :
             {std::pair{"planner", "N1"}, {"test window", "N14/0"}, {"factories", "N11/0"}}) {
            for (const auto &[screenName, screen] :
                 {std::pair{"netbook", NetbookScreen}, {"small screen", SmallScreen}}) {
                for (const char *way : {"chosen again", "window menu", "back from another window",
                                        "layout reset", "made normal"})
                    QTest::addRow("%s, %s, %s", name, screenName, way) << opener << int(screen) << way;
            }
        }
    }
    void normalWindowKeepsTheMainWindowOnItsScreen()
    {
        QFETCH(QString, opener);
        QFETCH(int, screen);
        QFETCH(QString, way);
        QVERIFY(placeShippedWithComplex());
        const QRect area = closedOn(Screen(screen));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        MdiChild *child = openedInFront(window, Screen(screen), opener);
        QVERIFY(child);
        QMdiSubWindow *sub = child->subWindow();

        if (way == "chosen again") {
            openChild(window, opener);
        } else if (way == "window menu") {
            auto *menu = window.findChild<QMenu *>(QStringLiteral("WindowMenu"));
            Q_EMIT menu->aboutToShow();
            const QList<QAction *> items = menu->actions();
            const auto found = std::find_if(items.cbegin(), items.cend(), [](const QAction *a) {
                return a->isCheckable() && a->isChecked();
            });
            QVERIFY(found != items.cend());
            sub->showNormal();
            (*found)->trigger();
        } else if (way == "back from another window") {
            sub->showNormal();
            openChild(window, QStringLiteral("N5"));
            QCoreApplication::processEvents();
            window.mdiArea()->setActiveSubWindow(sub);
        } else if (way == "layout reset") {
            sub->showNormal();
            openChild(window, QStringLiteral("N19"));
        } else {
            sub->showNormal();
        }
        QCoreApplication::processEvents();
        // The layout reset puts the main window back in its default place, on
        // the primary screen.
        const QRect on = way == QLatin1String("layout reset") ? window.screen()->availableGeometry() : area;
        const QRect frame = window.frameGeometry();
        QVERIFY2(on.contains(frame), qPrintable(QStringLiteral("the main window at %1,%2 %3x%4 on %5x%6")
                                                    .arg(frame.x())
                                                    .arg(frame.y())
                                                    .arg(frame.width())
                                                    .arg(frame.height())
                                                    .arg(on.width())
                                                    .arg(on.height())));
        // The window itself starts in the work area, its title bar in reach,
        // and reaches out of it only as far as its least size must.
        if (!sub->isMaximized()) {
            const QSize room = window.mdiArea()->viewport()->size();
            const QRect placed = sub->geometry();
            QVERIFY2(
                placed.left() >= 0 && placed.top() >= 0 &&
                    (placed.right() < room.width() || placed.width() <= sub->minimumSizeHint().width()) &&
                    (placed.bottom() < room.height() || placed.height() <= sub->minimumSizeHint().height()),
                qPrintable(QStringLiteral("the window at %1,%2 %3x%4 in a work area of %5x%6")
                               .arg(placed.x())
                               .arg(placed.y())
                               .arg(placed.width())
                               .arg(placed.height())
                               .arg(room.width())
                               .arg(room.height())));
        }
        QVERIFY(dialogs.allUsed());
    }

    // A window chosen from a menu comes wholly into the work area, also the
    // one in front and one that is already normal, wherever a smaller main
    // window left it: its title bar's buttons cut off, or all of it out of
    // view. The main window keeps its size; a window that fills the work area
    // still fills it when it comes from behind, and when the window menu
    // chooses it in front.
    void chosenWindowComesIntoReach_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("fills");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("where"); // in front, behind, or maximised in front
        QTest::addColumn<bool>("outside");  // wholly out of view, not only its right end
        QTest::addColumn<int>("screen");
        struct Kind
        {
            const char *name;
            const char *opener;
            bool fills;
        };
        const Kind kinds[] = {
            {"planner", "N1", true},        {"test window", "N14/0", true}, {"factories", "N11/0", true},
            {"reputations", "N8/0", false}, {"races", "N5", false},         {"sectors", "N6", false},
            {"wares", "N7", false},         {"solar cycles", "N12", false}, {"mines", "N13", false}};
        for (const Kind &kind : kinds) {
            for (const char *way : {"its menu", "window menu"}) {
                for (const char *where : {"in front", "behind", "maximised"}) {
                    if (kind.fills || where != QLatin1String("maximised"))
                        QTest::addRow("%s, %s, %s", kind.name, where, way)
                            << kind.opener << kind.fills << way << where << false << int(Desktop);
                }
            }
        }
        for (const Kind &kind : {kinds[1], kinds[4]}) {
            for (const char *way : {"its menu", "window menu"}) {
                QTest::addRow("%s, in front, %s, out of view", kind.name, way)
                    << kind.opener << kind.fills << way << "in front" << true << int(Desktop);
                QTest::addRow("%s, in front, %s, netbook", kind.name, way)
                    << kind.opener << kind.fills << way << "in front" << false << int(NetbookScreen);
            }
        }
        // A test window's entry finds an open window by its key alone.
        for (const bool outside : {false, true})
            QTest::addRow("races, in front, a saved complex of its key%s", outside ? ", out of view" : "")
                << "N5" << false << "complex of its key"
                << "in front" << outside << int(Desktop);
    }
    void chosenWindowComesIntoReach()
    {
        QFETCH(QString, opener);
        QFETCH(bool, fills);
        QFETCH(QString, way);
        QFETCH(QString, where);
        QFETCH(bool, outside);
        QFETCH(int, screen);
        QVERIFY(placeShippedWithComplex());
        if (way == "complex of its key") {
            Database db(test::uniqueName(QStringLiteral("complex-of-a-key")));
            QVERIFY(db.open(datastore::liveDatabasePath("Korvalt")));
            exec(db.handle(), "INSERT INTO COMPLEX (ID_FABS, COMPLEX_NAME, COL_VO_FABRIC, CICL) "
                              "SELECT ID, 'frmRaces', 1, CICL FROM FABS_ID WHERE ID = 1");
        }
        const QRect area = closedOn(Screen(screen));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        MdiChild *child = openedInFront(window, Screen(screen), opener);
        QVERIFY(child);
        QMdiSubWindow *sub = child->subWindow();
        QCOMPARE(sub->isMaximized(), fills);
        const bool maximised = where == "maximised";
        if (!maximised)
            sub->showNormal();

        // The main window made smaller, the window left where it was.
        window.resize(area.width() * 3 / 5, area.height() * 3 / 5);
        QCoreApplication::processEvents();
        const QWidget *viewport = window.mdiArea()->viewport();
        if (!maximised) {
            const QSize room = viewport->size();
            sub->move(outside ? QPoint(room.width() + 20, room.height() + 20) : QPoint(room.width() - 60, 0));
            QVERIFY(outside ? !viewport->rect().intersects(sub->geometry())
                            : !viewport->rect().contains(sub->geometry()));
        }
        if (where == "behind") {
            openChild(window, opener == "N5" ? QStringLiteral("N6") : QStringLiteral("N5"));
            QCoreApplication::processEvents();
            QVERIFY(sub->isMinimized());
        }
        const QSize before = window.size();

        if (way == "window menu") {
            auto *menu = window.findChild<QMenu *>(QStringLiteral("WindowMenu"));
            Q_EMIT menu->aboutToShow();
            const QList<QAction *> items = menu->actions();
            const auto found = std::find_if(items.cbegin(), items.cend(), [sub](const QAction *a) {
                return a->isCheckable() && a->text().endsWith(sub->windowTitle());
            });
            QVERIFY(found != items.cend());
            (*found)->trigger();
        } else if (way == "complex of its key") {
            openChild(window, QStringLiteral("N14/1"));
        } else {
            openChild(window, opener);
        }
        QCoreApplication::processEvents();

        QCOMPARE(front(window), child);
        QCOMPARE(window.childWindows().size(), where == "behind" ? 2 : 1);
        // Chosen from behind, it maximises as on every activation; its own menu
        // item makes it normal.
        QCOMPARE(sub->isMaximized(), fills && (where == "behind" || (maximised && way == "window menu")));
        const QRect placed = sub->geometry();
        QVERIFY2(viewport->rect().contains(placed),
                 qPrintable(QStringLiteral("the window at %1,%2 %3x%4 in a work area of %5x%6")
                                .arg(placed.x())
                                .arg(placed.y())
                                .arg(placed.width())
                                .arg(placed.height())
                                .arg(viewport->width())
                                .arg(viewport->height())));
        if (!sub->isMaximized())
            QCOMPARE(window.size(), before);
        QVERIFY(dialogs.allUsed());
    }

    // Moved to a smaller screen while the program runs, the main window can be
    // made as small as that screen; back on the larger one, the window in front
    // shows whole again.
    void followsAChangeOfScreen()
    {
        QVERIFY(placeShippedWithComplex());
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        QVERIFY(showInFront(window));
        openChild(window, QStringLiteral("N1"));
        QCoreApplication::processEvents();
        MdiChild *child = front(window);
        QVERIFY(child);
        makeSmallest(window);
        const QSize least = window.frameGeometry().size();
        QCOMPARE(notShownWhole(window, child, Qt::Horizontal | Qt::Vertical), QString());

        moveToScreen(window, SmallScreen);
        QCOMPARE(window.screen(), screenAt(SmallScreen));
        makeSmallest(window);
        QCOMPARE(window.frameGeometry().size(), screenAt(SmallScreen)->availableGeometry().size());

        moveToScreen(window, Desktop);
        QCOMPARE(window.screen(), screenAt(Desktop));
        makeSmallest(window);
        QCOMPARE(window.frameGeometry().size(), least);
        QCOMPARE(notShownWhole(window, child, Qt::Horizontal | Qt::Vertical), QString());
        QVERIFY(dialogs.allUsed());
    }
};

KORVALT_TEST_MAIN_SCREENS(TestMainRoom, Small, Low, Narrow, Netbook)
#include "tst_mainroom.moc"

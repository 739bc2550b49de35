// Where the keys are when a child window comes to the front: every kind of
// child window, however it becomes active, gives the keys to the control that
// had them last, or to its first control when it opens, with the mark showing.

#include "MainWindowFixture.h"
#include "ShellFixture.h"

#include "shell/MainKorvalt.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "ui/EditorWindow.h"
#include "ui/Grid.h"
#include "ui/Inspector.h"
#include "ui/MdiChild.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

using namespace korvalt;
using namespace korvalt::test::main_window;

namespace {

QString describe(const QWidget *widget)
{
    return widget ? QLatin1String(widget->metaObject()->className()) + QLatin1Char(':') + widget->objectName()
                  : QStringLiteral("nothing");
}

// The keys' mark where a grid or a list with the focus draws it.
bool showsMark(const QWidget *control)
{
    if (const auto *grid = qobject_cast<const ui::Grid *>(control)) {
        const QModelIndex current = grid->currentIndex();
        return current.isValid() ? grid->showsKeyMark(current.column(), current.row())
                                 : grid->showsKeyFrame();
    }
    if (const auto *inspector = qobject_cast<const ui::Inspector *>(control))
        return inspector->showsFocusedSelection() || inspector->showsKeyFrame();
    return control->hasFocus();
}

// Where Down leaves the keys in a grid or a list.
int keyPlace(const QWidget *control)
{
    if (const auto *grid = qobject_cast<const ui::Grid *>(control))
        return grid->currentIndex().row();
    if (const auto *inspector = qobject_cast<const ui::Inspector *>(control))
        return inspector->selectedItem();
    return -1;
}

// Puts the keys into an editing box of a grid or a list: a cell's editor, or
// an item's value box. Returns the box, nullptr when the view has none.
QWidget *keysIntoEditingBox(QAbstractItemView *view)
{
    view->setFocus(Qt::OtherFocusReason);
    if (auto *inspector = qobject_cast<ui::Inspector *>(view)) {
        for (int item = 0; item < inspector->itemCount(); ++item) {
            const ui::InspectorItemKind kind = inspector->itemKind(item);
            if (kind != ui::InspectorItemKind::Spin && kind != ui::InspectorItemKind::Combo)
                continue;
            if (inspector->isReadOnly(item))
                continue;
            inspector->selectItem(item);
            QWidget *box = inspector->valueWidget(item);
            box->setFocus(Qt::OtherFocusReason);
            return box;
        }
        return nullptr;
    }
    auto *grid = qobject_cast<ui::Grid *>(view);
    // A row's cells may be editable only while it is selected (a mine's yield).
    for (int row = 0; row < grid->rowCount(); ++row) {
        grid->selectRow(row);
        for (int column = 0; column < grid->columnCount(); ++column) {
            const QModelIndex cell = grid->model()->index(row, column);
            if (grid->isColumnHidden(column) || !(grid->model()->flags(cell) & Qt::ItemIsEditable))
                continue;
            grid->setCurrentIndex(cell);
            grid->edit(cell);
            return QApplication::focusWidget();
        }
    }
    return nullptr;
}

// The column captions that the shown grids of a window cut.
QStringList cutCaptions(const QWidget *window)
{
    QStringList cut;
    const QList<ui::Grid *> grids = window->findChildren<ui::Grid *>();
    for (const ui::Grid *grid : grids) {
        if (!grid->isVisible())
            continue;
        for (int column = 0; column < grid->columnCount(); ++column) {
            if (!grid->isColumnHidden(column) && !grid->cutOffHeaderText(column).isEmpty())
                cut << grid->objectName() + QLatin1Char(':') + grid->headerText(column);
        }
    }
    return cut;
}

} // namespace

class TestChildFocus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { test::resetProfile(); }

    void keysComeBack_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("firstControl");
        QTest::addColumn<QString>("path");
        const struct
        {
            const char *name;
            const char *opener;
            const char *firstControl;
        } windows[] = {
            {"races", "N5", "GridRaces"},         {"sectors", "N6", "GridSector"},
            {"wares", "N7", "GridWare"},          {"solar cycles", "N12", "GridSolar"},
            {"mines", "N13", "GridMines"},        {"ranks", "N8/0", "GridRanks"},
            {"factories", "N11/0", "GridFabs"},   {"planner", "N1", "InsFabs"},
            {"test window", "N14/0", "GridWare"},
        };
        for (const auto &w : windows) {
            for (const char *path :
                 {"opened", "window menu", "its menu item", "the other closed", "frame clicked",
                  "frame clicked in front", "layout reset", "language switched"})
                QTest::addRow("%s, %s", w.name, path) << w.opener << w.firstControl << path;
        }
    }

    // Another window is open in front first, as in Races then Sectors. The new
    // window has the keys on its first control, Down and Tab work there; the
    // control Tab reached has them again when the window comes back.
    void keysComeBack()
    {
        QFETCH(QString, opener);
        QFETCH(QString, firstControl);
        QFETCH(QString, path);
        QVERIFY(placeShippedWithComplex());
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        QVERIFY(showInFront(window));

        const QString otherOpener = opener == "N5" ? "N6" : "N5";
        openChild(window, otherOpener);
        MdiChild *other = window.activeChild();
        openChild(window, opener);
        MdiChild *child = window.activeChild();
        QVERIFY(child && child != other);

        auto *first = child->findChild<QWidget *>(firstControl);
        QVERIFY(first);
        QTRY_COMPARE(describe(QApplication::focusWidget()), describe(first));
        QVERIFY(showsMark(first));
        const int place = keyPlace(first);
        QTest::keyClick(first, Qt::Key_Down);
        QVERIFY(keyPlace(first) > place);
        QVERIFY(showsMark(first));

        QTest::keyClick(first, Qt::Key_Tab);
        QWidget *next = QApplication::focusWidget();
        QVERIFY2(next && next != first && child->isAncestorOf(next), qPrintable(describe(next)));
        if (path == "opened")
            return;
        if (path == "frame clicked in front") {
            // The frame takes the focus from the controls; the keys stay where they were.
            QMdiSubWindow *sub = child->subWindow();
            const QPoint title(sub->width() / 2, 8);
            QTest::mouseMove(sub, title);
            QTest::mouseClick(sub, Qt::LeftButton, {}, title);
            QTRY_COMPARE(describe(QApplication::focusWidget()), describe(next));
            return;
        }
        if (path == "layout reset") {
            // The reset restores the window in front, which hides and shows it.
            mainItem(window, "N19")->trigger();
            QTRY_COMPARE(describe(QApplication::focusWidget()), describe(next));
            return;
        }
        if (path == "language switched") {
            // Every window closes; the new ones start on their first controls.
            dialogs.expectMessage(MsgAnswer::Yes, QStringLiteral("Будут закрыты все открытые окна."));
            mainItem(window, "nEnglish")->trigger();
            QVERIFY(window.childWindows().isEmpty());
            openChild(window, otherOpener);
            openChild(window, opener);
            MdiChild *reopened = window.activeChild();
            QVERIFY(reopened && reopened != window.childWindows().first());
            QTRY_COMPARE(describe(QApplication::focusWidget()),
                         describe(reopened->findChild<QWidget *>(firstControl)));
            return;
        }

        openChild(window, otherOpener);
        QCOMPARE(window.activeChild(), other);
        QVERIFY(child->subWindow()->isMinimized());
        if (path == "window menu") {
            auto *list = window.findChild<QMenu *>("WindowMenu");
            Q_EMIT list->aboutToShow();
            list->actions().at(2 + window.childWindows().indexOf(child))->trigger();
        } else if (path == "its menu item") {
            openChild(window, opener);
        } else if (path == "the other closed") {
            mainItem(window, "N26")->trigger();
        } else {
            QMdiSubWindow *sub = child->subWindow();
            const QPoint title(sub->width() / 2, 8);
            QTest::mouseMove(sub, title);
            QTest::mouseClick(sub, Qt::LeftButton, {}, title);
        }
        QCOMPARE(window.activeChild(), child);
        QTRY_COMPARE(describe(QApplication::focusWidget()), describe(next));
        QTest::qWait(20); // nothing deferred takes them away
        QCOMPARE(describe(QApplication::focusWidget()), describe(next));

        QTest::keyClick(next, Qt::Key_Backtab);
        QCOMPARE(describe(QApplication::focusWidget()), describe(first));
        QVERIFY(showsMark(first));
    }

    void keysBackOnTheListOfAnEditingBox_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("path");
        const struct
        {
            const char *name;
            const char *opener;
            const char *list;
        } boxes[] = {
            {"planner, a mine's yield", "N1", "GridComplex"},
            {"planner, a price", "N1", "InsPrice"},
            {"planner, the sunlight", "N1", "InsDetals"},
            {"test window, a product's choice", "N14/0", "InsLeft"},
            {"test window, a purchase", "N14/0", "InsRight"},
            {"factories, a row's sectors", "N11/0", "GridFabs"},
            {"mines, a row's sectors", "N13", "GridMines"},
        };
        for (const auto &b : boxes) {
            for (const char *path : {"window menu", "its menu item"})
                QTest::addRow("%s, %s", b.name, path) << b.opener << b.list << path;
        }
    }

    // The keys in a cell's editing box or an item's value box when the window
    // goes behind another: they come back to the grid or the list that box
    // belonged to, which the window has refilled since.
    void keysBackOnTheListOfAnEditingBox()
    {
        QFETCH(QString, opener);
        QFETCH(QString, list);
        QFETCH(QString, path);
        QVERIFY(placeShippedWithComplex());
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        QVERIFY(showInFront(window));

        openChild(window, opener);
        MdiChild *child = window.activeChild();
        QVERIFY(child);
        if (opener == "N1") {
            // A factory and a mine in the working complex: prices, details and a yield.
            auto *catalogue = child->findChild<ui::Inspector *>("InsFabs");
            for (const char *type : {"1", "39"}) {
                int item = 0;
                while (item < catalogue->itemCount() && catalogue->tagString(item) != QLatin1String(type))
                    ++item;
                QVERIFY(item < catalogue->itemCount());
                Q_EMIT catalogue->itemDoubleClicked(item);
            }
        }
        auto *view = child->findChild<QAbstractItemView *>(list);
        QVERIFY(view);
        QWidget *box = keysIntoEditingBox(view);
        QVERIFY(box);
        QTRY_COMPARE(QApplication::focusWidget(), box);
        QVERIFY(box != view && view->isAncestorOf(box));
        if (qobject_cast<QLineEdit *>(box) || qobject_cast<QAbstractSpinBox *>(box))
            QTest::keyClick(box, Qt::Key_1);

        openChild(window, "N5");
        QVERIFY(child->subWindow()->isMinimized());
        QTest::qWait(20); // the closed box goes, as it does between two clicks
        if (path == "window menu") {
            auto *windows = window.findChild<QMenu *>("WindowMenu");
            Q_EMIT windows->aboutToShow();
            windows->actions().at(2 + window.childWindows().indexOf(child))->trigger();
        } else {
            openChild(window, opener);
        }
        QCOMPARE(window.activeChild(), child);
        QTRY_COMPARE(describe(QApplication::focusWidget()), describe(view));
        QTest::qWait(20);
        QCOMPARE(describe(QApplication::focusWidget()), describe(view));
    }

    void keysLeaveCancelThatNowDeletes_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("grid");
        const struct
        {
            const char *name;
            const char *opener;
            const char *grid;
        } editors[] = {
            {"races", "N5", "GridRaces"},       {"sectors", "N6", "GridSector"},
            {"wares", "N7", "GridWare"},        {"solar cycles", "N12", "GridSolar"},
            {"mines", "N13", "GridMines"},      {"ranks", "N8/0", "GridRanks"},
            {"factories", "N11/0", "GridFabs"},
        };
        for (const auto &e : editors)
            QTest::newRow(e.name) << e.opener << e.grid;
    }

    // An edit with the keys on Cancel, the window behind another and back: the
    // reload ends the edit, the button under the keys now deletes, and the keys
    // are on the grid instead, where a Space asks nothing.
    void keysLeaveCancelThatNowDeletes()
    {
        QFETCH(QString, opener);
        QFETCH(QString, grid);
        QVERIFY(placeShippedWithComplex());
        test::ScriptedDialogs dialogs; // a box fails the test
        TMDI_Korvalt window;
        QVERIFY(showInFront(window));

        const QString otherOpener = opener == "N5" ? "N6" : "N5";
        openChild(window, opener);
        auto *editor = qobject_cast<ui::EditorWindow *>(window.activeChild());
        QVERIFY(editor);
        // A row that may be edited (the races built in may not).
        auto *list = editor->findChild<ui::Grid *>(grid);
        for (int row = 0; row < list->rowCount() && !editor->cmdEdit()->isEnabled(); ++row)
            list->selectRow(row);
        QTest::mouseClick(editor->cmdEdit(), Qt::LeftButton);
        QVERIFY(editor->isEditing());
        for (int tabs = 0; tabs < 40 && QApplication::focusWidget() != editor->cmdCancDel(); ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), editor->cmdCancDel());

        openChild(window, otherOpener);
        openChild(window, opener);
        QCOMPARE(window.activeChild(), editor);
        QVERIFY(!editor->isEditing());
        QTRY_COMPARE(describe(QApplication::focusWidget()), describe(list));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(dialogs.shown().isEmpty());
    }

    void captionsWholeWhenBack_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("path");
        const struct
        {
            const char *name;
            const char *opener;
        } windows[] = {
            {"sectors", "N6"},      {"wares", "N7"},          {"mines", "N13"},
            {"factories", "N11/0"}, {"solar cycles", "N12"},  {"races", "N5"},
            {"ranks", "N8/0"},      {"test window", "N14/0"}, {"planner", "N1"},
        };
        for (const auto &w : windows) {
            for (const char *path : {"window menu", "its menu item", "the other closed"})
                QTest::addRow("%s, %s", w.name, path) << w.opener << path;
        }
    }

    // A window that comes back measures its column captions as it shows them:
    // none is cut that showed whole when it opened.
    void captionsWholeWhenBack()
    {
        QFETCH(QString, opener);
        QFETCH(QString, path);
        QVERIFY(placeShippedWithComplex());
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        QVERIFY(showInFront(window));

        const QString otherOpener = opener == "N5" ? "N6" : "N5";
        openChild(window, otherOpener);
        openChild(window, opener);
        MdiChild *child = window.activeChild();
        QVERIFY(child);
        QTRY_COMPARE(cutCaptions(child), QStringList());

        openChild(window, otherOpener);
        QVERIFY(child->subWindow()->isMinimized());
        if (path == "window menu") {
            auto *list = window.findChild<QMenu *>("WindowMenu");
            Q_EMIT list->aboutToShow();
            list->actions().at(2 + window.childWindows().indexOf(child))->trigger();
        } else if (path == "its menu item") {
            openChild(window, opener);
        } else {
            mainItem(window, "N26")->trigger();
        }
        QTRY_COMPARE(window.activeChild(), child);
        QTest::qWait(20);
        QCOMPARE(cutCaptions(child), QStringList());
    }

    void closingBringsBackTheWindowBefore_data()
    {
        QTest::addColumn<bool>("byFrame");
        QTest::newRow("Window, Close") << false;
        QTest::newRow("the frame's close button") << true;
    }

    // Closing the window in front brings back the one that was in front before
    // it, not the first or the last one opened, and that one has the keys.
    void closingBringsBackTheWindowBefore()
    {
        QFETCH(bool, byFrame);
        QVERIFY(placeShippedWithComplex());
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        QVERIFY(showInFront(window));

        openChild(window, "N5");
        MdiChild *races = window.activeChild();
        openChild(window, "N1");
        MdiChild *planner = window.activeChild();
        openChild(window, "N7");
        MdiChild *wares = window.activeChild();
        openChild(window, "N6");
        MdiChild *sectors = window.activeChild();
        openChild(window, "N1");
        QCOMPARE(window.activeChild(), planner);
        openChild(window, "N14/0");
        MdiChild *run = window.activeChild();
        QVERIFY(run && run != planner);

        const auto closeFront = [&] {
            if (byFrame)
                window.activeChild()->subWindow()->close();
            else
                mainItem(window, "N26")->trigger();
        };
        for (MdiChild *expected : {planner, sectors, wares, races}) {
            closeFront();
            QTRY_COMPARE(window.activeChild(), expected);
            QVERIFY(!expected->subWindow()->isMinimized());
            QTRY_VERIFY(expected->isAncestorOf(QApplication::focusWidget()));
        }
        closeFront();
        QTRY_VERIFY(window.childWindows().isEmpty());
    }
};

KORVALT_TEST_MAIN(TestChildFocus)
#include "tst_childfocus.moc"

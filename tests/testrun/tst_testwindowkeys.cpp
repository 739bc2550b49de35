// The test window by keyboard alone: the run's controls and the sell items of the
// left inspector, and the check boxes of the three grids, with the list's and the
// grid's keys going on afterwards.

#include "TestWindowFixture.h"

#include "support/ScriptedDialogs.h"
#include "support/Shown.h"
#include "support/TestEnv.h"
#include "support/Typing.h"

#include "ui/KeyMark.h"

#include <QApplication>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace korvalt;
using korvalt::testrun::SaleMode;
using korvalt::testrun::Section;

class TestTestWindowKeys : public QObject, test::TestWindowFixture
{
    Q_OBJECT

    std::unique_ptr<test::ScriptedDialogs> dialogs; // no box is expected
    int connection = 0;

    // A second complex: the forge alone, so no intermediate products, no trade in
    // them and no bought resources.
    const QString ForgeAlone = QStringLiteral("Кузница");

    void open(const QString &complex = test::TestComplex)
    {
        QVERIFY(
            openDatabase(QStringLiteral("window-keys"), QStringLiteral("window-keys-%1").arg(++connection)));
        test::insertStation(shell->database(), test::forgeRow(ForgeAlone));
        test::insertPrice(shell->database(), 3001, QStringLiteral("Оружие"), 100, 0, ForgeAlone);
        window = std::make_unique<TfrmComplex>(*shell, complex);
        window->timer()->stop();
        window->show();
        window->activated();
        window->activateWindow();
        QVERIFY(test::waitActive(window.get()));
    }

    // The pane shows where the keys are: a grid its marked cell or, empty, the mark
    // round its area; an inspector its current item selected in the focused colour
    // or, empty, the mark round its area.
    static bool looksFocused(QWidget *pane)
    {
        if (auto *grid = qobject_cast<ui::Grid *>(pane)) {
            const QModelIndex current = grid->currentIndex();
            return grid->showsKeyFrame() ||
                   (current.isValid() && grid->showsKeyMark(current.column(), current.row()));
        }
        auto *ins = qobject_cast<ui::Inspector *>(pane);
        return ins->showsKeyFrame() ||
               (ins->showsFocusedSelection() && ins->currentItem() && ins->currentItem()->isSelected());
    }

    QList<QWidget *> panes() const
    {
        return {grid("GridWare"),     grid("GridSecond"),     grid("GridResurs"),
                inspector("InsLeft"), inspector("InsCenter"), inspector("InsRight")};
    }

    // The pane that holds the keys, or the editor of one of its items.
    QWidget *focusedPane() const
    {
        for (QWidget *pane : panes()) {
            if (pane == QApplication::focusWidget() || pane->isAncestorOf(QApplication::focusWidget()))
                return pane;
        }
        return nullptr;
    }

    // The pane that holds the focus looks focused, and no other. An empty one shows
    // the mark's dark line round its area.
    void onlyLooksFocused(QWidget *focused)
    {
        for (QWidget *pane : panes())
            QVERIFY2(looksFocused(pane) == (pane == focused), qPrintable(pane->objectName()));
        auto *view = qobject_cast<QAbstractItemView *>(focused);
        QVERIFY(view);
        const bool empty = view->model()->rowCount() == 0;
        const QImage shown = view->viewport()->grab().toImage();
        const QColor dark = view->palette().color(QPalette::Active, QPalette::WindowText);
        QCOMPARE(test::shownAt(shown, QPoint(0, view->viewport()->height() / 2)) == dark, empty);
    }

private Q_SLOTS:
    void init()
    {
        test::resetProfile();
        dialogs = std::make_unique<test::ScriptedDialogs>();
    }
    void cleanup()
    {
        closeWindow();
        dialogs.reset();
    }

    // From the top of the left inspector: Down to an item, Left and Right to a
    // button, Space or Enter to press it; Space or Enter opens a sell item's list.
    void runControlsByKeys_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("speed"); // tbSpeed, tbStart, tbTorg afterwards
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("trade");
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("sells");
        QTest::addColumn<int>("seconds"); // the run's clock after three ticks
        const auto row = [](const char *name, const char *keys, const char *speed, const char *start,
                            const char *trade, int interval, bool sells, int seconds) {
            QTest::newRow(name) << keys << speed << start << trade << interval << sells << seconds;
        };
        row("start by space", "Down Down Left Space", "100", "start", "permanently", 100, true, 3);
        row("start by enter", "Down Down Left Return", "100", "start", "permanently", 100, true, 3);
        row("start, then pause", "Down Down Left Space Right Space", "100", "0", "permanently", 100, true, 0);
        row("start, then reset", "Down Down Left Space Right Right Return", "100", "0", "permanently", 100,
            true, 0);
        row("speed x50", "Down Right Return", "20", "0", "permanently", 20, true, 0);
        row("speed x100: right stops at the last", "Down Right Right Right Space", "10", "0", "permanently",
            10, true, 0);
        row("speed x1", "Down Left Left Left Space", "1000", "0", "permanently", 1000, true, 0);
        row("trade at random", "Down Down Down Down Down Down Down Down Right Space", "100", "0", "random",
            100, true, 0);
        row("keep a product", "Down Down Down Down Down Down Down Down Down Space Down Return", "100", "0",
            "permanently", 100, false, 0);
    }

    void runControlsByKeys()
    {
        QFETCH(QString, keys);
        QFETCH(QString, trade);
        QFETCH(bool, sells);
        open();
        ui::Inspector *ins = insLeft();
        ins->setFocus(Qt::TabFocusReason);
        ins->selectItem(0);
        test::pressKeys(keys);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QTEST(left("tbSpeed"), "speed");
        QTEST(left("tbStart"), "start");
        QTEST(left("tbTorg"), "trade");
        QTEST(window->timer()->interval(), "interval");
        QCOMPARE(window->run().saleMode(),
                 trade == QLatin1String("random") ? SaleMode::Random : SaleMode::Permanently);
        QCOMPARE(window->run().state().endProducts.value(0).sells, sells);
        QCOMPARE(ins->comboIndex(9), sells ? 0 : 1);
        QCOMPARE(ins->itemCount(), 10); // one sell item, also after a reset
        ticks(3);
        QTEST(window->run().clock().secondOfDay(), "seconds");

        // The list's keys go on: a typed caption finds its item, the arrows move.
        QTRY_COMPARE(QApplication::focusWidget(), ins);
        test::typeKeys(QStringLiteral("Приб"));
        QCOMPARE(ins->selectedItem(), ins->indexOfName("Nx05"));
        test::pressKeys("Up Up Up Up");
        QCOMPARE(ins->selectedItem(), ins->indexOfName("tbStart"));
        QCOMPARE(QApplication::focusWidget(), ins);
    }

    // The mark shows the button that Space presses while the inspector has the focus.
    void markOnTheRunControls()
    {
        open();
        ui::Inspector *ins = insLeft();
        const int tbStart = ins->indexOfName("tbStart");
        ins->setFocus(Qt::TabFocusReason);
        ins->selectItem(0);
        test::pressKeys("Down Down");
        QCOMPARE(ins->markedToolbarButton(tbStart), 1); // on "0", the pressed one
        test::pressKeys("Left");
        QCOMPARE(ins->markedToolbarButton(tbStart), 0);
        grid("GridWare")->setFocus(Qt::TabFocusReason);
        QCOMPARE(ins->markedToolbarButton(tbStart), -1);
        ins->setFocus(Qt::BacktabFocusReason);
        QCOMPARE(ins->markedToolbarButton(tbStart), 0);
    }

    // From the grid's first cell past the tree's boxes, taken by Tab: the arrows lead
    // to a check box, Space or Enter switches it as a click does, on the row the keys
    // are on.
    void checkCellsByKeys_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("clicked"); // a row whose check box the mouse switched first, or -1
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QList<bool>>("on");   // the check boxes of the units or resources afterwards
        QTest::addColumn<QList<int>>("state"); // and their states
        QTest::newRow("unit off by space")
            << "GridWare" << -1 << "Down Right Right Space" << QList<bool>{false} << QList<int>{2};
        QTest::newRow("unit off and on by enter")
            << "GridWare" << -1 << "Down Right Right Return Enter" << QList<bool>{true} << QList<int>{1};
        QTest::newRow("a group row's covered box")
            << "GridWare" << -1 << "Right Right Space" << QList<bool>{true} << QList<int>{0};
        QTest::newRow("intermediate unit off")
            << "GridSecond" << -1 << "Down Right Right Space" << QList<bool>{false, true} << QList<int>{2, 0};
        QTest::newRow("after a click on another row")
            << "GridSecond" << 1 << "Down Down Space" << QList<bool>{false, false} << QList<int>{2, 2};
        QTest::newRow("purchase off") << "GridResurs" << -1 << "Down Down Right Right Space"
                                      << QList<bool>{true, false} << QList<int>{0, 2};
        QTest::newRow("the arrows only move") << "GridResurs" << -1 << "Down Right Right Down Up"
                                              << QList<bool>{true, true} << QList<int>{0, 0};
        // Held down, the key switches a box once, as on a check box.
        QTest::newRow("unit off by a held space")
            << "GridWare" << -1 << "Down Right Right Space*5" << QList<bool>{false} << QList<int>{2};
        QTest::newRow("purchase off by a held enter")
            << "GridResurs" << -1 << "Down Down Right Right Return*3" << QList<bool>{true, false}
            << QList<int>{0, 2};
        QTest::newRow("held, let go, held again") << "GridSecond" << -1 << "Down Right Right Space*3 Space*2"
                                                  << QList<bool>{true, true} << QList<int>{1, 0};
        // X11's repeats that came unmarked, each a release and a press at one time.
        QTest::newRow("unit off by a held space, repeats unmarked")
            << "GridWare" << -1 << "Down Right Right Space~5" << QList<bool>{false} << QList<int>{2};
        QTest::newRow("purchase off by a held enter, repeats unmarked")
            << "GridResurs" << -1 << "Down Down Right Right Return~3" << QList<bool>{true, false}
            << QList<int>{0, 2};
        QTest::newRow("held, let go, held again, repeats unmarked")
            << "GridSecond" << -1 << "Down Right Right Space~3 Space~2" << QList<bool>{true, true}
            << QList<int>{1, 0};
    }

    void checkCellsByKeys()
    {
        QFETCH(QString, grid);
        QFETCH(int, clicked);
        QFETCH(QString, keys);
        open();
        ui::Grid *g = this->grid(grid);
        if (clicked >= 0) {
            const QRect cell = g->visualRect(g->model()->index(clicked, 4));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
            QCOMPARE(g->currentIndex().row(), clicked);
        } else {
            g->setFocus(Qt::TabFocusReason);
            QCOMPARE(g->currentIndex(), g->model()->index(0, 2));
        }
        test::pressKeys(keys);
        QCOMPARE(QApplication::focusWidget(), g);

        QList<bool> on;
        QList<int> state;
        if (grid == QLatin1String("GridResurs")) {
            for (const auto &resource : window->run().state().resources) {
                on << resource.purchase;
                state << int(resource.state);
            }
        } else {
            const Section section =
                grid == QLatin1String("GridWare") ? Section::EndProducts : Section::Intermediates;
            for (const auto &product : window->run().products(section)) {
                for (const auto &unit : product.units) {
                    on << unit.on;
                    state << int(unit.state);
                }
            }
        }
        QTEST(on, "on");
        QTEST(state, "state");
        // The grid shows what the run holds.
        int unit = 0;
        for (int row = 0; row < g->rowCount(); ++row) {
            if (g->cellValue(2, row).toInt() < 0)
                continue;
            QCOMPARE(g->cellBool(4, row), on.value(unit));
            QCOMPARE(g->cellValue(2, row).toInt(), state.value(unit));
            ++unit;
        }
        // The arrows go on.
        const int row = g->currentIndex().row();
        test::pressKeys("Up");
        QCOMPARE(g->currentIndex().row(), std::max(0, row - 1));
        QVERIFY(g->showsKeyMark(g->currentIndex().column(), g->currentIndex().row()));
    }

    // Every pane that takes the focus shows it, and only that pane looks focused:
    // from the moment the window opens, after a reset by the mouse (the focus stays
    // where it was), on the panes with nothing in them, and with a row of the run's
    // controls chosen before the focus moved on.
    void onlyTheFocusedPaneLooksFocused()
    {
        open(ForgeAlone);
        ui::Grid *wares = grid("GridWare");
        QCOMPARE(QApplication::focusWidget(), wares);
        QCOMPARE(wares->currentIndex(), wares->model()->index(0, 2));
        onlyLooksFocused(wares);
        pressToolbar("tbStart", "reset");
        QCOMPARE(QApplication::focusWidget(), wares);
        QCOMPARE(wares->currentIndex(), wares->model()->index(0, 2));
        onlyLooksFocused(wares);

        // Round the window by Tab: every pane in turn, the empty ones too.
        QSet<QWidget *> seen;
        for (int step = 0; step < 8; ++step) {
            test::pressKeys("Tab");
            QWidget *focused = focusedPane();
            QVERIFY(focused);
            onlyLooksFocused(focused);
            seen.insert(focused);
        }
        QCOMPARE(seen.size(), panes().size());
        QVERIFY(grid("GridSecond")->rowCount() == 0 && inspector("InsCenter")->itemCount() == 0);

        // A row of the controls chosen by the mouse: in the focused colour while the
        // controls have the keys, in the quiet grey once the keys went on.
        ui::Inspector *ins = insLeft();
        const QRect startRow = ins->visualItemRect(ins->topLevelItem(0)->child(1));
        QTest::mouseClick(ins->viewport(), Qt::LeftButton, {}, QPoint(20, startRow.center().y()));
        QCOMPARE(ins->selectedItem(), ins->indexOfName("tbStart"));
        onlyLooksFocused(ins);
        const auto selectedRowColour = [ins] {
            const QRect row = ins->visualItemRect(ins->currentItem());
            return test::shownAt(ins->viewport()->grab().toImage(),
                                 QPoint(ins->captionWidth() - 4, row.center().y()));
        };
        QVERIFY(test::nearColour(selectedRowColour(),
                                 ins->palette().color(QPalette::Active, QPalette::Highlight)));
        for (int step = 0; step < 3 && focusedPane() == ins; ++step)
            test::pressKeys("Tab");
        QVERIFY(focusedPane() && focusedPane() != ins);
        onlyLooksFocused(focusedPane());
        QVERIFY2(test::nearColour(selectedRowColour(), ui::unfocusedSelectionColor(ins->palette())),
                 qPrintable(selectedRowColour().name()));
    }
};

KORVALT_TEST_MAIN(TestTestWindowKeys)
#include "tst_testwindowkeys.moc"

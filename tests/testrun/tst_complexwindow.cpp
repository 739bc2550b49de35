// The test window: opening a saved complex, its grids and inspectors, and the
// run's state on screen as the core advances.

#include "TestWindowFixture.h"

#include "base/Settings.h"
#include "support/FiguresWhole.h"
#include "support/HeldPanels.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "support/Typing.h"
#include "testrun/TestWindow.h"
#include "ui/Grid.h"
#include "ui/Inspector.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QSpinBox>
#include <QSplitter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace korvalt;

class TestComplexWindow : public QObject, test::TestWindowFixture
{
    Q_OBJECT

    int connection = 0;

    // Each open on a connection of its own.
    bool openWindowDatabase()
    {
        // The counter is pre-incremented, so the first open in a run uses the name
        // complex-window-1, the next complex-window-2, and so on, and no name is used twice within
        // one run of this class.
        return openDatabase(QStringLiteral("complex-window"),
                            QStringLiteral("complex-window-%1").arg(++connection));
    }

    // Opens a fresh database, sets the shell's language and shows the window. It then calls
    // activated() as a return to the window would; stationThatCantRunIsNamedOnce expects its
    // warning at that call and not at showWindow().
    void open(const QString &language = QStringLiteral("RUS"))
    {
        QVERIFY(openWindowDatabase());
        // Set before showWindow(), so the grids and captions are first filled in this language.
        shell->language = language;
        showWindow();
        window->activated();
    }

    // The cell's text as the grid draws it: in its own font style, 3 pixels in
    // from each side of the cell, which the grid line narrows by one.
    static bool drawnWhole(const ui::Grid *g, int column, int row)
    {
        // Check boxes and other non-text columns have nothing to elide, so they count as drawn
        // whole.
        if (g->columnKind(column) != ui::ColumnKind::Text)
            return true;
        const QString text = g->cellText(column, row);
        ui::CellStyle style;
        // The grid's own choice of style for this cell, so a group row is measured in bold when
        // the grid draws it bold.
        g->styleFor(g->formattingFor(column, row, false, g->cellColor(column, row)), style);
        QFont font = g->font();
        font.setBold(style.bold);
        // The width is the column less 3 pixels on each side and 1 for the grid line; a column 100
        // wide leaves 93. elidedText returns the text unchanged only if it fits in that width, and
        // otherwise ends it with an ellipsis, which makes the comparison fail.
        return QFontMetrics(font).elidedText(text, Qt::ElideRight, g->columnWidth(column) - 7) == text;
    }

    // A point on an item's caption (column 0) or in its value (column 1).
    static QPoint itemPoint(ui::Inspector *ins, int item, int column)
    {
        // Items are numbered flat, children after their parent; parentItem gives a negative value
        // for a top-level item.
        const int parent = ins->parentItem(item);
        // The tree index of the top-level node counts only top-level items before it. Example:
        // items 0 and 1 are top-level, and 2 and 3 are children of 1. For item 3 the parent is 1,
        // so one top-level item precedes it and the node is top-level 1. Its child is then 3 - 1 -
        // 1 = 1.
        int topLevel = 0;
        for (int i = 0; i < (parent < 0 ? item : parent); ++i)
            topLevel += ins->parentItem(i) < 0 ? 1 : 0;
        QTreeWidgetItem *node = ins->topLevelItem(topLevel);
        // The child index assumes a parent's children follow it directly in the flat numbering.
        if (parent >= 0)
            node = node->child(item - parent - 1);
        // 8 pixels in from the left edge of the column's section, and at the vertical middle of
        // the item's row.
        return QPoint(ins->header()->sectionViewportPosition(column) + 8,
                      ins->visualItemRect(node).center().y());
    }

    void clickCell(ui::Grid *g, int column, int row)
    {
        // Scrolled first so the cell lies in the viewport; if it still has no valid rectangle, the
        // check after this stops the test before a click lands elsewhere.
        g->scrollTo(g->model()->index(row, column));
        const QRect rect = g->visualRect(g->model()->index(row, column));
        QVERIFY(rect.isValid());
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // The window maximised in the main window of the default size, and on a 1366
    // x 768 screen at 125 %; dragged or made at once as small as it goes; with
    // fonts half as large again (144 dots per inch).
    static void addSmallerWindowRows()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("fontScale");
        QTest::addColumn<QSize>("size"); // empty: the smallest the window can be
        QTest::addColumn<bool>("dragged");
        // The size the other tests give the window at the default layout.
        const QSize standard(1235, 680);
        const QSize laptop(1093, 520);
        QTest::newRow("default size") << "RUS" << 1.0 << standard << false;
        QTest::newRow("1366x768 at 125%, English") << "ENG" << 1.0 << laptop << false;
        // Empty size with dragging: the window shrinks step by step down to its minimumSizeHint.
        QTest::newRow("dragged to the smallest") << "RUS" << 1.0 << QSize() << true;
        QTest::newRow("144 dpi, default size") << "RUS" << 1.5 << standard << false;
        QTest::newRow("144 dpi, dragged to 1366x768 at 125%") << "ENG" << 1.5 << laptop << true;
        // Empty size without dragging: one resize straight to the smallest size.
        QTest::newRow("144 dpi, smallest") << "RUS" << 1.5 << QSize() << false;
    }

    // The window of the row's language and fonts, at the row's size.
    void showSmaller()
    {
        QFETCH(QString, language);
        QFETCH(double, fontScale);
        QFETCH(QSize, size);
        QFETCH(bool, dragged);
        QVERIFY(openWindowDatabase());
        shell->language = language;
        // Made here rather than by showWindow(), so the font can be scaled before the window is
        // first shown.
        window = std::make_unique<TfrmComplex>(*shell, test::TestComplex);
        // Stopped so the run does not advance while the window is being resized.
        window->timer()->stop();
        QFont font = window->font();
        // A scale of 1.5 turns a 9-point font into 13.5 points.
        font.setPointSizeF(font.pointSizeF() * fontScale);
        window->setFont(font);
        // Every row starts from the standard size, so a drag always begins at 1235 x 680.
        window->resize(1235, 680);
        window->show();
        window->activated();
        // Lets the layout settle with the scaled fonts before minimumSizeHint is read.
        QCoreApplication::processEvents();
        if (size.isEmpty())
            size = window->minimumSizeHint();
        // Each step is 7 pixels narrower and 5 lower, clamped at the target so the loop ends
        // exactly on it. From 1235 x 680 to 1093 x 520, the width hits 1093 at step 21 (1095 - 7
        // clamps to 1093). The height reaches 520 at step 32, so the loop resizes 32 times.
        if (dragged) {
            for (QSize step = window->size(); step != size;) {
                step = QSize(std::max(size.width(), step.width() - 7),
                             std::max(size.height(), step.height() - 5));
                window->resize(step);
                QCoreApplication::processEvents();
            }
        }
        // For rows that were not dragged this is the only resize; after a drag it repeats the
        // final size.
        window->resize(size);
        QCoreApplication::processEvents();
        // A window cannot be smaller than its minimumSizeHint, so the expected size is the
        // requested one grown to that hint. With an empty row size, both are the hint.
        QCOMPARE(window->size(), size.expandedTo(window->minimumSizeHint()));
    }

private Q_SLOTS:
    // Closing a window writes panel sizes to the settings (see panelSizesAreKeptInTheSettings), so
    // the profile is reset before each test to keep one test's sizes out of the next.
    void init() { test::resetProfile(); }
    void cleanup() { closeWindow(); }

    void opensTheSavedComplex()
    {
        open();
        QCOMPARE(window->testedComplexName(), test::TestComplex);
        QCOMPARE(window->objectName(), QStringLiteral("frmComplex"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Испытания комплекса - Тест"));

        ui::Grid *ware = grid("GridWare");
        QCOMPARE(ware->rowCount(), 2);
        QCOMPARE(ware->cellText(3, 0), QStringLiteral("Оружие"));
        // Column 6 of a group row shows stored amount over warehouse size;
        // enterPutsAnAmountIntoTheWarehouse turns the ore's 0/100 into 30/100.
        QCOMPARE(ware->cellText(6, 0), QStringLiteral("0/20"));
        // Column 2 holds the status mark: -1 on this group row, 0 on a working station, and other
        // values in checkBoxSwitchesAUnit and stationThatCantRunIsNamedOnce.
        QCOMPARE(ware->cellValue(2, 0).toInt(), -1);
        QCOMPARE(ware->cellColor(4, 0), ui::headerGrey());
        QCOMPARE(ware->cellText(3, 1), QStringLiteral("Оружейная"));
        // The station row belongs to the product's group row 0.
        QCOMPARE(ware->parentRow(1), 0);
        // On a station row column 6 shows a time; stationThatCantRunIsNamedOnce shows the
        // station's cycle of 00:00:00 there.
        QCOMPARE(ware->cellText(6, 1), QStringLiteral("00:00:10"));
        QCOMPARE(ware->cellText(7, 1), QStringLiteral("00:00:10"));
        QCOMPARE(ware->cellText(8, 1), QStringLiteral("5"));
        QVERIFY(ware->cellBool(4, 1));
        QCOMPARE(ware->cellValue(2, 1).toInt(), 0);
        // Rows are striped: row 1 light here and row 2 dark in the resources grid.
        QCOMPARE(ware->cellColor(3, 1), ui::stripeLight());
        QCOMPARE(ware->headerText(3), QStringLiteral("Продукция"));

        ui::Grid *second = grid("GridSecond");
        QCOMPARE(second->rowCount(), 4);
        QCOMPARE(second->cellText(3, 0), QStringLiteral("Энергоэлементы"));
        QCOMPARE(second->cellText(6, 0), QStringLiteral("0/150"));
        QCOMPARE(second->cellText(3, 2), QStringLiteral("Руда"));
        QCOMPARE(second->cellText(6, 2), QStringLiteral("0/100"));
        QCOMPARE(second->headerText(3), QStringLiteral("Промежуточные продукты"));

        ui::Grid *resurs = grid("GridResurs");
        QCOMPARE(resurs->rowCount(), 3);
        QCOMPARE(resurs->cellText(3, 0), QStringLiteral("Ресурсы комплекса"));
        QCOMPARE(resurs->cellText(0, 1), QStringLiteral("1001"));
        QCOMPARE(resurs->cellText(3, 1), QStringLiteral("Кристаллы"));
        QCOMPARE(resurs->cellText(5, 1), QStringLiteral("0"));
        QCOMPARE(resurs->cellText(6, 1), QStringLiteral("500"));
        QVERIFY(resurs->cellBool(4, 2));
        QCOMPARE(resurs->cellColor(3, 2), ui::stripeDark());

        ui::Inspector *ins = insLeft();
        QCOMPARE(ins->itemCount(), 10);
        QCOMPARE(ins->caption(9), QStringLiteral("Оружие"));
        // The tag is the product's ware ID, the 3001 that textsShowWhole renames.
        QCOMPARE(ins->tagString(9), QStringLiteral("3001"));
        QCOMPARE(ins->value(9), QStringLiteral("Продавать"));
        QCOMPARE(left("Nx02"), QStringLiteral("0д. 0:00:00"));
        QCOMPARE(left("tbSpeed"), QStringLiteral("100"));
        QCOMPARE(left("tbStart"), QStringLiteral("0"));
        QCOMPARE(left("tbTorg"), QStringLiteral("permanently"));
        // The timer interval matches the speed of 100 shown on tbSpeed.
        QCOMPARE(window->timer()->interval(), 100);

        ui::Inspector *right = inspector("InsRight");
        QCOMPARE(right->itemCount(), 3);
        QCOMPARE(right->caption(0), QStringLiteral("Закупка ресурсов на склад комплекса"));
        // 120 is the crystals' hourly use, noted at purchaseTooLargeForTheWarehouseIsMarked; the
        // maximum of 500 is the crystals' warehouse in the resources grid.
        QCOMPARE(right->intValue(1), 120);
        QCOMPARE(right->spinMaximum(1), 500);
        ui::Inspector *centre = inspector("InsCenter");
        // Add group (energy, ore), then the sales: both are made faster than used,
        // more than their warehouses hold: a sale leaves room for one batch.
        QCOMPARE(centre->itemCount(), 6);
        QCOMPARE(centre->caption(3), QStringLiteral("Продажа излишков промежуточных продуктов"));
        // The energy warehouse of 150 from the tooltip, less one batch of 10.
        QCOMPARE(centre->intValue(4), 150 - 10);
        QVERIFY(centre->itemToolTip(4).contains(QStringLiteral("660 в час, склад: 150")));
        QVERIFY(!centre->itemIcon(4).isNull());
        // 1080 made less 240.0000153 used (single precision) per hour: 839 whole units.
        QVERIFY(centre->itemToolTip(5).contains(QStringLiteral("839 в час, склад: 100")));
        // The ore warehouse of 100 less 6.
        QCOMPARE(centre->intValue(5), 100 - 6);
        // Ore added by hand may fill at most its warehouse of 100, the 0/100 in the second grid.
        QCOMPARE(centre->spinMaximum(2), 100);
    }

    void complexWithoutResources()
    {
        open();
        // Without price rows for the two resources, the rebuilt complex has none to buy.
        exec(shell->database(), "DELETE FROM PRICE WHERE ID_WARE IN (1001, 1002)");
        window->ResetComplexTest();
        ui::Grid *resurs = grid("GridResurs");
        QCOMPARE(resurs->rowCount(), 1);
        // One placeholder row stands in for the empty list.
        QCOMPARE(resurs->cellText(3, 0), QStringLiteral("***Ресурсов нет***"));
        // With no resources there is nothing to purchase, so the right inspector is empty.
        QCOMPARE(inspector("InsRight")->itemCount(), 0);
    }

    void englishNames()
    {
        open(QStringLiteral("ENG"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Complex test - Тест"));
        QCOMPARE(grid("GridWare")->cellText(3, 0), QStringLiteral("Weapons"));
        QCOMPARE(grid("GridWare")->cellText(3, 1), QStringLiteral("Weapon Forge"));
        QCOMPARE(insLeft()->value(9), QStringLiteral("Sell"));
    }

    void advancingShowsTheRun()
    {
        open();
        pressToolbar("tbStart", "start");
        QVERIFY(window->run().started());
        // Two ticks show as two seconds on the clock.
        ticks(2);
        QCOMPARE(left("Nx02"), QStringLiteral("0д. 00:00:02"));
        QCOMPARE(left("Nx04").toInt(), 120 * 10 + 120 * 3);
        // Nx05 shows the same sum as Nx04 with the opposite sign.
        QCOMPARE(left("Nx05").toInt(), -(120 * 10 + 120 * 3));
        ui::Grid *resurs = grid("GridResurs");
        QCOMPARE(resurs->cellText(5, 1), QStringLiteral("119"));
        ui::Grid *second = grid("GridSecond");
        QCOMPARE(second->cellValue(5, 1).toInt(), 3); // the plant's progress
        QCOMPARE(second->cellText(6, 1), QStringLiteral("00:00:29"));
        QCOMPARE(second->cellText(16, 1), QStringLiteral("1"));
        QCOMPARE(second->cellValue(2, 3).toInt(), 1); // the mine has no energy

        // The core advanced directly shows at the next display.
        for (int i = 0; i < 59; ++i)
            window->run().step();
        window->showRun();
        QCOMPARE(left("Nx03").toInt(), 500);
        QCOMPARE(grid("GridWare")->cellText(6, 0), QStringLiteral("0/20"));
        QCOMPARE(second->cellText(6, 2), QStringLiteral("2/100"));

        pressToolbar("tbStart", "0");
        ticks(5);
        // Two ticks plus 59 steps make 61 seconds, that is 00:01:01. The five ticks while paused
        // add nothing.
        QCOMPARE(left("Nx02"), QStringLiteral("0д. 00:01:01"));
    }

    void speedSetsTheInterval()
    {
        open();
        pressToolbar("tbSpeed", "10");
        // The speed button's value becomes the timer interval in milliseconds.
        QCOMPARE(window->timer()->interval(), 10);
        pressToolbar("tbTorg", "random");
        QCOMPARE(window->run().saleMode(), testrun::SaleMode::Random);
        // Reset puts the speed, the interval and the sale mode back to their values at opening.
        pressToolbar("tbStart", "reset");
        QCOMPARE(window->timer()->interval(), 100);
        QCOMPARE(left("tbSpeed"), QStringLiteral("100"));
        QCOMPARE(left("tbTorg"), QStringLiteral("permanently"));
        QCOMPARE(window->run().saleMode(), testrun::SaleMode::Permanently);
    }

    void resetKeepsOneSellItemPerProductAndTheClock()
    {
        open();
        pressToolbar("tbStart", "start");
        ticks(3);
        // Item 9's choice moves from the first entry to the second before the resets.
        insLeft()->setComboIndex(9, 1);
        pressToolbar("tbStart", "reset");
        // Pressed twice, so a second reset is checked not to add another sell item; there are
        // still 10.
        pressToolbar("tbStart", "reset");
        QCOMPARE(insLeft()->itemCount(), 10);
        QCOMPARE(insLeft()->value(9), QStringLiteral("Продавать"));
        QCOMPARE(left("tbStart"), QStringLiteral("0"));
        QCOMPARE(left("Nx04").toInt(), 0);
        // Money and stocks return to zero while the clock keeps the 3 seconds already run.
        QCOMPARE(left("Nx02"), QStringLiteral("0д. 00:00:03"));
        QCOMPARE(grid("GridResurs")->cellText(5, 1), QStringLiteral("0"));
    }

    void sellItemKeepsTheProduct()
    {
        open();
        auto *combo = qobject_cast<QComboBox *>(insLeft()->valueWidget(9));
        QVERIFY(combo);
        // The choice reaches the run's state at once, with no Enter.
        combo->setCurrentIndex(1); // as the user picks "keep"
        QVERIFY(!window->run().state().endProducts[0].sells);
    }

    void checkBoxSwitchesAUnit()
    {
        open();
        ui::Grid *ware = grid("GridWare");
        clickCell(ware, 4, 1);
        QVERIFY(!ware->cellBool(4, 1));
        // Switched off, the station's mark becomes 2.
        QCOMPARE(ware->cellValue(2, 1).toInt(), 2);
        QVERIFY(!window->run().state().endProducts[0].units[0].on);
        clickCell(ware, 4, 0); // a group row's covered check box does nothing
        QVERIFY(!ware->cellBool(4, 0));
        clickCell(ware, 4, 1);
        QVERIFY(window->run().state().endProducts[0].units[0].on);
        // Switched on again, the mark is 1 rather than 0.
        QCOMPARE(ware->cellValue(2, 1).toInt(), 1); // on again, but short of ore

        ui::Grid *resurs = grid("GridResurs");
        clickCell(resurs, 4, 1);
        QCOMPARE(resurs->cellValue(2, 1).toInt(), 2);
        // Switching a resource off stops its purchase in the run's state.
        QVERIFY(!window->run().state().resources[0].purchase);
    }

    void enterPutsAnAmountIntoTheWarehouse()
    {
        open();
        ui::Inspector *centre = inspector("InsCenter");
        auto *spin = qobject_cast<QSpinBox *>(centre->valueWidget(2)); // ore
        QVERIFY(spin);
        spin->setValue(30);
        QTest::keyClick(spin, Qt::Key_Return);
        QCOMPARE(grid("GridSecond")->cellText(6, 2), QStringLiteral("30/100"));
        // 30 ore at 50 each make 1500 in Nx04.
        QCOMPARE(left("Nx04").toInt(), 30 * 50);
        // Once put in, the item's amount goes back to 0.
        QCOMPARE(centre->intValue(2), 0);

        auto *energy = qobject_cast<QSpinBox *>(centre->valueWidget(1));
        energy->setValue(50);
        QTest::keyClick(energy, Qt::Key_Return); // no price row: moved without money
        QCOMPARE(grid("GridSecond")->cellText(6, 0), QStringLiteral("50/150"));
        QCOMPARE(left("Nx04").toInt(), 30 * 50);

        auto *sale = qobject_cast<QSpinBox *>(centre->valueWidget(4));
        sale->setValue(7);
        QTest::keyClick(sale, Qt::Key_Return); // Enter on an hourly item: nothing
        QCOMPARE(grid("GridSecond")->cellText(6, 0), QStringLiteral("50/150"));
        // The amount still reaches the plan's first sale, though no warehouse changes.
        QCOMPARE(window->run().plan().sales[0].amount, 7);

        // Digits typed on the selected item make its amount; Enter puts it in.
        window->activateWindow();
        // Key clicks go to the focus widget, which needs an active window; otherwise the digits
        // below would be lost.
        QVERIFY(test::waitActive(window.get()));
        centre->setFocus();
        centre->selectItem(2);
        // Digits typed to the list itself, not to the spin box.
        for (const char key : {'2', '5'})
            QTest::keyClick(QApplication::focusWidget(), key);
        QCOMPARE(centre->intValue(2), 25);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // 30 put in earlier plus 25 make 55.
        QCOMPARE(grid("GridSecond")->cellText(6, 2), QStringLiteral("55/100"));
        // After Enter the keys are back on the list.
        QCOMPARE(QApplication::focusWidget(), centre);
    }

    // An amount typed on a trade item and left by Enter, Escape or a click gives the
    // keys back to the list: letters find an item by name, the arrows move, and the
    // next digits make the amount of the item then selected.
    void keysBackOnTheListAfterAnAmount_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("click"); // "value" before the keys, "other" after them
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept"); // the item's amount afterwards
        QTest::addColumn<QString>("ore");  // the ore in the warehouse
        QTest::addColumn<QString>("find"); // letters typed then
        QTest::addColumn<int>("found");
        // Letters typed after an add of ore reach the energy sale item 4; sale rows find the ore
        // sale 5 with their own letters, and purchase rows item 2.
        const QString energy = QStringLiteral("Эн"); // from the ore to add: the energy to sell
        // "\n" is Enter: 25 goes into the warehouse and the amount clears to 0.
        QTest::newRow("add: enter") << "InsCenter" << 2 << ""
                                    << "25\n"
                                    << "0"
                                    << "25/100" << energy << 4;
        // Escape drops the typed 25, so nothing goes into the warehouse.
        QTest::newRow("add: escape") << "InsCenter" << 2 << ""
                                     << "25\x1b"
                                     << "0"
                                     << "0/100" << energy << 4;
        // Backspace removes the 5, so Enter puts in 2.
        QTest::newRow("add: backspace, enter") << "InsCenter" << 2 << ""
                                               << "25\b\n"
                                               << "0"
                                               << "2/100" << energy << 4;
        // The box is clicked and Enter pressed with nothing typed, which puts in nothing.
        QTest::newRow("add: box clicked, enter") << "InsCenter" << 2 << "value"
                                                 << "\n"
                                                 << "0"
                                                 << "0/100" << energy << 4;
        // Without Enter the 25 stays on the item when another caption is clicked, and the
        // warehouse is unchanged.
        QTest::newRow("add: another name clicked") << "InsCenter" << 2 << "other"
                                                   << "25"
                                                   << "25"
                                                   << "0/100" << energy << 4;
        // A sale item keeps its amount after Enter and moves no ore.
        QTest::newRow("sale: enter") << "InsCenter" << 4 << ""
                                     << "8\n"
                                     << "8"
                                     << "0/100"
                                     << "Ру" << 5;
        // A purchase keeps the 9 it is given.
        QTest::newRow("purchase: enter") << "InsRight" << 1 << ""
                                         << "9\n"
                                         << "9"
                                         << "0/100"
                                         << "Пи" << 2;
        // Escape on a purchase returns it to its 120.
        QTest::newRow("purchase: escape") << "InsRight" << 1 << ""
                                          << "9\x1b"
                                          << "120"
                                          << "0/100"
                                          << "Пи" << 2;
        QTest::newRow("purchase: box clicked, escape") << "InsRight" << 1 << "value"
                                                       << "9\x1b"
                                                       << "120"
                                                       << "0/100"
                                                       << "Пи" << 2;
    }

    void keysBackOnTheListAfterAnAmount()
    {
        QFETCH(QString, name);
        QFETCH(int, item);
        QFETCH(QString, click);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, ore);
        QFETCH(QString, find);
        QFETCH(int, found);
        open();
        // The inspector lookup takes a C string.
        ui::Inspector *ins = inspector(name.toLatin1().constData());
        window->activateWindow();
        QVERIFY(test::waitActive(window.get()));
        ins->setFocus();
        ins->selectItem(item);
        // The amount box as a user sees it: with the keys on the list it shows the amount.
        const auto shown = [ins] {
            const auto *box = qobject_cast<const QSpinBox *>(ins->openEditor(ins->selectedItem()));
            return !box || box->hasFocus() || box->cleanText() == ins->value(ins->selectedItem());
        };
        if (click == QLatin1String("value"))
            QTest::mouseClick(ins->viewport(), Qt::LeftButton, {}, itemPoint(ins, item, 1));
        test::typeKeys(typed);
        if (click == QLatin1String("other"))
            QTest::mouseClick(ins->viewport(), Qt::LeftButton, {}, itemPoint(ins, item - 1, 0));
        QCOMPARE(ins->value(item), kept);
        QCOMPARE(grid("GridSecond")->cellText(6, 2), ore);
        QCOMPARE(QApplication::focusWidget(), ins);
        QVERIFY(shown());

        // Letters find an item by name; the arrows move; digits and Enter make its amount.
        test::typeKeys(find);
        QCOMPARE(ins->selectedItem(), found);
        QCOMPARE(QApplication::focusWidget(), ins);
        QVERIFY(shown());
        // Up and then Down must come back to the found item.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(ins->selectedItem(), found - 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(ins->selectedItem(), found);
        QVERIFY(shown());
        // 7 and Enter set the found item's amount and leave the first item's amount as it was.
        test::typeKeys(QStringLiteral("7\n"));
        QCOMPARE(ins->value(found), QStringLiteral("7"));
        QCOMPARE(ins->value(item), kept);
        QCOMPARE(QApplication::focusWidget(), ins);
        QVERIFY(shown());
        // The found items are sales and purchases, so the ore in the warehouse is unchanged.
        QCOMPARE(grid("GridSecond")->cellText(6, 2), ore);
    }

    void recommendedAmountsPauseTheRun()
    {
        open();
        ui::Inspector *centre = inspector("InsCenter");
        auto *n1 = window->findChild<QAction *>("N1");
        QVERIFY(n1);
        // N1 is disabled until the centre inspector is clicked while the run is going.
        QVERIFY(!n1->isEnabled());
        qobject_cast<QSpinBox *>(centre->valueWidget(4))->setValue(5);
        qobject_cast<QSpinBox *>(inspector("InsRight")->valueWidget(1))->setValue(3);
        // Setting the spin box updates the plan at once.
        QCOMPARE(window->run().plan().purchases[0].amount, 3);
        pressToolbar("tbStart", "start");
        // A click on the centre list at (5, 5) during the run enables N1.
        QTest::mouseClick(centre->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(n1->isEnabled());
        QCOMPARE(n1->text(), QStringLiteral("Рекомендованные параметры"));
        // Triggering N1 pauses the run and returns item 4 to 140, the 150 - 10 seen at opening.
        n1->trigger();
        QCOMPARE(left("tbStart"), QStringLiteral("0"));
        QVERIFY(!window->run().started());
        QCOMPARE(centre->intValue(4), 140);
        // Only the centre's amounts change; the purchase of 3 set on the right stays.
        QCOMPARE(inspector("InsRight")->intValue(1), 3); // the other plan stays

        auto *n2 = window->findChild<QAction *>("N2");
        QTest::mouseClick(inspector("InsRight")->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        // N2, reached by a click on the right inspector, returns the purchase to 120.
        n2->trigger();
        QCOMPARE(inspector("InsRight")->intValue(1), 120);
    }

    // The pictures cover the buttons: the pressed one has a look of its own.
    void pressedToolbarButtonShows()
    {
        open();
        QWidget *bar = insLeft()->valueWidget(insLeft()->indexOfName("tbStart"));
        auto *paused = bar->findChild<QToolButton *>("0");
        auto *start = bar->findChild<QToolButton *>("start");
        QVERIFY(paused && start);
        QVERIFY(paused->isChecked());
        QVERIFY(!start->isChecked());
        const QIcon icon = paused->icon();
        const QSize size(56, 16);
        // The pressed and unpressed pictures of the paused button must differ.
        QVERIFY(icon.pixmap(size, QIcon::Normal, QIcon::On).toImage() !=
                icon.pixmap(size, QIcon::Normal, QIcon::Off).toImage());
        const QColor corner = icon.pixmap(size, QIcon::Normal, QIcon::On).toImage().pixelColor(1, 1);
        // The pressed picture's corner is dark, with a lightness below 128 out of 255.
        QVERIFY(corner.lightness() < 128);
    }

    // However small the window and however large its fonts, the toolbars' buttons
    // stand whole side by side in view, and each shows its word picture at its
    // own size, pixel for pixel, pressed or not.
    void toolbarsWholeInASmallerWindow_data() { addSmallerWindowRows(); }
    void toolbarsWholeInASmallerWindow()
    {
        QFETCH(QSize, size);
        QFETCH(double, fontScale);
        showSmaller();
        // A failed check inside showSmaller() returns only from that helper, so the test stops
        // here instead of going on with a half-built window.
        if (QTest::currentTestFailed())
            return;

        ui::Inspector *ins = insLeft();
        for (const char *item : {"tbSpeed", "tbStart", "tbTorg"}) {
            QWidget *bar = ins->valueWidget(ins->indexOfName(item));
            QVERIFY(bar);
            const QList<QToolButton *> buttons = bar->findChildren<QToolButton *>();
            // At least two buttons in each bar, so that being side by side means something.
            QVERIFY(buttons.size() >= 2);
            int right = 0;
            for (QToolButton *button : buttons) {
                const QString where = QStringLiteral("%1 %2").arg(QLatin1String(item), button->objectName());
                // Side by side and whole, across the inspector's view (the list
                // scrolls up and down).
                const QRect placed(button->mapTo(ins->viewport(), QPoint(0, 0)), button->size());
                // Each button begins at or after the right edge of the one before, in the order
                // findChildren returns them.
                QVERIFY2(placed.left() >= right, qPrintable(where));
                // The right edge lies inside the viewport's width, so the button is not cut by the
                // side.
                QVERIFY2(placed.right() < ins->viewport()->width(), qPrintable(where));
                right = placed.right() + 1;
                // The picture, pixel for pixel.
                const QImage shown = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
                const QImage picture =
                    button->icon()
                        .pixmap(button->iconSize(), shown.devicePixelRatio(), QIcon::Normal,
                                button->isChecked() ? QIcon::On : QIcon::Off)
                        .toImage()
                        .convertToFormat(QImage::Format_RGB32);
                // The pixmap has the icon size times the device pixel ratio; an icon of 40 x 16 at
                // ratio 2 gives 80 x 32.
                QCOMPARE(picture.size(), button->iconSize() * shown.devicePixelRatio());
                bool found = false;
                // Every offset in the grabbed button is tried for an exact match, so a scaled,
                // clipped or blurred picture fails.
                for (int y = 0; !found && y + picture.height() <= shown.height(); ++y) {
                    for (int x = 0; !found && x + picture.width() <= shown.width(); ++x)
                        found = shown.copy(x, y, picture.width(), picture.height()) == picture;
                }
                QVERIFY2(found, qPrintable(where));
            }
        }
        // At the default size the captions beside the toolbars still show whole;
        // at every size at least their beginning.
        if (size == QSize(1235, 680) && fontScale == 1.0 && window->logicalDpiX() <= 96) {
            for (int item = 0; item < ins->itemCount(); ++item)
                QVERIFY2(ins->cutOffText(item, 0).isEmpty(), qPrintable(ins->caption(item)));
        }
        for (int item = 0; item < ins->itemCount(); ++item) {
            const QString caption = ins->caption(item);
            QString shown = ins->shownText(item, 0);
            // With the ellipsis removed, the shown text must begin the caption and keep at least 5
            // characters, or all of a shorter caption. A caption of 12 characters shown as 6 and
            // an ellipsis passes; shown as 3 it fails.
            shown.remove(QChar(0x2026));
            QVERIFY2(shown.size() >= std::min<qsizetype>(caption.size(), 5) && caption.startsWith(shown),
                     qPrintable(caption + QStringLiteral(" shown as ") + ins->shownText(item, 0)));
        }
        // An empty string means no panel was reported as not held.
        QCOMPARE(test::unheldPanels(*window), QString());
    }

    // However small the window and however large its fonts, every figure shows
    // whole: the amounts to buy and to sell in their boxes, the money and the clock
    // beside the toolbars, and the warehouses in the grids, scrolled into view.
    void figuresWholeInASmallerWindow_data() { addSmallerWindowRows(); }
    void figuresWholeInASmallerWindow()
    {
        showSmaller();
        if (QTest::currentTestFailed())
            return;
        ui::Inspector *left = insLeft();
        QCOMPARE(test::cutFigures(left,
                                  [left](int item) {
                                      // The clock Nx02 is checked along with the left inspector's
                                      // figures.
                                      return test::isFigure(left, item) ||
                                             left->itemName(item) == QLatin1String("Nx02");
                                  }),
                 QString());
        ui::Inspector *centre = inspector("InsCenter");
        ui::Inspector *right = inspector("InsRight");
        QVERIFY(centre->itemCount() > 0 && right->itemCount() > 0);
        QCOMPARE(test::cutFigures(centre), QString());
        QCOMPARE(test::cutFigures(right), QString());
        // Column 6 holds the warehouses; the resources grid also has its stock in column 5.
        for (const char *name : {"GridWare", "GridSecond"})
            QCOMPARE(test::numbersOutOfReach(grid(name), {6}), QString());
        QCOMPARE(test::numbersOutOfReach(grid("GridResurs"), {5, 6}), QString());
    }

    // Crystals: 120 used per hour, a warehouse of 100 and 1 taken per cycle.
    void purchaseTooLargeForTheWarehouseIsMarked()
    {
        open();
        // The crystals' warehouse is made smaller than their hourly use of 120.
        exec(shell->database(), "UPDATE FABS_ID SET SCLAD_RES1 = 100 WHERE ID = 10");
        window->ResetComplexTest();
        ui::Inspector *right = inspector("InsRight");
        // The warehouse of 100 less the 1 taken per cycle gives 99.
        QCOMPARE(right->intValue(1), 99);
        QVERIFY(!right->itemIcon(1).isNull());
        QVERIFY(right->itemToolTip(1).contains(QStringLiteral("120 в час, склад: 100")));
        QVERIFY(right->itemToolTip(1).contains(QStringLiteral("рекомендовано 99 в час")));
        QVERIFY(right->itemIcon(2).isNull()); // food fits
        // Food fits, so its tip says it is less than the warehouse and no mark is shown.
        QVERIFY(right->itemToolTip(2).contains(QStringLiteral("меньше склада")));
    }

    // Coming back to the window restarts the run, paused at zero; the clock goes
    // on. Nothing of a run reaches the database.
    void activationRestartsTheRunAndNeverWrites()
    {
        open();
        // Every row of the three tables, ordered by ID and joined with '|', so two dumps compare
        // equal only if nothing was written.
        const auto dump = [this] {
            QStringList rows;
            for (const char *table : {"COMPLEX", "PRICE", "FABS_ID"}) {
                QSqlQuery q = exec(shell->database(),
                                   QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(QLatin1String(table)));
                while (q.next()) {
                    QStringList values;
                    for (int c = 0; c < q.record().count(); ++c)
                        values << q.value(c).toString();
                    rows << values.join(QLatin1Char('|'));
                }
            }
            return rows;
        };
        const QStringList before = dump();
        pressToolbar("tbStart", "start");
        ticks(70);
        // A resource is switched off and N1 triggered before the run restarts, so activated() has
        // changes to undo.
        clickCell(grid("GridResurs"), 4, 1);
        window->findChild<QAction *>("N1")->trigger();
        pressToolbar("tbStart", "start");
        ticks(3);
        QVERIFY(left("Nx04").toInt() != 0);

        window->activated();
        QCOMPARE(left("tbStart"), QStringLiteral("0"));
        QVERIFY(!window->run().started());
        QCOMPARE(left("Nx03").toInt(), 0);
        QCOMPARE(left("Nx04").toInt(), 0);
        QCOMPARE(grid("GridSecond")->cellText(6, 2), QStringLiteral("0/100"));
        // The resource's check box is back on after the restart.
        QVERIFY(grid("GridResurs")->cellBool(4, 1));
        // 70 ticks plus 3 make 73 seconds, that is 00:01:13.
        QCOMPARE(left("Nx02"), QStringLiteral("0д. 00:01:13"));
        QCOMPARE(dump(), before);
    }

    // The names and warehouses of a real complex at the window's default size:
    // every column fits what it holds, a group caption takes its whole row.
    void textsShowWhole_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("station");
        QTest::addColumn<QString>("resource");
        QTest::newRow("Russian") << "RUS"
                                 << "Компьютерные компоненты"
                                 << "Солнечная электростанция"
                                 << "Кремниевые пластины";
        QTest::newRow("English") << "ENG"
                                 << "Computer Components"
                                 << "Solar Power Plant"
                                 << "Meatsteak Cahoonas";
    }
    void textsShowWhole()
    {
        QFETCH(QString, language);
        QFETCH(QString, product);
        QFETCH(QString, station);
        QFETCH(QString, resource);
        open(language);
        const QSqlDatabase db = shell->database();
        // The long names are set in both language columns, so either row shows them.
        exec(db, "UPDATE WARE_NAME SET RUS = ?, ENG = ? WHERE ID_WARE = 3001", {product, product});
        exec(db, "UPDATE COMPLEX SET NAME_PRODUCT = ? WHERE ID_PRODUCT = 3001", {product});
        exec(db, "UPDATE WARE_NAME SET RUS = ?, ENG = ? WHERE ID_WARE = 1001", {resource, resource});
        exec(db, "UPDATE FABS_NAME SET RUS = ?, ENG = ? WHERE ID_FABS = 65", {station, station});
        exec(db, "UPDATE FABS_ID SET SCLAD = 449740 WHERE ID = 10"); // energy: 449740 + 50
        window->ResetComplexTest();
        // Maximised in the main window at its default size of 1235 x 726.
        window->resize(1235, 680);
        // QTRY waits for the layout; the grid is the window less the default left 417, right 378
        // and 8.
        QTRY_COMPARE(grid("GridSecond")->width(), 1235 - 417 - 378 - 8);
        pressToolbar("tbStart", "start");
        // After 90 ticks the warehouses hold figures wider than at the start.
        ticks(90);

        // Text columns whole, and in view without scrolling at the design font size
        // (a larger font size scrolls the grid sideways instead).
        const bool designFont = window->logicalDpiX() <= 96;
        for (const char *name : {"GridWare", "GridSecond", "GridResurs"}) {
            ui::Grid *g = grid(name);
            // Columns 2 to 6 are checked in each grid, headers and cells.
            for (int column = 2; column <= 6; ++column) {
                const QString where = QStringLiteral("%1 column %2").arg(QLatin1String(name)).arg(column);
                QVERIFY2(g->cutOffHeaderText(column).isEmpty(), qPrintable(where));
                for (int row = 0; row < g->rowCount(); ++row) {
                    QVERIFY2(g->cutOffText(column, row).isEmpty(),
                             qPrintable(where + g->cutOffText(column, row)));
                    QVERIFY2(drawnWhole(g, column, row), qPrintable(where + g->cellText(column, row)));
                }
                if (designFont)
                    QVERIFY2(g->columnViewportPosition(column) + g->columnWidth(column) <=
                                 g->viewport()->width(),
                             qPrintable(where));
            }
        }
        ui::Grid *second = grid("GridSecond");
        // The warehouse column holds the store when full, in the group rows' bold.
        QFont bold = second->font();
        bold.setBold(true);
        // The store of 449740 plus 50 for a full energy warehouse, measured in the group rows'
        // bold.
        const QString full = QStringLiteral("449790/449790");
        QCOMPARE(QFontMetrics(bold).elidedText(full, Qt::ElideRight, second->columnWidth(6) - 7), full);
        QCOMPARE(grid("GridWare")->cellText(3, 0), product);

        for (const char *name : {"InsCenter", "InsRight"}) {
            ui::Inspector *ins = inspector(name);
            QVERIFY2(ins->itemCount() > 0, name);
            for (int item = 0; item < ins->itemCount(); ++item) {
                // Only top-level captions are checked for being cut.
                if (ins->parentItem(item) < 0)
                    QVERIFY2(ins->cutOffText(item, 0).isEmpty(), qPrintable(ins->caption(item)));
            }
        }
    }

    // A name too long for the panel is cut, its tip showing it whole, rather than
    // pushing the warehouse out of view; a wider panel shows it whole.
    void longNameKeepsTheWarehouseInView()
    {
        open();
        const QString name = QStringLiteral("Кузница кассетных зенитных установок и ракет «Молот» XL");
        exec(shell->database(), "UPDATE FABS_NAME SET RUS = ? WHERE ID_FABS = 80", {name});
        window->ResetComplexTest();
        window->resize(1235, 680);
        ui::Grid *ware = grid("GridWare");
        // The left panel's default width of 417.
        QTRY_COMPARE(ware->width(), 417);
        QCOMPARE(ware->cellText(3, 1), name);
        // cutOffText returns the whole name when it is cut and an empty string when it is not.
        QCOMPARE(ware->cutOffText(3, 1), name);
        QVERIFY(ware->columnViewportPosition(6) + ware->columnWidth(6) <= ware->viewport()->width());
        QVERIFY(ware->cutOffHeaderText(5).isEmpty());

        auto *top = window->findChild<QSplitter *>("PanTop");
        QList<int> sizes = top->sizes();
        // The first panel grows to 700 and the second gives up the same amount, keeping the total;
        // from 417 that moves 283.
        sizes[1] -= 700 - sizes[0];
        sizes[0] = 700;
        top->setSizes(sizes);
        QTRY_VERIFY(ware->cutOffText(3, 1).isEmpty());
        QVERIFY(drawnWhole(ware, 3, 1));
        QVERIFY(ware->columnViewportPosition(6) + ware->columnWidth(6) <= ware->viewport()->width());
    }

    void panelSizesAreKeptInTheSettings()
    {
        open();
        auto *top = window->findChild<QSplitter *>("PanTop");
        auto *down = window->findChild<QSplitter *>("PanDown");
        QVERIFY(top && down);
        QCOMPARE(top->sizes().value(0), 417);
        QCOMPARE(down->sizes().value(2), 378);
        // Narrower than at the start, and wide enough for the speed buttons
        // beside the captions' beginning.
        QList<int> sizes = top->sizes();
        // The first panel shrinks to 340 and the second takes the 77 it gives up.
        sizes[1] += sizes[0] - 340;
        sizes[0] = 340;
        top->setSizes(sizes);
        // The lower splitter's first panel follows the upper one's width.
        QTRY_COMPARE(down->sizes().value(0), 340);
        // Closing writes the panel sizes to the settings.
        window->close();
        QCOMPARE(settings::read(settings::ComplexPanLeftWidth), 340);
        QCOMPARE(settings::read(settings::ComplexPanRightWidth), 378);
        QCOMPARE(settings::read(settings::ComplexPanDownHeight), 159);
    }

    // Stored panel sizes no drag could leave are held to the window; none gives the default.
    void storedPanelSizesHeld_data() { test::addStoredPanelSizeRows(); }
    void storedPanelSizesHeld()
    {
        QFETCH(int, stored);
        for (const settings::IntKey &key :
             {settings::ComplexPanDownHeight, settings::ComplexPanLeftWidth, settings::ComplexPanRightWidth})
            settings::write(key, stored);
        open();
        window->resize(1235, 680);
        QCoreApplication::processEvents();
        QCOMPARE(test::unheldPanels(*window), QString());
        // A stored size of zero or less leaves the default widths.
        if (stored <= 0) {
            auto *top = window->findChild<QSplitter *>("PanTop");
            QCOMPARE(top->sizes().value(0), settings::ComplexPanLeftWidth.defaultValue);
            QCOMPARE(top->sizes().value(2), settings::ComplexPanRightWidth.defaultValue);
        }
        window.reset();

        // In the main window's work area at any size too; what is written back is
        // what was shown.
        const QList<settings::IntKey> keys = {settings::ComplexPanDownHeight, settings::ComplexPanLeftWidth,
                                              settings::ComplexPanRightWidth};
        // Written again, so the second part starts from the row's value whatever the first window
        // left behind.
        for (const settings::IntKey &key : keys)
            settings::write(key, stored);
        QCOMPARE(test::unheldInMdiArea(
                     [this](QWidget *parent) { return new TfrmComplex(*shell, test::TestComplex, parent); }),
                 QString());
        for (const settings::IntKey &key : keys) {
            const int written = settings::read(key);
            // Each width written back lies between 1 and 1234, inside the window.
            QVERIFY2(written > 0 && written < 1235, qPrintable(QString::number(written)));
        }
    }

    void layoutResetAppliesTheDefaults()
    {
        settings::write(settings::ComplexPanLeftWidth, 250);
        open();
        auto *top = window->findChild<QSplitter *>("PanTop");
        QCOMPARE(top->sizes().value(0), 250);
        // resetLayout() reports success and returns both splitters to 417.
        QVERIFY(window->resetLayout());
        QCOMPARE(top->sizes().value(0), 417);
        QCOMPARE(window->findChild<QSplitter *>("PanDown")->sizes().value(0), 417);
    }

    void brokenDataReachesTheErrorBox()
    {
        open();
        exec(shell->database(), "DROP TABLE FABS_NAME");
        test::ScriptedDialogs dialogs;
        // The expected message names the dropped table.
        dialogs.expectMessage(MsgAnswer::Ok, QStringLiteral("FABS_NAME"));
        window->activated();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(left("tbStart"), QStringLiteral("0"));
        // The grid keeps what it showed before the failed reload.
        QCOMPARE(grid("GridWare")->rowCount(), 2); // what was shown stays
    }

    // A stored number too wide for 32 bits is named as such, in the interface
    // language; the technical words stay in the details.
    void wideNumberNamedInTheErrorBox_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("Russian") << "RUS"
                                 << "В базе данных записано слишком большое число!";
        QTest::newRow("English") << "ENG"
                                 << "The database holds a number that is too large!";
    }
    void wideNumberNamedInTheErrorBox()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        open(language);
        dialogs::setInterfaceLanguage(language);
        // 3000000000 exceeds the 32-bit signed maximum of 2147483647.
        exec(shell->database(), "UPDATE COMPLEX SET SHTUK = 3000000000");
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok);
        window->activated();
        // The language goes back to Russian before the checks, since a failed check returns at
        // once and would otherwise leave English for later tests.
        dialogs::setInterfaceLanguage(QStringLiteral("RUS"));
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().text, text);
        QVERIFY(dialogs.last().details.contains("3000000000"));
        QCOMPARE(dialogs.last().icon, MsgIcon::Error);
    }

    // A station with a cycle of 00:00:00 (an older database) stands idle with its
    // warning mark; the window works and names it once.
    void stationThatCantRunIsNamedOnce()
    {
        test::ScriptedDialogs dialogs;
        QVERIFY(openWindowDatabase());
        // The station's cycle is zeroed before the window first loads.
        exec(shell->database(), "UPDATE FABS_ID SET CICL = '00:00:00' WHERE ID = 30");
        showWindow();
        dialogs.expectMessage(MsgAnswer::Ok,
                              QStringLiteral("Эти станции не могут работать: их цикл не задан или "
                                             "равен 00:00:00.\nОружейная"));
        window->activated();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().icon, MsgIcon::Warning);
        QCOMPARE(dialogs.last().caption, QStringLiteral("Внимание!"));

        QCOMPARE(window->windowTitle(), QStringLiteral("Испытания комплекса - Тест"));
        ui::Grid *ware = grid("GridWare");
        QCOMPARE(ware->rowCount(), 2);
        QCOMPARE(ware->cellText(3, 1), QStringLiteral("Оружейная"));
        // The status mark 1 stays on the idle station.
        QCOMPARE(ware->cellValue(2, 1).toInt(), 1); // the warning mark
        QCOMPARE(ware->cellText(6, 1), QStringLiteral("00:00:00"));
        QCOMPARE(grid("GridSecond")->rowCount(), 4);
        QCOMPARE(insLeft()->itemCount(), 10);

        pressToolbar("tbStart", "start");
        ticks(40);
        QCOMPARE(left("Nx02"), QStringLiteral("0д. 00:00:40"));
        QCOMPARE(ware->cellValue(2, 1).toInt(), 1);
        // After 40 seconds the idle station has made no progress.
        QCOMPARE(ware->cellValue(5, 1).toInt(), 0);
        QCOMPARE(grid("GridSecond")->cellValue(2, 1).toInt(), 0); // the plant works

        // Activated again: the run starts afresh, nothing more is said.
        window->activated();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(ware->cellValue(2, 1).toInt(), 1);
    }
};

// Builds the test executable's main around this class.
KORVALT_TEST_MAIN(TestComplexWindow)
#include "tst_complexwindow.moc"

// The planner window's catalogue and its grid of stations: adding, removing and
// editing stations, the keys, and what each action shows again.

#include "CalcFixture.h"
#include "base/Database.h"
#include "base/Settings.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "support/Typing.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

using namespace korvalt;
using namespace korvalt::test::calc_window;
using korvalt::test::FakeShell;
using korvalt::test::ScriptedDialogs;
using korvalt::test::typeKeys;
namespace fx = korvalt::test;

namespace {

// The count box of a catalogue type, its race opened.
QSpinBox *countBox(QWidget &w, int fabsId, int *item)
{
    ui::Inspector *ins = inspector(w, "InsFabs");
    *item = itemByTag(ins, QString::number(fabsId));
    ins->setItemExpanded(ins->parentItem(*item), true);
    return qobject_cast<QSpinBox *>(ins->valueWidget(*item));
}

// The catalogue with the type's item current and the keys on the list.
ui::Inspector *catalogueOn(QWidget &w, int fabsId, int *item)
{
    ui::Inspector *ins = inspector(w, "InsFabs");
    *item = itemByTag(ins, QString::number(fabsId));
    ins->setItemExpanded(ins->parentItem(*item), true);
    w.activateWindow();
    if (!test::waitActive(&w))
        return nullptr;
    ins->setFocus();
    ins->selectItem(*item);
    return ins;
}

// A point on a type's caption (column 0) or in its count box (column 1).
QPoint cellPoint(const ui::Inspector *ins, int item, int column)
{
    const int race = ins->parentItem(item);
    int races = 0; // race nodes before this one
    for (int i = 0; i < race; ++i)
        races += ins->parentItem(i) < 0 ? 1 : 0;
    const QTreeWidgetItem *node = ins->topLevelItem(races)->child(item - race - 1);
    return QPoint(ins->header()->sectionViewportPosition(column) + 8, ins->visualItemRect(node).center().y());
}

// The count box as a user sees it: when it is open and the keys are not in it,
// it shows the item's count, never nothing.
void checkCountShown(const ui::Inspector *ins)
{
    const int item = ins->selectedItem();
    const auto *box = qobject_cast<const QSpinBox *>(ins->openEditor(item));
    if (!box || box->hasFocus())
        return;
    QVERIFY(!box->text().isEmpty());
    QCOMPARE(box->text(), ins->value(item));
}

} // namespace

class TestCalcStations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { fx::resetProfile(); }

    // The catalogue of the fixture: races in id order, each with the types that have a
    // cycle, by name and then power class. Split has no types and the player (13)
    // none; the hub has no cycle; types 61 and 62 lack their name and their race.
    void catalogueOfTheFixture()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        QCOMPARE(w->windowTitle(), QStringLiteral("Новый комплекс"));
        QCOMPARE(gridComplex(*w)->rowCount(), 0);
        QCOMPARE(gridPrice(*w)->rowCount(), 0);
        const ui::Inspector *ins = inspector(*w, "InsFabs");
        QStringList items;
        for (int i = 0; i < ins->itemCount(); ++i) {
            const int parent = ins->parentItem(i);
            if (parent < 0) {
                QCOMPARE(ins->itemKind(i), ui::InspectorItemKind::Text);
                items << ins->caption(i);
                continue;
            }
            QCOMPARE(ins->itemKind(i), ui::InspectorItemKind::Spin);
            QCOMPARE(ins->value(i), QStringLiteral("1"));
            QCOMPARE(ins->spinMinimum(i), 1);
            QCOMPARE(ins->spinMaximum(i), 10000);
            items << QStringLiteral("  %1 [%2] in %3")
                         .arg(ins->caption(i), ins->tagString(i), ins->caption(parent));
        }
        const QStringList expected{
            "Аргон",
            "  Кремниевая шахта [21] in Аргон",
            "  Кристальная фабрика [12] in Аргон",
            "  Пекарня кахуны [11] in Аргон",
            "  Пшеничная ферма M [10] in Аргон",
            "  Рудная шахта M [20] in Аргон",
            "  Солнечная электростанция L [31] in Аргон",
            "  Солнечная электростанция M [30] in Аргон",
            "  Странная фабрика [60] in Аргон",
            "  Странная фабрика L [64] in Аргон",
            "  Странная фабрика M [65] in Аргон",
            "  Странная фабрика XL [63] in Аргон",
            "Бороны",
            "  Рудная шахта M [22] in Бороны",
            "О'Брайен",
            "  Фабрика 'Джо' [50] in О'Брайен",
        };
        QCOMPARE(items, expected);
    }

    void doubleClickAddsThatMany()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        ui::Inspector *ins = inspector(*w, "InsFabs");
        const int item = itemByTag(ins, QString::number(fx::Bakery));
        const int race = ins->parentItem(item);
        QCOMPARE(ins->caption(race), QStringLiteral("Аргон"));
        ins->setItemExpanded(race, true);
        ins->setValue(item, QStringLiteral("3"));

        Q_EMIT ins->itemDoubleClicked(item);
        QCOMPARE(count(shell, "SELECT COL_VO_FABRIC FROM COMPLEX WHERE ID_FABS = ?", {int(fx::Bakery)}), 3);
        QCOMPARE(ins->value(item), QStringLiteral("1"));

        // Double-clicking a race node adds nothing.
        Q_EMIT ins->itemDoubleClicked(race);
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX"), 1);

        // The bakery eats wheat: wheat farms move to the second section.
        addByCatalogue(*w, fx::WheatFarm, 2);
        const ui::Grid *grid = gridComplex(*w);
        QCOMPARE(columnTexts(grid, 3).mid(0, 1), QStringList{"Фабрики конечных продуктов"});
        const int bakery = rowWith(grid, 3, "3x Аргон Пекарня кахуны");
        const int farms = rowWith(grid, 3, "2x Аргон Пшеничная ферма M");
        const int second = rowWith(grid, 3, "Фабрики промежуточных продуктов");
        QVERIFY(bakery > 0 && bakery < second && second < farms);
        QCOMPARE(grid->cellText(5, farms), QStringLiteral("00:02:00"));
        QCOMPARE(grid->cellText(6, farms), QStringLiteral("20"));
        QCOMPARE(grid->cellText(8, farms), QStringLiteral("3001"));
        QCOMPARE(grid->cellText(0, farms),
                 scalar(shell.database(), "SELECT ID FROM COMPLEX WHERE ID_FABS = ?", {int(fx::WheatFarm)})
                     .toString());
        // The grid ends with the bought energy, and that last row is current.
        QCOMPARE(grid->cellText(3, grid->lastRow()), QStringLiteral("Энергетические элементы"));
    }

    void enterOnEmptiedItemAddsOne()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        ui::Inspector *ins = inspector(*w, "InsFabs");
        int item = -1;
        QSpinBox *spin = countBox(*w, fx::WheatFarm, &item);
        QVERIFY(spin);
        spin->setFocus();
        spin->findChild<QLineEdit *>()->clear();
        QTest::keyClick(spin, Qt::Key_Return);
        QCOMPARE(count(shell, "SELECT COL_VO_FABRIC FROM COMPLEX WHERE ID_FABS = ?", {int(fx::WheatFarm)}),
                 1);
        QCOMPARE(ins->value(item), QStringLiteral("1"));
    }

    // Digits typed on a selected type make its count, up to the count box's limits;
    // Enter adds that many and the count is 1 again, the keys back on the list.
    void typedCountIsAdded_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown"); // the box while typing, before Enter
        QTest::addColumn<int>("added");
        QTest::newRow("one digit") << "3"
                                   << "3" << 3;
        QTest::newRow("two digits") << "12"
                                    << "12" << 12;
        QTest::newRow("backspace") << "12\b5"
                                   << "15" << 15;
        QTest::newRow("all erased") << "4\b"
                                    << "" << 1;
        QTest::newRow("up to the maximum") << "10000"
                                           << "10000" << 10000;
        QTest::newRow("beyond the maximum refused") << "99999"
                                                    << "9999" << 9999;
        QTest::newRow("zero") << "0"
                              << "0" << 1;
        QTest::newRow("zero then a digit") << "07"
                                           << "07" << 7;
    }

    void typedCountIsAdded()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(int, added);
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        int item = -1;
        ui::Inspector *ins = catalogueOn(*w, fx::Bakery, &item);
        QVERIFY(ins);
        typeKeys(keys);
        auto *box = qobject_cast<QSpinBox *>(ins->openEditor(item));
        QVERIFY(box && box->hasFocus());
        QCOMPARE(box->text(), shown);
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX"), 0);

        typeKeys("\n");
        QCOMPARE(count(shell, "SELECT COL_VO_FABRIC FROM COMPLEX WHERE ID_FABS = ?", {int(fx::Bakery)}),
                 added);
        QCOMPARE(ins->value(item), QStringLiteral("1"));
        QCOMPARE(box->text(), QStringLiteral("1"));
        QCOMPARE(QApplication::focusWidget(), ins);
        // The next arrow key moves to the next type.
        QTest::keyClick(ins, Qt::Key_Down);
        QCOMPARE(ins->selectedItem(), item + 1);
    }

    // Escape drops the typed count: nothing is added and the count is what it was.
    void escapeDropsTheTypedCount()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        int item = -1;
        ui::Inspector *ins = catalogueOn(*w, fx::WheatFarm, &item);
        QVERIFY(ins);
        typeKeys("25");
        QCOMPARE(qobject_cast<QSpinBox *>(ins->openEditor(item))->text(), QStringLiteral("25"));
        typeKeys("\x1b");
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX"), 0);
        QCOMPARE(ins->value(item), QStringLiteral("1"));
        QCOMPARE(QApplication::focusWidget(), ins);

        // Set with the arrows beforehand, the count goes back to that.
        QTest::keyClick(ins->openEditor(item), Qt::Key_Up);
        QTest::keyClick(ins->openEditor(item), Qt::Key_Up);
        QCOMPARE(ins->value(item), QStringLiteral("3"));
        typeKeys("8");
        QCOMPARE(ins->value(item), QStringLiteral("8"));
        typeKeys("\x1b");
        QCOMPARE(ins->value(item), QStringLiteral("3"));
        typeKeys("\n");
        QCOMPARE(count(shell, "SELECT COL_VO_FABRIC FROM COMPLEX WHERE ID_FABS = ?", {int(fx::WheatFarm)}),
                 3);
    }

    // Letters still find types by name; a digit on a race node or a saved complex
    // goes to the list's own search as before and adds nothing.
    void lettersFindDigitsElsewhereAddNothing()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        int item = -1;
        ui::Inspector *ins = catalogueOn(*w, fx::SiliconMine, &item);
        QVERIFY(ins);
        typeKeys(QStringLiteral("Пш"));
        QCOMPARE(ins->selectedItem(), itemByTag(ins, QString::number(fx::WheatFarm)));
        QCOMPARE(QApplication::focusWidget(), ins);

        const int race = ins->parentItem(item);
        ins->selectItem(race);
        typeKeys("3\n");
        QCOMPARE(ins->selectedItem(), race);
        QCOMPARE(QApplication::focusWidget(), ins);
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX"), 0);

        // A saved complex, open.
        addByCatalogue(*w, fx::Bakery, 2);
        ScriptedDialogs dialogs;
        dialogs.expectInput(QStringLiteral("Заводы"));
        QTest::keyClick(gridComplex(*w), Qt::Key_S, Qt::ShiftModifier);
        QVERIFY(dialogs.allUsed());
        w->activated();
        ins->setItemExpanded(ins->parentItem(itemByCaption(ins, QStringLiteral("Заводы"))), true);
        const int saved = itemByCaption(ins, QStringLiteral("Заводы"));
        ins->selectItem(saved);
        QCOMPARE(shell.complex, QStringLiteral("Заводы"));
        ins->setFocus();
        typeKeys("3\n");
        QCOMPARE(ins->selectedItem(), saved);
        QCOMPARE(shell.complex, QStringLiteral("Заводы"));
        QCOMPARE(count(shell, "SELECT sum(COL_VO_FABRIC) FROM COMPLEX"), 2);
    }

    // However a typed count is left (Enter, Escape, Backspace, an add by double click,
    // a click elsewhere, a command on the grid), the keys are the list's again: letters
    // find a type by name, the arrows move the selection, and Enter adds one station
    // of the type then selected. A click into a count box is left with Enter as well.
    void keysBackOnTheListAfterACount_data()
    {
        QTest::addColumn<QString>("typed"); // on the wheat farm, with the keys on the list
        QTest::addColumn<QString>("then");
        QTest::addColumn<int>("added");    // wheat farms
        QTest::addColumn<QString>("left"); // the wheat farm's count afterwards
        QTest::newRow("enter") << "3\n"
                               << "" << 3 << "1";
        QTest::newRow("escape") << "3\x1b"
                                << "" << 0 << "1";
        QTest::newRow("backspace, enter") << "34\b\n"
                                          << "" << 3 << "1";
        QTest::newRow("all erased, enter") << "12\b\b\n"
                                           << "" << 1 << "1";
        QTest::newRow("all erased, escape") << "5\b\x1b"
                                            << "" << 0 << "1";
        QTest::newRow("double click on the count") << "3"
                                                   << "double click count" << 3 << "1";
        QTest::newRow("double click on the name") << "3"
                                                  << "double click name" << 3 << "1";
        QTest::newRow("another name clicked") << "3"
                                              << "click other name" << 0 << "3";
        QTest::newRow("a command on the grid") << "3"
                                               << "grid command" << 0 << "3";
        QTest::newRow("the count clicked, enter") << ""
                                                  << "click count, enter" << 1 << "1";
    }

    void keysBackOnTheListAfterACount()
    {
        QFETCH(QString, typed);
        QFETCH(QString, then);
        QFETCH(int, added);
        QFETCH(QString, left);
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::Bakery, 1);
        int farm = -1;
        ui::Inspector *ins = catalogueOn(*w, fx::WheatFarm, &farm);
        QVERIFY(ins);
        const auto stations = [&shell](int fabsId) {
            return count(shell, "SELECT sum(COL_VO_FABRIC) FROM COMPLEX WHERE ID_FABS = ?", {fabsId});
        };
        const auto item = [ins](int fabsId) { return itemByTag(ins, QString::number(fabsId)); };

        typeKeys(typed);
        if (then == QLatin1String("double click count")) {
            // A double click is a click and then the double click.
            QLineEdit *edit = ins->openEditor(farm)->findChild<QLineEdit *>();
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::mouseDClick(edit, Qt::LeftButton);
        } else if (then == QLatin1String("double click name")) {
            QTest::mouseClick(ins->viewport(), Qt::LeftButton, {}, cellPoint(ins, farm, 0));
            QTest::mouseDClick(ins->viewport(), Qt::LeftButton, {}, cellPoint(ins, farm, 0));
        } else if (then == QLatin1String("click other name")) {
            QTest::mouseClick(ins->viewport(), Qt::LeftButton, {}, cellPoint(ins, item(fx::OreMine), 0));
        } else if (then == QLatin1String("grid command")) {
            ui::Grid *grid = gridComplex(*w);
            const int bakery = rowWith(grid, 3, "1x Аргон Пекарня кахуны");
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(bakery, 3)).center());
            QCOMPARE(QApplication::focusWidget(), grid);
            QTest::keyClick(grid, Qt::Key_Plus, Qt::KeypadModifier);
            QCOMPARE(stations(fx::Bakery), 2);
            QTest::mouseClick(ins->viewport(), Qt::LeftButton, {}, cellPoint(ins, farm, 0));
        } else if (then == QLatin1String("click count, enter")) {
            QTest::mouseClick(ins->viewport(), Qt::LeftButton, {}, cellPoint(ins, farm, 1));
            typeKeys("\n");
        }
        QCOMPARE(stations(fx::WheatFarm), added);
        QCOMPARE(ins->value(farm), left);
        QCOMPARE(QApplication::focusWidget(), ins);
        checkCountShown(ins);
        const int bakeries = stations(fx::Bakery);

        // Letters find a type, the arrows move, every count stays shown.
        typeKeys(QStringLiteral("Кри"));
        QCOMPARE(ins->selectedItem(), item(fx::CrystalFab));
        QCOMPARE(QApplication::focusWidget(), ins);
        checkCountShown(ins);
        typeKeys(QStringLiteral("\b"));
        QCOMPARE(ins->value(item(fx::CrystalFab)), QStringLiteral("1"));
        checkCountShown(ins);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(ins->selectedItem(), item(fx::SiliconMine));
        QCOMPARE(ins->value(item(fx::CrystalFab)), QStringLiteral("1"));
        checkCountShown(ins);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(ins->selectedItem(), item(fx::Bakery));
        checkCountShown(ins);

        // Enter adds one station of the type selected, and nothing else.
        typeKeys("\n");
        QCOMPARE(stations(fx::Bakery), bakeries + 1);
        QCOMPARE(stations(fx::WheatFarm), added);
        QCOMPARE(stations(fx::CrystalFab), 0);
        QCOMPARE(stations(fx::SiliconMine), 0);
        QCOMPARE(QApplication::focusWidget(), ins);
        checkCountShown(ins);
    }

    void removingAsksAndRemoves()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::Bakery, 3);
        addByCatalogue(*w, fx::CrystalFab, 1);
        ui::Grid *grid = gridComplex(*w);
        ScriptedDialogs dialogs;

        // The popup offers removing one and removing the row of three.
        grid->selectRow(rowWith(grid, 3, "3x"));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(grid->selectedRow(), 3)).center());
        QAction *n1 = child<QAction>(*w, "N1");
        QAction *n2 = child<QAction>(*w, "N2");
        QVERIFY(n1->isVisible() && n2->isVisible());
        QCOMPARE(caption(n1), QStringLiteral("Удалить 1x Аргон Пекарня кахуны"));
        QCOMPARE(caption(n2), QStringLiteral("Удалить 3x Аргон Пекарня кахуны"));

        n1->trigger();
        QCOMPARE(count(shell, "SELECT COL_VO_FABRIC FROM COMPLEX WHERE ID_FABS = ?", {int(fx::Bakery)}), 2);
        QCOMPARE(count(shell, "SELECT PRICE_FAB FROM COMPLEX WHERE ID_FABS = ?", {int(fx::Bakery)}), 4000);

        // Delete on one highlighted row asks; No keeps it, Yes deletes the row.
        grid->selectRow(rowWith(grid, 3, "2x"));
        dialogs.expectMessage(MsgAnswer::No, "Действительно удалить все станции\n2x Аргон Пекарня кахуны?");
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(dialogs.last().defaultAnswer, std::optional<MsgAnswer>(MsgAnswer::No));
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX WHERE ID_FABS = ?", {int(fx::Bakery)}), 1);
        dialogs.expectMessage(MsgAnswer::Yes, "Действительно удалить все станции");
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX WHERE ID_FABS = ?", {int(fx::Bakery)}), 0);
        QCOMPARE(rowWith(grid, 3, "2x"), -1);

        // The last station: the complex goes, "free" stays current and empty.
        grid->selectRow(rowWith(grid, 3, "1x"));
        QTest::keyClick(grid, Qt::Key_Minus, Qt::ShiftModifier);
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX"), 0);
        QCOMPARE(count(shell, "SELECT count(*) FROM PRICE"), 0);
        QCOMPARE(grid->rowCount(), 0);
        QCOMPARE(shell.complex, QStringLiteral("free"));
        QVERIFY(dialogs.allUsed());
    }

    void yieldEditOnMineRow()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::OreMine, 1);
        addByCatalogue(*w, fx::WheatFarm, 1);
        ui::Grid *grid = gridComplex(*w);
        const int farm = rowWith(grid, 3, "1x Аргон Пшеничная ферма");
        grid->selectRow(farm);
        QVERIFY(!grid->isColumnEditable(7));
        const int mine = rowWith(grid, 3, "1x Аргон Рудная шахта M");
        grid->selectRow(mine);
        QVERIFY(grid->isColumnEditable(7));
        QCOMPARE(grid->cellText(7, mine), QStringLiteral("26"));

        QSignalSpy edits(grid, &ui::Grid::cellEdited);
        const auto typeYield = [grid](int row, const QString &text) {
            grid->setCurrentIndex(grid->model()->index(row, 7));
            grid->edit(grid->model()->index(row, 7));
            auto *editor = grid->viewport()->findChild<QLineEdit *>();
            QVERIFY(editor);
            editor->setText(text);
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        // 40: step 6 × 100 div 41 + 1 = 15 s, four steps a cycle of 60 s.
        typeYield(mine, QStringLiteral("40.7"));
        const int id = grid->cellText(0, mine).toInt();
        QCOMPARE(count(shell, "SELECT ASTEROID FROM COMPLEX WHERE ID = ?", {id}), 40);
        QCOMPARE(grid->cellText(5, mine), QStringLiteral("00:01:00"));
        QCOMPARE(grid->cellText(6, mine), QStringLiteral("32"));
        const ui::Grid *economics = gridPrice(*w);
        QCOMPARE(economics->cellText(3, rowWith(economics, 2, "Руда")), money(32 * 60));

        // A negative yield is refused: nothing changes.
        typeYield(mine, QStringLiteral("-5"));
        QCOMPARE(edits.size(), 2);
        QCOMPARE(count(shell, "SELECT ASTEROID FROM COMPLEX WHERE ID = ?", {id}), 40);
        QCOMPARE(grid->cellText(7, mine), QStringLiteral("40"));

        // A yield whose units per cycle the database cannot keep is refused with a
        // message: 60 portions of 100 000 000.
        exec(shell.database(), "UPDATE FABS_ID SET SHTUK = 100000000 WHERE ID = ?", {int(fx::OreMine)});
        ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, "Количество товара за цикл слишком велико");
        typeYield(mine, QStringLiteral("600"));
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().icon, MsgIcon::Error);
        QVERIFY(dialogs.last().details.contains("6000000000"));
        QCOMPARE(count(shell, "SELECT ASTEROID FROM COMPLEX WHERE ID = ?", {id}), 40);
        QCOMPARE(count(shell, "SELECT SHTUK FROM COMPLEX WHERE ID = ?", {id}), 32);
        QCOMPARE(grid->cellText(7, mine), QStringLiteral("40"));
        QCOMPARE(grid->cellText(6, mine), QStringLiteral("32"));
    }

    // Totals the database cannot keep and numbers it holds too wide to read reach
    // the error box in the interface language; nothing is written and the window
    // goes on working.
    void tooLargeNumbersReachErrorBox()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        ScriptedDialogs dialogs;
        // A mine of 999 999 999 units: three portions a cycle at yield 26.
        exec(shell.database(), "UPDATE FABS_ID SET SHTUK = 999999999 WHERE ID = ?", {int(fx::OreMine)});
        dialogs.expectMessage(MsgAnswer::Ok, "Количество товара за цикл слишком велико");
        addByCatalogue(*w, fx::OreMine, 1);
        QCOMPARE(dialogs.last().icon, MsgIcon::Error);
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX"), 0);
        QCOMPARE(count(shell, "SELECT count(*) FROM PRICE"), 0);

        // A factory priced 999 999 999, added three times: its cost is too large.
        exec(shell.database(), "UPDATE FABS_ID SET PRICE_FAB = 999999999 WHERE ID = ?", {int(fx::WheatFarm)});
        addByCatalogue(*w, fx::WheatFarm, 1);
        addByCatalogue(*w, fx::WheatFarm, 1);
        dialogs.expectMessage(MsgAnswer::Ok, "Стоимость станций комплекса слишком велика");
        addByCatalogue(*w, fx::WheatFarm, 1);
        QCOMPARE(count(shell, "SELECT COL_VO_FABRIC FROM COMPLEX"), 2);
        QVERIFY(rowWith(gridComplex(*w), 3, "2x Аргон Пшеничная ферма M") > 0);

        // A stored number too wide for 32 bits is named as such; the technical words
        // stay in the details.
        exec(shell.database(), "UPDATE COMPLEX SET SHTUK = 3000000000");
        dialogs.expectMessage(MsgAnswer::Ok, "В базе данных записано слишком большое число!");
        w->activated();
        QCOMPARE(dialogs.last().text, QStringLiteral("В базе данных записано слишком большое число!"));
        QVERIFY(dialogs.last().details.contains("3000000000"));
        QVERIFY(dialogs.allUsed());

        // Keys used up: nothing is added.
        exec(shell.database(), "UPDATE COMPLEX SET SHTUK = 20");
        exec(shell.database(), "UPDATE sqlite_sequence SET seq = 2147483647 WHERE name = 'COMPLEX'");
        dialogs.expectMessage(MsgAnswer::Ok, "Номера записей исчерпаны: новую запись добавить нельзя!");
        addByCatalogue(*w, fx::Bakery, 1);
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX"), 1);
        QVERIFY(dialogs.allUsed());
    }

    void groupingToggleIsStored()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::OreMine, 2);
        ui::Grid *grid = gridComplex(*w);
        QCOMPARE(columnTexts(grid, 0).filter("group").size(), 0);
        grid->selectRow(1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(1, 3)).center());
        QAction *n8 = child<QAction>(*w, "N8");
        QVERIFY(n8->isVisible());
        QCOMPARE(caption(n8), QStringLiteral("Сгруппировать шахты"));
        n8->trigger();
        QVERIFY(settings::read(settings::CalcGroupMines));
        child<QAction>(*w, "N15")->trigger();
        QCOMPARE(settings::read(settings::CalcSortMines), QStringLiteral("ASTEROID"));
        const int group = rowWith(grid, 0, "group");
        QVERIFY(group > 0);
        QCOMPARE(grid->cellText(3, group), QStringLiteral("2x Рудная шахта M"));
        QCOMPARE(grid->cellText(5, group), QStringLiteral("группировка"));
        QCOMPARE(grid->cellText(7, group), QStringLiteral("52"));

        // Stored at once: a new window starts grouped; Shift+G switches back.
        auto second = openWindow(shell);
        QVERIFY(rowWith(gridComplex(*second), 0, "group") > 0);
        QTest::keyClick(gridComplex(*second), Qt::Key_G, Qt::ShiftModifier);
        QVERIFY(!settings::read(settings::CalcGroupMines));
        QCOMPARE(rowWith(gridComplex(*second), 0, "group"), -1);

        // Held down, Shift+G switches once, whatever its repeats.
        second->activateWindow();
        QVERIFY(test::waitActive(second.get()));
        gridComplex(*second)->setFocus();
        test::holdKey(Qt::Key_G, Qt::ShiftModifier, 3);
        QVERIFY(settings::read(settings::CalcGroupMines));
        QVERIFY(rowWith(gridComplex(*second), 0, "group") > 0);
        // So also when X11's repeats come unmarked, each a release and a press at one time.
        test::holdKey(Qt::Key_G, Qt::ShiftModifier, 3, test::Repeats::SameTime);
        QVERIFY(!settings::read(settings::CalcGroupMines));
        QCOMPARE(rowWith(gridComplex(*second), 0, "group"), -1);
    }

    void deleteHighlightedRowsAndAddByKey()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::Bakery, 1);
        addByCatalogue(*w, fx::CrystalFab, 1);
        addByCatalogue(*w, fx::WheatFarm, 1);
        ui::Grid *grid = gridComplex(*w);

        // The numeric keypad's plus adds one station and keeps the row selected.
        const int farm = rowWith(grid, 3, "1x Аргон Пшеничная ферма M");
        grid->selectRow(farm);
        QTest::keyClick(grid, Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(count(shell, "SELECT COL_VO_FABRIC FROM COMPLEX WHERE ID_FABS = ?", {int(fx::WheatFarm)}),
                 2);
        QCOMPARE(grid->selectedRow(), rowWith(grid, 3, "2x Аргон Пшеничная ферма M"));

        // Several highlighted rows: one question for all of them.
        grid->selectRow(rowWith(grid, 3, "1x Аргон Пекарня кахуны"));
        grid->setRowSelected(rowWith(grid, 3, "1x Аргон Кристальная фабрика"), true);
        ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Yes, "Действительно удалить все выделенные станции?");
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(dialogs.last().defaultAnswer, std::optional<MsgAnswer>(MsgAnswer::No));
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX"), 1);
        QCOMPARE(count(shell, "SELECT count(*) FROM PRICE"), 2);
        QVERIFY(dialogs.allUsed());
    }

    // Keypad + on a mine row adds a mine of that type as a row of its own and keeps
    // the row selected; keypad - removes the mine, and the row below takes the
    // selection. On a group of mines neither key does anything.
    void keypadOnMineAndMineGroupRows()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::OreMine, 2);
        ui::Grid *grid = gridComplex(*w);
        const auto mineIds = [&shell] {
            QStringList ids;
            QSqlQuery q = exec(shell.database(), "SELECT ID, COL_VO_FABRIC FROM COMPLEX ORDER BY ID");
            while (q.next()) {
                if (q.value(1).toInt() != 1)
                    return QStringList{"count " + q.value(1).toString()};
                ids << q.value(0).toString();
            }
            return ids;
        };
        const QStringList two = mineIds();
        QCOMPARE(two.size(), 2);
        const int first = grid->findRow(0, two[0]);
        QCOMPARE(grid->cellText(3, first), QStringLiteral("1x Аргон Рудная шахта M"));

        grid->selectRow(first);
        QTest::keyClick(grid, Qt::Key_Plus, Qt::KeypadModifier);
        const QStringList three = mineIds();
        QCOMPARE(three.size(), 3);
        QCOMPARE(three.mid(0, 2), two);
        QCOMPARE(grid->cellText(0, grid->selectedRow()), two[0]);

        QTest::keyClick(grid, Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(mineIds(), three.mid(1));
        QCOMPARE(grid->cellText(0, grid->selectedRow()), two[1]);

        QTest::keyClick(grid, Qt::Key_G, Qt::ShiftModifier);
        const int group = grid->findRow(0, QStringLiteral("group"));
        QCOMPARE(grid->cellText(3, group), QStringLiteral("2x Рудная шахта M"));
        grid->selectRow(group);
        QSignalSpy rebuilds(grid->model(), &QAbstractItemModel::modelReset);
        ScriptedDialogs dialogs; // no box either
        QTest::keyClick(grid, Qt::Key_Plus, Qt::KeypadModifier);
        QTest::keyClick(grid, Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(mineIds(), three.mid(1));
        QCOMPARE(rebuilds.count(), 0);
        QCOMPARE(grid->selectedRow(), group);
        QVERIFY(dialogs.shown().isEmpty());
    }

    void everyActionRebuildsOnce()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        ui::Grid *grid = gridComplex(*w);
        QSignalSpy complexResets(grid->model(), &QAbstractItemModel::modelReset);
        QSignalSpy priceResets(gridPrice(*w)->model(), &QAbstractItemModel::modelReset);
        const auto once = [&](const char *what) {
            if (complexResets.count() != 1 || priceResets.count() != 1)
                QFAIL(qPrintable(QStringLiteral("%1: %2 / %3 rebuilds")
                                     .arg(QLatin1String(what))
                                     .arg(complexResets.count())
                                     .arg(priceResets.count())));
            complexResets.clear();
            priceResets.clear();
        };
        addByCatalogue(*w, fx::WheatFarm, 2);
        once("add");
        addByCatalogue(*w, fx::SolarM, 1);
        once("add solar");
        grid->selectRow(rowWith(grid, 3, "2x Аргон Пшеничная ферма M"));
        QTest::keyClick(grid, Qt::Key_Minus, Qt::KeypadModifier);
        once("remove one");
        QTest::keyClick(grid, Qt::Key_Plus, Qt::KeypadModifier);
        once("add one");
        w->setSectorPicker([](ShellContext &, QWidget *) { return 1; });
        QTest::keyClick(grid, Qt::Key_L, Qt::ShiftModifier);
        once("sector");
        QTest::keyClick(grid, Qt::Key_G, Qt::ShiftModifier);
        QCOMPARE(complexResets.count(), 0); // no mines: nothing to group
        w->activated();
        once("activation");
        ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Yes);
        grid->selectRow(rowWith(grid, 3, "1x Аргон Солнечная"));
        QTest::keyClick(grid, Qt::Key_Delete);
        once("delete row");
        QVERIFY(dialogs.allUsed());
    }

    void zeroCycleReachesErrorBox()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok);
        addByCatalogue(*w, fx::ZeroCycleType, 1);
        QCOMPARE(dialogs.last().icon, MsgIcon::Error);
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX"), 0);

        // A stored row with a broken cycle: the stations still show, the economics report the error.
        addByCatalogue(*w, fx::WheatFarm, 1);
        exec(shell.database(), "UPDATE COMPLEX SET CICL = '00:00:00'");
        dialogs.expectMessage(MsgAnswer::Ok);
        w->activated();
        QCOMPARE(dialogs.last().icon, MsgIcon::Error);
        QVERIFY(rowWith(gridComplex(*w), 3, "1x Аргон Пшеничная ферма M") > 0);
        QCOMPARE(gridPrice(*w)->rowCount(), 0);
        QVERIFY(dialogs.allUsed());
    }

    // An activation reads the catalogue again but builds it again only when its
    // types changed; otherwise the races fold up and every count is 1 again.
    void catalogueBuiltAgainOnlyWhenItsTypesChange()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        ui::Inspector *ins = inspector(*w, "InsFabs");
        const int wheat = itemByTag(ins, QString::number(fx::WheatFarm));
        const int race = ins->parentItem(wheat);
        const QTreeWidgetItem *first = ins->topLevelItem(0);
        ins->setItemExpanded(race, true);
        ins->setValue(wheat, QStringLiteral("4"));
        QSignalSpy removed(ins->model(), &QAbstractItemModel::rowsRemoved);
        w->activated();
        QCOMPARE(removed.count(), 0);
        QCOMPARE(ins->topLevelItem(0), first);
        QVERIFY(!ins->isItemExpanded(race));
        QCOMPARE(ins->value(wheat), QStringLiteral("1"));

        // A type saved in the factories editor: the catalogue lists it.
        exec(shell.database(),
             "INSERT INTO FABS_ID (ID, ID_NAME, ID_RACE, PRICE_FAB, CICL, ID_WARE, SHTUK, SHTUK_RES1) "
             "SELECT 90, ID_NAME, ID_RACE, PRICE_FAB, CICL, ID_WARE, SHTUK, SHTUK_RES1 FROM FABS_ID "
             "WHERE ID = 10");
        w->activated();
        QVERIFY(removed.count() > 0);
        QVERIFY(itemByTag(ins, QStringLiteral("90")) >= 0);
    }

    // An add shows again the grid, the economics and the details; the prices only
    // when a ware came or went; the catalogue not at all.
    void addShowsAgainWhatChanged()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::WheatFarm, 1);
        ui::Inspector *prices = inspector(*w, "InsPrice");
        ui::Inspector *details = inspector(*w, "InsDetals");
        ui::Inspector *fabs = inspector(*w, "InsFabs");
        QSignalSpy pricesRemoved(prices->model(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy fabsRemoved(fabs->model(), &QAbstractItemModel::rowsRemoved);
        const QTreeWidgetItem *firstPrice = prices->topLevelItem(0);

        addByCatalogue(*w, fx::WheatFarm, 2);
        QCOMPARE(pricesRemoved.count(), 0);
        QCOMPARE(prices->topLevelItem(0), firstPrice);
        QCOMPARE(details->value(itemByCaption(details, QStringLiteral("Всего фабрик в комплексе"))),
                 QStringLiteral("3"));
        QCOMPARE(details->caption(4), QStringLiteral("Фабрики конечных продуктов (3)"));

        addByCatalogue(*w, fx::Bakery, 1);
        QVERIFY(pricesRemoved.count() > 0);
        QVERIFY(itemByTag(prices, QStringLiteral("3002")) >= 0);
        QCOMPARE(fabsRemoved.count(), 0);
    }

    void doubleClickOnTheCountBoxAdds()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        int item = -1;
        QSpinBox *box = countBox(*w, fx::WheatFarm, &item);
        QVERIFY(box);
        box->setValue(2);
        QTest::mouseDClick(box->findChild<QLineEdit *>(), Qt::LeftButton);
        QCOMPARE(count(shell, "SELECT COL_VO_FABRIC FROM COMPLEX WHERE ID_FABS = ?", {int(fx::WheatFarm)}),
                 2);
        QCOMPARE(inspector(*w, "InsFabs")->value(item), QStringLiteral("1"));
    }
};

KORVALT_TEST_MAIN(TestCalcStations)
#include "tst_calcstations.moc"

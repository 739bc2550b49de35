// Keys held down in the planner's grid of stations: a key whose press shows a
// box shows it once per hold, and a held key never takes a row away.

#include "CalcFixture.h"
#include "base/Database.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "support/Typing.h"

#include <QStyle>
#include <QTest>

using namespace korvalt;
using namespace korvalt::test::calc_window;
using korvalt::test::FakeShell;
using korvalt::test::ScriptedDialogs;
namespace fx = korvalt::test;

namespace {

// Rows for the two ways a repeat arrives: marked by Qt, or as X11 sends it,
// unmarked with the timestamp of the release before it.
void addRepeatRows()
{
    QTest::addColumn<bool>("marked");
    QTest::newRow("repeats marked") << true;
    QTest::newRow("repeats unmarked") << false;
}

test::Repeats repeatsOf(bool marked)
{
    return marked ? test::Repeats::Flagged : test::Repeats::SameTime;
}

// The stations of a type in the working complex.
int stations(FakeShell &shell, int fabsId)
{
    return count(shell, "SELECT sum(COL_VO_FABRIC) FROM COMPLEX WHERE ID_FABS = ?", {fabsId});
}

// The window in front with the keys on its grid of stations; null when the
// window could not be made active.
ui::Grid *gridWithKeys(TfrmCalc &w)
{
    w.activateWindow();
    if (!test::waitActive(&w))
        return nullptr;
    ui::Grid *grid = gridComplex(w);
    grid->setFocus();
    return grid;
}

} // namespace

class TestCalcHeldKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { fx::resetProfile(); }

    // Held down, the keypad's plus that the complex's cost refuses shows its box
    // once, whatever the keyboard's repeats; let go and pressed again, it tries again.
    void heldPlusRefusedShowsOneBox_data() { addRepeatRows(); }

    void heldPlusRefusedShowsOneBox()
    {
        QFETCH(bool, marked);
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        exec(shell.database(), "UPDATE FABS_ID SET PRICE_FAB = 999999999 WHERE ID = ?", {int(fx::WheatFarm)});
        addByCatalogue(*w, fx::WheatFarm, 2);
        ui::Grid *grid = gridWithKeys(*w);
        QVERIFY(grid);
        grid->selectRow(rowWith(grid, 3, "2x Аргон Пшеничная ферма M"));
        ScriptedDialogs dialogs; // a box more fails the test
        dialogs.expectMessage(MsgAnswer::Ok);
        test::holdKey(Qt::Key_Plus, Qt::KeypadModifier, 3, repeatsOf(marked));
        QCOMPARE(dialogs.shown().size(), 1);
        dialogs.expectMessage(MsgAnswer::Ok);
        test::holdKey(Qt::Key_Plus, Qt::KeypadModifier, 0);
        QCOMPARE(dialogs.shown().size(), 2);
        QVERIFY(dialogs.allUsed());
        QCOMPARE(count(shell, "SELECT COL_VO_FABRIC FROM COMPLEX"), 2);
    }

    // A held minus lowers a row's count down to one and stops: taking a row away,
    // and with the last row the complex, takes a press of its own, and the rest of
    // that hold does not walk on into the row that takes the selection.
    void heldMinusRemovesNoRow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("marked");
        const struct
        {
            const char *name;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        } minusKeys[] = {
            {"keypad minus", Qt::Key_Minus, Qt::KeypadModifier},
            {"minus", Qt::Key_Minus, Qt::NoModifier},
            {"Shift+minus", Qt::Key_Underscore, Qt::ShiftModifier},
        };
        for (const auto &minus : minusKeys) {
            for (const bool marked : {true, false}) {
                QTest::addRow("%s, repeats %s", minus.name, marked ? "marked" : "unmarked")
                    << int(minus.key) << int(minus.modifiers) << marked;
            }
        }
    }

    void heldMinusRemovesNoRow()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, marked);
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::Bakery, 3);
        addByCatalogue(*w, fx::WheatFarm, 1);
        addByCatalogue(*w, fx::SolarM, 2);
        addByCatalogue(*w, fx::OreMine, 2);
        ui::Grid *grid = gridWithKeys(*w);
        QVERIFY(grid);
        ScriptedDialogs dialogs; // no box at all
        dialogs.expectInput(QStringLiteral("Held"));
        QTest::keyClick(grid, Qt::Key_S, Qt::ShiftModifier);
        QCOMPARE(shell.complex, QStringLiteral("Held"));

        const auto hold = [&](const char *row, int repeats) {
            grid->selectRow(rowWith(grid, 3, QString::fromUtf8(row)));
            test::holdKey(Qt::Key(key), Qt::KeyboardModifiers(modifiers), repeats, repeatsOf(marked));
        };
        const auto stations = [&shell](int fabsId) {
            return count(shell, "SELECT sum(COL_VO_FABRIC) FROM COMPLEX WHERE ID_FABS = ?", {fabsId});
        };
        const auto rows = [&shell] { return count(shell, "SELECT count(*) FROM COMPLEX"); };

        // Down to one station, and there it stays.
        hold("3x Аргон Пекарня кахуны", 5);
        QCOMPARE(stations(fx::Bakery), 1);
        QCOMPARE(rows(), 5);
        QCOMPARE(grid->selectedRow(), rowWith(grid, 3, "1x Аргон Пекарня кахуны"));

        // A row of one station goes; the row after it, now selected, keeps its stations.
        const int farm = rowWith(grid, 3, "1x Аргон Пшеничная ферма M");
        const QString below = grid->cellText(0, farm + 1);
        QCOMPARE(grid->cellText(3, farm + 1), QStringLiteral("2x Аргон Солнечная электростанция M"));
        hold("1x Аргон Пшеничная ферма M", 5);
        QCOMPARE(stations(fx::WheatFarm), 0);
        QCOMPARE(stations(fx::SolarM), 2);
        QCOMPARE(rows(), 4);
        QCOMPARE(grid->cellText(0, grid->selectedRow()), below);

        // Every mine is a row of its own: one press, one mine.
        hold("1x Аргон Рудная шахта M", 5);
        QCOMPARE(stations(fx::OreMine), 1);
        QCOMPARE(rows(), 3);
        hold("1x Аргон Рудная шахта M", 0);
        hold("1x Аргон Пекарня кахуны", 0);
        QCOMPARE(rows(), 1);

        // The last row stops at one station: the saved complex stays.
        hold("2x Аргон Солнечная электростанция M", 5);
        QCOMPARE(stations(fx::SolarM), 1);
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX WHERE COMPLEX_NAME = 'Held'"), 1);
        QCOMPARE(shell.complex, QStringLiteral("Held"));

        // A press of its own takes the last station, and the complex with it.
        hold("1x Аргон Солнечная электростанция M", 0);
        QCOMPARE(rows(), 0);
        QCOMPARE(count(shell, "SELECT count(*) FROM PRICE"), 0);
        QCOMPARE(shell.complex, QStringLiteral("free"));
        QVERIFY(dialogs.allUsed());
        QVERIFY(dialogs.shown().isEmpty());
    }

    // Held down, Delete asks once, whatever the answer, and takes one row at most.
    void heldDeleteAsksOnce_data() { addRepeatRows(); }

    void heldDeleteAsksOnce()
    {
        QFETCH(bool, marked);
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::WheatFarm, 1);
        addByCatalogue(*w, fx::SolarM, 2);
        ui::Grid *grid = gridWithKeys(*w);
        QVERIFY(grid);
        grid->selectRow(rowWith(grid, 3, "1x Аргон Пшеничная ферма M"));
        const auto hold = [marked] { test::holdKey(Qt::Key_Delete, Qt::NoModifier, 5, repeatsOf(marked)); };
        ScriptedDialogs dialogs; // a box more fails the test
        dialogs.expectMessage(MsgAnswer::No, "Действительно удалить все станции");
        hold();
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX"), 2);
        dialogs.expectMessage(MsgAnswer::Yes, "Действительно удалить все станции");
        hold();
        QCOMPARE(dialogs.shown().size(), 2);
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX"), 1);
        QCOMPARE(count(shell, "SELECT COL_VO_FABRIC FROM COMPLEX"), 2);
        QVERIFY(dialogs.allUsed());
    }

    // Delete held on its question and let go in another program asks again at
    // its next press here.
    void deleteLetGoElsewhereAsksAgain_data() { addRepeatRows(); }

    void deleteLetGoElsewhereAsksAgain()
    {
        QFETCH(bool, marked);
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::WheatFarm, 1);
        addByCatalogue(*w, fx::SolarM, 2);
        ui::Grid *grid = gridWithKeys(*w);
        QVERIFY(grid);
        grid->selectRow(rowWith(grid, 3, "1x Аргон Пшеничная ферма M"));
        ScriptedDialogs dialogs; // a box more fails the test
        dialogs.expectMessage(MsgAnswer::No, "Действительно удалить все станции");
        test::keyDown(Qt::Key_Delete, Qt::NoModifier, 3, repeatsOf(marked));
        test::keysToAnotherProgram();
        test::keysBack();
        dialogs.expectMessage(MsgAnswer::Yes, "Действительно удалить все станции");
        test::keyDown(Qt::Key_Delete, Qt::NoModifier, 0, repeatsOf(marked));
        test::keyUp(Qt::Key_Delete, Qt::NoModifier);
        QCOMPARE(dialogs.shown().size(), 2);
        QVERIFY(dialogs.allUsed());
        QCOMPARE(stations(shell, fx::WheatFarm), 0);
        QCOMPARE(stations(shell, fx::SolarM), 2);
    }

    // A held minus let go in another program: the next press of minus is a press
    // of its own and takes a row of one away, and the next hold lowers a row once
    // a repeat. X11's Qt marks that next press repeated when the key was repeating
    // as the keys went.
    void minusLetGoElsewhere_data()
    {
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QString>("next");
        QTest::addColumn<int>("fabsId");
        QTest::addColumn<int>("repeats");
        QTest::addColumn<int>("stations");
        for (const bool marked : {true, false}) {
            const char *repeats = marked ? "marked" : "unmarked";
            QTest::addRow("repeats %s, then pressed on a row of one", repeats)
                << marked << "1x Аргон Пекарня кахуны" << int(fx::Bakery) << 0 << 0;
            QTest::addRow("repeats %s, then held on a row of five", repeats)
                << marked << "5x Аргон Солнечная электростанция M" << int(fx::SolarM) << 2 << 2;
        }
    }

    void minusLetGoElsewhere()
    {
        QFETCH(bool, marked);
        QFETCH(QString, next);
        QFETCH(int, fabsId);
        QFETCH(int, repeats);
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::WheatFarm, 1);
        addByCatalogue(*w, fx::Bakery, 1);
        addByCatalogue(*w, fx::SolarM, 5);
        ui::Grid *grid = gridWithKeys(*w);
        QVERIFY(grid);
        ScriptedDialogs dialogs; // no box at all
        grid->selectRow(rowWith(grid, 3, "1x Аргон Пшеничная ферма M"));
        test::keyDown(Qt::Key_Minus, Qt::NoModifier, 3, repeatsOf(marked));
        QCOMPARE(stations(shell, fx::WheatFarm), 0);
        test::keysToAnotherProgram();
        test::keysBack();

        grid->selectRow(rowWith(grid, 3, next));
        test::keyDown(Qt::Key_Minus, Qt::NoModifier, repeats, repeatsOf(marked));
        test::keyUp(Qt::Key_Minus, Qt::NoModifier);
        QTEST(stations(shell, fabsId), "stations");
        QVERIFY(dialogs.shown().isEmpty());
    }

    // Minus takes a row of one away and, held on while the keys go to another
    // program and come back, is still the same hold: its repeats lower nothing in
    // the row that took the selection. Let go here, its next press lowers it once.
    void minusHeldThroughASwitch_data() { addRepeatRows(); }

    void minusHeldThroughASwitch()
    {
        QFETCH(bool, marked);
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::Bakery, 3);
        addByCatalogue(*w, fx::WheatFarm, 1);
        addByCatalogue(*w, fx::SolarM, 25);
        ui::Grid *grid = gridWithKeys(*w);
        QVERIFY(grid);
        ScriptedDialogs dialogs; // no box at all
        grid->selectRow(rowWith(grid, 3, "1x Аргон Пшеничная ферма M"));
        test::keyDown(Qt::Key_Minus, Qt::KeypadModifier, 2, repeatsOf(marked));
        QCOMPARE(stations(shell, fx::WheatFarm), 0);
        QCOMPARE(grid->selectedRow(), rowWith(grid, 3, "25x Аргон Солнечная электростанция M"));
        test::keysToAnotherProgram();
        test::keysBack();
        test::repeatKey(Qt::Key_Minus, Qt::KeypadModifier, 5, repeatsOf(marked));
        test::keyUp(Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(stations(shell, fx::SolarM), 25);
        test::holdKey(Qt::Key_Minus, Qt::KeypadModifier, 0);
        QCOMPARE(stations(shell, fx::SolarM), 24);
        QVERIFY(dialogs.shown().isEmpty());
    }

    // Shift let go before minus: X11 reports minus let go, not the underscore that
    // was pressed. It is the same key all the same (its scan code), its repeats in
    // between are still the hold's, and the next hold lowers a row once a repeat.
    void shiftLetGoBeforeMinus_data() { addRepeatRows(); }

    void shiftLetGoBeforeMinus()
    {
        QFETCH(bool, marked);
        const test::Repeats style = repeatsOf(marked);
        constexpr quint32 minusKey = 20; // X11's key codes
        constexpr quint32 shiftKey = 50;
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::WheatFarm, 1);
        addByCatalogue(*w, fx::Bakery, 3);
        addByCatalogue(*w, fx::SolarM, 5);
        ui::Grid *grid = gridWithKeys(*w);
        QVERIFY(grid);
        ScriptedDialogs dialogs; // no box at all
        grid->selectRow(rowWith(grid, 3, "1x Аргон Пшеничная ферма M"));
        test::keyDown(Qt::Key_Underscore, Qt::ShiftModifier, 2, style, minusKey);
        QCOMPARE(stations(shell, fx::WheatFarm), 0);
        test::keyUp(Qt::Key_Shift, Qt::ShiftModifier, shiftKey);
        test::repeatKey(Qt::Key_Minus, Qt::NoModifier, 3, style, minusKey);
        test::keyUp(Qt::Key_Minus, Qt::NoModifier, minusKey);
        // The row that took the selection keeps its stations.
        QCOMPARE(stations(shell, fx::Bakery), 3);
        QCOMPARE(stations(shell, fx::SolarM), 5);

        grid->selectRow(rowWith(grid, 3, "5x Аргон Солнечная электростанция M"));
        test::keyDown(Qt::Key_Underscore, Qt::ShiftModifier, 2, style, minusKey);
        test::keyUp(Qt::Key_Underscore, Qt::ShiftModifier, minusKey);
        QCOMPARE(stations(shell, fx::SolarM), 2);
        QVERIFY(dialogs.shown().isEmpty());
    }

    // A price is set by the keys that step its box alone: after one of them was
    // held, each press steps it again and stores it. So also the catalogue's count.
    void numberBoxStepsOnAfterAHold_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("next");
        QTest::addColumn<int>("step");
        QTest::newRow("price: Up held, Down") << "InsPrice"
                                              << "3001"
                                              << "Up*4"
                                              << "Down" << -1;
        QTest::newRow("price: Up held, PgUp") << "InsPrice"
                                              << "3001"
                                              << "Up*4"
                                              << "PgUp" << 10;
        QTest::newRow("price: Down held, Up") << "InsPrice"
                                              << "3001"
                                              << "Down*4"
                                              << "Up" << 1;
        QTest::newRow("count: Up held, Down") << "InsFabs" << QString::number(fx::SolarM) << "Up*4"
                                              << "Down" << -1;
    }

    void numberBoxStepsOnAfterAHold()
    {
        QFETCH(QString, panel);
        QFETCH(QString, tag);
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::WheatFarm, 1);
        w->activateWindow();
        QVERIFY(test::waitActive(w.get()));
        ui::Inspector *ins = inspector(*w, panel.toLatin1().constData());
        const int item = itemByTag(ins, tag);
        QVERIFY(item >= 0);
        ins->setItemExpanded(ins->parentItem(item), true);
        ins->selectItem(item);
        QWidget *box = ins->openEditor(item);
        QVERIFY(box);
        box->setFocus();
        const auto stored = [&] {
            return panel == QLatin1String("InsPrice")
                       ? count(shell, "SELECT PRICE_WARE FROM PRICE WHERE ID_WARE = 3001")
                       : ins->intValue(item);
        };
        QFETCH(QString, held);
        test::pressKeys(held);
        const int afterHold = stored();
        // The user takes a moment: longer than the box waits before stepping by itself.
        QTest::qWait(box->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold) +
                     3 * box->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate));
        QFETCH(QString, next);
        test::pressKeys(next);
        QTEST(stored() - afterHold, "step");
        QCOMPARE(ins->intValue(item), stored());
    }
};

KORVALT_TEST_MAIN(TestCalcHeldKeys)
#include "tst_calcheldkeys.moc"

// The test window's money totals on screen: whole credits past 2^31 in their
// cells, and the pause at the edge of the 64-bit range.

#include "TestWindowFixture.h"

#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "support/Typing.h"

#include <QApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <limits>
#include <utility>

using namespace korvalt;

class TestComplexMoney : public QObject, test::TestWindowFixture
{
    Q_OBJECT

    QLocale previousLocale;

    // The test complex in its window, the run paused; the test drives the clock.
    void open()
    {
        QVERIFY(openDatabase(QStringLiteral("complex-money")));
        showWindow();
        window->activated();
    }

    // A fresh run of the complex as it now is, in the panels' default widths: the
    // forge's ore put into the warehouse at once, then started.
    void startWithOre(int ore)
    {
        window->ResetComplexTest();
        window->resize(1235, 680);
        QTRY_COMPARE(insLeft()->width(), 417);
        auto *spin = qobject_cast<QSpinBox *>(inspector("InsCenter")->valueWidget(2));
        QVERIFY(spin);
        spin->setValue(ore);
        QTest::keyClick(spin, Qt::Key_Return);
        pressToolbar("tbStart", "start");
    }

    // Takes a total 100 credits short of an edge of its range by a trade, at a
    // negative price where needed: "income" and "expenses" up to the top, "profit
    // up" to the top (by way of 0) and "profit down" to the bottom.
    void nearTheEdge(const QString &total)
    {
        testrun::MoneyTotals &money = const_cast<testrun::RunState &>(window->run().state()).money;
        const qint64 top = std::numeric_limits<qint64>::max();
        const qint64 bottom = std::numeric_limits<qint64>::min();
        if (total == "income")
            QVERIFY(money.trySale(1, top - 100 - money.income()));
        else if (total == "expenses")
            QVERIFY(money.tryPurchase(1, top - 100 - money.expenses()));
        else if (total == "profit up")
            QVERIFY(money.tryPurchase(1, money.profit()) && money.tryPurchase(1, 100 - top));
        else
            QVERIFY(money.trySale(1, bottom + 100 - money.profit()));
    }

    // A number as the Russian locale groups its digits: by a no-break space.
    static QString russianGroups(const char *number)
    {
        return QString::fromUtf8(number).replace(QLatin1Char(' '), QChar(0x00A0));
    }

private Q_SLOTS:
    void init()
    {
        test::resetProfile();
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }
    void cleanup()
    {
        closeWindow();
        QLocale::setDefault(previousLocale);
    }

    // Totals past 2^31 credits are shown whole, with every digit and the group
    // separators, in the panel's default width: weapons at 2 000 000 000 credits
    // (five sold at the eleventh second) and food at 200 000 000 (120 bought at the
    // second).
    void richTotalsShowWhole()
    {
        open();
        exec(shell->database(), "UPDATE PRICE SET PRICE_WARE = 2000000000 WHERE ID_WARE = 3001");
        exec(shell->database(), "UPDATE PRICE SET PRICE_WARE = 200000000 WHERE ID_WARE = 1002");
        startWithOre(8);
        ticks(11);
        QVERIFY(window->run().started());
        QCOMPARE(left("Nx03"), QStringLiteral("10000000000"));
        QCOMPARE(left("Nx04"), QStringLiteral("24000001600"));
        QCOMPARE(left("Nx05"), QStringLiteral("-14000001600"));
        for (const auto &[name, shown] :
             {std::pair{"Nx03", "10 000 000 000,00"}, std::pair{"Nx04", "24 000 001 600,00"},
              std::pair{"Nx05", "-14 000 001 600,00"}}) {
            const int item = insLeft()->indexOfName(QLatin1String(name));
            QCOMPARE(insLeft()->shownText(item, 1), russianGroups(shown) + QStringLiteral(" кр."));
        }
    }

    // Only prices and batches near the largest the database keeps take a total past
    // the 64-bit range: a forge of 2147483647 weapons a batch at 2147483647 credits
    // each sells twice, and the third sale would leave the range. The timer's tick
    // shows the error box and the toolbar shows the run paused; no total has moved,
    // the income shows whole, and the batch is in the warehouse. Started again, the
    // run goes on until the next batch can't be sold either: it waits for room.
    void moneyOverflowShowsTheBoxAndPauses()
    {
        open();
        // As wide as the toolbars beside them leave them.
        const int captions = insLeft()->captionWidth();
        exec(shell->database(), "UPDATE FABS_ID SET SHTUK = 2147483647, SCLAD = 2147483647 WHERE ID = 30");
        exec(shell->database(), "UPDATE PRICE SET PRICE_WARE = 2147483647 WHERE ID_WARE = 3001");
        startWithOre(12); // three cycles
        ticks(30);        // sold at the 11th and the 21st tick
        const QString income = QStringLiteral("9223372028264841218");
        QCOMPARE(left("Nx03"), income);

        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, QStringLiteral("Испытание остановлено"));
        window->timer()->start(0); // the 31st tick, as the timer runs it
        QTRY_COMPARE(dialogs.shown().size(), 1);
        window->timer()->stop();
        QCOMPARE(dialogs.last().icon, MsgIcon::Error);
        QVERIFY(!window->run().started());
        QCOMPARE(left("tbStart"), QStringLiteral("0"));
        QWidget *bar = insLeft()->valueWidget(insLeft()->indexOfName("tbStart"));
        QVERIFY(bar->findChild<QToolButton *>("0")->isChecked());
        QVERIFY(!bar->findChild<QToolButton *>("start")->isChecked());
        QCOMPARE(left("Nx02"), QStringLiteral("0д. 00:00:31"));
        const qint64 expenses = 12 * 50 + 120 * 10 + 120 * 3;
        QCOMPARE(left("Nx03"), income);
        QCOMPARE(left("Nx04"), QString::number(expenses));
        QCOMPARE(left("Nx05"), QString::number(income.toLongLong() - expenses));
        QCOMPARE(insLeft()->shownText(insLeft()->indexOfName("Nx03"), 1),
                 russianGroups("9 223 372 028 264 841 218,00") + QStringLiteral(" кр."));
        QCOMPARE(insLeft()->shownText(insLeft()->indexOfName("Nx05"), 1),
                 russianGroups("9 223 372 028 264 839 058,00") + QStringLiteral(" кр."));
        QVERIFY(insLeft()->captionWidth() < captions); // the captions gave way to the totals
        ui::Grid *ware = grid("GridWare");
        QCOMPARE(ware->cellText(6, 0), QStringLiteral("2147483647/2147483647"));
        QCOMPARE(ware->cellText(17, 1), QStringLiteral("0"));
        QCOMPARE(grid("GridSecond")->cellText(6, 0), QStringLiteral("7/150")); // the second ran on
        ticks(5); // paused: nothing moves, no second box
        QCOMPARE(left("Nx02"), QStringLiteral("0д. 00:00:31"));
        QCOMPARE(dialogs.shown().size(), 1);

        pressToolbar("tbStart", "start");
        ticks(28); // the forge makes its fourth batch from the mine's ore
        QCOMPARE(left("Nx02"), QStringLiteral("0д. 00:00:59"));
        QCOMPARE(left("tbStart"), QStringLiteral("start"));
        dialogs.expectMessage(MsgAnswer::Ok, QStringLiteral("Испытание остановлено"));
        window->timer()->start(0);
        QTRY_COMPARE(dialogs.shown().size(), 2);
        window->timer()->stop();
        QCOMPARE(left("tbStart"), QStringLiteral("0"));
        QCOMPARE(left("Nx02"), QStringLiteral("0д. 00:01:00"));
        QCOMPARE(left("Nx03"), income);
        QCOMPARE(ware->cellText(6, 0), QStringLiteral("2147483647/2147483647"));
        QCOMPARE(ware->cellText(17, 1), QStringLiteral("2147483647"));

        pressToolbar("tbStart", "reset"); // the totals back at 0, the captions their width
        QCOMPARE(insLeft()->shownText(insLeft()->indexOfName("Nx03"), 1), QStringLiteral("0,00 кр."));
        QCOMPARE(insLeft()->captionWidth(), captions);
    }

    // Every refusal's box names the total and what it would make, a negative change
    // as a subtraction, says that the purchase or the sale was not made, and says
    // that the run has been paused only when it ran: Enter on an add item (30 ore,
    // 1500 credits) while the run runs, after a pause and before any start, the
    // hourly purchase at 00:00:02 (crystals first, 1200 credits) and the sale of
    // five weapons (500 credits) at the 11th second; a total stands 100 credits
    // short of its edge.
    void refusalBoxSaysWhatWasNotMade_data()
    {
        QTest::addColumn<QString>("total");    // nearTheEdge()
        QTest::addColumn<QString>("trade");    // "add", "hourly" or "sale"
        QTest::addColumn<QString>("run");      // "running", "paused" or "never started"
        QTest::addColumn<QString>("sentence"); // the box's first words
        QTest::addColumn<QString>("sign");
        for (const char *run : {"running", "paused", "never started"}) {
            QTest::addRow("expenses, add, %s", run) << "expenses"
                                                    << "add" << run << "Расходы испытания вышли бы"
                                                    << "+";
            QTest::addRow("profit, add, %s", run) << "profit down"
                                                  << "add" << run << "Прибыль испытания вышла бы"
                                                  << "−";
        }
        QTest::newRow("expenses, hourly purchase") << "expenses"
                                                   << "hourly"
                                                   << "running"
                                                   << "Расходы испытания вышли бы"
                                                   << "+";
        QTest::newRow("profit, hourly purchase") << "profit down"
                                                 << "hourly"
                                                 << "running"
                                                 << "Прибыль испытания вышла бы"
                                                 << "−";
        QTest::newRow("income, sale") << "income"
                                      << "sale"
                                      << "running"
                                      << "Доходы испытания вышли бы"
                                      << "+";
        QTest::newRow("profit, sale") << "profit up"
                                      << "sale"
                                      << "running"
                                      << "Прибыль испытания вышла бы"
                                      << "+";
    }
    void refusalBoxSaysWhatWasNotMade()
    {
        QFETCH(QString, total);
        QFETCH(QString, trade);
        QFETCH(QString, run);
        QFETCH(QString, sentence);
        QFETCH(QString, sign);
        open();
        if (trade == "sale") {
            startWithOre(8);
            ticks(10);
        } else {
            window->ResetComplexTest();
            if (run != "never started") {
                pressToolbar("tbStart", "start");
                ticks(trade == "hourly" ? 1 : 2);
            }
            if (run == "paused")
                pressToolbar("tbStart", "0");
        }
        nearTheEdge(total);
        const testrun::MoneyTotals before = window->run().state().money;

        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok);
        if (trade == "add") {
            auto *spin = qobject_cast<QSpinBox *>(inspector("InsCenter")->valueWidget(2));
            QVERIFY(spin);
            spin->setValue(30);
            QTest::keyClick(spin, Qt::Key_Return);
        } else {
            window->timer()->start(0);
            QTRY_COMPARE(dialogs.shown().size(), 1);
            window->timer()->stop();
        }
        QCOMPARE(dialogs.shown().size(), 1);
        QVERIFY(!window->run().started());
        QCOMPARE(left("tbStart"), QStringLiteral("0"));
        QCOMPARE(window->run().state().money.income(), before.income());

        const QString text = dialogs.last().text;
        static const QRegularExpression box(QStringLiteral(
            "^(.+) за пределы целых кредитов \\((-?[0-9\\x{00A0}]+) (\\S) ([0-9\\x{00A0}]+)\\)\\. "
            "(\\S+) не совершена\\.(.*)$"));
        const QRegularExpressionMatch match = box.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        QCOMPARE(match.captured(1), sentence);
        QCOMPARE(match.captured(3), sign);
        QCOMPARE(match.captured(5), trade == "sale" ? QStringLiteral("Продажа") : QStringLiteral("Покупка"));
        QCOMPARE(match.captured(6), run == "running" ? QStringLiteral(" Испытание остановлено.") : QString());
    }

    // Enter on an add item whose purchase the expenses can't take, while the run
    // runs: the box, the run paused and shown so, nothing put in and the amount
    // still on the item. A smaller amount that fits goes in, once.
    void refusedAdditionPausesAndKeepsTheAmount()
    {
        open();
        window->ResetComplexTest();
        pressToolbar("tbStart", "start");
        ticks(2); // the hourly purchase: 1560 credits
        const qint64 top = std::numeric_limits<qint64>::max();
        QVERIFY(
            const_cast<testrun::RunState &>(window->run().state()).money.tryPurchase(1, top - 1560 - 1000));
        ticks(1);
        QCOMPARE(left("Nx04"), QString::number(top - 1000));

        auto *spin = qobject_cast<QSpinBox *>(inspector("InsCenter")->valueWidget(2));
        QVERIFY(spin);
        spin->setValue(30); // 1500 credits of ore
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, QStringLiteral("Расходы испытания"));
        QTest::keyClick(spin, Qt::Key_Return);
        QCOMPARE(dialogs.shown().size(), 1);
        QVERIFY(!window->run().started());
        QCOMPARE(left("tbStart"), QStringLiteral("0"));
        QCOMPARE(grid("GridSecond")->cellText(6, 2), QStringLiteral("0/100"));
        QCOMPARE(spin->value(), 30);
        QCOMPARE(left("Nx04"), QString::number(top - 1000));

        spin->setValue(20); // 1000 credits: the expenses reach the top exactly
        QTest::keyClick(spin, Qt::Key_Return);
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(grid("GridSecond")->cellText(6, 2), QStringLiteral("20/100"));
        QCOMPARE(spin->value(), 0);
        QCOMPARE(left("Nx04"), QString::number(top));
        pressToolbar("tbStart", "start");
        ticks(3); // it goes on
        QCOMPARE(left("Nx02"), QStringLiteral("0д. 00:00:06"));
        QCOMPARE(left("Nx04"), QString::number(top));
        QCOMPARE(grid("GridSecond")->cellText(6, 2), QStringLiteral("16/100")); // the forge took 4
    }

    // Held down on an add item whose purchase the expenses can't take, Enter
    // shows its box once, whatever the keyboard's repeats: the pause keeps, and
    // each repeat would refuse again. Let go and pressed again, it tries again.
    void heldEnterOnARefusedAdditionShowsOneBox_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::newRow("repeats marked") << "Return*4";
        QTest::newRow("repeats unmarked") << "Return~4";
        QTest::newRow("keypad enter, repeats unmarked") << "Enter~3";
    }

    void heldEnterOnARefusedAdditionShowsOneBox()
    {
        QFETCH(QString, keys);
        open();
        window->ResetComplexTest();
        pressToolbar("tbStart", "start");
        ticks(2);
        const qint64 top = std::numeric_limits<qint64>::max();
        QVERIFY(
            const_cast<testrun::RunState &>(window->run().state()).money.tryPurchase(1, top - 1560 - 1000));
        ticks(1);
        auto *spin = qobject_cast<QSpinBox *>(inspector("InsCenter")->valueWidget(2));
        QVERIFY(spin);
        spin->setValue(30); // 1500 credits of ore
        window->activateWindow();
        QVERIFY(test::waitActive(window.get()));
        spin->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), spin);

        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok);
        test::pressKeys(keys);
        QCOMPARE(dialogs.shown().size(), 1);
        QVERIFY(!window->run().started());
        QCOMPARE(grid("GridSecond")->cellText(6, 2), QStringLiteral("0/100"));
        QCOMPARE(spin->value(), 30);

        dialogs.expectMessage(MsgAnswer::Ok);
        test::pressKeys(QStringLiteral("Return"));
        QCOMPARE(dialogs.shown().size(), 2);
        QVERIFY(dialogs.allUsed());
    }
};

KORVALT_TEST_MAIN(TestComplexMoney)
#include "tst_complexmoney.moc"

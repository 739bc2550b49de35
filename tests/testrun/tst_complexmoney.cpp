// The test window's money totals on screen: whole credits past 2^31 in their cells.

#include "TestRunFixture.h"

#include "support/FakeShell.h"
#include "support/TestEnv.h"
#include "testrun/TestWindow.h"
#include "ui/Inspector.h"

#include <QLocale>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <utility>

using namespace korvalt;

class TestComplexMoney : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::FakeShell> shell;
    std::unique_ptr<TfrmComplex> window;
    QLocale previousLocale;

    ui::Inspector *inspector(const char *name) const { return window->findChild<ui::Inspector *>(name); }
    ui::Inspector *insLeft() const { return inspector("InsLeft"); }
    QString left(const char *item) const { return insLeft()->value(insLeft()->indexOfName(item)); }

    // The test complex in its window, the run paused; the test drives the clock.
    void open()
    {
        shell = std::make_unique<test::FakeShell>();
        QVERIFY(shell->openFresh(QStringLiteral("complex-money")));
        test::makeTestComplex(shell->database());
        window = std::make_unique<TfrmComplex>(*shell, test::TestComplex);
        window->timer()->stop();
        window->show();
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

    void pressToolbar(const char *item, const char *button)
    {
        QWidget *bar = insLeft()->valueWidget(insLeft()->indexOfName(item));
        QVERIFY(bar);
        auto *b = bar->findChild<QToolButton *>(button);
        QVERIFY(b);
        b->click();
    }

    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            window->TimerTimer();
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
        window.reset();
        shell.reset();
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
};

KORVALT_TEST_MAIN(TestComplexMoney)
#include "tst_complexmoney.moc"

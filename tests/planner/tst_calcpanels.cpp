// The planner window's panels: the economics, the prices, the sector's sunlight,
// the captions in either language, and the sizes of the panes and where they are kept.

#include "CalcFixture.h"
#include "base/Database.h"
#include "base/IniFile.h"
#include "base/Settings.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTest>

using namespace korvalt;
using namespace korvalt::test::calc_window;
using korvalt::test::FakeShell;
using korvalt::test::ScriptedDialogs;
namespace fx = korvalt::test;

namespace {

// Drags the line between an inspector's captions and values to x.
void dragDivider(ui::Inspector *ins, int x)
{
    // The press starts one pixel left of where the captions end, on the top row, so it lands on
    // the divider; the move and release at x leave the caption width at x, which
    // captionDividersMove checks.
    const QPoint from(ins->captionWidth() - 1, 5);
    QTest::mousePress(ins->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(ins->viewport(), QPoint(x, 5));
    QTest::mouseRelease(ins->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
}

} // namespace

// Each slot opens the fixture database in its own FakeShell and its own planner window, so no
// window or database state carries from one slot to the next.
class TestCalcPanels : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init before every slot; resetting the profile keeps the splitter and divider
    // positions that layoutAndSettings and captionDividersMove write from reaching later slots.
    void init() { fx::resetProfile(); }

    // Worked figures for one wheat farm: 10 wheat a cycle for 30 cycles gives 300, at 30 Cr gives
    // 9000; 30 energy a cycle for 30 cycles gives 900, at 16 Cr gives 14400. Since 9000 is below
    // 14400, profit reads as a loss and payback never comes.
    void economicsOfSmallComplex()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::WheatFarm, 1);
        const ui::Grid *grid = gridPrice(*w);
        // Wheat: 10 per 2 minutes at 30 Cr; energy: 30 per 2 minutes bought at 16 Cr.
        const int wheat = rowWith(grid, 2, "Пшеница");
        QCOMPARE(grid->cellText(3, wheat), money(300));
        QCOMPARE(grid->cellText(6, wheat), money(9000));
        QCOMPARE(grid->cellText(7, wheat), QStringLiteral("1"));
        const int energy = rowWith(grid, 2, "Энергетические элементы");
        QCOMPARE(grid->cellText(4, energy), money(900));
        QCOMPARE(grid->cellText(5, energy), money(14400));
        // A lone farm makes only an end product, so the economics show the end-products section
        // once and no intermediate-products section.
        QCOMPARE(columnTexts(grid, 2).filter("Конечные продукты").size(), 1);
        QCOMPARE(columnTexts(grid, 2).filter("Промежуточные продукты").size(), 0);
        const int profit = rowWith(grid, 2, "Прибыль:");
        QCOMPARE(grid->cellText(3, profit), QStringLiteral("Убыточно"));
        QCOMPARE(grid->cellColor(3, profit), ui::fromBgr(0x0000FF));
        const int factories = rowWith(grid, 2, "Стоимость фабрик");
        // The factory count in the summary caption follows the number of stations added: one here.
        QCOMPARE(grid->cellText(2, factories), QStringLiteral("Стоимость фабрик (1 шт.):"));
        QCOMPARE(grid->cellText(3, factories), money(1000) + " кр.");
        QCOMPARE(grid->cellText(3, rowWith(grid, 2, "Время окупаемости:")), QStringLiteral("Не окупаемо"));
    }

    // The price inspector writes an edited price straight to the PRICE table and refills the
    // economics, but only writing on edits, never when it fills itself.
    void priceEditWritesAndRefills()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::WheatFarm, 1);
        ui::Inspector *ins = inspector(*w, "InsPrice");
        QCOMPARE(ins->caption(0), QStringLiteral("Цены на конечные продукты"));
        const int wheat = itemByTag(ins, QStringLiteral("3001"));
        QCOMPARE(ins->caption(wheat), QStringLiteral("Пшеница"));
        // The spin range for a ware averaging 30 runs from 15 to 60, half to double the average.
        QCOMPARE(ins->spinMinimum(wheat), 15);
        QCOMPARE(ins->spinMaximum(wheat), 60);

        auto *spin = qobject_cast<QSpinBox *>(ins->valueWidget(wheat));
        // One step up takes the price from 30 to 31; the revenue then reads 300 × 31 = 9300.
        spin->stepBy(1);
        QCOMPARE(count(shell, "SELECT PRICE_WARE FROM PRICE WHERE ID_WARE = 3001"), 31);
        const ui::Grid *grid = gridPrice(*w);
        QCOMPARE(grid->cellText(6, rowWith(grid, 2, "Пшеница")), money(300 * 31));

        // Filling never writes, not even a stored price outside the range.
        exec(shell.database(), "UPDATE PRICE SET PRICE_WARE = 5 WHERE ID_WARE = 3001");
        // Re-activating refills the inspector from the database; the stored 5 lies below the spin
        // minimum of 15, yet both the shown value and the table keep 5.
        w->activated();
        const int again = itemByTag(ins, QStringLiteral("3001"));
        QCOMPARE(ins->value(again), QStringLiteral("5"));
        QCOMPARE(count(shell, "SELECT PRICE_WARE FROM PRICE WHERE ID_WARE = 3001"), 5);

        // The popup's reset puts every price back to its average.
        QAction *reset = child<QAction>(*w, "N4");
        QCOMPARE(caption(reset), QStringLiteral("Сбросить все цены"));
        reset->trigger();
        // After the reset the table, the inspector and the economics all agree again on the
        // average of 30 and the revenue of 9000.
        QCOMPARE(count(shell, "SELECT PRICE_WARE FROM PRICE WHERE ID_WARE = 3001"), 30);
        QCOMPARE(ins->value(itemByTag(ins, QStringLiteral("3001"))), QStringLiteral("30"));
        QCOMPARE(grid->cellText(6, rowWith(grid, 2, "Пшеница")), money(9000));
    }

    // The picker is replaced by a lambda that returns whatever answer holds, so each step below
    // chooses the sector without a dialog: 1 is a sector with sunlight, 2 one without, 0 no
    // choice.
    void sectorFromPicker()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::SolarM, 1);
        addByCatalogue(*w, fx::WheatFarm, 1);
        ui::Inspector *details = inspector(*w, "InsDetals");
        QCOMPARE(details->caption(0), QStringLiteral("Освещенность в секторе"));
        // With no sector chosen the details show the sunlight level, 150 here, under the generic
        // caption.
        QCOMPARE(details->value(1), QStringLiteral("150"));
        int answer = 1;
        w->setSectorPicker([&answer](ShellContext &, QWidget *) { return answer; });

        // Argon Prime has 300 % sunlight: every row takes the sector, the plant the level-3 cycle.
        QTest::keyClick(gridComplex(*w), Qt::Key_L, Qt::ShiftModifier);
        // Both rows, the solar plant and the farm, take sector 1; the plant's cycle is looked up
        // for the sector's 300 % level.
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX WHERE SECTOR = 1"), 2);
        QCOMPARE(scalar(shell.database(), "SELECT CICL FROM COMPLEX WHERE ID_FABS = ?", {int(fx::SolarM)})
                     .toString(),
                 QStringLiteral("00:01:40"));
        QCOMPARE(details->caption(0), QStringLiteral("Сектор (0,0) Аргон Прайм"));
        QCOMPARE(details->value(1), QStringLiteral("300"));

        // A sector without sunlight is refused with a message; nothing changes.
        answer = 2;
        ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, "Освещенность для сектора не найдена!");
        child<QAction>(*w, "NSector")->trigger();
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX WHERE SECTOR = 1"), 2);

        // No choice: nothing at all.
        answer = 0;
        child<QAction>(*w, "NSector")->trigger();
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX WHERE SECTOR = 1"), 2);

        // A level picked by hand forgets the sector.
        auto *combo = qobject_cast<QComboBox *>(details->valueWidget(1));
        QVERIFY(combo);
        combo->setCurrentIndex(1);
        // QTRY waits because the combo's change reaches the database and the caption through the
        // event loop rather than at once.
        QTRY_COMPARE(count(shell, "SELECT count(*) FROM COMPLEX WHERE SECTOR = 0"), 2);
        QCOMPARE(scalar(shell.database(), "SELECT CICL FROM COMPLEX WHERE ID_FABS = ?", {int(fx::SolarM)})
                     .toString(),
                 QStringLiteral("00:04:00"));
        QTRY_COMPARE(details->caption(0), QStringLiteral("Освещенность в секторе"));
        QVERIFY(dialogs.allUsed());
    }

    void englishCaptions()
    {
        FakeShell shell;
        openFixture(shell);
        // The language is set before the window is created, and every caption checked below comes
        // out in English.
        shell.language = QStringLiteral("ENG");
        auto w = openWindow(shell);
        QCOMPARE(w->windowTitle(), QStringLiteral("New complex"));
        ui::Inspector *ins = inspector(*w, "InsFabs");
        QCOMPARE(ins->caption(0), QStringLiteral("Argon"));
        QCOMPARE(ins->caption(itemByTag(ins, QString::number(fx::WheatFarm))),
                 QStringLiteral("Wheat Farm M"));
        addByCatalogue(*w, fx::WheatFarm, 2);
        const ui::Grid *grid = gridComplex(*w);
        QCOMPARE(grid->cellText(3, 0), QStringLiteral("End product factories"));
        // A complex row joins the count, the race and the station name: two Argon Wheat Farm M
        // read "2x Argon Wheat Farm M".
        QCOMPARE(grid->cellText(3, 1), QStringLiteral("2x Argon Wheat Farm M"));
        QCOMPARE(grid->cellText(4, 1), QStringLiteral("Wheat"));
        QCOMPARE(caption(child<QAction>(*w, "N7")), QStringLiteral("New complex"));
        QCOMPARE(gridPrice(*w)->cellText(2, 0), QStringLiteral("End products"));
        QCOMPARE(inspector(*w, "InsDetals")->caption(0), QStringLiteral("Sunlight in the sector"));
    }

    void panelsDoNotScrollSideways()
    {
        // At the default panel widths the values stay in view beside their captions.
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::Bakery, 1);
        for (const char *name : {"InsFabs", "InsDetals", "InsPrice"}) {
            ui::Inspector *ins = inspector(*w, name);
            QVERIFY(ins->itemCount() > 0);
            // QTRY gives each inspector time to lay out before its horizontal scroll range is
            // read; a range of 0 means nothing is hidden sideways.
            QTRY_COMPARE(ins->horizontalScrollBar()->maximum(), 0);
        }
    }

    void layoutAndSettings()
    {
        // Written before the window opens, these sizes are what the window lays itself out with.
        settings::write(settings::CalcGridPriceHeight, 250);
        settings::write(settings::CalcPanFabsWidth, 300);
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        QWidget *panPrice = child<QWidget>(*w, "PanPrice");
        QCOMPARE(gridPrice(*w)->height(), 250);
        QCOMPARE(panPrice->height(), 250);
        QCOMPARE(child<QWidget>(*w, "PanFabs")->width(), 300);

        // Moving either splitter keeps the economics grid and the prices panel equally high.
        auto *splitter3 = child<QSplitter>(*w, "Splitter3");
        // Both splitters are set from the first splitter's total, leaving 180 and then 200 pixels
        // for the lower pane; either move must bring the economics grid and the prices panel to
        // the same height.
        const int total = splitter3->sizes().value(0) + splitter3->sizes().value(1);
        splitter3->setSizes({total - 180, 180});
        QTRY_COMPARE(panPrice->height(), 180);
        auto *splitter2 = child<QSplitter>(*w, "Splitter2");
        splitter2->setSizes({total - 200, 200});
        QTRY_COMPARE(gridPrice(*w)->height(), 200);

        // Sizes are written at close; the node of saved complexes only while it exists.
        w->close();
        // The read-back shows the last splitter height, 200, was written when the window closed,
        // and the untouched catalogue width kept its 300.
        QCOMPARE(settings::read(settings::CalcGridPriceHeight), 200);
        QCOMPARE(settings::read(settings::CalcPanFabsWidth), 300);
        // No saved-complexes node exists in this run, so the frmCalc section gains no PTree key.
        QVERIFY(!IniFile(settings::filePath()).hasKey(QStringLiteral("frmCalc"), QStringLiteral("PTree")));
    }

    // The catalogue, the details and the prices have a line between captions and
    // values that the player moves, each kept in the settings file.
    void captionDividersMove()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::Bakery, 1);
        ui::Inspector *fabs = inspector(*w, "InsFabs");
        QVERIFY(fabs->hasGridLines());
        // Before any drag the catalogue divider stands at its setting's default, so the later
        // reads of 200 and 120 show the drags took effect.
        QCOMPARE(fabs->captionWidth(), settings::CalcPanFabsSplitterPosition.defaultValue);
        dragDivider(fabs, 200);
        QCOMPARE(fabs->captionWidth(), 200);
        for (const char *name : {"InsDetals", "InsPrice"}) {
            ui::Inspector *ins = inspector(*w, name);
            dragDivider(ins, 120);
            QCOMPARE(ins->captionWidth(), 120);
        }
        w->close();
        // Each inspector has its own setting; all three are written when the window closes and
        // read back by the second window.
        QCOMPARE(settings::read(settings::CalcPanFabsSplitterPosition), 200);
        QCOMPARE(settings::read(settings::CalcPanDetalsSplitterPosition), 120);
        QCOMPARE(settings::read(settings::CalcPanPriceSplitterPosition), 120);
        auto again = openWindow(shell);
        QCOMPARE(inspector(*again, "InsFabs")->captionWidth(), 200);
        QCOMPARE(inspector(*again, "InsDetals")->captionWidth(), 120);
        QCOMPARE(inspector(*again, "InsPrice")->captionWidth(), 120);
    }

    // At the default window size the economics columns show their headers and
    // figures whole, in either language.
    void economicsFitTheDefaultSize_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Russian") << QStringLiteral("RUS");
        QTest::newRow("English") << QStringLiteral("ENG");
    }
    void economicsFitTheDefaultSize()
    {
        QFETCH(QString, language);
        FakeShell shell;
        openFixture(shell);
        shell.language = language;
        // The planner maximised in the main window of 1235 × 726.
        TfrmCalc w(shell);
        w.resize(1235, 687);
        w.show();
        w.activated();
        // Three stations give more than ten economics rows, enough to fill several sections.
        addByCatalogue(w, fx::Bakery, 1);
        addByCatalogue(w, fx::WheatFarm, 1);
        addByCatalogue(w, fx::CrystalFab, 1);
        const ui::Grid *grid = gridPrice(w);
        QVERIFY(grid->rowCount() > 10);
        // Columns 3 to 6 hold the figures; any cell whose cut-off text is non-empty shows only
        // part of its text, and the failure names the whole text.
        for (int row = 0; row < grid->rowCount(); ++row) {
            for (int column = 3; column <= 6; ++column) {
                if (!grid->cutOffText(column, row).isEmpty())
                    QFAIL(qPrintable(QStringLiteral("cut: %1").arg(grid->cellText(column, row))));
            }
        }
    }
};

KORVALT_TEST_MAIN(TestCalcPanels)
#include "tst_calcpanels.moc"

/*
 * Drives the planner window TfrmCalc through a FakeShell that has opened a fresh copy of the
 * planner fixture, then checks what the window shows against the COMPLEX, PRICE and FABS_ID tables
 * and the stored settings. Each test slot builds its own shell and window, finds widgets by their
 * object names through child(), and acts through key clicks, popup actions and emitted inspector
 * signals. init() resets the profile before every slot, so settings written by one slot never
 * reach the next. ScriptedDialogs answers message and input boxes in the order they were queued.
 * UrlCatcher takes the report's file URL in place of the desktop.
 */
#include "ComplexFixture.h"
#include "base/Database.h"
#include "base/IniFile.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "planner/Calc.h"
#include "planner/Money.h"
#include "support/FakeShell.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "ui/Grid.h"
#include "ui/Inspector.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSplitter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace korvalt;
using korvalt::test::FakeShell;
using korvalt::test::ScriptedDialogs;
namespace fx = korvalt::test;

namespace {

// A copy of the small planner fixture, opened by the shell.
void openFixture(FakeShell &shell)
{
    QString path;
    {
        // The fixture lives only inside this block: its file path is kept, and the shell opens
        // that path after the fixture object is gone.
        fx::ComplexFixture fixture;
        path = fixture.db.filePath();
    }
    // QVERIFY returns from this helper only, so a failed open does not stop the calling slot by
    // itself; that slot's own checks then fail.
    QVERIFY(shell.openFile(path));
}

std::unique_ptr<TfrmCalc> openWindow(FakeShell &shell)
{
    // Each window gets the same 1200 × 800 size, so layout checks do not depend on the screen.
    auto window = std::make_unique<TfrmCalc>(shell);
    window->resize(1200, 800);
    window->show();
    // activated() is called by hand after show(). Slots call it again to make the window read the
    // database anew after they edit tables directly.
    window->activated();
    return window;
}

template <typename T> T *child(const QWidget &window, const char *name)
{
    // Looks up the object name recursively among all descendants, so actions and splitters are
    // found as well as widgets.
    T *found = window.findChild<T *>(QLatin1String(name));
    // qFatal ends the whole run when a name is missing, so callers never check for null.
    if (!found)
        qFatal("no child %s", name);
    return found;
}

ui::Grid *gridComplex(const QWidget &w)
{
    // GridComplex lists the stations by section; GridPrice holds the economics. The slots below
    // address both by column and row.
    return child<ui::Grid>(w, "GridComplex");
}
ui::Grid *gridPrice(const QWidget &w)
{
    return child<ui::Grid>(w, "GridPrice");
}
ui::Inspector *inspector(const QWidget &w, const char *name)
{
    return child<ui::Inspector>(w, name);
}

// The caption of a popup item without the shortcut shown beside it.
QString caption(const QAction *action)
{
    // section() keeps the text before the first tab, or the whole text when there is no tab.
    return action->text().section(QLatin1Char('\t'), 0, 0);
}

// Grid::cellText takes the column first and the row second, here and in every call below.
QStringList columnTexts(const ui::Grid *grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row)
        texts << grid->cellText(column, row);
    return texts;
}

// Returns the first item, in inspector order, whose tag string equals tag, or -1 when none does.
// Numeric ids are passed as QString::number text because tags compare as strings.
int itemByTag(const ui::Inspector *ins, const QString &tag)
{
    for (int i = 0; i < ins->itemCount(); ++i) {
        if (ins->tagString(i) == tag)
            return i;
    }
    return -1;
}

// Same search as itemByTag but on the shown caption, which suits saved complexes that are listed
// by name.
int itemByCaption(const ui::Inspector *ins, const QString &text)
{
    for (int i = 0; i < ins->itemCount(); ++i) {
        if (ins->caption(i) == text)
            return i;
    }
    return -1;
}

int count(FakeShell &shell, const QString &sql, const QVariantList &values = {})
{
    // The first value of the first row the query returns, turned into an int by intOr0. It serves
    // both count(*) queries and single column values such as COL_VO_FABRIC or PRICE_FAB.
    return intOr0(scalar(shell.database(), sql, values));
}

// Adds stations through the catalogue item of the type, as a double-click does.
void addByCatalogue(QWidget &w, int fabsId, int stations)
{
    // The catalogue items carry the FABS_ID id as their tag.
    ui::Inspector *ins = inspector(w, "InsFabs");
    const int item = itemByTag(ins, QString::number(fabsId));
    QVERIFY(item >= 0);
    // The count is written into the item before the signal is emitted, because the window reads
    // the item's value when it handles the double-click.
    ins->setValue(item, QString::number(stations));
    // Emitting the signal directly skips the mouse, so the race node does not need to be expanded
    // first.
    Q_EMIT ins->itemDoubleClicked(item);
}

int rowWith(const ui::Grid *grid, int column, const QString &prefix)
{
    // Matches on a prefix, so "3x" or "1x Аргон Пшеничная ферма" find a row whatever follows it.
    // The first match wins, and -1 means no row matched.
    for (int row = 0; row < grid->rowCount(); ++row) {
        if (grid->cellText(column, row).startsWith(prefix))
            return row;
    }
    return -1;
}

QString money(double value)
{
    // Uses the same numberText and system locale as the window, so expected figures match its
    // formatting on any machine locale.
    return planner::numberText(value, QLocale::system());
}

// The count box of a catalogue type, its race opened.
QSpinBox *countBox(QWidget &w, int fabsId, int *item)
{
    ui::Inspector *ins = inspector(w, "InsFabs");
    *item = itemByTag(ins, QString::number(fabsId));
    // The race node is expanded first so the type's row is shown with its editor.
    ins->setItemExpanded(ins->parentItem(*item), true);
    // qobject_cast yields null when the value widget is not a QSpinBox; the callers check that
    // with QVERIFY.
    return qobject_cast<QSpinBox *>(ins->valueWidget(*item));
}

// Drags the line between an inspector's captions and values to x.
void dragDivider(ui::Inspector *ins, int x)
{
    // The press lands one pixel left of the current caption width, on the divider, at y 5, inside
    // the first row.
    const QPoint from(ins->captionWidth() - 1, 5);
    QTest::mousePress(ins->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(ins->viewport(), QPoint(x, 5));
    // Releasing at x finishes the drag; the callers then read captionWidth() to see where the
    // divider stopped.
    QTest::mouseRelease(ins->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
}

// The report the window writes, caught before the desktop would open it.
QString writeReport(QWidget &w, QUrl *opened = nullptr);

} // namespace

// Receives the report's URL in place of the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Stays an empty URL when the handler is never called, which the callers use to check that
    // nothing was opened.
    QUrl opened;
    // Q_INVOKABLE is needed because QDesktopServices calls the handler by its method name through
    // the meta-object system.
    Q_INVOKABLE void open(const QUrl &url) { opened = url; }
};

namespace {
QString writeReport(QWidget &w, QUrl *opened)
{
    UrlCatcher catcher;
    // The handler covers the "file" scheme only, and only around the Shift+R click.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QTest::keyClick(gridComplex(w), Qt::Key_R, Qt::ShiftModifier);
    // Unset at once, so later slots and other code get the normal desktop handling again.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    if (opened)
        *opened = catcher.opened;
    // Reads X3report.txt from the Documents folder whatever the window did, and returns an empty
    // string when that file cannot be opened.
    QFile file(joinPath(documentsDir(), QStringLiteral("X3report.txt")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

class TestCalc : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test slot. Grouping, sort order, splitter sizes and the saved-complexes
    // node are all kept in settings, so the reset keeps slots independent of their order.
    void init() { fx::resetProfile(); }

    // The catalogue of the fixture: races in id order, each with the types that have a
    // cycle, by name and then power class. Split has no types and the player (13)
    // none; the hub has no cycle; types 61 and 62 lack their name and their race.
    void catalogueOfTheFixture()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        // A fresh window over the fixture shows the new-complex title and empty station and
        // economics grids.
        QCOMPARE(w->windowTitle(), QStringLiteral("Новый комплекс"));
        QCOMPARE(gridComplex(*w)->rowCount(), 0);
        QCOMPARE(gridPrice(*w)->rowCount(), 0);
        const ui::Inspector *ins = inspector(*w, "InsFabs");
        QStringList items;
        // Top-level items (parent -1) are race nodes of Text kind. Every other item is a type with
        // a spin box that starts at 1 and ranges from 1 to 10000.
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
            // Type lines are indented and carry their tag and race, so one list comparison checks
            // names, ids, grouping and order together.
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
        // The value is set to 3 after the race is expanded, the way a player would type it.
        ins->setValue(item, QStringLiteral("3"));

        Q_EMIT ins->itemDoubleClicked(item);
        // One double-click writes one COMPLEX row with COL_VO_FABRIC 3, and the count box goes
        // back to 1.
        QCOMPARE(count(shell, "SELECT COL_VO_FABRIC FROM COMPLEX WHERE ID_FABS = ?", {int(fx::Bakery)}), 3);
        QCOMPARE(ins->value(item), QStringLiteral("1"));

        // Double-clicking a race node adds nothing.
        Q_EMIT ins->itemDoubleClicked(race);
        // Still one row: the bakery row added above and nothing for the race node.
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX"), 1);

        // The bakery eats wheat: wheat farms move to the second section.
        addByCatalogue(*w, fx::WheatFarm, 2);
        const ui::Grid *grid = gridComplex(*w);
        // Row 0 of the name column is always the end-products section header, which is why the
        // station rows below are checked to be above 0.
        QCOMPARE(columnTexts(grid, 3).mid(0, 1), QStringList{"Фабрики конечных продуктов"});
        const int bakery = rowWith(grid, 3, "3x Аргон Пекарня кахуны");
        const int farms = rowWith(grid, 3, "2x Аргон Пшеничная ферма M");
        const int second = rowWith(grid, 3, "Фабрики промежуточных продуктов");
        // The farms come after the intermediate header, and that header comes after the bakery.
        QVERIFY(bakery > 0 && bakery < second && second < farms);
        // The farm row shows the cycle in column 5, its output per cycle in column 6 (2 farms × 10
        // wheat = 20) and the ware id 3001 in column 8. The same 3001 tags wheat in the prices
        // inspector.
        QCOMPARE(grid->cellText(5, farms), QStringLiteral("00:02:00"));
        QCOMPARE(grid->cellText(6, farms), QStringLiteral("20"));
        QCOMPARE(grid->cellText(8, farms), QStringLiteral("3001"));
        // Column 0 holds the COMPLEX row's ID, the key later slots use to find rows again.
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
        // Clearing the spin box's line edit leaves no number in it before Return is pressed.
        spin->findChild<QLineEdit *>()->clear();
        QTest::keyClick(spin, Qt::Key_Return);
        // An emptied box still adds one station, and the box shows 1 again afterwards.
        QCOMPARE(count(shell, "SELECT COL_VO_FABRIC FROM COMPLEX WHERE ID_FABS = ?", {int(fx::WheatFarm)}),
                 1);
        QCOMPARE(ins->value(item), QStringLiteral("1"));
    }

    void economicsOfSmallComplex()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::WheatFarm, 1);
        const ui::Grid *grid = gridPrice(*w);
        // Wheat: 10 per 2 minutes at 30 Cr; energy: 30 per 2 minutes bought at 16 Cr.
        const int wheat = rowWith(grid, 2, "Пшеница");
        // Wheat per hour: 10 per 120 s gives 300, and 300 × 30 Cr gives 9000 income in column 6.
        // Column 4 of the energy row shows 900 per hour consumed, and 900 × 16 Cr gives 14400 cost
        // in column 5.
        QCOMPARE(grid->cellText(3, wheat), money(300));
        QCOMPARE(grid->cellText(6, wheat), money(9000));
        QCOMPARE(grid->cellText(7, wheat), QStringLiteral("1"));
        const int energy = rowWith(grid, 2, "Энергетические элементы");
        QCOMPARE(grid->cellText(4, energy), money(900));
        QCOMPARE(grid->cellText(5, energy), money(14400));
        // With only a farm there is an end-products section and no intermediate one.
        QCOMPARE(columnTexts(grid, 2).filter("Конечные продукты").size(), 1);
        QCOMPARE(columnTexts(grid, 2).filter("Промежуточные продукты").size(), 0);
        const int profit = rowWith(grid, 2, "Прибыль:");
        // 9000 income against 14400 cost gives a loss, shown as text in its own colour instead of
        // a figure.
        QCOMPARE(grid->cellText(3, profit), QStringLiteral("Убыточно"));
        QCOMPARE(grid->cellColor(3, profit), ui::fromBgr(0x0000FF));
        const int factories = rowWith(grid, 2, "Стоимость фабрик");
        // The factory cost line counts the stations (1) and prices them at 1000.
        QCOMPARE(grid->cellText(2, factories), QStringLiteral("Стоимость фабрик (1 шт.):"));
        QCOMPARE(grid->cellText(3, factories), money(1000) + " кр.");
        // A loss also means no payback time.
        QCOMPARE(grid->cellText(3, rowWith(grid, 2, "Время окупаемости:")), QStringLiteral("Не окупаемо"));
    }

    void priceEditWritesAndRefills()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::WheatFarm, 1);
        ui::Inspector *ins = inspector(*w, "InsPrice");
        // Item 0 is the end-products header; wheat is found by its ware id tag 3001.
        QCOMPARE(ins->caption(0), QStringLiteral("Цены на конечные продукты"));
        const int wheat = itemByTag(ins, QStringLiteral("3001"));
        QCOMPARE(ins->caption(wheat), QStringLiteral("Пшеница"));
        // The wheat spin box ranges from 15 to 60 around its price of 30.
        QCOMPARE(ins->spinMinimum(wheat), 15);
        QCOMPARE(ins->spinMaximum(wheat), 60);

        auto *spin = qobject_cast<QSpinBox *>(ins->valueWidget(wheat));
        // One step raises 30 to 31; the new price goes straight to PRICE and the economics grid
        // shows 300 × 31.
        spin->stepBy(1);
        QCOMPARE(count(shell, "SELECT PRICE_WARE FROM PRICE WHERE ID_WARE = 3001"), 31);
        const ui::Grid *grid = gridPrice(*w);
        QCOMPARE(grid->cellText(6, rowWith(grid, 2, "Пшеница")), money(300 * 31));

        // Filling never writes, not even a stored price outside the range.
        exec(shell.database(), "UPDATE PRICE SET PRICE_WARE = 5 WHERE ID_WARE = 3001");
        // The window reads prices again, and the items are looked up again afterwards.
        w->activated();
        const int again = itemByTag(ins, QStringLiteral("3001"));
        // The box shows 5 and PRICE still holds 5, so refilling the box did not clamp the stored
        // price to the range.
        QCOMPARE(ins->value(again), QStringLiteral("5"));
        QCOMPARE(count(shell, "SELECT PRICE_WARE FROM PRICE WHERE ID_WARE = 3001"), 5);

        // The popup's reset puts every price back to its average.
        QAction *reset = child<QAction>(*w, "N4");
        // N4 is found by object name and identified by its caption before it is triggered.
        QCOMPARE(caption(reset), QStringLiteral("Сбросить все цены"));
        reset->trigger();
        // The reset brings wheat back to 30, in PRICE, in the box and in the income of 9000.
        QCOMPARE(count(shell, "SELECT PRICE_WARE FROM PRICE WHERE ID_WARE = 3001"), 30);
        QCOMPARE(ins->value(itemByTag(ins, QStringLiteral("3001"))), QStringLiteral("30"));
        QCOMPARE(grid->cellText(6, rowWith(grid, 2, "Пшеница")), money(9000));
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
        // N1 names one station and N2 the whole row of three, both with the row's race and type
        // name.
        QCOMPARE(caption(n1), QStringLiteral("Удалить 1x Аргон Пекарня кахуны"));
        QCOMPARE(caption(n2), QStringLiteral("Удалить 3x Аргон Пекарня кахуны"));

        // Removing one leaves COL_VO_FABRIC at 2, and PRICE_FAB follows the count: two bakeries
        // cost 4000, 2000 each.
        n1->trigger();
        QCOMPARE(count(shell, "SELECT COL_VO_FABRIC FROM COMPLEX WHERE ID_FABS = ?", {int(fx::Bakery)}), 2);
        QCOMPARE(count(shell, "SELECT PRICE_FAB FROM COMPLEX WHERE ID_FABS = ?", {int(fx::Bakery)}), 4000);

        // Delete on one highlighted row asks; No keeps it, Yes deletes the row.
        grid->selectRow(rowWith(grid, 3, "2x"));
        // Queued before the Delete key: answered No, with the exact text that names the row.
        dialogs.expectMessage(MsgAnswer::No, "Действительно удалить все станции\n2x Аргон Пекарня кахуны?");
        QTest::keyClick(grid, Qt::Key_Delete);
        // The box itself defaults to No, so a stray Enter keeps the row.
        QCOMPARE(dialogs.last().defaultAnswer, std::optional<MsgAnswer>(MsgAnswer::No));
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX WHERE ID_FABS = ?", {int(fx::Bakery)}), 1);
        // The second Delete gets Yes; the expected text here is the question's start only.
        dialogs.expectMessage(MsgAnswer::Yes, "Действительно удалить все станции");
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX WHERE ID_FABS = ?", {int(fx::Bakery)}), 0);
        // The bakery row is gone from the grid as well as from COMPLEX.
        QCOMPARE(rowWith(grid, 3, "2x"), -1);

        // The last station: the complex goes, "free" stays current and empty.
        grid->selectRow(rowWith(grid, 3, "1x"));
        // Shift+Minus on it removes that station, which empties COMPLEX and PRICE. The grid has no
        // rows, not even headers, and the shell stays on "free".
        QTest::keyClick(grid, Qt::Key_Minus, Qt::ShiftModifier);
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX"), 0);
        QCOMPARE(count(shell, "SELECT count(*) FROM PRICE"), 0);
        QCOMPARE(grid->rowCount(), 0);
        QCOMPARE(shell.complex, QStringLiteral("free"));
        // Both queued answers were used, so each Delete asked exactly once.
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
        // The yield column (7) is editable only while a mine row is selected, and not on a farm
        // row.
        QVERIFY(!grid->isColumnEditable(7));
        const int mine = rowWith(grid, 3, "1x Аргон Рудная шахта M");
        grid->selectRow(mine);
        QVERIFY(grid->isColumnEditable(7));
        // A new mine starts with yield 26.
        QCOMPARE(grid->cellText(7, mine), QStringLiteral("26"));

        // Counts every finished edit, refused ones included.
        QSignalSpy edits(grid, &ui::Grid::cellEdited);
        const auto typeYield = [grid](int row, const QString &text) {
            // Opens the cell editor on column 7 of the given row and finds the QLineEdit it puts
            // in the viewport.
            grid->setCurrentIndex(grid->model()->index(row, 7));
            grid->edit(grid->model()->index(row, 7));
            auto *editor = grid->viewport()->findChild<QLineEdit *>();
            QVERIFY(editor);
            editor->setText(text);
            QTest::keyClick(editor, Qt::Key_Return);
            // Events are processed, and deferred deletes run, so the closed editor is destroyed
            // before the next call looks for a QLineEdit again.
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        // 40: step 6 × 100 div 41 + 1 = 15 s, four steps a cycle of 60 s.
        typeYield(mine, QStringLiteral("40.7"));
        const int id = grid->cellText(0, mine).toInt();
        QCOMPARE(count(shell, "SELECT ASTEROID FROM COMPLEX WHERE ID = ?", {id}), 40);
        QCOMPARE(grid->cellText(5, mine), QStringLiteral("00:01:00"));
        // The mine then makes 32 a cycle; with one cycle a minute the economics show 32 × 60 =
        // 1920 ore per hour.
        QCOMPARE(grid->cellText(6, mine), QStringLiteral("32"));
        const ui::Grid *economics = gridPrice(*w);
        QCOMPARE(economics->cellText(3, rowWith(economics, 2, "Руда")), money(32 * 60));

        // A negative yield is refused: nothing changes.
        typeYield(mine, QStringLiteral("-5"));
        // The negative edit was still emitted, so two edits in all, yet ASTEROID and the cell stay
        // at 40.
        QCOMPARE(edits.size(), 2);
        QCOMPARE(count(shell, "SELECT ASTEROID FROM COMPLEX WHERE ID = ?", {id}), 40);
        QCOMPARE(grid->cellText(7, mine), QStringLiteral("40"));
    }

    void sectorFromPicker()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::SolarM, 1);
        addByCatalogue(*w, fx::WheatFarm, 1);
        ui::Inspector *details = inspector(*w, "InsDetals");
        // Before a sector is chosen, the details show the plain sunlight caption and level 150.
        QCOMPARE(details->caption(0), QStringLiteral("Освещенность в секторе"));
        QCOMPARE(details->value(1), QStringLiteral("150"));
        int answer = 1;
        // The picker lambda captures answer by reference, so later changes to answer change what
        // each pick returns.
        w->setSectorPicker([&answer](ShellContext &, QWidget *) { return answer; });

        // Argon Prime has 300 % sunlight: every row takes the sector, the plant the level-3 cycle.
        QTest::keyClick(gridComplex(*w), Qt::Key_L, Qt::ShiftModifier);
        // Shift+L with answer 1 stores sector 1 on both rows, not only on the plant.
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX WHERE SECTOR = 1"), 2);
        // The solar plant's stored cycle becomes 00:01:40 at 300 % sunlight.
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
        // Picking a level in the details combo resets SECTOR to 0 on every row and gives the plant
        // a cycle of 00:04:00.
        combo->setCurrentIndex(1);
        // QTRY_COMPARE keeps processing events until the stored rows change, in case the combo's
        // change is handled later.
        QTRY_COMPARE(count(shell, "SELECT count(*) FROM COMPLEX WHERE SECTOR = 0"), 2);
        QCOMPARE(scalar(shell.database(), "SELECT CICL FROM COMPLEX WHERE ID_FABS = ?", {int(fx::SolarM)})
                     .toString(),
                 QStringLiteral("00:04:00"));
        QTRY_COMPARE(details->caption(0), QStringLiteral("Освещенность в секторе"));
        QVERIFY(dialogs.allUsed());
    }

    void groupingToggleIsStored()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::OreMine, 2);
        ui::Grid *grid = gridComplex(*w);
        // Two ore mines start as two plain rows; no row id reads "group".
        QCOMPARE(columnTexts(grid, 0).filter("group").size(), 0);
        grid->selectRow(1);
        // Clicking the mine row's name cell makes N8 visible.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(1, 3)).center());
        QAction *n8 = child<QAction>(*w, "N8");
        QVERIFY(n8->isVisible());
        QCOMPARE(caption(n8), QStringLiteral("Сгруппировать шахты"));
        n8->trigger();
        // N8 writes the grouping setting at once.
        QVERIFY(settings::read(settings::CalcGroupMines));
        // N15 stores ASTEROID as the sort order for mines.
        child<QAction>(*w, "N15")->trigger();
        QCOMPARE(settings::read(settings::CalcSortMines), QStringLiteral("ASTEROID"));
        const int group = rowWith(grid, 0, "group");
        QVERIFY(group > 0);
        // The group row sums the two mines: "2x" in the name column, "группировка" in the cycle
        // column and yields 26 + 26 = 52.
        QCOMPARE(grid->cellText(3, group), QStringLiteral("2x Рудная шахта M"));
        QCOMPARE(grid->cellText(5, group), QStringLiteral("группировка"));
        QCOMPARE(grid->cellText(7, group), QStringLiteral("52"));

        // Stored at once: a new window starts grouped; Shift+G switches back.
        auto second = openWindow(shell);
        QVERIFY(rowWith(gridComplex(*second), 0, "group") > 0);
        // Shift+G turns grouping off, both in the setting and in that window's grid.
        QTest::keyClick(gridComplex(*second), Qt::Key_G, Qt::ShiftModifier);
        QVERIFY(!settings::read(settings::CalcGroupMines));
        QCOMPARE(rowWith(gridComplex(*second), 0, "group"), -1);
    }

    void englishCaptions()
    {
        FakeShell shell;
        openFixture(shell);
        // The language is set before the window is built, so every caption is created in English.
        shell.language = QStringLiteral("ENG");
        auto w = openWindow(shell);
        QCOMPARE(w->windowTitle(), QStringLiteral("New complex"));
        ui::Inspector *ins = inspector(*w, "InsFabs");
        QCOMPARE(ins->caption(0), QStringLiteral("Argon"));
        QCOMPARE(ins->caption(itemByTag(ins, QString::number(fx::WheatFarm))),
                 QStringLiteral("Wheat Farm M"));
        addByCatalogue(*w, fx::WheatFarm, 2);
        const ui::Grid *grid = gridComplex(*w);
        // Row 0 is the English section header and row 1 the two farms with their ware.
        QCOMPARE(grid->cellText(3, 0), QStringLiteral("End product factories"));
        QCOMPARE(grid->cellText(3, 1), QStringLiteral("2x Argon Wheat Farm M"));
        QCOMPARE(grid->cellText(4, 1), QStringLiteral("Wheat"));
        // N7 is the popup's new-complex action.
        QCOMPARE(caption(child<QAction>(*w, "N7")), QStringLiteral("New complex"));
        QCOMPARE(gridPrice(*w)->cellText(2, 0), QStringLiteral("End products"));
        QCOMPARE(inspector(*w, "InsDetals")->caption(0), QStringLiteral("Sunlight in the sector"));
    }

    void saveRenameDelete()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::WheatFarm, 1);
        ui::Grid *grid = gridComplex(*w);
        ScriptedDialogs dialogs;

        // The offered name is refused; a name with a quote is taken as typed.
        dialogs.expectInput(QStringLiteral("Новый комплекс"));
        // The first name offered is refused with a message, and the complex stays "free".
        dialogs.expectMessage(MsgAnswer::Ok, "Такое название уже есть!");
        QTest::keyClick(grid, Qt::Key_S, Qt::ShiftModifier);
        QCOMPARE(shell.complex, QStringLiteral("free"));
        // A name with a quote is saved as typed. The rows move from "free" to the new name, and
        // PRICE gets two rows for it (wheat and energy).
        dialogs.expectInput(QStringLiteral("O'Neil"));
        QTest::keyClick(grid, Qt::Key_S, Qt::ShiftModifier);
        QCOMPARE(shell.complex, QStringLiteral("O'Neil"));
        QCOMPARE(w->windowTitle(), QStringLiteral("O'Neil"));
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX WHERE COMPLEX_NAME = 'free'"), 0);
        QCOMPARE(count(shell, "SELECT count(*) FROM PRICE WHERE COMPLEX_NAME = ?", {"O'Neil"}), 2);
        // Saving rebuilds the shell's menu once.
        QCOMPARE(shell.menuRebuilds, 1);
        ui::Inspector *ins = inspector(*w, "InsFabs");
        const int saved = itemByCaption(ins, QStringLiteral("O'Neil"));
        // The saved complex is listed in the catalogue under a node captioned "Игрок", with the
        // tag "Player".
        QCOMPARE(ins->tagString(saved), QStringLiteral("Player"));
        QCOMPARE(ins->caption(ins->parentItem(saved)), QStringLiteral("Игрок"));

        // Coming back with the node of saved complexes open selects the current one.
        settings::write(settings::CalcPTree, true);
        w->activated();
        QCOMPARE(ins->selectedItem(), itemByCaption(ins, QStringLiteral("O'Neil")));
        QVERIFY(rowWith(grid, 3, "1x Аргон Пшеничная ферма M") > 0);

        // The new-complex command on a saved complex shows "free" as it was; picking
        // the saved complex in the catalogue opens it again.
        QTest::keyClick(grid, Qt::Key_N, Qt::ShiftModifier);
        QCOMPARE(shell.complex, QStringLiteral("free"));
        QCOMPARE(grid->rowCount(), 0);
        // Selecting the saved item opens it again with its farm row.
        ins->selectItem(saved);
        QCOMPARE(shell.complex, QStringLiteral("O'Neil"));
        QVERIFY(rowWith(grid, 3, "1x Аргон Пшеничная ферма M") > 0);

        // Deleting asks, then "free" is current again and the node is gone.
        dialogs.expectMessage(MsgAnswer::Yes, "Вы действительно хотите удалить весь комплекс?");
        // Shift+Delete asks about the whole complex; the box defaults to No.
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(dialogs.last().defaultAnswer, std::optional<MsgAnswer>(MsgAnswer::No));
        // The new-complex command on "free" asks before it empties it.
        dialogs.expectMessage(MsgAnswer::No, "Комплекс не сохранен, данные будут утеряны.\nПродолжить?");
        child<QAction>(*w, "N7")->trigger();
        QCOMPARE(dialogs.last().defaultAnswer, std::optional<MsgAnswer>(MsgAnswer::No));
        QCOMPARE(shell.complex, QStringLiteral("free"));
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX"), 0);
        QCOMPARE(count(shell, "SELECT count(*) FROM PRICE"), 0);
        // With no saved complex left, the node tagged Ptree is gone from the catalogue.
        QCOMPARE(itemByTag(ins, QStringLiteral("Ptree")), -1);
        // The delete rebuilds the menu a second time.
        QCOMPARE(shell.menuRebuilds, 2);
        QVERIFY(dialogs.allUsed());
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
        // Keypad plus adds one station to the row; the selection follows it to the row now named
        // "2x".
        QTest::keyClick(grid, Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(count(shell, "SELECT COL_VO_FABRIC FROM COMPLEX WHERE ID_FABS = ?", {int(fx::WheatFarm)}),
                 2);
        QCOMPARE(grid->selectedRow(), rowWith(grid, 3, "2x Аргон Пшеничная ферма M"));

        // Several highlighted rows: one question for all of them.
        grid->selectRow(rowWith(grid, 3, "1x Аргон Пекарня кахуны"));
        // Two rows are highlighted: the bakery by selectRow and the crystal factory added to the
        // selection.
        grid->setRowSelected(rowWith(grid, 3, "1x Аргон Кристальная фабрика"), true);
        ScriptedDialogs dialogs;
        // One question covers all highlighted rows; it defaults to No and is answered Yes.
        dialogs.expectMessage(MsgAnswer::Yes, "Действительно удалить все выделенные станции?");
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(dialogs.last().defaultAnswer, std::optional<MsgAnswer>(MsgAnswer::No));
        // Only the farm row is left, with two PRICE rows.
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
            // Collects the row IDs in ID order while every row has COL_VO_FABRIC 1. A row with
            // another count turns the result into a one-item "count N" list, so the comparisons
            // fail and show that count.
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
        // Column 0 holds the COMPLEX ID, so findRow locates a mine by its ID.
        const int first = grid->findRow(0, two[0]);
        QCOMPARE(grid->cellText(3, first), QStringLiteral("1x Аргон Рудная шахта M"));

        grid->selectRow(first);
        QTest::keyClick(grid, Qt::Key_Plus, Qt::KeypadModifier);
        const QStringList three = mineIds();
        // Plus added a third mine as a new row of count 1. The first two IDs are unchanged and the
        // selection stays on the first.
        QCOMPARE(three.size(), 3);
        QCOMPARE(three.mid(0, 2), two);
        QCOMPARE(grid->cellText(0, grid->selectedRow()), two[0]);

        QTest::keyClick(grid, Qt::Key_Minus, Qt::KeypadModifier);
        // Minus removed the first mine, and the selection moved to the row of the second ID.
        QCOMPARE(mineIds(), three.mid(1));
        QCOMPARE(grid->cellText(0, grid->selectedRow()), two[1]);

        // Shift+G groups the two remaining mines into one "group" row.
        QTest::keyClick(grid, Qt::Key_G, Qt::ShiftModifier);
        const int group = grid->findRow(0, QStringLiteral("group"));
        QCOMPARE(grid->cellText(3, group), QStringLiteral("2x Рудная шахта M"));
        grid->selectRow(group);
        // Counts model resets, to show that neither key rebuilds the grid while the group row is
        // selected.
        QSignalSpy rebuilds(grid->model(), &QAbstractItemModel::modelReset);
        ScriptedDialogs dialogs; // no box either
        QTest::keyClick(grid, Qt::Key_Plus, Qt::KeypadModifier);
        QTest::keyClick(grid, Qt::Key_Minus, Qt::KeypadModifier);
        // Neither key changed the rows, rebuilt the model, moved the selection or showed a box.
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
        // Fails unless the last action reset each grid's model exactly once, then clears both
        // spies for the next action.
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
        // The picker returns sector 1 without asking.
        w->setSectorPicker([](ShellContext &, QWidget *) { return 1; });
        QTest::keyClick(grid, Qt::Key_L, Qt::ShiftModifier);
        once("sector");
        QTest::keyClick(grid, Qt::Key_G, Qt::ShiftModifier);
        // Shift+G without mines leaves the grid alone; the spies keep their zero counts for the
        // activation that follows.
        QCOMPARE(complexResets.count(), 0); // no mines: nothing to group
        w->activated();
        once("activation");
        ScriptedDialogs dialogs;
        // Yes is queued with no expected text, so any question text is accepted.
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
        // The error box is answered Ok, and the type with a zero cycle never reaches COMPLEX.
        dialogs.expectMessage(MsgAnswer::Ok);
        addByCatalogue(*w, fx::ZeroCycleType, 1);
        QCOMPARE(dialogs.last().icon, MsgIcon::Error);
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX"), 0);

        // A stored row with a broken cycle: the stations still show, the economics report the error.
        addByCatalogue(*w, fx::WheatFarm, 1);
        // Breaks the stored cycle of the farm row directly.
        exec(shell.database(), "UPDATE COMPLEX SET CICL = '00:00:00'");
        dialogs.expectMessage(MsgAnswer::Ok);
        w->activated();
        QCOMPARE(dialogs.last().icon, MsgIcon::Error);
        // On activation the error box shows, the station grid still lists the farm, and the
        // economics grid stays empty.
        QVERIFY(rowWith(gridComplex(*w), 3, "1x Аргон Пшеничная ферма M") > 0);
        QCOMPARE(gridPrice(*w)->rowCount(), 0);
        QVERIFY(dialogs.allUsed());
    }

    void panelsDoNotScrollSideways()
    {
        // At the default panel widths the values stay in view beside their captions.
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::Bakery, 1);
        // Checks all three inspectors; the bakery add gives the prices and details items to show.
        for (const char *name : {"InsFabs", "InsDetals", "InsPrice"}) {
            ui::Inspector *ins = inspector(*w, name);
            QVERIFY(ins->itemCount() > 0);
            // QTRY_COMPARE retries while events are processed, so the layout can settle before no
            // horizontal scroll range is required.
            QTRY_COMPARE(ins->horizontalScrollBar()->maximum(), 0);
        }
    }

    void layoutAndSettings()
    {
        // Sizes are written before the window is built, so it starts from them.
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
        // total is the sum of the first two splitter sizes, so the new sizes keep the same overall
        // height.
        const int total = splitter3->sizes().value(0) + splitter3->sizes().value(1);
        splitter3->setSizes({total - 180, 180});
        // Moving Splitter3 sets the prices panel to 180, and the grid follows.
        QTRY_COMPARE(panPrice->height(), 180);
        auto *splitter2 = child<QSplitter>(*w, "Splitter2");
        splitter2->setSizes({total - 200, 200});
        // Moving Splitter2 sets the economics grid to 200, and the panel follows.
        QTRY_COMPARE(gridPrice(*w)->height(), 200);

        // Sizes are written at close; the node of saved complexes only while it exists.
        w->close();
        QCOMPARE(settings::read(settings::CalcGridPriceHeight), 200);
        QCOMPARE(settings::read(settings::CalcPanFabsWidth), 300);
        // With no saved complexes the node does not exist, so no PTree key is written to the ini
        // file.
        QVERIFY(!IniFile(settings::filePath()).hasKey(QStringLiteral("frmCalc"), QStringLiteral("PTree")));
    }

    void reportIsWrittenAndOpened()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::OreMine, 2);
        // Gives the ore mine type three sectors to buy in; the report below names two of them.
        exec(shell.database(), "UPDATE FABS_ID SET SECTORS_BUY = '1;7;2;' WHERE ID = ?", {int(fx::OreMine)});
        // A profile without a Documents folder yet still gets its report.
        QVERIFY(QDir(documentsDir()).removeRecursively());
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        QTest::keyClick(gridComplex(*w), Qt::Key_R, Qt::ShiftModifier);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

        const QString path = joinPath(documentsDir(), QStringLiteral("X3report.txt"));
        // The handler got the file URL of the report's path.
        QCOMPARE(catcher.opened, QUrl::fromLocalFile(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // The report starts with the complex name, a line holding one space, and the first section
        // header.
        QVERIFY(text.startsWith(QStringLiteral("Новый комплекс\r\n \r\nФабрики конечных продуктов\r\n")));
        // A mine shows its yield, its sectors and its price, each detail on its own tab-indented
        // line.
        QVERIFY(text.contains(QStringLiteral("    1x Аргон Рудная шахта M\r\n\tАстероид: 26\r\n"
                                             "    \tСектора для покупки: Аргон Прайм, Тёмный сектор\r\n"
                                             "\tЦена: 500кр.\r\n\r\n")));
        QVERIFY(text.contains(QStringLiteral("   Руда \r\n      Производст.(шт/час): ")));
        // Every line break is CRLF, so two LF characters never follow each other.
        QVERIFY(!text.contains(QLatin1Char('\n') + QStringLiteral("\n")));
    }

    // The whole report of a wheat farm and three ore mines shown as one group, with
    // yields 26, 30 and 45. Per hour: wheat 10 per 120 s = 300 at 30 Cr = 9 000; ore
    // 3 × 24 per 69 s = 3 756.52 at 50 Cr = 187 826.09; energy bought, 30 per 120 s
    // and 3 × 144 per 69 s = 900 + 22 539.13 = 23 439.13 at 1 Cr. Four stations cost
    // 1 000 + 3 × 500, three hubs 3 × 900: 5 200 Cr paid back by 173 386.96 Cr an hour
    // in 0.029991 hours, 1 minute 47.97 seconds.
    void reportOfGroupedMines()
    {
        FakeShell shell;
        openFixture(shell);
        // Sector lists for the farm and the mine type, written before the window opens.
        exec(shell.database(), "UPDATE FABS_ID SET SECTORS_BUY = '1;2;' WHERE ID = ?", {int(fx::WheatFarm)});
        exec(shell.database(), "UPDATE FABS_ID SET SECTORS_BUY = '2;9;' WHERE ID = ?", {int(fx::OreMine)});
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::WheatFarm, 1);
        addByCatalogue(*w, fx::OreMine, 3);
        QSqlQuery mines = exec(shell.database(), "SELECT ID FROM COMPLEX WHERE ID_FABS = ? ORDER BY ID",
                               {int(fx::OreMine)});
        // Sets the yields 26, 30 and 45 on the three mine rows in ID order.
        for (const int yield : {26, 30, 45}) {
            QVERIFY(mines.next());
            exec(shell.database(), "UPDATE COMPLEX SET ASTEROID = ? WHERE ID = ?", {yield, mines.value(0)});
        }
        // Ware 2013 is the energy the complex buys, here at 1 Cr, so its cost equals its
        // consumption.
        exec(shell.database(), "UPDATE PRICE SET PRICE_WARE = 1 WHERE ID_WARE = 2013");
        // The window reads the edited tables again before Shift+G groups the mines and Shift+R
        // writes the report.
        w->activated();
        QTest::keyClick(gridComplex(*w), Qt::Key_G, Qt::ShiftModifier);
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        QTest::keyClick(gridComplex(*w), Qt::Key_R, Qt::ShiftModifier);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

        QFile file(joinPath(documentsDir(), QStringLiteral("X3report.txt")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file ends with CRLF, which leaves the empty last entry in the expected list.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        const QStringList expected{
            "Новый комплекс",
            " ",
            "Фабрики конечных продуктов",
            "    1x Аргон Пшеничная ферма M",
            "    \tСектора для покупки: Аргон Прайм, Тёмный сектор",
            "\tЦена: 1000кр.",
            "",
            "    3x Рудная шахта M",
            "    \tАстероиды: 26, 30, 45.",
            "    \tСектора для покупки: Тёмный сектор",
            "\tЦена: 500кр.",
            "",
            " ",
            " ",
            "Конечные продукты ",
            "   Пшеница ",
            "      Производст.(шт/час): " + money(300) + " ",
            "      Доходы(кр/час): " + money(9000) + " ",
            "   Руда ",
            "      Производст.(шт/час): " + money(3756.52) + " ",
            "      Доходы(кр/час): " + money(187826.09) + " ",
            " ",
            "Ресурсы комплекса ",
            "   Энергетические элементы ",
            "      Поторебл.(шт/час): " + money(23439.13) + " ",
            "      Расходы(кр/час): " + money(23439.13) + " ",
            " ",
            "Прибыльность комплекса ",
            "   Доходы: " + money(196826.09) + " кр/час ",
            "   Расходы: " + money(23439.13) + " кр/час ",
            "   Прибыль: " + money(173386.96) + " кр/час ",
            " ",
            "Расходы на строительство ",
            "   Стоимость фабрик (4 шт.): " + money(2500) + " кр. ",
            "   Стоимость сб. узлов (3 шт.): " + money(2700) + " кр. ",
            "   Общие затраты: " + money(5200) + " кр. ",
            "   Время окупаемости: 00:01:47 час. ",
            "",
        };
        QCOMPARE(lines, expected);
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
        // The first top-level item's pointer is kept, to check that the tree is not rebuilt.
        const QTreeWidgetItem *first = ins->topLevelItem(0);
        ins->setItemExpanded(race, true);
        ins->setValue(wheat, QStringLiteral("4"));
        QSignalSpy removed(ins->model(), &QAbstractItemModel::rowsRemoved);
        // Nothing changed in FABS_ID: no rows removed and the same first item, yet the race folds
        // up and the count goes back to 1.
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
        // Now the tree is rebuilt and lists type 90.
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
        // Kept to show that the prices tree keeps its items when no ware comes or goes.
        const QTreeWidgetItem *firstPrice = prices->topLevelItem(0);

        // Two more farms add no ware: the prices keep their items, and the details count three
        // stations in all and in the end-products section.
        addByCatalogue(*w, fx::WheatFarm, 2);
        QCOMPARE(pricesRemoved.count(), 0);
        QCOMPARE(prices->topLevelItem(0), firstPrice);
        QCOMPARE(details->value(itemByCaption(details, QStringLiteral("Всего фабрик в комплексе"))),
                 QStringLiteral("3"));
        QCOMPARE(details->caption(4), QStringLiteral("Фабрики конечных продуктов (3)"));

        // The bakery brings a new ware, 3002, so the prices are rebuilt. The catalogue still has
        // no rows removed.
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
        // A double-click on the spin box's own line edit adds its value, 2, and resets the box to
        // 1.
        QTest::mouseDClick(box->findChild<QLineEdit *>(), Qt::LeftButton);
        QCOMPARE(count(shell, "SELECT COL_VO_FABRIC FROM COMPLEX WHERE ID_FABS = ?", {int(fx::WheatFarm)}),
                 2);
        QCOMPARE(inspector(*w, "InsFabs")->value(item), QStringLiteral("1"));
    }

    // The catalogue, the details and the prices have a line between captions and
    // values that the player moves; the catalogue's is PanFabs_SplitterPosition.
    void captionDividersMove()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::Bakery, 1);
        ui::Inspector *fabs = inspector(*w, "InsFabs");
        // The catalogue's dividing line starts at 200 and follows a drag to 230.
        QVERIFY(fabs->hasGridLines());
        QCOMPARE(fabs->captionWidth(), 200);
        dragDivider(fabs, 230);
        QCOMPARE(fabs->captionWidth(), 230);
        for (const char *name : {"InsDetals", "InsPrice"}) {
            ui::Inspector *ins = inspector(*w, name);
            // The details and prices dividers move to 120.
            dragDivider(ins, 120);
            QCOMPARE(ins->captionWidth(), 120);
        }
        w->close();
        // Closing stores the catalogue's position, and a new window starts with it.
        QCOMPARE(settings::read(settings::CalcPanFabsSplitterPosition), 230);
        auto again = openWindow(shell);
        QCOMPARE(inspector(*again, "InsFabs")->captionWidth(), 230);
    }

    // At the default window size the economics columns show their headers and
    // figures whole, in either language.
    void economicsFitTheDefaultSize_data()
    {
        // Runs the same check once for each language.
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
        // 1235 × 687 is the size the planner gets maximised in that main window.
        w.resize(1235, 687);
        w.show();
        w.activated();
        // Three types give more than ten economics rows.
        addByCatalogue(w, fx::Bakery, 1);
        addByCatalogue(w, fx::WheatFarm, 1);
        addByCatalogue(w, fx::CrystalFab, 1);
        const ui::Grid *grid = gridPrice(w);
        QVERIFY(grid->rowCount() > 10);
        for (int row = 0; row < grid->rowCount(); ++row) {
            for (int column = 3; column <= 6; ++column) {
                // cutOffText is empty when a cell's whole text fits; any cut text in columns 3 to
                // 6 fails the slot.
                if (!grid->cutOffText(column, row).isEmpty())
                    QFAIL(qPrintable(QStringLiteral("cut: %1").arg(grid->cellText(column, row))));
            }
        }
    }

    // The report is written from the models the grids show, not read back from
    // their cells.
    void reportComesFromTheModels()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::WheatFarm, 1);
        ui::Grid *economics = gridPrice(*w);
        const int wheat = rowWith(economics, 2, "Пшеница");
        // Repaints and rewrites the wheat cells, and the farm's name cell, in the grids only.
        economics->setCellColor(2, wheat, ui::headerGrey());
        economics->setCellText(3, wheat, QStringLiteral("painted over"));
        ui::Grid *stations = gridComplex(*w);
        stations->setCellText(3, rowWith(stations, 3, "1x"), QStringLiteral("painted over"));
        // The report keeps the names and figures the models hold, and none of the painted text.
        const QString text = writeReport(*w);
        QVERIFY(!text.contains(QStringLiteral("painted over")));
        QVERIFY(text.contains(QStringLiteral("    1x Аргон Пшеничная ферма M\r\n")));
        QVERIFY(text.contains(QStringLiteral("   Пшеница \r\n      Производст.(шт/час): ") + money(300)));
    }

    // A report that can't be written shows the error box and opens nothing.
    void reportThatCannotBeWritten_data()
    {
        // Two ways to block the report: a folder at the report's own path, or a file where the
        // Documents folder should be.
        QTest::addColumn<bool>("documentsIsAFile");
        QTest::newRow("a folder where the report goes") << false;
        QTest::newRow("a file where the Documents folder goes") << true;
    }
    void reportThatCannotBeWritten()
    {
        QFETCH(bool, documentsIsAFile);
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::WheatFarm, 1);
        const QString documents = documentsDir();
        const QString path = joinPath(documents, QStringLiteral("X3report.txt"));
        QVERIFY(QDir(documents).removeRecursively());
        if (documentsIsAFile) {
            QFile file(documents);
            // Opening the QFile WriteOnly creates an empty file at the Documents path.
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            // mkpath makes X3report.txt itself a folder.
            QVERIFY(QDir().mkpath(path));
        }
        ScriptedDialogs dialogs;
        // The box text is matched by its start; the full text must also hold the report path in
        // native separators.
        dialogs.expectMessage(MsgAnswer::Ok, QStringLiteral("Не удалось записать отчет:"));
        QUrl opened;
        writeReport(*w, &opened);
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().icon, MsgIcon::Error);
        QCOMPARE(dialogs.last().caption, QStringLiteral("Ошибка!"));
        QVERIFY(dialogs.last().text.contains(QDir::toNativeSeparators(path)));
        // After the failed write, no URL reached the handler.
        QVERIFY(opened.isEmpty());
        // QFile::remove clears the file case and removeRecursively the folder case; mkpath then
        // makes Documents a folder again.
        QFile::remove(documents);
        QVERIFY(QDir(documents).removeRecursively());
        QVERIFY(QDir().mkpath(documents));
    }

    // Complexes another program saved in the file show at the next activation.
    void savedComplexesOfAnotherProgramShow()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        ui::Inspector *fabs = inspector(*w, "InsFabs");
        QCOMPARE(itemByTag(fabs, QStringLiteral("Ptree")), -1);
        {
            // A second connection named "other" to the same file writes a complex called
            // "Elsewhere".
            QSqlDatabase other =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(shell.db.filePath());
            QVERIFY(other.open());
            exec(other, "INSERT INTO COMPLEX (ID_FABS, NAME_FABS, CICL, COL_VO_FABRIC, COMPLEX_NAME) "
                        "VALUES (10, 'x', '00:01:00', 1, 'Elsewhere')");
            // The QSqlDatabase object goes out of scope before removeDatabase, because Qt warns
            // while a connection is still in use.
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        w->activated();
        // After activation the saved-complexes node exists, and "Elsewhere" is listed after it.
        QVERIFY(itemByCaption(fabs, QStringLiteral("Elsewhere")) > itemByTag(fabs, QStringLiteral("Ptree")));
    }
};

// Both Q_OBJECT classes are declared in this .cpp, so the moc output that follows is included
// here.
KORVALT_TEST_MAIN(TestCalc)
#include "tst_calc.moc"

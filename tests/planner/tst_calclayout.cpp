// The planner window's layout on the shipped databases: at the default size every
// caption shows whole in either language, a typical complex's economics show
// without scrolling, the catalogue's names stay told apart, and the lines between
// captions and values are kept and reset.

#include "CalcFixture.h"
#include "base/Game.h"
#include "base/IniFile.h"
#include "base/LayoutReset.h"
#include "base/Settings.h"
#include "support/FiguresWhole.h"
#include "support/FixedColumns.h"
#include "support/HeldPanels.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "ui/TextWidth.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSplitter>
#include <QTest>

#include <functional>

using namespace korvalt;
using namespace korvalt::test::calc_window;
using korvalt::test::FakeShell;
namespace fx = korvalt::test;

namespace {

// The planner maximised in the main window of the default size.
const QSize DefaultPlannerSize(1235, 687);

// A dozen Argon stations of the Terran Conflict database: factories of end and
// intermediate products, two solar power plants and two mines.
const QList<int> TypicalComplex{4, 24, 5, 27, 3, 33, 29, 37, 38, 51, 42, 40};
// The commonest complex: a chip plant, a computer plant, solar power plants,
// cahoona bakeries and cattle ranches M and silicon mines, by game.
QList<int> commonestComplex(const QString &database)
{
    return database == QLatin1String("korvaltr.mdb") ? QList<int>{4, 5, 34, 30, 26, 39}
                                                     : QList<int>{4, 5, 36, 32, 28, 41};
}
// The first complex many a player builds: space fuel distilleries and wheat farms
// L, a solar power plant L, a crystal fab M and a silicon mine M, by game.
QList<int> spaceFuelComplex(const QString &database)
{
    return database == QLatin1String("korvaltr.mdb") ? QList<int>{33, 25, 35, 2, 39}
                                                     : QList<int>{35, 27, 37, 2, 41};
}
// Twenty-three, twelve of them of intermediate products: its economics and details
// scroll, and their captions still show whole beside the scroll bars.
const QList<int> LargeComplex = TypicalComplex + QList<int>{1, 6, 9, 13, 15, 35, 31, 46, 26, 28, 32};
// Fourteen Argon stations, eight of them silicon and ore mines: rows enough that
// the complex grid scrolls in a small window, the mines at its end.
const QList<int> MinesComplex{4, 5, 27, 33, 37, 51, 42, 42, 41, 41, 40, 40, 39, 39};
// The planner maximised in a main window of 683 x 400.
const QSize SmallPlannerSize(681, 345);

// The widths of the defaults are for the standard font resolution (96 dots per
// inch); a larger font resolution needs wider panes than the default ones.
bool standardFontResolution()
{
    return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()) == 96;
}

// The planner in front with the given stations, at fontScale times the usual
// font, then brought to size (empty: the smallest it can be), through every size
// on the way when dragged, as a drag of the window's edge goes.
void layOutPlanner(TfrmCalc &w, const QList<int> &stations, double fontScale, QSize size, bool dragged)
{
    QFont font = w.font();
    font.setPointSizeF(font.pointSizeF() * fontScale);
    w.setFont(font);
    w.resize(DefaultPlannerSize);
    w.show();
    w.activated();
    for (const int fabsId : stations)
        addByCatalogue(w, fabsId, 1);
    QCoreApplication::processEvents();
    if (size.isEmpty())
        size = w.minimumSizeHint();
    if (dragged) {
        for (QSize step = w.size(); step != size;) {
            step =
                QSize(std::max(size.width(), step.width() - 7), std::max(size.height(), step.height() - 5));
            w.resize(step);
            QCoreApplication::processEvents();
        }
    } else {
        w.resize(size);
    }
    QCoreApplication::processEvents();
    QCOMPARE(w.size(), size.expandedTo(w.minimumSizeHint()));
}

QString cutCells(
    const ui::Grid *grid, int firstColumn, int lastColumn,
    const std::function<bool(int row)> &rows = [](int) { return true; })
{
    QStringList cut;
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = firstColumn; column <= lastColumn && rows(row); ++column) {
            const QString text = grid->cutOffText(column, row);
            if (!text.isEmpty())
                cut << text;
        }
    }
    return cut.join(QStringLiteral(" | "));
}

// What the grid shows of the names in `column` wherever `wanted` says a name
// falls short: a caption (a section's or a summary row's) must show whole, any
// other name at least its first characters; all of it inside the viewport
// without scrolling. Empty when every name shows.
QString namesShortOfView(const ui::Grid *grid, int column, const std::function<bool(int row)> &caption)
{
    constexpr int Beginning = 6;
    QStringList wrong;
    const int right = grid->columnViewportPosition(column) + grid->columnWidth(column);
    if (grid->horizontalScrollBar()->value() != 0 || right > grid->viewport()->width())
        wrong << QStringLiteral("column ends at %1 of %2").arg(right).arg(grid->viewport()->width());
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QString text = grid->cellText(column, row);
        if (text.isEmpty() || grid->cutOffText(column, row).isEmpty())
            continue;
        QFont font = grid->font();
        font.setBold(grid->cellColor(column, row) == ui::headerGrey());
        // Drawn 3 pixels in from each side of the cell, inside its grid line.
        const QString shown =
            QFontMetrics(font).elidedText(text, Qt::ElideRight, grid->columnWidth(column) - 7);
        if (caption(row) || shown.size() < std::min<qsizetype>(text.size(), Beginning + 1))
            wrong << QStringLiteral("\"%1\" shows \"%2\"").arg(text, shown);
    }
    return wrong.join(QStringLiteral(" | "));
}

// A horizontal scroll bar wherever the columns reach past the viewport.
bool scrollsToAllColumns(const ui::Grid *grid)
{
    int right = 0;
    for (int column = 0; column < grid->columnCount(); ++column)
        right += grid->isColumnHidden(column) ? 0 : grid->columnWidth(column);
    return right <= grid->viewport()->width() || grid->horizontalScrollBar()->maximum() > 0;
}

QString cutItems(const ui::Inspector *ins, const std::function<bool(int)> &counts)
{
    QStringList cut;
    for (int item = 0; item < ins->itemCount(); ++item) {
        for (int column = 0; column <= 1; ++column) {
            const QString text = ins->cutOffText(item, column);
            if (!text.isEmpty() && counts(item))
                cut << text;
        }
    }
    return cut.join(QStringLiteral(" | "));
}

} // namespace

class TestCalcLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { fx::resetProfile(); }

    void captionsWholeAtDefaultSize_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QList<int>>("stations");
        QTest::newRow("Russian, typical") << QStringLiteral("RUS") << TypicalComplex;
        QTest::newRow("English, typical") << QStringLiteral("ENG") << TypicalComplex;
        QTest::newRow("Russian, large") << QStringLiteral("RUS") << LargeComplex;
        QTest::newRow("English, large") << QStringLiteral("ENG") << LargeComplex;
    }
    void captionsWholeAtDefaultSize()
    {
        if (!standardFontResolution())
            QSKIP("the default pane widths are laid out for the standard font resolution");
        QFETCH(QString, language);
        QFETCH(QList<int>, stations);
        FakeShell shell;
        QVERIFY(shell.openShipped(QStringLiteral("korvalt.mdb")));
        shell.language = language;
        TfrmCalc w(shell);
        w.resize(DefaultPlannerSize);
        w.show();
        w.activated();
        for (const int fabsId : stations)
            addByCatalogue(w, fabsId, 1);
        // The scroll bars come and go once the grids have laid themselves out.
        QCoreApplication::processEvents();

        const ui::Grid *complex = gridComplex(w);
        QVERIFY(complex->rowCount() >= stations.size() + 2);
        if (stations == TypicalComplex) {
            QCOMPARE(cutCells(complex, 3, 7), QString());
        } else {
            // The longest station names and products may be elided (shown whole in
            // their tooltips); the section captions and the figures may not.
            QCOMPARE(cutCells(complex, 3, 7, [complex](int row) { return complex->parentRow(row) < 0; }),
                     QString());
            QCOMPARE(cutCells(complex, 5, 7), QString());
        }
        const ui::Grid *economics = gridPrice(w);
        QVERIFY(economics->rowCount() > 20);
        if (stations == TypicalComplex) {
            QCOMPARE(cutCells(economics, 2, 6), QString());
        } else {
            // The longest ware names may be elided; the section captions, the
            // summary's captions ("Доходы:", "Стоимость фабрик (12 шт.):") and the
            // figures may not.
            QCOMPARE(cutCells(economics, 2, 2,
                              [economics](int row) {
                                  return economics->parentRow(row) < 0 ||
                                         economics->cellText(2, row).endsWith(QLatin1Char(':'));
                              }),
                     QString());
            QCOMPARE(cutCells(economics, 3, 6), QString());
        }
        // A typical complex's totals and payback time are in view without scrolling.
        if (stations == TypicalComplex)
            QCOMPARE(economics->verticalScrollBar()->maximum(), 0);
        QCOMPARE(economics->horizontalScrollBar()->maximum(), 0);

        // The details' station names may be elided (their tooltip shows them whole);
        // the sector, the summary and the groups' captions may not.
        const ui::Inspector *details = inspector(w, "InsDetals");
        const auto station = [details](int item) { return details->parentItem(item) >= 2; };
        QCOMPARE(cutItems(details, [&](int item) { return !station(item); }), QString());
        const QString group = language == QLatin1String("RUS")
                                  ? QStringLiteral("Фабрики промежуточных продуктов (")
                                  : QStringLiteral("Intermediate product factories (");
        bool groupShown = false;
        for (int item = 0; item < details->itemCount(); ++item)
            groupShown = groupShown || details->caption(item).startsWith(group);
        QVERIFY(groupShown);
        // So may the longest wares' names among the prices of a large complex.
        const ui::Inspector *prices = inspector(w, "InsPrice");
        const bool typical = stations == TypicalComplex;
        QCOMPARE(cutItems(prices, [&](int item) { return typical || prices->parentItem(item) < 0; }),
                 QString());
    }

    // Made smaller, by dragging down to the smallest size or at once, and with
    // fonts half as large again (144 dots per inch), the economics and the complex
    // grid show every row's name: the captions whole, the wares and stations at
    // least their beginning; the figures they then push out of view are reached
    // by a scroll bar.
    void namesShownInASmallerWindow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("fontScale");
        QTest::addColumn<QSize>("size"); // empty: the smallest the planner can be
        QTest::addColumn<bool>("dragged");
        const QSize smallest;
        // A 1366 x 768 screen at 125 %: the main window maximised on its 1093 x 614.
        const QSize laptop(1093, 520);
        QTest::newRow("dragged to the smallest") << "RUS" << 1.0 << smallest << true;
        QTest::newRow("smallest, English") << "ENG" << 1.0 << smallest << false;
        QTest::newRow("1366x768 at 125%, dragged") << "RUS" << 1.0 << laptop << true;
        QTest::newRow("144 dpi, default size") << "RUS" << 1.5 << DefaultPlannerSize << false;
        QTest::newRow("144 dpi, dragged to 1366x768 at 125%") << "RUS" << 1.5 << laptop << true;
        QTest::newRow("144 dpi, dragged to the smallest") << "RUS" << 1.5 << smallest << true;
    }
    void namesShownInASmallerWindow()
    {
        QFETCH(QString, language);
        QFETCH(double, fontScale);
        QFETCH(QSize, size);
        QFETCH(bool, dragged);
        FakeShell shell;
        QVERIFY(shell.openShipped(QStringLiteral("korvalt.mdb")));
        shell.language = language;
        TfrmCalc w(shell);
        layOutPlanner(w, LargeComplex, fontScale, size, dragged);
        if (QTest::currentTestFailed())
            return;

        const ui::Grid *economics = gridPrice(w);
        QVERIFY(economics->rowCount() > 20);
        QCOMPARE(namesShortOfView(
                     economics, 2,
                     [economics](int row) { return economics->cellText(7, row) != QLatin1String("1"); }),
                 QString());
        QCOMPARE(cutCells(economics, 3, 6), QString());
        QVERIFY(scrollsToAllColumns(economics));
        const ui::Grid *complex = gridComplex(w);
        QCOMPARE(namesShortOfView(complex, 3, [complex](int row) { return complex->parentRow(row) < 0; }),
                 QString());
        QVERIFY(scrollsToAllColumns(complex));
    }

    // A saved complex picked into an empty planner fills the complex grid and
    // scrolls it to its last row: the fixed columns (tree lines, pictures) stand
    // beside their rows, in a small window and after it is made larger or smaller.
    void fixedColumnsBesideTheirRows_data()
    {
        QTest::addColumn<QList<QSize>>("sizes"); // the window's, once picked
        QTest::newRow("picked in a small window") << QList<QSize>{};
        QTest::newRow("made larger") << QList<QSize>{QSize(900, 500)};
        QTest::newRow("made smaller") << QList<QSize>{QSize(681, 300)};
    }
    void fixedColumnsBesideTheirRows()
    {
        QFETCH(QList<QSize>, sizes);
        FakeShell shell;
        QVERIFY(shell.openShipped(QStringLiteral("korvalt.mdb")));
        TfrmCalc w(shell);
        w.resize(DefaultPlannerSize);
        w.show();
        w.activated();
        for (const int fabsId : MinesComplex)
            addByCatalogue(w, fabsId, 1);
        ui::Grid *grid = gridComplex(w);
        fx::ScriptedDialogs dialogs;
        dialogs.expectInput(QStringLiteral("Mines"));
        QTest::keyClick(grid, Qt::Key_S, Qt::ShiftModifier);
        QTest::keyClick(grid, Qt::Key_N, Qt::ShiftModifier);
        QCOMPARE(grid->rowCount(), 0);
        w.resize(SmallPlannerSize);
        QCoreApplication::processEvents();

        ui::Inspector *catalogue = inspector(w, "InsFabs");
        catalogue->selectItem(itemByCaption(catalogue, QStringLiteral("Mines")));
        QCOMPARE(shell.complex, QStringLiteral("Mines"));
        QCoreApplication::processEvents();
        QVERIFY(grid->rowCount() >= 15);
        QVERIFY(grid->verticalScrollBar()->maximum() > 0);
        QCOMPARE(fx::fixedColumnsApart(*grid), QString());
        for (const QSize size : sizes) {
            w.resize(size);
            QCoreApplication::processEvents();
            QCOMPARE(fx::fixedColumnsApart(*grid), QString());
        }
        QVERIFY(dialogs.allUsed());
    }

    // A planner about 700 pixels wide with a dozen types: every price shows whole
    // in its box, and every figure of the economics and the complex grid shows
    // whole in its column and can be scrolled into view whole; none is cut to its
    // first digits. Narrower than all its panes need, the window keeps their
    // least width and the main window around it follows.
    void figuresWholeInANarrowPlanner_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("fontScale");
        QTest::addColumn<QSize>("size"); // empty: the smallest the planner can be
        QTest::addColumn<bool>("dragged");
        // The main window tiled to half of a 1366 x 768 screen, and maximised on a
        // 1024 x 600 screen at 150 % (683 x 400 across the screen's own pixels).
        const QSize half(679, 690);
        const QSize small(679, 330);
        QTest::newRow("half of 1366x768") << "RUS" << 1.0 << half << false;
        QTest::newRow("half of 1366x768, English, dragged") << "ENG" << 1.0 << half << true;
        QTest::newRow("1024x600 at 150%") << "RUS" << 1.0 << small << true;
        QTest::newRow("1024x600 at 150%, English") << "ENG" << 1.0 << small << false;
        QTest::newRow("dragged to the smallest") << "RUS" << 1.0 << QSize() << true;
        QTest::newRow("144 dpi, half of 1366x768") << "RUS" << 1.5 << half << true;
    }
    void figuresWholeInANarrowPlanner()
    {
        QFETCH(QString, language);
        QFETCH(double, fontScale);
        QFETCH(QSize, size);
        QFETCH(bool, dragged);
        FakeShell shell;
        QVERIFY(shell.openShipped(QStringLiteral("korvalt.mdb")));
        shell.language = language;
        TfrmCalc w(shell);
        layOutPlanner(w, TypicalComplex, fontScale, size, dragged);
        if (QTest::currentTestFailed())
            return;
        // At the standard font resolution the planner fits the smaller screens.
        if (fontScale == 1.0 && standardFontResolution())
            QVERIFY2(w.minimumSizeHint().width() <= 679,
                     qPrintable(QString::number(w.minimumSizeHint().width())));

        ui::Inspector *prices = inspector(w, "InsPrice");
        QVERIFY(prices->itemCount() > 12);
        QCOMPARE(fx::cutFigures(prices), QString());
        // The details' counts and the catalogue's stay whole too.
        ui::Inspector *details = inspector(w, "InsDetals");
        QCOMPARE(fx::cutFigures(details, [details](int item) { return details->parentItem(item) >= 0; }),
                 QString());
        ui::Inspector *catalogue = inspector(w, "InsFabs");
        catalogue->setItemExpanded(0, true);
        QCoreApplication::processEvents();
        QCOMPARE(
            fx::cutFigures(catalogue, [catalogue](int item) { return catalogue->parentItem(item) == 0; }),
            QString());
        QCOMPARE(fx::numbersOutOfReach(gridPrice(w), {3, 4, 5, 6}), QString());
        QCOMPARE(fx::numbersOutOfReach(gridComplex(w), {5, 6, 7}), QString());
        QCOMPARE(fx::unheldPanels(w), QString());
    }

    // The station names of the commonest complexes show whole in the details, in
    // either game and language, at the default size and after a layout reset, and
    // so do the longest names of the game; what else showed whole stays whole.
    void detailsNamesWhole_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("complex");
        for (const auto &[game, file] :
             {std::pair{"Terran Conflict", "korvalt.mdb"}, {"Reunion", "korvaltr.mdb"}}) {
            for (const auto &[language, code] : {std::pair{"Russian", "RUS"}, {"English", "ENG"}}) {
                for (const char *complex : {"chips", "space fuel", "longest names"}) {
                    QTest::addRow("%s, %s, %s", game, language, complex)
                        << QString::fromLatin1(file) << QString::fromLatin1(code)
                        << QString::fromLatin1(complex);
                }
            }
        }
    }
    void detailsNamesWhole()
    {
        QFETCH(QString, database);
        QFETCH(QString, language);
        QFETCH(QString, complex);
        FakeShell shell;
        QVERIFY(shell.openShipped(database));
        shell.language = language;
        TfrmCalc w(shell);
        w.resize(DefaultPlannerSize);
        w.show();
        w.activated();
        ui::Inspector *details = inspector(w, "InsDetals");
        QList<int> stations =
            complex == QLatin1String("chips") ? commonestComplex(database) : spaceFuelComplex(database);
        if (complex == QLatin1String("longest names")) {
            // Every type whose name is too long for one line beside its count.
            const ui::Inspector *catalogue = inspector(w, "InsFabs");
            const int oneLine = details->captionWidth() - 2 * details->indentation() - 8;
            QSet<QString> names;
            for (int item = 0; item < catalogue->itemCount(); ++item) {
                const QString name = catalogue->caption(item);
                bool type = false;
                const int fabsId = catalogue->tagString(item).toInt(&type);
                if (type && ui::textAdvance(details->font(), name) > oneLine && !names.contains(name)) {
                    names.insert(name);
                    stations << fabsId;
                }
            }
            QVERIFY2(names.size() >= 5, qPrintable(QString::number(names.size())));
        }
        for (const int fabsId : stations)
            addByCatalogue(w, fabsId, 1);
        QCoreApplication::processEvents();

        const auto all = [](int) { return true; };
        int shownStations = 0;
        for (int item = 0; item < details->itemCount(); ++item)
            shownStations += details->parentItem(item) >= 2 ? 1 : 0;
        QVERIFY2(shownStations >= (complex == QLatin1String("chips") ? 6 : 5),
                 qPrintable(QString::number(shownStations)));
        if (complex == QLatin1String("space fuel")) {
            const QString distillery = language == QLatin1String("RUS")
                                           ? QStringLiteral("Винокурня космического топлива L")
                                           : QStringLiteral("Space Fuel Distillery L");
            QVERIFY(itemByCaption(details, distillery) >= 0);
        }
        // The names, the counts and the captions, whatever the font resolution.
        QTRY_COMPARE(cutItems(details, all), QString());
        for (int item = 0; item < details->itemCount(); ++item)
            QCOMPARE(details->shownText(item, 0), details->caption(item));

        // The default widths are for the standard font resolution.
        if (standardFontResolution()) {
            // The sunlight level beside its caption shows whole.
            QWidget *sunlight = details->valueWidget(1);
            QVERIFY(sunlight);
            QVERIFY2(sunlight->width() >= sunlight->minimumSizeHint().width(),
                     qPrintable(QString::number(sunlight->width())));
            QVERIFY2(sunlight->height() >= sunlight->minimumSizeHint().height(),
                     qPrintable(QString::number(sunlight->height())));
            // What a complex of a few stations shows elsewhere stays whole.
            if (complex != QLatin1String("longest names")) {
                QCOMPARE(cutItems(inspector(w, "InsPrice"), all), QString());
                QCOMPARE(cutCells(gridComplex(w), 3, 7), QString());
                QCOMPARE(cutCells(gridPrice(w), 2, 6), QString());
                QCOMPARE(gridPrice(w)->horizontalScrollBar()->maximum(), 0);
            }
        }
        QCOMPARE(fx::unheldPanels(w), QString());

        // Narrower than a word, they are cut; the layout reset shows them whole again.
        details->setCaptionWidth(40);
        QTRY_VERIFY(!cutItems(details, all).isEmpty());
        QVERIFY(w.resetLayout());
        QTRY_COMPARE(cutItems(details, all), QString());
        if (standardFontResolution() && complex != QLatin1String("longest names"))
            QCOMPARE(cutItems(inspector(w, "InsPrice"), all), QString());
    }

    // A stored line between captions and values, or a stored panel size, that no
    // drag could leave is held to its panel, when read and when the panel is
    // resized; one of no width gives the default.
    void storedDividersHeldToTheirPanes_data() { fx::addUnheldStoredSizeRows(); }
    void storedDividersHeldToTheirPanes()
    {
        QFETCH(int, stored);
        const settings::IntKey captions[] = {settings::CalcPanFabsSplitterPosition,
                                             settings::CalcPanDetalsSplitterPosition,
                                             settings::CalcPanPriceSplitterPosition};
        const char *const names[] = {"InsFabs", "InsDetals", "InsPrice"};
        for (const settings::IntKey &key : captions)
            settings::write(key, stored);
        FakeShell shell;
        QVERIFY(shell.openShipped(QStringLiteral("korvalt.mdb")));
        {
            TfrmCalc w(shell);
            w.resize(DefaultPlannerSize);
            w.show();
            w.activated();
            for (const int fabsId : commonestComplex(QStringLiteral("korvalt.mdb")))
                addByCatalogue(w, fabsId, 1);
            QCoreApplication::processEvents();
            QCOMPARE(fx::unheldPanels(w), QString());
            if (stored <= 0) {
                for (int i = 0; i < 3; ++i)
                    QCOMPARE(inspector(w, names[i])->captionWidth(), captions[i].defaultValue);
            }
            // Narrowed, the panels hold the lines again; widened, they come back.
            auto *splitter = w.findChild<QSplitter *>(QStringLiteral("Splitter1"));
            const QList<int> sizes = splitter->sizes();
            splitter->setSizes({120, sizes[0] + sizes[1] - 120 + sizes[2] - 120, 120});
            QCoreApplication::processEvents();
            QCOMPARE(fx::unheldPanels(w), QString());
            splitter->setSizes(sizes);
            QCoreApplication::processEvents();
            QCOMPARE(fx::unheldPanels(w), QString());
            if (stored <= 0) {
                for (int i = 0; i < 3; ++i)
                    QCOMPARE(inspector(w, names[i])->captionWidth(), captions[i].defaultValue);
            }
            w.close();
        }
        // What is written back is what was shown.
        for (const settings::IntKey &key : captions) {
            QVERIFY(settings::read(key) > 0);
            QVERIFY(settings::read(key) < settings::CalcPanRightWidth.defaultValue);
        }
    }

    // Stored panel sizes no drag could leave are held to the window, every pane
    // keeping what it needs, in the main window's work area at any size; what is
    // written back is what was shown.
    void storedPanelSizesHeld_data() { fx::addStoredPanelSizeRows(); }
    void storedPanelSizesHeld()
    {
        QFETCH(int, stored);
        const QList<settings::IntKey> keys = {settings::CalcPanFabsWidth, settings::CalcPanRightWidth,
                                              settings::CalcGridPriceHeight};
        for (const settings::IntKey &key : keys)
            settings::write(key, stored);
        FakeShell shell;
        QVERIFY(shell.openShipped(QStringLiteral("korvalt.mdb")));
        QCOMPARE(fx::unheldInMdiArea([&shell](QWidget *parent) { return new TfrmCalc(shell, parent); }),
                 QString());
        for (const settings::IntKey &key : keys) {
            const int written = settings::read(key);
            QVERIFY2(written > 0 && written < 1235, qPrintable(QString::number(written)));
        }
    }

    // Opened in the main window's work area, the planner passes through its own
    // size to the maximised one: its panels keep the sizes they were given.
    void defaultPanelsKeptInTheWorkArea()
    {
        FakeShell shell;
        QVERIFY(shell.openShipped(QStringLiteral("korvalt.mdb")));
        QMdiArea area;
        area.resize(1235, 687);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        auto *w = new TfrmCalc(shell, &area);
        QMdiSubWindow *sub = area.addSubWindow(w);
        w->show();
        area.setActiveSubWindow(sub);
        w->activated();
        QCoreApplication::processEvents();
        QVERIFY(sub->isMaximized());
        QCOMPARE(gridPrice(*w)->height(), settings::CalcGridPriceHeight.defaultValue);
        QCOMPARE(w->findChild<QWidget *>(QStringLiteral("PanFabs"))->width(),
                 settings::CalcPanFabsWidth.defaultValue);
        QCOMPARE(w->findChild<QWidget *>(QStringLiteral("PanRight"))->width(),
                 settings::CalcPanRightWidth.defaultValue);
        sub->close();
    }

    // The economics grid keeps its default height when the window is maximised:
    // the complex grid takes the rest.
    void economicsWholeMaximised()
    {
        FakeShell shell;
        QVERIFY(shell.openShipped(QStringLiteral("korvalt.mdb")));
        TfrmCalc w(shell);
        w.resize(1920, 1041);
        w.show();
        w.activated();
        for (const int fabsId : TypicalComplex)
            addByCatalogue(w, fabsId, 1);
        QCOMPARE(gridPrice(w)->verticalScrollBar()->maximum(), 0);
        QCOMPARE(gridComplex(w)->verticalScrollBar()->maximum(), 0);
    }

    // No two types of one race read the same in the catalogue, whatever is elided;
    // an elided name shows whole in its tooltip.
    void catalogueNamesToldApart_data() { fx::addShippedDatabaseLanguageRows(); }
    void catalogueNamesToldApart()
    {
        QFETCH(QString, database);
        QFETCH(QString, language);
        FakeShell shell;
        QVERIFY(shell.openShipped(database));
        shell.language = language;
        TfrmCalc w(shell);
        w.resize(DefaultPlannerSize);
        w.show();
        w.activated();
        ui::Inspector *ins = inspector(w, "InsFabs");
        for (int item = 0; item < ins->itemCount(); ++item)
            ins->setItemExpanded(item, true);
        int elided = 0;
        QHash<int, QSet<QString>> shownByRace;
        for (int item = 0; item < ins->itemCount(); ++item) {
            const int race = ins->parentItem(item);
            if (race < 0)
                continue;
            const QString shown = ins->shownText(item, 0);
            if (shown != ins->caption(item)) {
                ++elided;
                QCOMPARE(ins->cutOffText(item, 0), ins->caption(item));
            }
            if (shownByRace[race].contains(shown))
                QFAIL(qPrintable(QStringLiteral("two types read %1").arg(shown)));
            shownByRace[race].insert(shown);
        }
        QVERIFY(elided > 0);
    }

    // The lines between captions and values of the details and the prices are kept
    // like the catalogue's, and the layout reset puts all three back.
    void captionDividersKeptAndReset()
    {
        FakeShell shell;
        QVERIFY(shell.openShipped(QStringLiteral("korvalt.mdb")));
        const char *const names[] = {"InsFabs", "InsDetals", "InsPrice"};
        const settings::IntKey keys[] = {settings::CalcPanFabsSplitterPosition,
                                         settings::CalcPanDetalsSplitterPosition,
                                         settings::CalcPanPriceSplitterPosition};
        {
            auto w = openWindow(shell);
            addByCatalogue(*w, TypicalComplex[0], 1);
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(inspector(*w, names[i])->captionWidth(), keys[i].defaultValue);
                inspector(*w, names[i])->setCaptionWidth(100 + i);
            }
            w->close();
        }
        for (int i = 0; i < 3; ++i)
            QCOMPARE(settings::read(keys[i]), 100 + i);
        auto again = openWindow(shell);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(inspector(*again, names[i])->captionWidth(), 100 + i);
        QVERIFY(again->resetLayout());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(inspector(*again, names[i])->captionWidth(), layout::resetValue(keys[i]));
        again->close();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(settings::read(keys[i]), keys[i].defaultValue);
    }
};

KORVALT_TEST_MAIN(TestCalcLayout)
#include "tst_calclayout.moc"

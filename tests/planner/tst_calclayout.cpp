// The planner window's layout on the shipped databases at the default size: every
// caption shows whole in either language, a typical complex's economics show
// without scrolling, the catalogue's names stay told apart, and the lines between
// captions and values are kept and reset.

#include "CalcLayoutFixture.h"
#include "base/LayoutReset.h"
#include "base/Settings.h"
#include "support/HeldPanels.h"
#include "support/TestEnv.h"
#include "ui/TextWidth.h"

#include <QHash>
#include <QSet>

using namespace korvalt;
using namespace korvalt::test::calc_window;
using namespace korvalt::test::calc_layout;
using korvalt::test::FakeShell;
namespace fx = korvalt::test;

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

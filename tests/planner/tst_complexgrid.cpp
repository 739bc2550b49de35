/*
 * Checks how buildComplexGrid turns a complex's stored stations and prices into grid rows: a
 * header per section, stations striped under it, mines sorted by id or yield or merged into
 * groups, and names in the interface language with the stored Russian texts as fallback.
 * buildComplex seeds the fixture database through addFactories and one direct UPDATE; grid loads
 * station, price and reference rows and passes them with the language, grouping and sort to
 * buildComplexGrid; describe flattens the result so a whole grid compares in one QCOMPARE. The
 * sort-mines setting is also checked for parsing, for rewriting an unusable value, and for being
 * read by loadComplexGrid.
 */
#include "ComplexFixture.h"
#include "base/Settings.h"
#include "planner/ComplexGrid.h"
#include "planner/ComplexStore.h"

#include <QFile>
#include <QTest>

using namespace korvalt;
using namespace korvalt::planner;
using korvalt::test::ComplexFixture;
namespace fx = korvalt::test;

namespace {
// Complex name under which every helper here stores and loads rows unless a test passes another
// one.
const QString Free = QStringLiteral("free");
const QString TC = QStringLiteral("Korvalt");

// One line per row: kind, stripe and the shown texts, for compact comparisons.
QStringList describe(const QVector<ComplexGridRow> &rows)
{
    // Headers become "H key", with " +" when the header carries column captions. Any other row
    // becomes stripe, id, name, product, cycle, units, yield and product id. A real row id is
    // shown as "id" so that expectations do not depend on the ids the database hands out, and a
    // null yield is shown as "-". For example, the bakery row reads "0 [id] 2x ... | 40 | - |
    // 3002".
    QStringList lines;
    for (const ComplexGridRow &r : rows) {
        if (r.kind == GridRowKind::Header) {
            lines << QStringLiteral("H %1%2").arg(r.captionKey,
                                                  r.columnCaptions ? QStringLiteral(" +") : QString());
            continue;
        }
        lines << QStringLiteral("%1 [%2] %3 | %4 | %5 | %6 | %7 | %8")
                     .arg(r.stripe)
                     .arg(r.idText.isEmpty() || r.idText == GroupIdText ? r.idText : QStringLiteral("id"),
                          r.name, r.product, r.cycle, r.units,
                          r.yield.isNull() ? QString("-") : r.yield.toString(), r.productIdText);
    }
    return lines;
}

// Row ids returned by addFactories, kept so tests can compare them with the hidden keys in the
// grid.
struct Complex
{
    int bakery = 0;
    int farm = 0;
    QVector<int> ore;
};

// Bakery (end product), farm (its wheat is eaten), two ore mines of yield 40 and 26
// and energy bought.
Complex buildComplex(ComplexFixture &f, const QString &name = Free)
{
    Complex c;
    // The four farms come back as a single counted row, so only its first id is kept; the two
    // mines below come back as two separate rows of one mine each, which is why their whole id
    // list is kept.
    c.farm = addFactories(f.h(), {name, TC}, fx::WheatFarm, 4).rowIds.first();
    c.ore = addFactories(f.h(), {name, TC}, fx::OreMine, 2).rowIds;
    c.bakery = addFactories(f.h(), {name, TC}, fx::Bakery, 2).rowIds.first();
    // Only the first mine gets yield 40. The second keeps the 26 the store gave it, so the two
    // orders differ: by id gives 40 then 26, and by yield gives 26 then 40.
    f.run("UPDATE COMPLEX SET ASTEROID = 40 WHERE ID = ?", {c.ore[0]});
    return c;
}

QVector<ComplexGridRow> grid(ComplexFixture &f, const QString &language, bool grouped, MineSort sort,
                             const QString &name = Free)
{
    // input.reference points at this local, which stays alive until buildComplexGrid has returned.
    const ReferenceData reference = ReferenceData::load(f.h());
    ComplexGridInput input;
    input.stations = loadStationRows(f.h(), name);
    input.prices = loadPriceRows(f.h(), name);
    input.reference = &reference;
    input.languageCode = language;
    input.minesGrouped = grouped;
    input.sortMines = sort;
    return buildComplexGrid(input);
}
} // namespace

class TestComplexGrid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sectionsAndMineOrder_data()
    {
        QTest::addColumn<int>("sort");
        QTest::addColumn<QStringList>("mines");
        // Only the two mine lines depend on the sort. Stripes alternate under the header (bakery
        // 0, then 1, then 0), so the stripe column stays the same while the yields swap.
        QTest::newRow("by id") << int(MineSort::ById)
                               << QStringList{
                                      "1 [id] 1x Аргон Рудная шахта M | Руда | 00:01:09 | 24 | 40 | 2023",
                                      "0 [id] 1x Аргон Рудная шахта M | Руда | 00:01:09 | 24 | 26 | 2023"};
        QTest::newRow("by yield") << int(MineSort::ByAsteroid)
                                  << QStringList{
                                         "1 [id] 1x Аргон Рудная шахта M | Руда | 00:01:09 | 24 | 26 | 2023",
                                         "0 [id] 1x Аргон Рудная шахта M | Руда | 00:01:09 | 24 | 40 | 2023"};
    }
    void sectionsAndMineOrder()
    {
        QFETCH(int, sort);
        QFETCH(QStringList, mines);
        ComplexFixture f;
        const Complex c = buildComplex(f);
        const QVector<ComplexGridRow> rows = grid(f, "RUS", false, MineSort(sort));
        // Row positions that the checks below rely on: 0 header, 1 bakery, 2–3 mines, 4 header, 5
        // farm, 6 header without column captions, 7 bought energy with an empty id.
        QStringList expected{"H txt041 +",
                             "0 [id] 2x Аргон Пекарня кахуны | Кахуна | 00:03:00 | 40 | - | 3002"};
        expected << mines;
        expected << "H txt042 +"
                 << "0 [id] 4x Аргон Пшеничная ферма M | Пшеница | 00:02:00 | 40 | - | 3001"
                 << "H txt018"
                 << "0 [] Энергетические элементы |  |  |  | - | 0";
        QCOMPARE(describe(rows), expected);

        // Hidden keys.
        QCOMPARE(rows[1].idText, QString::number(c.bakery));
        QCOMPARE(rows[1].complexId, c.bakery);
        QCOMPARE(rows[1].fabsId, int(fx::Bakery));
        QCOMPARE(rows[1].count, 2);
        QCOMPARE(rows[1].imageIndex, 2);
        QVERIFY(!rows[1].mine);
        QVERIFY(rows[2].mine);
        QCOMPARE(rows[5].section, GridSection::Intermediates);
        QCOMPARE(rows[7].kind, GridRowKind::BoughtResource);
        QCOMPARE(rows[7].section, GridSection::Resources);
        QCOMPARE(rows[7].imageIndex, -1);
        QCOMPARE(rows[7].productId, 2013);
        // Header rows carry neither an image nor a stripe; both are -1.
        QCOMPARE(rows[0].imageIndex, -1);
        QCOMPARE(rows[0].stripe, -1);
    }

    void groupedMines()
    {
        ComplexFixture f;
        buildComplex(f);
        // A Boron ore mine has the same Russian name, class, product and icon: same group.
        QVERIFY(addFactories(f.h(), {Free, TC}, fx::OreMineBoron, 1).ok());
        QVERIFY(addFactories(f.h(), {Free, TC}, fx::SiliconMine, 2).ok());
        const QVector<ComplexGridRow> rows = grid(f, "RUS", true, MineSort::ById);
        QCOMPARE(
            describe(rows).mid(0, 4),
            (QStringList{"H txt041 +", "0 [id] 2x Аргон Пекарня кахуны | Кахуна | 00:03:00 | 40 | - | 3002",
                         "1 [group] 2x Кремниевая шахта | Кремниевые пластины |  | ??? | 52 | 2033",
                         "0 [group] 3x Рудная шахта M | Руда |  | ??? | 92 | 2023"}));
        const ComplexGridRow &ore = rows[3];
        QCOMPARE(ore.kind, GridRowKind::MineGroup);
        QCOMPARE(ore.fabsId, int(fx::OreMine));
        QCOMPARE(ore.count, 3);
        QCOMPARE(ore.group.nameFabs, QString("Рудная шахта M"));
        QCOMPARE(ore.imageIndex, 0);

        const QVector<ComplexGridRow> english = grid(f, "ENG", true, MineSort::ById);
        QCOMPARE(english[2].name, QString("2x Silicon Mine"));
        QCOMPARE(english[3].name, QString("3x Ore Mine M"));
        QCOMPARE(english[3].product, QString("Ore"));

        // Deleting the group by the row's key takes every mine of it, and nothing else.
        const StoreResult r = deleteStations(f.h(), Free, {StationRef::mines(ore.group)});
        QVERIFY(r.ok());
        const QVector<ComplexGridRow> after = grid(f, "RUS", true, MineSort::ById);
        // With the ore group gone, the silicon group is the only mine left in the first section,
        // and row 3 is now the next header.
        QCOMPARE(after[2].name, QString("2x Кремниевая шахта"));
        QCOMPARE(after[3].kind, GridRowKind::Header);
    }

    void namesInTheInterfaceLanguageWithStoredFallback()
    {
        ComplexFixture f;
        buildComplex(f);
        QVector<ComplexGridRow> rows = grid(f, "ENG", false, MineSort::ById);
        QCOMPARE(rows[1].name, QString("2x Argon Cahoona Bakery"));
        QCOMPARE(rows[1].product, QString("Cahoonas"));
        QCOMPARE(rows[5].name, QString("4x Argon Wheat Farm M"));
        QCOMPARE(rows[7].name, QString("Energy Cells"));

        // Reference rows gone: the stored Russian texts.
        f.run("DELETE FROM FABS_ID WHERE ID = ?", {int(fx::Bakery)});
        f.run("DELETE FROM WARE_NAME WHERE ID_WARE IN (3002, 2013)");
        // Both names of race 1 change, so the race text stored on the rows matches neither of
        // them.
        f.run("UPDATE RACES SET RUS = 'Аргонцы', ENG = 'Argonians' WHERE ID_RACES = 1");
        rows = grid(f, "ENG", false, MineSort::ById);
        QCOMPARE(rows[1].name, QString("2x Аргон Пекарня кахуны"));
        QCOMPARE(rows[1].product, QString("Кахуна"));
        // A race found under neither name: no race text.
        QCOMPARE(rows[5].name, QString("4x Wheat Farm M"));
        QCOMPARE(rows[7].name, QString("Энергетические элементы"));
    }

    void minesOnlyAndEmptyComplexes()
    {
        ComplexFixture f;
        // An empty complex yields no rows at all, not even headers.
        QVERIFY(grid(f, "RUS", false, MineSort::ById).isEmpty());
        QVERIFY(addFactories(f.h(), {Free, TC}, fx::SiliconMine, 1).ok());
        // A single mine gives only the first section and the resources section; no intermediates
        // header appears when nothing is eaten.
        QCOMPARE(
            describe(grid(f, "RUS", false, MineSort::ById)),
            (QStringList{"H txt041 +",
                         "0 [id] 1x Аргон Кремниевая шахта | Кремниевые пластины | 00:01:29 | 4 | 26 | 2033",
                         "H txt018", "0 [] Энергетические элементы |  |  |  | - | 0"}));
    }

    void stripesRestartUnderEveryHeader()
    {
        ComplexFixture f;
        QVERIFY(addFactories(f.h(), {Free, TC}, fx::SiliconMine, 3).ok());
        QVERIFY(addFactories(f.h(), {Free, TC}, fx::SolarM, 1).ok());
        QList<int> stripes;
        for (const ComplexGridRow &r : grid(f, "RUS", false, MineSort::ById))
            stripes << r.stripe;
        // Section 1: silicon x3; section 2: solar (its energy is eaten); section 3: crystals.
        QCOMPARE(stripes, (QList<int>{-1, 0, 1, 0, -1, 0, -1, 0}));
    }

    void sortMinesSetting_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("valid");
        // Only the exact texts "ID" and "ASTEROID" parse; a different letter case, an empty text
        // or any extra text is rejected.
        QTest::newRow("ID") << "ID" << true;
        QTest::newRow("ASTEROID") << "ASTEROID" << true;
        QTest::newRow("other case") << "Asteroid" << false;
        QTest::newRow("lower id") << "id" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("sql") << "ID; DROP TABLE COMPLEX" << false;
    }
    void sortMinesSetting()
    {
        QFETCH(QString, stored);
        QFETCH(bool, valid);
        QCOMPARE(parseSortMines(stored).has_value(), valid);
        settings::write(settings::CalcSortMines, stored);
        // Reading an unusable value writes "ID" back into the settings, so `after` shows what was
        // stored after the read.
        const MineSort sort = readSortMinesSetting();
        const QString after = settings::read(settings::CalcSortMines);
        QCOMPARE(after, valid ? stored : QString("ID"));
        QCOMPARE(sortMinesText(sort), after);
    }

    void missingSortMinesIsNotWritten()
    {
        // With no settings file at all, the default ById is returned without creating the file.
        QFile::remove(settings::filePath());
        QCOMPARE(readSortMinesSetting(), MineSort::ById);
        QVERIFY(!QFile::exists(settings::filePath()));
    }

    void loadingByNameWithAQuote()
    {
        ComplexFixture f;
        const QString name = QStringLiteral("O'Neil's");
        buildComplex(f, name);
        // loadComplexGrid takes its mine order from this setting, so the mine with yield 26 comes
        // first, at row 2.
        settings::write(settings::CalcSortMines, QStringLiteral("ASTEROID"));
        const ReferenceData reference = ReferenceData::load(f.h());
        const QVector<ComplexGridRow> rows = loadComplexGrid(f.h(), name, reference, "RUS", false);
        QCOMPARE(rows.size(), 8);
        QCOMPARE(rows[2].yield.toInt(), 26);
        // Rows were stored only under the quoted name, so the default complex loads as empty.
        QVERIFY(loadComplexGrid(f.h(), Free, reference, "RUS", false).isEmpty());
    }
};

KORVALT_TEST_MAIN(TestComplexGrid)
#include "tst_complexgrid.moc"

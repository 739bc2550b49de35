// Not a test: how long the planner takes on the shipped Terran Conflict database
// with a working complex of 200, 1,000 and 5,000 rows, and with 200 rows beside
// 1,000 saved complexes of 200 rows each. For each it prints the median and the
// spread (first to third quartile) of
//   - the window's activation and an add from the catalogue, both up to the
//     moment every posted event, paint and deferred delete is done;
//   - the core add (the store alone);
//   - the core refresh: the complex and price rows read, the grid data, the
//     details, the prices, the rates and the economics, without widgets;
//   - the bare read of the same COMPLEX and PRICE rows, as the reference;
// and the ratio of core refresh to bare read. Run by hand:
//   build-dir/tests/bench_complex                       (offscreen)
//   QT_QPA_PLATFORM=xcb DISPLAY=:0 build-dir/tests/bench_complex   (a real X session)
// A number as argument runs only the scenarios of that many rows (200, 1000, 5000).

#include "base/Database.h"
#include "base/Game.h"
#include "base/Schema.h"
#include "planner/Calc.h"
#include "planner/ComplexGrid.h"
#include "planner/ComplexStore.h"
#include "planner/Details.h"
#include "planner/Economics.h"
#include "planner/Prices.h"
#include "planner/ReferenceData.h"
#include "shell/KorvaltApplication.h"
#include "support/BenchSpread.h"
#include "support/FakeShell.h"
#include "support/TestEnv.h"
#include "ui/Inspector.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>
#include <functional>

using namespace korvalt;
using namespace korvalt::planner;

namespace {

const QString Working = QStringLiteral("free");

// Timings in nanoseconds as a spread in milliseconds.
test::Spread spread(const QVector<qint64> &ns)
{
    QVector<double> ms;
    for (const qint64 n : ns)
        ms << n / 1e6;
    return test::spreadOf(ms);
}

QString figure(const test::Spread &s)
{
    return test::figure(s, QStringLiteral("ms"));
}

// Every posted event, paint and deferred delete done: what the player waits for.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

qint64 timed(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed();
}

// The catalogue's types of the working game, split into mines and the rest.
struct Types
{
    QVector<int> factories;
    QVector<int> mines;
};

Types catalogueTypes(const QSqlDatabase &db)
{
    Types types;
    QSqlQuery q = exec(db, QStringLiteral("SELECT f.ID, f.ID_WARE FROM FABS_ID f "
                                          "JOIN FABS_NAME n ON n.ID_FABS = f.ID_NAME "
                                          "JOIN RACES r ON r.ID_RACES = f.ID_RACE "
                                          "WHERE f.CICL IS NOT NULL ORDER BY f.ID"));
    while (q.next())
        (isMineWare(q.value(1).toInt()) ? types.mines : types.factories) << q.value(0).toInt();
    return types;
}

// The working complex: half of it factory rows (as many types as there are), the
// rest mines, every mine a row of its own.
void buildComplex(const QSqlDatabase &db, const QString &name, int rows, const Types &types)
{
    const AddContext context{name, QStringLiteral("Korvalt")};
    const int factoryRows = std::min(int(types.factories.size()), rows / 2);
    for (int i = 0; i < factoryRows; ++i)
        addFactories(db, context, types.factories[i], 1 + i % 3);
    int left = rows - factoryRows;
    for (int i = 0; left > 0; ++i) {
        const int mines = std::min(left, 25);
        addFactories(db, context, types.mines[i % types.mines.size()], mines);
        left -= mines;
    }
}

// Copies the working complex `copies` times under other names, in one transaction.
void saveCopies(const QSqlDatabase &db, int copies)
{
    QStringList complexColumns = schema::columnNames(QStringLiteral("COMPLEX"));
    complexColumns.removeFirst(); // ID: numbered by the database
    QStringList priceColumns = schema::columnNames(QStringLiteral("PRICE"));
    priceColumns.removeFirst();
    const auto copySql = [](const char *table, QStringList columns) {
        const QString list = columns.join(QStringLiteral(", "));
        columns.replaceInStrings(QRegularExpression(QStringLiteral("^COMPLEX_NAME$")), QStringLiteral("?"));
        return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE COMPLEX_NAME = ?")
            .arg(QLatin1String(table), list, columns.join(QStringLiteral(", ")));
    };
    const QString complexSql = copySql("COMPLEX", complexColumns);
    const QString priceSql = copySql("PRICE", priceColumns);
    Transaction transaction(db);
    for (int i = 0; i < copies; ++i) {
        const QString name = QStringLiteral("Saved %1").arg(i + 1, 4, 10, QLatin1Char('0'));
        exec(db, complexSql, {name, Working});
        exec(db, priceSql, {name, Working});
    }
    transaction.commit();
}

// The rows the refresh needs, read once and thrown away: the reference.
void bareRead(const QSqlDatabase &db, const QString &name)
{
    for (const char *sql :
         {"SELECT * FROM COMPLEX WHERE COMPLEX_NAME = ? ORDER BY NAME_FABS, RESURS, ID_FABS, ID",
          "SELECT * FROM PRICE WHERE COMPLEX_NAME = ? ORDER BY ID"}) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QLatin1String(sql));
        q.addBindValue(name);
        q.exec();
        const int columns = q.record().count();
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                q.value(c);
        }
    }
}

// What the window computes at a refresh, without its widgets: the rows read once
// and handed to the grid, the details, the prices and the economics (whose texts
// the window reads once per activation).
void coreRefresh(const QSqlDatabase &db, const QString &name, const ReferenceData &reference,
                 const EconomicsTexts &texts)
{
    const QString language = QStringLiteral("RUS");
    const QString game = QStringLiteral("Korvalt");
    const ComplexRows rows = ComplexRows::load(db, name);
    ComplexGridInput grid;
    grid.stations = rows.stations;
    grid.prices = rows.prices;
    grid.reference = &reference;
    grid.languageCode = language;
    grid.sortMines = readSortMinesSetting();
    buildComplexGrid(grid);
    InsDetalsData(rows, reference, language, game);
    FillInsPrice(rows, reference, language);
    FillGridPrice(rows, reference, language, game, QLocale::system(), texts);
}

struct Scenario
{
    const char *label;
    int rows;
    int savedBeside;
};

} // namespace

int main(int argc, char *argv[])
{
    test::prepareEnvironment();
    KorvaltApplication app(argc, argv);
    QTextStream out(stdout);
    const int coreRuns = 21;
    const int windowRuns = 15;
    out << "platform: " << QGuiApplication::platformName() << "; runs: " << coreRuns << " core, "
        << windowRuns << " window; figures: median (first–third quartile)\n";

    const Scenario scenarios[] = {
        {"200 rows", 200, 0},
        {"1,000 rows", 1000, 0},
        {"5,000 rows", 5000, 0},
        {"200 rows, 1,000 saved complexes beside", 200, 1000},
    };
    const int only = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
    int run = 0;
    for (const Scenario &scenario : scenarios) {
        if (only > 0 && scenario.rows != only)
            continue;
        test::FakeShell shell(QStringLiteral("bench-%1").arg(++run));
        if (!shell.openShipped(QStringLiteral("korvalt.mdb")))
            return 1;
        const QSqlDatabase db = shell.database();
        schema::upgrade(db);
        const Types types = catalogueTypes(db);
        buildComplex(db, Working, scenario.rows, types);
        saveCopies(db, scenario.savedBeside);
        const int rows = intOr0(
            scalar(db, QStringLiteral("SELECT count(*) FROM COMPLEX WHERE COMPLEX_NAME = ?"), {Working}));
        const int prices = intOr0(
            scalar(db, QStringLiteral("SELECT count(*) FROM PRICE WHERE COMPLEX_NAME = ?"), {Working}));
        const int allRows = intOr0(scalar(db, QStringLiteral("SELECT count(*) FROM COMPLEX")));

        // A factory type already in the complex (its count goes up) and a mine (a new row).
        const int mergeType = types.factories.first();
        const int mineType = types.mines.first();
        const AddContext context{Working, QStringLiteral("Korvalt")};

        const ReferenceData reference = ReferenceData::load(db);
        const EconomicsTexts texts = EconomicsTexts::load(QStringLiteral("RUS"));
        QVector<qint64> refresh, bare, coreAdd;
        for (int i = 0; i < coreRuns; ++i) {
            refresh << timed([&] { coreRefresh(db, Working, reference, texts); });
            bare << timed([&] { bareRead(db, Working); });
            coreAdd << timed([&] { addFactories(db, context, i % 2 ? mineType : mergeType, 1); });
        }

        QVector<qint64> activation, windowAdd;
        {
            TfrmCalc window(shell);
            window.resize(1235, 726);
            window.show();
            settle();
            auto *catalogue = window.findChild<ui::Inspector *>(QStringLiteral("InsFabs"));
            const auto itemOf = [catalogue](int fabsId) {
                for (int k = 0; k < catalogue->itemCount(); ++k) {
                    if (catalogue->tagString(k) == QString::number(fabsId))
                        return k;
                }
                return -1;
            };
            window.activated();
            settle();
            for (int i = 0; i < windowRuns; ++i) {
                activation << timed([&] {
                    window.activated();
                    settle();
                });
                const int item = itemOf(i % 2 ? mineType : mergeType);
                windowAdd << timed([&] {
                    Q_EMIT catalogue->itemDoubleClicked(item);
                    settle();
                });
            }
        }
        settle();

        const test::Spread r = spread(refresh);
        const test::Spread b = spread(bare);
        out << "\n"
            << scenario.label << ": " << rows << " rows and " << prices
            << " price rows in the working complex, " << allRows << " COMPLEX rows in the file\n"
            << "  activation            " << figure(spread(activation)) << "\n"
            << "  add from catalogue    " << figure(spread(windowAdd)) << "\n"
            << "  core add              " << figure(spread(coreAdd)) << "\n"
            << "  core refresh          " << figure(r) << "\n"
            << "  bare read             " << figure(b) << "\n"
            << "  refresh / bare read   " << QString::number(r.median / b.median, 'f', 1) << "x\n";
        out.flush();
    }
    return 0;
}

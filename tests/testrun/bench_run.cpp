// Not a test: how long one simulated second of a test run takes on the shipped
// Terran Conflict database, for a complex of every factory type of the catalogue
// (one to three stations each) and 100 mines, that is the work of one timer tick
// at the fastest speed. It prints the median and the spread (first to third
// quartile), per simulated second, of
//   - the run's step (clock, hourly trade, every unit's cycle, deliveries, money);
//   - a bare walk over the same units that only counts their cycles down, as the
//     reference for what the step can't do without;
// and the ratio of the two. Run by hand:  build-dir/tests/bench_run

#include "base/Database.h"
#include "base/Game.h"
#include "base/Schema.h"
#include "planner/ComplexStore.h"
#include "shell/KorvaltApplication.h"
#include "support/BenchSpread.h"
#include "support/FakeShell.h"
#include "support/TestEnv.h"
#include "testrun/ComplexRun.h"
#include "testrun/TestSetup.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>

using namespace korvalt;
using namespace korvalt::testrun;

namespace {

const QString Name = QStringLiteral("Bench");

void buildComplex(const QSqlDatabase &db)
{
    const planner::AddContext context{Name, QStringLiteral("Korvalt")};
    QSqlQuery q = exec(db, QStringLiteral("SELECT f.ID, f.ID_WARE FROM FABS_ID f "
                                          "JOIN FABS_NAME n ON n.ID_FABS = f.ID_NAME "
                                          "WHERE f.CICL IS NOT NULL AND f.CICL <> '' ORDER BY f.ID"));
    QVector<int> factories, mines;
    while (q.next())
        (isMineWare(q.value(1).toInt()) ? mines : factories) << q.value(0).toInt();
    for (int i = 0; i < factories.size(); ++i)
        planner::addFactories(db, context, factories[i], 1 + i % 3);
    for (int i = 0; i < 4; ++i)
        planner::addFactories(db, context, mines[i % mines.size()], 25);
}

// The same units, counted down and restarted and nothing else.
int bareWalk(QVector<int> &remaining, const QVector<int> &cycles)
{
    int finished = 0;
    for (int i = 0; i < remaining.size(); ++i) {
        if (--remaining[i] == 0) {
            remaining[i] = cycles[i];
            ++finished;
        }
    }
    return finished;
}

} // namespace

int main(int argc, char *argv[])
{
    test::prepareEnvironment();
    KorvaltApplication app(argc, argv);
    QTextStream out(stdout);

    test::FakeShell shell(QStringLiteral("bench-run"));
    if (!shell.openShipped(QStringLiteral("korvalt.mdb")))
        return 1;
    const QSqlDatabase db = shell.database();
    schema::upgrade(db);
    buildComplex(db);
    const TestSetup setup = loadTestSetup(db, Name, QStringLiteral("RUS"), QStringLiteral("Korvalt"));

    QVector<int> cycles;
    for (const QVector<ProductSetup> *products : {&setup.endProducts, &setup.intermediates}) {
        for (const ProductSetup &product : *products) {
            for (const UnitSetup &unit : product.units)
                cycles << std::max(1, unit.cycleSeconds);
        }
    }

    // Ten simulated hours a round, each round a fresh run; figures per second.
    const int rounds = 9;
    const int seconds = 36000;
    QVector<double> stepUs, bareUs;
    volatile int sink = 0;
    for (int round = 0; round < rounds; ++round) {
        ComplexRun run([](int n) { return n / 2; });
        run.load(setup);
        run.setStarted(true);
        QElapsedTimer t;
        t.start();
        for (int s = 0; s < seconds; ++s)
            run.step();
        stepUs << t.nsecsElapsed() / 1e3 / seconds;
        sink = sink + int(run.state().money.income() % 7);

        QVector<int> remaining = cycles;
        t.restart();
        for (int s = 0; s < seconds; ++s)
            sink = sink + bareWalk(remaining, cycles);
        bareUs << t.nsecsElapsed() / 1e3 / seconds;
    }

    const test::Spread step = test::spreadOf(stepUs);
    const test::Spread bare = test::spreadOf(bareUs);
    out << cycles.size() << " units in " << setup.endProducts.size() << " end products and "
        << setup.intermediates.size() << " intermediates, " << setup.resources.size() << " bought wares; "
        << rounds << " rounds of " << seconds << " s; per simulated second:\n"
        << "  run step      " << test::figure(step, QStringLiteral("µs")) << "\n"
        << "  bare walk     " << test::figure(bare, QStringLiteral("µs")) << "\n"
        << "  step / walk   " << QString::number(step.median / bare.median, 'f', 1) << "x\n";
    return 0;
}

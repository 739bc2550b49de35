// Not a test: reports how long the complex grid's data, one added station and the
// planner window's activation and add take on a complex of 200 rows. Run by
// hand: build-dir/tests/bench_complex.

#include "ComplexFixture.h"
#include "planner/Calc.h"
#include "planner/ComplexGrid.h"
#include "planner/ComplexStore.h"
#include "shell/KorvaltApplication.h"
#include "support/FakeShell.h"
#include "ui/Inspector.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

using namespace korvalt;
using namespace korvalt::planner;

namespace {

double medianMs(QVector<qint64> ns)
{
    std::sort(ns.begin(), ns.end());
    return ns[ns.size() / 2] / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    test::prepareEnvironment();
    KorvaltApplication app(argc, argv);
    QTextStream out(stdout);

    test::ComplexFixture f(QStringLiteral("bench"));
    const QString name = QStringLiteral("free");
    const AddContext context{name, QStringLiteral("Korvalt")};
    // 200 rows: 191 mines, 9 factory rows.
    addFactories(f.h(), context, test::OreMine, 100);
    addFactories(f.h(), context, test::SiliconMine, 91);
    for (int type :
         {test::WheatFarm, test::Bakery, test::CrystalFab, test::SolarM, test::SolarL, test::QuoteFab})
        addFactories(f.h(), context, type, 3);
    for (int i = 0; i < 3; ++i)
        f.run(QStringLiteral(
                  "INSERT INTO COMPLEX SELECT NULL, ID_FABS + ?, RESURS, SUN, ASTEROID, NAME_FABS || ?, "
                  "NAME_PRODUCT, CICL, SHTUK, RES1, RES2, RES3, ID_PRODUCT, COL_VO_FABRIC, PRICE_PRODUCT, "
                  "FAB_SIZE, SHTUK_RES1, SHTUK_RES2, SHTUK_RES3, PRICE_FAB, SCLAD, COMPLEX_NAME, ID_IMAGE, "
                  "RACE_NAME, SECTOR FROM COMPLEX WHERE ID_FABS = ?"),
              {1000 + i, QString::number(i), int(test::WheatFarm)});
    const int rows = f.complexRows(name);

    const ReferenceData reference = ReferenceData::load(f.h());
    QVector<qint64> refresh, build, reference_, add;
    for (int i = 0; i < 30; ++i) {
        QElapsedTimer t;
        t.start();
        const ReferenceData r = ReferenceData::load(f.h());
        reference_ << t.nsecsElapsed();

        t.restart();
        const QVector<ComplexGridRow> grid =
            loadComplexGrid(f.h(), name, reference, QStringLiteral("RUS"), i % 2);
        refresh << t.nsecsElapsed();

        ComplexGridInput input;
        input.stations = loadStationRows(f.h(), name);
        input.prices = loadPriceRows(f.h(), name);
        input.reference = &reference;
        input.languageCode = QStringLiteral("ENG");
        t.restart();
        buildComplexGrid(input);
        build << t.nsecsElapsed();

        t.restart();
        addFactories(f.h(), context, i % 2 ? test::WheatFarm : test::OreMine, 1);
        add << t.nsecsElapsed();
        Q_UNUSED(r);
        Q_UNUSED(grid);
    }
    // The window as the player meets it: activation, and one station added from
    // the catalogue (the add, then the rebuild of both grids and both inspectors).
    QVector<qint64> activate, windowAdd;
    {
        test::FakeShell shell(QStringLiteral("bench-shell"));
        if (!shell.openFile(f.db.filePath()))
            return 1;
        TfrmCalc window(shell);
        window.resize(1200, 800);
        window.show();
        auto *catalogue = window.findChild<ui::Inspector *>(QStringLiteral("InsFabs"));
        for (int i = 0; i < 10; ++i) {
            QElapsedTimer t;
            t.start();
            window.activated();
            QCoreApplication::processEvents();
            activate << t.nsecsElapsed();

            int item = -1;
            for (int k = 0; k < catalogue->itemCount() && item < 0; ++k) {
                if (catalogue->tagString(k) == QString::number(i % 2 ? test::WheatFarm : test::OreMine))
                    item = k;
            }
            t.restart();
            Q_EMIT catalogue->itemDoubleClicked(item);
            QCoreApplication::processEvents();
            windowAdd << t.nsecsElapsed();
        }
    }

    out << "complex rows: " << rows << " (+ 25 added during the run)\n"
        << "reference data load (per activation): " << medianMs(reference_) << " ms\n"
        << "complex grid data, rows read + settings + build: " << medianMs(refresh) << " ms\n"
        << "complex grid data, build only: " << medianMs(build) << " ms\n"
        << "one add (merge or new mine, price rows, flags, one transaction): " << medianMs(add) << " ms\n"
        << "window activation (reload and rebuild everything): " << medianMs(activate) << " ms\n"
        << "window add from the catalogue (add and rebuild): " << medianMs(windowAdd) << " ms\n";
    return 0;
}

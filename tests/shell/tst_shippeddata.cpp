// The one smoke test on the shipped data: every window opens on a copy of each
// shipped database without a message box and shows its rows. The rules themselves
// are tested on small fixtures built in the tests.

#include "base/Database.h"
#include "shell/WindowFactories.h"
#include "support/FakeShell.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "ui/EditControls.h"
#include "ui/Grid.h"
#include "ui/Inspector.h"
#include "ui/MdiChild.h"

#include <QListWidget>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace korvalt;

// Registers WindowKind with Qt's meta-type system, which addColumn and QFETCH need before an enum
// can travel as a data-driven column.
Q_DECLARE_METATYPE(WindowKind)

namespace {

// Finds a child widget by object name and type. If none matches, it calls qFatal, which stops the
// whole run instead of failing one row, so callers can use the pointer directly. A child with the
// right name but a different type counts as missing.
template <typename T> T *part(const QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// Runs a one-value query on the shell's open database and passes the result through intOr0, so
// checks compare plain integers with table counts.
int tableCount(const test::FakeShell &shell, const QString &sql)
{
    return intOr0(scalar(shell.database(), sql));
}

// The planner: an empty working complex and the catalogue of every race's types.
void checkPlanner(const QWidget &w)
{
    // The planner opens on a new, unsaved complex, so the title is that default and both the
    // complex and price grids start with no rows.
    QCOMPARE(w.windowTitle(), QStringLiteral("Новый комплекс"));
    QCOMPARE(part<ui::Grid>(w, "GridComplex")->rowCount(), 0);
    QCOMPARE(part<ui::Grid>(w, "GridPrice")->rowCount(), 0);
    const ui::Inspector *ins = part<ui::Inspector>(w, "InsFabs");
    // Only spin items are counted as station types. Other item kinds are skipped. Each spin must
    // sit under a parent item, start at "1" and allow 1 to 10000.
    int types = 0;
    for (int i = 0; i < ins->itemCount(); ++i) {
        if (ins->itemKind(i) != ui::InspectorItemKind::Spin)
            continue;
        ++types;
        QVERIFY(ins->parentItem(i) >= 0);
        QCOMPARE(ins->value(i), QStringLiteral("1"));
        QCOMPARE(ins->spinMinimum(i), 1);
        QCOMPARE(ins->spinMaximum(i), 10000);
    }
    // More than 100 spins shows the catalogue was filled from the database. The actual count goes
    // into the failure message.
    QVERIFY2(types > 100, qPrintable(QString::number(types)));
}

void checkSolar(const QWidget &w, const test::FakeShell &shell)
{
    const ui::Grid *grid = part<ui::Grid>(w, "GridSolar");
    // The expected row count is read from SOLAR_CICL, so the same check fits both shipped
    // databases without a fixed number.
    const int rows = tableCount(shell, QStringLiteral("SELECT count(*) FROM SOLAR_CICL"));
    QVERIFY(rows > 0);
    QCOMPARE(grid->rowCount(), rows);
    QCOMPARE(part<ui::ComboBox>(w, "cboSize")->currentText(), QString("M"));
    // A non-empty cell at (4, 0) shows the rows carry data and are not just empty lines.
    QVERIFY(!grid->cellText(4, 0).isEmpty());
}

void checkMines(const QWidget &w, const test::FakeShell &shell)
{
    const ui::Grid *grid = part<ui::Grid>(w, "GridMines");
    // The expected count is the FABS_ID rows whose ware is one of the four listed IDs. The grid
    // must show exactly that many rows, with the first one selected.
    const int mines = tableCount(
        shell, QStringLiteral("SELECT count(*) FROM FABS_ID WHERE ID_WARE IN (2023, 2033, 5323, 15253)"));
    QVERIFY(mines > 0);
    QCOMPARE(grid->rowCount(), mines);
    QCOMPARE(grid->selectedRow(), 0);
    // An index of -1 would mean an empty or unselected combo, so >= 0 requires each one to be
    // filled and set.
    QVERIFY(part<ui::ComboBox>(w, "cboRace")->currentIndex() >= 0);
    QVERIFY(part<ui::ComboBox>(w, "cboRanks")->currentIndex() >= 0);
    QVERIFY(part<QListWidget>(w, "lstSector")->count() > 0);
}

} // namespace

class TestShippedData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { test::resetProfile(); }

    void everyWindowOpensWithoutABox_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<WindowKind>("kind");
        // The three windows with their own check functions leave this empty. Every other window is
        // checked only for rows in the grid named here.
        QTest::addColumn<QString>("grid"); // an editor checked only for rows in its grid
        const struct
        {
            const char *name;
            WindowKind kind;
            const char *grid;
        } windows[] = {{"planner", WindowKind::Calc, ""},
                       {"solar cycles", WindowKind::Solar, ""},
                       {"mines", WindowKind::Mines, ""},
                       {"factories", WindowKind::Fabs, "GridFabs"},
                       {"races", WindowKind::Races, "GridRaces"},
                       {"ranks", WindowKind::Ranks, "GridRanks"},
                       {"sectors", WindowKind::Sectors, "GridSector"},
                       {"wares", WindowKind::Ware, "GridWare"}};
        // Every window is paired with each database, giving 16 rows named like "korvalt.mdb
        // planner".
        for (const char *file : {"korvalt.mdb", "korvaltr.mdb"}) {
            for (const auto &window : windows)
                QTest::addRow("%s %s", file, window.name)
                    << QString::fromLatin1(file) << window.kind << QString::fromLatin1(window.grid);
        }
    }
    void everyWindowOpensWithoutABox()
    {
        QFETCH(QString, file);
        QFETCH(WindowKind, kind);
        QFETCH(QString, grid);
        test::FakeShell shell;
        QVERIFY(shell.openShipped(file));
        // It is created before the window is built, so it also records boxes raised while the
        // window is constructed, shown or activated.
        test::ScriptedDialogs dialogs; // any box (an error) fails the test
        // Race 1, the Argons, for the windows of one race.
        std::unique_ptr<MdiChild> window(defaultWindowFactory(kind)(shell, QStringLiteral("1"), nullptr));
        QVERIFY(window);
        // The window is sized, shown and told it was activated before any check runs, so whatever
        // it fills on show or activation is already in place.
        window->resize(1200, 800);
        window->show();
        window->activated();
        // The planner, solar and mines windows each have their own check. Every other kind only
        // needs a non-empty grid, named in its data row.
        if (kind == WindowKind::Calc)
            checkPlanner(*window);
        else if (kind == WindowKind::Solar)
            checkSolar(*window, shell);
        else if (kind == WindowKind::Mines)
            checkMines(*window, shell);
        else
            QVERIFY2(part<ui::Grid>(*window, qPrintable(grid))->rowCount() > 0, qPrintable(grid));
        // This runs after all checks, so a box raised at any point during opening fails the row.
        QVERIFY(dialogs.shown().isEmpty());
    }

    // A station type makes the ware it is named after, the same in every race.
    void stationTypesMakeTheirNamesWare_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("station");
        QTest::addColumn<QString>("ware");
        for (const char *file : {"korvalt.mdb", "korvaltr.mdb"}) {
            for (const char *name : {"Mass Driver", "Ion Mine", "Tracker Mine"}) {
                // A name ending in "Mine" gets a "Fab" station and any other name a "Forge". For
                // example, "Ion Mine" gives "Ion Mine Fab" and "Mass Driver" gives "Mass Driver
                // Forge".
                const QString station = QString::fromLatin1(name).endsWith(QLatin1String("Mine"))
                                            ? QStringLiteral("%1 Fab").arg(QLatin1String(name))
                                            : QStringLiteral("%1 Forge").arg(QLatin1String(name));
                QTest::addRow("%s %s", file, qPrintable(station))
                    << QString::fromLatin1(file) << station << QString::fromLatin1(name);
            }
        }
    }
    void stationTypesMakeTheirNamesWare()
    {
        QFETCH(QString, file);
        QFETCH(QString, station);
        QFETCH(QString, ware);
        test::FakeShell shell;
        QVERIFY(shell.openShipped(file));
        const QSqlDatabase db = shell.database();
        // This shared FROM clause joins each station type to its English station name and its
        // ware's English name, with the station name bound to the first ?.
        const QString types = QStringLiteral("FROM FABS_ID f JOIN FABS_NAME n ON n.ID_FABS = f.ID_NAME "
                                             "JOIN WARE_NAME w ON w.ID_WARE = f.ID_WARE WHERE n.ENG = ?");
        // The first query requires at least one type with that station name. The second counts
        // such types whose ware has a different English name and must find none.
        QVERIFY(intOr0(scalar(db, QStringLiteral("SELECT count(*) ") + types, {station})) > 0);
        QCOMPARE(
            intOr0(scalar(db, QStringLiteral("SELECT count(*) ") + types + QStringLiteral(" AND w.ENG <> ?"),
                          {station, ware})),
            0);
    }

    // Whichever race builds a station type, it makes one ware.
    void oneWarePerStationName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("Terran Conflict") << QStringLiteral("korvalt.mdb");
        QTest::newRow("Reunion") << QStringLiteral("korvaltr.mdb");
    }
    void oneWarePerStationName()
    {
        QFETCH(QString, file);
        test::FakeShell shell;
        QVERIFY(shell.openShipped(file));
        // The query groups FABS_ID by ID_NAME and keeps names tied to more than one distinct
        // ID_WARE. A count of zero means no station name leads to two wares, whichever race builds
        // it.
        QCOMPARE(
            tableCount(shell, QStringLiteral("SELECT count(*) FROM (SELECT ID_NAME FROM FABS_ID GROUP BY "
                                             "ID_NAME HAVING count(DISTINCT ID_WARE) > 1)")),
            0);
    }

    // Each shield has its own price row, dearer and larger the stronger the
    // shield: the six once shared the 1 MJ shield's row, which made a 2 GJ
    // shield sell for 5,192 Cr.
    void eachShieldHasItsOwnPrice_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("shields"); // weakest first
        QTest::newRow("Terran Conflict") << QStringLiteral("korvalt.mdb")
                                         << QStringList{"1 MJ", "5 MJ", "25 MJ", "200 MJ", "1 GJ", "2 GJ"};
        QTest::newRow("Reunion") << QStringLiteral("korvaltr.mdb")
                                 << QStringList{"1 MJ", "5 MJ", "25 MJ", "125 MJ", "1 GJ", "2 GJ"};
    }
    void eachShieldHasItsOwnPrice()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, shields);
        test::FakeShell shell;
        QVERIFY(shell.openShipped(file));
        const QSqlDatabase db = shell.database();
        // LIKE '%Shield' matches every ware whose English name ends in "Shield", so a shield
        // missing from the list would change the count below.
        const QString wares = QStringLiteral("FROM WARE_ID i JOIN WARE_NAME n ON n.ID_WARE = i.ID_WARE "
                                             "WHERE n.ENG LIKE '%Shield'");
        // The number of shields must equal the list's length. The number of distinct MIN_1, AVG_1,
        // MAX_1 triples must equal it too, so no two shields share one price row.
        QCOMPARE(intOr0(scalar(db, QStringLiteral("SELECT count(*) ") + wares)), shields.size());
        QCOMPARE(intOr0(scalar(db, QStringLiteral("SELECT count(*) FROM (SELECT DISTINCT MIN_1, AVG_1, "
                                                  "MAX_1 ") +
                                       wares + QLatin1Char(')'))),
                 shields.size());
        // Starting at 0 means the weakest shield only needs positive prices and size.
        qint64 lastMin = 0, lastAverage = 0, lastMax = 0, lastSize = 0;
        for (const QString &shield : shields) {
            QSqlQuery q = exec(db,
                               QStringLiteral("SELECT i.MIN_1, i.AVG_1, i.MAX_1, i.WARE_SIZE, i.WARE_TYPE ") +
                                   wares + QStringLiteral(" AND n.ENG = ?"),
                               {shield + QStringLiteral(" Shield")});
            QVERIFY2(q.next(), qPrintable(shield));
            const qint64 min = q.value(0).toLongLong(), average = q.value(1).toLongLong(),
                         max = q.value(2).toLongLong(), size = q.value(3).toLongLong();
            // The list is ordered weakest first, so each shield must be strictly above the one
            // before on all four values. For example, 5 MJ must beat 1 MJ on min, average, max and
            // size.
            QVERIFY2(lastMin < min && lastAverage < average && lastMax < max && lastSize < size,
                     qPrintable(shield));
            // Within one shield the prices must rise from min through average to max, and the ware
            // must have a non-empty type.
            QVERIFY2(min < average && average < max, qPrintable(shield));
            QVERIFY2(!q.value(4).toString().isEmpty(), qPrintable(shield));
            lastMin = min;
            lastAverage = average;
            lastMax = max;
            lastSize = size;
        }
    }
};

KORVALT_TEST_MAIN(TestShippedData)
#include "tst_shippeddata.moc"

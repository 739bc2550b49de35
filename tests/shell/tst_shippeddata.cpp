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
#include <QTest>

#include <memory>

using namespace korvalt;

Q_DECLARE_METATYPE(WindowKind)

namespace {

template <typename T> T *part(const QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

int tableCount(const test::FakeShell &shell, const QString &sql)
{
    return intOr0(scalar(shell.database(), sql));
}

// The planner: an empty working complex and the catalogue of every race's types.
void checkPlanner(const QWidget &w, const test::FakeShell &)
{
    QCOMPARE(w.windowTitle(), QStringLiteral("Новый комплекс"));
    QCOMPARE(part<ui::Grid>(w, "GridComplex")->rowCount(), 0);
    QCOMPARE(part<ui::Grid>(w, "GridPrice")->rowCount(), 0);
    const ui::Inspector *ins = part<ui::Inspector>(w, "InsFabs");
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
    QVERIFY2(types > 100, qPrintable(QString::number(types)));
}

void checkSolar(const QWidget &w, const test::FakeShell &shell)
{
    const ui::Grid *grid = part<ui::Grid>(w, "GridSolar");
    const int rows = tableCount(shell, QStringLiteral("SELECT count(*) FROM SOLAR_CICL"));
    QVERIFY(rows > 0);
    QCOMPARE(grid->rowCount(), rows);
    QCOMPARE(part<ui::ComboBox>(w, "cboSize")->currentText(), QString("M"));
    QVERIFY(!grid->cellText(4, 0).isEmpty());
}

void checkMines(const QWidget &w, const test::FakeShell &shell)
{
    const ui::Grid *grid = part<ui::Grid>(w, "GridMines");
    const int mines = tableCount(
        shell, QStringLiteral("SELECT count(*) FROM FABS_ID WHERE ID_WARE IN (2023, 2033, 5323, 15253)"));
    QVERIFY(mines > 0);
    QCOMPARE(grid->rowCount(), mines);
    QCOMPARE(grid->selectedRow(), 0);
    QVERIFY(part<ui::ComboBox>(w, "cboRace")->currentIndex() >= 0);
    QVERIFY(part<ui::ComboBox>(w, "cboRanks")->currentIndex() >= 0);
    QVERIFY(part<QListWidget>(w, "lstSector")->count() > 0);
}

// The other editors: their grid shows rows.
void checkGrid(const QWidget &w, const char *grid)
{
    QVERIFY2(part<ui::Grid>(w, grid)->rowCount() > 0, grid);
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
        const struct
        {
            const char *name;
            WindowKind kind;
        } windows[] = {{"planner", WindowKind::Calc},    {"solar cycles", WindowKind::Solar},
                       {"mines", WindowKind::Mines},     {"factories", WindowKind::Fabs},
                       {"races", WindowKind::Races},     {"ranks", WindowKind::Ranks},
                       {"sectors", WindowKind::Sectors}, {"wares", WindowKind::Ware}};
        for (const char *file : {"korvalt.mdb", "korvaltr.mdb"}) {
            for (const auto &window : windows)
                QTest::addRow("%s %s", file, window.name) << QString::fromLatin1(file) << window.kind;
        }
    }
    void everyWindowOpensWithoutABox()
    {
        QFETCH(QString, file);
        QFETCH(WindowKind, kind);
        test::FakeShell shell;
        QVERIFY(shell.openShipped(file));
        test::ScriptedDialogs dialogs; // any box (an error) fails the test
        // Race 1, the Argons, for the windows of one race.
        std::unique_ptr<MdiChild> window(defaultWindowFactory(kind)(shell, QStringLiteral("1"), nullptr));
        QVERIFY(window);
        window->resize(1200, 800);
        window->show();
        window->activated();
        switch (kind) {
        case WindowKind::Calc:
            checkPlanner(*window, shell);
            break;
        case WindowKind::Solar:
            checkSolar(*window, shell);
            break;
        case WindowKind::Mines:
            checkMines(*window, shell);
            break;
        case WindowKind::Fabs:
            checkGrid(*window, "GridFabs");
            break;
        case WindowKind::Races:
            checkGrid(*window, "GridRaces");
            break;
        case WindowKind::Ranks:
            checkGrid(*window, "GridRanks");
            break;
        case WindowKind::Sectors:
            checkGrid(*window, "GridSector");
            break;
        case WindowKind::Ware:
            checkGrid(*window, "GridWare");
            break;
        case WindowKind::Complex:
            break;
        }
        QVERIFY(dialogs.shown().isEmpty());
    }
};

KORVALT_TEST_MAIN(TestShippedData)
#include "tst_shippeddata.moc"

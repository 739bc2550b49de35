// The editors' lists at their default sizes, on the shipped data of both games
// and in both languages: every name and figure shows whole in its column (the
// grids that scroll sideways widen their columns instead).

#include "editors/production/Fabs.h"
#include "editors/production/Mines.h"
#include "editors/reference/Sectors.h"
#include "editors/reference/Ware.h"
#include "support/EditorHarness.h"
#include "support/TestEnv.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QScrollBar>
#include <QTest>

using namespace korvalt;

class TestEditorColumns : public QObject
{
    Q_OBJECT

    test::EditorHarness h;

    // The first header or cell of the listed columns that its column cuts, "" when none.
    static QString firstCut(const ui::Grid *grid, const QList<int> &columns)
    {
        for (int column : columns) {
            if (!grid->cutOffHeaderText(column).isEmpty())
                return grid->headerText(column);
            for (int row = 0; row < grid->rowCount(); ++row) {
                if (!grid->cutOffText(column, row).isEmpty())
                    return grid->cellText(column, row);
            }
        }
        return QString();
    }

    void open(const QString &database, const QString &language)
    {
        h.openShipped(database);
        h.shell().language = language;
    }

private Q_SLOTS:
    void init() { test::resetProfile(); }

    void columnsShowWhole_data()
    {
        test::addShippedDatabaseLanguageRows();
    }
    void columnsShowWhole()
    {
        QFETCH(QString, database);
        QFETCH(QString, language);
        open(database, language);

        h.openWindow<TfrmSectors>();
        QVERIFY(h.grid()->rowCount() > 0);
        // A window widened for its names takes its new size from the system.
        QTRY_COMPARE(firstCut(h.grid(), {1, 2, 3, 4, 5}), QString());
        // The list needs no sideways scrolling.
        QCOMPARE(h.grid()->horizontalScrollBar()->maximum(), 0);

        h.openWindow<TfrmWare>();
        QVERIFY(h.grid()->rowCount() > 0);
        QCOMPARE(firstCut(h.grid(), {1, 2, 3, 4, 5, 6}), QString());
        QCOMPARE(h.grid()->horizontalScrollBar()->maximum(), 0);

        // Names, wares and ranks: 1 name, 5 product, 8, 11, 14 resources, 19 rank.
        h.openWindow<TfrmFabs>(QStringLiteral("1"));
        QVERIFY(h.grid()->rowCount() > 0);
        QCOMPARE(firstCut(h.grid(), {1, 5, 8, 11, 14, 19}), QString());
        // The chosen name tells itself whole in the tip of its box.
        auto *name = h.combo("cboName");
        QVERIFY(!name->currentText().isEmpty());
        QCOMPARE(name->toolTip(), name->currentText());

        // 1 race, 2 name, 5 product, 13 rank.
        h.openWindow<TfrmMines>();
        QVERIFY(h.grid()->rowCount() > 0);
        QCOMPARE(firstCut(h.grid(), {1, 2, 5, 13}), QString());
        auto *rank = h.combo("cboRanks");
        QVERIFY(!rank->currentText().isEmpty());
        QCOMPARE(rank->toolTip(), rank->currentText());
    }
};

KORVALT_TEST_MAIN(TestEditorColumns)
#include "tst_editorcolumns.moc"

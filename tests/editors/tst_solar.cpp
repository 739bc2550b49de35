/*
 * Tests TfrmSolar, the editor of SOLAR_CICL rows, each giving a plant class's cycle time and
 * per-cycle amounts at one sunlight level. QtTest calls init before every test, so each test
 * starts from a fresh fixture database with the window open. The tests click buttons, set the
 * cycle and number boxes, answer expected boxes through ScriptedDialogs and check the grid and
 * boxes. They also check SOLAR_CICL, FABS_ID and COMPLEX rows. shippedDatabase reopens the harness
 * on each shipped database file instead of the fixture.
 */
#include "base/Database.h"
#include "base/Schema.h"
#include "editors/production/Solar.h"
#include "support/EditorHarness.h"
#include "support/FixedColumns.h"
#include "support/HeldPanels.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "ui/BgrColor.h"
#include "ui/EditControls.h"
#include "ui/Grid.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTest>

using namespace korvalt;

namespace {

// Classes M (ids 1-5) and XL (6-10) as the database brings them, and the player's
// class XXL (16-20) whose rows are older than the amount columns.
void makeFixture(const QSqlDatabase &db)
{
    // Cycle times are indexed by sunlight 0..4, and every class gets the same five.
    const QStringList cycles = {"00:05:07", "00:03:59", "00:03:35", "00:02:45", "00:02:25"};
    int id = 0;
    // M and XL take keys 1-10. Setting id to 15 before XXL makes its keys run 16-20.
    for (const QString size : {"M", "XL", "XXL"}) {
        const bool older = size == QLatin1String("XXL");
        if (older)
            id = 15;
        for (int sun = 0; sun < 5; ++sun) {
            exec(db,
                 "INSERT INTO SOLAR_CICL (ID, FAB_SIZE, SUN, CICL, SHTUK_CICL, CRISTAL_CICL) VALUES (?, ?, "
                 "?, ?, ?, ?)",
                 {++id, size, sun, cycles.at(sun), older ? QVariant() : QVariant(size == "M" ? 1106 : 5530),
                  older ? QVariant() : QVariant(size == "M" ? 8 : 40)});
        }
    }
    // Plant name 65 has two FABS_ID rows. Row 38 is the XL plant with cycle 00:03:35, sunlight 2's
    // time. Row 300 is an XXL plant with amounts 9000 and 65, which the XXL rows with NULL amounts
    // show in the grid.
    exec(db, "INSERT INTO FABS_NAME (ID_FABS, ENG, RUS) VALUES (65, 'Solar Power Plant', 'Солнечная "
             "электростанция')");
    exec(db, "INSERT INTO FABS_ID (ID, ID_NAME, ID_RACE, CICL, ID_WARE, SHTUK, SHTUK_RES1, M_L_XL) "
             "VALUES (38, 65, 1, '00:03:35', 2013, 5530, 40, 'XL'), (300, 65, 14, '00:03:35', 2013, 9000, "
             "65, 'XXL')");
}

} // namespace

class TestSolar : public QObject
{
    Q_OBJECT

    test::EditorHarness h;
    TfrmSolar *window = nullptr;

    QSqlDatabase db() const { return h.db(); }
    ui::Grid *grid() const { return h.grid(); }
    // Finds a child of the open window by type and object name.
    template <typename T> T *child(const char *name) const { return h.find<T>(name); }
    QPushButton *button(const char *name) const { return h.button(name); }

private Q_SLOTS:
    void init()
    {
        h.openDatabase(makeFixture);
        window = h.openWindow<TfrmSolar>();
    }

    // Made as narrow as it goes, the grid scrolls sideways: End, Home and the
    // arrows bring each cell whole beside the fixed class column, never under
    // it, and on that column the row's start; every figure shows whole at some
    // place, or with "..." where it is cut.
    void keysKeepTheCellBesideTheFixedColumns()
    {
        // A width of 1 forces the grid to scroll sideways, and processEvents lets the resize take
        // effect before keys are sent.
        window->resize(1, window->height());
        QCoreApplication::processEvents();
        grid()->setFocus();
        grid()->setCurrentIndex(grid()->model()->index(2, 2));
        QTest::keyClick(grid(), Qt::Key_End);
        // Each helper returns a description of the first cell it finds out of view, and an empty
        // string when there is none.
        QCOMPARE(test::currentCellOutOfView(*grid()), QString());
        QCOMPARE(test::walkOutOfView(*grid(), Qt::Key_Left, grid()->columnCount()), QString());
        QCOMPARE(test::walkOutOfView(*grid(), Qt::Key_Right, grid()->columnCount()), QString());
        QCOMPARE(test::homeOutOfView(*grid()), QString());
        QCOMPARE(test::unheldPanels(*window), QString());
    }

    void activationShowsFirstRow()
    {
        QCOMPARE(window->objectName(), QString("frmSolar"));
        QCOMPARE(window->windowTitle(), QString("Циклы электростанций"));
        // All 15 rows load with no grid row selected, while the boxes already show the first row,
        // M at sunlight 0.
        QCOMPARE(grid()->rowCount(), 15);
        QCOMPARE(grid()->selectedRow(), -1);
        QCOMPARE(child<ui::ComboBox>("cboSize")->currentText(), QString("M"));
        QCOMPARE(child<ui::ComboBox>("cboSun")->currentText(), QString("0"));
        QCOMPARE(child<ui::CycleEdit>("txtCicl")->cycleText(), QString("00:05:07"));
        QCOMPARE(child<ui::NumberEdit>("txtShtCiclProd")->text(), QString("1106"));
        // Rows can be edited or deleted but not added, so Add stays hidden.
        QVERIFY(child<QPushButton>("cmdAdd")->isHidden());
        QCOMPARE(button("cmdOK")->text(), QString("ОК"));
        QCOMPARE(button("cmdCancDel")->text(), QString("Удалить"));
        QCOMPARE(grid()->cellText(2, 3), QString("300"));
        // An older row shows the amounts of its class's plant type.
        QCOMPARE(grid()->cellText(4, 12), QString("9000"));
        QCOMPARE(grid()->cellText(5, 12), QString("65"));
    }

    void editAndSave()
    {
        test::ScriptedDialogs dialogs;
        // selectRow takes the SOLAR_CICL key: 8 is the third XL row, sunlight 2.
        h.selectRow(8); // XL, sunlight 2
        button("cmdEdit")->click();
        QVERIFY(window->isEditing());
        // Class and sunlight identify the row, so they are locked during an edit.
        QVERIFY(!child<ui::ComboBox>("cboSize")->isEnabled());
        QVERIFY(!child<ui::ComboBox>("cboSun")->isEnabled());
        child<ui::CycleEdit>("txtCicl")->setCycleText("00:03:20");
        // An amount of 0 is refused with the batteries-per-cycle warning, and the window stays in
        // edit mode.
        child<ui::NumberEdit>("txtShtCiclProd")->setText("0");
        dialogs.expectMessage(MsgAnswer::Ok, "Введите число в поле 'Батареи (штук в цикл)'!");
        button("cmdOK")->click();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Внимание!"));
        QVERIFY(window->isEditing());

        // A cycle of no time is no cycle: refused, nothing written.
        child<ui::NumberEdit>("txtShtCiclProd")->setText("6000");
        child<ui::CycleEdit>("txtCicl")->setCycleText("00:00:00");
        dialogs.expectMessage(MsgAnswer::Ok, "Введите время в поле 'Время цикла'!");
        button("cmdOK")->click();
        QVERIFY(dialogs.allUsed());
        QVERIFY(window->isEditing());
        QCOMPARE(h.focusName(), QString("txtCicl"));
        QCOMPARE(h.count("SELECT count(*) FROM SOLAR_CICL WHERE CICL = '00:00:00'"), 0);

        child<ui::CycleEdit>("txtCicl")->setCycleText("00:03:20");
        button("cmdOK")->click();
        QVERIFY(!window->isEditing());
        // One save writes the cycle to every class's row at sunlight 2, three rows. The amount
        // 6000 goes to five rows, one class's worth.
        QCOMPARE(scalar(db(), "SELECT count(*) FROM SOLAR_CICL WHERE SUN = 2 AND CICL = '00:03:20'").toInt(),
                 3);
        QCOMPARE(scalar(db(), "SELECT count(*) FROM SOLAR_CICL WHERE SHTUK_CICL = 6000").toInt(), 5);
        // The XL plant's FABS_ID row takes the new cycle as well.
        QCOMPARE(scalar(db(), "SELECT CICL FROM FABS_ID WHERE ID = 38").toString(), QString("00:03:20"));
        QCOMPARE(grid()->cellText(0, grid()->selectedRow()), QString("8"));
        QCOMPARE(child<ui::NumberEdit>("txtShtCiclProd")->text(), QString("6000"));
    }

    void cancelShowsTheRowAgain()
    {
        h.selectRow(7);
        button("cmdEdit")->click();
        // Row 7 is XL at sunlight 1 with CRISTAL_CICL 40, the value Cancel must bring back.
        child<ui::NumberEdit>("txtShtCiclRes")->setText("77");
        button("cmdCancDel")->click();
        QVERIFY(!window->isEditing());
        QCOMPARE(child<ui::NumberEdit>("txtShtCiclRes")->text(), QString("40"));
        QCOMPARE(scalar(db(), "SELECT CRISTAL_CICL FROM SOLAR_CICL WHERE ID = 7").toInt(), 40);
    }

    void deleteClass()
    {
        test::ScriptedDialogs dialogs;
        // Deleting class M's row is refused with the "Отказ!" caption.
        h.selectRow(3);
        dialogs.expectMessage(MsgAnswer::Ok, "Эту станцию удалить нельзя!");
        button("cmdCancDel")->click();
        QCOMPARE(dialogs.last().caption, QString("Отказ!"));

        // A complex built with the XXL plant blocks deleting XXL row 18.
        exec(db(), "INSERT INTO COMPLEX (NAME_FABS, ID_PRODUCT, FAB_SIZE, COMPLEX_NAME) "
                   "VALUES ('Solar Power Plant XXL', 2013, 'XXL', 'Base')");
        h.selectRow(18);
        dialogs.expectMessage(
            MsgAnswer::Ok,
            "Солнечная электростанция XXL - есть в Ваших комплексах.\nСначала удалите ее из комплексов.");
        button("cmdCancDel")->click();

        exec(db(), "DELETE FROM COMPLEX");
        dialogs.expectMessage(MsgAnswer::Yes,
                              "Вы действительно хотите удалить электростанции мощностью XXL?");
        // With the complex gone, Yes removes all five XXL rows, 15 to 10, and FABS_ID row 300.
        button("cmdCancDel")->click();
        QCOMPARE(dialogs.last().defaultAnswer, std::optional<MsgAnswer>(MsgAnswer::No));
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().icon, MsgIcon::Question);
        QCOMPARE(grid()->rowCount(), 10);
        QCOMPARE(scalar(db(), "SELECT count(*) FROM FABS_ID WHERE ID = 300").toInt(), 0);
        QCOMPARE(child<ui::ComboBox>("cboSize")->currentText(), QString("M")); // the first row again
        QCOMPARE(child<ui::CycleEdit>("txtCicl")->cycleText(), QString("00:05:07"));
    }

    void shippedDatabase_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("Terran Conflict") << "korvalt.mdb";
        QTest::newRow("Reunion") << "korvaltr.mdb";
    }

    void shippedDatabase()
    {
        QFETCH(QString, file);
        h.openShipped(file);
        // It has no expectations, so any box raised while the window opens fails the test.
        test::ScriptedDialogs dialogs; // any box (an error) fails the test
        window = h.openWindow<TfrmSolar>();
        const int rows = intOr0(scalar(db(), "SELECT count(*) FROM SOLAR_CICL"));
        QCOMPARE(grid()->rowCount(), rows);
        // A shipped table may be empty; the first row is checked only when there are rows.
        if (rows > 0) {
            QCOMPARE(child<ui::ComboBox>("cboSize")->currentText(), QString("M"));
            QVERIFY(!grid()->cellText(4, 0).isEmpty());
        }
    }

    void emptyTable()
    {
        exec(db(), "DELETE FROM SOLAR_CICL");
        h.reactivate();
        QCOMPARE(grid()->rowCount(), 0);
        QCOMPARE(child<ui::ComboBox>("cboSize")->currentIndex(), -1);
        // Edit and OK still switch the edit state on an empty table, and the count stays 0
        // afterwards.
        button("cmdEdit")->click(); // the edit state all the same, with nothing to save
        QVERIFY(window->isEditing());
        child<ui::CycleEdit>("txtCicl")->setCycleText("00:01:00");
        child<ui::NumberEdit>("txtShtCiclProd")->setText("1");
        child<ui::NumberEdit>("txtShtCiclRes")->setText("1");
        button("cmdOK")->click();
        QVERIFY(!window->isEditing());
        QCOMPARE(scalar(db(), "SELECT count(*) FROM SOLAR_CICL").toInt(), 0);
    }
};

KORVALT_TEST_MAIN(TestSolar)
#include "tst_solar.moc"

/*
 * Qt Test cases for the mines editor window TfrmMines. They run against a small fixture database
 * written by makeFixture, and against the shipped database files. Each test opens the database and
 * then the window through the EditorHarness. It drives the combo boxes, number edits, sector entry
 * and buttons by object name. It then checks the grid, the controls and the FABS_ID, FABS_NAME and
 * COMPLEX tables. Message boxes go through ScriptedDialogs: a test queues each box it expects,
 * with its text and answer, before the click that should raise it. Window and panel sizes go
 * through settings, which init() resets before every test.
 */
#include "base/Database.h"
#include "base/Schema.h"
#include "base/Settings.h"
#include "editors/production/Mines.h"
#include "support/EditorHarness.h"
#include "support/HeldPanels.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "support/Typing.h"
#include "ui/BgrColor.h"
#include "ui/EditControls.h"
#include "ui/Grid.h"

#include <QGroupBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace korvalt;

namespace {

// Fills the empty schema with five races, four ranks, four wares, three sectors, three mine names
// and five mines. The row counts, orders and IDs the tests assert come from these rows.
void makeFixture(const QSqlDatabase &db)
{
    // Races 12 and 13 get neither ranks nor mines below; only races 1, 2 and 14 have ranks.
    const QList<QVariantList> races = {{1, "Argon", "Аргон"},
                                       {2, "Boron", "Борон"},
                                       {12, "Xenon", "Ксенон"},
                                       {13, "Player", "Игрок"},
                                       {14, "Pirates", "Пираты"}};
    for (const QVariantList &r : races)
        exec(db, "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (?, ?, ?)", r);
    // Columns are race, points, rank number, Russian and English titles. Argon has two ranks, so
    // choosing Argon offers two entries. Boron's single rank has a null Russian title, so Russian
    // screens show its points, 1000, instead.
    const QList<QVariantList> ranks = {{1, 1000, 1, "Друг", "Friend"},
                                       {1, 3000, 2, "Герой", "Hero"},
                                       {2, 1000, 1, QVariant(), "Ally"},
                                       {14, 500, 1, "Враг", "Foe"}};
    for (const QVariantList &r : ranks)
        exec(db, "INSERT INTO RANKS (ID_RACE, NOTOR, RANK, RUS, ENG) VALUES (?, ?, ?, ?, ?)", r);
    const QList<QVariantList> wares = {{2013, "Батареи", "Energy Cells"},
                                       {2023, "Руда", "Ore"},
                                       {2033, "Кремний", "Silicon Wafers"},
                                       {5323, "Нивидиум", "Nividium"}};
    // Running surrogate key shared by WARE_ID and WARE_NAME: 1 to 4 for the four wares, while the
    // ware number goes into ID_WARE.
    int key = 0;
    for (const QVariantList &w : wares) {
        ++key;
        exec(db, "INSERT INTO WARE_ID (ID, ID_WARE) VALUES (?, ?)", {key, w[0]});
        exec(db, "INSERT INTO WARE_NAME (ID, ID_WARE, RUS, ENG) VALUES (?, ?, ?, ?)",
             {key, w[0], w[1], w[2]});
    }
    // Typing "Ом" completes to "Омега Бэй" ahead of "Омикрон", and "Арг" to "Аргон Прайм". Their
    // IDs 12 and 20 are what SECTORS_BUY stores.
    const QList<QVariantList> sectors = {
        {7, "Омикрон", "Omicron"}, {12, "Омега Бэй", "Omega Bay"}, {20, "Аргон Прайм", "Argon Prime"}};
    for (const QVariantList &s : sectors)
        exec(db, "INSERT INTO SECTORS (ID, SECTOR_NAME_RUS, SECTOR_NAME_ENG, SUN) VALUES (?, ?, ?, 2)", s);
    // The highest name ID is 70, so the first new name a test saves gets 71.
    const QList<QVariantList> names = {{66, "Ore Mine", "Рудная шахта"},
                                       {67, "Silicon Mine", "Кремниевая шахта"},
                                       {70, "Nividium Mine", "Нивидиумная шахта"}};
    for (const QVariantList &n : names)
        exec(db, "INSERT INTO FABS_NAME (ID_FABS, ENG, RUS) VALUES (?, ?, ?)", n);
    // id, name, race, class, ware, notor, icon, sectors
    const QList<QVariantList> mines = {{39, 66, 1, "M", 2023, 3000, 0, "12;7;"},
                                       {40, 66, 2, "M", 2023, 1000, 0, "7;"},
                                       {41, 67, 1, "L", 2033, 1000, 1, "20;"},
                                       {42, 70, 2, QVariant(), 5323, 1000, QVariant(), ""},
                                       {260, 66, 14, "L", 2023, 500, 0, "20;"}};
    // The tuple order differs from the column order, so the parameters are picked out of it by
    // index to match ID, ID_NAME, ID_RACE, NOTOR_BUY, ID_WARE, M_L_XL, ID_IMAGE and SECTORS_BUY.
    // Every mine shares the same volume, price 450000, cycle 00:01:09, product 8 per cycle with
    // store 80, and energy cells 48 per cycle with store 480. Mine 42 has no class and no icon.
    for (const QVariantList &m : mines)
        exec(db,
             "INSERT INTO FABS_ID (ID, ID_NAME, ID_RACE, VOLUME, PRICE_FAB, NOTOR_BUY, CICL, ID_WARE, SHTUK, "
             "SCLAD, "
             "RES1_ID_WARE, SHTUK_RES1, SCLAD_RES1, M_L_XL, ID_IMAGE, SECTORS_BUY) "
             "VALUES (?, ?, ?, 8000, 450000, ?, '00:01:09', ?, 8, 80, 2013, 48, 480, ?, ?, ?)",
             {m[0], m[1], m[2], m[5], m[4], m[3], m[6], m[7]});
}

// The column name is spliced into the SQL text, since only values can be bound; the ID is a bound
// parameter. Tests treat a null result as the row being gone.
QVariant fabs(const QSqlDatabase &db, const char *column, int id)
{
    return scalar(db, QStringLiteral("SELECT %1 FROM FABS_ID WHERE ID = ?").arg(column), {id});
}

} // namespace

// Each private slot is one Qt Test case. The harness h holds the database connection and the
// opened window.
class TestMines : public QObject
{
    Q_OBJECT

    test::EditorHarness h;
    // Null until open() or openWindow sets it; points at the editor opened last.
    TfrmMines *window = nullptr;

    QSqlDatabase db() const { return h.db(); }
    ui::Grid *grid() const { return h.grid(); }
    // Defaults to ui::ComboBox, so most lookups of combo boxes need no type argument.
    template <typename T = ui::ComboBox> T *child(const char *name) const { return h.find<T>(name); }
    QPushButton *button(const char *name) const { return h.button(name); }

    // The database with its fixture must exist before the window opens, because the window loads
    // its rows when it is activated.
    void open()
    {
        h.openDatabase(makeFixture);
        window = h.openWindow<TfrmMines>();
    }

    // Types into the sector entry, then clicks the entry's button, which adds the completed sector
    // to lstSector.
    void addSector(const QString &typed)
    {
        // Typed key by key, as the user does (Cyrillic letters included).
        h.type("txtSector", typed);
        child<ui::ButtonEdit>("txtSector")->button()->click();
    }

    // Add with the icon, figures, wares and a sector filled validly.
    void fillFigures()
    {
        // Icon index 1, price, size, Кремний as product, Батареи as resource, and the sector Аргон
        // Прайм (ID 20). Race, rank, name and class are left to the caller.
        child("cboIcon")->setCurrentIndex(1);
        h.setText("txtPrice", "700000");
        h.setText("txtSize", "9000");
        h.choose("cboNameProduct", "Кремний");
        h.setText("txtShtCiclProduct", "5");
        h.setText("txtScladProduct", "50");
        h.choose("cboNameRes1", "Батареи");
        h.setText("txtShtCiclRes1", "30");
        h.setText("txtScladRes1", "300");
        addSector("Арг");
    }

    // Add with every field but the name filled validly: a mine of the Pirates.
    void fillNewMine()
    {
        // The Pirates have one rank, Враг, worth 500 points.
        h.choose("cboRace", "Пираты");
        h.choose("cboRanks", "Враг");
        fillFigures();
    }

private Q_SLOTS:
    // Runs before every test, so sizes written by one test never reach the next.
    void init() { test::resetProfile(); }

    void activationShowsFirstMine()
    {
        open();
        QCOMPARE(window->objectName(), QString("frmMines"));
        QCOMPARE(window->windowTitle(), QString("Шахты"));
        // Five fixture mines, five rows.
        QCOMPARE(grid()->rowCount(), 5);
        // By race, name id and power class.
        const QStringList order = {"39", "41", "40", "42", "260"};
        // cellText takes the column first and the row second.
        for (int row = 0; row < order.size(); ++row)
            QCOMPARE(grid()->cellText(0, row), order.at(row));
        QCOMPARE(grid()->selectedRow(), 0);
        // Row 0 is mine 39: race 1 gives Аргон. Its 3000 points match the rank Герой. Its
        // SECTORS_BUY "12;7;" starts with sector 12, Омега Бэй.
        QCOMPARE(grid()->cellText(1, 0), QString("Аргон"));
        QCOMPARE(grid()->cellText(13, 0), QString("Герой"));
        QCOMPARE(grid()->cellText(14, 0), QString("Омега Бэй"));
        QCOMPARE(grid()->cellText(13, 2), QString("1000")); // a rank without a Russian title
        // Mine 42 has a null ID_IMAGE, read back as -1.
        QCOMPARE(grid()->cellValue(4, 3).toInt(), -1);      // no icon
        // Colours are written as integers in blue-green-red order and converted by ui::fromBgr.
        // Rows 0 and 1 are expected to differ in the same columns.
        QCOMPARE(grid()->cellColor(1, 0), ui::fromBgr(0xFFFAF4));
        QCOMPARE(grid()->cellColor(5, 0), ui::fromBgr(0xB2F6FF));
        QCOMPARE(grid()->cellColor(8, 0), ui::fromBgr(0x9ADFCF));
        QCOMPARE(grid()->cellColor(1, 1), ui::fromBgr(0xFFF1E1));
        QCOMPARE(grid()->cellColor(5, 1), ui::fromBgr(0x65EEFD));
        QCOMPARE(grid()->cellColor(10, 1), ui::fromBgr(0x86D4B9));

        QCOMPARE(child("cboRace")->currentText(), QString("Аргон"));
        QCOMPARE(child("cboName")->currentText(), QString("Рудная шахта"));
        QCOMPARE(child("cboXL")->currentText(), QString("M"));
        QCOMPARE(child("cboRanks")->currentText(), QString("Герой"));
        QCOMPARE(child("cboNameProduct")->currentText(), QString("Руда"));
        // Two entries, from "12;7;".
        QCOMPARE(child<QListWidget>("lstSector")->count(), 2);
        QCOMPARE(button("cmdCancDel")->text(), QString("Удалить"));
        QCOMPARE(button("cmdOK")->text(), QString("ОК"));
        // Outside editing the name group is disabled while the sector group stays enabled.
        QVERIFY(!child<QGroupBox>("grpName")->isEnabled());
        QVERIFY(child<QGroupBox>("grpSector")->isEnabled());

        // A mine of another product: no product chosen and its name not offered.
        h.selectRow(42);
        QCOMPARE(child("cboNameProduct")->currentIndex(), -1);
        QCOMPARE(child("cboName")->currentIndex(), -1);
        // Mine 42's null icon and null class leave both boxes without a selection.
        QCOMPARE(child("cboIcon")->currentIndex(), -1);
        QCOMPARE(child("cboXL")->currentIndex(), -1);
    }

    void addNewMine()
    {
        open();
        // Created before the save, so every box the save raises is recorded.
        test::ScriptedDialogs dialogs;
        button("cmdAdd")->click();
        QVERIFY(window->isEditing());
        QCOMPARE(h.focusName(), QString("cboRace"));
        // The add entry is the last item of the name list.
        QCOMPARE(child("cboName")->itemText(child("cboName")->count() - 1), QString("Добавить шахту"));
        h.choose("cboRace", "Пираты");
        // Choosing the Pirates narrows the rank list to their one rank.
        QCOMPARE(child("cboRanks")->count(), 1);
        h.choose("cboName", "Добавить шахту");
        QVERIFY(child("cboName")->isEditable());
        // Leading and trailing spaces and a single quote, to check that the name is trimmed and
        // the quotes survive the insert.
        child("cboName")->setEditText("  Ледяная 'Глыба'  ");
        child("cboIcon")->setCurrentIndex(1);
        child<ui::NumberEdit>("txtPrice")->setText("700000");
        child<ui::NumberEdit>("txtSize")->setText("9000");
        h.choose("cboRanks", "Враг");
        h.choose("cboNameProduct", "Кремний");
        child<ui::NumberEdit>("txtShtCiclProduct")->setText("5");
        child<ui::NumberEdit>("txtScladProduct")->setText("50");
        h.choose("cboNameRes1", "Батареи");
        child<ui::NumberEdit>("txtShtCiclRes1")->setText("30");
        child<ui::NumberEdit>("txtScladRes1")->setText("300");
        addSector("Ом"); // completes to the first name in order: "Омега Бэй"
        addSector("Арг");
        QCOMPARE(child<QListWidget>("lstSector")->count(), 2);
        button("cmdOK")->click();
        // A valid save raises no box at all.
        QVERIFY(dialogs.shown().isEmpty());

        QVERIFY(!window->isEditing());
        // 71 is the highest fixture name ID, 70, plus one. The spaces are gone and the quotes are
        // kept.
        QCOMPARE(scalar(db(), "SELECT RUS FROM FABS_NAME WHERE ID_FABS = 71").toString(),
                 QString("Ледяная 'Глыба'"));
        // 261 is the highest fixture mine ID, 260, plus one.
        QCOMPARE(fabs(db(), "ID_NAME", 261).toInt(), 71);
        QCOMPARE(fabs(db(), "ID_RACE", 261).toInt(), 14);
        QCOMPARE(fabs(db(), "CICL", 261).toString(), QString("00:01:09"));
        // 500 is the points of Враг, the rank chosen.
        QCOMPARE(fabs(db(), "NOTOR_BUY", 261).toInt(), 500);
        QCOMPARE(fabs(db(), "ID_WARE", 261).toInt(), 2033);
        // The class box was never set, so M_L_XL is stored as null.
        QVERIFY(fabs(db(), "M_L_XL", 261).isNull());
        // Sectors in the order they were added, Омега Бэй (12) then Аргон Прайм (20), each
        // followed by a semicolon as in the fixture.
        QCOMPARE(fabs(db(), "SECTORS_BUY", 261).toString(), QString("12;20;"));
        // After the save the grid selects the new mine's row.
        QCOMPARE(grid()->cellText(0, grid()->selectedRow()), QString("261"));
        QCOMPARE(child("cboName")->currentText(), QString("Ледяная 'Глыба'"));
    }

    void refusalKeepsTheEdit()
    {
        open();
        test::ScriptedDialogs dialogs;
        button("cmdAdd")->click();
        child<ui::NumberEdit>("txtPrice")->setText("5");
        // Queued before the key press, since the box appears during it.
        dialogs.expectMessage(MsgAnswer::Ok, "Выберите расу в раскрывающемся списке!");
        h.press("txtPrice", Qt::Key_Return); // Enter saves
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Внимание!"));
        QCOMPARE(dialogs.last().icon, MsgIcon::Warning);
        QVERIFY(window->isEditing());
        QCOMPARE(child<ui::NumberEdit>("txtPrice")->text(), QString("5"));
        // Still the five fixture mines: the refused save wrote nothing.
        QCOMPARE(intOr0(scalar(db(), "SELECT count(*) FROM FABS_ID")), 5);

        // Cancel goes back to the mine shown before Add.
        button("cmdCancDel")->click();
        QVERIFY(!window->isEditing());
        QCOMPARE(child("cboRace")->currentText(), QString("Аргон"));
        // 450000 is mine 39's fixture price, so Cancel reloads the mine shown before Add.
        QCOMPARE(child<ui::NumberEdit>("txtPrice")->text(), QString("450000"));
    }

    void editCarriesOverToRacesAndComplexes()
    {
        open();
        // A complex row naming the mine by its English name with the class, "Ore Mine M", and the
        // race Boron.
        exec(db(),
             "INSERT INTO COMPLEX (NAME_FABS, RACE_NAME, ID_PRODUCT, ASTEROID, COL_VO_FABRIC, COMPLEX_NAME) "
             "VALUES ('Ore Mine M', 'Boron', 2023, 26, 1, 'free')");
        h.selectRow(40);
        button("cmdEdit")->click();
        QVERIFY(window->isEditing());
        // In an edit, the mine's identity (race, name, class, product, resource) is locked, while
        // figures such as the icon stay editable.
        for (const char *locked : {"cboRace", "cboName", "cboXL", "cboNameProduct", "cboNameRes1"})
            QVERIFY2(!child(locked)->isEnabled(), locked);
        QVERIFY(child("cboIcon")->isEnabled());
        child<ui::NumberEdit>("txtShtCiclProduct")->setText("9");
        child<ui::NumberEdit>("txtPrice")->setText("123456");
        button("cmdOK")->click();
        QVERIFY(!window->isEditing());
        // Mine 39 is Argon's ore mine M, the same name and class as the edited Boron mine 40, so
        // it takes the new 9 as well.
        QCOMPARE(fabs(db(), "SHTUK", 39).toInt(), 9);
        QCOMPARE(fabs(db(), "SHTUK", 40).toInt(), 9);
        // Mine 260 is class L, so it keeps its 8.
        QCOMPARE(fabs(db(), "SHTUK", 260).toInt(), 8); // class L
        QCOMPARE(fabs(db(), "PRICE_FAB", 40).toInt(), 123456);
        // The price, unlike the product figure, changes only on the mine edited.
        QCOMPARE(fabs(db(), "PRICE_FAB", 39).toInt(), 450000);
        // The complex row is rewritten from the new figure, reaching 27, and gets the mine's
        // cycle.
        QCOMPARE(scalar(db(), "SELECT SHTUK FROM COMPLEX").toInt(), 27);
        QCOMPARE(scalar(db(), "SELECT CICL FROM COMPLEX").toString(), QString("00:01:09"));
        QCOMPARE(grid()->cellText(0, grid()->selectedRow()), QString("40"));
    }

    void deleteRefusedThenConfirmed()
    {
        open();
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, "Эту шахту удалить нельзя!");
        button("cmdCancDel")->click(); // the first mine, built in
        QCOMPARE(dialogs.last().caption, QString("Отказ!"));

        // The complex names the mine in Russian with its class, and the race in English.
        exec(db(), "INSERT INTO COMPLEX (NAME_FABS, RACE_NAME, ID_PRODUCT, COL_VO_FABRIC, COMPLEX_NAME) "
                   "VALUES ('Рудная шахта L', 'Pirates', 2023, 1, 'Base')");
        h.selectRow(260);
        dialogs.expectMessage(
            MsgAnswer::Ok,
            "Пираты Рудная шахта L - есть в Ваших комплексах.\nСначала удалите ее из комплексов.");
        button("cmdCancDel")->click();
        // The refusal left mine 260 in place.
        QVERIFY(!fabs(db(), "ID", 260).isNull());

        exec(db(), "DELETE FROM COMPLEX");
        // Answering No to the confirmation must keep the mine.
        dialogs.expectMessage(MsgAnswer::No, "Вы действительно хотите удалить шахту\nПираты Рудная шахта L?");
        button("cmdCancDel")->click();
        // The confirmation has No as its default answer.
        QCOMPARE(dialogs.last().defaultAnswer, std::optional<MsgAnswer>(MsgAnswer::No));
        QVERIFY(!fabs(db(), "ID", 260).isNull());
        // Queued without a text; this Yes answers the same question again.
        dialogs.expectMessage(MsgAnswer::Yes);
        button("cmdCancDel")->click();
        QVERIFY(dialogs.allUsed());
        QVERIFY(fabs(db(), "ID", 260).isNull());
        // One mine fewer. The selection falls back to row 0, Argon's mine 39.
        QCOMPARE(grid()->rowCount(), 4);
        QCOMPARE(grid()->selectedRow(), 0);
        QCOMPARE(child("cboRace")->currentText(), QString("Аргон"));
    }

    void reactivationKeepsTheMine()
    {
        open();
        h.selectRow(41);
        // Deactivation and reactivation are called directly, as switching windows would do.
        window->deactivated();
        h.reactivate();
        // The same mine, 41, is selected again after reloading.
        QCOMPARE(grid()->cellText(0, grid()->selectedRow()), QString("41"));
        // The selected mine is removed behind the window's back.
        exec(db(), "DELETE FROM FABS_ID WHERE ID = 41");
        window->deactivated();
        h.reactivate();
        // With its mine gone, reactivation selects nothing and clears the editing boxes.
        QCOMPARE(grid()->selectedRow(), -1);
        QCOMPARE(child("cboRace")->currentIndex(), -1);
        // With nothing shown, Edit does not enter the edit state.
        button("cmdEdit")->click(); // nothing shown, nothing to edit
        QVERIFY(!window->isEditing());
    }

    // Minimising and restoring the window closes no list: the mine shown keeps its rank.
    void hidingKeepsTheRank()
    {
        open();
        QCOMPARE(child("cboRanks")->currentText(), QString("Герой"));
        window->hide();
        window->show();
        h.flush(); // a close-up posted by the hiding would have run by now
        QCOMPARE(child("cboRanks")->currentText(), QString("Герой"));
    }

    void sizesFromSettings()
    {
        // Written before open(), so the window is built with these sizes.
        settings::write(settings::MinesWidth, 900);
        settings::write(settings::MinesHeight, 620);
        settings::write(settings::MinesPanEditorHeight, 250);
        settings::write(settings::MinesPanNameWidth, 300);
        settings::write(settings::MinesPanBottomHeight, 100);
        open();
        auto *editor = window->findChild<QWidget *>("PanEditor");
        auto *name = window->findChild<QWidget *>("PanName");
        auto *bottom = window->findChild<QWidget *>("PanBottom");
        QCOMPARE(window->size(), QSize(900, 620));
        QCOMPARE(editor->height(), 250);
        QCOMPARE(name->width(), 300);
        QCOMPARE(bottom->height(), 100);

        // Reset returns true and brings the window and panels back to their default sizes.
        QVERIFY(window->resetLayout());
        QCOMPARE(window->size(), QSize(835, 566));
        QCOMPARE(editor->height(), 218);
        QCOMPARE(name->width(), 280);
        QCOMPARE(bottom->height(), 112);

        // Closing writes the sizes shown back to settings.
        window->close();
        QCOMPARE(settings::read(settings::MinesWidth), 835);
        QCOMPARE(settings::read(settings::MinesPanEditorHeight), 218);
        QCOMPARE(settings::read(settings::MinesPanNameWidth), 280);
        QCOMPARE(settings::read(settings::MinesPanBottomHeight), 112);
    }

    // Stored sizes no drag could leave are held to the screen, or to the main
    // window's work area, and the panels to the window, the grid and the editing
    // box keeping what they need at any size; none gives the default. What is
    // written back is what was shown.
    void storedSizesHeld_data()
    {
        // Rows come from the shared helper, plus one more.
        test::addStoredPanelSizeRows();
        QTest::addRow("150") << 150; // a window smaller than its panels need
    }
    void storedSizesHeld()
    {
        // The same value is written to all five size keys.
        QFETCH(int, stored);
        const QList<settings::IntKey> keys = {settings::MinesWidth, settings::MinesHeight,
                                              settings::MinesPanEditorHeight, settings::MinesPanNameWidth,
                                              settings::MinesPanBottomHeight};
        for (const settings::IntKey &key : keys)
            settings::write(key, stored);
        open();
        // Lets queued layout work run, so the panels are measured at their final sizes.
        QCoreApplication::processEvents();
        // An empty string means no panel was found outside its bounds.
        QCOMPARE(test::unheldPanels(*window), QString());
        // A non-positive stored value leaves the window at 835 by 566, with these panel sizes.
        if (stored <= 0) {
            QCOMPARE(window->size(), QSize(835, 566));
            QCOMPARE(window->findChild<QWidget *>("PanEditor")->height(), 218);
            QCOMPARE(window->findChild<QWidget *>("PanName")->width(), 240);
            QCOMPARE(window->findChild<QWidget *>("PanBottom")->height(), 112);
        }
        // Closing writes sizes back, so the stored value is written again before the second pass.
        h.closeWindow();

        for (const settings::IntKey &key : keys)
            settings::write(key, stored);
        // The second pass builds the window inside an MDI area, through this factory.
        QCOMPARE(test::unheldInMdiArea([this](QWidget *parent) { return new TfrmMines(h.shell(), parent); }),
                 QString());
        for (const settings::IntKey &key : keys) {
            const int written = settings::read(key);
            // Every value written back on close is positive and below 1235.
            QVERIFY2(written > 0 && written < 1235, qPrintable(QString::number(written)));
        }
    }

    // In the main window's MDI area the window keeps its own size and comes back to
    // normal state on a layout reset.
    void hostedInMdiArea()
    {
        settings::write(settings::MinesWidth, 900);
        settings::write(settings::MinesHeight, 620);
        open();
        QMdiArea area;
        area.resize(1200, 800);
        area.show();
        // Waits until the area is on screen, so its geometry is real before the window is added.
        QVERIFY(test::waitExposed(&area));
        // As the main window does: created as its child, never shown before it is added.
        h.closeWindow();
        // This local window shadows the member; the harness window was closed just above.
        auto window = std::make_unique<TfrmMines>(h.shell(), &area);
        QMdiSubWindow *sub = area.addSubWindow(window.get());
        window->show();
        QCOMPARE(window->size(), QSize(900, 620));
        // Minimising the sub-window first checks that the reset brings it back to normal state.
        sub->showMinimized();
        QVERIFY(window->resetLayout());
        QVERIFY(!sub->isMinimized() && !sub->isMaximized());
        QCOMPARE(window->size(), QSize(835, 566));
        // Detached from the sub-window and the area, so only the unique_ptr deletes the window.
        sub->setWidget(nullptr);
        window->setParent(nullptr);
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
        // No expectations are queued, so any box raised while opening fails the test.
        test::ScriptedDialogs dialogs; // any box (an error) fails the test
        window = h.openWindow<TfrmMines>();
        // Counts the mines as the FABS_ID rows whose product is one of these four ware IDs; the
        // grid must show exactly that many.
        const int mines =
            intOr0(scalar(db(), "SELECT count(*) FROM FABS_ID WHERE ID_WARE IN (2023, 2033, 5323, 15253)"));
        QCOMPARE(grid()->rowCount(), mines);
        // Only a database with mines has a first row to check.
        if (mines > 0) {
            QCOMPARE(grid()->selectedRow(), 0);
            QVERIFY(child("cboRace")->currentIndex() >= 0);
            QVERIFY(child("cboRanks")->currentIndex() >= 0);
            QVERIFY(child<QListWidget>("lstSector")->count() > 0);
        }
    }

    void englishInterface()
    {
        open();
        // The language is read again on reactivation.
        h.shell().language = "ENG";
        h.reactivate();
        QCOMPARE(window->windowTitle(), QString("Mines"));
        QCOMPARE(grid()->cellText(1, 0), QString("Argon"));
        QCOMPARE(grid()->cellText(14, 0), QString("Omega Bay"));
        h.selectRow(40);
        // Boron's rank shown by its English title.
        QCOMPARE(child("cboRanks")->currentText(), QString("Ally"));
    }

    // A new name typed over the add entry, then the name box moved onto an existing
    // name: the save judges the name chosen now, not the one chosen when the list closed.
    void newNameThenAnExistingOne_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("arrow key") << "key";
        QTest::newRow("mouse wheel") << "wheel";
    }

    void newNameThenAnExistingOne()
    {
        QFETCH(QString, how);
        open();
        h.click("cmdAdd");
        fillNewMine();
        // Index -1 picks the add entry, which makes the name box editable.
        h.pick("cboName", -1); // the add entry
        QVERIFY(child("cboName")->isEditable());
        child("cboName")->setEditText("Новая шахта");
        if (how == "key") {
            // Up from the add entry moves to the item before it.
            h.press("cboName", Qt::Key_Up);
        } else {
            h.wheel("cboName", 1);
        }
        QCOMPARE(child("cboName")->currentText(), QString("Кремниевая шахта"));
        // Leaving the add entry turns editing of the name off again.
        QVERIFY(!child("cboName")->isEditable());
        test::ScriptedDialogs dialogs;
        // The silicon mine comes in power classes, and none is chosen.
        dialogs.expectMessage(MsgAnswer::Ok, "Для этой шахты нужно указать мощность!");
        h.click("cmdOK");
        QVERIFY(dialogs.allUsed());
        QVERIFY(window->isEditing());
        // The refusal moves focus to the class box.
        QCOMPARE(h.focusName(), QString("cboXL"));
        // Still three names: the typed name was not saved.
        QCOMPARE(h.count("SELECT count(*) FROM FABS_NAME"), 3);
    }

    // The reputation list holds the ranks of the race chosen, however it was chosen.
    void ranksFollowTheRace_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("arrow key") << "key";
        QTest::newRow("mouse wheel") << "wheel";
        QTest::newRow("code") << "code";
    }

    void ranksFollowTheRace()
    {
        QFETCH(QString, how);
        open();
        h.click("cmdAdd");
        h.choose("cboRace", "Аргон");
        // Argon's two ranks, Друг and Герой.
        QCOMPARE(child("cboRanks")->count(), 2);
        h.choose("cboRanks", "Герой");
        if (how == "key") {
            h.press("cboRace", Qt::Key_Down);
        } else if (how == "wheel") {
            // Wheel -1 moves down the list, the way Key_Down does.
            h.wheel("cboRace", -1);
        } else {
            // Index 1 is Борон.
            child("cboRace")->setCurrentIndex(1);
        }
        QCOMPARE(child("cboRace")->currentText(), QString("Борон"));
        // Boron's one rank, shown by its points (it has no Russian title), none chosen.
        QCOMPARE(child("cboRanks")->count(), 1);
        QCOMPARE(child("cboRanks")->itemText(0), QString("1000"));
        QCOMPARE(child("cboRanks")->currentIndex(), -1);

        // So the save asks for a rank, and then stores Boron's.
        h.pick("cboName", 0);
        child("cboXL")->setCurrentIndex(1); // L
        fillFigures();
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, "Выберите репутацию для покупки в раскрывающемся списке!");
        h.click("cmdOK");
        QVERIFY(dialogs.allUsed());
        // Choosing the one rank now lets the save go through.
        h.pick("cboRanks", 0);
        h.click("cmdOK");
        QVERIFY(!window->isEditing());
        // h.count returns the query's single value, here a column value rather than a count.
        QCOMPARE(h.count("SELECT NOTOR_BUY FROM FABS_ID WHERE ID = 261"), 1000);
        QCOMPARE(h.count("SELECT ID_RACE FROM FABS_ID WHERE ID = 261"), 2);
    }

    // The sector entry's button takes no focus: Insert or Ctrl+Enter in the entry
    // adds the completed sector without saving; plain Enter saves.
    void sectorEntryKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Insert") << int(Qt::Key_Insert) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+keypad Enter")
            << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier);
    }

    void sectorEntryKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        open();
        h.click("cmdAdd");
        test::ScriptedDialogs dialogs; // a save would refuse the empty box
        // Completes to Омега Бэй.
        h.type("txtSector", "Ом");
        h.press("txtSector", key, Qt::KeyboardModifiers(modifiers));
        // Exactly the completed sector was added.
        QCOMPARE(child<QListWidget>("lstSector")->count(), 1);
        QCOMPARE(child<QListWidget>("lstSector")->item(0)->text(), QString("Омега Бэй"));
        QVERIFY(window->isEditing());
        QVERIFY(dialogs.shown().isEmpty());

        dialogs.expectMessage(MsgAnswer::Ok, "Выберите расу в раскрывающемся списке!");
        // Enter without a modifier saves, and the empty box is refused for lack of a race.
        h.press("txtSector", Qt::Key_Return);
        QVERIFY(dialogs.allUsed());
    }

    // Tab goes the way the boxes are laid out: the general data, the product, the
    // resource, then the sectors and the buttons.
    void tabOrderFollowsTheLayout()
    {
        open();
        h.click("cmdAdd");
        const QStringList expected = {"cboRace",           "cboName",         "cboXL",       "cboIcon",
                                      "txtPrice",          "txtSize",         "cboRanks",    "cboNameProduct",
                                      "txtShtCiclProduct", "txtScladProduct", "cboNameRes1", "txtShtCiclRes1",
                                      "txtScladRes1",      "lstSector",       "txtSector",   "cmdOK",
                                      "cmdCancDel"};
        // Names are collected in the order first reached on the focus chain. Only enabled widgets
        // that take Tab focus count, so each name is listed once.
        QStringList visited;
        QWidget *widget = child("cboRace");
        // Capped at 200 steps, so a chain that never reaches every expected name still ends.
        for (int step = 0; step < 200 && visited.size() < expected.size(); ++step) {
            if (expected.contains(widget->objectName()) && !visited.contains(widget->objectName()) &&
                widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus))
                visited << widget->objectName();
            widget = widget->nextInFocusChain();
        }
        QCOMPARE(visited, expected);
    }

    void groupCaptionsAreBold()
    {
        open();
        for (const char *group : {"grpName", "grpProduct", "grpRes1", "grpSector", "grpEdit"})
            QVERIFY2(child<QGroupBox>(group)->font().bold(), group);
        // Controls from the window are checked, so the bold group captions are not taken up by
        // them.
        for (const char *control : {"cboRace", "txtPrice", "NxLabel1", "cmdAdd", "lstSector"})
            QVERIFY2(!child<QWidget>(control)->font().bold(), control);
    }

    // The complexes find a mine's stations by its name and power class: a new mine
    // that reads as the ore mine M is refused, and one made so before, edited and
    // deleted, leaves the Argons' ore mines alone.
    void nameReadingAsAnotherType_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        // The mine's row as the planner writes it, and as older complexes hold it in English;
        // the sector typed, the refusal and the delete's question.
        QTest::addColumn<QStringList>("texts");
        // The English row types the name in capitals, while the complex holds "Ore Mine M", so the
        // refusal covers a difference in letter case.
        QTest::newRow("Russian") << "RUS"
                                 << "Рудная шахта M"
                                 << QStringList{
                                        "Рудная шахта M", "Аргон", "Арг",
                                        "В Ваших комплексах это название шахты (вместе с мощностью) "
                                        "читается как название другой станции!\nИзмените название "
                                        "или мощность.",
                                        "Вы действительно хотите удалить шахту\nАргон Рудная шахта M?"};
        QTest::newRow("English") << "ENG"
                                 << "ORE MINE M"
                                 << QStringList{
                                        "Ore Mine M", "Argon", "Arg",
                                        "In your complexes this mine's name (with its power class) reads "
                                        "as another station's name!\nChange the name or the power "
                                        "class.",
                                        "Do you really want to delete the mine\nArgon ORE MINE M?"};
    }

    void nameReadingAsAnotherType()
    {
        QFETCH(QString, language);
        QFETCH(QString, name);
        QFETCH(QStringList, texts);
        open();
        // The row of an ore mine M of the Argons.
        exec(db(),
             "INSERT INTO COMPLEX (ID_FABS, COMPLEX_NAME, NAME_FABS, RACE_NAME, ID_PRODUCT, FAB_SIZE, "
             "ASTEROID, COL_VO_FABRIC, CICL, SHTUK, SHTUK_RES1, SCLAD) "
             "VALUES (39, 'free', ?, ?, 2023, 'M', 26, 1, '00:01:09', 24, 144, 80)",
             {texts[0], texts[1]});
        // Drops the complex row's name and race, so texts[0] is the sector typed, texts[1] the
        // refusal and texts[2] the delete question.
        texts.remove(0, 2);
        // The complex row's cycle, product, resource and store joined with slashes, as the lambda
        // builds it; each comparison proves the row was left untouched.
        const QString mine = "00:01:09/24/144/80";
        auto mineNow = [this] {
            return scalar(db(),
                          "SELECT CICL || '/' || SHTUK || '/' || SHTUK_RES1 || '/' || SCLAD FROM COMPLEX")
                .toString();
        };
        // Set before reactivation, so the lists and texts reload in that language.
        h.shell().language = language;
        h.reactivate();

        // A new mine of the Pirates (the third race) under that name.
        h.click("cmdAdd");
        // Index 2 is the Pirates, the third race in the list.
        h.pick("cboRace", 2);
        h.pick("cboRanks", 0);
        h.pick("cboName", -1); // the add entry
        child("cboName")->setEditText(name);
        child("cboIcon")->setCurrentIndex(1);
        h.setText("txtPrice", "700000");
        h.setText("txtSize", "9000");
        // The first product and, below, the first resource.
        h.pick("cboNameProduct", 0);
        h.setText("txtShtCiclProduct", "5");
        h.setText("txtScladProduct", "50");
        h.pick("cboNameRes1", 0);
        h.setText("txtShtCiclRes1", "30");
        h.setText("txtScladRes1", "300");
        addSector(texts[0]);
        QCOMPARE(child<QListWidget>("lstSector")->count(), 1);
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, texts[1]);
        h.click("cmdOK");
        QVERIFY(dialogs.allUsed());
        QVERIFY(window->isEditing());
        // The refusal puts focus on the name box, with the typed name still there.
        QCOMPARE(h.focusName(), QString("cboName"));
        QCOMPARE(child("cboName")->currentText(), name);
        // Neither a name nor a mine was written.
        QCOMPARE(h.count("SELECT count(*) FROM FABS_NAME"), 3);
        QCOMPARE(h.count("SELECT count(*) FROM FABS_ID"), 5);
        // Cancel leaves the edit, so the next block starts from browsing.
        h.click("cmdCancDel");

        // Such a mine of the Argons made before names were checked: its edit and delete.
        exec(db(), "INSERT INTO FABS_NAME (ID_FABS, ENG, RUS) VALUES (71, ?, ?)", {name, name});
        // M_L_XL is left out, so this mine has no class.
        exec(db(),
             "INSERT INTO FABS_ID (ID, ID_NAME, ID_RACE, VOLUME, PRICE_FAB, NOTOR_BUY, CICL, ID_WARE, SHTUK, "
             "SCLAD, RES1_ID_WARE, SHTUK_RES1, SCLAD_RES1, ID_IMAGE, SECTORS_BUY) "
             "VALUES (261, 71, 1, 8000, 450000, 1000, '00:01:09', 2023, 8, 80, 2013, 48, 480, 0, '7;')");
        // Reactivation reloads the grid, so mine 261 can be selected.
        h.reactivate();
        h.selectRow(261);
        h.click("cmdEdit");
        h.setText("txtShtCiclProduct", "1");
        h.click("cmdOK");
        QVERIFY(!window->isEditing());
        QCOMPARE(fabs(db(), "SHTUK", 261).toInt(), 1);
        // Saving mine 261 did not touch the complex row of mine 39.
        QCOMPARE(mineNow(), mine);

        dialogs.expectMessage(MsgAnswer::Yes, texts[2]);
        h.click("cmdCancDel");
        QVERIFY(dialogs.allUsed());
        QVERIFY(fabs(db(), "ID", 261).isNull());
        // Deleting mine 261 did not touch the complex row either.
        QCOMPARE(mineNow(), mine);
    }

    // Storage times the stations of a complex that would pass the largest number
    // is refused: nothing is written and the window stays in the edit state.
    void rescaleTooLargeIsRefused()
    {
        open();
        // Three stations, and a store of 240, which is mine 40's 80 times three.
        exec(db(), "INSERT INTO COMPLEX (NAME_FABS, RACE_NAME, ID_PRODUCT, ASTEROID, COL_VO_FABRIC, "
                   "COMPLEX_NAME, SCLAD) "
                   "VALUES ('Ore Mine M', 'Boron', 2023, 26, 3, 'free', 240)");
        h.selectRow(40);
        h.click("cmdEdit");
        // Three stations times 999999999 gives 2999999997, which the save must report as too
        // large.
        h.setText("txtScladProduct", "999999999");
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(
            MsgAnswer::Ok,
            "Слишком большое число: в комплексах, где стоит эта шахта, оно не помещается в базу данных!");
        h.click("cmdOK");
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Внимание!"));
        QVERIFY(window->isEditing());
        // Focus returns to the field holding the number.
        QCOMPARE(h.focusName(), QString("txtScladProduct"));
        // Neither the mine nor the complex row changed: 80 and 240 as before.
        QCOMPARE(fabs(db(), "SCLAD", 40).toInt(), 80);
        QCOMPARE(h.count("SELECT SCLAD FROM COMPLEX"), 240);
    }
};

KORVALT_TEST_MAIN(TestMines)
#include "tst_mines.moc"

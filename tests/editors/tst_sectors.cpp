/*
 * Tests the sectors editor TfrmSectors and the sectors::checkSector, addSector and updateSector
 * functions against a small fixture database. Each test calls open, which seeds a fresh database
 * through makeFixture and opens the window. The test then drives buttons, edit boxes and combos by
 * object name. ScriptedDialogs answers the message boxes each step is expected to raise, and the
 * checks read the window state and SECTORS rows back through column(). A ScriptedDialogs object
 * has to exist, with its expectations set, before the click or key that raises the box.
 * Data-driven tests pair a _data method's rows with a test that fetches them by column name.
 */
#include "base/Database.h"
#include "base/Schema.h"
#include "editors/reference/SectorStore.h"
#include "editors/reference/Sectors.h"
#include "support/EditorHarness.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "support/Typing.h"
#include "ui/EditControls.h"
#include "ui/Grid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace korvalt;
using sectors::SectorError;

// Registering SectorError with the meta-type system lets it be a QTest::addColumn type and be read
// back with QFETCH in checkChain.
Q_DECLARE_METATYPE(SectorError)

namespace {

// Races 1..13 and 15 (14 deleted); four sectors, listed by X, Y as 1, 3, 2, 5.
void makeFixture(const QSqlDatabase &db, bool withSectors)
{
    // Keys run 1..15 with 14 skipped, so the race combo holds 14 entries. Race 15 then sits at
    // index 13 rather than 14, which ownerAndSunlightEntries checks.
    for (int id = 1; id <= 15; ++id) {
        if (id == 14)
            continue;
        exec(db, "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (?, ?, ?)",
             {id, QStringLiteral("Race%1").arg(id), QStringLiteral("Раса%1").arg(id)});
    }
    // With withSectors false SECTORS starts empty, so keysAfterDelete and
    // otherLanguageFilledOnlyWhileNull see new keys begin at 1.
    if (!withSectors)
        return;
    const char *sql = "INSERT INTO SECTORS (ID, X, Y, ID_RACE, SECTOR_NAME_RUS, SECTOR_NAME_ENG, SUN) VALUES "
                      "(?, ?, ?, ?, ?, ?, ?)";
    exec(db, sql, {1, 0, 0, 1, "Аргон Прайм", "Argon Prime", 2});
    exec(db, sql, {2, 1, 0, 2, "Королевский тупик", "Kingdom End", 1});
    // A NULL SUN gives a sector with no sunlight entry, which the window shows as combo index -1
    // and grid value -1.
    exec(db, sql, {3, 0, 1, 15, "Антигон", "Antigone Memorial", QVariant()});
    // Race 99 is not among the fixture races, so the owner combo shows nothing for this sector.
    // The apostrophe in the English name goes through a bound parameter.
    exec(db, sql, {5, 2, 2, 99, "Ариэль", "O'Brien's Hope", 4});
}

// The column name is pasted into the SQL text while the key is bound. deleteAfterConfirmationAlone
// treats a null result as a row that no longer exists.
QVariant column(const QSqlDatabase &db, const char *name, int id)
{
    return scalar(db, QStringLiteral("SELECT %1 FROM SECTORS WHERE ID = ?").arg(QLatin1String(name)), {id});
}

} // namespace

class TestSectors : public QObject
{
    Q_OBJECT

    test::EditorHarness h;
    // Set by open; it stays null until a test has called open.
    TfrmSectors *window = nullptr;

    // These thin accessors forward to the harness, which looks up the open window's controls by
    // object name.
    QSqlDatabase db() const { return h.db(); }
    ui::Grid *grid() const { return h.grid(); }
    QLineEdit *edit(const char *name) const { return h.edit(name); }
    ui::ComboBox *combo(const char *name) const { return h.combo(name); }
    QPushButton *button(const char *name) const { return h.button(name); }
    int sectorCount() const { return h.count("SELECT count(*) FROM SECTORS"); }

    // The lambda captures withSectors by value, so the fixture still sees it when the harness
    // calls it while creating the database. Every test calls this before touching any control.
    void open(bool withSectors = true, const QString &language = "RUS")
    {
        h.openDatabase([=](const QSqlDatabase &db) { makeFixture(db, withSectors); }, language);
        window = h.openWindow<TfrmSectors>();
    }

    // Add with the boxes filled; raceIndex/sun -1: no entry.
    void fillBox(const QString &x, const QString &y, int raceIndex, const QString &name, int sun)
    {
        edit("txtX")->setText(x);
        edit("txtY")->setText(y);
        // Combos take list positions, not race ids: with the fixture, index 0 is race 1, as
        // keysAfterDelete confirms through ID_RACE.
        combo("cboRaces")->setCurrentIndex(raceIndex);
        edit("txtSectorName")->setText(name);
        combo("cboSun")->setCurrentIndex(sun);
    }

private Q_SLOTS:
    // Each row gives raw box contents and the expected error plus normalised X, Y and name. The
    // rows also pin down the check order: X, then Y, then owner, then name, then sunlight. Earlier
    // fields are rewritten even when a later one fails.
    void checkChain_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<int>("race");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("sun");
        QTest::addColumn<SectorError>("error");
        QTest::addColumn<QString>("xAfter");
        QTest::addColumn<QString>("yAfter");
        QTest::addColumn<QString>("nameAfter");
        // Surrounding spaces are trimmed from the name only when the chain gets as far as the name
        // check: " Xen " becomes "Xen".
        QTest::newRow("valid") << "3"
                               << "4" << 1 << " Xen " << 0 << SectorError::None << "3"
                               << "4"
                               << "Xen";
        // A blank X and a negative Y both normalise to "0". Sunlight 4 counts as a valid entry.
        QTest::newRow("blank and negative become 0") << " "
                                                     << "-7" << 1 << "A" << 4 << SectorError::None << "0"
                                                     << "0"
                                                     << "A";
        QTest::newRow("leading zeros go") << "007"
                                          << "010" << 1 << "A" << 2 << SectorError::None << "7"
                                          << "10"
                                          << "A";
        // "99999999999" exceeds the int range, so BadX is reported and X stays exactly as typed.
        QTest::newRow("X too large") << "99999999999"
                                     << "1" << 1 << "A" << 2 << SectorError::BadX << "99999999999"
                                     << "1"
                                     << "A";
        // X "08" has already become "8" when Y fails, so the order of the checks shows in the
        // output.
        QTest::newRow("Y too large, X already rewritten")
            << "08"
            << "99999999999" << 1 << "A" << 2 << SectorError::BadY << "8"
            << "99999999999"
            << "A";
        // The coordinates are normalised ("" to "0", "05" to "5"), but the name " A " keeps its
        // spaces: the chain stops at the owner before trimming.
        QTest::newRow("no owner, coordinates rewritten")
            << ""
            << "05" << -1 << " A " << 2 << SectorError::NoRace << "0"
            << "5"
            << " A ";
        // A name of only spaces trims to "" and then fails as empty.
        QTest::newRow("blank name") << "1"
                                    << "1" << 1 << "   " << 2 << SectorError::EmptyName << "1"
                                    << "1"
                                    << "";
        QTest::newRow("no sunlight") << "1"
                                     << "1" << 1 << "A" << -1 << SectorError::NoSun << "1"
                                     << "1"
                                     << "A";
    }

    void checkChain()
    {
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(int, race);
        QFETCH(QString, name);
        QFETCH(int, sun);
        QFETCH(SectorError, error);
        // A race of -1 becomes a null QVariant, meaning no owner; any other value is passed
        // through unchanged.
        const sectors::SectorCheck check =
            sectors::checkSector({x, y, race < 0 ? QVariant() : QVariant(race), name, sun});
        QCOMPARE(check.error, error);
        QTEST(check.x, "xAfter");
        QTEST(check.y, "yAfter");
        QTEST(check.name, "nameAfter");
    }

    // Each row leaves one field of a new sector wrong. It expects the warning text, the control
    // that should get focus and the X box text after the refusal.
    void refusedSaves_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<int>("race");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("sun");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("xAfter");
        QTest::newRow("no owner") << "4"
                                  << "4" << -1 << "A" << 0
                                  << "Выберите Расу - владельца в раскрывающемся списке!"
                                  << "cboRaces"
                                  << "4";
        QTest::newRow("blank name") << "4"
                                    << "4" << 0 << "  " << 0 << "Заполните поле 'Нзвание сектора'!"
                                    << "txtSectorName"
                                    << "4";
        QTest::newRow("no sunlight") << "4"
                                     << "4" << 0 << "A" << -1 << "Укажите освещенность в секторе!"
                                     << "cboSun"
                                     << "4";
        // Blank X and Y "000" both read as 0, landing on sector 1's position at 0, 0. X is still
        // rewritten to "0" and focus goes to txtX.
        QTest::newRow("position taken") << ""
                                        << "000" << 0 << "A" << 0 << "Сектор с такими координатами уже есть!"
                                        << "txtX"
                                        << "0";
    }

    void refusedSaves()
    {
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(int, race);
        QFETCH(QString, name);
        QFETCH(int, sun);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        open();
        button("cmdAdd")->click();
        fillBox(x, y, race, name, sun);
        // The dialogs object is created after the boxes are filled, so the refusal is the only box
        // it has to answer.
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, message);
        button("cmdOK")->click();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Внимание!"));
        QCOMPARE(dialogs.last().icon, MsgIcon::Warning);
        // A refused save keeps the window in edit mode, and the count staying at 4 shows nothing
        // was written.
        QVERIFY(window->isEditing());
        QCOMPARE(window->focusWidget()->objectName(), focus);
        QTEST(edit("txtX")->text(), "xAfter");
        QCOMPARE(sectorCount(), 4);
    }

    void activationShowsFirstSector()
    {
        open();
        QCOMPARE(window->objectName(), QString("frmSectors"));
        QCOMPARE(window->windowTitle(), QString("Секторы"));
        QCOMPARE(grid()->rowCount(), 4);
        QCOMPARE(grid()->selectedRow(), 0);
        // Column 0 row 1 holds key 3: ordered by X then Y, sector 3 at 0, 1 comes before sector 2
        // at 1, 0.
        QCOMPARE(grid()->cellText(0, 1), QString("3")); // by X, then Y
        QCOMPARE(edit("txtX")->text(), QString("0"));
        QCOMPARE(combo("cboRaces")->currentText(), QString("Раса1"));
        QCOMPARE(combo("cboRaces")->count(), 14); // every race, 12 and 13 included
        QCOMPARE(edit("txtSectorName")->text(), QString("Аргон Прайм"));
        QCOMPARE(combo("cboSun")->currentText(), QString("150"));
        // Outside editing the button reads Delete; during an edit the same button becomes Cancel.
        QCOMPARE(button("cmdCancDel")->text(), QString("Удалить"));
        // The boxes' parent panel is disabled until Add or Edit is pressed.
        QVERIFY(!edit("txtX")->parentWidget()->isEnabled());
    }

    void ownerAndSunlightEntries()
    {
        open();
        // selectRow takes a sector key, not a grid row: key 3 is the sector owned by race 15 with
        // NULL sunlight.
        h.selectRow(3);
        QCOMPARE(combo("cboRaces")->currentId(), QVariant(15)); // the last entry
        QCOMPARE(combo("cboRaces")->currentIndex(), 13);
        QCOMPARE(combo("cboSun")->currentIndex(), -1);
        // findRow(0, "3") finds the row whose column 0 holds key 3. Its sunlight column 5 holds -1
        // for the NULL SUN.
        QCOMPARE(grid()->cellValue(5, grid()->findRow(0, "3")).toInt(), -1);
        h.selectRow(5);
        QCOMPARE(combo("cboRaces")->currentIndex(), -1); // race 99 is none of the list
        QCOMPARE(grid()->cellText(3, grid()->findRow(0, "5")), QString());
        QCOMPARE(edit("txtSectorName")->text(), QString("Ариэль"));

        // A sector without sunlight asks for it when saved after Edit.
        h.selectRow(3);
        // Editing sector 3 without choosing a sunlight level makes the save ask for it, because
        // the stored NULL gives no combo entry.
        button("cmdEdit")->click();
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, "Укажите освещенность в секторе!");
        button("cmdOK")->click();
        QVERIFY(dialogs.allUsed());
    }

    void keysAfterDelete()
    {
        open(false);
        QCOMPARE(grid()->rowCount(), 0);
        for (const char *name : {"Первый", "Второй"}) {
            button("cmdAdd")->click();
            // Y is the sector count before each add, 0 then 1. With a blank X read as 0, the two
            // sectors land on distinct positions 0, 0 and 0, 1.
            fillBox("", QString::number(sectorCount()), 0, name, 1);
            button("cmdOK")->click();
        }
        // On an empty table the first key is 1 and the next 2. The combo's index 0 and sun 1 are
        // stored as race 1 and SUN 1.
        QCOMPARE(column(db(), "SECTOR_NAME_RUS", 1).toString(), QString("Первый"));
        QCOMPARE(column(db(), "SECTOR_NAME_RUS", 2).toString(), QString("Второй"));
        QCOMPARE(column(db(), "ID_RACE", 2).toInt(), 1);
        QCOMPARE(column(db(), "SUN", 2).toInt(), 1);
        QVERIFY(!window->isEditing());
        // After a save the grid selects the saved sector's row.
        QCOMPARE(grid()->cellText(0, grid()->selectedRow()), QString("2")); // the saved sector
        QCOMPARE(edit("txtSectorName")->text(), QString("Второй"));

        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Yes, "Вы действительно хотите удалить сектор Второй?");
        button("cmdCancDel")->click();
        // The delete question defaults to No, so only an explicit Yes removes the sector.
        QCOMPARE(dialogs.last().defaultAnswer, std::optional<MsgAnswer>(MsgAnswer::No));
        QVERIFY(dialogs.allUsed());
        // Once the highest sector, key 2, is deleted, addSector hands out key 2 again for the next
        // sector.
        QCOMPARE(sectors::addSector(db(), "RUS", {"5", "5", 3, "Третий", 0}).id, 2);
    }

    void deleteAfterConfirmationAlone()
    {
        open(true, "ENG");
        // Key 2 is "Kingdom End"; in the ENG interface the question names the sector by its
        // English name.
        h.selectRow(2);
        test::ScriptedDialogs dialogs;
        // Named in the interface language.
        dialogs.expectMessage(MsgAnswer::No, "Do you really want to delete the sector Kingdom End?");
        button("cmdCancDel")->click();
        QCOMPARE(sectorCount(), 4);
        QCOMPARE(dialogs.last().icon, MsgIcon::Question);
        QCOMPARE(dialogs.last().buttons, MsgButtons::YesNo);
        QCOMPARE(dialogs.last().caption, QString("Attention!"));

        // A complex in the sector does not stop the delete.
        exec(db(), "INSERT INTO COMPLEX (COMPLEX_NAME, SECTOR) VALUES ('free', 2)");
        dialogs.expectMessage(MsgAnswer::Yes);
        button("cmdCancDel")->click();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(sectorCount(), 3);
        QVERIFY(column(db(), "ID", 2).isNull());
        QCOMPARE(grid()->rowCount(), 3);
        // After the delete no grid row is selected, yet the boxes show the first sector in the
        // grid order.
        QCOMPARE(grid()->selectedRow(), -1);
        QCOMPARE(edit("txtSectorName")->text(), QString("Argon Prime")); // the first sector
        // The complex row keeps SECTOR 2: the delete removes only the SECTORS row.
        QCOMPARE(intOr0(scalar(db(), "SELECT SECTOR FROM COMPLEX")), 2);
    }

    // An edit may not move a sector onto another's position; a blank coordinate
    // reads as 0.
    void editOntoTakenPositionIsRefused_data()
    {
        // Each row moves sector 2 onto an occupied position and expects the warning in the row's
        // language.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<QString>("message");
        // "2" and "02" read as 2, 2, sector 5's position.
        QTest::newRow("typed") << "RUS"
                               << "2"
                               << "02"
                               << "Сектор с такими координатами уже есть!";
        // A cleared X reads as 0, so 0, 0 collides with sector 1.
        QTest::newRow("X cleared onto 0, 0") << "RUS"
                                             << ""
                                             << "0"
                                             << "Сектор с такими координатами уже есть!";
        QTest::newRow("English") << "ENG"
                                 << "0"
                                 << "1"
                                 << "There is already a sector at these coordinates!";
    }

    void editOntoTakenPositionIsRefused()
    {
        QFETCH(QString, language);
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(QString, message);
        open(true, language);
        h.selectRow(2);
        button("cmdEdit")->click();
        edit("txtX")->setText(x);
        edit("txtY")->setText(y);
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, message);
        // Return in the name box triggers the save, as the OK button would.
        h.press("txtSectorName", Qt::Key_Return); // Enter saves
        QVERIFY(dialogs.allUsed());
        QVERIFY(window->isEditing());
        // After the refusal focus goes back to X, and sector 2 stays at 1, 0 in the database.
        QCOMPARE(h.focusName(), QString("txtX"));
        QCOMPARE(column(db(), "X", 2).toInt(), 1);
        QCOMPARE(column(db(), "Y", 2).toInt(), 0);
        // The same position check applies through updateSector outside the window: moving sector 2
        // to 2, 2 gives PositionTaken.
        QCOMPARE(sectors::updateSector(db(), "RUS", 2, {"2", "2", 2, "A", 0}).error,
                 SectorError::PositionTaken);
    }

    // A sector that keeps its own position, or moves to a free one, saves.
    void editKeepsOrMovesToAFreePosition_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<int>("xAfter");
        QTest::addColumn<int>("yAfter");
        // Each row either lands on sector 2's own position, 1, 0, or on the free position 7, 0.
        QTest::newRow("own position") << "1"
                                      << "0" << 1 << 0;
        // "01" reads as 1 and a blank Y as 0, so this is still the sector's own position and not a
        // clash with itself.
        QTest::newRow("own position, Y blank") << "01"
                                               << "" << 1 << 0;
        QTest::newRow("free position") << "7"
                                       << "0" << 7 << 0;
    }

    void editKeepsOrMovesToAFreePosition()
    {
        QFETCH(QString, x);
        QFETCH(QString, y);
        open();
        h.selectRow(2);
        button("cmdEdit")->click();
        // While editing, the grid and find box are disabled, so the selection cannot change under
        // an open edit.
        QCOMPARE(button("cmdCancDel")->text(), QString("Отменить"));
        QVERIFY(!grid()->isEnabled());
        QVERIFY(!edit("txtFind")->isEnabled());
        edit("txtX")->setText(x);
        edit("txtY")->setText(y);
        test::ScriptedDialogs dialogs;
        h.press("txtSectorName", Qt::Key_Return);
        // No box at all is raised, and the selection stays on key 2 after the save.
        QVERIFY(dialogs.shown().isEmpty());
        QVERIFY(!window->isEditing());
        QTEST(column(db(), "X", 2).toInt(), "xAfter");
        QTEST(column(db(), "Y", 2).toInt(), "yAfter");
        QCOMPARE(grid()->cellText(0, grid()->selectedRow()), QString("2"));
    }

    // A new sector gets the name in both columns; a later rename changes the
    // interface language's column and fills the other one only while it is NULL.
    void otherLanguageFilledOnlyWhileNull()
    {
        open(false, "ENG");
        button("cmdAdd")->click();
        // The padded name is stored trimmed, and in both language columns, for a new sector.
        fillBox("1", "1", 2, "  Nova's Rest ", 3);
        button("cmdOK")->click();
        QCOMPARE(column(db(), "SECTOR_NAME_ENG", 1).toString(), QString("Nova's Rest"));
        QCOMPARE(column(db(), "SECTOR_NAME_RUS", 1).toString(), QString("Nova's Rest"));

        // Switching the shell language only shows after reactivation, which re-reads the title and
        // the name column.
        h.shell().language = "RUS";
        h.reactivate();
        QCOMPARE(window->windowTitle(), QString("Секторы"));
        button("cmdEdit")->click();
        edit("txtSectorName")->setText("Новый приют");
        button("cmdOK")->click();
        QCOMPARE(column(db(), "SECTOR_NAME_RUS", 1).toString(), QString("Новый приют"));
        // The rename changes only the RUS column because ENG already holds a value.
        QCOMPARE(column(db(), "SECTOR_NAME_ENG", 1).toString(), QString("Nova's Rest"));

        // With ENG cleared to NULL, the next RUS rename fills it too.
        exec(db(), "UPDATE SECTORS SET SECTOR_NAME_ENG = NULL WHERE ID = 1");
        QCOMPARE(sectors::updateSector(db(), "RUS", 1, {"1", "1", 3, "Другой", 0}).error, SectorError::None);
        QCOMPARE(column(db(), "SECTOR_NAME_ENG", 1).toString(), QString("Другой"));
        // An unknown key, 42, reports NotFound rather than writing anything.
        QCOMPARE(sectors::updateSector(db(), "RUS", 42, {"1", "1", 3, "Нет", 0}).error,
                 SectorError::NotFound);
    }

    void cancelWritesNothing()
    {
        open();
        h.selectRow(2);
        button("cmdEdit")->click();
        edit("txtSectorName")->setText("changed");
        // Cancel reloads the boxes from the stored sector and writes nothing.
        button("cmdCancDel")->click();
        QVERIFY(!window->isEditing());
        QCOMPARE(edit("txtSectorName")->text(), QString("Королевский тупик"));
        QCOMPARE(column(db(), "SECTOR_NAME_RUS", 2).toString(), QString("Королевский тупик"));
    }

    void findAsYouType()
    {
        open();
        QLineEdit *find = edit("txtFind");
        // Of the names beginning with the letter, the first in name order.
        h.type("txtFind", "А");
        QCOMPARE(grid()->cellText(0, grid()->selectedRow()), QString("3"));
        QCOMPARE(find->text(), QString("Антигон"));
        // The completed tail is left selected, so the next typed letter replaces it instead of
        // appending.
        QCOMPARE(find->selectedText(), QString("нтигон"));
        QCOMPARE(edit("txtSectorName")->text(), QString("Антигон"));

        // Typing "р" replaces the selected tail, giving "Ар". Аргон comes before Ариэль because г
        // sorts before и.
        h.type("txtFind", "р");
        QCOMPARE(find->text(), QString("Аргон Прайм"));
        QCOMPARE(grid()->cellText(0, grid()->selectedRow()), QString("1"));
        // Backspace drops the completion without completing again.
        h.press(find, Qt::Key_Backspace);
        QCOMPARE(find->text(), QString("Ар"));

        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, "Такого сектора нет!");
        // "АрЯ" matches no name, so a box reports it and the find text is emptied.
        h.type("txtFind", "Я");
        QVERIFY(dialogs.allUsed());
        QCOMPARE(find->text(), QString());

        // A Backspace in the grid leaves the next keystroke in the find box alone.
        h.press(grid(), Qt::Key_Backspace);
        // Typing "К" after a Backspace in the grid stays "К" with no completion, although
        // "Королевский тупик" would match.
        h.type("txtFind", "К");
        QCOMPARE(find->text(), QString("К"));
    }

    void sectorThatCannotBeShownEmptiesGrid()
    {
        open();
        // Setting sector 2's Russian name to NULL makes it a sector the window cannot show.
        exec(db(), "UPDATE SECTORS SET SECTOR_NAME_RUS = NULL WHERE ID = 2");
        h.reactivate();
        h.selectRow(2);
        // Selecting that sector empties the grid and the boxes rather than showing partial data.
        QCOMPARE(grid()->rowCount(), 0);
        QVERIFY(edit("txtX")->text().isEmpty());
        h.reactivate();
        // A second reactivation reloads all four rows.
        QCOMPARE(grid()->rowCount(), 4);
    }

    // The next key would pass the largest number: a new sector is refused.
    void keysUsedUp()
    {
        open();
        // Sector 5 is given the largest int key, so the next key would be one past it.
        exec(db(), "UPDATE SECTORS SET ID = 2147483647 WHERE ID = 5");
        button("cmdAdd")->click();
        fillBox("9", "9", 0, "Новый", 1);
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, "Номера записей исчерпаны: новую запись добавить нельзя!");
        button("cmdOK")->click();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Внимание!"));
        QVERIFY(window->isEditing());
        QCOMPARE(sectorCount(), 4);
        // The add is refused with a warning and the window stays in edit mode. The row count stays
        // 4 and no negative key appears, so the key does not wrap around.
        QCOMPARE(h.count("SELECT count(*) FROM SECTORS WHERE ID < 0"), 0);
    }
};

KORVALT_TEST_MAIN(TestSectors)
#include "tst_sectors.moc"

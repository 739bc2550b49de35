/*
 * Tests the races reference editor at two levels: the store functions in races (canEdit,
 * canDelete, newRaceId, addRace, renameRace, deleteRace) called on the database directly, and the
 * TfrmRaces window driven through EditorHarness clicks, key presses and row selections. Each test
 * first opens a database seeded by makeRaces, usually through open, which also opens the window in
 * a chosen interface language. ScriptedDialogs answers message boxes in the order they are
 * expected and records what was shown. The shell's menuRebuilds counter tells whether a save or
 * delete went through or was refused. Ids 1 to 12 behave as built-in races, 13 as the player's
 * race and 14 upward as the player's own.
 */
#include "base/Database.h"
#include "base/Schema.h"
#include "editors/reference/RaceStore.h"
#include "editors/reference/Races.h"
#include "support/EditorHarness.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "ui/Grid.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

using namespace korvalt;

namespace {

// Races 1..13 as the database brings them, plus the player's races given.
void makeRaces(const QSqlDatabase &db, const QList<int> &playerRaces)
{
    // Each built-in id gets predictable names, Race<id> and Раса<id>, so tests can compare shown
    // text without reading the database.
    for (int id = 1; id <= 13; ++id)
        exec(db, "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (?, ?, ?)",
             {id, QStringLiteral("Race%1").arg(id), QStringLiteral("Раса%1").arg(id)});
    // Player races are named Mine<id> and Моя<id> so tests can tell them from the built-in ones;
    // the ids given are expected to be above 13.
    for (int id : playerRaces)
        exec(db, "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (?, ?, ?)",
             {id, QStringLiteral("Mine%1").arg(id), QStringLiteral("Моя%1").arg(id)});
}

// The column name is spliced into the SQL text, so only fixed column names are passed; tests rely
// on a null result when the row is absent.
QVariant column(const QSqlDatabase &db, const char *name, int id)
{
    return scalar(db, QStringLiteral("SELECT %1 FROM RACES WHERE ID_RACES = ?").arg(QLatin1String(name)),
                  {id});
}

} // namespace

class TestRaces : public QObject
{
    Q_OBJECT

    test::EditorHarness h;
    // Set by open; tests that call h.openDatabase alone never open a window and leave it null.
    TfrmRaces *window = nullptr;

    QSqlDatabase db() const { return h.db(); }
    ui::Grid *grid() const { return h.grid(); }
    QLineEdit *txtRace() const { return h.edit("txtRace"); }
    QPushButton *button(const char *name) const { return h.button(name); }

    // Seeds the database in the given interface language and opens the window on it; the default
    // RUS is why most expected texts are Russian.
    void open(const QList<int> &playerRaces, const QString &language = "RUS")
    {
        h.openDatabase([&](const QSqlDatabase &db) { makeRaces(db, playerRaces); }, language);
        window = h.openWindow<TfrmRaces>();
    }

    // Runs the whole add flow, Add then typing then OK, so any message box the save raises must
    // already be scripted by the caller.
    void addRace(const QString &name)
    {
        h.click("cmdAdd");
        h.setText("txtRace", name);
        h.click("cmdOK");
    }

private Q_SLOTS:
    // Each row gives a race id and whether Edit and Delete are expected to be allowed: ids 1 and
    // 12 allow neither, 13 allows editing only, and 14 and 40 allow both.
    void idRules_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("remove");
        QTest::newRow("built in") << 12 << false << false;
        QTest::newRow("first built in") << 1 << false << false;
        QTest::newRow("player's race") << 13 << true << false;
        QTest::newRow("player's own") << 14 << true << true;
        QTest::newRow("later own") << 40 << true << true;
    }

    void idRules()
    {
        QFETCH(int, id);
        QFETCH(bool, edit);
        QFETCH(bool, remove);
        // The rule functions are checked first, then the window's buttons must agree with them for
        // the same id.
        QCOMPARE(races::canEdit(id), edit);
        QCOMPARE(races::canDelete(id), remove);

        // Races 14 and 40 are added so that the rows "player's own" and "later own" can be
        // selected.
        open({14, 40});
        h.selectRow(id);
        QCOMPARE(button("cmdAdd")->isEnabled(), true);
        QCOMPARE(button("cmdEdit")->isEnabled(), edit);
        QCOMPARE(button("cmdCancDel")->isEnabled(), remove);
        QCOMPARE(button("cmdOK")->isEnabled(), false);
        // Ids from 14 up come from playerRaces and show Моя names; the lower ones show Раса names.
        QCOMPARE(txtRace()->text(),
                 id >= 14 ? QStringLiteral("Моя%1").arg(id) : QStringLiteral("Раса%1").arg(id));
    }

    void activationShowsFirstRaceStriped()
    {
        open({14});
        QCOMPARE(window->windowTitle(), QString("Расы"));
        // Thirteen built-in races plus race 14 give 14 rows.
        QCOMPARE(grid()->rowCount(), 14);
        QCOMPARE(grid()->selectedRow(), -1); // no row selected, the first race shown
        QCOMPARE(txtRace()->text(), QString("Раса1"));
        // The grid is addressed as (column, row): rows 0, 1 and 2 of column 1 alternate light,
        // dark, light.
        QCOMPARE(grid()->cellColor(1, 0), ui::stripeLight());
        QCOMPARE(grid()->cellColor(1, 1), ui::stripeDark());
        QCOMPARE(grid()->cellColor(1, 2), ui::stripeLight());
        // Edit stays off because the race shown is id 1, a built-in one.
        QVERIFY(!button("cmdEdit")->isEnabled()); // buttons by the first race
        QCOMPARE(button("cmdCancDel")->text(), QString("Удалить"));
    }

    // Deleting race 15 out of 14, 15 and 16 must not free its id: the next new race gets 17, one
    // above the highest id 16.
    void newKeyAfterDelete()
    {
        open({14, 15, 16});
        test::ScriptedDialogs dialogs;
        h.selectRow(15);
        dialogs.expectMessage(MsgAnswer::Yes, "Вы действительно хотите удалить расу Моя15?");
        button("cmdCancDel")->click();
        // The delete question is asked with No as its default answer.
        QCOMPARE(dialogs.last().defaultAnswer, std::optional<MsgAnswer>(MsgAnswer::No));
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Внимание!"));
        QCOMPARE(h.shell().menuRebuilds, 1);
        // Column 0 holds the race id, so -1 means no row for 15 is left.
        QCOMPARE(grid()->findRow(0, "15"), -1);
        QCOMPARE(txtRace()->text(), QString("Раса1")); // back on the first race

        addRace("Новая");
        QCOMPARE(column(db(), "RUS", 17).toString(), QString("Новая"));
        // The add rebuilds the menu a second time, after the delete's first rebuild.
        QCOMPARE(h.shell().menuRebuilds, 2);
        QVERIFY(!window->isEditing());
        QCOMPARE(txtRace()->text(), QString("Новая"));
        // The new race 17 is current, and an id that high may be deleted.
        QVERIFY(button("cmdCancDel")->isEnabled()); // the saved race is current
    }

    // A new race's id is above every race id that a table still names: a deleted
    // race's station types, sectors and ranks stay its own.
    void newRaceIdAboveEveryNamedId_data()
    {
        // Each row gives SQL run after seeding and the id a new race must get. Example: races 14
        // to 17 exist and 17 is deleted; with nothing naming 17 the new id is 17 again, with a
        // FABS_ID, SECTORS or RANKS row naming it the new id is 18, and a sector naming race 40
        // pushes it to 41.
        QTest::addColumn<QString>("naming");
        QTest::addColumn<int>("newId");
        QTest::newRow("nothing names the deleted race: its id again") << "" << 17;
        QTest::newRow("a station type names it")
            << "INSERT INTO FABS_ID (ID, ID_RACE) VALUES (300, 17)" << 18;
        QTest::newRow("a sector names it") << "INSERT INTO SECTORS (ID, ID_RACE) VALUES (9, 17)" << 18;
        QTest::newRow("a rank names it")
            << "INSERT INTO RANKS (ID_RACE, NOTOR, RANK) VALUES (17, 10, 1)" << 18;
        QTest::newRow("a sector names a race never listed")
            << "INSERT INTO SECTORS (ID, ID_RACE) VALUES (9, 40)" << 41;
    }

    void newRaceIdAboveEveryNamedId()
    {
        QFETCH(QString, naming);
        QFETCH(int, newId);
        // Only the database is opened here; the store functions are tested without a window.
        h.openDatabase([&](const QSqlDatabase &db) {
            makeRaces(db, {14, 15, 16, 17});
            // An empty naming string adds no extra row.
            if (!naming.isEmpty())
                exec(db, naming);
        });
        QVERIFY(races::deleteRace(db(), 17));
        // newRaceId predicts the id, and addRace must then use exactly that id.
        QCOMPARE(races::newRaceId(db()), std::optional<int>(newId));
        QCOMPARE(races::addRace(db(), "RUS", "Снова").id, newId);
        QCOMPARE(column(db(), "RUS", newId).toString(), QString("Снова"));
    }

    // In the window: the highest race, with its station types, sectors and ranks,
    // is deleted (its RACES row alone goes) and a new race takes none of them.
    void deletedRaceKeepsWhatNamesIt()
    {
        open({14, 15, 16});
        // These rows point at race 16 and are inserted after the window is already open.
        exec(db(), "INSERT INTO FABS_ID (ID, ID_RACE) VALUES (300, 16)");
        exec(db(), "INSERT INTO SECTORS (ID, ID_RACE) VALUES (9, 16)");
        exec(db(), "INSERT INTO RANKS (ID_RACE, NOTOR, RANK) VALUES (16, 10, 1)");
        h.selectRow(16);
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Yes, "Моя16");
        h.click("cmdCancDel");
        // The RACES row for 16 is gone, while the RANKS row naming 16 is still counted as present.
        QVERIFY(column(db(), "ID_RACES", 16).isNull());
        QCOMPARE(h.count("SELECT count(*) FROM RANKS WHERE ID_RACE = 16"), 1);
        addRace("Новая");
        // The new race gets 17 and not 16, because the other tables still name 16.
        QCOMPARE(column(db(), "RUS", 17).toString(), QString("Новая"));
        QCOMPARE(h.count("SELECT count(*) FROM RANKS WHERE ID_RACE = 17"), 0);
        QCOMPARE(h.count("SELECT count(*) FROM FABS_ID WHERE ID_RACE = 17"), 0);
    }

    // No id is above the largest number: a new race is refused, nothing wraps.
    void raceIdsUsedUp_data()
    {
        // Either a race row or a sector takes the id 2147483647, so one more id would overflow a
        // 32-bit int.
        QTest::addColumn<QString>("naming");
        QTest::newRow("the largest race id")
            << "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (2147483647, 'a', 'b')";
        QTest::newRow("a sector names the largest id")
            << "INSERT INTO SECTORS (ID, ID_RACE) VALUES (9, 2147483647)";
    }

    void raceIdsUsedUp()
    {
        QFETCH(QString, naming);
        open({14});
        exec(db(), naming);
        const int races = h.count("SELECT count(*) FROM RACES");
        test::ScriptedDialogs dialogs;
        // The add is refused with an OK-only message instead of wrapping round.
        dialogs.expectMessage(MsgAnswer::Ok, "Номера записей исчерпаны: новую запись добавить нельзя!");
        addRace("Лишняя");
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Внимание!"));
        // The window stays in the edit state, no race is written, no negative id appears and the
        // menu is not rebuilt.
        QVERIFY(window->isEditing());
        QCOMPARE(h.count("SELECT count(*) FROM RACES"), races);
        QCOMPARE(h.count("SELECT count(*) FROM RACES WHERE ID_RACES < 0"), 0);
        QCOMPARE(h.shell().menuRebuilds, 0);
    }

    void deleteKeepsBuiltInAndMissingRaces()
    {
        open({14});
        // deleteRace returns false and leaves the table alone for the player's race, a built-in
        // one and an id with no row.
        QVERIFY(!races::deleteRace(db(), 13)); // the player's race stays
        QVERIFY(!races::deleteRace(db(), 12));
        QVERIFY(!races::deleteRace(db(), 99)); // nothing there
        QCOMPARE(h.count("SELECT count(*) FROM RACES"), 14);
    }

    // Only the answer No is scripted, and answering it must keep the race and leave the menu
    // unrebuilt.
    void declinedDeleteKeepsRace()
    {
        open({14});
        test::ScriptedDialogs dialogs;
        h.selectRow(14);
        dialogs.expectMessage(MsgAnswer::No);
        button("cmdCancDel")->click();
        // A valid result means the row for 14 is still there.
        QVERIFY(column(db(), "ID_RACES", 14).isValid());
        QCOMPARE(h.shell().menuRebuilds, 0);
    }

    // Names are trimmed before checking: empty and blank-only names need filling in, and a name
    // matching either the Russian or the English column of an existing race is taken, so "  Race5
    // " is refused even under the Russian interface.
    void refusedNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "Заполните поле 'Раса'!";
        QTest::newRow("blanks only") << "   "
                                     << "Заполните поле 'Раса'!";
        QTest::newRow("Russian name taken") << "Раса3"
                                            << "Раса с таким названием уже есть!";
        QTest::newRow("English name taken") << "  Race5 "
                                            << "Раса с таким названием уже есть!";
    }

    void refusedNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        open({});
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, message);
        addRace(typed);
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Внимание!"));
        QCOMPARE(dialogs.last().icon, MsgIcon::Warning);
        QVERIFY(window->isEditing()); // the window stays in the edit state
        // After a refusal the field holds the trimmed text with all of it selected.
        QCOMPARE(txtRace()->text(), typed.trimmed());
        QCOMPARE(txtRace()->selectedText(), typed.trimmed());
        // The count is still the thirteen seeded races, so nothing was added.
        QCOMPARE(intOr0(scalar(db(), "SELECT count(*) FROM RACES")), 13);
        QCOMPARE(h.shell().menuRebuilds, 0);
    }

    // In contrast to adding, a rename to a name another race already has (Раса2) is saved without
    // a message.
    void renameToTakenNameIsAccepted()
    {
        open({14});
        h.selectRow(14);
        button("cmdEdit")->click();
        QVERIFY(window->isEditing());
        QCOMPARE(txtRace()->text(), QString("Моя14"));
        txtRace()->setText("Раса2");
        button("cmdOK")->click();
        QVERIFY(!window->isEditing());
        QCOMPARE(column(db(), "RUS", 14).toString(), QString("Раса2"));
        QCOMPARE(h.shell().menuRebuilds, 1);
    }

    // A new race gets the typed name in both columns; a rename changes the interface
    // language's column and fills the other one only while it is NULL.
    void otherLanguageFilledOnlyWhileNull()
    {
        // The typed name "  Пираты  " is trimmed and written to both columns of the new race 14.
        open({}, "RUS");
        addRace("  Пираты  ");
        QCOMPARE(column(db(), "RUS", 14).toString(), QString("Пираты"));
        QCOMPARE(column(db(), "ENG", 14).toString(), QString("Пираты"));
        races::SaveResult renamed = races::renameRace(db(), "RUS", 14, "Корсары");
        QCOMPARE(renamed.error, races::SaveError::None);
        QCOMPARE(column(db(), "RUS", 14).toString(), QString("Корсары"));
        // Renaming in RUS leaves the ENG column with its earlier value.
        QCOMPARE(column(db(), "ENG", 14).toString(), QString("Пираты"));

        // With RUS made NULL, a rename in ENG fills RUS as well.
        exec(db(), "UPDATE RACES SET RUS = NULL WHERE ID_RACES = 13");
        QCOMPARE(races::renameRace(db(), "ENG", 13, "Me").error, races::SaveError::None);
        QCOMPARE(column(db(), "ENG", 13).toString(), QString("Me"));
        QCOMPARE(column(db(), "RUS", 13).toString(), QString("Me"));

        // An empty string is not NULL, so the rename keeps ENG empty instead of filling it.
        exec(db(), "UPDATE RACES SET ENG = '' WHERE ID_RACES = 14");
        QCOMPARE(races::renameRace(db(), "RUS", 14, "Флибустьеры").error, races::SaveError::None);
        QCOMPARE(column(db(), "ENG", 14).toString(), QString()); // an empty text stays
        QVERIFY(!column(db(), "ENG", 14).isNull());
    }

    // The two columns of a rename change together: a failure on the second leaves both.
    void failedRenameChangesNothing()
    {
        // ENG is made NULL so a rename must also write ENG, and the trigger aborts any update of
        // ENG.
        open({14});
        exec(db(), "UPDATE RACES SET ENG = NULL WHERE ID_RACES = 14");
        exec(db(),
             "CREATE TRIGGER no_eng BEFORE UPDATE OF ENG ON RACES BEGIN SELECT RAISE(ABORT, 'refused'); END");
        // The window is reactivated so it works from the changed row.
        h.reactivate();
        h.selectRow(14);
        button("cmdEdit")->click();
        txtRace()->setText("Новое имя");
        test::ScriptedDialogs dialogs;
        // The expected message is the trigger's own text, shown as an error box.
        dialogs.expectMessage(MsgAnswer::Ok, "refused"); // the application's error box
        button("cmdOK")->click();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().icon, MsgIcon::Error);
        // RUS still holds its old name, so the first column's change did not stay either.
        QCOMPARE(column(db(), "RUS", 14).toString(), QString("Моя14"));
        QVERIFY(window->isEditing());
        QCOMPARE(h.shell().menuRebuilds, 0);
        // The trigger is dropped so it outlives this test in no later step.
        exec(db(), "DROP TRIGGER no_eng");
    }

    void builtInRaceCannotBeRenamed()
    {
        open({});
        // Id 12 is built-in and refused as NotAllowed; id 77 has no row and gives NotFound.
        QCOMPARE(races::renameRace(db(), "RUS", 12, "X").error, races::SaveError::NotAllowed);
        QCOMPARE(races::renameRace(db(), "RUS", 77, "X").error, races::SaveError::NotFound);
    }

    void englishInterface()
    {
        // Under ENG the title and the shown race come from the English column.
        open({14}, "ENG");
        QCOMPARE(window->windowTitle(), QString("Races"));
        QCOMPARE(txtRace()->text(), QString("Race1"));
    }

    // The delete question names the race in the interface language.
    void deleteQuestionInInterfaceLanguage_data()
    {
        // Each row pairs an interface language with the exact delete question expected in it.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("question");
        QTest::newRow("RUS") << "RUS"
                             << "Вы действительно хотите удалить расу Моя14?";
        QTest::newRow("ENG") << "ENG"
                             << "Do you really want to delete the race Mine14?";
    }

    void deleteQuestionInInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, question);
        open({14}, language);
        test::ScriptedDialogs dialogs;
        h.selectRow(14);
        dialogs.expectMessage(MsgAnswer::No, question);
        button("cmdCancDel")->click();
        QVERIFY(dialogs.allUsed());
        // The answer No keeps race 14 with its name.
        QCOMPARE(column(db(), "RUS", 14).toString(), QString("Моя14"));
    }

    void cancelAndEscape()
    {
        open({14});
        h.selectRow(14);
        button("cmdEdit")->click();
        // While editing, the delete button becomes a cancel button and the grid is disabled.
        QCOMPARE(button("cmdCancDel")->text(), QString("Отменить"));
        QVERIFY(!grid()->isEnabled());
        txtRace()->setText("changed");
        // Escape in the text field cancels the edit and shows the stored name again.
        h.press("txtRace", Qt::Key_Escape);
        QVERIFY(!window->isEditing());
        QCOMPARE(txtRace()->text(), QString("Моя14")); // shown again, nothing written
        QCOMPARE(column(db(), "RUS", 14).toString(), QString("Моя14"));
        QCOMPARE(button("cmdCancDel")->text(), QString("Удалить"));
        QVERIFY(grid()->isEnabled());

        // Escape while browsing deletes nothing and asks nothing.
        test::ScriptedDialogs dialogs;
        // Escape pressed on the grid while browsing must raise no message at all.
        h.press(grid(), Qt::Key_Escape);
        QVERIFY(dialogs.shown().isEmpty());
    }

    void enterSavesOnlyWhileEditing()
    {
        open({});
        // Return on the grid while browsing must save nothing.
        h.press(grid(), Qt::Key_Return);
        QCOMPARE(h.shell().menuRebuilds, 0);
        button("cmdAdd")->click();
        QVERIFY(txtRace()->text().isEmpty());
        txtRace()->setText("Ксеноны");
        h.press("txtRace", Qt::Key_Return);
        QVERIFY(!window->isEditing());
        // A new race fills both columns, so the ENG column holds the Russian name typed.
        QCOMPARE(column(db(), "ENG", 14).toString(), QString("Ксеноны"));
        QCOMPARE(h.shell().menuRebuilds, 1);
    }

    void activationDropsEdit()
    {
        open({14});
        button("cmdAdd")->click();
        txtRace()->setText("half typed");
        // Reactivating mid-add drops the half-typed race without writing it and shows the first
        // race again.
        h.reactivate();
        QVERIFY(!window->isEditing());
        QCOMPARE(txtRace()->text(), QString("Раса1"));
        QCOMPARE(intOr0(scalar(db(), "SELECT count(*) FROM RACES")), 14);
    }

    // Race 14 has no Russian name; after one reactivation the grid is empty and the field blank,
    // and the next reactivation shows all 14 rows again.
    void raceWithoutNameEmptiesGrid()
    {
        open({14});
        exec(db(), "UPDATE RACES SET RUS = NULL WHERE ID_RACES = 14");
        h.reactivate();
        h.selectRow(14);
        QCOMPARE(grid()->rowCount(), 0);
        QVERIFY(txtRace()->text().isEmpty());
        h.reactivate();
        QCOMPARE(grid()->rowCount(), 14);
    }
};

KORVALT_TEST_MAIN(TestRaces)
#include "tst_races.moc"

#include "editors/reference/RaceStore.h"
#include "editors/reference/Races.h"
#include "base/Database.h"
#include "base/Schema.h"
#include "support/FakeShell.h"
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
    for (int id = 1; id <= 13; ++id)
        exec(db, "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (?, ?, ?)",
             {id, QStringLiteral("Race%1").arg(id), QStringLiteral("Раса%1").arg(id)});
    for (int id : playerRaces)
        exec(db, "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (?, ?, ?)",
             {id, QStringLiteral("Mine%1").arg(id), QStringLiteral("Моя%1").arg(id)});
}

QVariant column(const QSqlDatabase &db, const char *name, int id)
{
    return scalar(db, QStringLiteral("SELECT %1 FROM RACES WHERE ID_RACES = ?").arg(QLatin1String(name)),
                  {id});
}

} // namespace

class TestRaces : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::FakeShell> shell;
    std::unique_ptr<TfrmRaces> window;
    int connection = 0;

    QSqlDatabase db() const { return shell->database(); }
    ui::Grid *grid() const { return window->findChild<ui::Grid *>("GridRaces"); }
    QLineEdit *txtRace() const { return window->findChild<QLineEdit *>("txtRace"); }
    QPushButton *button(const char *name) const { return window->findChild<QPushButton *>(name); }

    void open(const QList<int> &playerRaces, const QString &language = "RUS")
    {
        window.reset();
        shell = std::make_unique<test::FakeShell>(QStringLiteral("races-%1").arg(++connection));
        QVERIFY(shell->openFresh("races"));
        shell->language = language;
        makeRaces(db(), playerRaces);
        window = std::make_unique<TfrmRaces>(*shell);
        window->show();
        window->activated();
    }

    void clickRaceRow(int id)
    {
        const int row = grid()->findRow(0, QString::number(id));
        QVERIFY(row >= 0);
        grid()->selectRow(row);
    }

    void addRace(const QString &name)
    {
        button("cmdAdd")->click();
        txtRace()->setText(name);
        button("cmdOK")->click();
    }

private Q_SLOTS:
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
        QCOMPARE(races::canEdit(id), edit);
        QCOMPARE(races::canDelete(id), remove);

        open({14, 40});
        clickRaceRow(id);
        QCOMPARE(button("cmdAdd")->isEnabled(), true);
        QCOMPARE(button("cmdEdit")->isEnabled(), edit);
        QCOMPARE(button("cmdCancDel")->isEnabled(), remove);
        QCOMPARE(button("cmdOK")->isEnabled(), false);
        QCOMPARE(txtRace()->text(),
                 id >= 14 ? QStringLiteral("Моя%1").arg(id) : QStringLiteral("Раса%1").arg(id));
    }

    void activationShowsFirstRaceStriped()
    {
        open({14});
        QCOMPARE(window->windowTitle(), QString("Расы"));
        QCOMPARE(grid()->rowCount(), 14);
        QCOMPARE(grid()->selectedRow(), -1); // no row selected, the first race shown
        QCOMPARE(txtRace()->text(), QString("Раса1"));
        QCOMPARE(grid()->cellColor(1, 0), ui::stripeLight());
        QCOMPARE(grid()->cellColor(1, 1), ui::stripeDark());
        QCOMPARE(grid()->cellColor(1, 2), ui::stripeLight());
        QVERIFY(!button("cmdEdit")->isEnabled()); // buttons by the first race
        QCOMPARE(button("cmdCancDel")->text(), QString("Удалить"));
    }

    void newKeyAfterDelete()
    {
        open({14, 15, 16});
        test::ScriptedDialogs dialogs;
        clickRaceRow(15);
        dialogs.expectMessage(MsgAnswer::Yes, "Вы действительно хотите удалить расу Моя15?");
        button("cmdCancDel")->click();
        QCOMPARE(dialogs.last().defaultAnswer, std::optional<MsgAnswer>(MsgAnswer::No));
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Внимание!"));
        QCOMPARE(shell->menuRebuilds, 1);
        QCOMPARE(grid()->findRow(0, "15"), -1);
        QCOMPARE(txtRace()->text(), QString("Раса1")); // back on the first race

        addRace("Новая");
        QCOMPARE(column(db(), "RUS", 17).toString(), QString("Новая"));
        QCOMPARE(shell->menuRebuilds, 2);
        QVERIFY(!window->isEditing());
        QCOMPARE(txtRace()->text(), QString("Новая"));
        QVERIFY(button("cmdCancDel")->isEnabled()); // the saved race is current
    }

    void deletedHighestIdIsTakenAgain()
    {
        QVERIFY(races::deleteRace(db(), 17));
        QCOMPARE(races::addRace(db(), "RUS", "Снова").id, 17);
        QVERIFY(!races::deleteRace(db(), 13)); // the player's race stays
        QVERIFY(!races::deleteRace(db(), 99)); // nothing there
    }

    void declinedDeleteKeepsRace()
    {
        open({14});
        test::ScriptedDialogs dialogs;
        clickRaceRow(14);
        dialogs.expectMessage(MsgAnswer::No);
        button("cmdCancDel")->click();
        QVERIFY(column(db(), "ID_RACES", 14).isValid());
        QCOMPARE(shell->menuRebuilds, 0);
    }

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
        QCOMPARE(txtRace()->text(), typed.trimmed());
        QCOMPARE(txtRace()->selectedText(), typed.trimmed());
        QCOMPARE(intOr0(scalar(db(), "SELECT count(*) FROM RACES")), 13);
        QCOMPARE(shell->menuRebuilds, 0);
    }

    void renameToTakenNameIsAccepted()
    {
        open({14});
        clickRaceRow(14);
        button("cmdEdit")->click();
        QVERIFY(window->isEditing());
        QCOMPARE(txtRace()->text(), QString("Моя14"));
        txtRace()->setText("Раса2");
        button("cmdOK")->click();
        QVERIFY(!window->isEditing());
        QCOMPARE(column(db(), "RUS", 14).toString(), QString("Раса2"));
        QCOMPARE(shell->menuRebuilds, 1);
    }

    // A new race gets the typed name in both columns; a rename changes the interface
    // language's column and fills the other one only while it is NULL.
    void otherLanguageFilledOnlyWhileNull()
    {
        open({}, "RUS");
        addRace("  Пираты  ");
        QCOMPARE(column(db(), "RUS", 14).toString(), QString("Пираты"));
        QCOMPARE(column(db(), "ENG", 14).toString(), QString("Пираты"));
        races::SaveResult renamed = races::renameRace(db(), "RUS", 14, "Корсары");
        QCOMPARE(renamed.error, races::SaveError::None);
        QCOMPARE(column(db(), "RUS", 14).toString(), QString("Корсары"));
        QCOMPARE(column(db(), "ENG", 14).toString(), QString("Пираты"));

        exec(db(), "UPDATE RACES SET RUS = NULL WHERE ID_RACES = 13");
        QCOMPARE(races::renameRace(db(), "ENG", 13, "Me").error, races::SaveError::None);
        QCOMPARE(column(db(), "ENG", 13).toString(), QString("Me"));
        QCOMPARE(column(db(), "RUS", 13).toString(), QString("Me"));

        exec(db(), "UPDATE RACES SET ENG = '' WHERE ID_RACES = 14");
        QCOMPARE(races::renameRace(db(), "RUS", 14, "Флибустьеры").error, races::SaveError::None);
        QCOMPARE(column(db(), "ENG", 14).toString(), QString()); // an empty text stays
        QVERIFY(!column(db(), "ENG", 14).isNull());
    }

    // The two columns of a rename change together: a failure on the second leaves both.
    void failedRenameChangesNothing()
    {
        open({14});
        exec(db(), "UPDATE RACES SET ENG = NULL WHERE ID_RACES = 14");
        exec(db(),
             "CREATE TRIGGER no_eng BEFORE UPDATE OF ENG ON RACES BEGIN SELECT RAISE(ABORT, 'refused'); END");
        window->activated();
        clickRaceRow(14);
        button("cmdEdit")->click();
        txtRace()->setText("Новое имя");
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, "refused"); // the application's error box
        button("cmdOK")->click();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().icon, MsgIcon::Error);
        QCOMPARE(column(db(), "RUS", 14).toString(), QString("Моя14"));
        QVERIFY(window->isEditing());
        QCOMPARE(shell->menuRebuilds, 0);
        exec(db(), "DROP TRIGGER no_eng");
    }

    void builtInRaceCannotBeRenamed()
    {
        QCOMPARE(races::renameRace(db(), "RUS", 12, "X").error, races::SaveError::NotAllowed);
        QCOMPARE(races::renameRace(db(), "RUS", 77, "X").error, races::SaveError::NotFound);
    }

    void englishInterface()
    {
        open({14}, "ENG");
        QCOMPARE(window->windowTitle(), QString("Races"));
        QCOMPARE(txtRace()->text(), QString("Race1"));
        test::ScriptedDialogs dialogs;
        clickRaceRow(14);
        // The confirmation names the race in Russian whatever the interface language.
        dialogs.expectMessage(MsgAnswer::No, "Do you really want to delete the race Моя14?");
        button("cmdCancDel")->click();
        QVERIFY(dialogs.allUsed());
    }

    void cancelAndEscape()
    {
        open({14});
        clickRaceRow(14);
        button("cmdEdit")->click();
        QCOMPARE(button("cmdCancDel")->text(), QString("Отменить"));
        QVERIFY(!grid()->isEnabled());
        txtRace()->setText("changed");
        QTest::keyClick(txtRace(), Qt::Key_Escape);
        QVERIFY(!window->isEditing());
        QCOMPARE(txtRace()->text(), QString("Моя14")); // shown again, nothing written
        QCOMPARE(column(db(), "RUS", 14).toString(), QString("Моя14"));
        QCOMPARE(button("cmdCancDel")->text(), QString("Удалить"));
        QVERIFY(grid()->isEnabled());

        // Escape while browsing deletes nothing and asks nothing.
        test::ScriptedDialogs dialogs;
        QTest::keyClick(grid(), Qt::Key_Escape);
        QVERIFY(dialogs.shown().isEmpty());
    }

    void enterSavesOnlyWhileEditing()
    {
        open({});
        QTest::keyClick(txtRace(), Qt::Key_Return);
        QCOMPARE(shell->menuRebuilds, 0);
        button("cmdAdd")->click();
        QVERIFY(txtRace()->text().isEmpty());
        txtRace()->setText("Ксеноны");
        QTest::keyClick(txtRace(), Qt::Key_Return);
        QVERIFY(!window->isEditing());
        QCOMPARE(column(db(), "ENG", 14).toString(), QString("Ксеноны"));
        QCOMPARE(shell->menuRebuilds, 1);
    }

    void activationDropsEdit()
    {
        open({14});
        button("cmdAdd")->click();
        txtRace()->setText("half typed");
        window->activated();
        QVERIFY(!window->isEditing());
        QCOMPARE(txtRace()->text(), QString("Раса1"));
        QCOMPARE(intOr0(scalar(db(), "SELECT count(*) FROM RACES")), 14);
    }

    void raceWithoutNameEmptiesGrid()
    {
        open({14});
        exec(db(), "UPDATE RACES SET RUS = NULL WHERE ID_RACES = 14");
        window->activated();
        clickRaceRow(14);
        QCOMPARE(grid()->rowCount(), 0);
        QVERIFY(txtRace()->text().isEmpty());
        window->activated();
        QCOMPARE(grid()->rowCount(), 14);
    }

    void cleanupTestCase()
    {
        window.reset();
        shell.reset();
    }
};

KORVALT_TEST_MAIN(TestRaces)
#include "tst_races.moc"

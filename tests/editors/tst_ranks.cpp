/*
 * Tests the reputation-rank editor: ranks::checkRank validates typed points, rank and title,
 * ranks::copyDefaultRanks copies race 1's ranks to a race that has none, ranks::loadRanks reads
 * them back, and TfrmRanks shows and edits the ranks of one race given as an id string.
 * makeFixture seeds 15 races and four ranks, race 1's three ranks being the copy source. openDb
 * must run before openWindow, which sets the shell's language and then opens the window. Opening
 * the window on a race without ranks copies the defaults, and then rows and fields are shown in
 * the interface language.
 */
#include "base/Database.h"
#include "base/Schema.h"
#include "editors/reference/RankStore.h"
#include "editors/reference/Ranks.h"
#include "support/EditorHarness.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "ui/Grid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace korvalt;
using ranks::RankError;

// RankError is used as a QTest data column type, which needs it registered as a metatype.
Q_DECLARE_METATYPE(RankError)

namespace {

// Races 1..15; race 1 has three ranks (listed by RANK: ids 1, 3, 2), race 2 one.
void makeFixture(const QSqlDatabase &db)
{
    for (int id = 1; id <= 15; ++id)
        exec(db, "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (?, ?, ?)",
             {id, QStringLiteral("Race%1").arg(id), QStringLiteral("Раса%1").arg(id)});
    // The values bind in column order: ID, ID_RACE, NOTOR, RANK, RUS, ENG.
    const char *sql = "INSERT INTO RANKS (ID, ID_RACE, NOTOR, RANK, RUS, ENG) VALUES (?, ?, ?, ?, ?, ?)";
    exec(db, sql, {1, 1, -1000, 1, "Враг", "Enemy"});
    // Rank 2 has no Russian title and rank 3 no English one, for the tests of missing titles.
    exec(db, sql, {2, 1, 1000, 3, QVariant(), "Friend"});
    exec(db, sql, {3, 1, 0, 2, "Нейтрал", QVariant()});
    // Race 2 already has a rank, so copying defaults to it copies nothing.
    exec(db, sql, {4, 2, 5, 1, "Друг", "Friend"});
}

// Reads one column of a rank by its key; the name is spliced into the SQL, so only fixed column
// names are passed.
QVariant column(const QSqlDatabase &db, const char *name, int id)
{
    return scalar(db, QStringLiteral("SELECT %1 FROM RANKS WHERE ID = ?").arg(QLatin1String(name)), {id});
}

} // namespace

class TestRanks : public QObject
{
    Q_OBJECT

    test::EditorHarness h;
    TfrmRanks *window = nullptr;

    QSqlDatabase db() const { return h.db(); }
    ui::Grid *grid() const { return h.grid(); }
    QLineEdit *edit(const char *name) const { return h.edit(name); }
    QPushButton *button(const char *name) const { return h.button(name); }
    // Counts the rank rows naming the race, whether or not the race exists.
    int rankCount(int race) const { return h.count("SELECT count(*) FROM RANKS WHERE ID_RACE = ?", {race}); }

    void openDb() { h.openDatabase(makeFixture); }

    // Sets the shell's language before opening, so the window reads it; a test may call this again
    // to reopen the window in another language.
    void openWindow(const QString &raceId, const QString &language = "RUS")
    {
        h.shell().language = language;
        window = h.openWindow<TfrmRanks>(raceId);
    }

private Q_SLOTS:
    // Each row gives the three typed strings, the expected error and the title after trimming.
    // Points are checked before rank and rank before title, so rows with bad points carry a valid
    // rank; "99999999999" is too large for 32 bits and counts as bad points.
    void checkChain_data()
    {
        QTest::addColumn<QString>("notor");
        QTest::addColumn<QString>("rank");
        QTest::addColumn<QString>("title");
        QTest::addColumn<RankError>("error");
        QTest::addColumn<QString>("titleAfter");
        QTest::newRow("valid") << "-100000"
                               << "3"
                               << "  Герой " << RankError::None << "Герой";
        QTest::newRow("points empty") << ""
                                      << "3"
                                      << "A" << RankError::BadPoints << "A";
        QTest::newRow("points not a number") << "12x"
                                             << "3"
                                             << "A" << RankError::BadPoints << "A";
        QTest::newRow("points too large") << "99999999999"
                                          << "3"
                                          << "A" << RankError::BadPoints << "A";
        QTest::newRow("rank empty") << "5"
                                    << ""
                                    << "A" << RankError::BadRank << "A";
        QTest::newRow("title blanks only") << "5"
                                           << "2"
                                           << "   " << RankError::EmptyTitle << "";
    }

    void checkChain()
    {
        QFETCH(QString, notor);
        QFETCH(QString, rank);
        QFETCH(QString, title);
        QFETCH(RankError, error);
        // The RankCheck input is built from points, rank and title in that order.
        const ranks::RankCheck check = ranks::checkRank({notor, rank, title});
        QCOMPARE(check.error, error);
        // The title comes back trimmed, and is left as typed in the rows refused before the title
        // is reached.
        QTEST(check.title, "titleAfter");
    }

    void defaultRanksCopiedOnce()
    {
        openDb();
        // Race 14 has no ranks, so race 1's three ranks are copied.
        QCOMPARE(ranks::copyDefaultRanks(db(), 14), 3);
        const QVector<ranks::Rank> copied = ranks::loadRanks(db(), 14);
        QCOMPARE(copied.size(), 3);
        // The copies keep race 1's RANK order, ids 1, 3 and 2, and so run -1000, then rank 2, then
        // 1000.
        QCOMPARE(copied.at(0).notor.toInt(), -1000);
        QCOMPARE(copied.at(1).rank.toInt(), 2);
        QCOMPARE(copied.at(2).notor.toInt(), 1000);
        // Titles are not copied: both columns of a copy are NULL.
        QVERIFY(copied.at(0).rus.isNull());
        QVERIFY(copied.at(0).eng.isNull());
        QCOMPARE(ranks::copyDefaultRanks(db(), 14), 0); // it has ranks now
        QCOMPARE(ranks::copyDefaultRanks(db(), 2), 0);
        // For a race id with no RACES row nothing is copied and no rank row naming it is left
        // behind.
        QCOMPARE(ranks::copyDefaultRanks(db(), 77), 0); // no such race
        QCOMPARE(rankCount(77), 0);
        exec(db(), "DELETE FROM RANKS WHERE ID_RACE = 1");
        // With race 1's ranks deleted there is no source, so race 15 gets none.
        QCOMPARE(ranks::copyDefaultRanks(db(), 15), 0); // nothing to copy from
    }

    // The copies are numbered by the database: keys past the largest 32-bit number
    // would leave the race's window unreadable, so then nothing is copied.
    void defaultRanksNeedKeysForAll_data()
    {
        // seq is the last key SQLite handed out for RANKS, so three copies need seq + 3 to fit in
        // 32 bits. Example: 2147483644 + 3 = 2147483647 fits and all three are copied; 2147483645
        // + 3 = 2147483648 does not, so none are copied rather than some.
        QTest::addColumn<qlonglong>("sequence");
        QTest::addColumn<int>("copied");
        QTest::newRow("three keys left") << 2147483644LL << 3;
        QTest::newRow("two keys left") << 2147483645LL << 0;
        QTest::newRow("none left") << 2147483647LL << 0;
    }
    void defaultRanksNeedKeysForAll()
    {
        QFETCH(qlonglong, sequence);
        QFETCH(int, copied);
        openDb();
        exec(db(), "UPDATE sqlite_sequence SET seq = ? WHERE name = 'RANKS'", {sequence});
        bool keysUsedUp = false;
        QCOMPARE(ranks::copyDefaultRanks(db(), 14, &keysUsedUp), copied);
        // In these rows keysUsedUp is set exactly when nothing was copied.
        QCOMPARE(keysUsedUp, copied == 0);
        QCOMPARE(rankCount(14), copied);
        QVERIFY(h.count("SELECT count(*) FROM RANKS WHERE ID > 2147483647") == 0);
    }

    // The window says so once and stays usable; the ranks it can show are none.
    void windowSaysKeysUsedUpOnce()
    {
        openDb();
        // The sequence is at the largest 32-bit number, so opening race 14 cannot copy any default
        // rank.
        exec(db(), "UPDATE sqlite_sequence SET seq = 2147483647 WHERE name = 'RANKS'");
        {
            test::ScriptedDialogs dialogs;
            dialogs.expectMessage(MsgAnswer::Ok, "Номера записей исчерпаны: новую запись добавить нельзя!");
            openWindow("14");
            QVERIFY(dialogs.allUsed());
            QCOMPARE(dialogs.last().icon, MsgIcon::Warning);
            QCOMPARE(grid()->rowCount(), 0);
            // A second activation shows no second message.
            h.reactivate(); // no second box
            QCOMPARE(dialogs.shown().size(), 1);
        }
        QCOMPARE(rankCount(14), 0);
        // Even without ranks the title still names race 14.
        QCOMPARE(window->windowTitle(), QString("Репутации у расы Раса14"));
    }

    void newRaceWindowGetsDefaultRanks()
    {
        openDb();
        openWindow("14");
        QCOMPARE(window->objectName(), QString("frmRanks"));
        QCOMPARE(window->raceId(), QString("14"));
        QCOMPARE(window->windowTitle(), QString("Репутации у расы Раса14"));
        QCOMPARE(rankCount(14), 3);
        QCOMPARE(grid()->rowCount(), 3);
        // Column 1 holds the points; column 3, the title, is empty because copies carry NULL
        // titles.
        QCOMPARE(grid()->cellText(1, 0), QString("-1000"));
        QCOMPARE(grid()->cellText(3, 0), QString());
        // No row is selected, yet the fields show the first rank.
        QCOMPARE(grid()->selectedRow(), -1);
        QCOMPARE(edit("txtNotor")->text(), QString("-1000"));
        QCOMPARE(edit("txtRank")->text(), QString("1"));
        // Ranks cannot be added in this window: cmdAdd is hidden, and cmdCancel stays off while
        // browsing.
        QVERIFY(!button("cmdAdd")->isVisible());
        QVERIFY(!button("cmdCancel")->isEnabled());
        QCOMPARE(button("cmdCancel")->text(), QString("Отменить"));

        h.reactivate(); // a second activation copies nothing more
        QCOMPARE(rankCount(14), 3);
    }

    // The title goes into the interface language's column, and into the other one
    // only while that is NULL.
    void saveFillsOtherLanguageOnlyWhileNull()
    {
        openDb();
        openWindow("14");
        // Column 0 of row 0 holds the key of the first rank shown.
        const int first = grid()->cellText(0, 0).toInt();
        button("cmdEdit")->click();
        QVERIFY(window->isEditing());
        // While editing only points and title can change; the rank field is disabled and focus
        // starts on the points.
        QVERIFY(!edit("txtRank")->isEnabled());
        QCOMPARE(window->focusWidget(), static_cast<QWidget *>(edit("txtNotor")));
        edit("txtNotor")->setText("-500");
        edit("txtReputation")->setText(" Изгой ");
        // Return in the title field saves the edit.
        h.press("txtReputation", Qt::Key_Return);
        QVERIFY(!window->isEditing());
        QCOMPARE(column(db(), "NOTOR", first).toInt(), -500);
        QCOMPARE(column(db(), "RANK", first).toInt(), 1);
        QCOMPARE(column(db(), "RUS", first).toString(), QString("Изгой"));
        // The copied rank had a NULL English title, so the Russian one fills it as well.
        QCOMPARE(column(db(), "ENG", first).toString(), QString("Изгой"));
        QCOMPARE(grid()->selectedRow(), -1);
        QCOMPARE(edit("txtReputation")->text(), QString("Изгой"));

        openWindow("14", "ENG");
        QCOMPARE(window->windowTitle(), QString("Reputation ranks of the race Race14"));
        button("cmdEdit")->click();
        edit("txtReputation")->setText("Outcast");
        button("cmdOK")->click();
        QCOMPARE(column(db(), "ENG", first).toString(), QString("Outcast"));
        // Now both columns are set, so the English rename leaves the Russian title alone.
        QCOMPARE(column(db(), "RUS", first).toString(), QString("Изгой"));
    }

    void refusedSaves_data()
    {
        QTest::addColumn<QString>("notor");
        QTest::addColumn<QString>("rank");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Each row gives the bad input, the message and the field that gets focus: bad points and
        // bad rank both return focus to the points field, a blank title to the title field.
        QTest::newRow("points") << "x"
                                << "1"
                                << "A"
                                << "Введите целое число в поле 'Баллы'"
                                << "txtNotor";
        QTest::newRow("rank") << "1"
                              << ""
                              << "A"
                              << "Введите целое число в поле 'Ранг'"
                              << "txtNotor";
        QTest::newRow("title") << "1"
                               << "1"
                               << "  "
                               << "Заполните поле 'Репутация'!"
                               << "txtReputation";
    }

    void refusedSaves()
    {
        QFETCH(QString, notor);
        QFETCH(QString, rank);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        openDb();
        // Race 1 with no row selected edits its first rank, key 1, whose stored values are checked
        // at the end.
        openWindow("1");
        button("cmdEdit")->click();
        edit("txtNotor")->setText(notor);
        // setText fills the rank field though it is disabled while editing, and bypasses any input
        // checks on the field.
        edit("txtRank")->setText(rank);
        edit("txtReputation")->setText(title);
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, message);
        button("cmdOK")->click();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Внимание!"));
        QCOMPARE(dialogs.last().icon, MsgIcon::Warning);
        QVERIFY(window->isEditing());
        QCOMPARE(window->focusWidget()->objectName(), focus);
        QCOMPARE(column(db(), "NOTOR", 1).toInt(), -1000);
        QCOMPARE(column(db(), "RUS", 1).toString(), QString("Враг"));
    }

    // The points take no more digits than any number box, with or without a
    // minus sign; what can be typed is saved.
    void pointsDigitLimit_data()
    {
        // Unlike setText, key clicks go through the field's input limits: eleven nines become
        // nine, a leading minus sign is kept besides nine digits, and letters are dropped.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("eleven digits") << "99999999999"
                                       << "999999999";
        QTest::newRow("negative") << "-99999999999"
                                  << "-999999999";
        QTest::newRow("no letters") << "1x2"
                                    << "12";
    }

    void pointsDigitLimit()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        openDb();
        openWindow("1");
        // Rank 3 starts with 0 points; selecting all makes the typed keys replace them.
        h.selectRow(3);
        button("cmdEdit")->click();
        edit("txtNotor")->selectAll();
        QTest::keyClicks(edit("txtNotor"), typed);
        QCOMPARE(edit("txtNotor")->text(), shown);
        test::ScriptedDialogs dialogs;
        button("cmdOK")->click();
        // What the field accepted saves without any message.
        QVERIFY(dialogs.shown().isEmpty());
        QCOMPARE(column(db(), "NOTOR", 3).toString(), shown);
    }

    // A rank without a title in the interface language shows an empty title, not
    // the title of the rank shown before.
    void missingTitleShowsEmpty()
    {
        openDb();
        openWindow("1");
        h.selectRow(3);
        QCOMPARE(edit("txtReputation")->text(), QString("Нейтрал"));
        // Rank 2 has no Russian title, so the field empties instead of keeping Нейтрал from rank
        // 3.
        h.selectRow(2);
        QCOMPARE(edit("txtReputation")->text(), QString());
        QCOMPARE(edit("txtNotor")->text(), QString("1000"));
        // Column 2 of the row keyed 2 shows its RANK value 3.
        QCOMPARE(grid()->cellText(2, grid()->findRow(0, "2")), QString("3"));
    }

    void cancelWritesNothing()
    {
        openDb();
        openWindow("1");
        h.selectRow(3);
        button("cmdEdit")->click();
        QVERIFY(button("cmdCancel")->isEnabled());
        edit("txtNotor")->setText("77");
        button("cmdCancel")->click();
        QVERIFY(!window->isEditing());
        // Cancel shows the stored 0 again and writes nothing.
        QCOMPARE(edit("txtNotor")->text(), QString("0"));
        QCOMPARE(column(db(), "NOTOR", 3).toInt(), 0);
    }

    void raceWithoutSourceRanksStaysEmpty()
    {
        openDb();
        exec(db(), "DELETE FROM RANKS WHERE ID_RACE = 1");
        openWindow("15");
        QCOMPARE(grid()->rowCount(), 0);
        // With no ranks to show, Edit does not enter the edit state.
        button("cmdEdit")->click();
        QVERIFY(!window->isEditing());
    }
};

KORVALT_TEST_MAIN(TestRanks)
#include "tst_ranks.moc"

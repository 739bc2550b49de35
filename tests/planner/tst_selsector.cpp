/*
 * Drives the TfrmSelSector sector picker end to end against a small database of three races and
 * six sectors, built once in initTestCase and shared by every test. Each test builds a picker on
 * the FakeShell and works its filter boxes, find box, grid and buttons with Qt Test key, mouse and
 * focus events. It then reads the result back from the grid's cells, the find box's text and
 * selection, and the message boxes that ScriptedDialogs records. init resets the language to RUS
 * before each test, so tests that switch to ENG leave no trace. The modal tests start a zero-delay
 * timer that runs inside pickSector's own event loop and must close the picker, or pickSector
 * would never return.
 */
#include "base/Database.h"
#include "base/Schema.h"
#include "planner/Selsector.h"
#include "support/FakeShell.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "support/Typing.h"
#include "ui/BgrColor.h"
#include "ui/EditControls.h"
#include "ui/Grid.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace korvalt;
using korvalt::test::ScriptedDialogs;

namespace {

// Races 1, 2 and 5: the third item of the race filter is race 5, not race 3.
// Sector 5 belongs to the missing race 3 and has no sunlight. By X and then Y
// the sectors come as 6, 3, 4, 2, 5, 1.
struct Sector
{
    // X and Y set the row order; race refers to RACES.ID_RACES and may name a race that has no
    // row.
    int id, x, y, race;
    const char *rus, *eng;
    // Held as a QVariant so an empty value can be bound as SQL NULL, which the picker shows as
    // sunlight index -1.
    QVariant sun;
};
// Sun values are sunlight level indexes: sunlight filter item i stands for level i - 1, so level 2
// is the item "150", level 3 is "300" and level 4 is "400".
const Sector Sectors[] = {
    {1, 3, 0, 1, "Аргон Прайм", "Argon Prime", 3},
    {2, 1, 1, 1, "Домашний Свет", "Home of Light", 2},
    {3, 0, 5, 2, "Королевская Гавань", "Kingdom End", 2},
    {4, 1, 0, 5, "Арена Раздора", "Arena of Strife", 2},
    {5, 2, 2, 3, "Облачная База", "Cloudbase", QVariant()},
    {6, 0, 2, 5, "Семейство Жи", "Family Zhi", 4},
};

// Joins the hidden first column, the sector ID, of every grid row in display order, so a whole
// ordering or filter result compares as one string such as "6,3,4,2,5,1"; an empty grid gives an
// empty string.
QString ids(const ui::Grid *grid)
{
    QStringList list;
    for (int row = 0; row < grid->rowCount(); ++row)
        list << grid->cellText(0, row);
    return list.join(QLatin1Char(','));
}

// Lists a combo box's item texts in order, so a whole filter list can be compared at once.
QStringList items(const QComboBox *combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

} // namespace

// Holds the shell that opens the test database for the whole run; the helpers find the picker's
// parts by object name, so tests need no knowledge of the dialog's layout.
class TestSelSector : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::FakeShell> shell;

    // Looks a child up by type and object name; a missing part stops the whole run with qFatal,
    // since every later check on it would use a null pointer.
    template <class T> static T *part(QWidget *window, const char *name)
    {
        T *found = window->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("%s is missing", name);
        return found;
    }
    static ui::Grid *grid(QWidget *w) { return part<ui::Grid>(w, "GridSector"); }
    static QLineEdit *find(QWidget *w) { return part<QLineEdit>(w, "txtFind"); }

    // Gives the sector ID of the grid's selected row, or 0 when no row is selected, so tests can
    // compare it with an ID directly.
    static int selectedId(QWidget *w)
    {
        const int row = grid(w)->selectedRow();
        return row < 0 ? 0 : grid(w)->cellText(0, row).toInt();
    }

private Q_SLOTS:
    // Runs once before all tests: a fresh directory keeps rows from an earlier run out, and the
    // schema file exists before the shell opens it.
    void initTestCase()
    {
        const QString path = test::freshDir(QStringLiteral("selsector")) + QStringLiteral("/sectors.mdb");
        QVERIFY(schema::createDatabaseFile(path, schema::Version::Current));
        shell = std::make_unique<test::FakeShell>(QStringLiteral("selsector"));
        QVERIFY(shell->openFile(path));
        const QSqlDatabase db = shell->database();
        exec(db, QStringLiteral("INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (1, 'Argon', 'Аргон'), "
                                "(2, 'Boron', 'Борон'), (5, 'Split', 'Сплит')"));
        // The names are stored as UTF-8 literals and converted here; bound parameters let sector
        // 5's empty QVariant reach SUN as NULL.
        for (const Sector &s : Sectors) {
            exec(db,
                 QStringLiteral(
                     "INSERT INTO SECTORS (ID, X, Y, ID_RACE, SECTOR_NAME_RUS, SECTOR_NAME_ENG, SUN) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {s.id, s.x, s.y, s.race, QString::fromUtf8(s.rus), QString::fromUtf8(s.eng), s.sun});
        }
    }

    // Tests that change the language would otherwise leak it into the next test; RUS is what the
    // tests that set no language expect.
    void init() { shell->language = QStringLiteral("RUS"); }

    void opensWithEverySector_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("races");
        QTest::addColumn<QString>("allSun");
        QTest::addColumn<QString>("raceHeader");
        QTest::addColumn<QString>("splitSector");
        QTest::newRow("Russian") << "RUS"
                                 << "Выбор сектора" << QStringList{"Все расы", "Аргон", "Борон", "Сплит"}
                                 << "Все освещенности"
                                 << "Раса - владелец"
                                 << "Арена Раздора";
        QTest::newRow("English") << "ENG"
                                 << "Select sector" << QStringList{"All races", "Argon", "Boron", "Split"}
                                 << "All sunlight levels"
                                 << "Owner race"
                                 << "Arena of Strife";
    }
    // Checks the picker as it opens: captions and list texts in the shell's language, both filters
    // on their first, catch-all item, every sector in X-then-Y order, and no row selected.
    void opensWithEverySector()
    {
        QFETCH(QString, language);
        QFETCH(QString, caption);
        QFETCH(QStringList, races);
        QFETCH(QString, allSun);
        QFETCH(QString, raceHeader);
        QFETCH(QString, splitSector);
        shell->language = language;
        ScriptedDialogs boxes;
        TfrmSelSector picker(*shell);

        QCOMPARE(picker.objectName(), QStringLiteral("frmSelSector"));
        QCOMPARE(picker.windowTitle(), caption);
        // Its size is fixed: at least the size drawn for the original font.
        QCOMPARE(picker.minimumSize(), picker.maximumSize());
        QVERIFY(picker.width() >= 445 && picker.height() >= 415);
        for (const char *name : {"grpRaces", "grpSun", "grpSearch", "cmdSelect", "cmdCancel"})
            QVERIFY2(picker.findChild<QWidget *>(QLatin1String(name)), name);

        auto *cboRaces = part<ui::ComboBox>(&picker, "cboRaces");
        auto *cboSun = part<ui::ComboBox>(&picker, "cboSun");
        QCOMPARE(items(cboRaces), races);
        QCOMPARE(cboRaces->currentIndex(), 0);
        QCOMPARE(items(cboSun), (QStringList{allSun, "0", "100", "150", "300", "400"}));
        QCOMPARE(cboSun->currentIndex(), 0);

        // Column 0 holds the ID and is hidden; columns 1 to 5 are X, Y, owner race, name and
        // sunlight index.
        ui::Grid *g = grid(&picker);
        QCOMPARE(g->headerText(3), raceHeader);
        QVERIFY(g->isColumnHidden(0));
        QCOMPARE(ids(g), QStringLiteral("6,3,4,2,5,1"));
        QCOMPARE(g->selectedRow(), -1);
        // Arena of Strife (sector 4, at 1,0, race 5) is looked up by ID, because its row position
        // depends on the ordering.
        const int arena = g->findRow(0, QStringLiteral("4"));
        QCOMPARE(g->cellText(1, arena), QStringLiteral("1"));
        QCOMPARE(g->cellText(2, arena), QStringLiteral("0"));
        // races.at(3) is race 5's name, because index 0 is the catch-all item.
        QCOMPARE(g->cellText(3, arena), races.at(3));
        QCOMPARE(g->cellText(4, arena), splitSector);
        QCOMPARE(g->cellValue(5, arena).toInt(), 2);
        // The sector of a race that is gone: no race, no sunlight.
        const int cloudbase = g->findRow(0, QStringLiteral("5"));
        QCOMPARE(g->cellText(3, cloudbase), QString());
        QCOMPARE(g->cellValue(5, cloudbase).toInt(), -1);
        // Stripes by row number.
        QCOMPARE(g->backgroundFor(1, 0, false), ui::stripeLight());
        QCOMPARE(g->backgroundFor(1, 1, false), ui::stripeDark());
        // Opening the dialog must not raise any message box.
        QVERIFY(boxes.shown().isEmpty());
    }

    // Every caption, list item and sector shows whole, measured with the parts'
    // own fonts; the list needs no sideways scrolling.
    void everyTextShowsWhole_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Russian") << "RUS";
        QTest::newRow("English") << "ENG";
    }
    void everyTextShowsWhole()
    {
        QFETCH(QString, language);
        shell->language = language;
        const QSqlDatabase db = shell->database();
        // A sector with long names is added for this test only; its X and Y of 19 sort it last.
        exec(db,
             QStringLiteral("INSERT INTO SECTORS (ID, X, Y, ID_RACE, SECTOR_NAME_RUS, SECTOR_NAME_ENG, SUN) "
                            "VALUES (7, 19, 19, 1, 'Северо-западное облако у Территории Гонеров', "
                            "'Cloudbase North West by the Goner Territory', 3)"));
        // The guard deletes the extra sector even when a failed check returns early, so later
        // tests still see six sectors.
        const auto removed =
            qScopeGuard([&db] { exec(db, QStringLiteral("DELETE FROM SECTORS WHERE ID = 7")); });
        ScriptedDialogs boxes;
        TfrmSelSector picker(*shell);
        // The picker is shown and exposed before anything is measured, because widths are only
        // final once the layout has run.
        picker.show();
        QVERIFY(test::waitExposed(&picker));

        for (const char *name : {"cboRaces", "cboSun"}) {
            auto *combo = part<QComboBox>(&picker, name);
            QVERIFY2(combo->sizeHint().width() <= combo->width(), name); // the longest item fits
        }
        for (const char *name : {"grpRaces", "grpSun", "grpSearch"}) {
            auto *box = part<QGroupBox>(&picker, name);
            // Each title must fit inside its box's width with 12 pixels to spare.
            QVERIFY2(box->fontMetrics().horizontalAdvance(box->title()) + 12 <= box->width(), name);
        }
        for (const char *name : {"cmdSelect", "cmdCancel"}) {
            auto *button = part<QPushButton>(&picker, name);
            QVERIFY2(button->sizeHint().width() <= button->width(), name);
        }
        ui::Grid *g = grid(&picker);
        // The hidden ID column is skipped; cutOffText gives the part of a text that does not fit,
        // so an empty result means the text shows whole, and a failure prints the lost part.
        for (int column = 1; column <= 5; ++column) {
            QVERIFY2(g->cutOffHeaderText(column).isEmpty(), qPrintable(g->headerText(column)));
            for (int row = 0; row < g->rowCount(); ++row)
                QVERIFY2(g->cutOffText(column, row).isEmpty(), qPrintable(g->cutOffText(column, row)));
        }
        // A horizontal scroll bar maximum of 0 means all the columns fit the view's width
        // together.
        QCOMPARE(g->horizontalScrollBar()->maximum(), 0);
    }

    // With sunlight 150 (level 2), sectors 3, 4 and 2 remain in X-then-Y order. Race 5 together
    // with 150 leaves only sector 4, since sector 6 has level 4. Level 0 matches no sector.
    void filters_data()
    {
        QTest::addColumn<int>("raceItem");
        QTest::addColumn<int>("sunItem");
        QTest::addColumn<QString>("expected");
        QTest::newRow("all") << 0 << 0 << "6,3,4,2,5,1";
        QTest::newRow("sunlight 150") << 0 << 3 << "3,4,2";
        QTest::newRow("sunlight 0: none") << 0 << 1 << "";
        QTest::newRow("first race") << 1 << 0 << "2,1";
        QTest::newRow("third item is race 5") << 3 << 0 << "6,4";
        QTest::newRow("race 5 and 150") << 3 << 3 << "4";
        QTest::newRow("race 1 and 300") << 1 << 4 << "1";
    }
    void filters()
    {
        QFETCH(int, raceItem);
        QFETCH(int, sunItem);
        QFETCH(QString, expected);
        ScriptedDialogs boxes;
        TfrmSelSector picker(*shell);
        auto *cboRaces = part<ui::ComboBox>(&picker, "cboRaces");
        auto *cboSun = part<ui::ComboBox>(&picker, "cboSun");

        // Either box applies both choices.
        cboSun->setCurrentIndex(sunItem);
        cboRaces->setCurrentIndex(raceItem);
        // setCurrentIndex does not emit activated, so the user's choice is imitated by emitting
        // the signal here.
        Q_EMIT cboRaces->activated(raceItem);
        QCOMPARE(ids(grid(&picker)), expected);

        // Resetting both boxes to their catch-all items brings back every sector, so no filter
        // state sticks.
        cboSun->setCurrentIndex(0);
        Q_EMIT cboSun->activated(0);
        cboRaces->setCurrentIndex(0);
        Q_EMIT cboRaces->activated(0);
        QCOMPARE(ids(grid(&picker)), QStringLiteral("6,3,4,2,5,1"));
    }

    // Completion takes the first match in X-then-Y order. For "Ар" both Арена Раздора (sector 4,
    // at 1,0) and Аргон Прайм (sector 1, at 3,0) match, and sector 4 comes first; the third letter
    // "г" leaves only sector 1.
    void findAsYouType_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("two letters: first by X and Y") << "RUS"
                                                       << "Ар" << 4 << "Арена Раздора";
        QTest::newRow("third letter narrows") << "RUS"
                                              << "Арг" << 1 << "Аргон Прайм";
        QTest::newRow("English") << "ENG"
                                 << "Ho" << 2 << "Home of Light";
        QTest::newRow("letter case ignored") << "ENG"
                                             << "ar" << 4 << "Arena of Strife";
    }
    void findAsYouType()
    {
        QFETCH(QString, language);
        QFETCH(QString, typed);
        QFETCH(int, id);
        QFETCH(QString, text);
        shell->language = language;
        ScriptedDialogs boxes;
        TfrmSelSector picker(*shell);

        test::typeText(find(&picker), typed);
        QCOMPARE(selectedId(&picker), id);
        QCOMPARE(find(&picker)->text(), text);
        // The letters typed stay, the completed rest is selected.
        QCOMPARE(find(&picker)->selectionStart(), typed.length());
        QCOMPARE(find(&picker)->selectedText(), text.mid(typed.length()));
        QVERIFY(boxes.shown().isEmpty());
    }

    // Sorting the names in descending order puts Argon Prime above Arena of Strife, yet "Ar" still
    // picks sector 4: the first match in the X-then-Y order the rows were loaded in, not the first
    // row shown.
    void findKeepsToTheDatasetOrderAfterSorting()
    {
        shell->language = QStringLiteral("ENG");
        ScriptedDialogs boxes;
        TfrmSelSector picker(*shell);
        grid(&picker)->sortRows(4, Qt::DescendingOrder);
        QVERIFY(ids(grid(&picker)) != QStringLiteral("6,3,4,2,5,1"));

        test::typeText(find(&picker), QStringLiteral("Ar"));
        QCOMPARE(selectedId(&picker), 4);
    }

    // Three ways to reach no match. One is a first letter that no name starts with. Another is a
    // letter typed after a completion: "Ar" completes to Arena of Strife, then "x" gives "Arx".
    // The last is a filter that hides every match: item 5 (level 4) leaves only Family Zhi.
    void noSuchSector_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("sunItem");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::newRow("first letter") << "RUS" << 0 << "Я"
                                      << "Такого сектора нет!"
                                      << "Внимание!";
        QTest::newRow("after a completion") << "ENG" << 0 << "Arx"
                                            << "There is no such sector!"
                                            << "Attention!";
        QTest::newRow("hidden by the filter") << "ENG" << 5 << "A"
                                              << "There is no such sector!"
                                              << "Attention!";
    }
    void noSuchSector()
    {
        QFETCH(QString, language);
        QFETCH(int, sunItem);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        shell->language = language;
        ScriptedDialogs boxes;
        // The warning is scripted before the picker exists; allUsed then shows it was asked for,
        // and the count shows that no other box came up.
        boxes.expectMessage(MsgAnswer::Ok, message);
        TfrmSelSector picker(*shell);
        auto *cboSun = part<ui::ComboBox>(&picker, "cboSun");
        cboSun->setCurrentIndex(sunItem);
        Q_EMIT cboSun->activated(sunItem);

        test::typeText(find(&picker), typed);
        QVERIFY(boxes.allUsed());
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.last().caption, caption);
        QCOMPARE(boxes.last().icon, MsgIcon::Warning);
        QCOMPARE(boxes.last().buttons, MsgButtons::Ok);
        // After the warning the find box is emptied, so the user starts over.
        QCOMPARE(find(&picker)->text(), QString());
    }

    // Typing "Ar" completes to Arena of Strife with "ena of Strife" selected, so one Backspace
    // removes just the completion.
    void backspaceInTheFindBoxKeepsWhatIsLeft()
    {
        shell->language = QStringLiteral("ENG");
        ScriptedDialogs boxes;
        TfrmSelSector picker(*shell);
        QLineEdit *txtFind = find(&picker);
        test::typeText(txtFind, QStringLiteral("Ar"));
        QCOMPARE(txtFind->text(), QStringLiteral("Arena of Strife"));

        // Deleting the completion does not complete again...
        QTest::keyClick(txtFind, Qt::Key_Backspace);
        QCOMPARE(txtFind->text(), QStringLiteral("Ar"));
        // ...and the next letter completes as usual.
        test::typeText(txtFind, QStringLiteral("g"));
        QCOMPARE(txtFind->text(), QStringLiteral("Argon Prime"));
        QCOMPARE(selectedId(&picker), 1);
    }

    // A Backspace sent to the grid, not the find box, still makes the next find-box change skip
    // completion: "A" stays as typed and selects no row, and only "r" completes.
    void backspaceAnywhereSkipsTheNextChange()
    {
        shell->language = QStringLiteral("ENG");
        ScriptedDialogs boxes;
        TfrmSelSector picker(*shell);
        QTest::keyClick(grid(&picker), Qt::Key_Backspace);

        test::typeText(find(&picker), QStringLiteral("A"));
        QCOMPARE(find(&picker)->text(), QStringLiteral("A"));
        QCOMPARE(selectedId(&picker), 0);
        test::typeText(find(&picker), QStringLiteral("r"));
        QCOMPARE(find(&picker)->text(), QStringLiteral("Arena of Strife"));
    }

    // Leaving by Tab or by a mouse click empties the find box; losing focus because another window
    // came to the front keeps the text.
    void leavingTheFindBoxEmptiesIt_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("left");
        QTest::newRow("to another control") << int(Qt::TabFocusReason) << "";
        QTest::newRow("clicked away") << int(Qt::MouseFocusReason) << "";
        QTest::newRow("another window in front") << int(Qt::ActiveWindowFocusReason) << "Ho";
    }
    void leavingTheFindBoxEmptiesIt()
    {
        QFETCH(int, reason);
        QFETCH(QString, left);
        shell->language = QStringLiteral("ENG");
        ScriptedDialogs boxes;
        TfrmSelSector picker(*shell);
        // After a Backspace the text is taken as it is, without completing.
        QTest::keyClick(find(&picker), Qt::Key_Backspace);
        find(&picker)->setText(QStringLiteral("Ho"));

        // A focus-out event sent directly carries the reason without needing a second control or
        // window.
        QFocusEvent out(QEvent::FocusOut, Qt::FocusReason(reason));
        QApplication::sendEvent(find(&picker), &out);
        QCOMPARE(find(&picker)->text(), left);
    }

    // Enter and keypad Enter both choose the selected sector 2 and close the picker; Enter with
    // nothing selected keeps it open and chooses nothing; Escape closes it with 0.
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("rowSelected");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("stillOpen");
        QTest::newRow("Enter chooses") << int(Qt::Key_Return) << true << 2 << false;
        QTest::newRow("keypad Enter chooses") << int(Qt::Key_Enter) << true << 2 << false;
        QTest::newRow("Enter without a row") << int(Qt::Key_Return) << false << 0 << true;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << true << 0 << false;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(bool, rowSelected);
        QFETCH(int, expected);
        QFETCH(bool, stillOpen);
        ScriptedDialogs boxes;
        TfrmSelSector picker(*shell);
        picker.show();
        // Sector 2 is found by ID, since its row depends on the ordering.
        if (rowSelected)
            grid(&picker)->selectRow(grid(&picker)->findRow(0, QStringLiteral("2")));
        // The window sees the key whichever control has it.
        for (QWidget *target :
             {static_cast<QWidget *>(grid(&picker)), static_cast<QWidget *>(find(&picker))}) {
            // When the key closes the picker, the loop stops after the grid; otherwise the key
            // also goes to the find box, which shows that neither control closes the dialog.
            QTest::keyClick(target, Qt::Key(key));
            if (!stillOpen)
                break;
        }
        QCOMPARE(picker.selectedSectorId(), expected);
        QCOMPARE(picker.isVisible(), stillOpen);
    }

    // The picker gives the keys to its first control, the grid, with the mark on
    // its current row; in front again after another window, to the control that
    // had them last.
    void keysOnOpeningAndComingBack()
    {
        ScriptedDialogs boxes;
        QWidget owner;
        owner.resize(800, 600);
        owner.show();
        QApplication::setActiveWindow(&owner);

        bool driven = false;
        // The zero-delay timer fires inside the event loop that pickSector runs. If it finds no
        // visible picker, it closes any active modal widget and returns, so the test cannot hang
        // and driven stays false.
        QTimer::singleShot(0, this, [&] {
            auto *picker = owner.findChild<TfrmSelSector *>(QStringLiteral("frmSelSector"));
            if (!picker || !picker->isVisible()) {
                if (QWidget *other = QApplication::activeModalWidget())
                    other->close();
                return;
            }
            // QVERIFY and QTRY_COMPARE only return from this lambda on failure; the guard still
            // closes the picker so pickSector returns, and driven stays false so the outer check
            // fails.
            const auto closePicker = qScopeGuard([picker] { picker->close(); });
            QVERIFY(test::waitExposed(picker));
            QApplication::setActiveWindow(picker);
            ui::Grid *g = grid(picker);
            // QTRY_COMPARE waits, because focus moves only after the activation is processed.
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(g));
            QVERIFY(g->showsKeyMark(g->currentIndex().column(), g->currentIndex().row()));
            const int row = g->currentIndex().row();
            // Down moves the current row by one, which shows the grid really receives keys.
            QTest::keyClick(g, Qt::Key_Down);
            QCOMPARE(g->currentIndex().row(), row + 1);

            find(picker)->setFocus(Qt::TabFocusReason);
            // Another window taking activation removes focus from the find box; activating the
            // picker again must hand focus back to the find box, not to the grid it started with.
            QWidget elsewhere;
            elsewhere.show();
            QApplication::setActiveWindow(&elsewhere);
            QVERIFY(!find(picker)->hasFocus());
            QApplication::setActiveWindow(picker);
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(find(picker)));
            // Set last, so it is true only when every check above passed.
            driven = true;
        });
        TfrmSelSector::pickSector(*shell, &owner);
        QVERIFY(driven);
    }

    // Enter, the Select button and a double click all return sector 3; Escape, Cancel and the
    // close box return 0.
    void pickSectorReturnsTheChoice_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("expected");
        QTest::newRow("Enter") << "enter" << 3;
        QTest::newRow("Select") << "select" << 3;
        QTest::newRow("double click") << "double click" << 3;
        QTest::newRow("Escape") << "escape" << 0;
        QTest::newRow("Cancel") << "cancel" << 0;
        QTest::newRow("close box") << "close" << 0;
    }
    void pickSectorReturnsTheChoice()
    {
        QFETCH(QString, how);
        QFETCH(int, expected);
        ScriptedDialogs boxes;
        QWidget owner;
        owner.resize(800, 600);
        owner.show();

        bool driven = false;
        QTimer::singleShot(0, this, [&] {
            auto *picker = owner.findChild<TfrmSelSector *>(QStringLiteral("frmSelSector"));
            // The picker must also be modal, as pickSector shows it.
            if (!picker || !picker->isModal() || !picker->isVisible()) {
                if (QWidget *other = QApplication::activeModalWidget())
                    other->close();
                return;
            }
            // driven records whether the picker reached the screen; the returned choice is checked
            // after pickSector ends.
            driven = test::waitExposed(picker);
            ui::Grid *g = grid(picker);
            const int row = g->findRow(0, QStringLiteral("3"));
            g->selectRow(row);
            if (how == QLatin1String("enter")) {
                QTest::keyClick(g, Qt::Key_Return);
            } else if (how == QLatin1String("select")) {
                part<QPushButton>(picker, "cmdSelect")->click();
            } else if (how == QLatin1String("double click")) {
                // The double click aims at the centre of the name column in the chosen row.
                const QRect cell = g->visualRect(g->model()->index(row, 4));
                // A click first, as the user's hand does; QTest reads a lone first press as no double click.
                QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
                QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            } else if (how == QLatin1String("escape")) {
                QTest::keyClick(find(picker), Qt::Key_Escape);
            } else if (how == QLatin1String("cancel")) {
                part<QPushButton>(picker, "cmdCancel")->click();
            } else {
                picker->close();
            }
            // Whatever is left open would block the test.
            if (picker->isVisible())
                picker->close();
        });
        const int chosen = TfrmSelSector::pickSector(*shell, &owner);
        QVERIFY(driven);
        QCOMPARE(chosen, expected);
        // Nothing survives the closing.
        QVERIFY(!owner.findChild<TfrmSelSector *>());
    }
};

KORVALT_TEST_MAIN(TestSelSector)
#include "tst_selsector.moc"

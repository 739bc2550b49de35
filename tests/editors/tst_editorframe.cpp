// What every editor window does the same way: Enter saves and Escape cancels while
// a row is added or edited, the frame of the window in the main window, and a
// stored number too large to read.
#include "base/Database.h"
#include "editors/production/Fabs.h"
#include "editors/production/Mines.h"
#include "editors/production/Solar.h"
#include "editors/reference/Races.h"
#include "editors/reference/Ranks.h"
#include "editors/reference/Sectors.h"
#include "editors/reference/Ware.h"
#include "support/EditorHarness.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "support/Typing.h"
#include "ui/KeyMark.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

using namespace korvalt;

namespace {

// Opens one editor on a small database and puts it into the edit state.
using OpenEditor = std::function<ui::EditorWindow *(test::EditorHarness &)>;

void raceOne(const QSqlDatabase &db)
{
    exec(db, "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (1, 'Argon', 'Аргон')");
}

struct Editor
{
    const char *name;
    OpenEditor open;
    const char *beginEdit;  // the button that opens the editing box
    QString refusedOnEnter; // what Enter answers on the box as it is then
};

QList<Editor> allEditors()
{
    return {
        {"races",
         [](test::EditorHarness &h) {
             h.openDatabase();
             return h.openWindow<TfrmRaces>();
         },
         "cmdAdd", "Заполните поле 'Раса'!"},
        {"ranks",
         [](test::EditorHarness &h) {
             h.openDatabase([](const QSqlDatabase &db) {
                 raceOne(db);
                 exec(db, "INSERT INTO RANKS (ID_RACE, NOTOR, RANK) VALUES (1, 1000, 1)");
             });
             return h.openWindow<TfrmRanks>(QStringLiteral("1"));
         },
         "cmdEdit", "Заполните поле 'Репутация'!"},
        {"sectors",
         [](test::EditorHarness &h) {
             h.openDatabase(raceOne);
             return h.openWindow<TfrmSectors>();
         },
         "cmdAdd", "Выберите Расу - владельца в раскрывающемся списке!"},
        {"wares",
         [](test::EditorHarness &h) {
             h.openDatabase();
             return h.openWindow<TfrmWare>();
         },
         "cmdAdd", "Заполните поле 'Название товара'!"},
        {"factories",
         [](test::EditorHarness &h) {
             h.openDatabase(raceOne);
             return h.openWindow<TfrmFabs>(QStringLiteral("1"));
         },
         "cmdAdd", "Выберите фабрику в раскрывающемся списке,\nили добавьте новое название!"},
        {"mines",
         [](test::EditorHarness &h) {
             h.openDatabase();
             return h.openWindow<TfrmMines>();
         },
         "cmdAdd", "Выберите расу в раскрывающемся списке!"},
        {"solar cycles",
         [](test::EditorHarness &h) {
             h.openDatabase();
             return h.openWindow<TfrmSolar>();
         },
         "cmdEdit", "Введите время в поле 'Время цикла'!"},
    };
}

const Editor &editorNamed(const QString &name)
{
    static const QList<Editor> all = allEditors();
    for (const Editor &editor : all) {
        if (name == QLatin1String(editor.name))
            return editor;
    }
    qFatal("No editor %s.", qPrintable(name));
}

void editorRows()
{
    QTest::addColumn<QString>("editor");
    for (const Editor &editor : allEditors())
        QTest::newRow(editor.name) << QString::fromLatin1(editor.name);
}

// Every editor on the shipped data, with a row to edit that is not the grid's last.
struct ShippedEditor
{
    const char *name;
    OpenEditor open;
    int key;   // the row that Edit opens
    bool adds; // the window has Add
};

QList<ShippedEditor> shippedEditors()
{
    const auto shipped = [](test::EditorHarness &h) { h.openShipped(QStringLiteral("korvalt.mdb")); };
    return {
        {"races",
         [shipped](test::EditorHarness &h) {
             shipped(h);
             // Races of the user's own: only those are renamed.
             exec(h.db(), "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (90, 'Aa', 'Аа'), (91, 'Ab', 'Аб')");
             return h.openWindow<TfrmRaces>();
         },
         90, true},
        {"ranks",
         [shipped](test::EditorHarness &h) {
             shipped(h);
             return h.openWindow<TfrmRanks>(QStringLiteral("1"));
         },
         0, false},
        {"sectors",
         [shipped](test::EditorHarness &h) {
             shipped(h);
             return h.openWindow<TfrmSectors>();
         },
         2, true},
        {"wares",
         [shipped](test::EditorHarness &h) {
             shipped(h);
             return h.openWindow<TfrmWare>();
         },
         2, true},
        {"factories",
         [shipped](test::EditorHarness &h) {
             shipped(h);
             return h.openWindow<TfrmFabs>(QStringLiteral("1"));
         },
         1, true},
        {"mines",
         [shipped](test::EditorHarness &h) {
             shipped(h);
             return h.openWindow<TfrmMines>();
         },
         40, true},
        {"solar cycles",
         [shipped](test::EditorHarness &h) {
             shipped(h);
             return h.openWindow<TfrmSolar>();
         },
         13, false},
    };
}

} // namespace

class TestEditorFrame : public QObject
{
    Q_OBJECT

    test::EditorHarness h;

    // The editor of the row, in the edit state with the focus where the edit puts it.
    const Editor &openEditing()
    {
        QFETCH(QString, editor);
        const Editor &e = editorNamed(editor);
        e.open(h);
        h.click(e.beginEdit);
        if (editor == QLatin1String("ranks"))
            h.setText("txtReputation", QString());
        return e;
    }

    // Tab from the editing box to a button, and a key pressed there.
    static void pressFromTheButtons(QPushButton *button, int key)
    {
        for (int tabs = 0; tabs < 40 && QApplication::focusWidget() != button; ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button);
        QTest::keyClick(button, Qt::Key(key));
    }

private Q_SLOTS:
    void init() { test::resetProfile(); }

    void escapeCancels_data() { editorRows(); }

    void escapeCancels()
    {
        openEditing();
        QVERIFY(h.window()->isEditing());
        test::ScriptedDialogs dialogs; // a box (a delete's question) fails the test
        h.press(h.window()->focusWidget(), Qt::Key_Escape);
        QVERIFY(!h.window()->isEditing());
        QVERIFY(h.grid()->isEnabled());

        // While browsing Escape is no delete: nothing is asked, nothing changes.
        h.press(h.grid(), Qt::Key_Escape);
        QVERIFY(!h.window()->isEditing());
        QVERIFY(dialogs.shown().isEmpty());
    }

    // Tab goes from the editing box's fields to the buttons and Shift+Tab back,
    // a multi-line field too: none of them takes a Tab as a character.
    void tabGoesOnToTheButtons_data() { editorRows(); }

    void tabGoesOnToTheButtons()
    {
        openEditing();
        h.window()->activateWindow();
        QVERIFY(test::waitActive(h.window()));
        QWidget *first = QApplication::focusWidget();
        QVERIFY(first && h.window()->isAncestorOf(first));
        QList<QWidget *> passed{first};
        while (QApplication::focusWidget() != h.window()->cmdOK() && passed.size() < 60) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            QVERIFY2(now != passed.last(), qPrintable(now->objectName() + " keeps the Tab"));
            passed << now;
        }
        QCOMPARE(QApplication::focusWidget(), h.window()->cmdOK());
        for (qsizetype i = passed.size() - 2; i >= 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), passed.at(i));
        }
        const QList<QPlainTextEdit *> fields = h.window()->findChildren<QPlainTextEdit *>();
        for (const QPlainTextEdit *field : fields)
            QVERIFY(!field->toPlainText().contains(QLatin1Char('\t')));
    }

    // Enter saves once, whatever control has the focus and whatever parents the key
    // passes on its way; a modifier sent with it (as a test sends it, at the same
    // time) does not hide it, and Ctrl+Enter belongs to the control.
    void enterSavesOnce_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("saves");
        for (const Editor &editor : allEditors()) {
            const QString name = QString::fromLatin1(editor.name);
            QTest::addRow("%s, Return", editor.name)
                << name << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
            QTest::addRow("%s, keypad Enter", editor.name)
                << name << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
            QTest::addRow("%s, Shift+Return", editor.name)
                << name << int(Qt::Key_Return) << int(Qt::ShiftModifier) << true;
            QTest::addRow("%s, Ctrl+Return", editor.name)
                << name << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
        }
    }

    void enterSavesOnce()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, saves);
        const Editor &e = openEditing();
        test::ScriptedDialogs dialogs; // a second box fails the test
        if (saves)
            dialogs.expectMessage(MsgAnswer::Ok, e.refusedOnEnter);
        h.press(h.window()->focusWidget(), key, Qt::KeyboardModifiers(modifiers));
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.shown().size(), saves ? 1 : 0);
        if (saves)
            QCOMPARE(dialogs.last().icon, MsgIcon::Warning);
        QVERIFY(h.window()->isEditing());
    }

    // However the box closes (Escape, Enter's save, Cancel clicked or pressed by
    // Space, OK), the keys come back to the grid: the control that had them is
    // disabled with the box (left to Qt they are on nothing, and no key reaches
    // the window until a Tab), or the button under them now deletes, and a
    // second Space would ask to.
    void keysBackAfterTheBox_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<bool>("add");
        QTest::addColumn<QString>("close"); // Escape, Enter, Click or Space (Cancel), OK
        for (const ShippedEditor &editor : shippedEditors()) {
            const QString name = QString::fromLatin1(editor.name);
            QTest::addRow("%s, Edit, OK", editor.name) << name << false << "OK";
            for (const char *close : {"Escape", "Enter", "Click", "Space"}) {
                QTest::addRow("%s, Edit, %s", editor.name, close) << name << false << close;
                // An add that saves needs the values of a new row: the race's name only.
                if (editor.adds && (qstrcmp(close, "Enter") != 0 || name == QLatin1String("races")))
                    QTest::addRow("%s, Add, %s", editor.name, close) << name << true << close;
            }
        }
    }

    void keysBackAfterTheBox()
    {
        QFETCH(QString, editor);
        QFETCH(bool, add);
        QFETCH(QString, close);
        const QList<ShippedEditor> all = shippedEditors();
        const auto e = std::find_if(all.begin(), all.end(),
                                    [&](const ShippedEditor &s) { return editor == QLatin1String(s.name); });
        QVERIFY(e != all.end());
        e->open(h);
        h.window()->activateWindow();
        QVERIFY(test::waitActive(h.window()));
        if (e->key)
            h.selectRow(e->key);
        (add ? h.window()->cmdAdd() : h.window()->cmdEdit())->click();
        QVERIFY(h.window()->isEditing());
        QWidget *box = QApplication::focusWidget();
        QVERIFY(box && h.window()->isAncestorOf(box));
        if (add && editor == QLatin1String("races"))
            h.setText("txtRace", QStringLiteral("Ав"));

        test::ScriptedDialogs dialogs; // a box fails the test
        QPushButton *cancel = h.window()->cmdCancDel();
        if (close == QLatin1String("Escape"))
            test::typeKeys(QStringLiteral("\x1b"));
        else if (close == QLatin1String("Enter"))
            test::typeKeys(QStringLiteral("\n"));
        else if (close == QLatin1String("OK"))
            QTest::mouseClick(h.window()->cmdOK(), Qt::LeftButton);
        else if (close == QLatin1String("Click"))
            QTest::mouseClick(cancel, Qt::LeftButton);
        else
            pressFromTheButtons(cancel, Qt::Key_Space);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(dialogs.shown().isEmpty());
        QVERIFY(!h.window()->isEditing());

        QWidget *keys = QApplication::focusWidget();
        QVERIFY2(keys && h.window()->isAncestorOf(keys), "the keys are on nothing");
        ui::Grid *grid = h.grid();
        QCOMPARE(keys, grid);
        QTest::keyClick(keys, Qt::Key_Space); // no delete asked
        const int row = grid->currentIndex().row();
        QVERIFY(row >= 0);
        QVERIFY(grid->showsKeyMark(grid->currentIndex().column(), row));
        const bool last = row == grid->rowCount() - 1;
        QTest::keyClick(QApplication::focusWidget(), last ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(grid->currentIndex().row(), last ? row - 1 : row + 1);
    }

    // Held down, Enter that the form's check refuses shows its box once, whatever
    // the keyboard's repeats: each would be refused again. Let go and pressed
    // again, it checks again.
    void heldEnterShowsOneBox_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("keys");
        for (const Editor &editor : allEditors()) {
            const QString name = QString::fromLatin1(editor.name);
            QTest::addRow("%s, repeats marked", editor.name) << name << "Return*3";
            QTest::addRow("%s, repeats unmarked", editor.name) << name << "Return~3";
        }
    }

    void heldEnterShowsOneBox()
    {
        QFETCH(QString, keys);
        const Editor &e = openEditing();
        h.window()->activateWindow();
        QVERIFY(test::waitActive(h.window()));
        QVERIFY(QApplication::focusWidget());
        test::ScriptedDialogs dialogs; // a box more fails the test
        dialogs.expectMessage(MsgAnswer::Ok, e.refusedOnEnter);
        test::pressKeys(keys);
        QCOMPARE(dialogs.shown().size(), 1);
        dialogs.expectMessage(MsgAnswer::Ok, e.refusedOnEnter);
        test::pressKeys(QStringLiteral("Return"));
        QCOMPARE(dialogs.shown().size(), 2);
        QVERIFY(dialogs.allUsed());
        QVERIFY(h.window()->isEditing());
    }

    // A selected grid row keeps the selection colour while another control has the
    // keys, but in the race and rank editors, whose grids keep the grid's own look:
    // there it greys, so that only the control with the keys looks focused.
    void selectionWithoutTheFocus_data() { editorRows(); }

    void selectionWithoutTheFocus()
    {
        QFETCH(QString, editor);
        editorNamed(editor).open(h);
        h.window()->activateWindow();
        QVERIFY(test::waitActive(h.window()));
        ui::Grid *grid = h.grid();
        for (QPushButton *button : h.window()->findChildren<QPushButton *>()) {
            if (button->isEnabled() && button->isVisible()) {
                button->setFocus();
                break;
            }
        }
        QVERIFY(QApplication::focusWidget() && !grid->hasFocus());
        const bool kept = editor != QLatin1String("races") && editor != QLatin1String("ranks");
        QCOMPARE(grid->backgroundFor(1, 0, true),
                 kept ? grid->selectionColor() : ui::unfocusedSelectionColor(grid->palette()));
        grid->setFocus();
        QVERIFY(grid->hasFocus());
        QCOMPARE(grid->backgroundFor(1, 0, true), grid->selectionColor());
    }

    // In the main window: only the factories editor, which maximises itself, offers
    // to be maximised; every editor opens in the middle of the work area.
    void frameInTheMainWindow_data() { editorRows(); }

    void frameInTheMainWindow()
    {
        QFETCH(QString, editor);
        editorNamed(editor).open(h);
        QMdiArea area;
        area.resize(1400, 900);
        area.show();
        QVERIFY(test::waitExposed(&area));
        QMdiSubWindow *sub = area.addSubWindow(h.window());
        h.window()->show();
        h.flush();
        const bool maximises = editor == QLatin1String("factories");
        QCOMPARE(bool(sub->windowFlags() & Qt::WindowMaximizeButtonHint), maximises);
        QVERIFY(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
        const QPoint middle = area.viewport()->rect().center();
        QVERIFY2(qAbs(sub->geometry().center().x() - middle.x()) <= 1,
                 qPrintable(QStringLiteral("%1 at %2").arg(sub->geometry().center().x()).arg(middle.x())));
        QVERIFY(qAbs(sub->geometry().center().y() - middle.y()) <= 1);
        sub->setWidget(nullptr);
        h.window()->setParent(nullptr);
    }

    // A number too large for the integer columns is an error in the interface
    // language, never another number.
    void storedNumberTooLarge_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Russian") << "RUS"
                                 << "В базе данных записано слишком большое число!"
                                 << "Внимание!";
        QTest::newRow("English") << "ENG"
                                 << "The database holds a number that is too large!"
                                 << "Attention!";
    }

    void storedNumberTooLarge()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        h.openDatabase(
            [](const QSqlDatabase &db) {
                exec(db, "INSERT INTO WARE_ID (ID, ID_WARE, MIN_1, AVG_1, MAX_1, WARE_SIZE, WARE_TYPE) "
                         "VALUES (1, 99999999999, 1, 2, 3, 1, 'S')");
                exec(db, "INSERT INTO WARE_NAME (ID, ID_WARE, RUS, ENG) VALUES (1, 99999999999, 'x', 'x')");
            },
            language);
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, message);
        h.openWindow<TfrmWare>();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, caption);
        QCOMPARE(dialogs.last().icon, MsgIcon::Warning);
    }

    // Stored numbers wider than the boxes' nine digits go through an untouched
    // Edit → OK unchanged, in every editor that shows them, and so do the rows
    // that the save rescales from them (the type's complex rows, a solar class's
    // plant types and complex rows). On the shipped data, whose rows pass every
    // rule as they are.
    void wideStoredNumbersKeptByEdit_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QStringList>("widen");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("shown"); // box=text as the selected row shows it
        QTest::addColumn<QStringList>("kept");  // each must read the same after the save

        const QString wareFigures =
            "SELECT MIN_1 || ' ' || AVG_1 || ' ' || MAX_1 || ' ' || WARE_SIZE || ' ' || "
            "MIN_2 || ' ' || AVG_2 || ' ' || MAX_2 FROM WARE_ID WHERE ID = %1";
        QTest::newRow("wares, every figure")
            << "wares"
            << QStringList{"UPDATE WARE_ID SET MIN_1 = 1500000000, AVG_1 = 1600000000, MAX_1 = 2147483647, "
                           "WARE_SIZE = 1000000000, MIN_2 = 1000000001, AVG_2 = 1000000002, MAX_2 = "
                           "1000000003 "
                           "WHERE ID = 2"}
            << 2 << QStringList{"txtMax=2147483647"} << QStringList{wareFigures.arg(2)};
        QTest::newRow("wares, the largest price only")
            << "wares" << QStringList{"UPDATE WARE_ID SET MAX_1 = 1500000000 WHERE ID = 3"} << 3
            << QStringList{"txtMax=1500000000"}
            << QStringList{"SELECT MIN_1 || ' ' || AVG_1 || ' ' || MAX_1 || ' ' || WARE_SIZE FROM WARE_ID "
                           "WHERE ID = 3"};

        const QString typeFigures =
            "SELECT PRICE_FAB || ' ' || VOLUME || ' ' || SHTUK || ' ' || SCLAD || ' ' || "
            "SHTUK_RES1 || ' ' || SCLAD_RES1 FROM FABS_ID WHERE ID = %1";
        const QString wideType = "UPDATE FABS_ID SET PRICE_FAB = 1500000000, VOLUME = 1000000000, "
                                 "SHTUK = 1000000002, SCLAD = 2147483647, SHTUK_RES1 = 1000000003, "
                                 "SCLAD_RES1 = 1000000004 WHERE ID = %1";
        // A complex row of type 1 (an Argon factory without a power class), as the planner writes it.
        const QString plannedRow =
            "INSERT INTO COMPLEX (COMPLEX_NAME, ID_FABS, NAME_FABS, RACE_NAME, ID_PRODUCT, COL_VO_FABRIC, "
            "SHTUK, SCLAD, SHTUK_RES1) SELECT 'free', t.ID, n.RUS, r.RUS, t.ID_WARE, 1, 1000000002, "
            "2147483647, 1000000003 FROM FABS_ID t JOIN FABS_NAME n ON n.ID_FABS = t.ID_NAME "
            "JOIN RACES r ON r.ID_RACES = t.ID_RACE WHERE t.ID = 1";
        QTest::newRow("factories") << "factories" << QStringList{wideType.arg(1), plannedRow} << 1
                                   << QStringList{"txtPrice=1500000000", "txtScladProduct=2147483647"}
                                   << QStringList{
                                          typeFigures.arg(1),
                                          "SELECT SHTUK || ' ' || SCLAD || ' ' || SHTUK_RES1 FROM COMPLEX",
                                          "SELECT count(*) FROM COMPLEX"};
        QTest::newRow("mines") << "mines" << QStringList{wideType.arg(40)} << 40
                               << QStringList{"txtPrice=1500000000"} << QStringList{typeFigures.arg(40)};
        QTest::newRow("sectors")
            << "sectors" << QStringList{"UPDATE SECTORS SET X = 1500000000, Y = 2147483647 WHERE ID = 2"} << 2
            << QStringList{"txtX=1500000000", "txtY=2147483647"}
            << QStringList{"SELECT X || ' ' || Y FROM SECTORS WHERE ID = 2"};
        QTest::newRow("solar cycles")
            << "solar"
            << QStringList{"UPDATE SOLAR_CICL SET SHTUK_CICL = 1500000000, CRISTAL_CICL = 1000000040 "
                           "WHERE FAB_SIZE = 'XL'",
                           "UPDATE FABS_ID SET SHTUK = 1500000000, SHTUK_RES1 = 1000000040 WHERE ID = 38",
                           "INSERT INTO COMPLEX (COMPLEX_NAME, NAME_FABS, ID_PRODUCT, FAB_SIZE, "
                           "COL_VO_FABRIC, SUN, "
                           "SHTUK, SHTUK_RES1) VALUES ('free', 'Солнечная электростанция', 2013, 'XL', 1, 2, "
                           "1500000000, 1000000040)"}
            << 13 << QStringList{"txtShtCiclProd=1500000000"}
            << QStringList{"SELECT group_concat(SHTUK_CICL || '/' || CRISTAL_CICL) FROM SOLAR_CICL "
                           "WHERE FAB_SIZE = 'XL'",
                           "SELECT SHTUK || '/' || SHTUK_RES1 FROM FABS_ID WHERE ID = 38",
                           "SELECT SHTUK || '/' || SHTUK_RES1 FROM COMPLEX"};
    }
    void wideStoredNumbersKeptByEdit()
    {
        QFETCH(QString, editor);
        QFETCH(QStringList, widen);
        QFETCH(int, key);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, kept);
        h.openShipped(QStringLiteral("korvalt.mdb"));
        for (const QString &statement : widen)
            exec(h.db(), statement);
        QStringList before;
        for (const QString &query : kept) {
            before << h.value(query).toString();
            QVERIFY2(!before.last().isEmpty(), qPrintable(query));
        }
        if (editor == "wares")
            h.openWindow<TfrmWare>();
        else if (editor == "factories")
            h.openWindow<TfrmFabs>(QStringLiteral("1"));
        else if (editor == "mines")
            h.openWindow<TfrmMines>();
        else if (editor == "sectors")
            h.openWindow<TfrmSectors>();
        else
            h.openWindow<TfrmSolar>();
        h.selectRow(key);
        for (const QString &box : shown) {
            const QStringList parts = box.split(QLatin1Char('='));
            QCOMPARE(h.edit(qPrintable(parts[0]))->text(), parts[1]);
        }
        h.click("cmdEdit");
        test::ScriptedDialogs dialogs;
        h.click("cmdOK");
        QVERIFY(dialogs.shown().isEmpty());
        QVERIFY(!h.window()->isEditing());
        for (int i = 0; i < kept.size(); ++i)
            QCOMPARE(h.value(kept[i]).toString(), before[i]);
    }
};

KORVALT_TEST_MAIN(TestEditorFrame)
#include "tst_editorframe.moc"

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

#include <QMdiArea>
#include <QMdiSubWindow>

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
        QVERIFY(QTest::qWaitForWindowExposed(&area));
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
};

KORVALT_TEST_MAIN(TestEditorFrame)
#include "tst_editorframe.moc"

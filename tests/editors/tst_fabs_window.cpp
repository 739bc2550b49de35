#include "editors/production/Fabs.h"
#include "base/Database.h"
#include "base/IniFile.h"
#include "base/Settings.h"
#include "support/FakeShell.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "ui/EditControls.h"
#include "ui/Grid.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace korvalt;

// The factories window of the Argons on a copy of the shipped Terran Conflict database.
class TestFabsWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::FakeShell> shell;
    std::unique_ptr<TfrmFabs> window;
    int connection = 0;

    QSqlDatabase db() const { return shell->database(); }
    ui::Grid *grid() const { return window->findChild<ui::Grid *>("GridFabs"); }
    ui::ComboBox *combo(const char *name) const { return window->findChild<ui::ComboBox *>(name); }
    QLineEdit *edit(const char *name) const { return window->findChild<QLineEdit *>(name); }
    QPushButton *button(const char *name) const { return window->findChild<QPushButton *>(name); }
    QWidget *widget(const char *name) const { return window->findChild<QWidget *>(name); }
    QListWidget *sectors() const { return window->findChild<QListWidget *>("lstSector"); }
    ui::ButtonEdit *sectorEntry() const { return window->findChild<ui::ButtonEdit *>("txtSector"); }
    int count(const QString &sql, const QVariantList &values = {}) const
    {
        return intOr0(scalar(db(), sql, values));
    }

    // Types the text key by key, as the user does (any script).
    static void type(QWidget *target, const QString &text)
    {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(target, &release);
        }
    }

    void open()
    {
        window.reset();
        shell = std::make_unique<test::FakeShell>(QStringLiteral("fabs-window-%1").arg(++connection));
        QVERIFY(shell->openShipped("korvalt.mdb"));
        window = std::make_unique<TfrmFabs>(*shell, "1");
        window->resize(1224, 674);
        window->show();
        window->activated();
    }

    void pick(const char *name, int index)
    {
        ui::ComboBox *box = combo(name);
        box->setCurrentIndex(index < 0 ? box->count() + index : index);
        Q_EMIT box->closeUp();
    }

    // Fills the editing box of an Add with a new name and every required value.
    void fillNewType(const QString &name)
    {
        pick("cboName", -1); // the add entry
        QVERIFY(combo("cboName")->isEditable());
        combo("cboName")->setEditText(name);
        pick("cboIcon", 2);
        edit("txtPrice")->setText("1000");
        edit("txtSize")->setText("50");
        pick("cboRanks", 0);
        pick("cboNameProduct", 0);
        edit("txtShtCiclProduct")->setText("3");
        edit("txtScladProduct")->setText("30");
        pick("cboNameRes1", 0);
        edit("txtShtCiclRes1")->setText("4");
        edit("txtScladRes1")->setText("40");
        edit("txtCicl")->setText("00:02:00");
        type(sectorEntry(), "Коро");
        QCOMPARE(sectorEntry()->text(), QString("Королевский тупик"));
        QCOMPARE(sectorEntry()->selectedText(), QString("левский тупик"));
        sectorEntry()->button()->click();
        QCOMPARE(sectors()->count(), 1);
    }

private Q_SLOTS:
    void init()
    {
        test::resetProfile();
        open();
    }

    void activationShowsTheFirstTypeByName()
    {
        QCOMPARE(window->objectName(), QString("frmFabs"));
        QCOMPARE(window->raceId(), QString("1"));
        QVERIFY(window->maximizeOnActivate());
        QCOMPARE(window->windowTitle(), QString("Фабрики расы Аргон"));
        QCOMPARE(grid()->rowCount(), count("SELECT count(*) FROM FABS_ID WHERE ID_RACE = 1 AND ID_NAME <> 68 "
                                           "AND ID_WARE NOT IN (2023, 2033, 5323, 15253)"));
        QCOMPARE(grid()->selectedRow(), 0);
        QVERIFY(grid()->cellText(1, 0) <= grid()->cellText(1, 1));
        QCOMPARE(combo("cboName")->currentText(), grid()->cellText(1, 0));
        QVERIFY(sectors()->count() > 0);
        QCOMPARE(grid()->cellText(20, 0), sectors()->item(0)->text());
        QCOMPARE(grid()->cellColor(1, 0), ui::fromBgr(0xFFFAF4));
        QCOMPARE(grid()->cellColor(5, 0), ui::fromBgr(0xB2F6FF));
        QCOMPARE(grid()->cellColor(1, 1), ui::fromBgr(0xFFF1E1));
        QCOMPARE(grid()->cellColor(14, 1), ui::fromBgr(0xCF9A55));
        QVERIFY(!widget("grpName")->isEnabled());
        QVERIFY(!sectorEntry()->isEnabled());
        QCOMPARE(button("cmdCancDel")->text(), QString("Удалить"));
        QCOMPARE(button("cmdOK")->text(), QString("ОК"));
        QCOMPARE(combo("cboXL")->count(), 6);
        QCOMPARE(combo("cboXL")->itemText(5), QString("Нет"));
    }

    // Figures, codes and their headers are never cut, whatever the font.
    void figuresShowWhole()
    {
        const QFontMetrics metrics = grid()->fontMetrics();
        for (int column : {2, 4, 6, 7, 9, 10, 12, 13, 15, 16, 17, 18}) {
            int widest = metrics.horizontalAdvance(grid()->headerText(column));
            for (int row = 0; row < grid()->rowCount(); ++row)
                widest = std::max(widest, metrics.horizontalAdvance(grid()->cellText(column, row)));
            QVERIFY2(grid()->columnWidth(column) > widest, qPrintable(grid()->headerText(column)));
        }
    }

    void panelSizesComeFromSettingsAndGoBack()
    {
        QCOMPARE(widget("PanEditor")->height(), 209);
        QCOMPARE(widget("PanName")->width(), 270);
        QCOMPARE(widget("PanBottom")->height(), 98);
        window->close();
        QCOMPARE(settings::read(settings::FabsPanEditorHeight), 209);
        QCOMPARE(IniFile(settings::filePath()).readInteger("frmFabs", "PanName_Width", -1), 270);

        settings::write(settings::FabsPanEditorHeight, 250);
        open();
        QCOMPARE(widget("PanEditor")->height(), 250);
        QVERIFY(window->resetLayout());
        QCOMPARE(widget("PanEditor")->height(), 209);
    }

    void addSavesAndSelectsTheNewType()
    {
        const int newId = count("SELECT max(ID) FROM FABS_ID") + 1;
        const int newName = count("SELECT max(ID_FABS) FROM FABS_NAME") + 1;
        button("cmdAdd")->click();
        QVERIFY(window->isEditing());
        QCOMPARE(combo("cboName")->itemText(combo("cboName")->count() - 1), QString("Добавить фабрику"));
        QCOMPARE(button("cmdCancDel")->text(), QString("Отменить"));
        fillNewType("  Ферма О'Нила ");
        QTest::keyClick(combo("cboName")->lineEdit(), Qt::Key_Return); // Enter in the typed name saves

        QVERIFY(!window->isEditing());
        QCOMPARE(scalar(db(), "SELECT RUS FROM FABS_NAME WHERE ID_FABS = ?", {newName}).toString(),
                 QString("Ферма О'Нила"));
        QCOMPARE(scalar(db(), "SELECT ENG FROM FABS_NAME WHERE ID_FABS = ?", {newName}).toString(),
                 QString("Ферма О'Нила"));
        QCOMPARE(count("SELECT ID_NAME FROM FABS_ID WHERE ID = ?", {newId}), newName);
        QCOMPARE(scalar(db(), "SELECT SECTORS_BUY FROM FABS_ID WHERE ID = ?", {newId}).toString(),
                 QString("1;"));
        QCOMPARE(grid()->cellText(0, grid()->selectedRow()), QString::number(newId));
        QCOMPARE(combo("cboName")->currentText(), QString("Ферма О'Нила"));
        QVERIFY(!combo("cboName")->isEditable());

        // Deleting it asks, removes the type and its name, and selects the first row.
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Yes, "Вы действительно хотите удалить стацию\nАргон Ферма О'Нила?");
        button("cmdCancDel")->click();
        QCOMPARE(dialogs.last().defaultAnswer, std::optional<MsgAnswer>(MsgAnswer::No));
        QVERIFY(dialogs.allUsed());
        QCOMPARE(count("SELECT count(*) FROM FABS_ID WHERE ID = ?", {newId}), 0);
        QCOMPARE(count("SELECT count(*) FROM FABS_NAME WHERE ID_FABS = ?", {newName}), 0);
        QCOMPARE(grid()->selectedRow(), 0);
        QCOMPARE(grid()->findRow(0, QString::number(newId)), -1);
    }

    void refusedSaveKeepsTheEditState()
    {
        const int types = count("SELECT count(*) FROM FABS_ID");
        button("cmdAdd")->click();
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok,
                              "Выберите фабрику в раскрывающемся списке,\nили добавьте новое название!");
        button("cmdOK")->click();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Внимание!"));
        QVERIFY(window->isEditing());

        fillNewType("Новая");
        edit("txtCicl")->setText("24:00:00");
        dialogs.expectMessage(MsgAnswer::Ok, "Введите время в поле 'Время цикла'!");
        button("cmdOK")->click();
        QVERIFY(dialogs.allUsed());
        QVERIFY(window->isEditing());
        QCOMPARE(combo("cboName")->currentText(), QString("Новая"));
        QCOMPARE(count("SELECT count(*) FROM FABS_ID"), types);

        // Cancel writes nothing and shows the row of Add again.
        const QString shown = grid()->cellText(1, 0);
        button("cmdCancDel")->click();
        QVERIFY(!window->isEditing());
        QCOMPARE(combo("cboName")->currentText(), shown);
        QCOMPARE(count("SELECT count(*) FROM FABS_ID"), types);
    }

    void editRescalesTheComplexes()
    {
        const int row = grid()->selectedRow();
        const int id = grid()->cellText(0, row).toInt();
        const QString russian = scalar(db(),
                                       "SELECT RUS FROM FABS_NAME WHERE ID_FABS = (SELECT ID_NAME FROM "
                                       "FABS_ID WHERE ID = ?)",
                                       {id})
                                    .toString();
        const QString powerClass = scalar(db(), "SELECT M_L_XL FROM FABS_ID WHERE ID = ?", {id}).toString();
        const QString stationName = powerClass.isEmpty() ? russian : russian + ' ' + powerClass;
        // The planner's row of three such stations.
        exec(db(),
             "INSERT INTO COMPLEX (COMPLEX_NAME, NAME_FABS, RACE_NAME, ID_PRODUCT, COL_VO_FABRIC, SHTUK) "
             "VALUES ('free', ?, 'Аргон', (SELECT ID_WARE FROM FABS_ID WHERE ID = ?), 3, 1)",
             {stationName, id});

        button("cmdEdit")->click();
        QVERIFY(window->isEditing());
        QVERIFY(!combo("cboName")->isEnabled());
        QVERIFY(!combo("cboNameProduct")->isEnabled());
        QVERIFY(combo("cboIcon")->hasFocus() || !window->isActiveWindow());
        edit("txtShtCiclProduct")->setText("11");
        QTest::keyClick(edit("txtPrice"), Qt::Key_Return); // Enter saves
        QVERIFY(!window->isEditing());
        QCOMPARE(count("SELECT SHTUK FROM FABS_ID WHERE ID = ?", {id}), 11);
        QCOMPARE(count("SELECT SHTUK FROM COMPLEX WHERE COMPLEX_NAME = 'free'"), 33);
        QCOMPARE(grid()->cellText(0, grid()->selectedRow()), QString::number(id));

        // A built-in type in use: the built-in refusal comes first.
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, "Эту станцию удалить нельзя!");
        button("cmdCancDel")->click();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Отказ!"));
        QCOMPARE(count("SELECT count(*) FROM FABS_ID WHERE ID = ?", {id}), 1);
    }

    void comingBackSelectsTheRememberedRow()
    {
        grid()->selectRow(3);
        const QString id = grid()->cellText(0, 3);
        window->deactivated();
        window->activated();
        QCOMPARE(grid()->cellText(0, grid()->selectedRow()), id);
        QCOMPARE(combo("cboName")->currentText(), grid()->cellText(1, 3));
    }

    void sectorField()
    {
        button("cmdEdit")->click();
        const int listed = sectors()->count();
        QVERIFY(listed > 0);
        const QString first = sectors()->item(0)->text();

        // A sector already listed is refused; a text that starts no name is answered.
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, "Этот сектор уже есть!");
        sectorEntry()->setText(first);
        sectorEntry()->button()->click();
        dialogs.expectMessage(MsgAnswer::Ok, "Такого сектора нет!");
        type(sectorEntry(), "Щ");
        QVERIFY(dialogs.allUsed());
        QCOMPARE(sectorEntry()->text(), QString());

        // A click on an item switches the button to removing it.
        sectors()->setCurrentRow(0);
        Q_EMIT sectors()->itemClicked(sectors()->item(0));
        QCOMPARE(sectorEntry()->buttonText(), QString("-"));
        QCOMPARE(sectorEntry()->text(), QString("Нажмите, чтобы удалить сектор ->"));
        sectorEntry()->button()->click();
        QCOMPARE(sectors()->count(), listed - 1);
        QCOMPARE(sectorEntry()->buttonText(), QString("+"));

        // The hint is no sector: clicking into the entry and pressing "+" lists nothing.
        Q_EMIT sectors()->itemClicked(sectors()->item(0));
        Q_EMIT sectorEntry()->clicked();
        dialogs.expectMessage(MsgAnswer::Ok, "Такого сектора нет!");
        sectorEntry()->button()->click();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(sectors()->count(), listed - 1);

        // Backspace anywhere in the editing box takes the entry back.
        sectorEntry()->setText("Коро");
        QTest::keyClick(edit("txtPrice"), Qt::Key_Backspace);
        QCOMPARE(sectorEntry()->text(), QString());
    }
};

KORVALT_TEST_MAIN(TestFabsWindow)
#include "tst_fabs_window.moc"

#include "FactoryFixture.h"
#include "base/Database.h"
#include "base/IniFile.h"
#include "base/Settings.h"
#include "editors/production/Fabs.h"
#include "support/EditorHarness.h"
#include "support/FixedColumns.h"
#include "support/HeldPanels.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "ui/BgrColor.h"
#include "ui/EditControls.h"
#include "ui/Grid.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace korvalt;

namespace {

// The factories of the store's tests (FactoryFixture.h), with a mine (110) and the
// complex hub (111) of the Argons, which the window leaves out, and one sector more.
//
// The Argons' types by name: the laser forge M (101) and L (253), the wheat farm
// (100) and the solar power plant M (103). The name list by Russian name: "Без
// станций" (30, no type), "Кузница лазеров" (20), "Пшеничная ферма" (10),
// "Солнечная электростанция" (65); the ore mine (66) and the hub (68) are hidden.
void makeFixture(const QSqlDatabase &db)
{
    test::makeFactoryFixture(db);
    exec(db, "INSERT INTO SECTORS (ID, SECTOR_NAME_RUS, SECTOR_NAME_ENG) VALUES (1, 'Королевский тупик', "
             "'Kingdom End')");
    exec(db, "INSERT INTO FABS_ID (ID, ID_NAME, ID_RACE, ID_WARE, M_L_XL, SECTORS_BUY) "
             "VALUES (110, 66, 1, 2023, 'M', '4;'), (111, 68, 1, 2013, NULL, '4;')");
}

// The planner's row of a wheat farm of the Argons, count stations.
int wheatFarmRow(const QSqlDatabase &db, int count)
{
    exec(db,
         "INSERT INTO COMPLEX (COMPLEX_NAME, NAME_FABS, RACE_NAME, ID_PRODUCT, COL_VO_FABRIC, CICL, SHTUK, "
         "SCLAD, "
         "SHTUK_RES1) VALUES ('free', 'Пшеничная ферма', 'Аргон', 3000, ?, '00:01:00', 6, 60, 9)",
         {count});
    return intOr0(scalar(db, "SELECT max(ID) FROM COMPLEX"));
}

} // namespace

// The factories window of the Argons.
class TestFabsWindow : public QObject
{
    Q_OBJECT

    test::EditorHarness h;
    TfrmFabs *window = nullptr;

    QSqlDatabase db() const { return h.db(); }
    ui::Grid *grid() const { return h.grid(); }
    ui::ComboBox *combo(const char *name) const { return h.combo(name); }
    QLineEdit *edit(const char *name) const { return h.edit(name); }
    QPushButton *button(const char *name) const { return h.button(name); }
    QWidget *widget(const char *name) const { return h.find(name); }
    QListWidget *sectors() const { return h.find<QListWidget>("lstSector"); }
    ui::ButtonEdit *sectorEntry() const { return h.find<ui::ButtonEdit>("txtSector"); }
    int count(const QString &sql, const QVariantList &values = {}) const { return h.count(sql, values); }

    void open()
    {
        h.openDatabase(makeFixture);
        window = h.openWindow<TfrmFabs>(QStringLiteral("1"));
        window->resize(1224, 674);
    }

    // Fills the editing box of an Add with a new name and every required value; the
    // sector is typed as its first letters in the interface language.
    void fillNewType(const QString &name, const QString &typedSector = "Коро",
                     const QString &sector = "Королевский тупик")
    {
        h.pick("cboName", -1); // the add entry
        QVERIFY(combo("cboName")->isEditable());
        combo("cboName")->setEditText(name);
        h.pick("cboIcon", 2);
        h.setText("txtPrice", "1000");
        h.setText("txtSize", "50");
        h.pick("cboRanks", 0);
        h.pick("cboNameProduct", 0);
        h.setText("txtShtCiclProduct", "3");
        h.setText("txtScladProduct", "30");
        h.pick("cboNameRes1", 0);
        h.setText("txtShtCiclRes1", "4");
        h.setText("txtScladRes1", "40");
        h.setText("txtCicl", "00:02:00");
        h.type("txtSector", typedSector);
        QCOMPARE(sectorEntry()->text(), sector);
        QCOMPARE(sectorEntry()->selectedText(), sector.mid(typedSector.size()));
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
        // The two laser forges, the wheat farm and the solar power plant; not the mine,
        // the hub nor the Borons' types.
        QCOMPARE(grid()->rowCount(), 4);
        const QStringList names = {"Кузница лазеров", "Кузница лазеров", "Пшеничная ферма",
                                   "Солнечная электростанция"};
        for (int row = 0; row < names.size(); ++row)
            QCOMPARE(grid()->cellText(1, row), names.at(row));
        QCOMPARE(grid()->selectedRow(), 0);
        QCOMPARE(combo("cboName")->currentText(), QString("Кузница лазеров"));
        QCOMPARE(sectors()->count(), 1);
        QCOMPARE(sectors()->item(0)->text(), QString("Омикрон"));
        QCOMPARE(grid()->cellText(20, 0), QString("Омикрон"));
        QCOMPARE(grid()->cellText(19, 0), QString("Друг"));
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

    // One smoke test on the shipped Terran Conflict database: the Argons' window
    // opens without a box, with a row selected and shown.
    void shippedDatabase()
    {
        h.openShipped("korvalt.mdb");
        test::ScriptedDialogs dialogs; // any box (an error) fails the test
        window = h.openWindow<TfrmFabs>(QStringLiteral("1"));
        QVERIFY(grid()->rowCount() > 0);
        QCOMPARE(grid()->selectedRow(), 0);
        QCOMPARE(combo("cboName")->currentText(), grid()->cellText(1, 0));
        QVERIFY(sectors()->count() > 0);
        QCOMPARE(grid()->cellText(20, 0), sectors()->item(0)->text());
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

    // A cell clicked, then End and Left past every column: each cell the keys
    // reach stands whole beside the fixed name column, never under it; on the
    // name column (Left, Home, Ctrl+Home) the row's start shows beside it.
    void keysKeepTheCellBesideTheNames()
    {
        window->resize(700, 500);
        QCoreApplication::processEvents();
        QVERIFY(grid()->horizontalScrollBar()->maximum() > 0);
        const QRect cell = grid()->visualRect(grid()->model()->index(1, 4));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(grid()->currentIndex().column(), 4);
        QTest::keyClick(grid(), Qt::Key_End);
        QCOMPARE(test::currentCellOutOfView(*grid()), QString());
        QCOMPARE(test::walkOutOfView(*grid(), Qt::Key_Left, grid()->columnCount()), QString());
        QCOMPARE(test::walkOutOfView(*grid(), Qt::Key_Right, grid()->columnCount()), QString());
        QCOMPARE(test::homeOutOfView(*grid()), QString());
        QCOMPARE(test::unheldPanels(*window), QString());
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

    // Stored panel sizes no drag could leave are held to the window, the grid and
    // the editing box keeping what they need, also in the main window's work area
    // at any size; none gives the default. What is written back is what was shown.
    void storedPanelSizesHeld_data() { test::addStoredPanelSizeRows(); }
    void storedPanelSizesHeld()
    {
        QFETCH(int, stored);
        const QList<settings::IntKey> keys = {settings::FabsPanEditorHeight, settings::FabsPanNameWidth,
                                              settings::FabsPanBottomHeight};
        for (const settings::IntKey &key : keys)
            settings::write(key, stored);
        open();
        QCoreApplication::processEvents();
        QCOMPARE(test::unheldPanels(*window), QString());
        if (stored <= 0) {
            QCOMPARE(widget("PanEditor")->height(), 209);
            QCOMPARE(widget("PanName")->width(), 270);
            QCOMPARE(widget("PanBottom")->height(), 98);
        }
        h.closeWindow();

        for (const settings::IntKey &key : keys)
            settings::write(key, stored);
        QCOMPARE(test::unheldInMdiArea([this](QWidget *parent) {
                     return new TfrmFabs(h.shell(), QStringLiteral("1"), parent);
                 }),
                 QString());
        for (const settings::IntKey &key : keys) {
            const int written = settings::read(key);
            QVERIFY2(written > 0 && written < 1235, qPrintable(QString::number(written)));
        }
    }

    void addSavesAndSelectsTheNewType()
    {
        h.click("cmdAdd");
        QVERIFY(window->isEditing());
        QCOMPARE(combo("cboName")->itemText(combo("cboName")->count() - 1), QString("Добавить фабрику"));
        QCOMPARE(button("cmdCancDel")->text(), QString("Отменить"));
        fillNewType("  Ферма О'Нила ");
        h.press("cboName", Qt::Key_Return); // Enter in the typed name saves

        // The largest type id of all races is 253, the largest name id 68.
        QVERIFY(!window->isEditing());
        QCOMPARE(h.value("SELECT RUS FROM FABS_NAME WHERE ID_FABS = 69").toString(), QString("Ферма О'Нила"));
        QCOMPARE(h.value("SELECT ENG FROM FABS_NAME WHERE ID_FABS = 69").toString(), QString("Ферма О'Нила"));
        QCOMPARE(count("SELECT ID_NAME FROM FABS_ID WHERE ID = 254"), 69);
        QCOMPARE(h.value("SELECT SECTORS_BUY FROM FABS_ID WHERE ID = 254").toString(), QString("1;"));
        QCOMPARE(h.selectedKey(), QString("254"));
        QCOMPARE(combo("cboName")->currentText(), QString("Ферма О'Нила"));
        QVERIFY(!combo("cboName")->isEditable());

        // Deleting it asks, removes the type and its name, and selects the first row.
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Yes, "Вы действительно хотите удалить стацию\nАргон Ферма О'Нила?");
        h.click("cmdCancDel");
        QVERIFY(dialogs.allUsed());
        QCOMPARE(count("SELECT count(*) FROM FABS_ID WHERE ID = 254"), 0);
        QCOMPARE(count("SELECT count(*) FROM FABS_NAME WHERE ID_FABS = 69"), 0);
        QCOMPARE(grid()->selectedRow(), 0);
        QCOMPARE(grid()->findRow(0, "254"), -1);
    }

    void refusedSaveKeepsTheEditState()
    {
        h.click("cmdAdd");
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok,
                              "Выберите фабрику в раскрывающемся списке,\nили добавьте новое название!");
        h.click("cmdOK");
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Внимание!"));
        QVERIFY(window->isEditing());

        fillNewType("Новая");
        h.setText("txtCicl", "24:00:00");
        dialogs.expectMessage(MsgAnswer::Ok, "Введите время в поле 'Время цикла'!");
        h.click("cmdOK");
        QVERIFY(dialogs.allUsed());
        QVERIFY(window->isEditing());
        QCOMPARE(combo("cboName")->currentText(), QString("Новая"));
        QCOMPARE(count("SELECT count(*) FROM FABS_ID"), 8);

        // Cancel writes nothing and shows the row of Add again.
        h.click("cmdCancDel");
        QVERIFY(!window->isEditing());
        QCOMPARE(combo("cboName")->currentText(), QString("Кузница лазеров"));
        QCOMPARE(count("SELECT count(*) FROM FABS_ID"), 8);
    }

    // A cycle of no time is refused on an add and on an edit, and no complex row
    // takes it.
    void zeroCycleIsRefused()
    {
        h.click("cmdAdd");
        fillNewType("Новая");
        h.setText("txtCicl", "00:00:00");
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, "Введите время в поле 'Время цикла'!");
        h.click("cmdOK");
        QVERIFY(dialogs.allUsed());
        QVERIFY(window->isEditing());
        QCOMPARE(h.focusName(), QString("txtCicl"));
        QCOMPARE(count("SELECT count(*) FROM FABS_ID"), 8);
        h.click("cmdCancDel");

        const int row = wheatFarmRow(db(), 3);
        h.selectRow(100);
        h.click("cmdEdit");
        h.setText("txtCicl", "00:00:00");
        dialogs.expectMessage(MsgAnswer::Ok, "Введите время в поле 'Время цикла'!");
        h.click("cmdOK");
        QVERIFY(dialogs.allUsed());
        QVERIFY(window->isEditing());
        QCOMPARE(h.value("SELECT CICL FROM FABS_ID WHERE ID = 100").toString(), QString("00:01:00"));
        QCOMPARE(h.value("SELECT CICL FROM COMPLEX WHERE ID = ?", {row}).toString(), QString("00:01:00"));
    }

    // A new name typed over the add entry, then the name box moved onto an existing
    // name: the save judges the name chosen now.
    void newNameThenAnExistingOne_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("message");
        // Up twice: the solar power plant, then the wheat farm, which the Argons have.
        QTest::newRow("arrow keys") << "keys"
                                    << "Пшеничная ферма"
                                    << "Такая фабрика уже есть!";
        // One notch up: the solar power plant, which comes in power classes.
        QTest::newRow("mouse wheel") << "wheel"
                                     << "Солнечная электростанция"
                                     << "Для этой фабрики нужно указать мощность!";
    }

    void newNameThenAnExistingOne()
    {
        QFETCH(QString, how);
        QFETCH(QString, chosen);
        QFETCH(QString, message);
        h.click("cmdAdd");
        fillNewType("Новая ферма");
        if (how == "keys") {
            h.press("cboName", Qt::Key_Up);
            h.press("cboName", Qt::Key_Up);
        } else {
            h.wheel("cboName", 1);
        }
        QCOMPARE(combo("cboName")->currentText(), chosen);
        QVERIFY(!combo("cboName")->isEditable());
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, message);
        h.click("cmdOK");
        QVERIFY(dialogs.allUsed());
        QVERIFY(window->isEditing());
        QCOMPARE(combo("cboXL")->currentIndex(), -1);
        QCOMPARE(count("SELECT count(*) FROM FABS_NAME"), 6);
        QCOMPARE(count("SELECT count(*) FROM FABS_ID"), 8);
    }

    // What a choice brings with it follows the choice made by the keyboard as well.
    void choicesFollowTheKeyboard()
    {
        h.click("cmdAdd");
        h.choose("cboNameRes2", "Лазеры");
        h.choose("cboNameRes3", "Пшеница");
        h.setText("txtShtCiclRes3", "5");
        h.press("cboNameRes2", Qt::Key_End); // "Ресурса нет", the list's last item
        QCOMPARE(combo("cboNameRes2")->currentIndex(), -1);
        QCOMPARE(combo("cboNameRes3")->currentIndex(), -1);
        QCOMPARE(edit("txtShtCiclRes3")->text(), QString());

        h.choose("cboXL", "M");
        h.press("cboXL", Qt::Key_End); // "Нет": no power class
        QCOMPARE(combo("cboXL")->currentIndex(), -1);
    }

    void editRescalesTheComplexes()
    {
        // The planner's row of three wheat farms.
        wheatFarmRow(db(), 3);
        h.selectRow(100);
        h.click("cmdEdit");
        QVERIFY(window->isEditing());
        QVERIFY(!combo("cboName")->isEnabled());
        QVERIFY(!combo("cboNameProduct")->isEnabled());
        QCOMPARE(h.focusName(), QString("cboIcon"));
        h.setText("txtShtCiclProduct", "11");
        h.press("txtPrice", Qt::Key_Return); // Enter saves
        QVERIFY(!window->isEditing());
        QCOMPARE(count("SELECT SHTUK FROM FABS_ID WHERE ID = 100"), 11);
        QCOMPARE(count("SELECT SHTUK FROM COMPLEX WHERE COMPLEX_NAME = 'free'"), 33);
        QCOMPARE(h.selectedKey(), QString("100"));

        // A built-in type in use: the built-in refusal comes first.
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, "Эту станцию удалить нельзя!");
        h.click("cmdCancDel");
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Отказ!"));
        QCOMPARE(count("SELECT count(*) FROM FABS_ID WHERE ID = 100"), 1);
    }

    // Storage times the stations of a complex past the largest number is refused as
    // the planner's own add refuses it; nothing is written.
    void rescaleTooLargeIsRefused()
    {
        const int row = wheatFarmRow(db(), 3);
        h.selectRow(100);
        h.click("cmdEdit");
        h.setText("txtScladProduct", "999999999");
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok,
                              "Слишком большое число: умноженное на число станций в комплексах, "
                              "оно не помещается в базу данных!");
        h.click("cmdOK");
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Внимание!"));
        QVERIFY(window->isEditing());
        QCOMPARE(h.focusName(), QString("txtScladProduct"));
        QCOMPARE(count("SELECT SCLAD FROM FABS_ID WHERE ID = 100"), 20);
        QCOMPARE(count("SELECT SCLAD FROM COMPLEX WHERE ID = ?", {row}), 60);
    }

    // The complexes find a type's stations by its name and power class: a new type
    // that reads as the Argons' solar power plant M is refused, and one made so
    // before, edited and deleted, leaves their plants alone.
    void nameReadingAsAnotherType_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        // The plants' row as the planner writes it, and as older complexes hold it in English;
        // the sector typed and completed, the product, the refusal and the delete's question.
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("Russian") << "RUS"
                                 << "Солнечная электростанция M"
                                 << QStringList{"Солнечная электростанция M",
                                                "Аргон",
                                                "Коро",
                                                "Королевский тупик",
                                                "Батареи",
                                                "В Ваших комплексах это название (вместе с мощностью) "
                                                "читается как название другой станции!\nИзмените "
                                                "название или мощность.",
                                                "Вы действительно хотите удалить стацию\nАргон Солнечная "
                                                "электростанция M?"};
        QTest::newRow("English") << "ENG"
                                 << "solar power plant m"
                                 << QStringList{
                                        "Solar Power Plant M",
                                        "Argon",
                                        "King",
                                        "Kingdom End",
                                        "Energy Cells",
                                        "In your complexes this name (with its power class) reads as "
                                        "another station's name!\nChange the name or the power class.",
                                        "Do you really want to delete the station\nArgon solar power "
                                        "plant m?"};
    }

    void nameReadingAsAnotherType()
    {
        QFETCH(QString, language);
        QFETCH(QString, name);
        QFETCH(QStringList, texts);
        // The row of two solar power plants M of the Argons.
        exec(db(),
             "INSERT INTO COMPLEX (ID_FABS, COMPLEX_NAME, NAME_FABS, RACE_NAME, ID_PRODUCT, FAB_SIZE, SUN, "
             "COL_VO_FABRIC, CICL, SHTUK, SHTUK_RES1, SCLAD) "
             "VALUES (103, 'free', ?, ?, 2013, 'M', 2, 2, '00:03:35', 2212, 16, 40)",
             {texts[0], texts[1]});
        texts.remove(0, 2);
        const QString plants = "00:03:35/2212/16/40";
        auto plantsNow = [this] {
            return h.value("SELECT CICL || '/' || SHTUK || '/' || SHTUK_RES1 || '/' || SCLAD FROM COMPLEX")
                .toString();
        };
        h.shell().language = language;
        h.reactivate();

        h.click("cmdAdd");
        fillNewType(name, texts[0], texts[1]);
        h.choose("cboNameProduct", texts[2]);
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, texts[3]);
        h.click("cmdOK");
        QVERIFY(dialogs.allUsed());
        QVERIFY(window->isEditing());
        QCOMPARE(h.focusName(), QString("cboName"));
        QCOMPARE(combo("cboName")->currentText(), name);
        QCOMPARE(count("SELECT count(*) FROM FABS_NAME"), 6);
        QCOMPARE(count("SELECT count(*) FROM FABS_ID"), 8);
        h.click("cmdCancDel");

        // Such a type made before names were checked: its edit and its delete.
        exec(db(), "INSERT INTO FABS_NAME VALUES (69, ?, ?)", {name, name});
        exec(db(),
             "INSERT INTO FABS_ID (ID, ID_NAME, ID_RACE, VOLUME, PRICE_FAB, NOTOR_BUY, CICL, ID_WARE, SHTUK, "
             "SCLAD, RES1_ID_WARE, SHTUK_RES1, SCLAD_RES1, ID_IMAGE, SECTORS_BUY) "
             "VALUES (254, 69, 1, 100, 5000, 1000, '00:01:00', 2013, 2, 20, 3000, 3, 30, 1, '4;')");
        h.reactivate();
        h.selectRow(254);
        h.click("cmdEdit");
        h.setText("txtCicl", "00:00:01");
        h.setText("txtShtCiclProduct", "1");
        h.click("cmdOK");
        QVERIFY(!window->isEditing());
        QCOMPARE(h.value("SELECT CICL FROM FABS_ID WHERE ID = 254").toString(), QString("00:00:01"));
        QCOMPARE(plantsNow(), plants);

        dialogs.expectMessage(MsgAnswer::Yes, texts[4]);
        h.click("cmdCancDel");
        QVERIFY(dialogs.allUsed());
        QCOMPARE(count("SELECT count(*) FROM FABS_ID WHERE ID = 254"), 0);
        QCOMPARE(plantsNow(), plants);
    }

    void comingBackSelectsTheRememberedRow()
    {
        h.selectRow(103);
        window->deactivated();
        h.reactivate();
        QCOMPARE(h.selectedKey(), QString("103"));
        QCOMPARE(combo("cboName")->currentText(), QString("Солнечная электростанция"));
    }

    void sectorField()
    {
        h.selectRow(101);
        h.click("cmdEdit");
        QCOMPARE(sectors()->count(), 1);
        const QString first = sectors()->item(0)->text();

        // A sector already listed is refused; a text that starts no name is answered.
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, "Этот сектор уже есть!");
        sectorEntry()->setText(first);
        sectorEntry()->button()->click();
        dialogs.expectMessage(MsgAnswer::Ok, "Такого сектора нет!");
        h.type("txtSector", "Щ");
        QVERIFY(dialogs.allUsed());
        QCOMPARE(sectorEntry()->text(), QString());

        // The button takes no focus: Insert and Ctrl+Enter in the entry press it, and
        // save nothing.
        h.type("txtSector", "Арг");
        h.press("txtSector", Qt::Key_Insert);
        QCOMPARE(sectors()->count(), 2);
        QCOMPARE(sectors()->item(1)->text(), QString("Аргон Прайм"));
        h.type("txtSector", "Омег");
        h.press("txtSector", Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(sectors()->count(), 3);
        QCOMPARE(sectors()->item(2)->text(), QString("Омега"));
        QVERIFY(window->isEditing());
        QCOMPARE(h.value("SELECT SECTORS_BUY FROM FABS_ID WHERE ID = 101").toString(), QString("4;"));

        // A click on an item switches the button to removing it.
        sectors()->setCurrentRow(0);
        Q_EMIT sectors()->itemClicked(sectors()->item(0));
        QCOMPARE(sectorEntry()->buttonText(), QString("-"));
        QCOMPARE(sectorEntry()->text(), QString("Нажмите, чтобы удалить сектор ->"));
        sectorEntry()->button()->click();
        QCOMPARE(sectors()->count(), 2);
        QCOMPARE(sectorEntry()->buttonText(), QString("+"));

        // The hint is no sector: clicking into the entry and pressing "+" lists nothing.
        Q_EMIT sectors()->itemClicked(sectors()->item(0));
        Q_EMIT sectorEntry()->clicked();
        dialogs.expectMessage(MsgAnswer::Ok, "Такого сектора нет!");
        sectorEntry()->button()->click();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(sectors()->count(), 2);

        // Backspace anywhere in the editing box takes the entry back.
        sectorEntry()->setText("Коро");
        h.press("txtPrice", Qt::Key_Backspace);
        QCOMPARE(sectorEntry()->text(), QString());

        // Plain Enter saves the type with the sectors listed.
        h.press("txtSector", Qt::Key_Return);
        QVERIFY(!window->isEditing());
        QCOMPARE(h.value("SELECT SECTORS_BUY FROM FABS_ID WHERE ID = 101").toString(), QString("7;20;"));
    }
};

KORVALT_TEST_MAIN(TestFabsWindow)
#include "tst_fabs_window.moc"

/*
 * Tests a ware editor at two levels. Data-driven rows check the pure helpers directly: number
 * normalising, the validation chain with its focus target, and the price-cell text. The remaining
 * slots drive the TfrmWare window through EditorHarness on a small fixture database. Each window
 * test calls open() first to get a fresh database and window. ScriptedDialogs supplies the
 * expected message boxes with their answers in order and records what was shown. Inputs are built
 * by applying "box=value" changes to one valid WareInput, so each row states only what differs
 * from it.
 */
#include "base/Database.h"
#include "base/Schema.h"
#include "editors/reference/Ware.h"
#include "editors/reference/WareStore.h"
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
using wares::WareError;

// Registers WareError as a metatype so it can serve as a QTest column type and travel through
// QFETCH/QTEST inside a QVariant.
Q_DECLARE_METATYPE(WareError)

namespace {

// Three wares; a station type produces energy cells and consumes ore.
void makeFixture(const QSqlDatabase &db)
{
    // Ten placeholders, one per column. The secondary prices MIN_2..MAX_2 are passed as NULL for
    // one ware and as zeros for another, so both forms of "no secondary prices" are present.
    const char *ware =
        "INSERT INTO WARE_ID (ID, ID_WARE, MIN_1, AVG_1, MAX_1, WARE_SIZE, WARE_TYPE, MIN_2, AVG_2, "
        "MAX_2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const char *name = "INSERT INTO WARE_NAME (ID, ID_WARE, RUS, ENG) VALUES (?, ?, ?, ?)";
    // Key 1, game number 2013, prices 12/16/20. The NULL secondary prices are what the grid shows
    // as a bare "12" and the box as "0".
    exec(db, ware, {1, 2013, 12, 16, 20, 1, "S", QVariant(), QVariant(), QVariant()});
    exec(db, name, {1, 2013, "Батареи", "Energy Cells"});
    // Ore's secondary set is 40/128/300, and its average equals the primary 128.
    // activationListsByName expects the average column to collapse this pair to "128", while
    // minimum and maximum show as pairs.
    exec(db, ware, {2, 2023, 50, 128, 206, 8, "XL", 40, 128, 300});
    exec(db, name, {2, 2023, "Руда", "Ore"});
    // Zero secondary prices, so the wafers' minimum cell reads just "232".
    exec(db, ware, {3, 2033, 232, 504, 776, 18, "XL", 0, 0, 0});
    exec(db, name, {3, 2033, "Кремниевые пластины", "Silicon Wafers"});
    // Game number 2013 appears as the produced ware and 2023 as the resource. The deletion tests
    // rely on this: energy cells may not be deleted, while ore may.
    exec(db,
         "INSERT INTO FABS_ID (ID, ID_NAME, ID_RACE, ID_WARE, RES1_ID_WARE) VALUES (1, 65, 1, 2013, 2023)");
}

// The checkChain rows depend on this being valid as is. Prices 1 ≤ 2 ≤ 3, size 1, type "S". The
// secondary minimum is blank while the secondary average and maximum are 9, so untouched it counts
// as having no secondary set. Setting min2 alone (e.g. 5) makes a valid 5/9/9 set.
wares::WareInput validInput()
{
    return {"Хлеб", "1", "2", "3", "", "9", "9", "1", "S"};
}

// Returns a reference so inputWith can write a box and checkChain can read the normalised value
// back. Any key not listed, "type" included, lands on the type field.
QString &inputBox(wares::WareInput &input, const QString &box)
{
    if (box == "name")
        return input.name;
    if (box == "min")
        return input.min;
    if (box == "avg")
        return input.avg;
    if (box == "max")
        return input.max;
    if (box == "min2")
        return input.min2;
    if (box == "avg2")
        return input.avg2;
    if (box == "max2")
        return input.max2;
    if (box == "size")
        return input.size;
    return input.type;
}

// "min2=5;avg2=0" applied to the valid input.
wares::WareInput inputWith(const QString &changes)
{
    wares::WareInput input = validInput();
    // SkipEmptyParts lets an empty change string yield the unchanged valid input, as the first
    // checkChain row uses.
    for (const QString &change : changes.split(';', Qt::SkipEmptyParts)) {
        // Splits at the first '=' only, and keeps everything after it verbatim. "avg=" therefore
        // gives an empty box, and "name= silicon WAFERS " keeps its surrounding blanks for the
        // check to trim.
        const int eq = change.indexOf('=');
        inputBox(input, change.left(eq)) = change.mid(eq + 1);
    }
    return input;
}

// The table and column names are spliced into the SQL text; only the key is bound. Deletion tests
// read a missing row as a null result.
QVariant column(const QSqlDatabase &db, const char *table, const char *name, int id)
{
    return scalar(
        db, QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(QLatin1String(name), QLatin1String(table)),
        {id});
}

} // namespace

// Each private slot is one test. A slot with a _data twin runs once per row that twin adds.
class TestWare : public QObject
{
    Q_OBJECT

    test::EditorHarness h;
    // Replaced on every open(); tests use it only after calling open().
    TfrmWare *window = nullptr;

    QSqlDatabase db() const { return h.db(); }
    ui::Grid *grid() const { return h.grid(); }
    QLineEdit *edit(const char *name) const { return h.edit(name); }
    ui::ComboBox *cboTip() const { return h.combo("cboTip"); }
    QPushButton *button(const char *name) const { return h.button(name); }
    // The fixture holds three wares, so refused saves and declined deletions are checked by this
    // staying at 3.
    int wareCount() const { return h.count("SELECT count(*) FROM WARE_ID"); }
    int nameCount() const { return h.count("SELECT count(*) FROM WARE_NAME"); }
    QString selectedKey() const { return h.selectedKey(); }

    // The database is filled before the window opens because the window lists the wares on
    // activation. The language decides which name column the window shows and writes, and which
    // language its messages use.
    void open(bool withWares = true, const QString &language = "RUS")
    {
        h.openDatabase(withWares ? test::EditorHarness::Fill(makeFixture) : test::EditorHarness::Fill(),
                       language);
        window = h.openWindow<TfrmWare>();
    }

    // Writes the boxes directly rather than typing into them, then picks the type by its text.
    void fillBox(const wares::WareInput &input)
    {
        edit("txtName")->setText(input.name);
        edit("txtMin")->setText(input.min);
        edit("txtAvg")->setText(input.avg);
        edit("txtMax")->setText(input.max);
        edit("txtMin2")->setText(input.min2);
        edit("txtAvg2")->setText(input.avg2);
        edit("txtMax2")->setText(input.max2);
        edit("txtSize")->setText(input.size);
        cboTip()->selectText(input.type);
    }

    // The order matters. Add clears the boxes (keysAndGameNumbers sees an empty secondary
    // minimum), so filling must come after it. OK then validates and either saves or shows a
    // scripted warning while staying in edit mode.
    void addWare(const wares::WareInput &input)
    {
        button("cmdAdd")->click();
        fillBox(input);
        button("cmdOK")->click();
    }

private Q_SLOTS:
    // Blank, zero and negative input all come back as "0" and fail. Leading zeros and surrounding
    // blanks are dropped from a valid number. A value past the int range (99999999999 >
    // 2147483647) keeps its text but fails.
    void normaliseNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("ok");
        QTest::newRow("blank") << "  "
                               << "0" << false;
        QTest::newRow("zero") << "0"
                              << "0" << false;
        QTest::newRow("negative") << "-3"
                                  << "0" << false;
        QTest::newRow("leading zeros") << "007"
                                       << "7" << true;
        QTest::newRow("blanks around") << " 12 "
                                       << "12" << true;
        QTest::newRow("too large") << "99999999999"
                                   << "99999999999" << false;
    }

    void normaliseNumber()
    {
        QFETCH(QString, typed);
        const wares::NumberCheck n = wares::normaliseNumber(typed);
        QTEST(n.text, "after");
        QTEST(n.ok, "ok");
    }

    // Each row applies changes to validInput, then compares the error, the widget ruleText names
    // for focus, and one box of the returned values. The values are normalised even on refusal:
    // "avg=04" comes back as 4, which then breaks 4 > max 3.
    void checkChain_data()
    {
        QTest::addColumn<QString>("changes");
        QTest::addColumn<WareError>("error");
        QTest::addColumn<QString>("focus"); // the box the refusal hands the focus to
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("boxAfter");
        // Blank min2 marks the secondary set as absent, and all three are stored as 0: 9 and 9
        // become 0.
        QTest::newRow("valid, no secondary prices: all three 0") << "" << WareError::None << ""
                                                                 << "avg2"
                                                                 << "0";
        QTest::newRow("secondary prices set") << "min2=5" << WareError::None << ""
                                              << "max2"
                                              << "9";
        QTest::newRow("leading zeros") << "max=007" << WareError::None << ""
                                       << "max"
                                       << "7";
        QTest::newRow("equal prices") << "min=2;max=2" << WareError::None << ""
                                      << "max"
                                      << "2";
        // 2147483647 is the largest int, so it is still a valid price.
        QTest::newRow("ten-digit prices")
            << "min=1500000000;avg=1600000000;max=2147483647" << WareError::None << ""
            << "max"
            << "2147483647";
        // min 3 > avg 2.
        QTest::newRow("minimum above average") << "min=3" << WareError::MinAboveAvg << "txtMin"
                                               << "min"
                                               << "3";
        QTest::newRow("average above maximum") << "avg=04" << WareError::AvgAboveMax << "txtAvg"
                                               << "avg"
                                               << "4";
        QTest::newRow("secondary minimum above average") << "min2=10" << WareError::Min2AboveAvg2 << "txtMin2"
                                                         << "min2"
                                                         << "10";
        // min2 5 makes the set present; avg2 9 > max2 8 then fails.
        QTest::newRow("secondary average above maximum")
            << "min2=5;max2=8" << WareError::Avg2AboveMax2 << "txtAvg2"
            << "avg2"
            << "9";
        // A min2 of 0 also marks the set absent, so avg2 9 > max2 1 is never compared and the
        // boxes are zeroed. A negative min2, by contrast, is an error (BadMin2 below).
        QTest::newRow("no secondary prices: their order is not looked at")
            << "min2=0;avg2=9;max2=1" << WareError::None << ""
            << "max2"
            << "0";
        // The name is trimmed before the emptiness check, so blanks count as empty.
        QTest::newRow("blank name") << "name=  " << WareError::EmptyName << "txtName"
                                    << "name"
                                    << "";
        QTest::newRow("minimum 0") << "min=0" << WareError::BadMin << "txtMin"
                                   << "min"
                                   << "0";
        QTest::newRow("average blank") << "avg=" << WareError::BadAvg << "txtAvg"
                                       << "avg"
                                       << "0";
        QTest::newRow("maximum negative") << "max=-5" << WareError::BadMax << "txtMax"
                                          << "max"
                                          << "0";
        QTest::newRow("minimum too large") << "min=99999999999" << WareError::BadMin << "txtMin"
                                           << "min"
                                           << "99999999999";
        QTest::newRow("secondary minimum negative") << "min2=-1" << WareError::BadMin2 << "txtMin2"
                                                    << "min2"
                                                    << "0";
        // Once min2 is set, a zero secondary average is refused instead of meaning "absent".
        QTest::newRow("secondary average 0") << "min2=5;avg2=0" << WareError::BadAvg2 << "txtAvg2"
                                             << "avg2"
                                             << "0";
        QTest::newRow("secondary maximum blank") << "min2=5;max2=" << WareError::BadMax2 << "txtMax2"
                                                 << "max2"
                                                 << "0";
        QTest::newRow("size 0") << "size=0" << WareError::BadSize << "txtSize"
                                << "size"
                                << "0";
        QTest::newRow("no type") << "type=" << WareError::NoType << "cboTip"
                                 << "type"
                                 << "";
        // A type outside the known list is refused like a blank one, but its text is kept.
        QTest::newRow("unknown type") << "type=XXL" << WareError::NoType << "cboTip"
                                      << "type"
                                      << "XXL";
    }

    void checkChain()
    {
        QFETCH(QString, changes);
        QFETCH(QString, box);
        wares::WareCheck check = wares::checkWare(inputWith(changes));
        QTEST(check.error, "error");
        // ruleText gives the focus target as a Latin-1 C string. It is empty for WareError::None.
        QTEST(QString::fromLatin1(wares::ruleText(check.error).focus), "focus");
        QTEST(inputBox(check.values, box), "boxAfter");
    }

    // A null or zero secondary price shows the end-product price alone; otherwise the cell reads
    // "end / secondary". singleWhenEqual collapses an equal pair to one number; the grid uses it
    // for the average column only.
    void priceCell_data()
    {
        QTest::addColumn<QVariant>("endProduct");
        QTest::addColumn<QVariant>("secondary");
        QTest::addColumn<bool>("singleWhenEqual");
        QTest::addColumn<QString>("cell");
        QTest::newRow("no secondary") << QVariant(12) << QVariant() << false << "12";
        QTest::newRow("secondary 0") << QVariant(12) << QVariant(0) << false << "12";
        QTest::newRow("pair") << QVariant(50) << QVariant(40) << false << "50 / 40";
        QTest::newRow("equal pair shown") << QVariant(50) << QVariant(50) << false << "50 / 50";
        QTest::newRow("equal average single") << QVariant(128) << QVariant(128) << true << "128";
        QTest::newRow("different average pair") << QVariant(128) << QVariant(130) << true << "128 / 130";
    }

    void priceCell()
    {
        QFETCH(QVariant, endProduct);
        QFETCH(QVariant, secondary);
        QFETCH(bool, singleWhenEqual);
        QTEST(wares::priceCell(endProduct, secondary, singleWhenEqual), "cell");
    }

    // Each row is one refused Add through the window. focusText is what the focused box holds,
    // fully selected, after refusal. It is the normalised value ("000" gives "0") or the trimmed
    // name. The duplicate-name rows show the name compared, ignoring case and blanks, against both
    // the Russian and the English names already stored.
    void refusedSaves_data()
    {
        QTest::addColumn<QString>("changes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("focusText");
        QTest::newRow("name") << "name= "
                              << "Заполните поле 'Название товара'!"
                              << "txtName"
                              << "";
        QTest::newRow("minimum") << "min="
                                 << "Введите число в поле 'Минимальная цена'!"
                                 << "txtMin"
                                 << "0";
        QTest::newRow("average") << "avg=0"
                                 << "Введите число в поле 'Средняя цена'!"
                                 << "txtAvg"
                                 << "0";
        QTest::newRow("maximum") << "max=000"
                                 << "Введите число в поле 'Максимальная цена'!"
                                 << "txtMax"
                                 << "0";
        QTest::newRow("secondary average") << "min2=5;avg2="
                                           << "Введите число в поле 'Средняя цена'!"
                                           << "txtAvg2"
                                           << "0";
        QTest::newRow("size") << "size="
                              << "Введите число в поле 'Размер'!"
                              << "txtSize"
                              << "0";
        QTest::newRow("type") << "type="
                              << "Выберите тип товара в раскрывающемся списке!"
                              << "cboTip"
                              << "";
        // min 5 > avg 2.
        QTest::newRow("minimum above average") << "min=5"
                                               << "Минимальная цена больше средней!"
                                               << "txtMin"
                                               << "5";
        // avg2 12 > max2 9 sends the focus to the secondary average box.
        QTest::newRow("secondary average above maximum") << "min2=5;avg2=12"
                                                         << "Средняя цена больше максимальной!"
                                                         << "txtAvg2"
                                                         << "12";
        QTest::newRow("Russian name taken") << "name=Руда"
                                            << "Товар с таким названием уже есть!"
                                            << "txtName"
                                            << "Руда";
        QTest::newRow("English name taken, other case") << "name= silicon WAFERS "
                                                        << "Товар с таким названием уже есть!"
                                                        << "txtName"
                                                        << "silicon WAFERS";
    }

    void refusedSaves()
    {
        QFETCH(QString, changes);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QString, focusText);
        open();
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, message);
        addWare(inputWith(changes));
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Внимание!"));
        QCOMPARE(dialogs.last().icon, MsgIcon::Warning);
        // A refused save leaves the window in edit mode so the user can correct the box.
        QVERIFY(window->isEditing());
        QCOMPARE(window->focusWidget()->objectName(), focus);
        // The type combo can take the focus too; only line edits have their text checked.
        if (auto *box = qobject_cast<QLineEdit *>(window->focusWidget())) {
            QCOMPARE(box->text(), focusText);
            QCOMPARE(box->selectedText(), focusText);
        }
        QCOMPARE(wareCount(), 3);
        QCOMPARE(nameCount(), 3);
    }

    // Rows are sorted by name in the interface language, so ore is third. Column 0 holds the key,
    // which findRow uses to locate a ware whatever its position. The first row is selected and
    // loaded into the boxes.
    void activationListsByName()
    {
        open();
        QCOMPARE(window->objectName(), QString("frmWare"));
        QCOMPARE(window->windowTitle(), QString("Товары"));
        QCOMPARE(grid()->rowCount(), 3);
        QCOMPARE(grid()->cellText(1, 0), QString("Батареи"));
        QCOMPARE(grid()->cellText(1, 2), QString("Руда"));
        QCOMPARE(selectedKey(), QString("1"));
        const int ore = grid()->findRow(0, "2");
        QCOMPARE(grid()->cellText(2, ore), QString("50 / 40"));
        QCOMPARE(grid()->cellText(3, ore), QString("128"));
        QCOMPARE(grid()->cellText(4, ore), QString("206 / 300"));
        QCOMPARE(grid()->cellText(2, grid()->findRow(0, "3")), QString("232"));
        QCOMPARE(edit("txtName")->text(), QString("Батареи"));
        QCOMPARE(edit("txtMin2")->text(), QString("0")); // NULL reads as none
        QCOMPARE(cboTip()->currentText(), QString("S"));
        // Outside edit mode this button deletes; while editing it cancels (see
        // cancelWritesNothing).
        QCOMPARE(button("cmdCancDel")->text(), QString("Удалить"));
    }

    // With no rows the boxes are blank, except the secondary prices, which show "0". Edit then has
    // nothing to open and the window stays out of edit mode.
    void emptyTable()
    {
        open(false);
        QCOMPARE(grid()->rowCount(), 0);
        QCOMPARE(edit("txtName")->text(), QString());
        QCOMPARE(edit("txtMin")->text(), QString());
        QCOMPARE(edit("txtMax2")->text(), QString("0"));
        button("cmdEdit")->click();
        QVERIFY(!window->isEditing());
    }

    // The first ware gets key 1 and game number 20001 in both tables; a deleted
    // top key is taken again.
    void keysAndGameNumbers()
    {
        open(false);
        button("cmdAdd")->click();
        QCOMPARE(edit("txtMin2")->text(), QString()); // empty after Add, not "0"
        fillBox(validInput());
        button("cmdOK")->click();
        QVERIFY(!window->isEditing());
        // Key 1 plus 20000.
        QCOMPARE(column(db(), "WARE_ID", "ID_WARE", 1).toInt(), 20001);
        QCOMPARE(column(db(), "WARE_NAME", "ID_WARE", 1).toInt(), 20001);
        // A blank secondary minimum is stored as 0, not NULL.
        QCOMPARE(column(db(), "WARE_ID", "MIN_2", 1).toInt(), 0);
        QCOMPARE(column(db(), "WARE_ID", "WARE_TYPE", 1).toString(), QString("S"));
        QCOMPARE(selectedKey(), QString("1"));

        // Calls the save function directly, bypassing the window. The returned id is the key it
        // chose.
        const wares::SaveResult second = wares::addWare(db(), "RUS", inputWith("name=Вино"));
        QCOMPARE(second.id, 2);
        QCOMPARE(column(db(), "WARE_NAME", "ID_WARE", 2).toInt(), 20002);
        // Deleting a ware also removes its name row, leaving one name.
        QCOMPARE(wares::deleteWare(db(), 2), wares::DeleteResult::Deleted);
        QCOMPARE(nameCount(), 1);
        // The next key is one above the highest remaining, so the freed top key 2 is used again.
        QCOMPARE(wares::addWare(db(), "RUS", inputWith("name=Сыр")).id, 2);
        QCOMPARE(column(db(), "WARE_ID", "ID_WARE", 2).toInt(), 20002);

        // A stray name row does not block the next key.
        exec(db(), "INSERT INTO WARE_NAME (ID, ID_WARE, RUS, ENG) VALUES (3, 99, 'x', 'x')");
        // The stray name row holds key 3 while WARE_ID tops out at 2, so the new key is 4. It
        // comes out above the largest key in either table.
        QCOMPARE(wares::addWare(db(), "RUS", inputWith("name=Мёд")).id, 4);
    }

    // The interface language's column is always written. The other language's column is filled
    // only while it is NULL. So the add fills both columns, the edit changes only the English one,
    // and clearing the Russian column lets the next update fill it again. The apostrophe in the
    // name is stored intact.
    void otherLanguageFilledOnlyWhileNull()
    {
        open(false, "ENG");
        addWare(inputWith("name=Bread's crust"));
        QCOMPARE(column(db(), "WARE_NAME", "ENG", 1).toString(), QString("Bread's crust"));
        QCOMPARE(column(db(), "WARE_NAME", "RUS", 1).toString(), QString("Bread's crust"));
        button("cmdEdit")->click();
        edit("txtName")->setText("Bread");
        edit("txtMax")->setText("30");
        button("cmdOK")->click();
        QCOMPARE(column(db(), "WARE_NAME", "ENG", 1).toString(), QString("Bread"));
        QCOMPARE(column(db(), "WARE_NAME", "RUS", 1).toString(), QString("Bread's crust"));
        QCOMPARE(column(db(), "WARE_ID", "MAX_1", 1).toInt(), 30);

        exec(db(), "UPDATE WARE_NAME SET RUS = NULL WHERE ID = 1");
        QCOMPARE(wares::updateWare(db(), "ENG", 1, inputWith("name=Loaf")).error, WareError::None);
        QCOMPARE(column(db(), "WARE_NAME", "RUS", 1).toString(), QString("Loaf"));
    }

    // An edit that puts a set of prices out of order is refused in the interface
    // language, nothing written; equal prices are in order.
    void priceOrderOnEdit_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: saved
        QTest::addColumn<QString>("focus");
        // Ore's primary prices are 50/128/206; 300 > 128 is refused.
        QTest::newRow("minimum") << "RUS"
                                 << "txtMin"
                                 << "300"
                                 << "Минимальная цена больше средней!"
                                 << "txtMin";
        // The focus goes to the box whose rule broke, not the one edited. A maximum of 100 under
        // the average 128 puts it on the average box.
        QTest::newRow("maximum below average") << "ENG"
                                               << "txtMax"
                                               << "100"
                                               << "The average price is above the maximum price!"
                                               << "txtAvg";
        // Ore's secondary prices are 40/128/300; 200 > 128.
        QTest::newRow("secondary minimum") << "ENG"
                                           << "txtMin2"
                                           << "200"
                                           << "The minimum price is above the average price!"
                                           << "txtMin2";
        // 127 under the secondary average 128; the focus again goes to the average box.
        QTest::newRow("secondary maximum") << "RUS"
                                           << "txtMax2"
                                           << "127"
                                           << "Средняя цена больше максимальной!"
                                           << "txtAvg2";
        // 128 equals the average, so it is in order and saved.
        QTest::newRow("minimum equal to the average") << "RUS"
                                                      << "txtMin"
                                                      << "128"
                                                      << ""
                                                      << "";
    }

    void priceOrderOnEdit()
    {
        QFETCH(QString, language);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        open(true, language);
        // All six prices are joined into one string so a refused edit can be shown to leave the
        // whole row unchanged.
        const QString prices = "SELECT MIN_1 || ' ' || AVG_1 || ' ' || MAX_1 || ' ' || MIN_2 || ' ' || AVG_2 "
                               "|| ' ' || MAX_2 FROM WARE_ID WHERE ID = 2";
        const QString before = h.value(prices).toString();
        // Row 2 of the name-sorted grid is ore, key 2.
        h.selectRow(2);
        button("cmdEdit")->click();
        edit(qPrintable(box))->setText(typed);
        test::ScriptedDialogs dialogs;
        if (!message.isEmpty())
            dialogs.expectMessage(MsgAnswer::Ok, message);
        button("cmdOK")->click();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(window->isEditing(), !message.isEmpty());
        if (message.isEmpty()) {
            QCOMPARE(column(db(), "WARE_ID", "MIN_1", 2).toInt(), 128);
            return;
        }
        // The harness reports the focus itself, not window->focusWidget().
        QCOMPARE(h.focusName(), focus);
        QCOMPARE(h.value(prices).toString(), before);
    }

    // Ore's own Russian name in another case and with blanks passes. Another ware's name in either
    // language is refused, ignoring case. The rows also expect ore's own English name "Ore" to be
    // refused.
    void renameRules_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("same name, other case and blanks") << " РУДА " << true;
        QTest::newRow("a new name") << "Руда железная" << true;
        QTest::newRow("another ware's Russian name") << "Батареи" << false;
        QTest::newRow("another ware's English name") << "energy cells" << false;
        QTest::newRow("its own English name") << "Ore" << false;
    }

    void renameRules()
    {
        QFETCH(QString, newName);
        QFETCH(bool, accepted);
        open();
        h.selectRow(2);
        button("cmdEdit")->click();
        QVERIFY(window->isEditing());
        edit("txtName")->setText(newName);
        test::ScriptedDialogs dialogs;
        if (!accepted)
            dialogs.expectMessage(MsgAnswer::Ok, "Товар с таким названием уже есть!");
        button("cmdOK")->click();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(window->isEditing(), !accepted);
        // An accepted name is stored trimmed; a refused one leaves "Руда" in place.
        QCOMPARE(column(db(), "WARE_NAME", "RUS", 2).toString(),
                 accepted ? newName.trimmed() : QString("Руда"));
        if (accepted)
            QCOMPARE(selectedKey(), QString("2"));
    }

    // Energy cells are made by the fabs row. The refusal comes before any confirmation question,
    // and calling deleteWare directly reports Produced without touching the name rows.
    void producedWareIsNotDeleted()
    {
        open();
        h.selectRow(1);
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, "Этот продукт производится, сначала удалите фабрику.");
        button("cmdCancDel")->click();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.shown().size(), 1); // no question asked
        QCOMPARE(wareCount(), 3);
        QCOMPARE(wares::deleteWare(db(), 1), wares::DeleteResult::Produced);
        QCOMPARE(nameCount(), 3);
    }

    void consumedWareIsDeletedWithItsName()
    {
        open();
        // Selecting another row first shows that the deletion acts on the current selection.
        h.selectRow(3);
        h.selectRow(2);
        test::ScriptedDialogs dialogs;
        // The first answer is No, so nothing is removed. The question defaults to No and offers
        // only Yes and No.
        dialogs.expectMessage(MsgAnswer::No, "Вы действительно хотите удалить продукт Руда?");
        button("cmdCancDel")->click();
        QCOMPARE(dialogs.last().defaultAnswer, std::optional<MsgAnswer>(MsgAnswer::No));
        QCOMPARE(wareCount(), 3);
        QCOMPARE(dialogs.last().buttons, MsgButtons::YesNo);
        // The second click is answered Yes. Ore is only a resource in the fabs row, so it may be
        // deleted.
        dialogs.expectMessage(MsgAnswer::Yes);
        button("cmdCancDel")->click();
        QVERIFY(dialogs.allUsed());
        QVERIFY(column(db(), "WARE_ID", "ID", 2).isNull());
        QVERIFY(column(db(), "WARE_NAME", "ID", 2).isNull());
        QCOMPARE(grid()->rowCount(), 2);
        // After deletion no grid row is selected, yet the boxes still show a ware.
        QCOMPARE(grid()->selectedRow(), -1);
        QCOMPARE(edit("txtName")->text(), QString("Батареи")); // the lowest game number
    }

    void deletingLastWareEmptiesBox()
    {
        open();
        // With the fabs row gone, no ware is produced, so each one may be deleted.
        exec(db(), "DELETE FROM FABS_ID");
        test::ScriptedDialogs dialogs;
        // Each Yes removes one ware. After each deletion another ware is loaded, which the next
        // click then deletes; three clicks empty both tables.
        for (int i = 0; i < 3; ++i) {
            dialogs.expectMessage(MsgAnswer::Yes);
            button("cmdCancDel")->click();
        }
        QVERIFY(dialogs.allUsed());
        QCOMPARE(wareCount(), 0);
        QCOMPARE(nameCount(), 0);
        QCOMPARE(grid()->rowCount(), 0);
        QCOMPARE(edit("txtName")->text(), QString());
        QCOMPARE(edit("txtMin")->text(), QString());
    }

    void wareWithoutNameRow()
    {
        open();
        // A ware with no name row, to see how the window copes with it.
        exec(db(), "INSERT INTO WARE_ID (ID, ID_WARE, MIN_1, AVG_1, MAX_1, WARE_SIZE, WARE_TYPE) "
                   "VALUES (7, 3000, 1, 2, 3, 1, 'M')");
        // Reactivating re-reads the table so the new ware appears in the grid.
        h.reactivate();
        QCOMPARE(selectedKey(), QString("7")); // an empty name sorts first
        QCOMPARE(edit("txtName")->text(), QString());
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, "Товар не найден! Сообщите об этой ошибке разработчику.");
        // Edit finds no name row, shows an error with the "Ошибка!" caption, and stays out of edit
        // mode.
        button("cmdEdit")->click();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Ошибка!"));
        QVERIFY(!window->isEditing());

        // Deletion still asks, with an empty name in the question. After Yes it reports the ware
        // as not found, and all four wares remain.
        dialogs.expectMessage(MsgAnswer::Yes, "Вы действительно хотите удалить продукт ?");
        dialogs.expectMessage(MsgAnswer::Ok, "Товар не найден!");
        button("cmdCancDel")->click();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(wareCount(), 4);
    }

    void cancelWritesNothing()
    {
        open();
        h.selectRow(3);
        button("cmdEdit")->click();
        // In edit mode the same button cancels.
        QCOMPARE(button("cmdCancDel")->text(), QString("Отменить"));
        edit("txtMin")->setText("1");
        button("cmdCancDel")->click();
        QVERIFY(!window->isEditing());
        // Cancelling reloads the stored price into the box, and nothing is written.
        QCOMPARE(edit("txtMin")->text(), QString("232"));
        QCOMPARE(column(db(), "WARE_ID", "MIN_1", 3).toInt(), 232);
    }

    void findAsYouType()
    {
        open();
        QLineEdit *find = edit("txtFind");
        find->setFocus();
        // One letter completes the find box to the first matching name and selects that ware,
        // loading it into the boxes.
        test::typeText(find, "К");
        QCOMPARE(find->text(), QString("Кремниевые пластины"));
        QCOMPARE(selectedKey(), QString("3"));
        QCOMPARE(edit("txtName")->text(), QString("Кремниевые пластины"));
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, "Такого товара нет!");
        // No name starts with this letter, so a message is shown and the find box is cleared.
        test::typeText(find, "Я");
        QVERIFY(dialogs.allUsed());
        QCOMPARE(find->text(), QString());
    }

    // The game number of a new ware is its key plus 20000: when that would pass the
    // largest number the ware is refused, never stored with a negative number.
    void keysUsedUp_data()
    {
        QTest::addColumn<int>("largestKey");
        QTest::addColumn<bool>("refused");
        // The new key is 2147463647, and 2147463647 + 20000 = 2147483647, the largest int, so it
        // fits.
        QTest::newRow("game number just fits") << 2147463646 << false;
        // The new key is 2147463648, and adding 20000 would pass the largest int.
        QTest::newRow("game number would pass") << 2147463647 << true;
        QTest::newRow("the ware key of the report") << 2147470000 << true;
        // Even the new key itself would pass the largest int.
        QTest::newRow("largest key") << 2147483647 << true;
    }

    void keysUsedUp()
    {
        QFETCH(int, largestKey);
        QFETCH(bool, refused);
        open();
        // Moves the wafers' key so that largestKey becomes the top key the next one is derived
        // from.
        exec(db(), "UPDATE WARE_ID SET ID = ? WHERE ID = 3", {largestKey});
        test::ScriptedDialogs dialogs;
        if (refused)
            dialogs.expectMessage(MsgAnswer::Ok, "Номера записей исчерпаны: новую запись добавить нельзя!");
        addWare(validInput());
        QVERIFY(dialogs.allUsed());
        QCOMPARE(window->isEditing(), refused);
        QCOMPARE(wareCount(), refused ? 3 : 4);
        // Neither a key nor a game number may have wrapped to a negative value.
        QCOMPARE(h.count("SELECT count(*) FROM WARE_ID WHERE ID_WARE < 0 OR ID < 0"), 0);
        if (!refused)
            QCOMPARE(h.count("SELECT ID_WARE FROM WARE_ID WHERE ID = 2147463647"), 2147483647);
    }
};

KORVALT_TEST_MAIN(TestWare)
#include "tst_ware.moc"

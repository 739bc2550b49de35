/*
 * Exercises the edit controls through synthesized keys and mouse clicks: ComboBox lookup by id and
 * text, its close-up signal and typing mode; NumberEdit filtering, paste refusal and digit limits;
 * CycleEdit's hh:mm:ss text; ButtonEdit's button; and prefix search with FindAsYouType completion.
 * Each *_data slot supplies rows that QFETCH reads in the slot of the same name. Steps that need a
 * mapped window or popup wait for it with waitExposed first. The .moc include at the end is needed
 * because the Q_OBJECT class is declared in this .cpp file.
 */
#include "support/Events.h"
#include "support/TestEnv.h"
#include "ui/EditControls.h"
#include "ui/FindAsYouType.h"
#include "ui/MakeWidget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace korvalt;
using namespace korvalt::ui;

// QtTest runs each private slot as a test function and calls foo_data before foo to fill its table
// of rows.
class TestEditControls : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Items carry an int id as item data; selectId and selectText report whether a match was found
    // and make it current.
    void comboIdsAndText()
    {
        ComboBox cbo;
        cbo.addItem("Argon", 1);
        cbo.addItem("Boron", 2);
        cbo.addItem("Yaki", 15);
        QVERIFY(cbo.selectId(15));
        QCOMPARE(cbo.currentText(), QString("Yaki"));
        QVERIFY(cbo.selectText("Boron"));
        QCOMPARE(cbo.currentId().toInt(), 2);
        QVERIFY(!cbo.selectText("boron")); // exact and case-sensitive
        // A failed lookup does not keep the previous pick (Boron): no item is current, and the id
        // reads as an invalid QVariant.
        QCOMPARE(cbo.currentIndex(), -1);
        QVERIFY(!cbo.currentId().isValid());
    }

    // The close-up event follows every close of the list, after the pick is applied.
    void comboCloseUp()
    {
        ComboBox cbo;
        cbo.addItems({"M", "L", "None"});
        cbo.setCurrentIndex(0);
        cbo.show();
        QVERIFY(test::waitExposed(&cbo));
        QString textAtCloseUp;
        int closeUps = 0;
        // The slot records the text at the moment of the signal, so the checks below prove the
        // pick was applied before closeUp fired.
        connect(&cbo, &ComboBox::closeUp, this, [&] {
            ++closeUps;
            textAtCloseUp = cbo.currentText();
        });

        cbo.showPopup();
        QAbstractItemView *list = cbo.view();
        QVERIFY(test::waitExposed(list->window()));
        // Moving the list's current index to row 2 and pressing Return picks "None" the way a user
        // would.
        list->setCurrentIndex(cbo.model()->index(2, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(closeUps, 1);
        QCOMPARE(textAtCloseUp, QString("None"));

        // Closed without a pick: still one event.
        cbo.showPopup();
        QVERIFY(test::waitExposed(list->window()));
        QTest::keyClick(list, Qt::Key_Escape);
        // QTRY_COMPARE polls the event loop, so a close delivered after Escape still counts; the
        // flush and the compare after it make sure no second event follows late.
        QTRY_COMPARE(closeUps, 2);
        QCOMPARE(textAtCloseUp, QString("None"));
        test::flushPostedEvents();
        QCOMPARE(closeUps, 2);

        // Hiding the box with its list closed (a window minimised) closes no list.
        cbo.hide();
        // Hiding and showing the box while its list is closed must not emit closeUp; the flush
        // lets any posted event land before the count is read.
        cbo.show();
        test::flushPostedEvents();
        QCOMPARE(closeUps, 2);
    }

    // Switching typing on gives a line edit filled with the current item's text, all of it
    // selected, so the first key replaces it. Typed text changes only what is shown: the index
    // stays 1 and no item is added (count stays 2). Switching typing off shows the chosen item
    // again.
    void comboTypingKeepsChosenItem()
    {
        ComboBox cbo;
        cbo.addItems({"Solar plant", "Add a factory"});
        cbo.setCurrentIndex(1);
        cbo.setTypingAllowed(true);
        QVERIFY(cbo.typingAllowed());
        QCOMPARE(cbo.currentText(), QString("Add a factory"));
        QCOMPARE(cbo.lineEdit()->selectedText(), QString("Add a factory"));
        cbo.lineEdit()->setText("Crystal fab");
        QCOMPARE(cbo.currentIndex(), 1);
        QCOMPARE(cbo.currentText(), QString("Crystal fab"));
        QCOMPARE(cbo.count(), 2);
        cbo.setTypingAllowed(false);
        QCOMPARE(cbo.currentText(), QString("Add a factory"));
    }

    // Each row gives the keys typed into an empty box, the text left and value(). Only digits get
    // through, so "-5" and "3.5" lose their sign and point; leading zeros stay in the text but not
    // in the value ("0120" reads 120); an empty box reads 0.
    void numberEditRawText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("blank") << ""
                               << "" << 0;
        QTest::newRow("zero") << "0"
                              << "0" << 0;
        QTest::newRow("digits") << "0120"
                                << "0120" << 120;
        QTest::newRow("letters dropped") << "1a2"
                                         << "12" << 12;
        QTest::newRow("no sign") << "-5"
                                 << "5" << 5;
        QTest::newRow("no fraction") << "3.5"
                                     << "35" << 35;
    }

    void numberEditRawText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, value);
        NumberEdit edit;
        // The placeholder shows the value an empty box reads as.
        QCOMPARE(edit.placeholderText(), QString("0"));
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.text(), text);
        QCOMPARE(edit.value(), value);
    }

    // With digits on the clipboard, Ctrl+V still leaves "7", so pasting cannot get around the key
    // filtering.
    void numberEditRefusesPaste()
    {
        NumberEdit edit;
        edit.setText("7");
        QApplication::clipboard()->setText("123");
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit.text(), QString("7"));
    }

    // The number boxes of the editors: typing stops at nine digits, a stored value
    // goes in whole and is read back unchanged.
    void numberEditDigitLimit_data()
    {
        QTest::addColumn<bool>("negative");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::newRow("typing stops at nine") << false << ""
                                              << "1234567890123"
                                              << "123456789";
        // The minus sign does not count toward the nine digits.
        QTest::newRow("sign beside nine digits") << true << ""
                                                 << "-1234567890"
                                                 << "-123456789";
        QTest::newRow("stored ten digits whole") << false << "1500000000"
                                                 << ""
                                                 << "1500000000";
        QTest::newRow("stored largest whole") << false << "2147483647"
                                              << ""
                                              << "2147483647";
        QTest::newRow("stored negative whole") << true << "-2147483648"
                                               << ""
                                               << "-2147483648";
        // A stored ten-digit value is already past the limit, so the typed 7 is refused.
        QTest::newRow("no digit added to a stored value") << false << "1500000000"
                                                          << "7"
                                                          << "1500000000";
        // Backspace leaves 150000000, nine digits, so the 7 after it would make ten and is
        // refused.
        QTest::newRow("a digit taken off is not typed back") << false << "1500000000"
                                                             << "\b7"
                                                             << "150000000";
        // Ten Backspaces empty the box; typing 1234567890 then stops at nine digits.
        QTest::newRow("retyped: nine digits again")
            << false << "1500000000" << QString(10, '\b') + "1234567890"
            << "123456789";
    }

    // The box comes from the numberEdit factory with a parent, as the editors build it, and the
    // parent owns it.
    void numberEditDigitLimit()
    {
        QFETCH(bool, negative);
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QWidget parent;
        NumberEdit *edit = numberEdit(&parent, "txt");
        edit->setAllowNegative(negative);
        edit->setText(stored);
        // end(false) puts the cursor after the stored text without selecting, so typed keys append
        // and Backspace removes the last digit.
        edit->end(false);
        for (const QChar ch : typed) { // '\b': the Backspace key
            if (ch == '\b')
                QTest::keyClick(edit, Qt::Key_Backspace);
            else
                QTest::keyClicks(edit, QString(ch));
        }
        QCOMPARE(edit->text(), text);
    }

    // Past the typing limit a shown value keeps its width only as a 32-bit number.
    void numberEditWideValueStaysInRange_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::newRow("fits") << "0"
                              << "2147483640";
        QTest::newRow("too large") << "8"
                                   << "2147483647";
    }

    // "0" gives 2147483640, still a valid int; "8" would give 2147483648, one past the largest
    // int, and the box shows 2147483647 instead. value() must agree with the text either way.
    void numberEditWideValueStaysInRange()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QWidget parent;
        NumberEdit *edit = numberEdit(&parent, "txt");
        // 2147483647 shows as ten digits, one over the typing limit.
        edit->setValue(2147483647);
        // Selecting the last digit, the "7" at position 9, makes the typed key replace it instead
        // of adding an eleventh digit.
        edit->setSelection(9, 1);
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), text);
        QCOMPARE(edit->value(), text.toInt());
    }

    // "written" goes in through setCycleText, "read" is what cycleText gives back, and "seconds"
    // is the parsed total or -1 when there is none. 00:05:07 is 5*60+7 = 307, and 23:59:59 is
    // 86399. Fields out of range are kept as text but yield no seconds; empty input reads back as
    // the mask with blank fields.
    void cycleEditRoundTrip_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("read");
        QTest::addColumn<int>("seconds");
        QTest::newRow("ordinary") << "00:05:07"
                                  << "00:05:07" << 307;
        QTest::newRow("last second") << "23:59:59"
                                     << "23:59:59" << 86399;
        QTest::newRow("empty") << ""
                               << "  :  :  " << -1;
        QTest::newRow("minutes out of range") << "00:61:00"
                                              << "00:61:00" << -1;
        QTest::newRow("hours out of range") << "24:00:00"
                                            << "24:00:00" << -1;
    }

    void cycleEditRoundTrip()
    {
        QFETCH(QString, written);
        QFETCH(QString, read);
        QFETCH(int, seconds);
        CycleEdit edit;
        edit.setCycleText(written);
        QCOMPARE(edit.cycleText(), read);
        QCOMPARE(edit.seconds().value_or(-1), seconds);
        // Only empty input counts as an empty cycle; "00:61:00" is not empty though it has no
        // seconds.
        QCOMPARE(edit.isEmptyCycle(), written.isEmpty());
    }

    // Digits typed from position 0 fill the fields in turn and pass over the colons: 010203 gives
    // 01:02:03 = 3600+120+3 = 3723. Four digits leave the seconds field blank, so seconds() holds
    // no value.
    void cycleEditTyped()
    {
        CycleEdit edit;
        edit.setCycleText("");
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, "010203");
        QCOMPARE(edit.cycleText(), QString("01:02:03"));
        QCOMPARE(edit.seconds().value_or(-1), 3723);
        edit.setCycleText("");
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, "0102");
        QCOMPARE(edit.cycleText(), QString("01:02:  "));
        QVERIFY(!edit.seconds());
    }

    // A second focusable widget gives the focus somewhere else to go. Clicking the button must
    // emit buttonClicked once while the edit keeps both the focus and its selection: four
    // characters from position 2 of "Argon Prime" are "gon ".
    void buttonEditKeepsFocus()
    {
        QWidget window;
        auto *edit = new ButtonEdit(&window);
        auto *other = new QLineEdit(&window);
        other->move(0, 40);
        edit->resize(150, 22);
        window.show();
        QVERIFY(test::waitExposed(&window));
        edit->setButtonText("-");
        QCOMPARE(edit->buttonText(), QString("-"));
        edit->setText("Argon Prime");
        edit->setFocus();
        edit->setSelection(2, 4);
        QSignalSpy clicked(edit, &ButtonEdit::buttonClicked);
        QTest::mouseClick(edit->button(), Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(edit->selectedText(), QString("gon "));
    }

    // Rows are searched in the list {Zeta, Argon Prime, Argon Gate, Boron}. The match is the first
    // by name order, not by list position, so "Arg" finds Argon Gate (key 3) before Argon Prime.
    // Case is ignored. No match and an empty prefix both give -1, which the test turns into an
    // empty key.
    void findFirstByPrefix_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("key");
        QTest::newRow("first in order, not in the list") << "Arg"
                                                         << "3";
        QTest::newRow("longer prefix") << "Argon P"
                                       << "2";
        QTest::newRow("letter case") << "argon p"
                                     << "2";
        QTest::newRow("whole name") << "Boron"
                                    << "4";
        QTest::newRow("dead end") << "Argx"
                                  << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void findFirstByPrefix()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, key);
        const QVector<FindCandidate> rows = {
            {"1", "Zeta"}, {"2", "Argon Prime"}, {"3", "Argon Gate"}, {"4", "Boron"}};
        const int found = ui::findFirstByPrefix(rows, prefix);
        QCOMPARE(found < 0 ? QString() : rows.at(found).key, key);
    }

    // The first callback supplies the candidate rows and the second gets the chosen key and
    // returns whether a row with that key exists; returning true allows completion.
    void findAsYouTypeCompletes()
    {
        QLineEdit box;
        box.show();
        QVERIFY(test::waitExposed(&box));
        const QVector<FindCandidate> rows = {{"1", "Zeta"}, {"2", "Argon Prime"}, {"3", "Argon Gate"}};
        QString selectedKey;
        FindAsYouType find(
            &box, [&] { return rows; },
            [&](const QString &key) {
                selectedKey = key;
                return true;
            });
        QSignalSpy noMatch(&find, &FindAsYouType::noMatch);

        // "Ar" completes to Argon Gate, first by name; the completed tail stays selected so
        // further typing replaces it.
        QTest::keyClicks(&box, "Ar");
        QCOMPARE(selectedKey, QString("3"));
        QCOMPARE(box.text(), QString("Argon Gate"));
        QCOMPARE(box.selectedText(), QString("gon Gate"));

        QTest::keyClicks(&box, "gon P"); // typing on replaces the completion
        QCOMPARE(selectedKey, QString("2"));
        QCOMPARE(box.text(), QString("Argon Prime"));
        QCOMPARE(box.selectedText(), QString("rime"));

        // Backspace removes the completed part and completes nothing.
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(box.text(), QString("Argon P"));
        // The Backspace leaves no skip pending, so the next key is handled normally.
        QVERIFY(!find.skipPending());

        // A dead end keeps the text and tells the window.
        QTest::keyClicks(&box, "x");
        // noMatch carries the text that found nothing, while the last selected key stays 2.
        QCOMPARE(noMatch.count(), 1);
        QCOMPARE(noMatch.last().at(0).toString(), QString("Argon Px"));
        QCOMPARE(box.text(), QString("Argon Px"));
        QCOMPARE(selectedKey, QString("2"));
    }

    // With a select callback returning false there is no row to go to, so "Om" is not completed.
    void findAsYouTypeNeedsTheRow()
    {
        QLineEdit box;
        const QVector<FindCandidate> rows = {{"9", "Omicron"}};
        FindAsYouType find(
            &box, [&] { return rows; }, [](const QString &) { return false; });
        box.setText("Om");
        QCOMPARE(box.text(), QString("Om")); // no grid row with the key: nothing completed
        // skipNextChange marks one change to be skipped; the next setText uses it up, and no skip
        // is pending afterwards.
        find.skipNextChange();
        box.setText("O");
        QVERIFY(!find.skipPending());
    }
};

KORVALT_TEST_MAIN(TestEditControls)
#include "tst_editcontrols.moc"

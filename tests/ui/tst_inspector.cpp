#include "support/FiguresWhole.h"
#include "support/Shown.h"
#include "support/TestEnv.h"
#include "support/Typing.h"
#include "ui/Inspector.h"
#include "ui/KeyMark.h"
#include "ui/UsableSize.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <climits>

using namespace korvalt;
using namespace korvalt::ui;

namespace {

// The boxes alive once the closed ones are gone.
int openBoxes(const Inspector &ins)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return int(ins.findChildren<QSpinBox *>().size());
}

// A point in an item's value column, `fromRight` pixels before its right edge.
QPoint inValue(const Inspector &ins, const QTreeWidgetItem *item, int fromRight = -1)
{
    const QRect row = ins.visualItemRect(item);
    const int left = ins.header()->sectionViewportPosition(1);
    const int x = fromRight < 0 ? left + 8 : left + ins.header()->sectionSize(1) - fromRight;
    return QPoint(x, row.top() + (fromRight < 0 ? row.height() / 2 : 3));
}

void sendMouse(QWidget *to, QEvent::Type type, const QPoint &at, quint64 time)
{
    QMouseEvent event(type, at, to->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    event.setTimestamp(time);
    QApplication::sendEvent(to, &event);
}

} // namespace

class TestInspector : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void flatListChildrenFollowParent()
    {
        Inspector ins;
        const int a = ins.addItem(InspectorItemKind::Text, "A");
        const int b = ins.addItem(InspectorItemKind::Text, "B");
        const int a1 = ins.addItem(InspectorItemKind::Spin, "A1", a);
        QCOMPARE(a, 0);
        QCOMPARE(b, 1);
        QCOMPARE(a1, 1); // placed after its parent: B moves down
        QCOMPARE(ins.caption(2), QString("B"));
        const int b1 = ins.addItem(InspectorItemKind::Text, "B1", 2);
        QCOMPARE(b1, 3);
        QCOMPARE(ins.parentItem(3), 2);
        QCOMPARE(ins.parentItem(1), 0);
        QCOMPARE(ins.parentItem(2), -1);
        ins.removeItemsFrom(2);
        QCOMPARE(ins.itemCount(), 2);
        QCOMPARE(ins.caption(1), QString("A1"));
        ins.clearItems();
        QCOMPARE(ins.itemCount(), 0);
    }

    // Filling from code never raises the edit event; the user's changes do, at once.
    void editEventOnlyForUserChanges()
    {
        Inspector ins;
        ins.resize(400, 300);
        QSignalSpy edited(&ins, &Inspector::edited);

        const int header = ins.addItem(InspectorItemKind::Text, "Prices");
        const int spin = ins.addItem(InspectorItemKind::Spin, "Energy", header);
        ins.setSpinRange(spin, 12, 20);
        ins.setValue(spin, "16");
        ins.setTagString(spin, "2013");
        const int combo = ins.addItem(InspectorItemKind::Combo, "Sun", header);
        ins.setComboItems(combo, {"0", "100", "150"});
        ins.setComboIndex(combo, 2);
        const int bar = ins.addItem(InspectorItemKind::Toolbar, "Speed");
        ins.setToolbarButtons(bar, {"1000", "100", "20"});
        ins.setValue(bar, "100");
        ins.setValue(header, "x");
        QCOMPARE(edited.count(), 0);
        QCOMPARE(ins.value(spin), QString("16"));
        QCOMPARE(ins.value(combo), QString("150"));
        QCOMPARE(ins.value(bar), QString("100"));

        ins.show();
        QVERIFY(test::waitExposed(&ins));
        auto *spinBox = qobject_cast<QSpinBox *>(ins.valueWidget(spin));
        QVERIFY(spinBox);
        spinBox->setFocus();
        QTest::keyClick(spinBox, Qt::Key_Up);
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.last().at(0).toInt(), spin);
        QCOMPARE(edited.last().at(1).toString(), QString("17"));
        QCOMPARE(ins.tagString(edited.last().at(0).toInt()), QString("2013"));

        auto *comboBox = qobject_cast<QComboBox *>(ins.valueWidget(combo));
        QVERIFY(comboBox);
        comboBox->setCurrentIndex(1); // as a pick in the list does
        QCOMPARE(edited.count(), 2);
        QCOMPARE(edited.last().at(1).toString(), QString("100"));
        QCOMPARE(ins.comboIndex(combo), 1);

        QSignalSpy pressed(&ins, &Inspector::toolbarClicked);
        auto *button = ins.valueWidget(bar)->findChild<QToolButton *>("20");
        QVERIFY(button);
        button->click();
        QCOMPARE(edited.count(), 3);
        QCOMPARE(edited.last().at(1).toString(), QString("20"));
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(ins.value(bar), QString("20"));

        // Refilling afterwards is silent again.
        ins.setValue(spin, "13");
        ins.setComboIndex(combo, 0);
        ins.setValue(bar, "1000");
        QCOMPARE(edited.count(), 3);
    }

    void spinTypingAndRange()
    {
        Inspector ins;
        const int spin = ins.addItem(InspectorItemKind::Spin, "Price");
        ins.setSpinRange(spin, 10, 20);
        ins.setValue(spin, "5");
        QCOMPARE(ins.intValue(spin), 10); // held to the range
        ins.setSpinTyping(spin, false);
        ins.setSpinPaste(spin, false);
        ins.show();
        QVERIFY(test::waitExposed(&ins));
        auto *spinBox = qobject_cast<QSpinBox *>(ins.valueWidget(spin));
        spinBox->setFocus();
        QTest::keyClicks(spinBox, "15");
        QCOMPARE(ins.intValue(spin), 10);
        QTest::keyClick(spinBox, Qt::Key_Up);
        QCOMPARE(ins.intValue(spin), 11);
    }

    void comboIndexOutsideListShowsEmpty()
    {
        Inspector ins;
        const int combo = ins.addItem(InspectorItemKind::Combo, "Sun");
        ins.setComboItems(combo, {"0", "100"});
        ins.setComboIndex(combo, 3);
        QCOMPARE(ins.comboIndex(combo), 3);
        QCOMPARE(ins.value(combo), QString());
        QCOMPARE(qobject_cast<QComboBox *>(ins.valueWidget(combo))->currentIndex(), -1);
        QCOMPARE(qobject_cast<QComboBox *>(ins.valueWidget(combo))->currentText(), QString());
    }

    void selectItemRaisesEvent()
    {
        Inspector ins;
        ins.addItem(InspectorItemKind::Text, "A");
        const int b = ins.addItem(InspectorItemKind::Text, "B");
        QSignalSpy spy(&ins, &Inspector::itemSelected);
        ins.selectItem(b);
        ins.selectItem(b);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.last().at(0).toInt(), b);
        QCOMPARE(ins.selectedItem(), b);
    }

    // A list with the focus shows where the keys are from the first moment on: its
    // current item selected in the selection colour, also when its items come after
    // the focus or are filled anew; an empty list shows the mark round its whole
    // area. Taking the focus selects nothing for the window (no itemSelected).
    void focusedListShowsTheKeys_data()
    {
        QTest::addColumn<QString>("change"); // made while the list has the focus
        QTest::addColumn<int>("current");    // the current item afterwards (-1: none)
        QTest::newRow("focus on items") << "" << 0;
        QTest::newRow("items after the focus") << "clear, add" << 0;
        QTest::newRow("items after the focus on an empty list") << "empty, add" << 0;
        QTest::newRow("the current item taken away") << "remove" << 1;
        QTest::newRow("no current item from code") << "none" << 0;
        QTest::newRow("emptied") << "clear" << -1;
    }

    void focusedListShowsTheKeys()
    {
        QFETCH(QString, change);
        QFETCH(int, current);
        Inspector ins;
        const auto fill = [&ins] {
            for (const char *caption : {"Alpha", "Beta", "Gamma"})
                ins.setValue(ins.addItem(InspectorItemKind::Text, caption), "1");
        };
        if (!change.contains("empty"))
            fill();
        ins.setCaptionWidth(120);
        ins.resize(300, 200);
        ins.show();
        ins.activateWindow();
        QVERIFY(test::waitActive(&ins));
        QSignalSpy selected(&ins, &Inspector::itemSelected);
        ins.setFocus(Qt::TabFocusReason);
        if (change.contains("clear"))
            ins.clearItems();
        if (change.contains("add"))
            fill();
        if (change == "remove") {
            ins.setCurrentItem(ins.topLevelItem(2));
            selected.clear();
            ins.removeItemsFrom(2);
        } else if (change == "none") {
            ins.setCurrentItem(nullptr);
            selected.clear();
        }
        QApplication::processEvents();

        QCOMPARE(ins.selectedItem(), current);
        QCOMPARE(selected.count(), 0);
        QVERIFY(ins.showsFocusedSelection());
        const QImage shown = ins.viewport()->grab().toImage();
        const QRect area = ins.viewport()->rect();
        const QColor dark = ins.palette().color(QPalette::Active, QPalette::WindowText);
        if (current >= 0) {
            QVERIFY(ins.topLevelItem(current)->isSelected());
            QVERIFY(!ins.showsKeyFrame());
            const QRect row = ins.visualItemRect(ins.topLevelItem(current));
            QVERIFY(test::nearColour(test::shownAt(shown, QPoint(ins.captionWidth() - 4, row.center().y())),
                                     ins.palette().color(QPalette::Active, QPalette::Highlight)));
        } else {
            QVERIFY(ins.showsKeyFrame());
            for (const QPoint &edge :
                 {QPoint(area.left(), area.center().y()), QPoint(area.right(), area.center().y()),
                  QPoint(area.center().x(), area.bottom())})
                QCOMPARE(test::shownAt(shown, edge), dark);
        }
        ins.clearFocus();
        QVERIFY(!ins.showsKeyFrame());
        QVERIFY(test::shownAt(ins.viewport()->grab().toImage(), QPoint(area.left(), area.center().y())) !=
                dark);
    }

    // Only the list with the keys shows its selection in the selection colour:
    // another list keeps its selected item in a quiet grey. The focus in an item's
    // box (a spin box, a drop-down list open or not) is the list's own.
    void onlyTheFocusedListLooksFocused()
    {
        QWidget window;
        auto *first = new Inspector(&window);
        auto *second = new Inspector(&window);
        first->setGeometry(0, 0, 300, 120);
        second->setGeometry(0, 130, 300, 120);
        window.resize(300, 250);
        const int head = first->addItem(InspectorItemKind::Text, "Head");
        const int count = first->addItem(InspectorItemKind::Spin, "Count");
        const int choice = first->addItem(InspectorItemKind::Combo, "Choice");
        first->setComboItems(choice, {"one", "two"});
        second->addItem(InspectorItemKind::Text, "X");
        second->addItem(InspectorItemKind::Text, "Y");
        for (Inspector *ins : {first, second})
            ins->setCaptionWidth(120);
        window.show();
        window.activateWindow();
        QVERIFY(test::waitActive(&window));
        const QColor focused = window.palette().color(QPalette::Active, QPalette::Highlight);
        const QColor quiet = unfocusedSelectionColor(window.palette());
        QVERIFY(focused != quiet);
        const auto colour = [](Inspector *ins, int item) {
            const QRect row = ins->visualItemRect(ins->topLevelItem(item));
            return test::shownAt(ins->viewport()->grab().toImage(),
                                 QPoint(ins->captionWidth() - 4, row.center().y()));
        };

        first->setFocus();
        first->selectItem(head);
        QVERIFY(first->showsFocusedSelection());
        QVERIFY(test::nearColour(colour(first, head), focused));
        second->setFocus();
        QVERIFY(!first->showsFocusedSelection());
        QVERIFY(second->showsFocusedSelection());
        QVERIFY(test::nearColour(colour(first, head), quiet));
        QVERIFY(test::nearColour(colour(second, 0), focused));

        first->valueWidget(count)->setFocus();
        QCOMPARE(first->selectedItem(), count);
        QVERIFY(first->showsFocusedSelection());
        QVERIFY(!second->showsFocusedSelection());
        QVERIFY(test::nearColour(colour(first, count), focused));
        QVERIFY(test::nearColour(colour(second, 0), quiet));

        second->setFocus();
        QVERIFY(test::nearColour(colour(first, count), quiet));
        first->setFocus();
        first->selectItem(choice);
        auto *combo = qobject_cast<QComboBox *>(first->valueWidget(choice));
        combo->showPopup();
        QTRY_VERIFY(QApplication::activePopupWidget());
        QVERIFY(first->showsFocusedSelection());
        combo->hidePopup();
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(first->showsFocusedSelection());
    }

    void keysAndNames()
    {
        Inspector ins;
        const int item = ins.addItem(InspectorItemKind::Spin, "Amount");
        ins.setItemName(item, "tbSpeed");
        QCOMPARE(ins.indexOfName("tbSpeed"), item);
        ins.show();
        QVERIFY(test::waitExposed(&ins));
        QSignalSpy enter(&ins, &Inspector::returnPressed);
        auto *spinBox = qobject_cast<QSpinBox *>(ins.valueWidget(item));
        spinBox->setFocus();
        QTest::keyClick(spinBox, Qt::Key_Return);
        QCOMPARE(enter.count(), 1);
        QCOMPARE(enter.last().at(0).toInt(), item);
        QCOMPARE(ins.selectedItem(), item); // working in the editor selects the item
    }

    // A digit typed on the list goes into the current item's value, as in any
    // inspector: the first replaces what it shows, the next ones add to it; Enter
    // keeps it, Escape drops it, and both give the keys back to the list.
    void digitsTypedOnAnItemGoIntoItsValue()
    {
        Inspector ins;
        ins.resize(300, 200);
        const int group = ins.addItem(InspectorItemKind::Text, "Types");
        const int amount = ins.addItem(InspectorItemKind::Spin, "Amount", group);
        const int arrowsOnly = ins.addItem(InspectorItemKind::Spin, "Price", group);
        const int fixed = ins.addItem(InspectorItemKind::Spin, "Fixed", group);
        for (int item : {amount, arrowsOnly, fixed}) {
            ins.setSpinRange(item, 0, 500);
            ins.setValue(item, "7");
        }
        ins.setSpinTyping(arrowsOnly, false);
        ins.setReadOnly(fixed, true);
        ins.setItemExpanded(group, true);
        ins.show();
        ins.activateWindow();
        QVERIFY(test::waitActive(&ins));
        ins.setFocus();
        const auto type = [](const QString &keys) {
            for (const QChar c : keys)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        };
        QSignalSpy edited(&ins, &Inspector::edited);
        QSignalSpy enter(&ins, &Inspector::returnPressed);

        ins.selectItem(amount);
        type("42");
        auto *box = qobject_cast<QSpinBox *>(ins.openEditor(amount));
        QVERIFY(box && box->hasFocus());
        QCOMPARE(box->text(), QString("42"));
        QCOMPARE(ins.value(amount), QString("42"));
        QCOMPARE(edited.count(), 2);
        QTest::keyClick(box, Qt::Key_Backspace);
        type("3");
        QCOMPARE(ins.value(amount), QString("43"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(enter.count(), 1);
        QVERIFY(ins.hasFocus());
        QCOMPARE(ins.value(amount), QString("43"));

        // Escape: back to the value the item had before, told as an edit.
        type("99");
        QCOMPARE(ins.value(amount), QString("99"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(ins.hasFocus());
        QCOMPARE(ins.value(amount), QString("43"));
        QCOMPARE(box->text(), QString("43"));
        QCOMPARE(edited.last().at(1).toString(), QString("43"));
        QCOMPARE(enter.count(), 1);

        // Beyond the range the digit is refused; the arrow keys step in the box.
        type("5555");
        QCOMPARE(ins.value(amount), QString("55"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(ins.value(amount), QString("56"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(ins.selectedItem(), arrowsOnly);

        // Where typing is off, on a read-only item and on a header, digits change nothing.
        const int edits = int(edited.count());
        for (int item : {arrowsOnly, fixed, group}) {
            ins.selectItem(item);
            type("3");
            QVERIFY(ins.hasFocus());
            QCOMPARE(edited.count(), edits);
        }
        QCOMPARE(ins.value(arrowsOnly), QString("7"));
        QCOMPARE(ins.value(fixed), QString("7"));
    }

    // However the box was left, or a value clicked, the keys are the list's: letters
    // find an item by its caption, the arrows move, and each item is selected once.
    void keysBackOnTheListAfterTheBox_data()
    {
        QTest::addColumn<int>("item"); // Beta (1) or Gamma (2)
        QTest::addColumn<bool>("clickValue");
        QTest::addColumn<QString>("keys"); // then, each to the widget that has the focus
        QTest::addColumn<QString>("beta"); // Beta's value afterwards
        QTest::newRow("digits, enter") << 1 << false << "4\n"
                                       << "4";
        QTest::newRow("digits, escape") << 1 << false << "4\x1b"
                                        << "1";
        QTest::newRow("box clicked, enter") << 1 << true << "\n"
                                            << "1";
        QTest::newRow("box clicked, digits, escape") << 1 << true << "7\x1b"
                                                     << "1";
        QTest::newRow("text value clicked") << 2 << true << ""
                                            << "1";
    }

    void keysBackOnTheListAfterTheBox()
    {
        QFETCH(int, item);
        QFETCH(bool, clickValue);
        QFETCH(QString, keys);
        QFETCH(QString, beta);
        Inspector ins;
        ins.resize(300, 200);
        for (const char *caption : {"Alpha", "Beta", "Gamma", "Delta"}) {
            const int item = ins.addItem(caption == QLatin1String("Gamma") ? InspectorItemKind::Text
                                                                           : InspectorItemKind::Spin,
                                         caption);
            ins.setValue(item, caption == QLatin1String("Gamma") ? "g" : "1");
        }
        ins.show();
        ins.activateWindow();
        QVERIFY(test::waitActive(&ins));
        ins.setFocus();
        QSignalSpy selected(&ins, &Inspector::itemSelected);
        if (clickValue) {
            QTest::mouseClick(ins.viewport(), Qt::LeftButton, {}, inValue(ins, ins.topLevelItem(item)));
            QCOMPARE(selected.count(), 1);
        } else {
            ins.selectItem(item);
        }
        QCOMPARE(ins.selectedItem(), item);
        test::typeKeys(keys);
        QCOMPARE(QApplication::focusWidget(), &ins);
        QCOMPARE(ins.currentIndex().column(), 0);

        selected.clear();
        QTest::keyClick(QApplication::focusWidget(), 'd');
        QCOMPARE(ins.selectedItem(), 3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(ins.selectedItem(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(ins.selectedItem(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(ins.selectedItem(), 2);
        QCOMPARE(QApplication::focusWidget(), &ins);
        QCOMPARE(selected.count(), 4);
        QCOMPARE(ins.value(1), beta);
        QCOMPARE(ins.value(2), QString("g"));
    }

    // A caption the column cuts off is offered whole as the tooltip.
    void cutOffCaptionsBecomeToolTips()
    {
        Inspector ins;
        ins.resize(300, 200);
        ins.setCaptionWidth(80);
        const int group = ins.addItem(InspectorItemKind::Text, "Intermediate product factories");
        const int item = ins.addItem(InspectorItemKind::Spin, "Ore", group);
        ins.show();
        QVERIFY(test::waitExposed(&ins));
        QCOMPARE(ins.cutOffText(group, 0), QString("Intermediate product factories"));
        QCOMPARE(ins.cutOffText(item, 0), QString());
        QCOMPARE(ins.cutOffText(item, 1), QString()); // a spin box shows its own value

        // Pointing at it shows the whole caption; an item's own tip is kept.
        auto tipAt = [&](const QTreeWidgetItem *row) {
            const QPoint point = ins.visualItemRect(row).topLeft() + QPoint(20, 4);
            QHelpEvent help(QEvent::ToolTip, point, ins.viewport()->mapToGlobal(point));
            QApplication::sendEvent(ins.viewport(), &help);
            return QToolTip::text();
        };
        QTRY_COMPARE(tipAt(ins.topLevelItem(0)), QString("Intermediate product factories"));
        ins.setItemToolTip(item, "Bought once an hour");
        QTRY_COMPARE(tipAt(ins.topLevelItem(0)->child(0)), QString("Bought once an hour"));
        QToolTip::hideText();

        ins.setCaptionWidth(280);
        QCOMPARE(ins.cutOffText(group, 0), QString());
    }

    // A cut caption is drawn elided as the inspector's elide mode says: in the
    // middle, the ends that tell items apart stay in view.
    void cutCaptionsElideAsSet()
    {
        Inspector ins;
        ins.resize(300, 200);
        ins.setCaptionWidth(120);
        const int race = ins.addItem(InspectorItemKind::Text, "Argon");
        const int m = ins.addItem(InspectorItemKind::Spin, "Solar Power Plant Extended M", race);
        const int xl = ins.addItem(InspectorItemKind::Spin, "Solar Power Plant Extended XL", race);
        ins.show();
        QVERIFY(test::waitExposed(&ins));
        QCOMPARE(ins.shownText(race, 0), QString("Argon"));
        QVERIFY(ins.shownText(m, 0).startsWith(QString("Solar")));
        QVERIFY(ins.shownText(m, 0).endsWith(QString("…")));
        ins.setTextElideMode(Qt::ElideMiddle);
        for (const int item : {m, xl}) {
            const QString shown = ins.shownText(item, 0);
            QVERIFY2(shown.contains(QString("…")), qPrintable(shown));
            QVERIFY(shown.startsWith(QString("Solar")));
            QVERIFY(ins.caption(item).endsWith(shown.section(QString("…"), 1)));
            QCOMPARE(ins.cutOffText(item, 0), ins.caption(item));
        }
        QVERIFY(ins.shownText(m, 0) != ins.shownText(xl, 0));
    }

    // Spin items are painted: only the item being worked in has a box.
    void oneBoxForTheItemWorkedIn()
    {
        Inspector ins;
        ins.resize(300, 400);
        const int group = ins.addItem(InspectorItemKind::Text, "Types");
        QList<int> items;
        for (int i = 0; i < 40; ++i) {
            items << ins.addItem(InspectorItemKind::Spin, QString("Type %1").arg(i), group);
            ins.setSpinRange(items.last(), 1, 100);
            ins.setValue(items.last(), "1");
        }
        ins.show();
        QVERIFY(test::waitExposed(&ins));
        QCOMPARE(openBoxes(ins), 0);
        QVERIFY(!ins.openEditor(items[3]));
        ins.selectItem(items[3]);
        QCOMPARE(openBoxes(ins), 1);
        QCOMPARE(qobject_cast<QSpinBox *>(ins.openEditor(items[3]))->value(), 1);
        ins.selectItem(items[10]);
        QCOMPARE(openBoxes(ins), 1);
        QVERIFY(!ins.openEditor(items[3]));

        // A value set from code shows in the box and is no edit; a change in the box is one.
        QSignalSpy edited(&ins, &Inspector::edited);
        ins.setValue(items[10], "7");
        auto *box = qobject_cast<QSpinBox *>(ins.openEditor(items[10]));
        QCOMPARE(box->value(), 7);
        QCOMPARE(edited.count(), 0);
        box->stepBy(1);
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.last().at(0).toInt(), items[10]);
        QCOMPARE(ins.value(items[10]), QString("8"));
        // A header takes no box; the item keeps what was typed into its box.
        ins.selectItem(group);
        QCOMPARE(openBoxes(ins), 0);
        QCOMPARE(ins.intValue(items[10]), 8);
        QCOMPARE(ins.cutOffText(items[10], 1), QString());
    }

    // A press on a painted box is taken by the box it opens: one click on an arrow steps.
    void pressOnAPaintedBoxStepsIt()
    {
        Inspector ins;
        ins.resize(300, 200);
        const int a = ins.addItem(InspectorItemKind::Spin, "A");
        const int b = ins.addItem(InspectorItemKind::Spin, "B");
        for (int item : {a, b}) {
            ins.setSpinRange(item, 0, 10);
            ins.setValue(item, "5");
        }
        ins.show();
        QVERIFY(test::waitExposed(&ins));
        ins.selectItem(a);
        QSignalSpy edited(&ins, &Inspector::edited);
        QTest::mouseClick(ins.viewport(), Qt::LeftButton, {}, inValue(ins, ins.topLevelItem(1), 4));
        QCOMPARE(ins.selectedItem(), b);
        QCOMPARE(edited.count(), 1);
        QCOMPARE(ins.value(b), QString("6"));
        QCOMPARE(ins.value(a), QString("5"));
    }

    // The number in a spin item's box is part of the item: a double click there is one on the item.
    void doubleClickInTheBox()
    {
        Inspector ins;
        ins.resize(300, 200);
        QList<int> items;
        for (const char *name : {"A", "B", "C"})
            items << ins.addItem(InspectorItemKind::Spin, name);
        ins.show();
        QVERIFY(test::waitExposed(&ins));
        QSignalSpy doubles(&ins, &Inspector::itemDoubleClicked);

        // The box of the current item.
        ins.selectItem(items[0]);
        auto *edit = ins.openEditor(items[0])->findChild<QLineEdit *>();
        QVERIFY(edit);
        QTest::mouseDClick(edit, Qt::LeftButton);
        QCOMPARE(doubles.count(), 1);
        QCOMPARE(doubles.last().at(0).toInt(), items[0]);

        // A painted box: the first click opens the box, the second reaches the box itself.
        const auto twoClicks = [&](int item, quint64 gap) {
            const QPoint at = inValue(ins, ins.topLevelItem(item));
            sendMouse(ins.viewport(), QEvent::MouseButtonPress, at, 1000);
            sendMouse(ins.viewport(), QEvent::MouseButtonRelease, at, 1050);
            QWidget *box = ins.openEditor(item);
            QVERIFY(box);
            QWidget *inBox = box->childAt(box->mapFrom(ins.viewport(), at));
            QVERIFY(inBox);
            const QPoint local = inBox->mapFrom(ins.viewport(), at);
            sendMouse(inBox, QEvent::MouseButtonPress, local, 1050 + gap);
            sendMouse(inBox, QEvent::MouseButtonRelease, local, 1100 + gap);
        };
        twoClicks(items[1], 50);
        QCOMPARE(doubles.count(), 2);
        QCOMPARE(doubles.last().at(0).toInt(), items[1]);
        twoClicks(items[2], QApplication::doubleClickInterval() + 100); // too slow: two clicks
        QCOMPARE(doubles.count(), 2);
    }

    void captionDividerMoves()
    {
        Inspector ins;
        ins.resize(300, 200);
        ins.setCaptionWidth(100);
        ins.addItem(InspectorItemKind::Text, "Caption");
        ins.show();
        QVERIFY(test::waitExposed(&ins));
        QSignalSpy moved(&ins, &Inspector::captionWidthChanged);
        const auto drag = [&](int from, int to) {
            QTest::mousePress(ins.viewport(), Qt::LeftButton, {}, QPoint(from, 5));
            QTest::mouseMove(ins.viewport(), QPoint(to, 5));
            QTest::mouseRelease(ins.viewport(), Qt::LeftButton, {}, QPoint(to, 5));
        };
        drag(99, 150);
        QCOMPARE(ins.captionWidth(), 100); // fixed unless asked for
        ins.setCaptionDividerMovable(true);
        drag(99, 150);
        QCOMPARE(ins.captionWidth(), 150);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.last().at(0).toInt(), 150);
        drag(20, 60); // away from the line: no drag
        QCOMPARE(ins.captionWidth(), 150);
        drag(149, 1000); // as far as the values keep their narrowest width
        QVERIFY(ins.captionWidth() > 150);
        QCOMPARE(ins.captionWidth() + ins.header()->minimumSectionSize(), ins.viewport()->width());
        QTRY_COMPARE(ins.horizontalScrollBar()->maximum(), 0);
    }

    // A width asked for (read from the settings file) is held to the inspector as a
    // drag is, also when the inspector is resized; it comes back when there is room.
    void captionWidthHeldToTheInspector_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("expected"); // -1: as wide as the values leave; -2: the narrowest column
        QTest::newRow("fits") << 150 << 150;
        QTest::newRow("wider than the inspector") << 5000 << -1;
        QTest::newRow("largest int") << INT_MAX << -1;
        QTest::newRow("narrower than a drag leaves") << 5 << -2;
        QTest::newRow("zero") << 0 << -2;
        QTest::newRow("negative") << -1 << -2;
    }
    void captionWidthHeldToTheInspector()
    {
        QFETCH(int, asked);
        QFETCH(int, expected);
        Inspector ins;
        ins.resize(300, 200);
        ins.addItem(InspectorItemKind::Text, "Caption");
        ins.setValue(0, "12");
        ins.setCaptionWidth(asked);
        ins.show();
        QVERIFY(test::waitExposed(&ins));
        const int narrowest = std::max(24, ins.header()->minimumSectionSize());
        const auto widest = [&] { return ins.viewport()->width() - narrowest; };
        if (expected == -2)
            expected = narrowest;
        QCOMPARE(ins.captionWidth(), expected < 0 ? widest() : expected);
        QTRY_COMPARE(ins.horizontalScrollBar()->maximum(), 0);
        ins.resize(120, 200);
        QTRY_COMPARE(ins.captionWidth(), std::min(expected < 0 ? widest() : expected, widest()));
        QTRY_COMPARE(ins.horizontalScrollBar()->maximum(), 0);
        ins.resize(300, 200);
        QTRY_COMPARE(ins.captionWidth(), expected < 0 ? widest() : expected);
        // Asked for while shown, it is held at once.
        ins.setCaptionWidth(asked);
        QCOMPARE(ins.captionWidth(), expected < 0 ? widest() : expected);
    }

    // Held at its least width, as a window holds its views, an inspector shows its
    // widest value whole beside the beginning of every caption, whatever kind of
    // value it is; a value that grows later is kept whole too.
    void leastWidthHoldsTheWidestValue_data()
    {
        QTest::addColumn<InspectorItemKind>("kind");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("grown");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("bold");
        QTest::newRow("price") << InspectorItemKind::Spin << 934904 << 2934904 << QString() << false << false;
        QTest::newRow("nine digits") << InspectorItemKind::Spin << 123456789 << 1234567890 << QString()
                                     << false << false;
        QTest::newRow("read-only price")
            << InspectorItemKind::Spin << 13476 << 913476 << QString() << true << false;
        QTest::newRow("per hour") << InspectorItemKind::Spin << 2400 << 12400 << "per hour" << false << false;
        QTest::newRow("bold price") << InspectorItemKind::Spin << 88888 << 888888 << QString() << false
                                    << true;
        QTest::newRow("money") << InspectorItemKind::Number << 1234567 << 91234567 << "Cr." << true << true;
    }
    void leastWidthHoldsTheWidestValue()
    {
        QFETCH(InspectorItemKind, kind);
        QFETCH(int, value);
        QFETCH(int, grown);
        QFETCH(QString, suffix);
        QFETCH(bool, readOnly);
        QFETCH(bool, bold);
        Inspector ins;
        ins.setCaptionWidth(300);
        ins.setCaptionsSpanEmptyValues(true);
        const int group = ins.addItem(InspectorItemKind::Text, "Prices of intermediate products");
        const int ore = ins.addItem(InspectorItemKind::Spin, "Ore", group);
        ins.setValue(ore, "128");
        const int item = ins.addItem(kind, "Impulse Ray Emitter Forge", group);
        if (kind == InspectorItemKind::Spin)
            ins.setSpinRange(item, 0, INT_MAX);
        ins.setValue(item, QString::number(value));
        ins.setSuffix(item, suffix);
        ins.setReadOnly(item, readOnly);
        ins.setBold(item, bold);
        ins.resize(400, 200);
        ins.show();
        QVERIFY(test::waitExposed(&ins));
        QCoreApplication::processEvents();
        // Held, and made as narrow as it goes.
        ins.setMinimumWidth(usable::viewSize(&ins).width());
        const auto narrowest = [&ins] {
            ins.resize(1, 200);
            QCoreApplication::processEvents();
            return ins.width() == ins.minimumWidth();
        };
        QVERIFY(narrowest());
        QCOMPARE(test::cutFigures(&ins), QString());
        for (const int i : {ore, item}) {
            QString shown = ins.shownText(i, 0);
            shown.remove(QChar(0x2026));
            QVERIFY2(shown.size() >= std::min<qsizetype>(ins.caption(i).size(), 5) &&
                         ins.caption(i).startsWith(shown),
                     qPrintable(ins.shownText(i, 0)));
        }
        QCOMPARE(ins.horizontalScrollBar()->maximum(), 0);

        // Grown by a digit: the inspector keeps room for it.
        ins.setValue(item, QString::number(grown));
        QVERIFY(narrowest());
        QCOMPARE(test::cutFigures(&ins), QString());
    }

    void parentOpensWithItsFirstChildOnly()
    {
        Inspector ins;
        const int parent = ins.addItem(InspectorItemKind::Text, "Parent");
        ins.addItem(InspectorItemKind::Text, "a", parent);
        QVERIFY(ins.isItemExpanded(parent));
        ins.setItemExpanded(parent, false);
        ins.addItem(InspectorItemKind::Text, "b", parent);
        QVERIFY(!ins.isItemExpanded(parent));
        QCOMPARE(ins.caption(2), QString("b"));
        QCOMPARE(ins.parentItem(2), parent);
    }

    void captionsWithoutValueSpanTheRow()
    {
        Inspector ins;
        ins.resize(300, 200);
        ins.setCaptionWidth(80);
        ins.setCaptionsSpanEmptyValues(true);
        const int group = ins.addItem(InspectorItemKind::Text, "Intermediate product factories");
        const int item = ins.addItem(InspectorItemKind::Text, "Ore mine", group);
        ins.setValue(item, "3");
        ins.show();
        QVERIFY(test::waitExposed(&ins));
        QVERIFY(ins.topLevelItem(0)->isFirstColumnSpanned());
        QCOMPARE(ins.cutOffText(group, 0), QString());
        QVERIFY(!ins.topLevelItem(0)->child(0)->isFirstColumnSpanned());
        ins.setValue(group, "2");
        QVERIFY(!ins.topLevelItem(0)->isFirstColumnSpanned());
        QCOMPARE(ins.cutOffText(group, 0), QString("Intermediate product factories"));
    }

    // Wrapped, a caption too long for its cell goes on over more lines, its row
    // growing to hold them, and shows whole; the rows follow the column's width.
    // Only a word wider than the cell is cut.
    void wrappedCaptionsShowWhole()
    {
        Inspector ins;
        ins.resize(300, 300);
        ins.setCaptionWidth(160);
        ins.setCaptionsSpanEmptyValues(true);
        ins.setWrapCaptions(true);
        const int group =
            ins.addItem(InspectorItemKind::Text, "Intermediate product factories of the complex");
        const int shortName = ins.addItem(InspectorItemKind::Text, "Ore Mine M", group);
        ins.setValue(shortName, "1");
        const QString longCaption("Aldrin Experimental Electro-Magnetic Plasma Cannon Forge M");
        const int longName = ins.addItem(InspectorItemKind::Text, longCaption, group);
        ins.setValue(longName, "12");
        ins.show();
        QVERIFY(test::waitExposed(&ins));
        const QTreeWidgetItem *shortRow = ins.topLevelItem(0)->child(0);
        const QTreeWidgetItem *longRow = ins.topLevelItem(0)->child(1);
        const auto height = [&](const QTreeWidgetItem *row) { return ins.visualItemRect(row).height(); };
        QTRY_VERIFY(height(longRow) >= 3 * height(shortRow));
        for (const int item : {group, shortName, longName}) {
            QCOMPARE(ins.cutOffText(item, 0), QString());
            QCOMPARE(ins.shownText(item, 0), ins.caption(item));
            QCOMPARE(ins.cutOffText(item, 1), QString());
        }
        QVERIFY(height(ins.topLevelItem(0)) < height(longRow)); // the group spans the row

        // Narrowed, the rows grow; widened, they shrink again.
        const int wrapped = height(longRow);
        ins.setCaptionWidth(110);
        QTRY_VERIFY(height(longRow) > wrapped);
        QCOMPARE(ins.cutOffText(longName, 0), QString());
        ins.setCaptionWidth(160);
        QTRY_COMPARE(height(longRow), wrapped);
        // A caption that comes later is measured too.
        ins.setCaption(shortName, longCaption);
        QTRY_COMPARE(height(shortRow), wrapped);
        QCOMPARE(ins.cutOffText(shortName, 0), QString());

        // A word wider than its cell is cut, and offered whole as the tooltip.
        ins.setCaptionWidth(60);
        QTRY_COMPARE(ins.cutOffText(longName, 0), longCaption);

        // Not wrapped, the caption is elided on one line.
        ins.setWrapCaptions(false);
        ins.setCaptionWidth(160);
        QTRY_COMPARE(height(longRow), height(ins.topLevelItem(0)));
        QCOMPARE(ins.cutOffText(longName, 0), longCaption);
    }

    // Beside wrapped captions the values keep their room when a scroll bar comes:
    // the captions give way and wrap.
    void wrappedCaptionsGiveWayToValues()
    {
        Inspector ins;
        ins.resize(260, 120);
        ins.setCaptionsSpanEmptyValues(true);
        ins.setWrapCaptions(true);
        const int sunlight = ins.addItem(InspectorItemKind::Combo, "Sunlight");
        ins.setComboItems(sunlight, {"0", "100", "150", "300", "400"});
        ins.setComboIndex(sunlight, 2);
        for (int i = 0; i < 12; ++i) {
            const int item = ins.addItem(InspectorItemKind::Text, QString("Solar Power Plant %1").arg(i));
            ins.setValue(item, "1");
        }
        ins.setCaptionWidth(INT_MAX);
        ins.show();
        QVERIFY(test::waitExposed(&ins));
        QTRY_VERIFY(ins.verticalScrollBar()->isVisible());
        QWidget *box = ins.valueWidget(sunlight);
        QTRY_VERIFY2(box->width() >= box->minimumSizeHint().width(),
                     qPrintable(QString::number(box->width())));
        QCOMPARE(ins.captionWidth(), ins.viewport()->width() - ins.header()->sectionSize(1));
        for (int item = 0; item < ins.itemCount(); ++item)
            QCOMPARE(ins.cutOffText(item, 0), QString());
    }

    void numberAndSuffix()
    {
        Inspector ins;
        const int money = ins.addItem(InspectorItemKind::Number, "Income");
        ins.setSuffix(money, "cr.");
        ins.setValue(money, "1234");
        QCOMPARE(ins.value(money), QString("1234"));
        QVERIFY(ins.topLevelItem(0)->text(1).endsWith(" cr."));
        QVERIFY(ins.isReadOnly(money));
        ins.setCaptionWidth(224);
        QCOMPARE(ins.captionWidth(), 224);
    }
};

KORVALT_TEST_MAIN(TestInspector)
#include "tst_inspector.moc"

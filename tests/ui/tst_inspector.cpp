#include "support/TestEnv.h"
#include "ui/Inspector.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

using namespace korvalt;
using namespace korvalt::ui;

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
        QVERIFY(QTest::qWaitForWindowExposed(&ins));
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
        QVERIFY(QTest::qWaitForWindowExposed(&ins));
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

    void keysAndNames()
    {
        Inspector ins;
        const int item = ins.addItem(InspectorItemKind::Spin, "Amount");
        ins.setItemName(item, "tbSpeed");
        QCOMPARE(ins.indexOfName("tbSpeed"), item);
        ins.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ins));
        QSignalSpy enter(&ins, &Inspector::returnPressed);
        auto *spinBox = qobject_cast<QSpinBox *>(ins.valueWidget(item));
        spinBox->setFocus();
        QTest::keyClick(spinBox, Qt::Key_Return);
        QCOMPARE(enter.count(), 1);
        QCOMPARE(enter.last().at(0).toInt(), item);
        QCOMPARE(ins.selectedItem(), item); // working in the editor selects the item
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
        QVERIFY(QTest::qWaitForWindowExposed(&ins));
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

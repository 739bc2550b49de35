// The real message boxes of the dialog seam, answered by keys as a user would.

#include "support/TestEnv.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace korvalt;

class TestDialogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void enterOnAQuestion_data()
    {
        QTest::addColumn<bool>("deletes");
        QTest::addColumn<int>("key"); // 0: a click on Yes
        QTest::addColumn<MsgAnswer>("expected");
        QTest::newRow("delete, Enter") << true << int(Qt::Key_Return) << MsgAnswer::No;
        QTest::newRow("delete, keypad Enter") << true << int(Qt::Key_Enter) << MsgAnswer::No;
        QTest::newRow("delete, Escape") << true << int(Qt::Key_Escape) << MsgAnswer::No;
        QTest::newRow("delete, Yes clicked") << true << 0 << MsgAnswer::Yes;
        // Questions that delete nothing keep Yes as the first button.
        QTest::newRow("other question, Enter") << false << int(Qt::Key_Return) << MsgAnswer::Yes;
    }
    void enterOnAQuestion()
    {
        QFETCH(bool, deletes);
        QFETCH(int, key);
        QFETCH(MsgAnswer, expected);
        bool answered = false;
        QTimer::singleShot(0, this, [&answered, key] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            answered = true;
            if (key == 0)
                box->button(QMessageBox::Yes)->click();
            else
                QTest::keyClick(box, Qt::Key(key));
        });
        MsgAnswer answer = MsgAnswer::Cancel;
        if (deletes)
            answer = dialogs::confirmDelete(nullptr,
                                            QStringLiteral("Вы действительно хотите удалить весь комплекс?"),
                                            QStringLiteral("Внимание!"))
                         ? MsgAnswer::Yes
                         : MsgAnswer::No;
        else
            answer = dialogs::message(nullptr, QStringLiteral("Продолжить?"), QStringLiteral("Внимание!"),
                                      MsgIcon::Warning, MsgButtons::YesNo);
        QVERIFY(answered);
        QCOMPARE(answer, expected);
    }
};

KORVALT_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"

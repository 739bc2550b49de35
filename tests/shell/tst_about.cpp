#include "base/FileVersion.h"
#include "shell/About.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace korvalt;

class TestAbout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fourPartVersion_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("four numbers") << "1.2.6.27"
                                      << "1.2.6.27";
        QTest::newRow("two numbers") << "2.1"
                                     << "2.1.0.0";
        QTest::newRow("empty") << ""
                               << "0.0.0.0";
    }
    void fourPartVersion()
    {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        QCOMPARE(korvalt::fourPartVersion(given), expected);
    }

    void shownModallyAndFreed_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("OK button") << true;
        QTest::newRow("close box") << false;
    }
    void shownModallyAndFreed()
    {
        QFETCH(bool, byButton);
        QWidget owner;
        owner.resize(800, 600);
        owner.show();

        // A QPointer turns null once the dialog object is destroyed, so a null pointer after
        // execAbout returns shows that the dialog was freed on closing.
        QPointer<TfrmAbout> seen;
        bool found = false;
        bool modal = false;
        QSize size;
        QString caption, title, version, about, notice, button;
        QStringList missing;
        QSize picture;
        // This must be queued before execAbout, because execAbout does not return until the dialog
        // closes. If no child named frmAbout is found, any other modal widget is closed so that
        // the loop ends and the test fails on found instead of hanging.
        QTimer::singleShot(0, this, [&] {
            seen = owner.findChild<TfrmAbout *>(QStringLiteral("frmAbout"));
            if (!seen) {
                if (QWidget *other = QApplication::activeModalWidget())
                    other->close();
                return;
            }
            found = true;
            modal = seen->isModal() && seen->isVisible();
            size = seen->size();
            caption = seen->windowTitle();
            for (const char *name :
                 {"Label1", "Image1", "GroupBox1", "lblAbout", "lblNotice", "lblVersia", "Button1"}) {
                if (!seen->findChild<QWidget *>(QLatin1String(name)))
                    missing << QLatin1String(name);
            }
            if (auto *label = seen->findChild<QLabel *>(QStringLiteral("Label1")))
                title = label->text();
            if (auto *label = seen->findChild<QLabel *>(QStringLiteral("lblVersia")))
                version = label->text();
            if (auto *label = seen->findChild<QLabel *>(QStringLiteral("lblAbout")))
                about = label->text();
            if (auto *label = seen->findChild<QLabel *>(QStringLiteral("lblNotice")))
                notice = label->text();
            if (auto *image = seen->findChild<QLabel *>(QStringLiteral("Image1")))
                picture = image->pixmap().size();
            auto *ok = seen->findChild<QPushButton *>(QStringLiteral("Button1"));
            button = ok ? ok->text() : QString();
            // The OK click is used only when the button exists; otherwise the dialog is closed
            // directly, so the test cannot hang on either row.
            if (byButton && ok)
                QTest::mouseClick(ok, Qt::LeftButton);
            else
                seen->close();
        });
        TfrmAbout::execAbout(&owner);

        QVERIFY(found);         // shown over its owner
        QVERIFY(seen.isNull()); // and freed once closed
        QVERIFY(modal);
        QCOMPARE(missing, QStringList());
        QCOMPARE(size, QSize(461, 231));
        QCOMPARE(caption, QString("О программе"));
        QCOMPARE(title, QString("Korvalt"));
        QCOMPARE(version, QString("Версия: 1.0.0.0"));
        QVERIFY(about.startsWith(
            "Программа для планирования и испытания комплексов. Маньякам-строителям посвящается..."
            "\n\nБлагодарности:\n"));
        QCOMPARE(about.count('\n'), 4);
        QVERIFY(!notice.isEmpty());
        QCOMPARE(picture, QSize(162, 164));
        QCOMPARE(button, QString("OK"));
    }
};

KORVALT_TEST_MAIN(TestAbout)
#include "tst_about.moc"

// The start beside what SQLite left next to the live file: a failed start, at
// the program's start or at a game switch, leaves the file, its log, the log's
// index and any journal byte for byte as it found them, and the restore it
// advises then puts a good file in their place.

#include "MainWindowFixture.h"
#include "ShellFixture.h"

#include "base/Game.h"
#include "shell/Archive.h"
#include "shell/MainKorvalt.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>

using namespace korvalt;
using namespace korvalt::test::main_window;

class TestMainStartLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { test::resetProfile(); }

    void failedStartLeavesFilesAsFound_data()
    {
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<bool>("atSwitch"); // met at a game switch, not at the start
        QTest::addColumn<QString>("expected");
        const QString restore = QStringLiteral("\nВосстановите базу из архива.");
        const QString notADatabase = QStringLiteral("Файл не является базой данных.") + restore;
        QTest::newRow("header overwritten, a log left") << "header" << false << notADatabase;
        QTest::newRow("header overwritten, a log left, at a game switch") << "header" << true << notADatabase;
        QTest::newRow("damaged, a log left")
            << "damaged" << false << QStringLiteral("Файл базы данных повреждён!") + restore;
        QTest::newRow("a table dropped by the work in its log")
            << "table" << false
            << QStringLiteral("В базе данных нет таблиц или столбцов, нужных программе.") + restore;
        // The look can't read a write-ahead-log file with no log beside it; the
        // opening that then fails takes away the log it made itself.
        QTest::newRow("a log's file lacking a table, no log left")
            << "clean" << false
            << QStringLiteral("В базе данных нет таблиц или столбцов, нужных программе.") + restore;
    }
    void failedStartLeavesFilesAsFound()
    {
        QFETCH(QString, spoil);
        QFETCH(bool, atSwitch);
        QFETCH(QString, expected);
        const QString live = datastore::liveDatabasePath("Korvalt");
        QVERIFY(QDir().mkpath(datastore::dataDir("Korvalt")));
        settings::write(settings::MainFirstStartTC, false);
        if (spoil == "clean") {
            QVERIFY(test::makeShellFixture(live, 3, {"Alpha"}));
            Database db(QStringLiteral("spoil"));
            QVERIFY(db.open(live));
            exec(db.handle(), "PRAGMA journal_mode = WAL");
            exec(db.handle(), "DROP TABLE SECTORS");
        } else {
            QVERIFY(test::placeLogLeft(live, spoil == "table"
                                                 ? QStringLiteral("DROP TABLE SECTORS")
                                                 : QStringLiteral("UPDATE RACES SET ENG = 'logged'")));
        }
        if (spoil == "header")
            QVERIFY(test::overwriteHeader(live));
        if (spoil == "damaged") {
            // The type of the first page's tree: no valid value.
            QFile file(live);
            QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(100) && file.write("\xff", 1) == 1);
        }
        const QByteArrayList before = test::filesAt(live);
        QCOMPARE(before.at(2).endsWith(" missing"), spoil == "clean");

        test::ScriptedDialogs dialogs;
        if (atSwitch) {
            QVERIFY(test::placeLiveFixture("Korvalt R", 3, {"Beta"}));
            settings::write(settings::MainGame, QStringLiteral("Korvalt R"));
        } else
            dialogs.expectMessage(MsgAnswer::Ok, expected);
        TMDI_Korvalt window;
        registerProbes(window);
        if (atSwitch) {
            QVERIFY(window.database().isOpen());
            dialogs.expectMessage(MsgAnswer::Yes, "Будут закрыты все открытые окна.")
                .expectMessage(MsgAnswer::Ok, expected);
            item(window, "nX3TC")->trigger();
        }
        QVERIFY(dialogs.allUsed());
        QVERIFY(!window.database().isOpen());
        QVERIFY(!item(window, "N0")->isEnabled());
        QCOMPARE(test::filesAt(live), before);

        // What follows: the restore the box advises puts a good file in place,
        // with nothing of the old one's left beside it.
        const QString source = test::freshDir("backup") + "/korvalt.mdb";
        QVERIFY(test::makeShellFixture(source, 14, {"Kept"}));
        QString zip;
        {
            Database backup(QStringLiteral("backup"));
            QVERIFY(backup.open(source));
            const archive::Result made = archive::createArchive(backup.handle(), test::freshDir("zips"),
                                                                "korvalt.mdb", QDateTime::currentDateTime());
            QVERIFY2(made.ok, qPrintable(made.detail));
            zip = made.archivePath;
        }
        dialogs.expectFile(zip).expectMessage(MsgAnswer::Ok, "База данных успешно восстановлена.");
        item(window, "N17")->trigger();
        QVERIFY(dialogs.allUsed());
        QVERIFY(window.database().isOpen());
        QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Kept"}));
        QCOMPARE(QDir(datastore::dataDir("Korvalt")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"korvalt.mdb"});
    }

    // A sound file beside a log of committed work a killed writer left: the
    // windows see that work, and once the program ends it is in the file and
    // nothing is left beside it.
    void startPlaysCommittedLogIn_data()
    {
        QTest::addColumn<bool>("atSwitch"); // met at a game switch, not at the start
        QTest::newRow("at the start") << false;
        QTest::newRow("at a game switch") << true;
    }
    void startPlaysCommittedLogIn()
    {
        QFETCH(bool, atSwitch);
        const QString live = datastore::liveDatabasePath("Korvalt");
        QVERIFY(QDir().mkpath(datastore::dataDir("Korvalt")));
        settings::write(settings::MainFirstStartTC, false);
        QVERIFY(test::placeLogLeft(live, QStringLiteral("INSERT INTO COMPLEX (ID_FABS, COMPLEX_NAME, "
                                                        "COL_VO_FABRIC) VALUES (1, 'Logged', 1)")));
        QVERIFY(QFileInfo::exists(live + "-wal"));
        test::ScriptedDialogs dialogs;
        if (atSwitch) {
            QVERIFY(test::placeLiveFixture("Korvalt R", 3, {"Beta"}));
            settings::write(settings::MainGame, QStringLiteral("Korvalt R"));
        }
        {
            TMDI_Korvalt window;
            if (atSwitch) {
                dialogs.expectMessage(MsgAnswer::Yes, "Будут закрыты все открытые окна.");
                item(window, "nX3TC")->trigger();
            }
            QVERIFY(dialogs.allUsed());
            QVERIFY(window.database().isOpen());
            QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Alpha", "Logged"}));
        }
        QCOMPARE(QDir(datastore::dataDir("Korvalt")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"korvalt.mdb"});
        Database db(QStringLiteral("played-in"));
        QVERIFY(db.open(live));
        QCOMPARE(intOr0(scalar(db.handle(), "SELECT count(*) FROM COMPLEX WHERE COMPLEX_NAME = 'Logged'")),
                 1);
    }
};

KORVALT_TEST_MAIN(TestMainStartLive)
#include "tst_mainstartlive.moc"

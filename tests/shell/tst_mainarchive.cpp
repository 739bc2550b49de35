// The main window's archive and restore of the game's database, and the files a
// killed archive or restore left behind.

#include "MainWindowFixture.h"
#include "ShellFixture.h"

#include "base/Paths.h"
#include "shell/Archive.h"
#include "shell/MainKorvalt.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using namespace korvalt;
using namespace korvalt::test::main_window;

class TestMainArchive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { test::resetProfile(); }

    void archiveAndRestore()
    {
        QVERIFY(test::placeLiveFixture("Korvalt R", 14, {"Alpha"}));
        settings::write(settings::MainGame, QStringLiteral("Korvalt R"));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        registerProbes(window);
        window.show();

        dialogs.expectMessage(MsgAnswer::Ok, "/Korvalt R/Save/korvaltr-");
        item(window, "N16")->trigger();
        QCOMPARE(dialogs.last().caption, QString("Отчёт"));
        QCOMPARE(dialogs.last().icon, MsgIcon::Information);
        const QString zip = dialogs.last().text;
        QVERIFY(QFileInfo(zip).isFile());

        // Cancelling still closes the windows and changes nothing else.
        item(window, "N5")->trigger();
        dialogs.expectFile(QString());
        item(window, "N17")->trigger();
        QCOMPARE(window.childWindows().size(), 0);
        QCOMPARE(dialogs.fileRequests().last().filter, QString("Файлы архивов (*.zip)"));
        QCOMPARE(dialogs.fileRequests().last().directory, GetLocalAppDataDir() + "/Korvalt R/Save/");
        QVERIFY(window.database().isOpen());

        // A good backup comes back and the menus show its state.
        exec(window.database(), "DELETE FROM COMPLEX");
        window.rebuildMainMenus();
        QVERIFY(window.findChild<QMenu *>("N14")->actions().isEmpty());
        dialogs.expectFile(zip).expectMessage(MsgAnswer::Ok, "База данных успешно восстановлена.");
        // The copy keeps the window painted under the hourglass: a timer runs during it.
        bool busyDuringCopy = false;
        QTimer::singleShot(0, &window, [&busyDuringCopy] {
            busyDuringCopy =
                QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        });
        item(window, "N17")->trigger();
        QVERIFY(dialogs.allUsed());
        QVERIFY(busyDuringCopy);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Alpha"}));

        // A file that is no backup leaves the live database and reopens it.
        const QString bogus = test::freshDir("bogus") + "/bogus.zip";
        QFile file(bogus);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a zip");
        file.close();
        dialogs.expectFile(bogus).expectMessage(
            MsgAnswer::Ok, "Не удалось восстановить базу из архива.\nАрхив не читается или повреждён.");
        item(window, "N17")->trigger();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Ошибка!"));
        QVERIFY(!dialogs.last().details.isEmpty());
        QVERIFY(window.database().isOpen());
        QVERIFY(item(window, "N16")->isEnabled());
        QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Alpha"}));
    }

    // Said in the interface language; the technical reason only in the details.
    void archiveFailureSaysSo()
    {
        QVERIFY(test::placeLiveFixture("Korvalt", 3, {}));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        // A file where the backup folder should be.
        const QString save = datastore::saveDir("Korvalt");
        QDir(save).removeRecursively();
        QFile blocker(save.chopped(1));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        dialogs.expectMessage(MsgAnswer::Ok, "Не удалось создать архив базы данных.");
        item(window, "N16")->trigger();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Ошибка!"));
        QVERIFY(!dialogs.last().details.isEmpty());
        QCOMPARE(dialogs.last().icon, MsgIcon::Error);
        QVERIFY(window.database().isOpen());
    }

    // What an archive or restore that was killed left behind goes at the next
    // start; the user's own copies of an archive stay.
    void startRemovesStaleTemporaryFiles()
    {
        QVERIFY(test::placeLiveFixture("Korvalt", 3, {}));
        QStringList stale;
        QStringList kept;
        for (const QString &game : {QStringLiteral("Korvalt"), QStringLiteral("Korvalt R")}) {
            const QString file = gameRules(game).databaseFileName;
            const QString save = datastore::saveDir(game);
            QVERIFY(QDir().mkpath(save));
            stale << datastore::dataDir(game) + "." + file + ".restore-Ab12Cd"
                  << save + "." + file + ".copy-Ef34Gh" << save + "." + file + ".copy-Ef34Gh-journal"
                  << save + "." + file + ".zip-Ij56Kl" << save + "." + file + ".zip-Ij56Kl.Mn78Op";
            const QString archive =
                save + archive::archiveFileName(file, QDateTime(QDate(2024, 2, 7), QTime(18, 5)));
            kept << archive << archive + ".backup" << archive + ".copy01" << archive + ".2024v2";
        }
        for (const QString &path : stale + kept) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        for (const QString &path : stale)
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        for (const QString &path : kept)
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        QVERIFY(window.database().isOpen());
    }

    // Another program in the middle of a write: the restore says so in the
    // interface language and leaves the file and that program's journal alone;
    // the archive still takes the last committed state. Held to itself, the
    // archive says so too.
    void anotherProgramInTheDatabase()
    {
        QVERIFY(test::placeLiveFixture("Korvalt", 3, {"Alpha"}));
        const QString live = datastore::liveDatabasePath("Korvalt");
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        registerProbes(window);
        window.show();
        dialogs.expectMessage(MsgAnswer::Ok, "/Korvalt/Save/korvalt-");
        item(window, "N16")->trigger();
        const QString zip = dialogs.last().text;

        Database other(QStringLiteral("other"));
        QVERIFY(other.open(live));
        exec(other.handle(), "BEGIN IMMEDIATE");
        exec(other.handle(), "UPDATE RACES SET RUS = 'x' WHERE ID_RACES = 2");
        QVERIFY(QFileInfo::exists(live + "-journal"));
        dialogs.expectFile(zip).expectMessage(
            MsgAnswer::Ok, "Не удалось восстановить базу из архива.\n"
                           "База данных занята другой программой. Закройте её и повторите.");
        item(window, "N17")->trigger();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Ошибка!"));
        QCOMPARE(dialogs.last().icon, MsgIcon::Error);
        QVERIFY(!dialogs.last().details.isEmpty());
        QVERIFY(QFileInfo::exists(live + "-journal"));
        QVERIFY(window.database().isOpen());
        QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Alpha"}));
        exec(other.handle(), "COMMIT");
        QCOMPARE(textOrEmpty(scalar(window.database(), "SELECT RUS FROM RACES WHERE ID_RACES = 2")),
                 QString("x"));

        exec(other.handle(), "PRAGMA locking_mode = EXCLUSIVE");
        exec(other.handle(), "BEGIN EXCLUSIVE");
        dialogs.expectMessage(MsgAnswer::Ok, "Не удалось создать архив базы данных.\n"
                                             "База данных занята другой программой. Закройте её и "
                                             "повторите.");
        item(window, "N16")->trigger();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Ошибка!"));
        exec(other.handle(), "COMMIT");
        other.close();

        // The window's own connection is no other program: even a read left half
        // done on it is closed with it before the restore.
        QSqlQuery pending(window.database());
        pending.setForwardOnly(true);
        QVERIFY(pending.exec("SELECT * FROM RACES") && pending.next());
        dialogs.expectFile(zip).expectMessage(MsgAnswer::Ok, "База данных успешно восстановлена.");
        item(window, "N17")->trigger();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(textOrEmpty(scalar(window.database(), "SELECT RUS FROM RACES WHERE ID_RACES = 2")),
                 QString("Раса 2"));
    }

    void restoreWhileDatabaseMissing()
    {
        settings::write(settings::MainFirstStartTC, false);
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, DatabaseMissing);
        TMDI_Korvalt window;
        QVERIFY(!item(window, "N16")->isEnabled());

        const QString source = test::freshDir("backup") + "/korvalt.mdb";
        QVERIFY(test::makeShellFixture(source, 14, {"Kept"}));
        Database backup(QStringLiteral("backup"));
        QVERIFY(backup.open(source));
        const archive::Result made = archive::createArchive(backup.handle(), test::freshDir("zips"),
                                                            "korvalt.mdb", QDateTime::currentDateTime());
        QVERIFY2(made.ok, qPrintable(made.detail));
        backup.close();

        dialogs.expectFile(made.archivePath)
            .expectMessage(MsgAnswer::Ok, "База данных успешно восстановлена.");
        item(window, "N17")->trigger();
        QVERIFY(dialogs.allUsed());
        for (const char *name : {"N0", "N4", "N16"})
            QVERIFY2(item(window, name)->isEnabled(), name);
        QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Kept"}));
    }
};

KORVALT_TEST_MAIN(TestMainArchive)
#include "tst_mainarchive.moc"

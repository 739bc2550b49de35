// The note of the files a restore moves aside: a restore cut short once they
// moved, with the old file then copied in place, still finds them; a settings
// file that does not take the note stops the restore before anything moves.

#include "RestoreCutFixture.h"

#include "base/IniFile.h"
#include "support/FileSizeLimit.h"
#include "support/HeldToPermissions.h"

#include <optional>

using namespace korvalt;
using namespace korvalt::test::main_window;
using namespace korvalt::test::restore_cut;

class TestRestoreCutNote : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { test::resetProfile(); }

    // Cut short once the log (and then its index) was moved aside, and then an
    // identical copy of the old file put in its place (`cp -p` and `mv`, a home
    // folder laid back from a backup): the same file, so the note holds and the
    // next start opens it with its log's work, with no box.
    void identicalCopyAfterTheLogMoved_data()
    {
        QTest::addColumn<int>("cut");
        QTest::addColumn<bool>("keepTime");
        QTest::newRow("the log moved, the copy with the file's times") << 4 << true;
        QTest::newRow("the log moved, the copy with times of its own") << 4 << false;
        QTest::newRow("both moved, the copy with the file's times") << 5 << true;
        QTest::newRow("both moved, the copy with times of its own") << 5 << false;
    }
    void identicalCopyAfterTheLogMoved()
    {
        QFETCH(int, cut);
        QFETCH(bool, keepTime);
        const QString live = datastore::liveDatabasePath("Korvalt");
        const QString dataDir = datastore::dataDir("Korvalt");
        QVERIFY(placeLiveWithLog(live));
        const QString zip = backupArchive();
        QVERIFY(!zip.isEmpty());
        DiskAtCut disk;
        QCOMPARE(restoreThroughMenu(zip, cut, &disk), 8);
        QVERIFY(disk.taken);
        QCOMPARE(disk.files.filter(".aside-").size(), cut - 3);
        disk.layBack(dataDir);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(disk.settings.contains("\nKEPTASIDE_TC=restoring "));
        QVERIFY(test::copyInPlace(live, keepTime));

        test::ScriptedDialogs dialogs;
        {
            TMDI_Korvalt window;
            QVERIFY(window.database().isOpen());
            QCOMPARE(captions(window.findChild<QMenu *>("N14")), OldComplexes);
            window.close();
        }
        QVERIFY(dialogs.shown().isEmpty());
        QVERIFY(datastore::readKeptAside("Korvalt").isEmpty());
        QCOMPARE(filesIn(dataDir), QStringList{"korvalt.mdb"});
    }

    // A settings file that does not take the note of the files to move aside:
    // the restore moves nothing, is not made, and its box says why; the old file
    // opens again with its log's work.
    void noteRefusedMovesNothing_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("settings folder read-only") << false;
        QTest::newRow("disk full") << true;
    }
    void noteRefusedMovesNothing()
    {
        QFETCH(bool, diskFull);
        const QString live = datastore::liveDatabasePath("Korvalt");
        QVERIFY(placeLiveWithLog(live));
        const QString zip = backupArchive();
        QVERIFY(!zip.isEmpty());
        const QByteArrayList before = test::filesAt(live);
        if (diskFull)
            QVERIFY(IniFile(settings::filePath()).writeString("NOTES", "PADDING", QString(2048, 'x')));
        const QString settingsFolder = QFileInfo(settings::filePath()).absolutePath();
        const QFile::Permissions writable = QFile::permissions(settingsFolder);
        const auto writableAgain = qScopeGuard([&] { QFile::setPermissions(settingsFolder, writable); });

        // The settings refuse writes once the new file is extracted, until the
        // restore's box is shown.
        std::optional<test::HeldToPermissions> heldTo;
        std::optional<test::FileSizeLimit> full;
        int steps = 0;
        archive::setRestoreStepWatch([&] {
            if (++steps != 2)
                return;
            if (diskFull) {
                full.emplace(1024);
            } else {
                heldTo.emplace();
                QFile::setPermissions(settingsFolder, QFile::ReadOwner | QFile::ExeOwner);
            }
        });
        const auto unwatch = qScopeGuard([] { archive::setRestoreStepWatch({}); });
        LiftingDialogs dialogs([&] {
            full.reset();
            heldTo.reset();
        });
        std::unique_ptr<TMDI_Korvalt> started = startedWhileHeld(dialogs);
        TMDI_Korvalt &window = *started;
        dialogs.expectFile(zip).expectMessage(
            MsgAnswer::Ok, "Не удалось восстановить базу из архива.\nНе удалось записать файл настроек");
        item(window, "N17")->trigger();
        QVERIFY(steps >= 2);
        QVERIFY(QFile::setPermissions(settingsFolder, writable));
        QVERIFY(dialogs.allUsed());
        QVERIFY(window.database().isOpen());
        QCOMPARE(captions(window.findChild<QMenu *>("N14")), OldComplexes);
        window.close();
        // The file and its log byte for byte (the index is the reopening's).
        QCOMPARE(test::filesAt(live).mid(0, 3), before.mid(0, 3));
        QCOMPARE(filesIn(datastore::dataDir("Korvalt")).filter(".aside-"), QStringList());
    }
};

KORVALT_TEST_MAIN(TestRestoreCutNote)
#include "tst_restorecutnote.moc"

// A restore cut short (the program killed, the power gone) after any of its
// steps, and what writes cut short leave behind: the next start loses nothing
// and clears away only what is the program's own.

#include "MainWindowFixture.h"
#include "ShellFixture.h"

#include "base/IniFile.h"
#include "base/Paths.h"
#include "shell/Archive.h"
#include "shell/KeptAside.h"
#include "shell/LiveFileHold.h"
#include "shell/MainKorvalt.h"
#include "support/FileSizeLimit.h"
#include "support/HeldToPermissions.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QMenu>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

#include <unistd.h>

using namespace korvalt;
using namespace korvalt::test::main_window;

namespace {

const QString LoggedComplex =
    QStringLiteral("INSERT INTO COMPLEX (ID_FABS, COMPLEX_NAME, COL_VO_FABRIC) VALUES (1, 'Logged', 1)");
const QStringList OldComplexes{"Alpha", "Logged"};
const QStringList ArchivedComplexes{"Kept"};

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The Terran Conflict database after its first start, with a log and its index
// beside it that hold a saved complex the file lacks.
bool placeLiveWithLog(const QString &live)
{
    settings::write(settings::MainFirstStartTC, false);
    return QDir().mkpath(QFileInfo(live).absolutePath()) && test::placeLogLeft(live, LoggedComplex);
}

QString backupArchive()
{
    const QString source = test::freshDir(test::uniqueName("backup")) + "/korvalt.mdb";
    if (!test::makeShellFixture(source, 14, ArchivedComplexes))
        return QString();
    Database backup(test::uniqueName("backup"));
    if (!backup.open(source))
        return QString();
    const archive::Result made =
        archive::createArchive(backup.handle(), test::freshDir(test::uniqueName("zip")), "korvalt.mdb",
                               QDateTime::currentDateTime());
    return made.ok ? made.archivePath : QString();
}

QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// What the disk held at one moment: the data folder's files (linked, so each
// stays the very file it was; the restore only renames and makes files) and
// the settings file's bytes.
struct DiskAtCut
{
    QString dir;
    QStringList files;
    QByteArray settings;
    bool taken = false;

    void take(const QString &dataDir)
    {
        dir = test::freshDir(test::uniqueName("cut"));
        settings = readBytes(settings::filePath());
        files = filesIn(dataDir);
        for (const QString &name : std::as_const(files))
            QVERIFY(::link(QFile::encodeName(dataDir + name).constData(),
                           QFile::encodeName(dir + "/" + name).constData()) == 0);
        taken = true;
    }
    // Lays the disk as it was then: the program died there.
    void layBack(const QString &dataDir) const
    {
        for (const QString &name : filesIn(dataDir))
            QVERIFY(QFile::remove(dataDir + name));
        for (const QString &name : files)
            QVERIFY(QFile::rename(dir + "/" + name, dataDir + name));
        QVERIFY(writeBytes(settings::filePath(), settings));
    }
};

// A main window started while another program holds the database: it opens
// nothing, so the log and its index stay beside the file for the restore.
std::unique_ptr<TMDI_Korvalt> startedWhileHeld(test::ScriptedDialogs &dialogs)
{
    const archive::ExclusiveHold held(datastore::liveDatabasePath("Korvalt"));
    dialogs.expectMessage(MsgAnswer::Ok, "Файл базы данных занят другой программой.");
    return std::make_unique<TMDI_Korvalt>();
}

// Restores zip through the menu, the disk taken after the restore's step
// number cut (none while cut is 0); the count of steps.
int restoreThroughMenu(const QString &zip, int cut, DiskAtCut *disk)
{
    const QString dataDir = datastore::dataDir("Korvalt");
    int steps = 0;
    archive::setRestoreStepWatch([&] {
        if (++steps == cut)
            disk->take(dataDir);
    });
    const auto unwatch = qScopeGuard([] { archive::setRestoreStepWatch({}); });
    test::ScriptedDialogs dialogs;
    std::unique_ptr<TMDI_Korvalt> window = startedWhileHeld(dialogs);
    dialogs.expectFile(zip).expectMessage(MsgAnswer::Ok, "База данных успешно восстановлена.");
    item(*window, "N17")->trigger();
    if (!dialogs.allUsed() || !window->database().isOpen())
        return -1;
    window->close();
    return steps;
}

// Answers boxes as ScriptedDialogs does, and first lifts what the test laid on
// the disk.
class LiftingDialogs : public test::ScriptedDialogs
{
public:
    explicit LiftingDialogs(std::function<void()> lift) : m_lift(std::move(lift)) {}
    MsgAnswer message(QWidget *parent, const MessageRequest &request) override
    {
        m_lift();
        return ScriptedDialogs::message(parent, request);
    }

private:
    std::function<void()> m_lift;
};

} // namespace

class TestRestoreCutShort : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { test::resetProfile(); }

    // Cut short after every step, and started again over what the disk held
    // then: the old file with its log's work until the new file is in place,
    // the archive's file from then on; never a mix, never without its log, with
    // no box, and nothing of the restore's left but, once the new file is in
    // place, the replaced file's side files under their hidden names.
    void everyStep_data()
    {
        QTest::addColumn<bool>("journal");
        QTest::newRow("a log and its index") << false;
        QTest::newRow("a crash's journal") << true;
    }
    void everyStep()
    {
        QFETCH(bool, journal);
        const QString live = datastore::liveDatabasePath("Korvalt");
        const QString dataDir = datastore::dataDir("Korvalt");
        // Beside the old file: a log with a saved complex the file lacks, or a
        // journal that rolls back a write half done.
        const auto placeLive = [&] {
            if (!journal)
                return placeLiveWithLog(live);
            settings::write(settings::MainFirstStartTC, false);
            return QDir().mkpath(dataDir) && test::placeHotJournal(live);
        };
        const QStringList oldComplexes = journal ? QStringList{"Alpha"} : OldComplexes;
        QVERIFY(placeLive());
        QString zip = backupArchive();
        QVERIFY(!zip.isEmpty());
        const int steps = restoreThroughMenu(zip, 0, nullptr);
        // The scratch file, the new file extracted, the note, a move for each
        // side file, the new file in place, a removal for each.
        QCOMPARE(steps, journal ? 6 : 8);

        for (int cut = 1; cut <= steps; ++cut) {
            const QByteArray row = "cut after step " + QByteArray::number(cut);
            test::resetProfile();
            QVERIFY(placeLive());
            zip = backupArchive();
            const QString oldStamp = datastore::liveFileStamp("Korvalt");
            DiskAtCut disk;
            QCOMPARE(restoreThroughMenu(zip, cut, &disk), steps);
            QVERIFY2(disk.taken, row);
            disk.layBack(dataDir);
            if (QTest::currentTestFailed())
                return;
            const bool replaced = datastore::liveFileStamp("Korvalt") != oldStamp;
            QStringList left{"korvalt.mdb"};
            if (replaced)
                left << disk.files.filter(".aside-");

            test::ScriptedDialogs dialogs;
            {
                TMDI_Korvalt window;
                QVERIFY2(window.database().isOpen(), row);
                QVERIFY2(dialogs.shown().isEmpty(), row);
                QCOMPARE(captions(window.findChild<QMenu *>("N14")),
                         replaced ? ArchivedComplexes : oldComplexes);
                // Rolled back, the half-done write is gone.
                if (journal && !replaced)
                    QCOMPARE(
                        scalar(window.database(), "SELECT count(*) FROM RACES WHERE ENG LIKE 'ccc%'").toInt(),
                        0);
                window.close();
            }
            QVERIFY2(datastore::readKeptAside("Korvalt").isEmpty(), row);
            left.sort();
            QCOMPARE(filesIn(dataDir), left);
        }
    }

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

    // What a write cut short leaves beside the databases, the settings file and
    // the report, and an empty file at a restore's hidden name that no note
    // names, go at the next start; anything else, also under a name that looks
    // alike, stays.
    void leftoversRemovedAtStart()
    {
        const QString live = datastore::liveDatabasePath("Korvalt");
        QVERIFY(test::placeLiveFixture("Korvalt", 3, {"Alpha"}));
        QVERIFY(test::placeLiveFixture("Korvalt R", 3, {"Beta"}));
        const QString dataDir = datastore::dataDir("Korvalt");
        const QString dataDirR = datastore::dataDir("Korvalt R");
        const QString settingsDir = QFileInfo(settings::filePath()).absolutePath() + "/";
        const QString documents = documentsDir() + "/";
        QVERIFY(QDir().mkpath(documents));
        const QByteArray database = readBytes(live);

        const QStringList gone{dataDir + "korvalt.mdb.Ab3dE9",
                               dataDirR + "korvaltr.mdb.zz09QQ",
                               settingsDir + "Z3Uzuraz.ini.x8Kq2Z",
                               documents + "X3report.txt.abc123",
                               dataDir + ".korvalt.mdb-wal.aside-Qw12er",
                               dataDir + ".korvalt.mdb-shm.aside-7Yh6Tg"};
        for (const QString &path : gone)
            QVERIFY(writeBytes(path, path.contains("aside") ? QByteArray() : database));
        const QStringList stay{dataDir + "korvalt.mdb.backup1",           dataDir + "korvalt.mdb.bak",
                               dataDir + "korvalt.mdb-wal.Ab3dE9",        settingsDir + "Z3Uzuraz.ini.orig",
                               dataDir + ".korvalt.mdb-wal.aside-Full12", documents + "X3report.txt.old"};
        for (const QString &path : stay)
            QVERIFY(writeBytes(path, "the user's"));
        QVERIFY(QDir().mkdir(dataDir + "korvalt.mdb.Folder"));
        QVERIFY(QFile::link(live, settingsDir + "Z3Uzuraz.ini.Linked"));
        QVERIFY(QFile::link(live, dataDir + "korvalt.mdb.Linked"));

        test::ScriptedDialogs dialogs;
        {
            TMDI_Korvalt window;
            QVERIFY(window.database().isOpen());
            window.close();
        }
        QVERIFY(dialogs.shown().isEmpty());
        for (const QString &path : gone)
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        for (const QString &path : stay)
            QCOMPARE(readBytes(path), QByteArray("the user's"));
        QVERIFY(QFileInfo(dataDir + "korvalt.mdb.Folder").isDir());
        QVERIFY(QFileInfo(settingsDir + "Z3Uzuraz.ini.Linked").isSymLink());
        QVERIFY(QFileInfo(dataDir + "korvalt.mdb.Linked").isSymLink());
        QCOMPARE(readBytes(live), database);
    }
};

KORVALT_TEST_MAIN(TestRestoreCutShort)
#include "tst_restorecutshort.moc"

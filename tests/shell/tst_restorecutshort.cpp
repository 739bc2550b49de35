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

    // A start clears away only what carries the program's own mark, and takes
    // nothing a person may name for the program's: a write's hidden temporary
    // files beside the databases, the settings file and the report (beside the
    // files links at their paths point to), the hidden scratch files of an
    // archive or restore never finished, and empty files at a restore's hidden
    // names that no note names, go. The user's copies beside each file any
    // clean-up looks at, named with a dot and some text (six letters or digits
    // among them, the names older versions took for leftovers of their own),
    // stay with their contents, in both games' data and Save folders, beside
    // the files linked databases and a linked settings file point to, and in
    // the documents folder; so do folders, links and files with data in them at
    // the program's names.
    void startRemovesOnlyItsOwn_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::newRow("files at their paths") << false;
        QTest::newRow("linked databases and settings file") << true;
    }
    void startRemovesOnlyItsOwn()
    {
        QFETCH(bool, linked);
        const QStringList copyNames{"backup", "before", "latest", "copy01", "save01", "201212", "abc123",
                                    "Ab9xYz", "Ab3dE9", "bak",    "old",    "backup1", "2012-12-01"};
        const QString dataDir = datastore::dataDir("Korvalt");
        const QString dataDirR = datastore::dataDir("Korvalt R");
        const QString saveDir = datastore::saveDir("Korvalt");
        const QString saveDirR = datastore::saveDir("Korvalt R");
        const QString settingsDir = QFileInfo(settings::filePath()).absolutePath() + "/";
        const QString documents = documentsDir() + "/";
        for (const QString &folder : {saveDir, saveDirR, documents})
            QVERIFY(QDir().mkpath(folder));

        // Where each file lies in the end: at its path, or where a link there
        // points to, each in a folder of its own.
        const QString elsewhere = test::freshDir(test::uniqueName("linked")) + "/";
        const QString linkedDir = elsewhere + "games/";
        const QString linkedDirR = elsewhere + "reunion/";
        const QString linkedSettingsDir = elsewhere + "settings/";
        const QString live = linked ? linkedDir + "mygame.db" : dataDir + "korvalt.mdb";
        const QString liveR = linked ? linkedDirR + "myreunion.db" : dataDirR + "korvaltr.mdb";
        const QString settingsFile = linked ? linkedSettingsDir + "mysettings.ini" : settingsDir + "Z3Uzuraz.ini";
        for (const QString &folder : {dataDir, dataDirR, linkedDir, linkedDirR, linkedSettingsDir})
            QVERIFY(QDir().mkpath(folder));
        if (linked) {
            QVERIFY(QFile::link(live, dataDir + "korvalt.mdb"));
            QVERIFY(QFile::link(liveR, dataDirR + "korvaltr.mdb"));
            QVERIFY(QFile::link(settingsFile, settings::filePath()));
        }
        QVERIFY(test::makeShellFixture(live, 3, {"Alpha"}));
        QVERIFY(test::makeShellFixture(liveR, 3, {"Beta"}));
        QVERIFY(settings::write(settings::MainFirstStartTC, false));
        QVERIFY(settings::write(settings::MainFirstStartR, false));
        QVERIFY(QFileInfo(settingsFile).isFile());
        QVERIFY(writeBytes(documents + "X3report.txt", "the report"));
        QVERIFY(writeBytes(saveDir + "korvalt-07-02-2024_18.05.zip", "an archive"));
        QVERIFY(writeBytes(saveDirR + "korvaltr-07-02-2024_18.05.zip", "an archive"));
        const QByteArray database = readBytes(live);
        const QByteArray databaseR = readBytes(liveR);

        // The user's copies: beside each file in each folder a clean-up looks at.
        QStringList besides{dataDir + "korvalt.mdb",
                            dataDirR + "korvaltr.mdb",
                            saveDir + "korvalt.mdb",
                            saveDir + "korvalt-07-02-2024_18.05.zip",
                            saveDirR + "korvaltr.mdb",
                            saveDirR + "korvaltr-07-02-2024_18.05.zip",
                            settingsDir + "Z3Uzuraz.ini",
                            documents + "X3report.txt"};
        if (linked)
            besides << live << linkedDir + "korvalt.mdb" << liveR << linkedDirR + "korvaltr.mdb" << settingsFile
                    << linkedSettingsDir + "Z3Uzuraz.ini";
        QMap<QString, QByteArray> copies;
        for (const QString &beside : std::as_const(besides)) {
            for (const QString &name : copyNames)
                copies.insert(beside + "." + name, "the user's copy " + QFileInfo(beside).fileName().toUtf8());
        }
        // Empty, and beside the database's side files, all the same.
        copies.insert(live + "-wal.before", QByteArray());
        copies.insert(live + ".latest", QByteArray());
        // At the program's names, but no plain file of its leaving: data put
        // aside by a restore, a folder, links.
        copies.insert(QFileInfo(live).absolutePath() + "/." + QFileInfo(live).fileName() + "-wal.aside-Full12",
                      "the user's log");
        for (auto copy = copies.cbegin(); copy != copies.cend(); ++copy)
            QVERIFY2(writeBytes(copy.key(), copy.value()), qPrintable(copy.key()));
        const QString ownFolder = QFileInfo(live).absolutePath() + "/." + QFileInfo(live).fileName() +
                                  ".korvalt-write-Dir123";
        QVERIFY(QDir().mkdir(ownFolder));
        const QStringList ownLinks{
            QFileInfo(settingsFile).absolutePath() + "/." + QFileInfo(settingsFile).fileName() +
                ".korvalt-write-Lnk123",
            dataDir + ".korvalt.mdb.restore-Lnk123", saveDir + ".korvalt.mdb.zip-Lnk123"};
        for (const QString &link : ownLinks)
            QVERIFY(QFile::link(live, link));

        // What the program left: each at the place its own work makes it.
        const auto writeLeftover = [](const QString &file, const QString &random) {
            return QFileInfo(file).absolutePath() + "/." + QFileInfo(file).fileName() + ".korvalt-write-" + random;
        };
        QStringList gone{writeLeftover(live, "Ab3dE9"),
                         writeLeftover(liveR, "zz09QQ"),
                         writeLeftover(settingsFile, "x8Kq2Z"),
                         writeLeftover(documents + "X3report.txt", "abc123"),
                         dataDir + ".korvalt.mdb.restore-Qw12er",
                         dataDir + ".korvalt.mdb.restore-Qw12er-journal",
                         dataDirR + ".korvaltr.mdb.restore-Po09iu",
                         saveDir + ".korvalt.mdb.copy-Ab3dE9",
                         saveDir + ".korvalt.mdb.copy-Ab3dE9-wal",
                         saveDir + ".korvalt.mdb.zip-Ab3dE9",
                         saveDir + ".korvalt.mdb.zip-Ab3dE9.zz0000",
                         saveDirR + ".korvaltr.mdb.copy-Ab3dE9",
                         saveDirR + ".korvaltr.mdb.zip-Ab3dE9",
                         QFileInfo(live).absolutePath() + "/." + QFileInfo(live).fileName() + "-wal.aside-Qw12er",
                         QFileInfo(live).absolutePath() + "/." + QFileInfo(live).fileName() + "-shm.aside-7Yh6Tg",
                         dataDirR + ".korvaltr.mdb-journal.aside-Zx34cv"};
        if (linked)
            gone << linkedDir + ".korvalt.mdb.restore-Rt45yu" << linkedDirR + ".korvaltr.mdb.restore-Rt45yu";
        for (const QString &path : std::as_const(gone))
            QVERIFY2(writeBytes(path, path.contains(".aside-") ? QByteArray() : database), qPrintable(path));

        test::ScriptedDialogs dialogs;
        {
            TMDI_Korvalt window;
            QVERIFY(window.database().isOpen());
            QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList{"Alpha"});
            window.close();
        }
        QVERIFY(dialogs.shown().isEmpty());
        for (auto copy = copies.cbegin(); copy != copies.cend(); ++copy) {
            QVERIFY2(QFileInfo(copy.key()).isFile(), qPrintable(copy.key() + " is gone"));
            QCOMPARE(readBytes(copy.key()), copy.value());
        }
        QVERIFY(QFileInfo(ownFolder).isDir());
        for (const QString &link : ownLinks)
            QVERIFY2(QFileInfo(link).isSymLink(), qPrintable(link));
        for (const QString &path : std::as_const(gone))
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path + " is left"));
        // The start's own writes of the settings left nothing either.
        for (const QString &folder : {settingsDir, linkedSettingsDir}) {
            QStringList written = filesIn(folder).filter(".korvalt-write-");
            written.removeAll(QFileInfo(ownLinks.first()).fileName());
            QCOMPARE(written, QStringList());
        }
        QCOMPARE(readBytes(live), database);
        QCOMPARE(readBytes(liveR), databaseR);
        QCOMPARE(readBytes(documents + "X3report.txt"), QByteArray("the report"));
        if (linked) {
            for (const QString &link : {dataDir + "korvalt.mdb", dataDirR + "korvaltr.mdb", settings::filePath()})
                QVERIFY2(QFileInfo(link).isSymLink(), qPrintable(link));
        }
    }
};

KORVALT_TEST_MAIN(TestRestoreCutShort)
#include "tst_restorecutshort.moc"

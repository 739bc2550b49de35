#pragma once

// A restore through the main window's menu cut short (the program killed, the
// power gone) after one of its steps: the disk as it was then, laid back for
// the next start.

#include "MainWindowFixture.h"
#include "ShellFixture.h"

#include "base/Paths.h"
#include "shell/Archive.h"
#include "shell/KeptAside.h"
#include "shell/LiveFileHold.h"
#include "shell/MainKorvalt.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QMenu>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <memory>

#include <unistd.h>

namespace korvalt::test::restore_cut {

using namespace korvalt::test::main_window;

inline const QString LoggedComplex =
    QStringLiteral("INSERT INTO COMPLEX (ID_FABS, COMPLEX_NAME, COL_VO_FABRIC) VALUES (1, 'Logged', 1)");
inline const QStringList OldComplexes{"Alpha", "Logged"};
inline const QStringList ArchivedComplexes{"Kept"};

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The Terran Conflict database after its first start, with a log and its index
// beside it that hold a saved complex the file lacks.
inline bool placeLiveWithLog(const QString &live)
{
    settings::write(settings::MainFirstStartTC, false);
    return QDir().mkpath(QFileInfo(live).absolutePath()) && test::placeLogLeft(live, LoggedComplex);
}

inline QString backupArchive()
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

inline QStringList filesIn(const QString &dir)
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
inline std::unique_ptr<TMDI_Korvalt> startedWhileHeld(test::ScriptedDialogs &dialogs)
{
    const archive::ExclusiveHold held(datastore::liveDatabasePath("Korvalt"));
    dialogs.expectMessage(MsgAnswer::Ok, "Файл базы данных занят другой программой.");
    return std::make_unique<TMDI_Korvalt>();
}

// Restores zip through the menu, the disk taken after the restore's step
// number cut (none while cut is 0); the count of steps.
inline int restoreThroughMenu(const QString &zip, int cut, DiskAtCut *disk)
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

// Cut short after every step, and started again over what the disk held then:
// the old file with its log's work (or rolled back by its journal) until the
// new file is in place, the archive's file from then on; never a mix, never
// without its log, with no box, and nothing of the restore's left but, once the
// new file is in place, the replaced file's side files under their hidden names.
inline void checkEveryStep(bool journal)
{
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
    // The scratch file, the new file extracted, the note, a move for each side
    // file, the new file in place, a removal for each: every cut's restore
    // runs them all.
    const int steps = journal ? 6 : 8;

    for (int cut = 1; cut <= steps; ++cut) {
        const QByteArray row = "cut after step " + QByteArray::number(cut);
        test::resetProfile();
        QVERIFY(placeLive());
        const QString zip = backupArchive();
        QVERIFY(!zip.isEmpty());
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
            QCOMPARE(captions(window.findChild<QMenu *>("N14")), replaced ? ArchivedComplexes : oldComplexes);
            // Rolled back, the half-done write is gone.
            if (journal && !replaced)
                QCOMPARE(
                    scalar(window.database(), "SELECT count(*) FROM RACES WHERE ENG LIKE 'ccc%'").toInt(), 0);
            window.close();
        }
        QVERIFY2(datastore::readKeptAside("Korvalt").isEmpty(), row);
        left.sort();
        QCOMPARE(filesIn(dataDir), left);
    }
}

} // namespace korvalt::test::restore_cut

// The main window's archive and restore of the game's database, and the files a
// killed archive or restore left behind.

#include "MainWindowFixture.h"
#include "RestoreCutFixture.h"
#include "ShellFixture.h"

#include "base/Game.h"
#include "base/LanguageFile.h"
#include "base/Paths.h"
#include "shell/Archive.h"
#include "shell/MainKorvalt.h"
#include "support/FileSizeLimit.h"
#include "support/HeldToPermissions.h"
#include "support/ReadOnlyMount.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <optional>
#include <unistd.h>

using namespace korvalt;
using namespace korvalt::test::main_window;

namespace {

// A good backup of the game's database with the saved complex "Kept".
QString goodArchive(const QString &game = QStringLiteral("Korvalt"))
{
    // The backup is built in a folder of its own under a unique name, so two calls in one test,
    // such as one for each game, never share a source file or a connection name.
    const QString file = gameRules(game).databaseFileName;
    const QString source = test::freshDir(test::uniqueName("backup")) + "/" + file;
    // Any failed step returns an empty string, which is why each caller checks the path with
    // isEmpty before using it.
    if (!test::makeShellFixture(source, 14, {"Kept"}))
        return QString();
    // The backup gets its own connection under a unique name, apart from the window's, and the
    // archive is taken through that handle.
    Database backup(test::uniqueName("backup"));
    if (!backup.open(source))
        return QString();
    // The archive goes into a fresh folder, away from the game's Save folder, so the window's own
    // archives and the start's sweep of that folder do not touch it.
    const archive::Result made = archive::createArchive(
        backup.handle(), test::freshDir(test::uniqueName("zips")), file, QDateTime::currentDateTime());
    return made.ok ? made.archivePath : QString();
}

// A file that can't be opened reads as empty, the same as an empty file; tests compare these bytes
// before and after a failed restore to show the live file was not written.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The game's live file as the start finds it: spoiled as asked, or missing.
bool placeLiveFile(std::optional<test::Spoiled> how)
{
    // The first-start setting is written false before any window is made, as
    // restoreWhileDatabaseMissing also does before its start.
    const QString live = datastore::liveDatabasePath("Korvalt");
    settings::write(settings::MainFirstStartTC, false);
    // The folder is always made; with no spoiling asked, the short-circuit skips placeSpoiledFile,
    // so the folder exists and the live file is missing.
    return QDir().mkpath(QFileInfo(live).absolutePath()) && (!how || test::placeSpoiledFile(live, *how));
}

// A folder as a box names it.
QString shownFolder(const QString &path)
{
    // saveDir ends with a slash, so cleanPath turns ".../Korvalt/Save/" into ".../Korvalt/Save"
    // before the separators are made native, which is how the boxes name it.
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

// What keeps the backup folder from taking an archive.
enum class SaveRefusal {
    // Needs a disk mounted read-only over the folder; the test skips where no such mount can be
    // made.
    ReadOnlyDisk,       // the folder on a disk mounted read-only
    // The save folder's own path stays a link; the permissions are taken from the folder it points
    // to, and the box must name that folder.
    LinkToLockedFolder, // a link to a folder elsewhere that may not be written
};

} // namespace

// Declared so QTest data columns can carry an optional spoiling, where an empty optional means no
// live file at all.
Q_DECLARE_METATYPE(std::optional<korvalt::test::Spoiled>)
Q_DECLARE_METATYPE(SaveRefusal)

class TestMainArchive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each test function starts from a reset profile, so settings and files written by one never
    // reach the next.
    void init() { test::resetProfile(); }

    void archiveAndRestore()
    {
        // Reunion's database with one saved complex, "Alpha", whose menu entry shows which state
        // the database is in.
        QVERIFY(test::placeLiveFixture("Korvalt R", 14, {"Alpha"}));
        // Written before the window is made, so the window opens Reunion's database and its Save
        // folder.
        settings::write(settings::MainGame, QStringLiteral("Korvalt R"));
        // The scripted dialogs exist before the window, so every box and file request the window
        // makes is answered from the script.
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        registerProbes(window);
        window.show();

        // Only the start of the text is given: the box reports the new archive's full path, and
        // that whole text is taken as the archive's path below.
        dialogs.expectMessage(MsgAnswer::Ok, "/Korvalt R/Save/korvaltr-");
        // N16 makes the archive of the open database.
        item(window, "N16")->trigger();
        QCOMPARE(dialogs.last().caption, QString("Отчёт"));
        QCOMPARE(dialogs.last().icon, MsgIcon::Information);
        const QString zip = dialogs.last().text;
        QVERIFY(QFileInfo(zip).isFile());

        // Cancelling still closes the windows and changes nothing else.
        item(window, "N5")->trigger();
        // An empty file name answers the file request as a cancel; N5 was triggered first so there
        // is a child window for the cancel to close.
        dialogs.expectFile(QString());
        item(window, "N17")->trigger();
        QCOMPARE(window.childWindows().size(), 0);
        // The file request offers only zip files and starts in the game's Save folder under the
        // local application data folder.
        QCOMPARE(dialogs.fileRequests().last().filter, QString("Файлы архивов (*.zip)"));
        QCOMPARE(dialogs.fileRequests().last().directory, GetLocalAppDataDir() + "/Korvalt R/Save/");
        // The cancel left the database connection open.
        QVERIFY(window.database().isOpen());

        // A good backup comes back and the menus show its state.
        exec(window.database(), "DELETE FROM COMPLEX");
        // The menus are rebuilt after the DELETE, so the empty N14 menu shows the complexes really
        // went; "Alpha" coming back below can then only be the restore's work.
        window.rebuildMainMenus();
        QVERIFY(window.findChild<QMenu *>("N14")->actions().isEmpty());
        // The file request is answered with the archive made above, before the DELETE, then the
        // success box is expected.
        dialogs.expectFile(zip).expectMessage(MsgAnswer::Ok, "База данных успешно восстановлена.");
        // The copy keeps the window painted under the hourglass: a timer runs during it.
        bool busyDuringCopy = false;
        // A zero-time single shot fires only if the event loop runs while the restore works; it
        // records whether the wait cursor was set at that moment.
        QTimer::singleShot(0, &window, [&busyDuringCopy] {
            busyDuringCopy =
                QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        });
        item(window, "N17")->trigger();
        QVERIFY(dialogs.allUsed());
        QVERIFY(busyDuringCopy);
        // The override cursor is taken down again once the restore is over.
        QVERIFY(!QApplication::overrideCursor());
        // The archive was taken while "Alpha" was saved, so the restored database lists it again.
        QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Alpha"}));

        // A file that is no backup leaves the live database and reopens it.
        const QString bogus = test::freshDir("bogus") + "/bogus.zip";
        QFile file(bogus);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a zip");
        file.close();
        // The box gives the cause in the interface language; the reading error itself goes to the
        // details.
        dialogs.expectFile(bogus).expectMessage(
            MsgAnswer::Ok, "Не удалось восстановить базу из архива.\nАрхив не читается или повреждён.");
        item(window, "N17")->trigger();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Ошибка!"));
        // The technical reason is kept, but only in the details.
        QVERIFY(!dialogs.last().details.isEmpty());
        // After the failed restore the same live database is open, archiving is still offered and
        // its complexes are unchanged.
        QVERIFY(window.database().isOpen());
        QVERIFY(item(window, "N16")->isEnabled());
        QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Alpha"}));
    }

    // Said in the interface language; the technical reason only in the details.
    void archiveFailureSaysSo()
    {
        // Terran Conflict's database with no saved complexes is enough; only the archive's folder
        // is spoiled.
        QVERIFY(test::placeLiveFixture("Korvalt", 3, {}));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        // A file where the backup folder should be.
        const QString save = datastore::saveDir("Korvalt");
        QDir(save).removeRecursively();
        QFile blocker(save.chopped(1));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A file in the folder's place is no folder that does not exist.
        dialogs.expectMessage(MsgAnswer::Ok, "Не удалось создать архив базы данных.\nНа месте его папки или "
                                             "папки на пути к нему находится файл.\nПапка: " +
                                                 shownFolder(save));
        item(window, "N16")->trigger();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Ошибка!"));
        QVERIFY(!dialogs.last().details.isEmpty());
        // A failure box carries the error icon, unlike the information box of a good archive.
        QCOMPARE(dialogs.last().icon, MsgIcon::Error);
        // The failed archive does not close the database.
        QVERIFY(window.database().isOpen());

        // A backup folder the user may not write: the cause in the interface
        // language, not only in the details.
        QVERIFY(QFile::remove(save.chopped(1)) && QDir().mkpath(save));
        // Kept so the folder can be made writable again after the case.
        const QFile::Permissions writable = QFile::permissions(save);
        // Owner read and search only: the folder can be listed and entered, but nothing can be
        // made in it.
        QVERIFY(QFile::setPermissions(save, QFile::ReadOwner | QFile::ExeOwner));
        dialogs.expectMessage(MsgAnswer::Ok, "Не удалось создать архив базы данных.\nНет прав на запись "
                                             "файла или его папки.\nПапка: " +
                                                 shownFolder(save));
        {
            // The archive is tried only while held lives, and holds() must be true first, so the
            // refusal comes from the permissions set above.
            const test::HeldToPermissions held;
            QVERIFY(held.holds());
            item(window, "N16")->trigger();
        }
        // Made writable again before the checks, so the listing below and the later reset can work
        // in the folder.
        QVERIFY(QFile::setPermissions(save, writable));
        QVERIFY(dialogs.allUsed());
        // Hidden files are listed too: no archive and no temporary file of one stayed in the
        // folder.
        QCOMPARE(QDir(save).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // An archive the system refused names the folder refused in the box, not
    // only in the English details: where a link for the backup folder leads,
    // with the system's own cause.
    void archiveRefusedNamesTheFolder_data()
    {
        // How the folder is kept from taking the archive.
        QTest::addColumn<SaveRefusal>("refusal");
        // The interface language, so the same refusal is checked in both RUS and ENG texts.
        QTest::addColumn<QString>("language");
        // %1 is filled with the refused folder as shownFolder writes it, once it is known.
        QTest::addColumn<QString>("expected"); // %1: the folder
        QTest::newRow("on a read-only disk")
            << SaveRefusal::ReadOnlyDisk << "RUS"
            << "Не удалось создать архив базы данных.\nДиск, на котором он лежит, доступен только для "
               "чтения.\nПапка: %1";
        QTest::newRow("on a read-only disk, english") << SaveRefusal::ReadOnlyDisk << "ENG"
                                                      << "The database archive could not be created.\nThe "
                                                         "disk that holds it can only be read.\nFolder: %1";
        QTest::newRow("a link to a folder that may not be written")
            << SaveRefusal::LinkToLockedFolder << "RUS"
            << "Не удалось создать архив базы данных.\nНет прав на запись файла или его папки.\nПапка: %1";
    }
    void archiveRefusedNamesTheFolder()
    {
        QFETCH(SaveRefusal, refusal);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QVERIFY(test::placeLiveFixture("Korvalt", 3, {}));
        settings::write(settings::MainUserInterface, language);
        // cleanPath drops the trailing slash, so the link below gets the folder's own name and not
        // a path ending in a separator.
        QString save = QDir::cleanPath(datastore::saveDir("Korvalt"));
        QDir(save).removeRecursively();
        // The save folder becomes a link to a fresh folder elsewhere, taken by its canonical path;
        // save is then set to that target, because the box must name where the link leads.
        if (refusal == SaveRefusal::LinkToLockedFolder) {
            const QString elsewhere =
                QFileInfo(test::freshDir(test::uniqueName("save-elsewhere"))).canonicalFilePath();
            QVERIFY(QFile::link(elsewhere, save));
            save = elsewhere;
        } else {
            // Otherwise the folder itself is made, and it is what the box must name.
            QVERIFY(QDir().mkpath(save));
        }
        // The permissions of whichever folder will be refused, the link's target or the folder
        // itself.
        const QFile::Permissions writable = QFile::permissions(save);
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        QVERIFY(window.database().isOpen());
        // The expected box is set before the window archives, with the folder filled in.
        dialogs.expectMessage(MsgAnswer::Ok, expected.arg(shownFolder(save)));
        {
            // Only one of the two is made per case; both end with this scope, before any check
            // below runs.
            std::optional<test::ReadOnlyMount> mount;
            std::optional<test::HeldToPermissions> held;
            if (refusal == SaveRefusal::ReadOnlyDisk) {
                mount.emplace(save);
                // Without a read-only mount the case can't be made here, so it is skipped rather
                // than failed.
                if (!mount->holds())
                    QSKIP("No disk can be mounted read-only here (that needs root).");
            } else {
                // Search and read only on the link's target, the same as in archiveFailureSaysSo.
                QVERIFY(QFile::setPermissions(save, QFile::ReadOwner | QFile::ExeOwner));
                held.emplace();
                QVERIFY(held->holds());
            }
            // The archive is tried while the folder is refused, inside the scope that holds the
            // refusal.
            item(window, "N16")->trigger();
        }
        // The permissions come back before the listing below reads the folder.
        QFile::setPermissions(save, writable);
        QVERIFY(dialogs.allUsed());
        // The box names the real folder, the target where the save folder was a link.
        QCOMPARE(dialogs.last().text, expected.arg(shownFolder(save)));
        QVERIFY(!dialogs.last().details.isEmpty());
        // Nothing, hidden files included, is left in the refused folder.
        QCOMPARE(QDir(save).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(window.database().isOpen());
    }

    // A restore the disk can't take says so in the interface language and names
    // the file it could not write: where a link at the live file leads. The
    // live file stays as it was and opens again.
    void restoreRefusedNamesTheFileAndCause_data()
    {
        // Whether the live path is a link to the database file elsewhere.
        QTest::addColumn<bool>("linked");
        QTest::newRow("the live file") << false;
        QTest::newRow("a link to the live file elsewhere") << true;
    }
    void restoreRefusedNamesTheFileAndCause()
    {
        QFETCH(bool, linked);
        // The live database holds "Alpha", so the menu shows whether the old or the restored
        // database is open afterwards.
        QVERIFY(test::placeLiveFixture("Korvalt", 3, {"Alpha"}));
        const QString live = datastore::liveDatabasePath("Korvalt");
        QString real = live;
        // The live file moves to a fresh folder, its canonical path is kept in real, and a link
        // takes its place; the box must name real, not the link.
        if (linked) {
            real = QFileInfo(test::freshDir(test::uniqueName("live-elsewhere"))).canonicalFilePath() +
                   "/korvalt.mdb";
            QVERIFY(QFile::rename(live, real) && QFile::link(real, live));
        }
        // The archive holds a database with "Kept", not "Alpha", so a restore that went through
        // would show in the menu.
        const QString zip = goodArchive();
        QVERIFY(!zip.isEmpty());
        // Room for the settings, not for the database.
        constexpr rlim_t Room = 16 * 1024;
        // Checked so the limit falls below the size of a database file like this one, and the
        // restore's write is sure to hit it.
        QVERIFY(QFileInfo(real).size() > qint64(Room));
        // The live file's bytes before the restore, read through the real path.
        const QByteArray before = readBytes(real);
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        QVERIFY(window.database().isOpen());
        // The box names the file that could not be written in native form, which for a link is its
        // target.
        const QString expected = "Не удалось восстановить базу из архива.\nНе удалось записать файл базы "
                                 "данных.\nДиск заполнен.\nФайл: " +
                                 QDir::toNativeSeparators(real);
        dialogs.expectFile(zip).expectMessage(MsgAnswer::Ok, expected);
        {
            // The size limit holds only for the restore in this scope.
            const test::FileSizeLimit full(Room);
            QVERIFY(full.holds());
            item(window, "N17")->trigger();
        }
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().text, expected);
        // The system's words, not Qt's "Unknown error" of a flush refused.
        QVERIFY2(dialogs.last().details.endsWith(QString::fromLocal8Bit(std::strerror(EFBIG))),
                 qPrintable(dialogs.last().details));
        // The live file is byte for byte as it was before the refused restore.
        QCOMPARE(readBytes(real), before);
        // A link stays a link and the plain file stays a plain file: the restore did not replace
        // the link with a file.
        QCOMPARE(QFileInfo(live).isSymLink(), linked);
        QVERIFY(window.database().isOpen());
        // The old database is open again with its complex.
        QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Alpha"}));
    }

    // A database behind links in a loop: a restore makes nothing beside it and
    // moves nothing aside, says why in its one box and leaves the links as they
    // are; the database stays closed without a second box.
    void restoreOntoALoopLeavesIt_data()
    {
        // Both games, since each has its own file name and folders.
        QTest::addColumn<QString>("game");
        QTest::newRow("Terran Conflict") << "Korvalt";
        QTest::newRow("Reunion") << "Korvalt R";
    }
    void restoreOntoALoopLeavesIt()
    {
        // Written before the window is made, so the start opens this game.
        QFETCH(QString, game);
        QVERIFY(settings::write(settings::MainGame, game));
        QVERIFY(test::placeLiveFixture(game, 3, {"Alpha"}));
        // Made before the live file is spoiled, from a source in its own folder.
        const QString zip = goodArchive(game);
        QVERIFY(!zip.isEmpty());
        const QString live = datastore::liveDatabasePath(game);
        const QString folder = QFileInfo(live).path();
        // The live file goes and the two relative links below point at each other, live to "loopb"
        // and "loopb" back to live's file name, so the path never reaches a file.
        QVERIFY(QFile::remove(live));
        QVERIFY(QFile::link("loopb", live));
        QVERIFY(QFile::link(QFileInfo(live).fileName(), folder + "/loopb"));
        // A log by the loop's name, which a restore would move aside.
        {
            // Opened by live's name, but as the target is never a file, no log should really be
            // placed; the existing comment names what a restore would otherwise move.
            QFile log(live + "-wal");
            QVERIFY(log.open(QIODevice::WriteOnly) && log.write("not a database's log") > 0);
        }
        // Everything in the folder, hidden and system entries too, sorted by name, so two listings
        // compare exactly.
        const auto entries = [&folder] {
            return QDir(folder).entryList(
                QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        };
        // The restore makes the backups' folder before it asks for an archive.
        QVERIFY(QDir().mkpath(datastore::saveDir(game)));
        // The listing before the restore; the restore must leave it the same.
        const QStringList before = entries();
        int steps = 0;
        // Counts the restore's steps; a count of zero below shows the restore stopped before its
        // first step.
        archive::setRestoreStepWatch([&steps] { ++steps; });
        // The watch is cleared on any exit, a failed check's early return included, so no later
        // test counts into this lambda.
        const auto unwatch = qScopeGuard([] { archive::setRestoreStepWatch({}); });

        test::ScriptedDialogs dialogs;
        // The start's box names the live path, as the database behind the loop can't be opened.
        dialogs.expectMessage(MsgAnswer::Ok, QDir::toNativeSeparators(live));
        TMDI_Korvalt window;
        QVERIFY(dialogs.allUsed());
        QVERIFY(!window.database().isOpen());
        // The loop's cause is taken from the RUS language file by its key, not written out here.
        const LanguageFile lf(QStringLiteral("RUS"));
        const QString expected = "Не удалось восстановить базу из архива.\nНе удалось записать файл базы "
                                 "данных.\n" +
                                 lf.text("MDI_START", "msg150") + "\nФайл: " + QDir::toNativeSeparators(live);
        dialogs.expectFile(zip).expectMessage(MsgAnswer::Ok, expected);
        item(window, "N17")->trigger();
        QVERIFY(dialogs.allUsed());
        // Exactly two boxes: the start's and the restore's; no second box follows for the closed
        // database.
        QCOMPARE(dialogs.shown().size(), 2);
        QCOMPARE(dialogs.last().text, expected);
        QCOMPARE(steps, 0);
        QCOMPARE(entries(), before);
        // Each link must still point where it was made to point.
        for (const auto &[link, target] :
             {std::pair{live, QString("loopb")}, std::pair{folder + "/loopb", QFileInfo(live).fileName()}}) {
            char held[4096];
            // readlink returns the length and writes no terminating zero; on failure it returns
            // -1, which max turns into an empty target that fails the compare.
            const ssize_t length = ::readlink(QFile::encodeName(link).constData(), held, sizeof held);
            QCOMPARE(QFile::decodeName(QByteArray(held, int(std::max<ssize_t>(length, 0)))), target);
        }
        QVERIFY(!window.database().isOpen());
        // The restore stays on offer while the database is closed.
        QVERIFY(item(window, "N17")->isEnabled());
    }

    // A settings file that does not take the note of the files a restore moves
    // aside: the box names the file refused, where a link at the settings path
    // leads, and why.
    void restoreNoteRefusedNamesTheSettingsFile_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::newRow("the settings folder may not be written") << false;
        QTest::newRow("a link into a folder that may not be written") << true;
    }
    void restoreNoteRefusedNamesTheSettingsFile()
    {
        namespace cut = test::restore_cut;
        QFETCH(bool, linked);
        const QString live = datastore::liveDatabasePath("Korvalt");
        // A live database as placeLiveWithLog leaves it, and below a backup archive to restore.
        QVERIFY(cut::placeLiveWithLog(live));
        const QString zip = cut::backupArchive();
        QVERIFY(!zip.isEmpty());
        QString real = settings::filePath();
        // The settings file is moved to a fresh folder and a link put at the settings path; the
        // box must name the moved file.
        if (linked) {
            real = QFileInfo(test::freshDir(test::uniqueName("settings-elsewhere"))).canonicalFilePath() +
                   "/Z3Uzuraz.ini";
            QVERIFY(QFile::rename(settings::filePath(), real) && QFile::link(real, settings::filePath()));
        }
        // The folder that holds the settings file, or the link's target, is the one refused.
        const QString locked = QFileInfo(real).absolutePath();
        const QFile::Permissions writable = QFile::permissions(locked);
        // The folder is made writable again on any exit.
        const auto writableAgain = qScopeGuard([&] { QFile::setPermissions(locked, writable); });
        // Refused once the new file is extracted, until the box is shown.
        std::optional<test::HeldToPermissions> held;
        int steps = 0;
        // Nothing is refused before the second step; there the permissions hold and the folder
        // becomes read and search only.
        archive::setRestoreStepWatch([&] {
            // Other steps only count, so the refusal starts once the new file is extracted.
            if (++steps != 2)
                return;
            held.emplace();
            QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        });
        const auto unwatch = qScopeGuard([] { archive::setRestoreStepWatch({}); });
        // The hold is lifted when the dialogs show the box, so only the restore's work meets the
        // refusal.
        cut::LiftingDialogs dialogs([&] { held.reset(); });
        const std::unique_ptr<TMDI_Korvalt> window = cut::startedWhileHeld(dialogs);
        const QString expected =
            "Не удалось восстановить базу из архива.\nНе удалось записать файл настроек, и файлы рядом с "
            "базой нельзя было отметить до того, как отодвинуть их. Ничего не изменено. Дайте программе "
            "записать файл настроек (не заполнен ли диск?) и попробуйте снова.\nНет прав на запись файла или "
            "его папки.\nФайл: " +
            QDir::toNativeSeparators(real);
        dialogs.expectFile(zip).expectMessage(MsgAnswer::Ok, expected);
        item(*window, "N17")->trigger();
        // At least two steps ran, so the restore did reach the point where the refusal was set.
        QVERIFY(steps >= 2);
        // The folder takes writes again before the checks, and the guard's later reset has no
        // effect.
        QVERIFY(QFile::setPermissions(locked, writable));
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().text, expected);
        QVERIFY(window->database().isOpen());
        // The old database is open again with the complexes it held before.
        QCOMPARE(captions(window->findChild<QMenu *>("N14")), cut::OldComplexes);
    }

    // An archive that fails for a cause the user can act on names it.
    void archiveFailureNamesCause_data()
    {
        // Which fault is made before the archive is tried.
        QTest::addColumn<QString>("setup");
        // The full box text for that fault.
        QTest::addColumn<QString>("expected");
        const QString failed = QStringLiteral("Не удалось создать архив базы данных.\n");
        QTest::newRow("a table damaged")
            << "damaged" << failed + "Файл базы данных повреждён!\nВосстановите базу из архива.";
        // One connection: no other program to close.
        QTest::newRow("a read of the program's own left half done")
            << "pending"
            << failed + "Программа ещё работала с базой данных. Закройте другие окна и повторите "
                        "попытку.";
    }
    // The live database is damaged or a read is left half done before the archive, and the box
    // must name the cause.
    void archiveFailureNamesCause()
    {
        QFETCH(QString, setup);
        QFETCH(QString, expected);
        QVERIFY(test::placeLiveFixture("Korvalt", 3, {"Alpha"}));
        const QString live = datastore::liveDatabasePath("Korvalt");
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        QVERIFY(window.database().isOpen());
        // Made in both cases, but used only for the half-done read.
        QSqlQuery pending(window.database());
        if (setup == "damaged") {
            // A page no window read at the opening: the type of FABS_ID's tree.
            const int page = intOr0(
                scalar(window.database(), "SELECT rootpage FROM sqlite_master WHERE name = 'FABS_ID'"));
            QFile file(live);
            // Page numbers count from 1, so page 5 starts at byte (5 - 1) * 4096 = 16384, taking
            // pages as 4096 bytes; page 1 is refused because it also holds the file's header.
            QVERIFY(page > 1 && file.open(QIODevice::ReadWrite) && file.seek((page - 1) * 4096));
            // 0xff goes into the first byte of that page, the byte SQLite reads as the page's
            // type.
            QCOMPARE(file.write("\xff", 1), 1);
        } else {
            // A forward-only query with one row taken keeps its read statement open on the
            // window's connection.
            pending.setForwardOnly(true);
            QVERIFY(pending.exec("SELECT * FROM RACES") && pending.next());
        }
        dialogs.expectMessage(MsgAnswer::Ok, expected);
        item(window, "N16")->trigger();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Ошибка!"));
        QVERIFY(!dialogs.last().details.isEmpty());
        // A failed archive leaves no file in the Save folder, hidden ones included.
        QCOMPARE(QDir(datastore::saveDir("Korvalt")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // What an archive or restore that was killed left behind goes at the next
    // start; the user's own copies of an archive stay.
    void startRemovesStaleTemporaryFiles()
    {
        // The live database must open, so the start runs through to its sweep.
        QVERIFY(test::placeLiveFixture("Korvalt", 3, {}));
        QStringList stale;
        QStringList kept;
        // Both games' folders are swept at one start.
        for (const QString &game : {QStringLiteral("Korvalt"), QStringLiteral("Korvalt R")}) {
            const QString file = gameRules(game).databaseFileName;
            const QString save = datastore::saveDir(game);
            QVERIFY(QDir().mkpath(save));
            // Dotted names with a restore, copy or zip suffix and a random part, and a copy's
            // journal: the marks of a killed restore or archive.
            stale << datastore::dataDir(game) + "." + file + ".restore-Ab12Cd"
                  << save + "." + file + ".copy-Ef34Gh" << save + "." + file + ".copy-Ef34Gh-journal"
                  << save + "." + file + ".zip-Ij56Kl" << save + "." + file + ".zip-Ij56Kl.Mn78Op";
            // The name an archive of a fixed time gets, so that names which start with it can be
            // made.
            const QString archive =
                save + archive::archiveFileName(file, QDateTime(QDate(2024, 2, 7), QTime(18, 5)));
            // Names that begin with an archive's name but carry more after it: the user's own
            // copies, which must stay.
            kept << archive << archive + ".backup" << archive + ".copy01" << archive + ".2024v2";
        }
        // Each file is made empty; only its name matters to the sweep.
        for (const QString &path : stale + kept) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        test::ScriptedDialogs dialogs;
        // Making the window is the start that sweeps.
        TMDI_Korvalt window;
        for (const QString &path : stale)
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        for (const QString &path : kept)
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        // The sweep leaves the live database alone.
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
        // A good archive taken first; the box's text is its path.
        dialogs.expectMessage(MsgAnswer::Ok, "/Korvalt/Save/korvalt-");
        item(window, "N16")->trigger();
        const QString zip = dialogs.last().text;

        // A second connection stands for another program.
        Database other(QStringLiteral("other"));
        QVERIFY(other.open(live));
        // BEGIN IMMEDIATE takes the write lock at once, and the UPDATE then writes a rollback
        // journal beside the file.
        exec(other.handle(), "BEGIN IMMEDIATE");
        exec(other.handle(), "UPDATE RACES SET RUS = 'x' WHERE ID_RACES = 2");
        // The journal shows the other connection is in the middle of a write.
        QVERIFY(QFileInfo::exists(live + "-journal"));
        dialogs.expectFile(zip).expectMessage(
            MsgAnswer::Ok, "Не удалось восстановить базу из архива.\n"
                           "База данных занята другой программой. Закройте её и повторите.");
        // The restore is refused while the other write is under way.
        item(window, "N17")->trigger();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Ошибка!"));
        QCOMPARE(dialogs.last().icon, MsgIcon::Error);
        QVERIFY(!dialogs.last().details.isEmpty());
        // The other program's journal is still there, untouched.
        QVERIFY(QFileInfo::exists(live + "-journal"));
        QVERIFY(window.database().isOpen());
        QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Alpha"}));
        // The other program finishes its write, and the window's connection then reads its value.
        exec(other.handle(), "COMMIT");
        QCOMPARE(textOrEmpty(scalar(window.database(), "SELECT RUS FROM RACES WHERE ID_RACES = 2")),
                 QString("x"));

        // In exclusive locking mode the lock taken by BEGIN EXCLUSIVE is kept, and the archive
        // can't read the database.
        exec(other.handle(), "PRAGMA locking_mode = EXCLUSIVE");
        exec(other.handle(), "BEGIN EXCLUSIVE");
        dialogs.expectMessage(MsgAnswer::Ok, "Не удалось создать архив базы данных.\n"
                                             "База данных занята другой программой. Закройте её и "
                                             "повторите.");
        item(window, "N16")->trigger();
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().caption, QString("Ошибка!"));
        // Under exclusive locking mode the lock outlives COMMIT; only the close lets it go.
        exec(other.handle(), "COMMIT");
        other.close();

        // The window's own connection is no other program: even a read left half
        // done on it is closed with it before the restore.
        QSqlQuery pending(window.database());
        pending.setForwardOnly(true);
        QVERIFY(pending.exec("SELECT * FROM RACES") && pending.next());
        // The restore goes through in spite of the open read.
        dialogs.expectFile(zip).expectMessage(MsgAnswer::Ok, "База данных успешно восстановлена.");
        item(window, "N17")->trigger();
        QVERIFY(dialogs.allUsed());
        // The archive was made before the other program's update, so the restore brings back the
        // race's first name.
        QCOMPARE(textOrEmpty(scalar(window.database(), "SELECT RUS FROM RACES WHERE ID_RACES = 2")),
                 QString("Раса 2"));
    }

    // Whatever the start advised restoring, the restore of a good backup puts
    // it right: the database opens, the menus come back, no error box follows.
    void restoreWhatTheStartSendsToTheArchive_data()
    {
        // An empty optional places no live file at all.
        QTest::addColumn<std::optional<test::Spoiled>>("how");
        // The interface language, written before the start.
        QTest::addColumn<QString>("language");
        // The start's box text, whose start is compared.
        QTest::addColumn<QString>("startText");
        // The box after a good restore, in the same language.
        QTest::addColumn<QString>("restoredText");
        using S = test::Spoiled;
        const QString restore = QStringLiteral("\nВосстановите базу из архива.");
        const QString restored = QStringLiteral("База данных успешно восстановлена.");
        const QString damaged = QStringLiteral("Файл базы данных повреждён!") + restore;
        const QString notDatabase = QStringLiteral("Файл не является базой данных.") + restore;
        // DatabaseMissing comes from the fixture; the advice to restore follows it.
        QTest::newRow("missing") << std::optional<S>() << "RUS" << DatabaseMissing + restore << restored;
        QTest::newRow("bytes 100 to 300 overwritten")
            << std::optional(S::Overwritten) << "RUS" << damaged << restored;
        QTest::newRow("bytes 100 to 300 overwritten, english")
            << std::optional(S::Overwritten) << "ENG"
            << "The database file is damaged!\nRestore the database from an archive."
            << "The database has been restored.";
        QTest::newRow("cut to two pages") << std::optional(S::Cut) << "RUS" << damaged << restored;
        QTest::newRow("cut, a crash's journal beside")
            << std::optional(S::CutWithJournal) << "RUS" << damaged << restored;
        QTest::newRow("cut, a write-ahead log beside")
            << std::optional(S::CutWithLog) << "RUS" << damaged << restored;
        QTest::newRow("not a database") << std::optional(S::NotADatabase) << "RUS" << notDatabase << restored;
        QTest::newRow("empty") << std::optional(S::Empty) << "RUS" << notDatabase << restored;
        QTest::newRow("lacks a table")
            << std::optional(S::LacksTable) << "RUS"
            << "В базе данных нет таблиц или столбцов, нужных программе." + restore << restored;
    }
    // The start finds its file spoiled or missing and advises a restore; a restore of a good
    // backup must put each case right.
    void restoreWhatTheStartSendsToTheArchive()
    {
        QFETCH(std::optional<test::Spoiled>, how);
        QFETCH(QString, language);
        QFETCH(QString, startText);
        QFETCH(QString, restoredText);
        // The language is written before the window, so both boxes come in it.
        settings::write(settings::MainUserInterface, language);
        // The live file is spoiled as the row asks, or left missing.
        QVERIFY(placeLiveFile(how));
        // The archive is made before the start, in a folder apart from the live one.
        const QString zip = goodArchive();
        QVERIFY(!zip.isEmpty());
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, startText);
        TMDI_Korvalt window;
        QVERIFY(dialogs.allUsed());
        // startsWith, since the start's box may carry more text after the advice.
        QVERIFY(dialogs.last().text.startsWith(startText));
        // The archive item is off while no database is open.
        QVERIFY(!item(window, "N16")->isEnabled());

        dialogs.expectFile(zip).expectMessage(MsgAnswer::Ok, restoredText);
        item(window, "N17")->trigger();
        QVERIFY(dialogs.allUsed());
        // Only the start's box and the restore's: no error box follows the restore.
        QCOMPARE(dialogs.shown().size(), 2);
        QCOMPARE(dialogs.last().text, restoredText);
        QVERIFY(window.database().isOpen());
        for (const char *name : {"N0", "N4", "N16"})
            QVERIFY2(item(window, name)->isEnabled(), name);
        QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Kept"}));
        // Only the database file is left in the data folder; the journal or log some rows place
        // beside it is gone, and no hidden file stays.
        QCOMPARE(QDir(datastore::dataDir("Korvalt")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"korvalt.mdb"});
    }

    // The game switch opens the other game's file as the start does: the cause
    // is told, and the restore puts it right.
    void switchToUnusableGame()
    {
        QVERIFY(test::placeLiveFixture("Korvalt", 3, {"Alpha"}));
        const QString reunion = datastore::liveDatabasePath("Korvalt R");
        // Reunion's first start is marked done, so the switch goes to opening its file.
        settings::write(settings::MainFirstStartR, false);
        QVERIFY(QDir().mkpath(QFileInfo(reunion).absolutePath()));
        // Reunion's file is empty: no database.
        QVERIFY(test::placeSpoiledFile(reunion, test::Spoiled::Empty));
        const QString zip = goodArchive("Korvalt R");
        QVERIFY(!zip.isEmpty());
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        QVERIFY(window.database().isOpen());
        // Yes to closing the open windows, then the cause of the empty file.
        dialogs.expectMessage(MsgAnswer::Yes, "Будут закрыты все открытые окна.")
            .expectMessage(MsgAnswer::Ok, "Файл не является базой данных.\nВосстановите базу из архива.");
        // nX3R switches to Reunion.
        item(window, "nX3R")->trigger();
        QVERIFY(dialogs.allUsed());
        QVERIFY(!window.database().isOpen());
        // The switch left the empty file at 0 bytes; it did not write to it.
        QCOMPARE(QFileInfo(reunion).size(), 0);

        // The Reunion archive restores over the empty file, and its "Kept" shows in the menu.
        dialogs.expectFile(zip).expectMessage(MsgAnswer::Ok, "База данных успешно восстановлена.");
        item(window, "N17")->trigger();
        QVERIFY(dialogs.allUsed());
        QVERIFY(window.database().isOpen());
        QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Kept"}));
    }

    // A live file that may not be written or read is not replaced: the restore
    // says why and how to put it right, and once it is, the restore goes through.
    void restoreOverReadOnlyFileSaysSo_data()
    {
        // True refuses the data folder, false the live file.
        QTest::addColumn<bool>("folder");                // the folder refused, not the file
        // The permissions the refused file or folder keeps.
        QTest::addColumn<QFile::Permissions>("refused"); // what is left of the permissions
        // The box the start shows for the live file.
        QTest::addColumn<QString>("atStart");
        // Why the restore failed, after its common first line.
        QTest::addColumn<QString>("why");
        const QString damaged = QStringLiteral("Файл базы данных повреждён!\nВосстановите базу из архива.");
        const QString readOnly = QStringLiteral("Файл базы данных или его папка доступны только для чтения.\n"
                                                "Разрешите запись в файл базы данных и его папку и повторите "
                                                "попытку.");
        const QString unreadable = QStringLiteral("Нет прав на чтение файла базы данных.\n"
                                                  "Проверьте права доступа к файлу и его папке.");
        // Read and search for the owner: for a folder it can still be listed and entered, but
        // nothing can be made in it.
        const QFile::Permissions readable = QFile::ReadOwner | QFile::ExeOwner;
        QTest::newRow("file read-only") << false << readable << damaged << readOnly;
        QTest::newRow("folder read-only") << true << readable << damaged << readOnly;
        // No permissions left at all: the file can't even be read, so the start gives that reason
        // too.
        QTest::newRow("file may not be read") << false << QFile::Permissions() << unreadable << unreadable;
    }
    void restoreOverReadOnlyFileSaysSo()
    {
        QFETCH(bool, folder);
        QFETCH(QFile::Permissions, refused);
        QFETCH(QString, atStart);
        QFETCH(QString, why);
        // The live file is written over in the middle, so the start advises a restore.
        QVERIFY(placeLiveFile(test::Spoiled::Overwritten));
        const QString live = datastore::liveDatabasePath("Korvalt");
        // cleanPath drops the trailing slash of the data folder.
        const QString readOnly = folder ? QDir::cleanPath(datastore::dataDir("Korvalt")) : live;
        // Kept to undo the refusal mid-test and in the guard.
        const QFile::Permissions writable = QFile::permissions(readOnly);
        // Made before the permissions are taken away.
        const QString zip = goodArchive();
        QVERIFY(!zip.isEmpty());
        const QByteArray before = readBytes(live);
        QVERIFY(QFile::setPermissions(readOnly, refused));
        // Permissions come back on any exit, a failed check included.
        const auto writableAgain = qScopeGuard([&] { QFile::setPermissions(readOnly, writable); });
        test::ScriptedDialogs dialogs;
        {
            // The hold lasts for the window's whole life, both restores included.
            const test::HeldToPermissions held;
            QVERIFY(held.holds());
            dialogs.expectMessage(MsgAnswer::Ok, atStart);
            TMDI_Korvalt window;
            // After the refused restore the window opens the live file again and shows the start's
            // box a second time.
            dialogs.expectFile(zip)
                .expectMessage(MsgAnswer::Ok, "Не удалось восстановить базу из архива.\n" + why)
                .expectMessage(MsgAnswer::Ok, atStart);
            item(window, "N17")->trigger();
            QVERIFY(dialogs.allUsed());
            QVERIFY(!window.database().isOpen());
            // Once writes are allowed again, the next restore must go through.
            QVERIFY(QFile::setPermissions(readOnly, writable));
            // The refused restore left the live file's bytes as they were.
            QVERIFY(readBytes(live) == before);

            // The restore that now goes through puts the backup's "Kept" in place.
            dialogs.expectFile(zip).expectMessage(MsgAnswer::Ok, "База данных успешно восстановлена.");
            item(window, "N17")->trigger();
            QVERIFY(dialogs.allUsed());
            QVERIFY(window.database().isOpen());
            QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Kept"}));
        }
    }

    void restoreWhileDatabaseMissing()
    {
        // No live file is placed: only the first start is marked done, so the start reports the
        // database missing.
        settings::write(settings::MainFirstStartTC, false);
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, DatabaseMissing);
        TMDI_Korvalt window;
        // Without a database the archive item is off.
        QVERIFY(!item(window, "N16")->isEnabled());

        // The backup is built by hand here, in fixed fresh folders, rather than through
        // goodArchive.
        const QString source = test::freshDir("backup") + "/korvalt.mdb";
        QVERIFY(test::makeShellFixture(source, 14, {"Kept"}));
        Database backup(QStringLiteral("backup"));
        QVERIFY(backup.open(source));
        const archive::Result made = archive::createArchive(backup.handle(), test::freshDir("zips"),
                                                            "korvalt.mdb", QDateTime::currentDateTime());
        // The archive's detail is printed if it failed.
        QVERIFY2(made.ok, qPrintable(made.detail));
        // The backup's connection is closed before the restore.
        backup.close();

        dialogs.expectFile(made.archivePath)
            .expectMessage(MsgAnswer::Ok, "База данных успешно восстановлена.");
        item(window, "N17")->trigger();
        QVERIFY(dialogs.allUsed());
        // The items that need a database are on again after the restore.
        for (const char *name : {"N0", "N4", "N16"})
            QVERIFY2(item(window, name)->isEnabled(), name);
        QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Kept"}));
    }
};

KORVALT_TEST_MAIN(TestMainArchive)
#include "tst_mainarchive.moc"

// The database kept closed while files that belong beside it lie aside after a
// failed restore: for the rest of the run, and at every later start, which
// learns of them from the settings.

#include "KeptAsideTexts.h"
#include "MainWindowFixture.h"
#include "ShellFixture.h"
#include "StickyFolder.h"

#include "base/IniFile.h"
#include "shell/Archive.h"
#include "shell/KeptAside.h"
#include "shell/LiveFileHold.h"
#include "shell/MainKorvalt.h"
#include "support/FileSizeLimit.h"
#include "support/HeldToPermissions.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include <unistd.h>

using namespace korvalt;
using namespace korvalt::test::main_window;
using namespace korvalt::test::kept_texts;

namespace {

const QString LoggedComplex =
    QStringLiteral("INSERT INTO COMPLEX (ID_FABS, COMPLEX_NAME, COL_VO_FABRIC) VALUES (1, 'Logged', 1)");

const QString KeptClosedEn = QStringLiteral(
    "The database stays closed: opened without a file that belongs to it, it would lose data.");
const QString AdviceOneRu =
    QStringLiteral("Верните этому файлу прежнее имя и запустите программу снова. Если к "
                   "тому времени это имя свободно, программа вернёт файл сама.");
const QString AdviceOneEn =
    QStringLiteral("Give that file back its name, then start the program again. If its "
                   "name is free by then, the program puts the file back itself.");
const QString AdviceManyRu =
    QStringLiteral("Верните этим файлам прежние имена и запустите программу снова. Файл, "
                   "чьё имя к тому времени свободно, программа вернёт сама.");
const QString AdviceManyEn =
    QStringLiteral("Give these files back their names, then start the program again. "
                   "Where a name is free by then, the program puts the file back itself.");
const QString NotNotedRu =
    QStringLiteral("Записать это в файл настроек не удалось, и при следующем запуске "
                   "программа об этом не узнает: верните сохранённым файлам прежние имена "
                   "до того, как запустите её снова.");

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The Terran Conflict database after its first start, with a log beside it
// that holds lastWork, which the file lacks.
bool placeLiveWithLog(const QString &live, const QString &lastWork = QStringLiteral(
                                               "UPDATE RACES SET ENG = 'logged' WHERE ID_RACES = 2"))
{
    settings::write(settings::MainFirstStartTC, false);
    return QDir().mkpath(QFileInfo(live).absolutePath()) && test::placeLogLeft(live, lastWork);
}

// A good backup of several pieces, so that its copy goes on after the files
// beside the live one are moved aside.
QString largeArchive()
{
    const QString source = test::freshDir(test::uniqueName("large-backup")) + "/korvalt.mdb";
    if (!test::makeShellFixture(source, 14, {"Kept"}))
        return QString();
    Database backup(test::uniqueName("large-backup"));
    if (!backup.open(source))
        return QString();
    exec(backup.handle(), "INSERT INTO COMPLEX (ID_FABS, COMPLEX_NAME, COL_VO_FABRIC) "
                          "SELECT 1, 'Filler', 1 FROM RACES, RACES, RACES, RACES");
    if (QFileInfo(source).size() <= 4 * 64 * 1024)
        return QString();
    const archive::Result made =
        archive::createArchive(backup.handle(), test::freshDir(test::uniqueName("large-zip")), "korvalt.mdb",
                               QDateTime::currentDateTime());
    return made.ok ? made.archivePath : QString();
}

// Restores the large archive through the menu while, once the files beside live
// are moved aside, folders take the names of those with the given suffixes and
// the disk fills: the copy fails and those files can't be put back. False when
// that did not happen.
bool restoreThatKeeps(TMDI_Korvalt &window, const QString &live, const QStringList &suffixes,
                      const std::function<void()> &meddleMore = {})
{
    std::optional<test::FileSizeLimit> full;
    QTimer meddler;
    QObject::connect(&meddler, &QTimer::timeout, [&] {
        if (full)
            return;
        for (const QString &suffix : suffixes) {
            if (QFileInfo::exists(live + suffix))
                return;
        }
        for (const QString &suffix : suffixes) {
            if (!QDir().mkdir(live + suffix))
                return;
        }
        if (meddleMore)
            meddleMore();
        full.emplace(1024);
    });
    meddler.start(0);
    item(window, "N17")->trigger();
    meddler.stop();
    return full && full->holds();
}

// The failed restore's box as it starts.
QString restoreFailedText()
{
    return "Не удалось восстановить базу из архива.\nНе удалось записать файл базы данных.\nДиск заполнен.\n"
           "Файл: " +
           QDir::toNativeSeparators(datastore::liveDatabasePath("Korvalt")) + "\n" + KeptClosedRu;
}

// Where the box says the file that lay at path is kept.
QString keptAsIn(const QString &text, const QString &path, const QString &keptAs)
{
    const qsizetype from = text.indexOf(QDir::toNativeSeparators(path) + QLatin1Char(' '));
    if (from < 0)
        return QString();
    const qsizetype at = text.indexOf(keptAs, from) + keptAs.size();
    return text.mid(at, text.indexOf(QStringLiteral(".\n"), at) - at);
}

// The box's lines that name each file and where it is kept.
QString keptLines(const char *line, const QString &live, const QStringList &suffixes,
                  const QStringList &keptAs)
{
    QStringList lines;
    for (qsizetype i = 0; i < suffixes.size(); ++i)
        lines << QString::fromUtf8(line).arg(QDir::toNativeSeparators(live + suffixes.at(i)),
                                             QDir::toNativeSeparators(keptAs.at(i)));
    return lines.join(QLatin1Char('\n'));
}

const char *const KeptLineRu = "Файл %1 не удалось вернуть на место, он сохранён как %2.";
const char *const KeptLineEn = "The file %1 could not be put back; it is kept as %2.";

// The advice beside a changed file, with the folder where the kept files lie.
const QString ChangedOneEn = QStringLiteral(
    "The database file has changed since that file was kept (it was written, or replaced by a different "
    "file), "
    "so it no longer fits: it holds work the database file does not have, and given back its name it would "
    "damage the database. Move it out of the folder %1 or remove it, then start the program again: the "
    "database opens as it is now, without that work.");
const QString ChangedManyEn = QStringLiteral(
    "The database file has changed since these files were kept (it was written, or replaced by a different "
    "file), so they no longer fit: they hold work the database file does not have, and given back their "
    "names "
    "they would damage the database. Move them out of the folder %1 or remove them, then start the program "
    "again: the database opens as it is now, without that work.");

// A folder as the box names it.
QString shownFolder(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absolutePath());
}

// Moves the files with the given suffixes beside live under a restore's hidden
// names, as a restore does, and notes them as kept (or as a restore's under
// way); where each is kept now.
QStringList keepAside(const QString &live, const QStringList &suffixes, bool underWay = false)
{
    QStringList keptAs;
    datastore::KeptAside kept{datastore::liveFileStamp("Korvalt"), {}, underWay};
    for (const QString &suffix : suffixes) {
        const QString path = live + suffix;
        const QString hidden = QFileInfo(live).absolutePath() + "/." + QFileInfo(path).fileName() +
                               ".aside-Kept" + suffix.right(2);
        if (!QFile::rename(path, hidden))
            return {};
        keptAs << hidden;
        kept.files << archive::KeptFile{path, hidden, QString()};
    }
    return datastore::writeKeptAside("Korvalt", kept) ? keptAs : QStringList();
}

// Another program writes the database file, which has no log beside it now.
bool writeByAnother(const QString &live)
{
    Database other(test::uniqueName("other"));
    if (!other.open(live))
        return false;
    exec(other.handle(),
         "INSERT INTO COMPLEX (ID_FABS, COMPLEX_NAME, COL_VO_FABRIC) VALUES (1, 'Written', 1)");
    other.close();
    return true;
}

// Why the settings file refuses a note.
enum class Refusal {
    None,
    DiskFull, // the settings file is larger than the full disk lets a file grow
    ReadOnly, // its folder may not be written
};

} // namespace

Q_DECLARE_METATYPE(Refusal)

class TestMainKeptAside : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { test::resetProfile(); }

    // A file that lay beside the live one and that the failed restore can't put
    // back is named with where it is kept, and the database stays closed: the
    // file without it would show an older state and lose the rest at the first
    // write. The next start's sweep leaves it where it is and the database
    // closed; once its name is free, a start puts it back itself.
    void restoreKeepsWhatItCantPutBack()
    {
        const QString live = datastore::liveDatabasePath("Korvalt");
        QVERIFY(placeLiveWithLog(live));
        QVERIFY(test::overwriteHeader(live));
        const QByteArrayList before = test::filesAt(live);
        const QString zip = largeArchive();
        QVERIFY(!zip.isEmpty());
        const QString notADatabase = QStringLiteral("Файл не является базой данных.");
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, notADatabase);
        {
            TMDI_Korvalt window;
            dialogs.expectFile(zip).expectMessage(MsgAnswer::Ok, restoreFailedText());
            QVERIFY(restoreThatKeeps(window, live, {"-wal"}));
            QVERIFY(dialogs.allUsed());
            QVERIFY(dialogs.last().text.endsWith("\n" + AdviceOneRu));
            QVERIFY(!window.database().isOpen());
            for (const char *name : {"N0", "N4", "N16"})
                QVERIFY2(!item(window, name)->isEnabled(), name);
            QVERIFY(item(window, "N17")->isEnabled());
        }
        const QString text = dialogs.last().text;
        const QString keptAs = keptAsIn(text, live + "-wal", QStringLiteral("сохранён как "));
        QVERIFY2(keptAs.contains("/.korvalt.mdb-wal.aside-"), qPrintable(text));
        QCOMPARE(text, restoreFailedText() + "\n" + keptLines(KeptLineRu, live, {"-wal"}, {keptAs}) + "\n" +
                           AdviceOneRu);

        // Started again while its name is taken: the sweep leaves it.
        dialogs.expectMessage(MsgAnswer::Ok, KeptClosedRu);
        {
            TMDI_Korvalt window;
            QVERIFY(!window.database().isOpen());
        }
        QVERIFY(dialogs.allUsed());
        QVERIFY(QFileInfo(keptAs).isFile());
        QVERIFY(QDir().rmdir(live + "-wal"));
        dialogs.expectMessage(MsgAnswer::Ok, notADatabase);
        {
            TMDI_Korvalt window;
        }
        QVERIFY(dialogs.allUsed());
        QCOMPARE(test::filesAt(live), before);
    }

    // Once a restore could not put the log back, nothing of this run opens the
    // database without it: neither the language switch, nor the game switch
    // back, nor a restore over it (which would leave the log with no file to go
    // with). The other game works; once the log has its name again, the next
    // start opens the database with the log's work in it.
    void databaseKeptClosedStaysClosed()
    {
        const QString live = datastore::liveDatabasePath("Korvalt");
        QVERIFY(placeLiveWithLog(live, LoggedComplex));
        QVERIFY(test::placeLiveFixture("Korvalt R", 3, {"Beta"}));
        const QString zip = largeArchive();
        QVERIFY(!zip.isEmpty());
        test::ScriptedDialogs dialogs;
        QString keptAs;
        {
            // Another program holds the file at the start, and lets go of it.
            auto held = std::make_unique<archive::ExclusiveHold>(live);
            QCOMPARE(held->state(), archive::ExclusiveHold::State::Held);
            dialogs.expectMessage(MsgAnswer::Ok, "Файл базы данных занят другой программой.");
            TMDI_Korvalt window;
            registerProbes(window);
            held.reset();
            QVERIFY(dialogs.allUsed());

            dialogs.expectFile(zip).expectMessage(MsgAnswer::Ok, restoreFailedText());
            QVERIFY(restoreThatKeeps(window, live, {"-wal"}));
            QVERIFY(dialogs.allUsed());
            keptAs = keptAsIn(dialogs.last().text, live + "-wal", QStringLiteral("сохранён как "));
            QVERIFY2(keptAs.contains("/.korvalt.mdb-wal.aside-"), qPrintable(dialogs.last().text));
            const QByteArrayList kept = test::filesAt(live) << readBytes(keptAs);

            const QString keptClosed =
                KeptClosedEn + "\n" + keptLines(KeptLineEn, live, {"-wal"}, {keptAs}) + "\n" + AdviceOneEn;
            const auto staysClosed = [&] {
                QVERIFY(!window.database().isOpen());
                for (const char *name : {"N0", "N4", "N16"})
                    QVERIFY2(!item(window, name)->isEnabled(), name);
                QVERIFY(item(window, "N17")->isEnabled());
                QCOMPARE(dialogs.last().text, keptClosed);
                QCOMPARE(dialogs.last().caption, QString("Error!"));
                QCOMPARE(dialogs.last().icon, MsgIcon::Error);
                QCOMPARE(test::filesAt(live) << readBytes(keptAs), kept);
            };
            dialogs.expectMessage(MsgAnswer::Yes, "Будут закрыты все открытые окна.")
                .expectMessage(MsgAnswer::Ok, keptClosed);
            item(window, "nEnglish")->trigger();
            QVERIFY(dialogs.allUsed());
            staysClosed();
            if (QTest::currentTestFailed())
                return;

            dialogs.expectMessage(MsgAnswer::Yes, "All open windows will be closed.");
            item(window, "nX3R")->trigger();
            QVERIFY(dialogs.allUsed());
            QVERIFY(window.database().isOpen());
            QVERIFY(item(window, "N0")->isEnabled());
            QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Beta"}));

            dialogs.expectMessage(MsgAnswer::Yes, "All open windows will be closed.")
                .expectMessage(MsgAnswer::Ok, keptClosed);
            item(window, "nX3TC")->trigger();
            QVERIFY(dialogs.allUsed());
            staysClosed();
            if (QTest::currentTestFailed())
                return;

            // The restore asks for no archive.
            dialogs.expectMessage(MsgAnswer::Ok, "A restore from an archive would replace it");
            item(window, "N17")->trigger();
            QVERIFY(dialogs.allUsed());
            QCOMPARE(dialogs.fileRequests().size(), 1);
            QVERIFY(!window.database().isOpen());
            QVERIFY(!item(window, "N0")->isEnabled());
            QCOMPARE(test::filesAt(live) << readBytes(keptAs), kept);
        }

        QVERIFY(QDir().rmdir(live + "-wal"));
        QVERIFY(QFile::rename(keptAs, live + "-wal"));
        {
            TMDI_Korvalt window;
            QVERIFY(window.database().isOpen());
            QVERIFY(item(window, "N0")->isEnabled());
            QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Alpha", "Logged"}));
        }
        QVERIFY(dialogs.allUsed());
        QCOMPARE(QDir(datastore::dataDir("Korvalt")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"korvalt.mdb"});
    }

    // The main window exited and started anew over the same profile: while the
    // log and its index lie aside the database stays closed with the same box;
    // once they have their names again (given by the user, or by the start
    // itself where the names are free) it opens with the log's work, and
    // nothing is left beside the file nor in the settings. A settings file that
    // refuses the note is told in the restore's box, and noted as soon as it
    // takes it.
    void keptClosedAcrossRestart_data()
    {
        QTest::addColumn<Refusal>("refusal");
        QTest::addColumn<bool>("userRenames");
        QTest::newRow("noted, the user gives the names back") << Refusal::None << true;
        QTest::newRow("noted, the start puts them back") << Refusal::None << false;
        QTest::newRow("settings on a full disk") << Refusal::DiskFull << false;
        QTest::newRow("settings folder read-only") << Refusal::ReadOnly << true;
    }
    void keptClosedAcrossRestart()
    {
        QFETCH(Refusal, refusal);
        QFETCH(bool, userRenames);
        const QString live = datastore::liveDatabasePath("Korvalt");
        QVERIFY(placeLiveWithLog(live, LoggedComplex));
        const QString zip = largeArchive();
        QVERIFY(!zip.isEmpty());
        if (refusal == Refusal::DiskFull)
            QVERIFY(IniFile(settings::filePath()).writeString("NOTES", "PADDING", QString(2048, 'x')));
        const QString settingsFolder = QFileInfo(settings::filePath()).absolutePath();
        const QFile::Permissions writable = QFile::permissions(settingsFolder);
        const auto writableAgain = qScopeGuard([&] { QFile::setPermissions(settingsFolder, writable); });
        const QStringList sides{"-wal", "-shm"};
        test::ScriptedDialogs dialogs;
        QStringList keptAs;
        QByteArrayList kept;
        const auto filesNow = [&] {
            QByteArrayList files = test::filesAt(live);
            for (const QString &path : std::as_const(keptAs))
                files << readBytes(path);
            return files;
        };
        QString keptClosed;
        {
            auto held = std::make_unique<archive::ExclusiveHold>(live);
            QCOMPARE(held->state(), archive::ExclusiveHold::State::Held);
            dialogs.expectMessage(MsgAnswer::Ok, "Файл базы данных занят другой программой.");
            TMDI_Korvalt window;
            held.reset();
            QVERIFY(dialogs.allUsed());

            dialogs.expectFile(zip).expectMessage(MsgAnswer::Ok, restoreFailedText());
            {
                // Read-only once the restore has noted the files and moved them.
                std::optional<test::HeldToPermissions> heldTo;
                if (refusal == Refusal::ReadOnly) {
                    heldTo.emplace();
                    QVERIFY(heldTo->holds());
                }
                QVERIFY(restoreThatKeeps(window, live, sides, [&] {
                    if (refusal == Refusal::ReadOnly)
                        QFile::setPermissions(settingsFolder, QFile::ReadOwner | QFile::ExeOwner);
                }));
                QVERIFY(QFile::setPermissions(settingsFolder, writable));
            }
            QVERIFY(dialogs.allUsed());
            const QString text = dialogs.last().text;
            for (const QString &side : sides)
                keptAs << keptAsIn(text, live + side, QStringLiteral("сохранён как "));
            QVERIFY2(keptAs.at(0).contains("/.korvalt.mdb-wal.aside-"), qPrintable(text));
            QVERIFY2(keptAs.at(1).contains("/.korvalt.mdb-shm.aside-"), qPrintable(text));
            QString expected =
                restoreFailedText() + "\n" + keptLines(KeptLineRu, live, sides, keptAs) + "\n" + AdviceManyRu;
            // The settings file refused, and why.
            if (refusal != Refusal::None)
                expected += "\n" + NotNotedRu + "\n" +
                            (refusal == Refusal::DiskFull ? "Диск заполнен."
                                                          : "Нет прав на запись файла или его папки.") +
                            "\nФайл: " + QDir::toNativeSeparators(settings::filePath());
            QCOMPARE(text, expected);
            // Refused, the note the restore made before the moves stays.
            const datastore::KeptAside noted = datastore::readKeptAside("Korvalt");
            QCOMPARE(noted.files.size(), 2);
            QCOMPARE(noted.underWay, refusal != Refusal::None);
            kept = filesNow();

            // The next opening notes it once the settings take it.
            keptClosed =
                KeptClosedEn + "\n" + keptLines(KeptLineEn, live, sides, keptAs) + "\n" + AdviceManyEn;
            dialogs.expectMessage(MsgAnswer::Yes, "Будут закрыты все открытые окна.")
                .expectMessage(MsgAnswer::Ok, keptClosed);
            item(window, "nEnglish")->trigger();
            QVERIFY(dialogs.allUsed());
            QCOMPARE(dialogs.last().text, keptClosed);
            QCOMPARE(datastore::readKeptAside("Korvalt").files.size(), 2);
            QCOMPARE(filesNow(), kept);
            QVERIFY(window.close());
        }

        // Started again before the names are given back: closed, with the same box.
        dialogs.expectMessage(MsgAnswer::Ok, keptClosed);
        {
            TMDI_Korvalt window;
            QVERIFY(dialogs.allUsed());
            QCOMPARE(dialogs.last().text, keptClosed);
            QCOMPARE(dialogs.last().caption, QString("Error!"));
            QCOMPARE(dialogs.last().icon, MsgIcon::Error);
            QVERIFY(!window.database().isOpen());
            for (const char *name : {"N0", "N4", "N16"})
                QVERIFY2(!item(window, name)->isEnabled(), name);
            QVERIFY(item(window, "N17")->isEnabled());

            // The restore asks for no archive.
            const QString restoreRefused =
                KeptClosedEn +
                "\nA restore from an archive would replace it, and those files could never be put back.\n" +
                keptLines(KeptLineEn, live, sides, keptAs) + "\n" + AdviceManyEn;
            dialogs.expectMessage(MsgAnswer::Ok, restoreRefused);
            item(window, "N17")->trigger();
            QVERIFY(dialogs.allUsed());
            QCOMPARE(dialogs.last().text, restoreRefused);
            QCOMPARE(dialogs.fileRequests().size(), 1);
            QVERIFY(!window.database().isOpen());
            QVERIFY(window.close());
        }
        QCOMPARE(filesNow(), kept);

        const qsizetype boxes = dialogs.shown().size();
        for (qsizetype i = 0; i < sides.size(); ++i) {
            QVERIFY(QDir().rmdir(live + sides.at(i)));
            if (userRenames)
                QVERIFY(QFile::rename(keptAs.at(i), live + sides.at(i)));
        }
        {
            TMDI_Korvalt window;
            QVERIFY(window.database().isOpen());
            QVERIFY(item(window, "N0")->isEnabled());
            QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Alpha", "Logged"}));
            QVERIFY(window.close());
        }
        QCOMPARE(dialogs.shown().size(), boxes);
        QCOMPARE(mainKey("KEPTASIDE_TC"), QString());
        QCOMPARE(QDir(datastore::dataDir("Korvalt")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"korvalt.mdb"});
    }
    // Kept beside a file written or replaced since: the box says so, in the
    // interface language, and advises only moving them away; followed, that
    // advice opens the file as it is now, with no box.
    void keptBesideAChangedFile_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QString>("language");
        QTest::newRow("written, Russian") << false << "RUS";
        QTest::newRow("replaced by the shipped file, English") << true << "ENG";
    }
    void keptBesideAChangedFile()
    {
        QFETCH(bool, replaced);
        QFETCH(QString, language);
        settings::write(settings::MainUserInterface, language);
        const QString live = datastore::liveDatabasePath("Korvalt");
        QVERIFY(placeLiveWithLog(live, LoggedComplex));
        const QStringList sides{"-wal", "-shm"};
        const QStringList keptAs = keepAside(live, sides);
        QCOMPARE(keptAs.size(), 2);
        if (replaced)
            QVERIFY(QFile::remove(live) && test::copyShippedDatabase("korvalt.mdb", live));
        else
            QVERIFY(writeByAnother(live));

        const bool russian = language == "RUS";
        const QString expected = (russian ? KeptClosedRu : KeptClosedEn) + "\n" +
                                 keptLines(russian ? KeptLineRu : KeptLineEn, live, sides, keptAs) + "\n" +
                                 (russian ? ChangedManyRu : ChangedManyEn).arg(shownFolder(live));
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, expected);
        {
            TMDI_Korvalt window;
            QVERIFY(dialogs.allUsed());
            QCOMPARE(dialogs.last().text, expected);
            QVERIFY(!window.database().isOpen());
        }
        QCOMPARE(datastore::readKeptAside("Korvalt").files.size(), 2);

        const QString away = test::freshDir(test::uniqueName("away"));
        for (const QString &path : keptAs)
            QVERIFY(QFile::rename(path, away + "/" + QFileInfo(path).fileName()));
        const qsizetype boxes = dialogs.shown().size();
        {
            TMDI_Korvalt window;
            QVERIFY(window.database().isOpen());
            if (!replaced)
                QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Alpha", "Written"}));
            QVERIFY(window.close());
        }
        QCOMPARE(dialogs.shown().size(), boxes);
        QVERIFY(datastore::readKeptAside("Korvalt").isEmpty());
    }

    // Beside a database file that can't be read nothing tells whether the kept
    // files belong to it: the box says so, and does not advise giving them
    // their names back, which would play them into a file they may not fit.
    void keptBesideAnUnreadableFile()
    {
        settings::write(settings::MainUserInterface, QStringLiteral("ENG"));
        const QString live = datastore::liveDatabasePath("Korvalt");
        QVERIFY(placeLiveWithLog(live, LoggedComplex));
        const QStringList sides{"-wal", "-shm"};
        const QStringList keptAs = keepAside(live, sides);
        QCOMPARE(keptAs.size(), 2);
        const QFile::Permissions readable = QFile::permissions(live);
        QVERIFY(QFile::setPermissions(live, QFile::WriteOwner));
        const auto readableAgain = qScopeGuard([&] { QFile::setPermissions(live, readable); });

        const QString expected =
            KeptClosedEn + "\n" + keptLines(KeptLineEn, live, sides, keptAs) + "\n" +
            "The database file can't be read, so it can't be told whether the kept files belong to it. "
            "Allow reading the database file and its folder, then start the program again: while the "
            "kept files still fit it, the program puts them back itself.";
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, expected);
        {
            const test::HeldToPermissions heldTo;
            QVERIFY(heldTo.holds());
            TMDI_Korvalt window;
            QVERIFY(dialogs.allUsed());
            QCOMPARE(dialogs.last().text, expected);
            QVERIFY(!window.database().isOpen());
        }
        for (const QString &path : keptAs)
            QVERIFY(QFileInfo::exists(path));
        QCOMPARE(datastore::readKeptAside("Korvalt").files.size(), 2);
    }

    // An identical copy of the database put in its place (`cp -p` and `mv`, a
    // home folder laid back from a backup, a sync tool) is the same file: the
    // log kept aside at a start, or by a restore cut short after it moved the
    // log, goes back beside it, and the next start opens the log's work, with
    // no box.
    void identicalCopyKeepsItsLog_data()
    {
        QTest::addColumn<bool>("underWay");
        QTest::addColumn<bool>("keepTime");
        QTest::newRow("kept at a start, the copy with the file's times") << false << true;
        QTest::newRow("kept at a start, the copy with times of its own") << false << false;
        QTest::newRow("restore cut short, the copy with the file's times") << true << true;
        QTest::newRow("restore cut short, the copy with times of its own") << true << false;
    }
    void identicalCopyKeepsItsLog()
    {
        QFETCH(bool, underWay);
        QFETCH(bool, keepTime);
        const QString live = datastore::liveDatabasePath("Korvalt");
        QVERIFY(placeLiveWithLog(live, LoggedComplex));
        const QStringList sides{"-wal", "-shm"};
        const QStringList keptAs = keepAside(live, sides, underWay);
        QCOMPARE(keptAs.size(), 2);
        test::ScriptedDialogs dialogs;
        if (!underWay) {
            // A start that finds the log's name taken keeps it aside, and puts
            // back its index.
            QVERIFY(QDir().mkdir(live + "-wal"));
            const QString box = KeptClosedRu + "\n" +
                                keptLines(KeptLineRu, live, {"-wal"}, {keptAs.first()}) + "\n" + AdviceOneRu;
            dialogs.expectMessage(MsgAnswer::Ok, box);
            {
                TMDI_Korvalt window;
                QVERIFY(!window.database().isOpen());
            }
            QVERIFY(dialogs.allUsed());
            QCOMPARE(dialogs.last().text, box);
            QCOMPARE(datastore::readKeptAside("Korvalt").files.size(), 1);
            QVERIFY(QDir().rmdir(live + "-wal"));
        }
        QVERIFY(test::copyInPlace(live, keepTime));
        {
            TMDI_Korvalt window;
            QVERIFY(window.database().isOpen());
            QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Alpha", "Logged"}));
            QVERIFY(window.close());
        }
        QCOMPARE(dialogs.shown().size(), underWay ? 0 : 1);
        QVERIFY(datastore::readKeptAside("Korvalt").isEmpty());
        QCOMPARE(QDir(datastore::dataDir("Korvalt")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"korvalt.mdb"});
    }

    // The database a link at its path leads elsewhere: its log lies beside the
    // link's target, and so are the files kept aside. Beside a changed file the
    // box names that folder as the one to move them out of, not the data folder.
    void keptBesideALinkedFile_data()
    {
        QTest::addColumn<QStringList>("sides");
        QTest::addColumn<QString>("language");
        QTest::newRow("the log, Russian") << QStringList{"-wal"} << "RUS";
        QTest::newRow("the log and its index, English") << QStringList{"-wal", "-shm"} << "ENG";
    }
    void keptBesideALinkedFile()
    {
        QFETCH(QStringList, sides);
        QFETCH(QString, language);
        settings::write(settings::MainUserInterface, language);
        const QString live = datastore::liveDatabasePath("Korvalt");
        const QString target = test::freshDir(test::uniqueName("elsewhere")) + "/x3tc.sqlite";
        QVERIFY(placeLiveWithLog(target, LoggedComplex));
        QVERIFY(QDir().mkpath(QFileInfo(live).absolutePath()) && QFile::link(target, live));
        const QStringList keptAs = keepAside(target, sides);
        QCOMPARE(keptAs.size(), sides.size());
        QVERIFY(writeByAnother(live));

        const bool russian = language == "RUS";
        const bool one = sides.size() == 1;
        const QString advice =
            russian ? (one ? ChangedOneRu : ChangedManyRu) : (one ? ChangedOneEn : ChangedManyEn);
        const QString expected = (russian ? KeptClosedRu : KeptClosedEn) + "\n" +
                                 keptLines(russian ? KeptLineRu : KeptLineEn, target, sides, keptAs) + "\n" +
                                 advice.arg(shownFolder(target));
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, expected);
        {
            TMDI_Korvalt window;
            QVERIFY(!window.database().isOpen());
        }
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().text, expected);
        QVERIFY(!expected.contains(QDir::toNativeSeparators(datastore::dataDir("Korvalt"))));
    }

    // A restore's files that a start found beside the old file and could not
    // put back are kept like any other: a later change of the file does not
    // drop them, it only changes the advice.
    void cutShortNotPutBackStaysKept()
    {
        settings::write(settings::MainUserInterface, QStringLiteral("ENG"));
        const QString live = datastore::liveDatabasePath("Korvalt");
        QVERIFY(placeLiveWithLog(live, LoggedComplex));
        const QStringList keptAs = keepAside(live, {"-wal"}, true);
        QCOMPARE(keptAs.size(), 1);
        QVERIFY(QDir().mkdir(live + "-wal"));
        const QString lines = keptLines(KeptLineEn, live, {"-wal"}, keptAs);
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, KeptClosedEn + "\n" + lines + "\n" + AdviceOneEn);
        {
            TMDI_Korvalt window;
            QVERIFY(!window.database().isOpen());
        }
        QVERIFY(dialogs.allUsed());
        QVERIFY(!datastore::readKeptAside("Korvalt").underWay);

        QVERIFY(QDir().rmdir(live + "-wal"));
        QVERIFY(writeByAnother(live));
        dialogs.expectMessage(MsgAnswer::Ok,
                              KeptClosedEn + "\n" + lines + "\n" + ChangedOneEn.arg(shownFolder(live)));
        {
            TMDI_Korvalt window;
            QVERIFY(!window.database().isOpen());
        }
        QVERIFY(dialogs.allUsed());
        QVERIFY(QFileInfo(keptAs.first()).isFile());
    }

    // Only a plain file at a hidden name is one the program moved aside: a
    // folder or a link found there is left where it is, never given the log's
    // name.
    void onlyItsOwnFilesPutBack_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("a folder") << false;
        QTest::newRow("a link to a log") << true;
    }
    void onlyItsOwnFilesPutBack()
    {
        QFETCH(bool, link);
        const QString live = datastore::liveDatabasePath("Korvalt");
        QVERIFY(placeLiveWithLog(live, LoggedComplex));
        const QStringList keptAs = keepAside(live, {"-wal"});
        QCOMPARE(keptAs.size(), 1);
        const QString log = test::freshDir(test::uniqueName("log")) + "/log";
        QVERIFY(QFile::rename(keptAs.first(), log));
        const QByteArray logBytes = readBytes(log);
        if (link)
            QVERIFY(QFile::link(log, keptAs.first()));
        else
            QVERIFY(QDir().mkdir(keptAs.first()));
        test::ScriptedDialogs dialogs;
        {
            TMDI_Korvalt window;
            QVERIFY(window.database().isOpen());
            QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Alpha"}));
            QVERIFY(window.close());
        }
        QVERIFY(dialogs.shown().isEmpty());
        QCOMPARE(QFileInfo(keptAs.first()).isSymLink(), link);
        QCOMPARE(QFileInfo(keptAs.first()).isDir(), !link);
        QCOMPARE(readBytes(log), logBytes);
        QVERIFY(datastore::readKeptAside("Korvalt").isEmpty());
    }

    // A restore cut short while it writes the new file (the program killed, the
    // power gone) leaves the log and its index aside: the next start puts them
    // back beside the old file and opens it with the log's work. Cut short once
    // the new file is in place, they are the replaced file's: the next start
    // opens the new file and leaves them where they are.
    void restoreCutShort_data()
    {
        QTest::addColumn<bool>("newFileInPlace");
        QTest::newRow("while the new file is written") << false;
        QTest::newRow("once the new file is in place") << true;
    }
    void restoreCutShort()
    {
        QFETCH(bool, newFileInPlace);
        const QString live = datastore::liveDatabasePath("Korvalt");
        const QString dataDir = datastore::dataDir("Korvalt");
        QVERIFY(placeLiveWithLog(live, LoggedComplex));
        const QString zip = largeArchive();
        QVERIFY(!zip.isEmpty());
        // What the disk holds when the program dies in the middle of the copy:
        // the files linked, so that each stays the very file it was.
        const QString cutDir = test::freshDir(test::uniqueName("cut-short"));
        QStringList cutFiles;
        QByteArray settingsAtCut;
        const auto cutShort = [&] {
            if (!cutFiles.isEmpty() || QFileInfo::exists(live + "-wal"))
                return;
            settingsAtCut = readBytes(settings::filePath());
            cutFiles = QDir(dataDir).entryList(QDir::Files | QDir::Hidden);
            for (const QString &name : std::as_const(cutFiles))
                QVERIFY(::link(QFile::encodeName(dataDir + name).constData(),
                               QFile::encodeName(cutDir + "/" + name).constData()) == 0);
        };
        test::ScriptedDialogs dialogs;
        {
            auto held = std::make_unique<archive::ExclusiveHold>(live);
            QCOMPARE(held->state(), archive::ExclusiveHold::State::Held);
            dialogs.expectMessage(MsgAnswer::Ok, "Файл базы данных занят другой программой.");
            TMDI_Korvalt window;
            held.reset();
            dialogs.expectFile(zip).expectMessage(MsgAnswer::Ok, "База данных успешно восстановлена.");
            QTimer cut;
            QObject::connect(&cut, &QTimer::timeout, cutShort);
            cut.start(0);
            item(window, "N17")->trigger();
            cut.stop();
            QVERIFY(dialogs.allUsed());
            QVERIFY(window.database().isOpen());
            QVERIFY(datastore::readKeptAside("Korvalt").isEmpty());
            QVERIFY(window.close());
        }
        QVERIFY2(settingsAtCut.contains("\nKEPTASIDE_TC=restoring "), settingsAtCut.constData());
        QVERIFY(cutFiles.contains("korvalt.mdb"));
        QCOMPARE(cutFiles.filter(".aside-").size(), 2);

        // Put back as the cut left the disk.
        for (const QString &name : QDir(dataDir).entryList(QDir::Files | QDir::Hidden)) {
            if (!newFileInPlace)
                QVERIFY(QFile::remove(dataDir + name));
        }
        QStringList left{"korvalt.mdb"};
        for (const QString &name : std::as_const(cutFiles)) {
            if (newFileInPlace && !name.contains(".aside-"))
                continue;
            QVERIFY(QFile::rename(cutDir + "/" + name, dataDir + name));
            if (newFileInPlace)
                left << name;
        }
        {
            QFile file(settings::filePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(settingsAtCut), settingsAtCut.size());
        }
        const qsizetype boxes = dialogs.shown().size();
        {
            TMDI_Korvalt window;
            QVERIFY(window.database().isOpen());
            QCOMPARE(captions(window.findChild<QMenu *>("N14")),
                     newFileInPlace ? QStringList({"Filler", "Kept"}) : QStringList({"Alpha", "Logged"}));
            QVERIFY(window.close());
        }
        QCOMPARE(dialogs.shown().size(), boxes);
        QVERIFY(datastore::readKeptAside("Korvalt").isEmpty());
        left.sort();
        QCOMPARE(QDir(dataDir).entryList(QDir::Files | QDir::Hidden, QDir::Name), left);
    }

    // Starting again from the shipped database, as the help says: the program
    // closed, the live file moved away (with what lies beside it, or with a
    // log of another database left behind) and the first-start flag set. The
    // copy the next start makes holds the shipped data only: a log left
    // behind is never played into it but kept under its hidden orphan name,
    // byte for byte. A copy put beside that log by hand gets it played in.
    void startAgainFromTheShippedDatabase_data()
    {
        QTest::addColumn<bool>("sidesMoved");
        QTest::addColumn<bool>("flagLineRemoved");
        QTest::newRow("the file moved with its side files") << true << false;
        QTest::newRow("a log of another file left behind") << false << false;
        QTest::newRow("the flag's line removed, a log left behind") << false << true;
    }
    void startAgainFromTheShippedDatabase()
    {
        QFETCH(bool, sidesMoved);
        QFETCH(bool, flagLineRemoved);
        const QString live = datastore::liveDatabasePath("Korvalt");
        const QString dataDir = datastore::dataDir("Korvalt");
        // A log of another database, whose work makes a table of its own.
        const QString other = test::freshDir(test::uniqueName("other")) + "/korvalt.mdb";
        QVERIFY(test::placeLogLeft(other, "CREATE TABLE STRAY (X INTEGER)"));
        const QStringList sides{"-wal", "-shm"};
        const auto placeStrayLog = [&] {
            for (const QString &suffix : sides) {
                QFile::remove(live + suffix);
                if (!QFile::copy(other + suffix, live + suffix))
                    return false;
            }
            return true;
        };
        const auto strayTables = [](const QSqlDatabase &db) {
            return scalar(db, "SELECT count(*) FROM sqlite_master WHERE name = 'STRAY'").toInt();
        };
        test::ScriptedDialogs dialogs;
        {
            TMDI_Korvalt window; // the first start
            QVERIFY(window.database().isOpen());
            window.close();
        }
        QVERIFY(!settings::read(settings::MainFirstStartTC));

        // A copy of the shipped file put in the data folder by hand, beside
        // that log: SQLite plays the log into it.
        QVERIFY(QFile::remove(live) && QFile::copy(datastore::pristineDatabasePath("Korvalt"), live));
        QVERIFY(QFile::setPermissions(live, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(placeStrayLog());
        {
            TMDI_Korvalt window;
            QVERIFY(window.database().isOpen());
            QCOMPARE(strayTables(window.database()), 1);
            window.close();
        }

        // The help's way: the program closed, the file moved away, the flag set.
        QVERIFY(placeStrayLog());
        const QByteArray strayLog = readBytes(live + "-wal");
        const QString away = test::freshDir(test::uniqueName("away"));
        QVERIFY(QFile::rename(live, away + "/korvalt.mdb"));
        if (sidesMoved) {
            for (const QString &suffix : sides)
                QVERIFY(QFile::rename(live + suffix, away + "/korvalt.mdb" + suffix));
        }
        if (flagLineRemoved) {
            QFile ini(settings::filePath());
            QVERIFY(ini.open(QIODevice::ReadOnly));
            QByteArrayList lines = ini.readAll().split('\n');
            ini.close();
            const qsizetype before = lines.size();
            lines.removeIf([](const QByteArray &line) { return line.startsWith("FIRSTSTART_TC="); });
            QCOMPARE(lines.size(), before - 1);
            QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(ini.write(lines.join('\n')) > 0);
        } else {
            QVERIFY(settings::write(settings::MainFirstStartTC, true));
        }
        {
            TMDI_Korvalt window;
            QVERIFY(window.database().isOpen());
            QCOMPARE(strayTables(window.database()), 0);
            window.close();
        }
        QVERIFY(dialogs.shown().isEmpty());
        Database check(test::uniqueName("check"));
        QVERIFY(check.open(live));
        QCOMPARE(strayTables(check.handle()), 0);
        QCOMPARE(textOrEmpty(scalar(check.handle(), "PRAGMA quick_check")), QString("ok"));
        check.close();
        const QStringList kept =
            QDir(dataDir).entryList({".korvalt.mdb-wal.orphan-*"}, QDir::Files | QDir::Hidden);
        QCOMPARE(kept.size(), sidesMoved ? 0 : 1);
        if (!sidesMoved)
            QCOMPARE(readBytes(dataDir + kept.first()), strayLog);
    }

    // A log of a database that is gone, which the first start can't move out
    // of the way (a folder where only its owner may rename it): no copy is
    // made rather than one the log is played into, the box says so and names
    // the file; once the way is clear, the next start copies.
    void firstStartWithALogInTheWay()
    {
        if (::geteuid() != 0)
            QSKIP("Giving a file to another user takes root.");
        const QString live = datastore::liveDatabasePath("Korvalt");
        QVERIFY(QDir().mkpath(datastore::dataDir("Korvalt")));
        const QByteArray log("the last work of a file moved away");
        QVERIFY(test::placeOthersFileInStickyFolder(live + "-wal", log));
        const QByteArray folder = QFile::encodeName(QFileInfo(live).absolutePath());
        const auto giveBack = qScopeGuard([&] { ::chown(folder.constData(), 0, 0); });
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, QDir::toNativeSeparators(live));
        {
            const test::NoOwnerOverride held;
            QVERIFY(held.holds());
            TMDI_Korvalt window;
            QVERIFY(!window.database().isOpen());
        }
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.last().icon, MsgIcon::Error);
        QVERIFY(!QFileInfo::exists(live));
        QCOMPARE(readBytes(live + "-wal"), log);
        QVERIFY(settings::read(settings::MainFirstStartTC));

        QVERIFY(::chown(folder.constData(), 0, 0) == 0);
        {
            TMDI_Korvalt window;
            QVERIFY(window.database().isOpen());
            window.close();
        }
        QCOMPARE(dialogs.shown().size(), 1);
        QVERIFY(!QFileInfo::exists(live + "-wal"));
    }
};

KORVALT_TEST_MAIN(TestMainKeptAside)
#include "tst_mainkeptaside.moc"

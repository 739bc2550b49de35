#include "ShellFixture.h"
#include "StickyFolder.h"

#include "base/IniFile.h"
#include "base/LanguageFile.h"
#include "base/LayoutReset.h"
#include "base/Paths.h"
#include "base/SafeWrite.h"
#include "planner/ComplexNames.h"
#include "planner/ComplexReport.h"
#include "shell/KeptAside.h"
#include "shell/LiveFileHold.h"
#include "support/FileSizeLimit.h"
#include "support/HeldToPermissions.h"
#include "support/TestEnv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QUrl>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace korvalt;
using test::readBytes;
using test::writeBytes;

Q_DECLARE_METATYPE(korvalt::datastore::StartFault)

namespace {

// Every entry of dir, hidden ones too: a link by what it holds, as written, a
// file by its bytes.
QStringList entriesOf(const QString &dir)
{
    QStringList entries;
    for (const QString &name : QDir(dir).entryList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString path = dir + "/" + name;
        char target[4096];
        const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
        entries << (length >= 0               ? name + " -> " + QFile::decodeName(QByteArray(target, length))
                    : QFileInfo(path).isDir() ? name + "/"
                                              : name + ": " + QString::fromLatin1(readBytes(path).toHex()));
    }
    return entries;
}

} // namespace

class TestDataStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { test::resetProfile(); }

    void gameVariant_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("variant");
        QTest::newRow("terran conflict") << "Korvalt"
                                         << "Korvalt";
        QTest::newRow("reunion") << "Korvalt R"
                                 << "Korvalt R";
        QTest::newRow("letter case") << "korvalt r"
                                     << "Korvalt";
        QTest::newRow("other") << "X3"
                               << "Korvalt";
    }
    void gameVariant()
    {
        QFETCH(QString, stored);
        QFETCH(QString, variant);
        settings::write(settings::MainGame, stored);
        QCOMPARE(datastore::readGameVariant(), variant);
    }

    void folders()
    {
        const QString base = GetLocalAppDataDir();
        QCOMPARE(datastore::dataDir("Korvalt"), base + "/Korvalt/");
        QCOMPARE(datastore::dataDir("Korvalt R"), base + "/Korvalt R/");
        QCOMPARE(datastore::saveDir("Korvalt R"), base + "/Korvalt R/Save/");
        QCOMPARE(datastore::liveDatabasePath("Korvalt R"), base + "/Korvalt R/korvaltr.mdb");
        QCOMPARE(datastore::liveDatabasePath("Korvalt"), base + "/Korvalt/korvalt.mdb");
    }

    void firstStartCopiesOnce()
    {
        const QString live = datastore::liveDatabasePath("Korvalt R");
        QVERIFY(datastore::firstStartCopy("Korvalt R"));
        QVERIFY(QFileInfo(live).isFile());
        QVERIFY(QFileInfo(datastore::saveDir("Korvalt R")).isDir());
        QCOMPARE(IniFile(settings::filePath()).readString("MAIN", "FIRSTSTART_R", ""), QString("0"));
        QVERIFY(!IniFile(settings::filePath()).hasKey("MAIN", "FIRSTSTART_TC"));
        // The flag is down: a deleted live file is not copied again.
        QVERIFY(QFile::remove(live));
        QVERIFY(!datastore::firstStartCopy("Korvalt R"));
        QVERIFY(!QFileInfo::exists(live));
    }

    void firstStartKeepsExistingFile()
    {
        const QString live = datastore::liveDatabasePath("Korvalt");
        QDir().mkpath(datastore::dataDir("Korvalt"));
        QFile file(live);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("user data");
        file.close();
        QVERIFY(!datastore::firstStartCopy("Korvalt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("user data"));
        QVERIFY(!settings::read(settings::MainFirstStartTC));
    }

    // A first start that put no live file in place keeps its flag up, so that the
    // next start copies again, and says why.
    void firstStartFailureKeepsFlag_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<datastore::StartFault>("fault");
        // The system's cause in the box, in the interface language: none where
        // nothing was refused.
        QTest::addColumn<QString>("cause");
        QTest::newRow("data folder is a file") << "folder-file" << datastore::StartFault::FolderNotMade
                                               << "На месте папки или папки на пути к ней находится файл.";
        QTest::newRow("live path is a folder") << "live-folder" << datastore::StartFault::NotAFile << "";
        QTest::newRow("no shipped database") << "no-pristine" << datastore::StartFault::PristineMissing << "";
        QTest::newRow("disk full") << "full" << datastore::StartFault::CopyFailed << "Диск заполнен.";
        // The file named is the one the copy was refused in, where the link leads.
        QTest::newRow("disk full, through a link")
            << "full-linked" << datastore::StartFault::CopyFailed << "Диск заполнен.";
    }
    void firstStartFailureKeepsFlag()
    {
        QFETCH(QString, setup);
        QFETCH(datastore::StartFault, fault);
        QFETCH(QString, cause);
        const QString folder = QDir::cleanPath(datastore::dataDir("Korvalt"));
        const QString live = datastore::liveDatabasePath("Korvalt");
        const QString programFolder = programDir();
        QString refused = setup == "folder-file" ? folder : live;
        if (setup == "folder-file") {
            QVERIFY(QDir().mkpath(GetLocalAppDataDir()));
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else if (setup == "live-folder") {
            QVERIFY(QDir().mkpath(live));
        } else if (setup == "no-pristine") {
            setProgramDir(test::freshDir("empty-program"));
        } else if (setup == "full-linked") {
            refused = QDir(test::freshDir("linked-full")).canonicalPath() + "/mine.mdb";
            QVERIFY(QDir().mkpath(folder) && QFile::link(refused, live));
        }
        datastore::StartFailure failure;
        bool copied = true;
        {
            const test::FileSizeLimit full(setup.startsWith("full") ? 4096 : RLIM_INFINITY);
            copied = datastore::firstStartCopy("Korvalt", &failure);
        }
        setProgramDir(programFolder);
        QVERIFY(!copied);
        QCOMPARE(failure.fault, fault);
        QVERIFY(!failure.path.isEmpty());
        QVERIFY(!failure.details.isEmpty());
        const QString text = datastore::startFailureText(failure, "RUS");
        if (fault == datastore::StartFault::FolderNotMade || fault == datastore::StartFault::CopyFailed) {
            QCOMPARE(failure.path, refused);
            QVERIFY2(text.endsWith(QDir::toNativeSeparators(refused)), qPrintable(text));
        }
        // Right below what failed.
        if (!cause.isEmpty())
            QCOMPARE(text.split('\n').value(1), cause);
        QVERIFY(settings::read(settings::MainFirstStartTC));
        QVERIFY(!QFileInfo(live).isFile());
        // Once the cause is gone the next call copies.
        QFile::remove(folder);
        QDir(live).removeRecursively();
        QVERIFY(datastore::firstStartCopy("Korvalt", &failure));
        QVERIFY(QFileInfo(live).isFile());
        QVERIFY(!settings::read(settings::MainFirstStartTC));
    }

    // A copy cut by a full disk would open as a damaged database: none is left,
    // and the flag stays up so that the next start copies again.
    void firstStartOnFullDiskLeavesNoCopy()
    {
        const QString live = datastore::liveDatabasePath("Korvalt");
        bool copied = true;
        {
            const test::FileSizeLimit full(4096);
            QVERIFY(full.holds());
            copied = datastore::firstStartCopy("Korvalt");
        }
        QVERIFY(!copied);
        QVERIFY(!QFileInfo::exists(live));
        QCOMPARE(QDir(datastore::dataDir("Korvalt")).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(settings::read(settings::MainFirstStartTC));
    }

    // A live file that is a link to nowhere yet: the copy goes where it points.
    void firstStartFillsLinkTarget()
    {
        const QString live = datastore::liveDatabasePath("Korvalt");
        const QString target = test::freshDir("linked-live") + "/mine.mdb";
        QVERIFY(QDir().mkpath(datastore::dataDir("Korvalt")));
        QVERIFY(QFile::link(target, live));
        QVERIFY(datastore::firstStartCopy("Korvalt"));
        QVERIFY(QFileInfo(live).isSymLink());
        QFile copy(target);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QVERIFY(copy.read(16).startsWith("SQLite format 3"));
    }

    // A live file that is a link into a folder closed to writing: that folder,
    // where the copy is made, is named, not the data folder.
    void firstStartNamesTheFolderTheLinkLeadsTo()
    {
        const QString live = datastore::liveDatabasePath("Korvalt");
        const QString closed = QDir(test::freshDir("linked-closed")).canonicalPath();
        QVERIFY(QDir().mkpath(datastore::dataDir("Korvalt")));
        QVERIFY(QFile::link(closed + "/mine.mdb", live));
        const QFile::Permissions open = QFile::permissions(closed);
        QVERIFY(QFile::setPermissions(closed, QFile::ReadOwner | QFile::ExeOwner));
        const auto reopen = qScopeGuard([&] { QFile::setPermissions(closed, open); });
        datastore::StartFailure failure;
        {
            const test::HeldToPermissions heldTo;
            QVERIFY(heldTo.holds());
            QVERIFY(!datastore::firstStartCopy("Korvalt", &failure));
        }
        QCOMPARE(failure.fault, datastore::StartFault::FolderNotWritable);
        QCOMPARE(failure.path, closed);
        QVERIFY(QFileInfo(live).isSymLink());
    }

    // What a crashed writer left beside a live file that is gone belongs to no
    // database any more: it is not played into the fresh copy, but kept aside,
    // as it may hold the last work of a file moved away without it.
    void firstStartIgnoresOrphanLeftovers_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("journal") << "-journal";
        QTest::newRow("write-ahead log") << "-wal";
    }
    void firstStartIgnoresOrphanLeftovers()
    {
        QFETCH(QString, suffix);
        const QString live = datastore::liveDatabasePath("Korvalt");
        QVERIFY(QDir().mkpath(datastore::dataDir("Korvalt")));
        const QString old = test::freshDir("old-live") + "/korvalt.mdb";
        QVERIFY(QFile::copy(datastore::pristineDatabasePath("Korvalt"), old));
        QVERIFY(QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner));
        int races = 0;
        {
            Database db(QStringLiteral("old"));
            QVERIFY(db.open(old));
            races = intOr0(scalar(db.handle(), "SELECT count(*) FROM RACES"));
            QVERIFY(races > 1);
            exec(db.handle(), "DELETE FROM RACES");
            // The journal keeps the old, empty page; the log the new one of one race.
            if (suffix == "-wal") {
                exec(db.handle(), "PRAGMA journal_mode = WAL");
                exec(db.handle(), "PRAGMA wal_autocheckpoint = 0");
            } else {
                exec(db.handle(), "PRAGMA synchronous = OFF");
                exec(db.handle(), "BEGIN");
            }
            exec(db.handle(), "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (1, 'a', 'a')");
            QVERIFY(QFile::copy(old + suffix, live + suffix));
            if (suffix == "-journal")
                exec(db.handle(), "ROLLBACK");
        }
        QFile left(live + suffix);
        QVERIFY(left.open(QIODevice::ReadOnly));
        const QByteArray leftBytes = left.readAll();
        left.close();
        QVERIFY(!leftBytes.isEmpty());
        // An empty one holds nothing to keep.
        const QString emptyOne = live + (suffix == "-wal" ? "-shm" : "-wal");
        QFile empty(emptyOne);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();

        QVERIFY(datastore::firstStartCopy("Korvalt"));
        QVERIFY(!QFileInfo::exists(live + suffix));
        QVERIFY(!QFileInfo::exists(emptyOne));
        const QStringList kept =
            QDir(datastore::dataDir("Korvalt"))
                .entryList({".korvalt.mdb" + suffix + ".orphan-*"}, QDir::Files | QDir::Hidden);
        QCOMPARE(kept.size(), 1);
        QFile keptFile(QDir(datastore::dataDir("Korvalt")).filePath(kept.first()));
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        QCOMPARE(keptFile.readAll(), leftBytes);
        Database copy(QStringLiteral("copy"));
        QVERIFY(copy.open(live));
        QCOMPARE(textOrEmpty(scalar(copy.handle(), "PRAGMA quick_check")), QString("ok"));
        QCOMPARE(intOr0(scalar(copy.handle(), "SELECT count(*) FROM RACES")), races);
    }

    // Each of the three files SQLite may leave beside a database that is gone,
    // found at a first start: an empty one holds nothing and is removed; any
    // other is kept beside under its hidden orphan name, byte for byte, and the
    // copy gets none of it.
    void firstStartBesideAnOrphan_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("empty");
        for (const char *suffix : {"-journal", "-wal", "-shm"}) {
            QTest::addRow("%s, empty", suffix) << QString::fromLatin1(suffix) << true;
            QTest::addRow("%s, with bytes", suffix) << QString::fromLatin1(suffix) << false;
        }
    }
    void firstStartBesideAnOrphan()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, empty);
        const QString live = datastore::liveDatabasePath("Korvalt");
        const QString dir = datastore::dataDir("Korvalt");
        QVERIFY(QDir().mkpath(dir));
        QByteArray bytes;
        for (int i = 0; !empty && i < 5000; ++i)
            bytes += char(i * 7);
        QVERIFY(writeBytes(live + suffix, bytes));

        QVERIFY(datastore::firstStartCopy("Korvalt"));
        QVERIFY(!QFileInfo::exists(live + suffix));
        const QStringList kept =
            QDir(dir).entryList({".korvalt.mdb" + suffix + ".orphan-*"}, QDir::Files | QDir::Hidden);
        QCOMPARE(kept.size(), empty ? 0 : 1);
        if (!empty) {
            QVERIFY(QRegularExpression("^\\.korvalt\\.mdb" + suffix + "\\.orphan-[A-Za-z0-9]{6}$")
                        .match(kept.first())
                        .hasMatch());
            QCOMPARE(readBytes(dir + kept.first()), bytes);
        }
        QCOMPARE(readBytes(live), readBytes(datastore::pristineDatabasePath("Korvalt")));
        QVERIFY(!settings::read(settings::MainFirstStartTC));
        // Nothing of the program's sweeps takes it.
        datastore::removeStaleTemporaryFiles();
        QCOMPARE(QDir(dir).entryList({".korvalt.mdb" + suffix + ".orphan-*"}, QDir::Files | QDir::Hidden),
                 kept);
    }

    // One that can't be moved out of the way (a folder where only its owner
    // may rename it, as /tmp): no copy is made rather than one it would be
    // played into, the failure says where, and the flag stays for the next
    // start, which copies once the way is clear.
    void firstStartWithAnOrphanInTheWay_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("empty");
        QTest::newRow("a log") << "-wal" << false;
        QTest::newRow("an empty journal") << "-journal" << true;
        QTest::newRow("an index") << "-shm" << false;
    }
    void firstStartWithAnOrphanInTheWay()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, empty);
        if (::geteuid() != 0)
            QSKIP("Giving a file to another user takes root.");
        const QString live = datastore::liveDatabasePath("Korvalt");
        const QString dir = datastore::dataDir("Korvalt");
        QVERIFY(QDir().mkpath(dir));
        const QByteArray bytes = empty ? QByteArray() : QByteArray("the last work of a file moved away");
        QVERIFY(test::placeOthersFileInStickyFolder(live + suffix, bytes));
        const QByteArray folder = QFile::encodeName(QDir::cleanPath(dir));
        const auto giveBack = qScopeGuard([&] { ::chown(folder.constData(), 0, 0); });

        datastore::StartFailure failure;
        {
            const test::NoOwnerOverride held;
            QVERIFY(held.holds());
            QVERIFY(!datastore::firstStartCopy("Korvalt", &failure));
        }
        QVERIFY(failure);
        QCOMPARE(failure.path, live);
        QVERIFY(datastore::startFailureText(failure, "ENG").contains(QDir::toNativeSeparators(live)));
        QVERIFY(!QFileInfo::exists(live));
        QCOMPARE(readBytes(live + suffix), bytes);
        QVERIFY(settings::read(settings::MainFirstStartTC));

        QVERIFY(::chown(folder.constData(), 0, 0) == 0);
        QVERIFY(datastore::firstStartCopy("Korvalt"));
        QVERIFY(!QFileInfo::exists(live + suffix));
        QCOMPARE(readBytes(live), readBytes(datastore::pristineDatabasePath("Korvalt")));
    }

    // A log left beside a missing file in a data folder the user may not
    // write can't be moved aside: that is what the user can change, and what
    // the failure says.
    void orphanLogInAFolderClosedToWriting()
    {
        const QString folder = QDir::cleanPath(datastore::dataDir("Korvalt"));
        const QString live = datastore::liveDatabasePath("Korvalt");
        QVERIFY(QDir().mkpath(datastore::saveDir("Korvalt")));
        QVERIFY(writeBytes(live + "-wal", "log"));
        const QFile::Permissions writable = QFile::permissions(folder);
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        datastore::StartFailure failure;
        bool copied = true;
        {
            const test::HeldToPermissions heldTo;
            QVERIFY(heldTo.holds());
            copied = datastore::firstStartCopy("Korvalt", &failure);
        }
        QVERIFY(QFile::setPermissions(folder, writable));
        QVERIFY(!copied);
        QCOMPARE(failure.fault, datastore::StartFault::FolderNotWritable);
        QCOMPARE(failure.path, folder);
        QVERIFY(datastore::startFailureText(failure, "ENG")
                    .startsWith("The game's data folder can't be written, so the database was not copied."));
        QCOMPARE(readBytes(live + "-wal"), QByteArray("log"));
        QVERIFY(settings::read(settings::MainFirstStartTC));
    }

    // A failed opening is told as what SQLite said it was. Its LOCKED is the
    // program's own statements in conflict on its one connection: no other
    // program to close.
    void openFailureTold_data()
    {
        QTest::addColumn<int>("sqliteCode");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("own statements locked")
            << 6 << "RUS"
            << "Базу данных не удалось открыть: программа ещё не закончила другую работу с ней.\n"
               "Закройте программу и запустите её снова.";
        QTest::newRow("own statements locked, english")
            << 6 << "ENG"
            << "The database could not be opened: the program's own work on it was still under way.\n"
               "Close the program and start it again.";
        QTest::newRow("another program")
            << 5 << "RUS"
            << "Файл базы данных занят другой программой.\nЗакройте ту программу и повторите попытку.";
    }
    void openFailureTold()
    {
        QFETCH(int, sqliteCode);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        const QString live = datastore::liveDatabasePath("Korvalt");
        const datastore::StartFailure failure = datastore::openFailure(
            live, DbError(QStringLiteral("database table is locked"), dbCauseOfCode(sqliteCode)));
        const QString text = datastore::startFailureText(failure, language);
        QCOMPARE(text, expected + "\n\n" + (language == "ENG" ? "File: " : "Файл: ") +
                           QDir::toNativeSeparators(live));
        QCOMPARE(failure.details, QString("database table is locked"));
    }

    void menuQueries()
    {
        const QString path = test::freshDir("menus") + "/db.mdb";
        QVERIFY(test::makeShellFixture(path, 14, {"free", "Beta", "FREE", "alpha", "Beta", "A&B"}));
        Database db(QStringLiteral("menus"));
        QVERIFY(db.open(path));

        const auto russian = datastore::raceMenuItems(db.handle(), "RUS");
        QCOMPARE(int(russian.size()), 12);
        QCOMPARE(russian.front().id, 1);
        QCOMPARE(russian.back().id, 14);
        QCOMPARE(russian.back().name, QString("Раса 14"));
        for (const auto &race : russian)
            QVERIFY(race.id != 12 && race.id != 13);
        QCOMPARE(datastore::raceMenuItems(db.handle(), "ENG").front().name, QString("Race 1"));
        // Any code but "ENG" reads the Russian column.
        QCOMPARE(datastore::raceMenuItems(db.handle(), "DEU").front().name, QString("Раса 1"));

        // "free" in any letter case is the working complex, never a saved one.
        QCOMPARE(korvalt::planner::savedComplexNames(db.handle()), QStringList({"A&B", "alpha", "Beta"}));
    }

    void layoutResetValues()
    {
        QCOMPARE(layout::resetValue(settings::MinesPanNameWidth), 280);
        QCOMPARE(settings::MinesPanNameWidth.defaultValue, 240);
        int count = 0;
        for (const char *section : {"frmCalc", "frmFabs", "frmMines", "frmComplex"})
            count += int(layout::resetValues(section).size());
        QCOMPARE(count, 18);
        QVERIFY(layout::resetValues("MAIN").empty());
    }
    // At the start, Documents and the game's data folder both links to one folder
    // (disk/real), and the report and the database in it relative links with ".."
    // (../store/X3report.txt, ../store/korvalt.mdb), which lead from where the
    // links really lie, to disk/store. What a write or a restore cut short left
    // beside the files they lead to goes; a file of that name in the "store"
    // folder beside Documents or the data folder, where the written paths would
    // lead, is not the program's and stays.
    void startCleanUpFollowsLinksFromWhereTheyLie()
    {
        const QString root = QDir(test::freshDir("start-layout")).canonicalPath();
        QVERIFY(QDir().mkpath(root + "/disk/real") && QDir().mkpath(root + "/disk/store"));
        const QString documents = documentsDir();
        QVERIFY(QFile::rename(documents, documents + "-was"));
        const auto putBack = qScopeGuard([&] {
            QFile::remove(documents);
            QFile::rename(documents + "-was", documents);
        });
        QVERIFY(QFile::link(root + "/disk/real", documents));
        QVERIFY(QFile::link("../store/X3report.txt", root + "/disk/real/X3report.txt"));
        const QString dataDir = QDir::cleanPath(datastore::dataDir("Korvalt"));
        QVERIFY(QDir().mkpath(QFileInfo(dataDir).path()));
        QVERIFY(QFile::link(root + "/disk/real", dataDir));
        QVERIFY(QFile::link("../store/korvalt.mdb", root + "/disk/real/korvalt.mdb"));
        QVERIFY(test::makeShellFixture(root + "/disk/store/korvalt.mdb", 1, {}));

        const QStringList leftovers{".X3report.txt.korvalt-write-Ab3dE9", ".korvalt.mdb.korvalt-write-Ab3dE9",
                                    ".korvalt.mdb.restore-Ab3dE9"};
        const QString homeStore = QFileInfo(documents).path() + "/store";
        const QString dataStore = QFileInfo(dataDir).path() + "/store";
        QVERIFY(QDir().mkpath(homeStore) && QDir().mkpath(dataStore));
        for (const QString &name : leftovers) {
            QVERIFY(writeBytes(root + "/disk/store/" + name, "cut short"));
            QVERIFY(writeBytes(homeStore + "/" + name, "someone else's"));
            QVERIFY(writeBytes(dataStore + "/" + name, "someone else's"));
        }
        datastore::removeStaleTemporaryFiles();
        for (const QString &name : leftovers) {
            QVERIFY2(!QFileInfo::exists(root + "/disk/store/" + name), qPrintable(name));
            QCOMPARE(readBytes(homeStore + "/" + name), QByteArray("someone else's"));
            QCOMPARE(readBytes(dataStore + "/" + name), QByteArray("someone else's"));
        }
        QVERIFY(QFileInfo(root + "/disk/store/korvalt.mdb").isFile());
        QVERIFY(QFileInfo(documents).isSymLink() && QFileInfo(dataDir).isSymLink());
    }

    // The settings file a relative link whose target passes a linked folder
    // and then "..": the settings are written to the file it leads to, the
    // link stays, and no file appears where the target read as written leads.
    void settingsWrittenThroughALink()
    {
        const QString root = QDir(test::freshDir("settings-layout")).canonicalPath();
        QVERIFY(QDir().mkpath(root + "/disk/real") && QDir().mkpath(root + "/disk/store"));
        const QString data = QFileInfo(settings::filePath()).path();
        QVERIFY(QFile::link(root + "/disk/real", data + "/linked"));
        QVERIFY(QFile::link("linked/../store/settings.ini", settings::filePath()));
        const QString target = root + "/disk/store/settings.ini";
        QVERIFY(writeBytes(target, "[MAIN]\r\nGAME=Korvalt\r\n"));

        QVERIFY(settings::write(settings::MainGame, QStringLiteral("Korvalt R")));
        QVERIFY(readBytes(target).contains("Korvalt R"));
        QCOMPARE(settings::read(settings::MainGame), QStringLiteral("Korvalt R"));
        QVERIFY(QFileInfo(settings::filePath()).isSymLink());
        QVERIFY(!QFileInfo::exists(data + "/store"));
        QCOMPARE(QDir(root + "/disk/store").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"settings.ini"});
    }

    // Links in a loop at the path of the settings file, a game's database or
    // the report: refused as the system refuses them, and left as they are with
    // what lies beside them. Nothing is copied, moved aside, swept or written in
    // their place; the settings are the defaults, and a save says nothing more
    // than the start did; a database is said to be such a link, and how to
    // mend it, in both languages.
    void loopLeftAsItIs_data()
    {
        QTest::addColumn<QString>("file"); // "settings", a game or "report"
        QTest::addColumn<bool>("firstStart");
        QTest::newRow("settings") << "settings" << false;
        QTest::newRow("Terran Conflict, first start") << "Korvalt" << true;
        QTest::newRow("Terran Conflict") << "Korvalt" << false;
        QTest::newRow("Reunion, first start") << "Korvalt R" << true;
        QTest::newRow("Reunion") << "Korvalt R" << false;
        QTest::newRow("report") << "report" << false;
    }
    void loopLeftAsItIs()
    {
        QFETCH(QString, file);
        QFETCH(bool, firstStart);
        const bool game = file.startsWith("Korvalt");
        const QString path = file == "settings" ? settings::filePath()
                             : file == "report" ? joinPath(documentsDir(), "X3report.txt")
                                                : datastore::liveDatabasePath(file);
        const QString folder = QFileInfo(path).path();
        const settings::BoolKey &flag =
            isReunion(file) ? settings::MainFirstStartR : settings::MainFirstStartTC;
        QVERIFY(QDir().mkpath(folder));
        if (game) {
            QVERIFY(settings::write(flag, firstStart));
            QVERIFY(QDir().mkpath(datastore::saveDir(file)));
            // A crash's journal and log beside it: not the program's to move.
            QVERIFY(writeBytes(path + "-journal", "journal") && writeBytes(path + "-wal", "log"));
        }
        QVERIFY(QFile::link("loopb", path));
        QVERIFY(QFile::link(QFileInfo(path).fileName(), folder + "/loopb"));
        const QStringList before = entriesOf(folder);

        datastore::removeStaleTemporaryFiles();
        QCOMPARE(entriesOf(folder), before);
        if (file == "settings") {
            QVERIFY(settings::checkFileAtStart());
            QCOMPARE(settings::read(settings::MainGame), QString("Korvalt"));
            QVERIFY(!settings::write(settings::MainGame, QStringLiteral("Korvalt R")));
            settings::Save save;
            QVERIFY(settings::write(settings::MainLeft, 10));
            QVERIFY(!save.finish());
            QCOMPARE(settings::read(settings::MainLeft), 0);
        } else if (file == "report") {
            int code = 0;
            QVERIFY(!planner::writeReportFile(path, "report", nullptr, &code));
            QCOMPARE(code, ELOOP);
        } else {
            datastore::StartFailure failure;
            QVERIFY(!datastore::firstStartCopy(file, &failure));
            if (!firstStart) {
                QCOMPARE(failure.fault, datastore::StartFault::None);
                Database db(test::uniqueName("looped"));
                failure = datastore::openLiveDatabase(db, path);
                QVERIFY(!db.isOpen());
            }
            QCOMPARE(failure.fault, datastore::StartFault::LinkLoop);
            QCOMPARE(failure.path, path);
            QCOMPARE(failure.details, QString::fromLocal8Bit(std::strerror(ELOOP)));
            QCOMPARE(settings::read(flag), firstStart);
            for (const QString &language : {QString("RUS"), QString("ENG")}) {
                const LanguageFile lf(language);
                const QString text = datastore::startFailureText(failure, language);
                for (const char *key : {"msg150", "msg152"})
                    QVERIFY2(text.contains(lf.text("MDI_START", key)), qPrintable(text));
                QVERIFY2(text.contains(QDir::toNativeSeparators(path)), qPrintable(text));
            }
        }
        QCOMPARE(entriesOf(folder), before);
    }
};

KORVALT_TEST_MAIN(TestDataStore)
#include "tst_datastore.moc"

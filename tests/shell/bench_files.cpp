// Not a test: how long the program's own file work takes on the shipped Terran
// Conflict database, beside a bare reference measured in the same run:
//   - restore of a backup (header and size checks, integrity check, the live file
//     held, written whole) beside libzip's plain extraction of the same entry
//     into a file that is then renamed over the live one;
//   - archive of the open database (a consistent copy, then zipped) beside
//     libzip zipping the database file as it lies;
//   - one settings value written into a settings file of the usual size beside a
//     plain QSaveFile write of the same bytes;
//   - the start's opening of the live database (opened, its tables checked
//     before and after the upgrade) beside a plain SQLite open that reads the
//     schema;
//   - the check every opening makes first, whether files a failed restore kept
//     aside hold the database closed (nothing kept: the record read, nothing
//     written), beside one plain settings read;
//   - the same check with a log kept aside whose name a folder holds (the
//     record read, the database file compared with the one it was kept from,
//     nothing put back), beside a plain read of the database file;
//   - what tells one database file from another, taken of a 64 MiB file, beside
//     a plain read of that file.
// Each is run 15 times; the median and the spread (first to third quartile) are
// printed. Run by hand: build-dir/tests/bench_files   (offscreen)

#include "base/Database.h"
#include "base/IniFile.h"
#include "base/Schema.h"
#include "base/Settings.h"
#include "shell/Archive.h"
#include "shell/DataStore.h"
#include "shell/KeptAside.h"
#include "shell/LiveFileHold.h"
#include "support/TestEnv.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>
#include <QTextStream>

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace korvalt;

namespace {

constexpr int Runs = 15;
const QString DbName = QStringLiteral("korvalt.mdb");

struct Spread
{
    double median = 0, low = 0, high = 0;
};

Spread measure(const std::function<void()> &work)
{
    std::vector<double> ms;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return Spread{ms[ms.size() / 2], ms[ms.size() / 4], ms[ms.size() * 3 / 4]};
}

void report(QTextStream &out, const char *what, const Spread &ours, const Spread &bare)
{
    out << QStringLiteral("%1: %2 ms (%3-%4), bare %5 ms (%6-%7), ratio %8\n")
               .arg(QLatin1String(what))
               .arg(ours.median, 0, 'f', 2)
               .arg(ours.low, 0, 'f', 2)
               .arg(ours.high, 0, 'f', 2)
               .arg(bare.median, 0, 'f', 2)
               .arg(bare.low, 0, 'f', 2)
               .arg(bare.high, 0, 'f', 2)
               .arg(ours.median / bare.median, 0, 'f', 2);
    out.flush();
}

bool must(bool ok, const char *what)
{
    if (!ok)
        std::fprintf(stderr, "bench_files: %s failed\n", what);
    return ok;
}

// libzip's plain extraction of the entry into a file, renamed over target.
void bareExtract(const QString &zipPath, const QString &target)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code);
    zip_file_t *entry = zip_fopen(archive, DbName.toUtf8().constData(), 0);
    const QString scratch = target + QStringLiteral(".bare");
    QFile out(scratch);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (zip_int64_t read; (read = zip_fread(entry, buffer.data(), buffer.size())) > 0;)
        out.write(buffer.constData(), read);
    out.close();
    zip_fclose(entry);
    zip_discard(archive);
    std::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(target).constData());
}

// libzip zipping the file as it lies, fastest deflate as our archive.
void bareZip(const QString &file, const QString &zipPath)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    zip_source_t *source = zip_source_file(archive, QFile::encodeName(file).constData(), 0, -1);
    const zip_int64_t index = zip_file_add(archive, DbName.toUtf8().constData(), source, ZIP_FL_OVERWRITE);
    zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    zip_close(archive);
}

// A settings file of the usual size: the main window's keys, the planner's and
// the editors' sizes, a few hundred bytes in all.
QByteArray usualSettings()
{
    QByteArray text = "[MAIN]\nLEFT=120\nTOP=80\nWIDTH=1235\nHEIGHT=726\nWINDOWSTATE=NORMAL\n"
                      "USERINTERFACE=RUS\nGAME=Korvalt\nFIRSTSTART_TC=0\nFIRSTSTART_R=0\n";
    for (const char *section : {"frmCalc", "frmComplex", "frmFabs", "frmMines"}) {
        text += QByteArray("\n[") + section + "]\n";
        for (int i = 0; i < 8; ++i)
            text += "Key" + QByteArray::number(i) + "_Width=" + QByteArray::number(200 + i) + "\n";
    }
    return text;
}

// The file read whole in pieces, as a plain reference.
void bareRead(const QString &path)
{
    QFile in(path);
    in.open(QIODevice::ReadOnly);
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    while (in.read(buffer.data(), buffer.size()) > 0) {
    }
}

} // namespace

int main(int argc, char *argv[])
{
    test::prepareEnvironment();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);

    const QString dir = test::freshDir(QStringLiteral("bench"));
    const QString dataDir = dir + QStringLiteral("/data");
    const QString saveDir = dataDir + QStringLiteral("/Save");
    QDir().mkpath(saveDir);
    const QString live = dataDir + QLatin1Char('/') + DbName;
    if (!must(test::copyShippedDatabase(DbName, live), "copy of the shipped database"))
        return 1;
    out << "database: " << QFileInfo(live).size() << " bytes\n";

    // One backup to restore from, made by the program itself.
    QString backup;
    {
        Database db(QStringLiteral("bench-archive"));
        if (!must(db.open(live), "open"))
            return 1;
        const QDateTime when(QDate(2024, 2, 7), QTime(18, 5));
        const archive::Result made = archive::createArchive(db.handle(), saveDir, DbName, when);
        if (!must(made.ok, "archive"))
            return 1;
        backup = made.archivePath;

        const Spread ours = measure([&] { archive::createArchive(db.handle(), saveDir, DbName, when); });
        const QString bareZipPath = dir + QStringLiteral("/bare.zip");
        const Spread bare = measure([&] { bareZip(live, bareZipPath); });
        report(out, "archive", ours, bare);
        db.close();
    }

    const Spread restoreOurs = measure([&] {
        const archive::Result restored = archive::restoreArchive(backup, dataDir, DbName);
        must(restored.ok, "restore");
    });
    const Spread restoreBare = measure([&] { bareExtract(backup, live); });
    report(out, "restore", restoreOurs, restoreBare);

    const QString iniPath = dir + QStringLiteral("/Z3Uzuraz.ini");
    const QByteArray settings = usualSettings();
    {
        QFile file(iniPath);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(settings);
    }
    int value = 0;
    const Spread iniOurs = measure([&] {
        IniFile ini(iniPath);
        must(ini.writeInteger(QStringLiteral("MAIN"), QStringLiteral("LEFT"), 100 + ++value),
             "settings write");
    });
    const Spread iniBare = measure([&] {
        QFile in(iniPath);
        in.open(QIODevice::ReadOnly);
        const QByteArray bytes = in.readAll();
        QSaveFile save(iniPath);
        save.open(QIODevice::WriteOnly);
        save.write(bytes);
        save.commit();
    });
    report(out, "settings value", iniOurs, iniBare);

    // Each opening on a fresh connection, as the start and every switch have.
    int opening = 0;
    const Spread openOurs = measure([&] {
        Database db(QStringLiteral("bench-open-%1").arg(++opening));
        must(!datastore::openLiveDatabase(db, live), "opening");
    });
    const Spread openBare = measure([&] {
        const QString name = QStringLiteral("bench-bare-%1").arg(++opening);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(live);
            db.open();
            QSqlQuery query(db);
            query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            query.next();
            query = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    report(out, "opening", openOurs, openBare);

    const QString game = QStringLiteral("Korvalt");
    const Spread keptOurs = measure([&] {
        const datastore::KeptAside kept = datastore::readKeptAside(game);
        must(kept.isEmpty() && datastore::writeKeptAside(game, kept), "kept-aside check");
    });
    const Spread keptBare = measure([] { settings::read(settings::MainGame); });
    report(out, "kept-aside check", keptOurs, keptBare);

    // The clean-up every start makes, beside a bare listing of the data folder.
    QDir().mkpath(datastore::saveDir(game));
    must(test::copyShippedDatabase(DbName, datastore::liveDatabasePath(game)), "game database");
    const Spread sweepOurs = measure([] { datastore::removeStaleTemporaryFiles(); });
    const QString gameDir = datastore::dataDir(game);
    const Spread sweepBare = measure([&] { QDir(gameDir).entryInfoList(QDir::Files | QDir::Hidden); });
    report(out, "start-up clean-up", sweepOurs, sweepBare);

    // A log kept aside that can't go back: its name is held by a folder.
    const QString gameLive = datastore::liveDatabasePath(game);
    const QString keptLog = gameDir + QStringLiteral("/.korvalt.mdb-wal.aside-Bench1");
    {
        QFile log(keptLog);
        log.open(QIODevice::WriteOnly | QIODevice::Truncate);
        log.write(QByteArray(4096, 'w'));
    }
    QDir().mkpath(gameLive + QStringLiteral("-wal"));
    const datastore::KeptAside noted{
        datastore::liveFileStamp(game),
        {archive::KeptFile{gameLive + QStringLiteral("-wal"), keptLog, QString()}}};
    must(datastore::writeKeptAside(game, noted), "kept-aside note");
    const Spread settleOurs = measure([&] {
        const datastore::KeptAside kept = datastore::readKeptAside(game);
        const datastore::KeptAside left = datastore::settleKeptAside(game, kept);
        must(left.files.size() == 1 && !left.changed && datastore::writeKeptAside(game, left),
             "kept-aside check with a file kept");
    });
    const Spread settleBare = measure([&] { bareRead(gameLive); });
    report(out, "kept-aside check, a file kept", settleOurs, settleBare);

    const QString large = dir + QStringLiteral("/large.bin");
    {
        QFile file(large);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        const QByteArray piece(1024 * 1024, 'x');
        for (int i = 0; i < 64; ++i)
            file.write(piece);
    }
    const Spread stampOurs = measure([&] { archive::fileStamp(large); });
    const Spread stampBare = measure([&] { bareRead(large); });
    report(out, "stamp of 64 MiB", stampOurs, stampBare);
    return 0;
}

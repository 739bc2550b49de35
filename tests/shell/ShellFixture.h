#pragma once

// Small databases and profiles for the shell's tests.

#include "base/Database.h"
#include "base/Game.h"
#include "base/Schema.h"
#include "base/Settings.h"
#include "shell/DataStore.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>

namespace korvalt::test {

// A file's bytes; "missing" when it can't be read, which no file here holds.
inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Races 1..races ("Race N" / "Раса N", race 5 with an "&" in its name) and the
// COMPLEX rows of the given complex names, one row per name.
inline bool makeShellFixture(const QString &path, int races, const QStringList &complexes,
                             schema::Version version = schema::Version::Current)
{
    if (!schema::createDatabaseFile(path, version))
        return false;
    Database db(QStringLiteral("shell-fixture"));
    if (!db.open(path))
        return false;
    for (int id = 1; id <= races; ++id) {
        const QString eng = id == 5 ? QStringLiteral("Boron & Co") : QStringLiteral("Race %1").arg(id);
        const QString rus = id == 5 ? QStringLiteral("Бороны & Ко") : QStringLiteral("Раса %1").arg(id);
        exec(db.handle(), "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (?, ?, ?)", {id, eng, rus});
    }
    for (const QString &name : complexes)
        exec(db.handle(), "INSERT INTO COMPLEX (ID_FABS, COMPLEX_NAME, COL_VO_FABRIC) VALUES (1, ?, 1)",
             {name});
    return true;
}

// Puts a fixture in place as the game's live database after its first start.
inline bool placeLiveFixture(const QString &game, int races, const QStringList &complexes,
                             schema::Version version = schema::Version::Current)
{
    const QString live = datastore::liveDatabasePath(game);
    QDir().mkpath(QFileInfo(live).absolutePath());
    settings::write(isReunion(game) ? settings::MainFirstStartR : settings::MainFirstStartTC, false);
    return makeShellFixture(live, races, complexes, version);
}

// What a crash in the middle of a write leaves: the file and its journal, taken
// while another connection's change was under way.
inline bool placeHotJournal(const QString &live)
{
    const QString scratch = test::freshDir(test::uniqueName("crash")) + "/korvalt.mdb";
    if (!test::makeShellFixture(scratch, 3, {"Alpha"}))
        return false;
    Database writer(test::uniqueName("writer"));
    if (!writer.open(scratch))
        return false;
    // The journal counts as left behind only once it was synced: a change larger
    // than the page cache spills and syncs it.
    exec(writer.handle(), "BEGIN");
    for (int id = 100; id < 1100; ++id)
        exec(writer.handle(), "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (?, ?, ?)",
             {id, QString(200, 'e'), QString(200, 'r')});
    exec(writer.handle(), "COMMIT");
    exec(writer.handle(), "PRAGMA cache_size = 1");
    exec(writer.handle(), "BEGIN");
    exec(writer.handle(), "UPDATE RACES SET ENG = ?", {QString(200, 'c')});
    const bool copied = QFile::copy(scratch, live) && QFile::copy(scratch + "-journal", live + "-journal");
    exec(writer.handle(), "ROLLBACK");
    return copied;
}

// What a writer killed in write-ahead-log mode leaves: the file, its log with
// committed work the file lacks (lastWork), and the log's index, taken while
// that writer's connection is open.
inline bool
placeLogLeft(const QString &live,
             const QString &lastWork = QStringLiteral("UPDATE RACES SET ENG = 'logged' WHERE ID_RACES = 2"))
{
    const QString scratch = test::freshDir(test::uniqueName("log")) + "/korvalt.mdb";
    if (!test::makeShellFixture(scratch, 3, {"Alpha"}))
        return false;
    Database writer(test::uniqueName("writer"));
    if (!writer.open(scratch))
        return false;
    exec(writer.handle(), "PRAGMA journal_mode = WAL");
    exec(writer.handle(), "PRAGMA wal_autocheckpoint = 0");
    exec(writer.handle(), lastWork);
    for (const char *suffix : {"", "-wal", "-shm"}) {
        if (!QFile::copy(scratch + QLatin1String(suffix), live + QLatin1String(suffix)))
            return false;
    }
    return true;
}

// The file and what SQLite keeps beside it, byte for byte, each with its name
// ("korvalt.mdb-wal missing" when there is none).
inline QByteArrayList filesAt(const QString &live)
{
    QByteArrayList files;
    for (const char *suffix : {"", "-journal", "-wal", "-shm"}) {
        QFile file(live + QLatin1String(suffix));
        const QByteArray name = QFileInfo(file.fileName()).fileName().toUtf8();
        files << (file.open(QIODevice::ReadOnly) ? name + ": " + file.readAll() : name + " missing");
    }
    return files;
}

// Overwrites the first bytes of a file: the SQLite header is gone.
inline bool overwriteHeader(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.write(QByteArray(16, 'x')) == 16;
}

// The live files the start sends to the archive, besides a missing one.
enum class Spoiled {
    Overwritten,    // bytes 100 to 300 overwritten: the first page's tree is gone
    Cut,            // cut to its first two pages
    NotADatabase,   // text of a database's length
    Empty,          // no bytes at all
    LacksTable,     // SECTORS dropped
    CutWithJournal, // a crash's journal beside it, and then cut
    CutWithLog,     // a write-ahead log and its index that fit no file beside it, and cut
};

// Puts a file spoiled as asked at path (which must not exist), with what it
// keeps beside it.
inline bool placeSpoiledFile(const QString &path, Spoiled how)
{
    if (how == Spoiled::CutWithJournal ? !placeHotJournal(path) : !makeShellFixture(path, 3, {"Alpha"}))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    switch (how) {
    case Spoiled::Overwritten:
        return file.seek(100) && file.write(QByteArray(201, '\x5a')) == 201;
    case Spoiled::Cut:
    case Spoiled::CutWithJournal:
        return file.resize(2 * 4096);
    case Spoiled::NotADatabase: {
        const qint64 size = file.size();
        return file.write(QByteArray(size, 'x')) == size;
    }
    case Spoiled::Empty:
        return file.resize(0);
    case Spoiled::LacksTable: {
        file.close();
        Database db(test::uniqueName("spoil"));
        if (!db.open(path))
            return false;
        exec(db.handle(), "DROP TABLE SECTORS");
        return true;
    }
    case Spoiled::CutWithLog: {
        for (const auto &[suffix, size] : {std::pair{"-wal", 3 * 4096 + 32}, std::pair{"-shm", 32768}}) {
            QFile side(path + QLatin1String(suffix));
            if (!side.open(QIODevice::WriteOnly) || side.write(QByteArray(size, '\x5a')) != size)
                return false;
        }
        return file.resize(2 * 4096);
    }
    }
    return false;
}

// Puts a copy of path, byte for byte, in its place, as `cp -p path x && mv x
// path` does (and a home folder laid back from a backup, a sync tool, a move to
// another disk): another file (a new inode) that holds the same bytes, with the
// times of the file kept (keepTime) or those of the copy.
inline bool copyInPlace(const QString &path, bool keepTime)
{
    const QString copy = path + QStringLiteral(".copy");
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = QFile::encodeName(copy);
    struct stat before;
    if (::stat(from.constData(), &before) != 0 || !QFile::copy(path, copy))
        return false;
    if (keepTime) {
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        if (::utimensat(AT_FDCWD, to.constData(), times, 0) != 0)
            return false;
    }
    struct stat after;
    return std::rename(to.constData(), from.constData()) == 0 && ::stat(from.constData(), &after) == 0 &&
           after.st_ino != before.st_ino && after.st_size == before.st_size &&
           (after.st_mtim.tv_sec == before.st_mtim.tv_sec &&
            after.st_mtim.tv_nsec == before.st_mtim.tv_nsec) == keepTime;
}

} // namespace korvalt::test

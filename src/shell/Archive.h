#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// Backups of a game's database: zip archives with the database as their one
// entry, and putting such a backup back in place of the live file.
namespace korvalt::archive {

// "korvalt-07-02-2024_18.05.zip": the database file's stem, "-", the time as
// dd-mm-yyyy_hh.mm and ".zip". The separators are literal, whatever the locale.
QString archiveFileName(const QString &databaseFileName, const QDateTime &now);

// The largest database a restore takes: a real one is a few megabytes.
inline constexpr qint64 MaxDatabaseSize = qint64(1) << 30;

// Why a command failed, for the message in the interface language.
enum class Failure {
    None,
    ArchiveUnreadable, // the archive can't be opened or read, or an entry is damaged
    NoDatabaseEntry,   // the archive holds no entry named as the game's database
    NotDatabase,       // the entry is no database, or not one of ours
    TooLarge,          // the entry is larger than MaxDatabaseSize
    WrongLength,       // the entry's length is not what its own header records
    NotWritten,        // a file or folder of ours could not be written
    ReadOnly,          // the live file or its folder may not be written
    NoAccess,          // the live file may not be read, so it can't be held
    Locked,            // another program holds the live database
    Damaged,           // the open database can't be read whole
    OwnLock,           // a read of the program's own is still under way on the connection
    NotNoted,          // the settings did not take the note of the files a restore would move aside
};

// A file that lay beside the live database and could not be put back after a
// failed restore: it is kept under another name in the same folder.
struct KeptFile
{
    QString path;   // where it lay
    QString keptAs; // where it is now
    QString reason; // the system's words
};

struct Result
{
    bool ok = false;
    Failure failure = Failure::None;
    QString detail;       // the technical reason (libzip's, SQLite's, the system's); empty on success
    QString archivePath;  // the archive written or read
    QList<KeptFile> kept; // after a failed restore, side files of the live one not put back
    QString liveStamp;    // with kept: the live file's stamp (fileStamp), taken while it was held
    // A file or folder not written: the system's error number (errno) of the
    // write that failed, when known (0 when not), for its cause in the user's
    // language, and the one refused, where a link at it leads (an archive's
    // folder, the live file of a restore).
    int code = 0;
    QString refusedPath;
};

// Called now and then during a long copy so that the caller can keep its
// windows painted.
using KeepResponsive = std::function<void()>;

// Told which files beside the live one a restore is about to move aside, and
// where, before it moves any, with the live file's stamp (fileStamp) taken
// while it is held and the stamp of the new file it puts in place: a restore
// cut short (the program killed, the power gone) then leaves nothing aside
// that no note names, and the next start tells the old file, the new one and
// any third file put there since apart. False when the note could not be
// made: the restore then moves nothing and fails as NotNoted.
using NoteMovedAside =
    std::function<bool(const QString &liveStamp, const QString &newStamp, const QList<KeptFile> &)>;

// For tests that cut a restore short after each of its steps: called after
// every step that changes a file (the new file extracted, the note made, each
// file moved aside, the new file in place, each old side file removed). None
// by default.
void setRestoreStepWatch(std::function<void()> watch);

// Copies the open database consistently into saveDir, zips the copy into
// saveDir/archiveFileName(...) as one entry under the database's plain name
// (fastest deflate) and removes the copy. The archive is written under a hidden
// name and renamed when whole; an archive of the same name is replaced. On
// failure no partial archive and no copy are left behind. While another program
// writes the database the copy holds its last committed state; while that
// program holds the file to itself the archive fails as Locked; a database that
// can't be read whole fails as Damaged.
Result createArchive(const QSqlDatabase &db, const QString &saveDir, const QString &databaseFileName,
                     const QDateTime &now, const KeepResponsive &keepResponsive = {});

// Puts the backup zipPath in place of dataDir/databaseFileName. Only the entry
// named exactly databaseFileName is read (never an entry with a folder part or
// an absolute path). Before anything is written its SQLite header is checked,
// and an entry larger than MaxDatabaseSize or longer or shorter than the size
// its header records is refused; it is then extracted to a temporary file beside
// the live one and checked to be an intact database with our tables (an older
// schema is fine: the reopening upgrades it). The live file is then held
// exclusively by its locks (waiting a few seconds for another program to let
// go, else Locked) and, with that hold, written whole with the permissions it
// had. Any live file nobody else holds is replaced, also one SQLite can't read
// (damaged, empty, no database at all); one that may not be written, or a
// folder that takes no new file, fails as ReadOnly, and one that may not be read
// as NoAccess. A live file that is a symbolic link stays one: the file it points
// to is replaced.
//
// Until the new file is in place nothing of the live file is written, and it
// is read only as bytes, for its stamp: no crash's journal is rolled back and
// no log played in.
// What lies beside it (a journal, a log and its index) is moved aside under
// hidden names while the new file is written, and removed only once the new
// file is in place. So a restore that fails leaves every byte of the live file
// and of what lay beside it as it was, and nothing of its own behind; a side
// file that can't be put back then is kept under its hidden name and listed in
// Result::kept. The caller closes its connection before and reopens after.
// noteMovedAside, when given, hears of the files to move aside before they are.
Result restoreArchive(const QString &zipPath, const QString &dataDir, const QString &databaseFileName,
                      const KeepResponsive &keepResponsive = {}, const NoteMovedAside &noteMovedAside = {});

// Removes what an archive or restore that never finished left behind: the
// hidden temporary files of our own naming (".korvalt.mdb.restore-XXXXXX" in the
// data folder or beside the file a linked live database points to,
// ".korvalt.mdb.copy-XXXXXX" in its Save folder) with the files SQLite keeps
// beside them, and the hidden unfinished archive (".korvalt.mdb.zip-XXXXXX" and
// libzip's ".korvalt.mdb.zip-XXXXXX.XXXXXX"); plain files only, a link or a
// folder at such a name stays. Nothing else is touched: a name
// the user sees is never taken for ours, and neither is a file a restore moved
// aside (".korvalt.mdb-wal.aside-XXXXXX"), which holds the user's data.
void removeStaleTemporaryFiles(const QString &dataDir, const QString &saveDir,
                               const QString &databaseFileName);

} // namespace korvalt::archive

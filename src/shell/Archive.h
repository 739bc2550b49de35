#pragma once

#include "base/LanguageFile.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

// Backups of a game's database: zip archives with the database as their one
// entry, and putting such a backup back in place of the live file.
namespace korvalt::archive {

// "korvalt-07-02-2024_18.05.zip": the database file's stem, "-", the time as
// dd-mm-yyyy_hh.mm and ".zip". The separators are literal, whatever the locale.
QString archiveFileName(const QString &databaseFileName, const QDateTime &now);

struct Result
{
    bool ok = false;
    LanguageMessage message; // why it failed ([MDI_START]); empty on success
    QString archivePath;     // the archive written or read
};

// Copies the open database consistently into saveDir, zips the copy into
// saveDir/archiveFileName(...) as one entry under the database's plain name
// (fastest deflate) and removes the copy. An archive of the same name is
// replaced; on failure no partial archive and no copy are left behind.
Result createArchive(const QSqlDatabase &db, const QString &saveDir, const QString &databaseFileName,
                     const QDateTime &now);

// Puts the backup zipPath in place of dataDir/databaseFileName. Only the entry
// named exactly databaseFileName is read (never an entry with a folder part or
// an absolute path); it is extracted to a temporary file beside the live one,
// checked to be a database with our ten tables (an older schema is fine: the
// reopening upgrades it) and only then moved over the live file. On failure
// the live file is untouched and nothing is left behind. The caller closes its
// connection before and reopens after.
Result restoreArchive(const QString &zipPath, const QString &dataDir, const QString &databaseFileName);

} // namespace korvalt::archive

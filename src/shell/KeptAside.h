#pragma once

#include "shell/Archive.h"

#include <QList>
#include <QString>

// The files beside a game's database that a failed restore could not put back,
// noted in the settings so that no later start opens the database without them.
namespace korvalt::datastore {

struct KeptAside
{
    QString liveStamp; // the database file as it was when they were kept (liveFileStamp)
    QList<archive::KeptFile> files;
    // Moved aside by a restore still under way: noted so that one cut short
    // leaves no database without them.
    bool underWay = false;
    // The database file holds other bytes than when they were kept (written,
    // or replaced by another file): they no longer fit it. Worked out when
    // settled, not recorded.
    bool changed = false;
    // With underWay: the file the restore puts in place (liveFileStamp), so
    // that a start tells it from the old file and from a third one. Empty in a
    // note of an earlier version, which named the old file only.
    QString newStamp = QString();
    // The database file can't be read: nothing tells yet whether they fit it.
    // Worked out when settled, not recorded.
    bool unreadable = false;
    bool isEmpty() const { return files.isEmpty(); }
};

// What tells one database file of the game from another (followed through a
// link at its path): archive::fileStamp, decided by what it holds.
QString liveFileStamp(const QString &gameVariant);

// One line for each file, with where it is kept and why it is not back.
QString keptDetail(const QList<archive::KeptFile> &files);

// The settings' text for kept and back: the stamp (after "restoring " while
// underWay; then "into " and the new file's stamp follow as a part of their
// own, which earlier versions skip) and "original -> kept" pairs,
// "; " between, each path percent-encoded so that no blank, line break or
// character the settings file's encoding lacks reaches the value. Nothing kept
// gives an empty text. A pair that is not one of the game's side files kept
// beside it under a restore's hidden name is no pair of ours and is left out.
QString encodeKeptAside(const KeptAside &kept);
KeptAside decodeKeptAside(const QString &gameVariant, const QString &text);

// The game's record in the settings (empty when none).
KeptAside readKeptAside(const QString &gameVariant);
// Records kept for the game (an empty one drops the record); true when the
// settings file holds it afterwards, false when it refused the write.
bool writeKeptAside(const QString &gameVariant, const KeptAside &kept);

// What of kept still lies aside now. A file no longer under its kept name
// (given its name again, or removed), or something other than a plain file
// there, is dropped. One whose name is free is put back, never over anything,
// but only while the database file is the one it was kept from, by what it
// holds (an identical copy put in its place is): beside another file it would
// be played into that file. Those of a restore cut short are dropped (left
// where they are) beside the file the restore put in place: they are the
// replaced file's. Beside a third file they stay kept, changed; a note of an
// earlier version does not name the new file, and any other file is taken
// for it. While the file can't be read nothing is put back or dropped. What stays aside carries
// why in its reason, and is no longer under way unless the file could not be
// read.
KeptAside settleKeptAside(const QString &gameVariant, const KeptAside &kept);

// Removes the empty files at a restore's hidden names beside the game's
// database that its record does not name: what an older restore cut short
// between picking such a name and moving a file onto it left. A file with
// anything in it is left: it may be the user's data.
void removeUnnotedEmptyAside(const QString &gameVariant);

} // namespace korvalt::datastore

#pragma once

#include "shell/Archive.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;
struct sqlite3_file;

// The live database while a restore replaces it: held so that nobody else is
// in it, and what SQLite left beside it moved out of the way of the new file.
namespace korvalt::archive {

// The live file held to ourselves. Its locks are taken the way SQLite takes
// them, on a connection of our own that reads nothing: every connection that
// reads or writes the file (a write-ahead log's reader included, even idle)
// stands in the way, and once held no other connection reads or writes it.
// Nothing of the file or beside it is written, and only stamp() reads the
// file, as bytes: no crash's journal is rolled back and no log played in. So a
// file SQLite can't read (damaged, empty, no database) is held like any other,
// and letting go does nothing at the path, which by then may name the new file.
class ExclusiveHold
{
public:
    enum class State {
        Held,
        InUse,      // another connection holds the file, even after a few seconds
        NoDatabase, // no file: nobody can be working in it
        ReadOnly,   // the file may not be written, so it can't be held either
        NoAccess,   // the user may not read the file, so it can't be opened to be held
        Failed,     // the file can't be held for another reason (I/O)
    };

    explicit ExclusiveHold(const QString &path);
    ~ExclusiveHold();
    ExclusiveHold(const ExclusiveHold &) = delete;
    ExclusiveHold &operator=(const ExclusiveHold &) = delete;

    State state() const { return m_state; }
    const QString &detail() const { return m_detail; }
    // The held file's stamp (fileStamp), read through the hold: opened and
    // closed any other way, the file would lose this process's locks on it.
    // "none" when there is no file, empty when it can't be read.
    QString stamp() const;

private:
    int open(const QString &path);
    int holdByLocks();
    QString describe(int code) const;
    void release();

    sqlite3 *m_db = nullptr;
    sqlite3_file *m_lockedFile = nullptr;
    State m_state = State::Failed;
    QString m_detail;
};

// What lies beside the live file (a crash's journal, a log and its index),
// moved under hidden names ("." + its own name + ".aside-" + six letters or
// digits) while the new file is put in place, so that nothing of the old file
// is played into the new one. The names are chosen first (plan), so that they
// can be noted before anything moves: a restore cut short between the moves
// and that note would leave the old file without them and nobody knowing. The
// files go only once the new file is in place (discard); until then they are
// the old file's and are put back, by putBack after a failure or else when the
// holder ends. One that can't be put back stays under its hidden name, which
// no sweep of leftovers takes.
class SideFilesAside
{
public:
    SideFilesAside() = default;
    ~SideFilesAside();
    SideFilesAside(const SideFilesAside &) = delete;
    SideFilesAside &operator=(const SideFilesAside &) = delete;

    // Picks a free hidden name for each existing file of paths, and moves
    // nothing yet; the files and the names they will have.
    QList<KeptFile> plan(const QStringList &paths);
    // Moves the planned files, never over anything; false with the reason in
    // *error when one can't be (those moved before stay aside until put back).
    // `step` (when given) hears of each file moved.
    bool moveAside(QString *error, const std::function<void()> &step = {});
    // Puts every file back; the ones that can't be are listed with where they are kept.
    QList<KeptFile> putBack();
    // The new file is in place: the old one's side files go.
    void discard(const std::function<void()> &step = {});

private:
    struct Moved
    {
        QString path;
        QString aside;
    };
    QList<Moved> m_planned;
    QList<Moved> m_moved;
};

// Renames from to to unless something lies at to already (also a dangling
// link); false with the system's words in *reason.
bool renameNoReplace(const QString &from, const QString &to, QString *reason);

// Whether a plain file (not a folder, not a link) lies at path.
bool isRegularFile(const QString &path);

// What tells one database file from another at path (followed through a
// link): what it holds, as its size and the SHA-256 of its bytes
// ("sha256:<size>:<hex>"); "none" when there is no file, empty when it can't be
// read. A copy of the same bytes elsewhere on the disk has the same stamp.
QString fileStamp(const QString &path);

enum class SameFile {
    Yes,
    No,
    Unknown, // the file can't be read
};

// Whether the file at path (followed through a link) is the one stamp was taken
// of. A stamp of the form earlier versions noted ("<inode>:<size>:<sec>.<nsec>")
// names the file by where it lies and its time of change, and is compared so.
SameFile sameFile(const QString &stamp, const QString &path);
bool isOldFormStamp(const QString &stamp);

} // namespace korvalt::archive

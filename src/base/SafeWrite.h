#pragma once

#include <QByteArray>
#include <QString>

class QFileInfo;
class QRegularExpression;

#include <functional>

// Files the program writes replace the old file whole or not at all: a full
// disk or any refused write leaves the old file as it was, byte for byte.
namespace korvalt {

// Writes bytes to path through a temporary file beside it and moves that over
// the old file only once every byte is written and on disk. The temporary
// file's name is the program's own, hidden and marked, so that no file of the
// user's ever carries it: "." + the file's name + ".korvalt-write-" + six
// letters or digits (see removeUnfinishedWrites). A symbolic link at path
// stays a link: the file it points to is written, and the temporary file lies
// beside that one. The new file takes the permissions of the file it replaces,
// or those of any new file. On failure returns false with the system's reason
// in *error and its error number (errno, as the system gives it: EISDIR for a
// folder at path, EACCES or EROFS for a file there that may not be written,
// ENOTDIR for a file where a folder on the way should be) in *code, when
// given, the old file untouched and no temporary file left. The file refused,
// for a message to name, is the one path leads to (see linkTarget), not a
// link at path. Links in a loop at path (see linkLoops) are refused with ELOOP
// and left as they are.
bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                    int *code = nullptr);

// The same for a copy of the file `from`, read in pieces; `progress` (when
// given) is called after each piece, so that a caller can keep its windows
// painted during a long copy. *code (when given) is the error number of a
// write that failed, 0 when `from` could not be read.
bool copyWholeFile(const QString &from, const QString &to, QString *error = nullptr,
                   const std::function<void()> &progress = {}, int *code = nullptr);

// Removes what a write of path cut short (the program killed, the power gone)
// left beside the file it names in the end: the temporary files the writes
// above make, exactly "." + the file's name + ".korvalt-write-" + six letters
// or digits. Plain files only; nothing else of that folder is touched, also no
// file named after path with a dot and six letters or digits (a name people
// give their copies, as "korvalt.mdb.backup", which older versions of the
// program removed).
void removeUnfinishedWrites(const QString &path);

// Removes the plain files in folder (no folder, no link) whose whole names
// `ours` matches (see wholeNamePattern) and, when given, `also` approves: the
// way every clean-up of the program's own files goes.
void removePlainFiles(const QString &folder, const QRegularExpression &ours,
                      const std::function<bool(const QFileInfo &)> &also = {});

// Six random letters or digits: what makes each hidden name of the program's
// own unique.
QString randomNamePart();

// A hidden name beside path for a file of the program's own: "." + path's file
// name + mark + randomNamePart(), free when picked (nothing lies there, not
// even a dangling link); empty when none was found. Picked, not reserved.
QString pickHiddenName(const QString &path, const QString &mark);

// The file a path names in the end: path itself when no symbolic link lies
// there; else the link(s) followed as the system follows them, as an absolute
// path with no link and no ".." left in it, also when that file does not exist
// yet (where a new file is written). A relative target is taken from the folder
// the link really lies in, not from the path as written: after a linked folder
// ".." leads elsewhere than the written path says. Links in a loop, or deeper
// than any sensible chain, give path. Every place that follows a link to a file
// of ours goes through here.
QString linkTarget(const QString &path);

// Makes folder and the folders on the way to it that are missing: 0, or the
// system's error number of why not (ENOTDIR: a file stands in the place of
// one), where QDir::mkpath would only say that it failed.
int makeFolder(const QString &folder);

// Whether the system refuses path for links in a loop (ELOOP: too many levels
// of symbolic links), links leading round in a circle or deeper than it
// follows them, at path or on the way to it. Nothing is to be written, made,
// renamed or removed in the place of such a link: it is left as it is.
bool linkLoops(const QString &path);

// path with every link in it followed and "." and ".." taken off where they
// really lead; what does not exist yet is kept as written (no link lies there).
QString realPath(const QString &path);

// path made absolute as written: unlike QFileInfo::absoluteFilePath nothing is
// taken off lexically.
QString absoluteAsWritten(const QString &path);

// The folder path lies in, from the path as written (absolute). Unlike
// QFileInfo::absolutePath nothing is taken off lexically: ".." after a linked
// folder is left for the system.
QString folderOf(const QString &path);

// A pattern for file names that matches a whole name and nothing more: "$"
// alone also matches before a final line break, so a name with one after ours
// would pass for ours.
QRegularExpression wholeNamePattern(const QString &pattern);

} // namespace korvalt

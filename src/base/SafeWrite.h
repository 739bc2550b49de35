#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Files the program writes replace the old file whole or not at all: a full
// disk or any refused write leaves the old file as it was, byte for byte.
namespace korvalt {

// Writes bytes to path through a temporary file beside it and moves that over
// the old file only once every byte is written and on disk. A symbolic link at
// path stays a link: the file it points to is written. On failure returns false
// with the system's reason in *error (when given) and the old file untouched.
bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// The same for a copy of the file `from`, read in pieces; `progress` (when
// given) is called after each piece, so that a caller can keep its windows
// painted during a long copy. The new file takes the permissions of the file it
// replaces, or those of any new file.
bool copyWholeFile(const QString &from, const QString &to, QString *error = nullptr,
                   const std::function<void()> &progress = {});

// Removes what a write of path cut short (the program killed, the power gone)
// left beside the file it names in the end: the temporary files those writes
// make, named after it with "." and six letters or digits. Plain files only;
// nothing else of that folder is touched.
void removeUnfinishedWrites(const QString &path);

// The file a path names in the end: path itself, or the target of the
// symbolic link(s) at path (absolute), even when that file does not exist yet.
QString linkTarget(const QString &path);

} // namespace korvalt

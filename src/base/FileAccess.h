#pragma once

#include <QString>

// Whether the system lets this process at a path, as the process is held to
// permissions now (its user's rights, or a file system mounted read-only). Only
// a refusal counts: a path that does not exist is refused nothing.
namespace korvalt {

// True when writing is refused: a file's own bytes, or new files in a folder.
bool refusesWriting(const QString &path);

// True when reading is refused: the file's permissions, or a folder on the way
// to it that may not be entered.
bool refusesReading(const QString &path);

} // namespace korvalt

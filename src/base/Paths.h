#pragma once

#include <QString>

namespace korvalt {

// The folder of the executable, where the pristine databases, the language
// files and the help file lie. Tests may point it elsewhere.
QString programDir();
void setProgramDir(const QString &dir);

// The per-user data folder (XDG data home) without a trailing separator; never
// empty. The settings file and the game data folders lie under it.
QString GetLocalAppDataDir();

// The user's Documents folder, for the text report.
QString documentsDir();

// Joins a folder and a relative path with exactly one separator.
QString joinPath(const QString &dir, const QString &relative);

} // namespace korvalt

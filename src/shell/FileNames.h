#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryFile>

// Names of files for the system's own calls, and fresh hidden files that the
// archive and the restore move files onto.
namespace korvalt::archive {

// A path as the C library's file calls take it.
inline QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(QDir::toNativeSeparators(path));
}

// Reserves a fresh, empty, hidden file in dir, named after the pattern (whose X's
// QTemporaryFile makes a random part); empty text when that fails.
inline QString reserveScratchFile(const QString &dir, const QString &pattern)
{
    QTemporaryFile file(QDir(dir).filePath(pattern));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    const QString path = file.fileName();
    file.close();
    return path;
}

} // namespace korvalt::archive

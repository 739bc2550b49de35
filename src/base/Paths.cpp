#include "base/Paths.h"

#include "base/SafeWrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace korvalt {

namespace {
QString &programDirOverride()
{
    static QString dir;
    return dir;
}

QString withoutTrailingSeparator(QString dir)
{
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

// A folder from the environment, tidied. ".." is left to the system: taken off
// as written, it would lead elsewhere after a linked folder.
QString tidyFolder(const QString &dir)
{
    if (dir.split(QLatin1Char('/')).contains(QLatin1String("..")))
        return withoutTrailingSeparator(realPath(dir));
    return withoutTrailingSeparator(QDir::cleanPath(dir));
}
} // namespace

QString programDir()
{
    if (!programDirOverride().isEmpty())
        return programDirOverride();
    return QCoreApplication::applicationDirPath();
}

void setProgramDir(const QString &dir)
{
    programDirOverride() = dir;
}

QString GetLocalAppDataDir()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.local/share");
    return tidyFolder(dir);
}

QString documentsDir()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty())
        dir = QDir::homePath();
    return tidyFolder(dir);
}

QString joinPath(const QString &dir, const QString &relative)
{
    if (dir.isEmpty())
        return relative;
    if (dir.endsWith(QLatin1Char('/')))
        return dir + relative;
    return dir + QLatin1Char('/') + relative;
}

} // namespace korvalt

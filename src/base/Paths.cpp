#include "base/Paths.h"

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
    return withoutTrailingSeparator(QDir::cleanPath(dir));
}

QString documentsDir()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty())
        dir = QDir::homePath();
    return withoutTrailingSeparator(QDir::cleanPath(dir));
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

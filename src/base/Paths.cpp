#include "base/Paths.h"

#include "base/SafeWrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>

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

bool hasDotDot(const QString &dir)
{
    return dir.split(QLatin1Char('/')).contains(QLatin1String(".."));
}

// A folder from the environment, tidied. ".." is left to the system: taken off
// as written, it would lead elsewhere after a linked folder.
QString tidyFolder(const QString &dir)
{
    if (hasDotDot(dir))
        return withoutTrailingSeparator(realPath(dir));
    return withoutTrailingSeparator(QDir::cleanPath(dir));
}

// $HOME as the system finds it when it holds "..": Qt takes ".." off it as
// written (QDir::homePath), and with it off the folders under the home. Empty
// when Qt's home is the system's.
QString homeWithDotDot()
{
    const QString home = qEnvironmentVariable("HOME");
    return hasDotDot(home) ? withoutTrailingSeparator(realPath(home)) : QString();
}

// The documents folder the user's folders file names, as Qt reads it, with
// home for "$HOME"; empty when the file names none.
QString documentsInUserDirs(const QString &home)
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = home + QStringLiteral("/.config");
    QFile file(config + QStringLiteral("/user-dirs.dirs"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QTextStream stream(&file);
    static const QRegularExpression line(QStringLiteral("^XDG_DOCUMENTS_DIR=(.*)$"));
    QString found;
    while (!stream.atEnd()) {
        const QRegularExpressionMatch match = line.match(stream.readLine());
        if (!match.hasMatch())
            continue;
        QString value = match.captured(1);
        if (value.size() > 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        found = value.startsWith(QLatin1String("$HOME")) ? home + value.mid(5) : value;
    }
    return found;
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
    const QString home = homeWithDotDot();
    QString dir = !home.isEmpty() && qEnvironmentVariableIsEmpty("XDG_DATA_HOME")
                      ? home + QStringLiteral("/.local/share")
                      : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.local/share");
    return tidyFolder(dir);
}

QString documentsDir()
{
    const QString home = homeWithDotDot();
    QString dir;
    if (!home.isEmpty()) {
        dir = documentsInUserDirs(home);
        if (dir.isEmpty())
            dir = home + QStringLiteral("/Documents");
    } else {
        dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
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

#include "base/FileVersion.h"

#include <QStringList>

// The generated header of the build folder, not a file of this folder.
#include <Version.h>

namespace korvalt {

QString fourPartVersion(const QString &version)
{
    const QStringList given = version.split(QLatin1Char('.'));
    QStringList parts;
    for (int i = 0; i < 4; ++i)
        parts << QString::number(i < given.size() ? given.at(i).trimmed().toInt() : 0);
    return parts.join(QLatin1Char('.'));
}

QString fileVersionText()
{
    return fourPartVersion(QStringLiteral(KORVALT_VERSION_TEXT));
}

} // namespace korvalt

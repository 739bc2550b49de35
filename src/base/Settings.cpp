#include "base/Settings.h"

#include "base/IniFile.h"
#include "base/Paths.h"

namespace korvalt::settings {

QString filePath()
{
    return joinPath(GetLocalAppDataDir(), QStringLiteral("Z3Uzuraz.ini"));
}

int read(const IntKey &key)
{
    return IniFile(filePath())
        .readInteger(QLatin1String(key.section), QLatin1String(key.key), key.defaultValue);
}

bool read(const BoolKey &key)
{
    return IniFile(filePath()).readBool(QLatin1String(key.section), QLatin1String(key.key), key.defaultValue);
}

QString read(const TextKey &key)
{
    return IniFile(filePath())
        .readString(QLatin1String(key.section), QLatin1String(key.key), QString::fromUtf8(key.defaultValue));
}

// A settings file that can't be written loses nothing but the new value.
bool write(const IntKey &key, int value)
{
    return IniFile(filePath()).writeInteger(QLatin1String(key.section), QLatin1String(key.key), value);
}

bool write(const BoolKey &key, bool value)
{
    return IniFile(filePath()).writeBool(QLatin1String(key.section), QLatin1String(key.key), value);
}

bool write(const TextKey &key, const QString &value)
{
    return IniFile(filePath()).writeString(QLatin1String(key.section), QLatin1String(key.key), value);
}

} // namespace korvalt::settings

#include "base/LanguageFile.h"

#include "base/Game.h"
#include "base/Paths.h"

namespace korvalt {

QString GetLanguageFile(const QString &languageCode)
{
    return languageCode == LanguageEnglish ? QStringLiteral("language/english.lng")
                                           : QStringLiteral("language/russian.lng");
}

LanguageFile::LanguageFile(const QString &languageCode)
    : m_ini(joinPath(programDir(), GetLanguageFile(languageCode)))
{
}

QString LanguageFile::text(const char *section, const char *key, const QString &russianDefault) const
{
    return m_ini.readString(QLatin1String(section), QLatin1String(key), russianDefault);
}

int LanguageFile::integer(const char *section, const char *key, int defaultValue) const
{
    return m_ini.readInteger(QLatin1String(section), QLatin1String(key), defaultValue);
}

QString twoLines(const QString &first, const QString &second)
{
    return first + QLatin1Char('\n') + second;
}

} // namespace korvalt

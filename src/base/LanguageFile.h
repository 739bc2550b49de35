#pragma once

#include "base/IniFile.h"

#include <QString>

namespace korvalt {

// "language/english.lng" for exactly "ENG", "language/russian.lng" otherwise;
// relative to the program folder.
QString GetLanguageFile(const QString &languageCode);

// The language file of one interface language, opened for the operation in hand.
// Every read goes to the file, so an edited file shows at the next display; a
// missing file, section or key gives the built-in Russian default.
class LanguageFile
{
public:
    explicit LanguageFile(const QString &languageCode);

    QString text(const char *section, const char *key, const QString &russianDefault) const;
    int integer(const char *section, const char *key, int defaultValue) const;

private:
    IniFile m_ini;
};

// Two texts of a message box shown on two lines.
QString twoLines(const QString &first, const QString &second);

} // namespace korvalt

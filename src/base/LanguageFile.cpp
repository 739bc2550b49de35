#include "base/LanguageFile.h"

#include "base/Game.h"
#include "base/Paths.h"

#include <cerrno>

namespace korvalt {

namespace {

// The shipped Russian file and the fixed texts, built into the program.
const QString BuiltInFile = QStringLiteral(":/language/russian.lng");
const QString FixedFile = QStringLiteral(":/language/fixed.lng");

// %1 ... %9 replaced in one pass, so a value that itself holds "%2" stays as it is.
QString withArgs(const QString &text, const QStringList &args)
{
    if (args.isEmpty())
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('%') && i + 1 < text.size()) {
            const int n = text.at(i + 1).digitValue();
            if (n >= 1 && n <= args.size()) {
                result += args.at(n - 1);
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

// The key's text and the sentences after it, with the values filled in.
template <class Text> QString sentences(const LanguageMessage &message, Text text)
{
    QString joined = text(message.section, message.key);
    for (const char *next : message.followedBy)
        joined += QLatin1Char(' ') + text(message.section, next);
    return withArgs(joined, message.args);
}

} // namespace

QString GetLanguageFile(const QString &languageCode)
{
    return languageCode == LanguageEnglish ? QStringLiteral("language/english.lng")
                                           : QStringLiteral("language/russian.lng");
}

LanguageFile::LanguageFile(const QString &languageCode)
    : m_file(joinPath(programDir(), GetLanguageFile(languageCode)))
{
}

QString LanguageFile::text(const char *section, const char *key) const
{
    const std::optional<QString> onDisk = m_file.value(QLatin1String(section), QLatin1String(key));
    return onDisk ? *onDisk : builtIn(section, key);
}

int LanguageFile::integer(const char *section, const char *key, int defaultValue) const
{
    const QString sectionName = QLatin1String(section);
    const QString keyName = QLatin1String(key);
    return m_file.readInteger(sectionName, keyName,
                              IniFile(BuiltInFile).readInteger(sectionName, keyName, defaultValue));
}

QString LanguageFile::builtIn(const char *section, const char *key)
{
    return IniFile(BuiltInFile).readString(QLatin1String(section), QLatin1String(key), QString());
}

QString fixedText(const char *section, const char *key)
{
    return IniFile(FixedFile).readString(QLatin1String(section), QLatin1String(key), QString());
}

QString twoLines(const QString &first, const QString &second)
{
    return first + QLatin1Char('\n') + second;
}

const char *writeCauseKey(int code)
{
    switch (code) {
    case 0:
        return "msg136";
    case EACCES:
    case EPERM:
        return "msg131";
    case EROFS:
        return "msg132";
    // A file held to a size limit is as full as the disk.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "msg133";
    case ENOENT:
        return "msg134";
    // A file in the place of its folder: a folder that "does not exist" would
    // send the user looking for the wrong thing.
    case ENOTDIR:
        return "msg139";
    case EISDIR:
        return "msg135";
    case ELOOP:
        return "msg150";
    default:
        break;
    }
    return "msg137";
}

QString writeCauseText(const QString &languageCode, int code)
{
    return LanguageFile(languageCode).text("MDI_START", writeCauseKey(code));
}

QString LanguageMessage::in(const QString &languageCode) const
{
    if (isEmpty())
        return QString();
    const LanguageFile file(languageCode);
    return sentences(*this,
                     [&file](const char *inSection, const char *name) { return file.text(inSection, name); });
}

QString LanguageMessage::builtInText() const
{
    if (isEmpty())
        return details;
    const QString text = sentences(*this, &LanguageFile::builtIn);
    return details.isEmpty() ? text : twoLines(text, details);
}

} // namespace korvalt

#include "base/Settings.h"

#include "base/IniFile.h"
#include "base/Paths.h"
#include "base/SafeWrite.h"

#include <optional>

namespace korvalt::settings {

QString filePath()
{
    return joinPath(GetLocalAppDataDir(), QStringLiteral("Z3Uzuraz.ini"));
}

namespace {

// The settings file the start found refused for links in a loop; empty: none.
QString &refusedAtStart()
{
    static QString path;
    return path;
}

// Refused at the start, said then, and refused still: no save says it again.
bool refusedAsSaid()
{
    const QString &path = refusedAtStart();
    return !path.isEmpty() && path == filePath() && linkLoops(path);
}

// The values of the outermost save under way, if any.
QVector<IniValue> *pending = nullptr;

// The value a save under way holds for the key: the last one given.
std::optional<QString> pendingValue(const char *section, const char *key)
{
    if (!pending)
        return std::nullopt;
    for (auto it = pending->crbegin(); it != pending->crend(); ++it) {
        if (it->section.compare(QLatin1String(section), Qt::CaseInsensitive) == 0 &&
            it->key.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
            return it->value;
    }
    return std::nullopt;
}

bool writeValue(const char *section, const char *key, const QString &value)
{
    if (pending) {
        pending->append(IniValue{QLatin1String(section), QLatin1String(key), value});
        return true;
    }
    return IniFile(filePath()).writeString(QLatin1String(section), QLatin1String(key), value);
}

} // namespace

int read(const IntKey &key)
{
    if (const std::optional<QString> value = pendingValue(key.section, key.key)) {
        bool ok = false;
        const int number = value->toInt(&ok);
        return ok ? number : key.defaultValue;
    }
    return IniFile(filePath())
        .readInteger(QLatin1String(key.section), QLatin1String(key.key), key.defaultValue);
}

bool read(const BoolKey &key)
{
    if (const std::optional<QString> value = pendingValue(key.section, key.key))
        return *value != QLatin1String("0");
    return IniFile(filePath()).readBool(QLatin1String(key.section), QLatin1String(key.key), key.defaultValue);
}

QString read(const TextKey &key)
{
    if (const std::optional<QString> value = pendingValue(key.section, key.key))
        return *value;
    return IniFile(filePath())
        .readString(QLatin1String(key.section), QLatin1String(key.key), QString::fromUtf8(key.defaultValue));
}

bool write(const IntKey &key, int value)
{
    return writeValue(key.section, key.key, QString::number(value));
}

bool write(const BoolKey &key, bool value)
{
    return writeValue(key.section, key.key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool write(const TextKey &key, const QString &value)
{
    return writeValue(key.section, key.key, value);
}

namespace {

// Names the file the write was refused in: where a link at the settings path
// leads, as the link's own folder may well take files.
WriteFailure failedWith(int code)
{
    return WriteFailure{true, linkTarget(filePath()), code};
}

WriteFailure &callersFailure()
{
    static WriteFailure failure;
    return failure;
}

} // namespace

bool writeSaidByCaller(const TextKey &key, const QString &value)
{
    int code = 0;
    const bool written =
        IniFile(filePath()).writeString(QLatin1String(key.section), QLatin1String(key.key), value, &code);
    callersFailure() = written ? WriteFailure{} : failedWith(code);
    return written;
}

WriteFailure lastFailureSaidByCaller()
{
    return callersFailure();
}

bool checkFileAtStart()
{
    const QString path = filePath();
    refusedAtStart() = linkLoops(path) ? path : QString();
    return !refusedAtStart().isEmpty();
}

Save::Save() : m_outermost(pending == nullptr)
{
    if (m_outermost)
        pending = &m_values;
}

Save::~Save()
{
    finish();
}

WriteFailure Save::finish()
{
    if (!m_outermost || m_finished)
        return {};
    m_finished = true;
    pending = nullptr;
    // Nothing is written there, and the start has said why the settings are
    // not kept.
    if (refusedAsSaid())
        return {};
    int code = 0;
    if (IniFile(filePath()).writeStrings(m_values, &code))
        return {};
    return failedWith(code);
}

} // namespace korvalt::settings

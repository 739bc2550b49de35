#include "base/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace korvalt {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

QVector<IniFile::Section> IniFile::load() const
{
    QVector<Section> sections;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return sections;
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    Section *current = nullptr;
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
            current = nullptr;
            for (Section &s : sections) {
                if (sameName(s.name, name))
                    current = &s;
            }
            if (!current) {
                sections.append(Section{name, {}});
                current = &sections.last();
            }
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (!current || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // Values are verbatim apart from the blanks around them.
        const QString value = line.mid(eq + 1).trimmed();
        bool replaced = false;
        for (Entry &e : current->entries) {
            if (sameName(e.key, key)) {
                if (!replaced)
                    e.value = value;
                replaced = true;
            }
        }
        if (!replaced)
            current->entries.append(Entry{key, value});
    }
    return sections;
}

bool IniFile::save(const QVector<Section> &sections) const
{
    const QFileInfo info(m_path);
    QDir().mkpath(info.absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QString text;
    for (const Section &s : sections) {
        text += QLatin1Char('[') + s.name + QLatin1String("]\n");
        for (const Entry &e : s.entries)
            text += e.key + QLatin1Char('=') + e.value + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    file.write(text.toUtf8());
    return file.commit();
}

const IniFile::Entry *IniFile::find(const QVector<Section> &sections, const QString &section,
                                    const QString &key)
{
    for (const Section &s : sections) {
        if (!sameName(s.name, section))
            continue;
        for (const Entry &e : s.entries) {
            if (sameName(e.key, key))
                return &e;
        }
    }
    return nullptr;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const QVector<Section> sections = load();
    const Entry *e = find(sections, section, key);
    return e ? e->value : defaultValue;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const QVector<Section> sections = load();
    const Entry *e = find(sections, section, key);
    if (!e)
        return defaultValue;
    bool ok = false;
    const int value = e->value.toInt(&ok);
    return ok ? value : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    QVector<Section> sections = load();
    Section *target = nullptr;
    for (Section &s : sections) {
        if (sameName(s.name, section))
            target = &s;
    }
    if (!target) {
        sections.append(Section{section, {}});
        target = &sections.last();
    }
    bool found = false;
    for (Entry &e : target->entries) {
        if (sameName(e.key, key)) {
            e.value = value;
            found = true;
        }
    }
    if (!found)
        target->entries.append(Entry{key, value});
    return save(sections);
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return find(load(), section, key) != nullptr;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section &s : load())
        names << s.name;
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    for (const Section &s : load()) {
        if (sameName(s.name, section)) {
            for (const Entry &e : s.entries)
                names << e.key;
        }
    }
    return names;
}

} // namespace korvalt

#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace korvalt {

// A small INI reader/writer: UTF-8, values kept verbatim (commas, semicolons and
// backslashes are ordinary characters), section and key names matched without
// regard to ASCII case as Windows INI files are. Every operation reads the file
// afresh and every write goes to disk at once, so nothing is cached between
// operations and two windows never see stale values.
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // A missing key or a value that is not a whole number gives the default.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // Stored as an integer; any value other than 0 is true.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    // Each write returns false when the file could not be written.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);

    bool hasKey(const QString &section, const QString &key) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        QVector<Entry> entries;
    };

    QVector<Section> load() const;
    bool save(const QVector<Section> &sections) const;
    static const Entry *find(const QVector<Section> &sections, const QString &section, const QString &key);

    QString m_path;
};

} // namespace korvalt

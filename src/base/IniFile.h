#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace korvalt {

// One value of a write of several.
struct IniValue
{
    QString section;
    QString key;
    QString value;
};

// A small INI reader/writer. Values are kept verbatim apart from the blanks
// around them (commas, semicolons and backslashes are ordinary characters);
// section and key names match without regard to case, as Windows INI files do,
// and of two equal keys the first counts, as INI readers take it. A line ends at
// CR LF, at LF or at CR alone.
//
// A file is read as UTF-8 when it is valid UTF-8 and as Windows-1251 (the
// Russian ANSI code page) otherwise; after a byte-order mark as UTF-8 (a byte
// that is not UTF-8 reads as U+FFFD) or UTF-16 (either byte order), as Windows
// editors save "Unicode". A write keeps the file's encoding and mark (UTF-8 for
// a new file) and changes only the bytes of its key's value, the blanks around
// it kept, or adds a line ended as the line before it; so comments and lines the
// program doesn't own stay byte for byte. A Windows-1251 file that can't hold a
// written text, or that would no longer read as Windows-1251, becomes UTF-8,
// every line's text as it was; one that would still hold the byte Windows-1251
// leaves undefined can't be carried over, and such a write is refused. A write
// replaces the file whole or, failing, leaves it as it was. A write that would
// not read back as written is refused and leaves the file as it was: a line
// break in the section, key or value; blanks around the section, key or value
// (any white space the reader trims: a blank, a tab, a no-break space; a value
// of blanks alone too); a key that is empty, holds "=" or starts with ";" or
// "["; a text the file's encoding can't carry (a lone half of a UTF-16 pair
// outside a UTF-16 file). Quotes and every other character are kept as written.
//
// A file is parsed once and kept, shared by every IniFile of the same path,
// until it changes: each operation first compares the file's size and times
// with those it was read at, so an edit on disk shows at the next read. A
// written file is parsed again as the next start will read it.
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }

    // The value of the first such key, or no value when the file, section or key is missing.
    std::optional<QString> value(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // A missing key or a value that is not a whole number gives the default.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // Stored as an integer; any value other than 0 is true.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    // Each write returns false when the file could not be written, with the
    // system's error number (errno) in *code when given, or was refused as
    // above (*code 0). A key that holds the value already writes nothing.
    bool writeString(const QString &section, const QString &key, const QString &value, int *code = nullptr);
    bool writeInteger(const QString &section, const QString &key, int value, int *code = nullptr);
    bool writeBool(const QString &section, const QString &key, bool value, int *code = nullptr);
    // The values in order, in one write of the file: all of them or, failing
    // (or one of them refused), none.
    bool writeStrings(const QVector<IniValue> &values, int *code = nullptr);

    bool hasKey(const QString &section, const QString &key) const;
    // Section names in file order (each name once); a section's keys in file order (each once).
    QStringList sections() const;
    QStringList keys(const QString &section) const;

private:
    QString m_path;
};

} // namespace korvalt

#include "base/IniFile.h"

#include "base/SafeWrite.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVector>

#include <algorithm>
#include <memory>

#ifdef Q_OS_LINUX
#include <sys/stat.h>
#endif

namespace korvalt {

namespace {

// A file changed within this long before it was read may have changed again
// without its time showing it (file times are coarser than the clock); such a
// file is compared by content until it is older.
constexpr qint64 RacyMs = 2000;

// What tells a changed file from an unchanged one without reading it.
struct FileStamp
{
    bool exists = false;
    qint64 size = 0;
    qint64 modified = 0; // the finest the platform gives
    qint64 changed = 0;
    qint64 inode = 0;
    qint64 modifiedMs = 0;

    bool operator==(const FileStamp &other) const
    {
        return exists == other.exists && size == other.size && modified == other.modified &&
               changed == other.changed && inode == other.inode;
    }
};

FileStamp stampOf(const QString &path)
{
    FileStamp stamp;
#ifdef Q_OS_LINUX
    if (!path.startsWith(QLatin1Char(':'))) {
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return stamp;
        stamp.exists = true;
        stamp.size = st.st_size;
        stamp.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        stamp.changed = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
        stamp.inode = qint64(st.st_ino);
        stamp.modifiedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
        return stamp;
    }
#endif
    const QFileInfo info(path);
    if (!info.isFile())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modified = stamp.modifiedMs = info.lastModified().toMSecsSinceEpoch();
    stamp.changed = info.metadataChangeTime().toMSecsSinceEpoch();
    return stamp;
}

// Windows-1251 from 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F in order.
constexpr char16_t Cp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

QString fromWindows1251(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto b = uchar(c);
        *out++ = b < 0x80   ? QChar(b)
                 : b < 0xC0 ? QChar(Cp1251High[b - 0x80])
                            : QChar(char16_t(0x0410 + b - 0xC0));
    }
    return text;
}

// UTF-8 when the bytes are valid UTF-8, else the Russian ANSI code page.
QString decode(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return fromWindows1251(bytes);
}

// How a file was written, kept so that a write leaves it so.
enum class TextEncoding {
    Utf8,    // or the Russian ANSI code page, without a byte-order mark
    Utf8Bom, // UTF-8 after its byte-order mark
    Utf16LE, // after its byte-order mark: a Windows editor's "Unicode"
    Utf16BE,
};

struct ByteOrderMark
{
    TextEncoding encoding;
    QByteArrayView bytes;
};

const ByteOrderMark ByteOrderMarks[] = {
    {TextEncoding::Utf8Bom, QByteArrayView("\xEF\xBB\xBF", 3)},
    {TextEncoding::Utf16LE, QByteArrayView("\xFF\xFE", 2)},
    {TextEncoding::Utf16BE, QByteArrayView("\xFE\xFF", 2)},
};

QStringConverter::Encoding utf16(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
}

// A key's hash over its case-folded letters, so equal keys in any letter case
// meet without a folded copy of every key.
quint64 keyHash(QStringView key)
{
    quint64 hash = 14695981039346656037ull;
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        const char16_t folded = u < 0x80 ? (u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u)
                                         : char16_t(QChar::toCaseFolded(char32_t(u)));
        hash = (hash ^ folded) * 1099511628211ull;
    }
    return hash;
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QStringView keyOf(QStringView line)
{
    return line.first(line.indexOf(QLatin1Char('='))).trimmed();
}

struct Section
{
    QString name;                  // as first written
    QMultiHash<quint64, int> keys; // keyHash -> the line of the first such key
    int firstHeader = -1;          // line of its first "[name]"
    int lastKeyLine = -1;          // where a new key goes after; -1: after the first header
};

// A file as text with the start of every line; lines are looked at in place.
struct Document
{
    QByteArray raw; // the bytes as read or written, for the comparison by content
    FileStamp stamp;
    qint64 readAtMs = 0;
    TextEncoding encoding = TextEncoding::Utf8;
    QString lineEnd = QStringLiteral("\n");
    QString text;              // without the byte-order mark
    QVector<qsizetype> starts; // start of each line, then text.size()
    QVector<Section> sections;
    QHash<QString, int> sectionIndex; // folded name -> index in sections

    int lineCount() const { return int(starts.size()) - 1; }
    // A line without its line end.
    QStringView line(int i) const
    {
        QStringView view = QStringView(text).sliced(starts[i], starts[i + 1] - starts[i]);
        if (view.endsWith(QLatin1Char('\n')))
            view.chop(1);
        if (view.endsWith(QLatin1Char('\r')))
            view.chop(1);
        return view;
    }
};

bool isSectionHeader(QStringView trimmed)
{
    return trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'));
}

// Lines that neither name a section nor hold a key: blanks and comments.
bool isIgnored(QStringView trimmed)
{
    return trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';'));
}

// The line of the first key equal to `key` in the section, or -1.
int findKey(const Document &doc, const Section &section, QStringView key, quint64 hash)
{
    const auto range = section.keys.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it) {
        if (sameName(keyOf(doc.line(*it)), key))
            return *it;
    }
    return -1;
}

const Section *findSection(const Document &doc, const QString &section)
{
    const auto found = doc.sectionIndex.constFind(section.toCaseFolded());
    return found == doc.sectionIndex.constEnd() ? nullptr : &doc.sections[*found];
}

int findLine(const Document &doc, const QString &section, const QString &key)
{
    const Section *s = findSection(doc, section);
    return s ? findKey(doc, *s, key, keyHash(key)) : -1;
}

// One pass over the text: linear in the file's size, whatever it holds.
void parse(Document &doc, const QByteArray &bytes)
{
    doc.raw = bytes;
    doc.sections.clear();
    doc.sectionIndex.clear();
    QByteArrayView content(bytes);
    doc.encoding = TextEncoding::Utf8;
    for (const ByteOrderMark &mark : ByteOrderMarks) {
        if (content.startsWith(mark.bytes)) {
            doc.encoding = mark.encoding;
            content = content.sliced(mark.bytes.size());
            break;
        }
    }
    if (doc.encoding == TextEncoding::Utf16LE || doc.encoding == TextEncoding::Utf16BE)
        doc.text = QStringDecoder(utf16(doc.encoding), QStringDecoder::Flag::Stateless).decode(content);
    else
        doc.text = decode(content);
    doc.starts.clear();

    const QString &text = doc.text;
    int current = -1;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype next = text.indexOf(QLatin1Char('\n'), start);
        next = next < 0 ? text.size() : next + 1;
        const int lineNo = int(doc.starts.size());
        doc.starts.append(start);
        start = next;
        if (lineNo == 0) {
            const bool crlf =
                next >= 2 && text.at(next - 1) == QLatin1Char('\n') && text.at(next - 2) == QLatin1Char('\r');
            doc.lineEnd = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
        }
    }
    doc.starts.append(text.size());

    for (int lineNo = 0; lineNo < doc.lineCount(); ++lineNo) {
        const QStringView line = doc.line(lineNo);
        const QStringView trimmed = line.trimmed();
        if (isIgnored(trimmed))
            continue;
        if (isSectionHeader(trimmed)) {
            const QStringView name = trimmed.sliced(1, trimmed.size() - 2).trimmed();
            const QString folded = name.toString().toCaseFolded();
            auto found = doc.sectionIndex.constFind(folded);
            if (found == doc.sectionIndex.constEnd()) {
                found = doc.sectionIndex.insert(folded, int(doc.sections.size()));
                Section added;
                added.name = name.toString();
                added.firstHeader = lineNo;
                doc.sections.append(added);
            }
            current = *found;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (current < 0 || eq <= 0)
            continue;
        Section &section = doc.sections[current];
        const QStringView key = line.first(eq).trimmed();
        const quint64 hash = keyHash(key);
        if (findKey(doc, section, key, hash) < 0) // the first of equal keys counts
            section.keys.insert(hash, lineNo);
        section.lastKeyLine = lineNo;
    }
}

QByteArray serialise(const Document &doc)
{
    for (const ByteOrderMark &mark : ByteOrderMarks) {
        if (mark.encoding != doc.encoding)
            continue;
        QByteArray bytes = mark.bytes.toByteArray();
        if (mark.encoding == TextEncoding::Utf8Bom)
            return bytes + doc.text.toUtf8();
        return bytes + QStringEncoder(utf16(mark.encoding), QStringEncoder::Flag::Stateless).encode(doc.text);
    }
    return doc.text.toUtf8();
}

// Lines from `from` on start `delta` characters later.
void shiftStarts(Document &doc, int from, qsizetype delta)
{
    for (int i = from; i < doc.starts.size(); ++i)
        doc.starts[i] += delta;
}

int appendLine(Document &doc, const QString &content)
{
    if (!doc.text.isEmpty() && !doc.text.endsWith(QLatin1Char('\n'))) {
        doc.text += doc.lineEnd;
        doc.starts.last() = doc.text.size();
    }
    const int lineNo = doc.lineCount();
    doc.text += content + doc.lineEnd;
    doc.starts.append(doc.text.size());
    return lineNo;
}

void insertLine(Document &doc, int at, const QString &content)
{
    if (at >= doc.lineCount()) {
        appendLine(doc, content);
        return;
    }
    const QString inserted = content + doc.lineEnd;
    const qsizetype position = doc.starts[at];
    doc.text.insert(position, inserted);
    doc.starts.insert(at, position);
    shiftStarts(doc, at + 1, inserted.size());
    // Every later line moves one down.
    for (Section &s : doc.sections) {
        for (int &line : s.keys) {
            if (line >= at)
                ++line;
        }
        if (s.firstHeader >= at)
            ++s.firstHeader;
        if (s.lastKeyLine >= at)
            ++s.lastKeyLine;
    }
}

void replaceLine(Document &doc, int lineNo, const QString &content)
{
    const qsizetype length = doc.line(lineNo).size();
    doc.text.replace(doc.starts[lineNo], length, content);
    shiftStarts(doc, lineNo + 1, content.size() - length);
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Every file read so far, by path. One thread uses it in practice; the lock
// keeps it sound all the same.
struct Cache
{
    QMutex mutex;
    QHash<QString, std::shared_ptr<Document>> files;
};

Cache &cache()
{
    static Cache instance;
    return instance;
}

// The file as it is now: the kept parse when the file has not changed since.
// The caller holds the cache's lock.
Document &current(const QString &path)
{
    std::shared_ptr<Document> &doc = cache().files[path];
    // A Qt resource (the built-in texts) never changes.
    if (doc && path.startsWith(QLatin1Char(':')))
        return *doc;
    const FileStamp stamp = stampOf(path);
    if (doc && doc->stamp == stamp) {
        if (!stamp.exists || stamp.modifiedMs < doc->readAtMs - RacyMs)
            return *doc;
    }
    const qint64 readAt = QDateTime::currentMSecsSinceEpoch();
    const QByteArray bytes = stamp.exists ? readBytes(path) : QByteArray();
    if (!doc) {
        doc = std::make_shared<Document>();
        parse(*doc, bytes);
    } else if (bytes != doc->raw) {
        parse(*doc, bytes);
    }
    doc->stamp = stamp;
    doc->readAtMs = readAt;
    return *doc;
}

bool save(const QString &path, Document &doc)
{
    const QByteArray bytes = serialise(doc);
    const qint64 writtenAt = QDateTime::currentMSecsSinceEpoch();
    if (!writeWholeFile(path, bytes)) {
        // What the file holds is unknown now: read it afresh next time.
        cache().files.remove(path);
        return false;
    }
    doc.raw = bytes;
    doc.stamp = stampOf(path);
    doc.readAtMs = writtenAt;
    return true;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    QMutexLocker lock(&cache().mutex);
    const Document &doc = current(m_path);
    const int line = findLine(doc, section, key);
    if (line < 0)
        return std::nullopt;
    // Values are verbatim apart from the blanks around them.
    const QStringView text = doc.line(line);
    return text.sliced(text.indexOf(QLatin1Char('=')) + 1).trimmed().toString();
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return value(section, key).value_or(defaultValue);
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const std::optional<QString> text = value(section, key);
    if (!text)
        return defaultValue;
    bool ok = false;
    const int number = text->toInt(&ok);
    return ok ? number : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    QMutexLocker lock(&cache().mutex);
    Document &doc = current(m_path);
    const quint64 hash = keyHash(key);
    const QString folded = section.toCaseFolded();
    const auto found = doc.sectionIndex.constFind(folded);
    if (found == doc.sectionIndex.constEnd()) {
        // A new section at the end, a blank line before it.
        if (doc.lineCount() > 0 && !doc.line(doc.lineCount() - 1).trimmed().isEmpty())
            appendLine(doc, QString());
        Section added;
        added.name = section;
        added.firstHeader = appendLine(doc, QLatin1Char('[') + section + QLatin1Char(']'));
        added.lastKeyLine = appendLine(doc, key + QLatin1Char('=') + value);
        added.keys.insert(hash, added.lastKeyLine);
        doc.sectionIndex.insert(folded, int(doc.sections.size()));
        doc.sections.append(added);
    } else {
        const int index = *found;
        const int line = findKey(doc, doc.sections[index], key, hash);
        if (line >= 0) {
            // The key's own spelling and spacing stay; only the value changes.
            const QStringView text = doc.line(line);
            replaceLine(doc, line, text.first(text.indexOf(QLatin1Char('=')) + 1).toString() + value);
        } else {
            const Section &s = doc.sections[index];
            const int at = (s.lastKeyLine >= 0 ? s.lastKeyLine : s.firstHeader) + 1;
            insertLine(doc, at, key + QLatin1Char('=') + value);
            doc.sections[index].keys.insert(hash, at);
            doc.sections[index].lastKeyLine = at;
        }
    }
    return save(m_path, doc);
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
    return value(section, key).has_value();
}

QStringList IniFile::sections() const
{
    QMutexLocker lock(&cache().mutex);
    const Document &doc = current(m_path);
    QStringList names;
    for (const Section &s : doc.sections)
        names << s.name;
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    QMutexLocker lock(&cache().mutex);
    const Document &doc = current(m_path);
    const Section *s = findSection(doc, section);
    if (!s)
        return {};
    // The lines each key was first seen on, in file order.
    QVector<int> lines(s->keys.cbegin(), s->keys.cend());
    std::sort(lines.begin(), lines.end());
    QStringList names;
    for (const int line : lines)
        names << keyOf(doc.line(line)).toString();
    return names;
}

} // namespace korvalt

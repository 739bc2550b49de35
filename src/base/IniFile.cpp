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

// The byte of a character in Windows-1251, or nothing when it has none.
std::optional<char> windows1251Byte(char16_t u)
{
    if (u < 0x80)
        return char(u);
    if (u >= 0x0410 && u <= 0x044F)
        return char(0xC0 + (u - 0x0410));
    if (u == 0xFFFD) // what the undefined byte reads as; not a character of the page
        return std::nullopt;
    for (int i = 0; i < 64; ++i) {
        if (Cp1251High[i] == u)
            return char(0x80 + i);
    }
    return std::nullopt;
}

// The byte Windows-1251 leaves undefined: it has no character to carry into another encoding.
constexpr char Undefined1251Byte = char(0x98);

// How a file was written, kept so that a write leaves it so.
enum class TextEncoding {
    Utf8,        // without a byte-order mark
    Windows1251, // the Russian ANSI code page: a file from Windows that is not UTF-8
    Utf8Bom,     // UTF-8 after its byte-order mark
    Utf16LE,     // after its byte-order mark: a Windows editor's "Unicode"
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

bool isUtf16(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
}

QStringConverter::Encoding utf16(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
}

// Every character as it stands, a U+FEFF at the start included (the mark itself
// is taken off before).
constexpr auto DecodeFlags = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

// The text in the encoding. Windows-1251 takes only what it has a byte for:
// the caller checks with windows1251Byte first.
QByteArray encode(TextEncoding encoding, QStringView text)
{
    switch (encoding) {
    case TextEncoding::Windows1251: {
        QByteArray bytes(text.size(), Qt::Uninitialized);
        char *out = bytes.data();
        for (const QChar c : text)
            *out++ = windows1251Byte(c.unicode()).value_or('?');
        return bytes;
    }
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return QStringEncoder(utf16(encoding), QStringEncoder::Flag::Stateless).encode(text);
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom:
        break;
    }
    return text.toUtf8();
}

bool encodable(TextEncoding encoding, QStringView text)
{
    if (encoding != TextEncoding::Windows1251)
        return true;
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return windows1251Byte(c.unicode()).has_value(); });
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

// A file as text and as its bytes, with the start of every line in both; lines
// are looked at in the text and written in the bytes. A write changes the bytes
// of its own line only, so every other line stays byte for byte, whatever its
// text could not say (the byte Windows-1251 leaves undefined, a lone half of a
// UTF-16 pair).
struct Document
{
    QByteArray raw; // the bytes as read or written, for the comparison by content
    FileStamp stamp;
    qint64 readAtMs = 0;
    TextEncoding encoding = TextEncoding::Utf8;
    QString lineEnd = QStringLiteral("\n");
    QString text;                  // without the byte-order mark
    QVector<qsizetype> starts;     // start of each line, then text.size()
    QByteArray bytes;              // the same without the byte-order mark
    QVector<qsizetype> byteStarts; // start of each line in bytes, then bytes.size()
    QByteArray tail;               // an odd last byte of a UTF-16 file, kept at the end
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
    int unitSize() const { return isUtf16(encoding) ? 2 : 1; }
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

// Where each line starts: after every line feed, found by `next` (the position
// of the next line feed from a position, or -1), counted in units of unitSize.
template <typename NextFeed>
QVector<qsizetype> lineStarts(const NextFeed &next, qsizetype unitCount, int unitSize)
{
    QVector<qsizetype> starts;
    qsizetype start = 0;
    while (start < unitCount) {
        starts.append(start * unitSize);
        const qsizetype feed = next(start);
        start = feed < 0 ? unitCount : feed + 1;
    }
    starts.append(unitCount * unitSize);
    return starts;
}

void splitLines(Document &doc)
{
    const QString &text = doc.text;
    doc.starts =
        lineStarts([&text](qsizetype from) { return text.indexOf(QLatin1Char('\n'), from); }, text.size(), 1);
    const QByteArray &bytes = doc.bytes;
    if (!isUtf16(doc.encoding)) {
        doc.byteStarts =
            lineStarts([&bytes](qsizetype from) { return bytes.indexOf('\n', from); }, bytes.size(), 1);
        return;
    }
    // A line feed of UTF-16 is one whole code unit.
    const qsizetype units = bytes.size() / 2;
    const int low = doc.encoding == TextEncoding::Utf16LE ? 0 : 1;
    const char *b = bytes.constData();
    doc.byteStarts = lineStarts(
        [=](qsizetype from) {
            for (qsizetype i = from; i < units; ++i) {
                if (b[2 * i + low] == '\n' && b[2 * i + 1 - low] == 0)
                    return i;
            }
            return qsizetype(-1);
        },
        units, 2);
}

// The first line's end tells how lines end in the file.
QString lineEndOf(const Document &doc)
{
    if (doc.lineCount() == 0)
        return QStringLiteral("\n");
    const QStringView first = QStringView(doc.text).sliced(doc.starts[0], doc.starts[1] - doc.starts[0]);
    return first.endsWith(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

void indexSections(Document &doc)
{
    doc.sections.clear();
    doc.sectionIndex.clear();
    int current = -1;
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

// One pass over the text: linear in the file's size, whatever it holds.
void parse(Document &doc, const QByteArray &bytes)
{
    doc.raw = bytes;
    QByteArrayView content(bytes);
    doc.encoding = TextEncoding::Utf8;
    for (const ByteOrderMark &mark : ByteOrderMarks) {
        if (content.startsWith(mark.bytes)) {
            doc.encoding = mark.encoding;
            content = content.sliced(mark.bytes.size());
            break;
        }
    }
    doc.tail.clear();
    if (isUtf16(doc.encoding)) {
        if (content.size() % 2 != 0) {
            doc.tail = content.last(1).toByteArray();
            content.chop(1);
        }
        // Every code unit gives one character, a lone half of a pair too.
        doc.text = QStringDecoder(utf16(doc.encoding), DecodeFlags).decode(content);
    } else {
        // UTF-8 when the bytes are valid UTF-8, else the Russian ANSI code page.
        QStringDecoder utf8(QStringDecoder::Utf8, DecodeFlags);
        doc.text = utf8.decode(content);
        if (utf8.hasError()) {
            doc.encoding = TextEncoding::Windows1251;
            doc.text = fromWindows1251(content);
        }
    }
    doc.bytes = content.toByteArray();
    splitLines(doc);
    doc.lineEnd = lineEndOf(doc);
    indexSections(doc);
}

QByteArray serialise(const Document &doc)
{
    for (const ByteOrderMark &mark : ByteOrderMarks) {
        if (mark.encoding == doc.encoding)
            return mark.bytes.toByteArray() + doc.bytes + doc.tail;
    }
    return doc.bytes + doc.tail;
}

// Lines from `from` on start `delta` characters and `byteDelta` bytes later.
void shiftStarts(Document &doc, int from, qsizetype delta, qsizetype byteDelta)
{
    for (int i = from; i < doc.starts.size(); ++i) {
        doc.starts[i] += delta;
        doc.byteStarts[i] += byteDelta;
    }
}

// Every character of the program's own text must have its bytes in the file's
// encoding: a Windows-1251 file that can't hold one becomes UTF-8, each line's
// text as it was. The undefined byte of Windows-1251 has no text to carry over:
// a file holding it is not turned, and the write is refused instead.
bool canHold(Document &doc, std::initializer_list<QStringView> texts)
{
    if (std::all_of(texts.begin(), texts.end(), [&](QStringView t) { return encodable(doc.encoding, t); }))
        return true;
    if (doc.bytes.contains(Undefined1251Byte))
        return false;
    doc.encoding = TextEncoding::Utf8;
    doc.bytes = doc.text.toUtf8();
    splitLines(doc);
    return true;
}

int appendLine(Document &doc, const QString &content)
{
    if (!doc.text.isEmpty() && !doc.text.endsWith(QLatin1Char('\n'))) {
        doc.text += doc.lineEnd;
        doc.bytes += encode(doc.encoding, doc.lineEnd);
        doc.starts.last() = doc.text.size();
        doc.byteStarts.last() = doc.bytes.size();
    }
    const int lineNo = doc.lineCount();
    const QString added = content + doc.lineEnd;
    doc.text += added;
    doc.bytes += encode(doc.encoding, added);
    doc.starts.append(doc.text.size());
    doc.byteStarts.append(doc.bytes.size());
    return lineNo;
}

void insertLine(Document &doc, int at, const QString &content)
{
    if (at >= doc.lineCount()) {
        appendLine(doc, content);
        return;
    }
    const QString inserted = content + doc.lineEnd;
    const QByteArray insertedBytes = encode(doc.encoding, inserted);
    const qsizetype position = doc.starts[at];
    const qsizetype bytePosition = doc.byteStarts[at];
    doc.text.insert(position, inserted);
    doc.bytes.insert(bytePosition, insertedBytes);
    doc.starts.insert(at, position);
    doc.byteStarts.insert(at, bytePosition);
    shiftStarts(doc, at + 1, inserted.size(), insertedBytes.size());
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

// The bytes of a line's "=": its first, as in the text ("=" is one unit in every encoding).
qsizetype equalsByte(const Document &doc, int lineNo)
{
    const char *b = doc.bytes.constData();
    for (qsizetype i = doc.byteStarts[lineNo]; i < doc.byteStarts[lineNo + 1]; i += doc.unitSize()) {
        const bool equals = doc.encoding == TextEncoding::Utf16LE   ? b[i] == '=' && b[i + 1] == 0
                            : doc.encoding == TextEncoding::Utf16BE ? b[i] == 0 && b[i + 1] == '='
                                                                    : b[i] == '=';
        if (equals)
            return i;
    }
    return -1;
}

// The value after a key line's "=" becomes `value`; what comes before it and
// the line's end stay byte for byte.
void replaceValue(Document &doc, int lineNo, const QString &value)
{
    const QStringView line = doc.line(lineNo);
    const qsizetype from = doc.starts[lineNo] + line.indexOf(QLatin1Char('=')) + 1;
    const qsizetype length = doc.starts[lineNo] + line.size() - from;
    const qsizetype byteFrom = equalsByte(doc, lineNo) + doc.unitSize();
    const qsizetype endUnits = doc.starts[lineNo + 1] - doc.starts[lineNo] - line.size();
    const qsizetype byteLength = doc.byteStarts[lineNo + 1] - endUnits * doc.unitSize() - byteFrom;
    const QByteArray valueBytes = encode(doc.encoding, value);
    doc.text.replace(from, length, value);
    doc.bytes.replace(byteFrom, byteLength, valueBytes);
    shiftStarts(doc, lineNo + 1, value.size() - length, valueBytes.size() - byteLength);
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
    if (!canHold(doc, {section, key, value}))
        return false;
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
            replaceValue(doc, line, value);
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

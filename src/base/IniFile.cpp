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

// One character of UTF-8: its bytes and the UTF-16 code units it gives. A byte
// that starts no valid sequence is one byte read as U+FFFD.
struct Utf8Step
{
    int bytes;
    int units;
    char32_t point;
};

Utf8Step utf8Step(const uchar *b, qsizetype size)
{
    const uchar lead = b[0];
    if (lead < 0x80)
        return {1, 1, lead};
    const auto follows = [&](qsizetype i, uchar low = 0x80, uchar high = 0xBF) {
        return i < size && b[i] >= low && b[i] <= high;
    };
    if (lead >= 0xC2 && lead <= 0xDF && follows(1))
        return {2, 1, char32_t((lead & 0x1F) << 6 | (b[1] & 0x3F))};
    // Neither overlong forms nor halves of UTF-16 pairs nor points past U+10FFFF.
    if (lead >= 0xE0 && lead <= 0xEF && follows(1, lead == 0xE0 ? 0xA0 : 0x80, lead == 0xED ? 0x9F : 0xBF) &&
        follows(2))
        return {3, 1, char32_t((lead & 0x0F) << 12 | (b[1] & 0x3F) << 6 | (b[2] & 0x3F))};
    if (lead >= 0xF0 && lead <= 0xF4 && follows(1, lead == 0xF0 ? 0x90 : 0x80, lead == 0xF4 ? 0x8F : 0xBF) &&
        follows(2) && follows(3))
        return {4, 2,
                char32_t((lead & 0x07) << 18 | (b[1] & 0x3F) << 12 | (b[2] & 0x3F) << 6 | (b[3] & 0x3F))};
    return {1, 1, 0xFFFD};
}

// UTF-8 that is not all valid: each byte that is not UTF-8 reads as U+FFFD, so
// every line's bytes are found again from its text.
QString fromUtf8ByteWise(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    const auto *b = reinterpret_cast<const uchar *>(bytes.data());
    for (qsizetype i = 0; i < bytes.size();) {
        const Utf8Step step = utf8Step(b + i, bytes.size() - i);
        if (step.units == 2) {
            text += QChar(QChar::highSurrogate(step.point));
            text += QChar(QChar::lowSurrogate(step.point));
        } else {
            text += QChar(char16_t(step.point));
        }
        i += step.bytes;
    }
    return text;
}

// How a file was written, kept so that a write leaves it so.
enum class TextEncoding {
    Utf8,        // without a byte-order mark
    Windows1251, // the Russian ANSI code page: a file from Windows that is not UTF-8
    Utf8Bom,     // UTF-8 after its byte-order mark, even where a byte is not UTF-8
    Utf16LE,     // after its byte-order mark: a Windows editor's "Unicode"
    Utf16BE,
};

struct ByteOrderMark
{
    TextEncoding encoding;
    QByteArrayView bytes;
};

// The UTF-8 mark comes first: a UTF-8 file whose text starts with FF FE stays UTF-8.
const ByteOrderMark ByteOrderMarks[] = {
    {TextEncoding::Utf8Bom, QByteArrayView("\xEF\xBB\xBF", 3)},
    {TextEncoding::Utf16LE, QByteArrayView("\xFF\xFE", 2)},
    {TextEncoding::Utf16BE, QByteArrayView("\xFE\xFF", 2)},
};

QByteArray markOf(TextEncoding encoding)
{
    for (const ByteOrderMark &mark : ByteOrderMarks) {
        if (mark.encoding == encoding)
            return mark.bytes.toByteArray();
    }
    return {};
}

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

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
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
// of its own value or adds its own line, so every other byte stays, whatever
// its text could not say (a byte that is not of the encoding, a lone half of a
// UTF-16 pair); the file is then parsed again, as the next start reads it.
struct Document
{
    QByteArray raw; // the bytes as read or written, for the comparison by content
    FileStamp stamp;
    qint64 readAtMs = 0;
    TextEncoding encoding = TextEncoding::Utf8;
    QString lineEnd = QStringLiteral("\n"); // the first line's end: how a line the file lacks is ended
    QString text;                           // without the byte-order mark
    QVector<qsizetype> starts;              // start of each line, then text.size()
    QByteArray bytes;                       // the same without the byte-order mark
    QVector<qsizetype> byteStarts;          // start of each line in bytes, then bytes.size()
    QByteArray tail;                        // an odd last byte of a UTF-16 file, kept at the end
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
    // CR LF, LF, CR, or nothing on the last line.
    QStringView endOf(int i) const
    {
        const qsizetype size = line(i).size();
        return QStringView(text).sliced(starts[i] + size, starts[i + 1] - starts[i] - size);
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

// The value as the reader takes it: after the first "=", without the blanks
// around it; nothing when the section or key is missing.
std::optional<QString> valueIn(const Document &doc, const QString &section, const QString &key)
{
    const int line = findLine(doc, section, key);
    if (line < 0)
        return std::nullopt;
    const QStringView text = doc.line(line);
    return text.sliced(text.indexOf(QLatin1Char('=')) + 1).trimmed().toString();
}

// Where each line starts, `unit(i)` giving the i-th of `count` code units (of
// unitSize bytes): a line ends at CR LF, at LF or at CR alone, as Windows
// editors end lines.
template <typename Unit> QVector<qsizetype> lineStarts(qsizetype count, int unitSize, const Unit &unit)
{
    QVector<qsizetype> starts;
    qsizetype i = 0;
    while (i < count) {
        starts.append(i * unitSize);
        char16_t u = 0;
        while (i < count && (u = unit(i)) != u'\n' && u != u'\r')
            ++i;
        if (i < count)
            i += u == u'\r' && i + 1 < count && unit(i + 1) == u'\n' ? 2 : 1;
    }
    starts.append(count * unitSize);
    return starts;
}

void splitLines(Document &doc)
{
    const QChar *text = doc.text.constData();
    doc.starts = lineStarts(doc.text.size(), 1, [text](qsizetype i) { return text[i].unicode(); });
    const char *b = doc.bytes.constData();
    switch (doc.encoding) {
    case TextEncoding::Windows1251: // a byte a character
        doc.byteStarts = doc.starts;
        break;
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom: // CR and LF are never part of another character
        doc.byteStarts = lineStarts(doc.bytes.size(), 1, [b](qsizetype i) { return char16_t(uchar(b[i])); });
        break;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        const int low = doc.encoding == TextEncoding::Utf16LE ? 0 : 1;
        doc.byteStarts = lineStarts(doc.bytes.size() / 2, 2, [b, low](qsizetype i) {
            return char16_t(uchar(b[2 * i + low]) | uchar(b[2 * i + 1 - low]) << 8);
        });
        break;
    }
    }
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
        // UTF-8 after its mark or when the bytes are valid UTF-8, else the
        // Russian ANSI code page.
        QStringDecoder utf8(QStringDecoder::Utf8, DecodeFlags);
        doc.text = utf8.decode(content);
        if (utf8.hasError() && doc.encoding == TextEncoding::Utf8Bom) {
            doc.text = fromUtf8ByteWise(content);
        } else if (utf8.hasError()) {
            doc.encoding = TextEncoding::Windows1251;
            doc.text = fromWindows1251(content);
        }
    }
    doc.bytes = content.toByteArray();
    splitLines(doc);
    doc.lineEnd =
        doc.lineCount() > 0 && !doc.endOf(0).isEmpty() ? doc.endOf(0).toString() : QStringLiteral("\n");
    indexSections(doc);
}

// Where in the bytes the character at `offset` of a line starts.
qsizetype byteAt(const Document &doc, int lineNo, qsizetype offset)
{
    const qsizetype start = doc.byteStarts[lineNo];
    switch (doc.encoding) {
    case TextEncoding::Windows1251:
        return start + offset;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return start + 2 * offset;
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom:
        break;
    }
    const auto *b = reinterpret_cast<const uchar *>(doc.bytes.constData());
    qsizetype at = start;
    for (qsizetype units = 0; units < offset;) {
        const Utf8Step step = utf8Step(b + at, doc.bytes.size() - at);
        at += step.bytes;
        units += step.units;
    }
    return at;
}

// The file's bytes with the key set to the value: the bytes of its old value
// replaced, the blanks around it kept, or a line added, ended as the line
// before it; every other byte stays. The texts must have bytes in the encoding.
QByteArray edited(const Document &doc, const QString &section, const QString &key, const QString &value)
{
    const QString entry = key + QLatin1Char('=') + value;
    qsizetype at = doc.bytes.size();
    qsizetype length = 0;
    QString added;
    const Section *s = findSection(doc, section);
    const int keyLine = s ? findKey(doc, *s, key, keyHash(key)) : -1;
    if (keyLine >= 0) {
        // The value as the reader takes it: after the first "=", without the blanks around it.
        const QStringView line = doc.line(keyLine);
        const QStringView old = line.sliced(line.indexOf(QLatin1Char('=')) + 1).trimmed();
        const qsizetype from = old.isEmpty() ? line.size() : old.data() - line.data();
        at = byteAt(doc, keyLine, from);
        length = byteAt(doc, keyLine, from + old.size()) - at;
        added = value;
    } else if (s) {
        const int after = s->lastKeyLine >= 0 ? s->lastKeyLine : s->firstHeader;
        const QStringView end = doc.endOf(after);
        at = doc.byteStarts[after + 1];
        added = end.isEmpty() ? doc.lineEnd + entry + doc.lineEnd : entry + end.toString();
    } else {
        // A new section at the end, a blank line before it.
        QString end = doc.lineEnd;
        const int last = doc.lineCount() - 1;
        if (last >= 0) {
            if (doc.endOf(last).isEmpty())
                added += end;
            else
                end = doc.endOf(last).toString();
            if (!doc.line(last).trimmed().isEmpty())
                added += end;
        }
        added += QLatin1Char('[') + section + QLatin1Char(']') + end + entry + end;
    }
    QByteArray bytes = doc.bytes;
    bytes.replace(at, length, encode(doc.encoding, added));
    return markOf(doc.encoding) + bytes + doc.tail;
}

// The file as the write leaves it, in `next`; false when the write is refused.
// A Windows-1251 file stays so while it can hold the texts and the bytes still
// read as Windows-1251 (a file left with no byte that is not UTF-8 would read
// as UTF-8); otherwise it becomes UTF-8, every line's text as it was. The
// undefined byte of Windows-1251 has no text to carry over: a file that would
// still hold it is not turned, and the write is refused instead.
bool rewrite(const Document &doc, Document &next, const QString &section, const QString &key,
             const QString &value)
{
    const QByteArray bytes = edited(doc, section, key, value);
    if (doc.encoding != TextEncoding::Windows1251) {
        parse(next, bytes);
        return true;
    }
    const bool holds =
        encodable(doc.encoding, section) && encodable(doc.encoding, key) && encodable(doc.encoding, value);
    if (holds) {
        parse(next, bytes);
        // ASCII alone reads alike either way.
        if (next.encoding == TextEncoding::Windows1251 || isAscii(bytes))
            return true;
    }
    if (bytes.contains(Undefined1251Byte))
        return false;
    Document utf8;
    parse(utf8, doc.text.toUtf8());
    parse(next, edited(utf8, section, key, value));
    return true;
}

bool hasLineBreak(QStringView text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Blanks at either end: the reader trims every white space there (a tab, a
// no-break space, a wide space), of a section name, a key and a value alike.
bool hasBlanksAround(QStringView text)
{
    return text.trimmed().size() != text.size();
}

// Whether the line a write makes reads back as that section, key and value: a
// line break would end it early and make the rest a key or a section of its
// own; the reader takes a key up to the first "=", each text without the blanks
// around it, and a line that starts with ";" or "[" as a comment or a section
// header.
bool readsBackAsWritten(QStringView section, QStringView key, QStringView value)
{
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        return false;
    if (hasBlanksAround(section) || hasBlanksAround(value))
        return false;
    return !key.isEmpty() && !hasBlanksAround(key) && !key.contains(QLatin1Char('=')) &&
           !key.startsWith(QLatin1Char(';')) && !key.startsWith(QLatin1Char('['));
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

// Writes the file as the write leaves it; the kept parse becomes that one.
bool save(const QString &path, Document &doc, Document &next, int *code)
{
    const qint64 writtenAt = QDateTime::currentMSecsSinceEpoch();
    if (!writeWholeFile(path, next.raw, nullptr, code)) {
        // What the file holds is unknown now: read it afresh next time.
        cache().files.remove(path);
        return false;
    }
    doc = std::move(next);
    doc.stamp = stampOf(path);
    doc.readAtMs = writtenAt;
    return true;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    QMutexLocker lock(&cache().mutex);
    return valueIn(current(m_path), section, key);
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

bool IniFile::writeString(const QString &section, const QString &key, const QString &value, int *code)
{
    if (code)
        *code = 0;
    if (!readsBackAsWritten(section, key, value))
        return false;
    QMutexLocker lock(&cache().mutex);
    Document &doc = current(m_path);
    // Nothing to write: a file that can't be written loses nothing.
    if (valueIn(doc, section, key) == value)
        return true;
    Document next;
    // Read as the next start reads it: whatever the text or the file's encoding
    // could not carry (a lone half of a UTF-16 pair outside a UTF-16 file) shows.
    return rewrite(doc, next, section, key, value) && valueIn(next, section, key) == value &&
           save(m_path, doc, next, code);
}

bool IniFile::writeStrings(const QVector<IniValue> &values, int *code)
{
    if (code)
        *code = 0;
    for (const IniValue &v : values) {
        if (!readsBackAsWritten(v.section, v.key, v.value))
            return false;
    }
    QMutexLocker lock(&cache().mutex);
    Document &doc = current(m_path);
    Document next = doc;
    bool changed = false;
    for (const IniValue &v : values) {
        if (valueIn(next, v.section, v.key) == v.value)
            continue;
        Document edited;
        if (!rewrite(next, edited, v.section, v.key, v.value) || valueIn(edited, v.section, v.key) != v.value)
            return false;
        next = std::move(edited);
        changed = true;
    }
    return !changed || save(m_path, doc, next, code);
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value, int *code)
{
    return writeString(section, key, QString::number(value), code);
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value, int *code)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"), code);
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

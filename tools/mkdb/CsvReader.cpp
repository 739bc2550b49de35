/*
 * Reads the importer's CSV tables into typed rows. parseCsv turns raw bytes into a header and
 * records, each tagged with the line it starts on. TableReader::loadTable reads one file from the
 * folder, matches its header to the schema's columns by name and converts every field with
 * convert, by the kind kindOf gives. Each complaint goes into the caller's problems vector instead
 * of stopping the import. readTables gives every table in sourceFiles an entry, usable or not, so
 * later checks can look each table up by name.
 */
#include "mkdb/CsvReader.h"

#include "base/Cycle.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <climits>
#include <optional>

namespace korvalt::dataimport {

QString Problem::text() const
{
    if (line > 0)
        return QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(reason);
    return QStringLiteral("%1: %2").arg(file, reason);
}

// ---------------------------------------------------------------------------
// CSV

CsvFile parseCsv(const QByteArray &bytes)
{
    CsvFile csv;
    // Invalid UTF-8 rejects the whole file before any parsing. A leading byte order mark is then
    // dropped so it doesn't end up in the first header name.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        csv.error = QStringLiteral("the file is not UTF-8 text");
        return csv;
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    std::vector<CsvRecord> records;
    QStringList fields;
    QString field;
    bool inQuotes = false;
    bool quoted = false;     // the current field started with a quote
    bool closed = false;     // its closing quote was seen
    bool recordEmpty = true; // nothing of the current record read yet
    // line counts physical lines as characters are read; recordLine keeps the line the current
    // record started on, for messages and CsvRecord::line.
    int line = 1;
    int recordLine = 1;

    // fail returns the CsvFile with only the error and its line set, so no header or record read
    // so far is kept.
    const auto fail = [&](const QString &reason, int at) {
        csv.error = reason;
        csv.errorLine = at;
        return csv;
    };
    const auto endField = [&] {
        fields << field;
        field.clear();
        quoted = closed = false;
    };
    // endRecord always closes the field in progress first, so a line "a," yields two fields, a and
    // an empty one.
    const auto endRecord = [&] {
        endField();
        // A blank line is no record.
        if (!(fields.size() == 1 && fields[0].isEmpty() && recordEmpty))
            records.push_back({recordLine, fields});
        fields.clear();
        recordEmpty = true;
    };

    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        // recordLine follows each character until the record has content, so blank lines before a
        // record don't count as its start.
        if (recordEmpty) {
            recordLine = line;
        }
        // Inside quotes, commas and line breaks are data. Even an empty quoted field "" makes the
        // record non-empty, so a line holding only "" is kept as a record.
        if (inQuotes) {
            recordEmpty = false;
            if (c == QLatin1Char('"')) {
                // A doubled quote is one literal quote: "b""c" reads as b"c.
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    ++i;
                } else {
                    inQuotes = false;
                    closed = true;
                }
            } else if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) {
                field += QLatin1Char('\n');
                ++i;
                ++line;
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char(',')) {
            recordEmpty = false;
            endField();
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            endRecord();
            ++line;
        } else if (closed) {
            return fail(QStringLiteral("text after the closing quote of a field"), line);
        } else if (c == QLatin1Char('"')) {
            if (!field.isEmpty())
                return fail(QStringLiteral("a quote inside a field that is not quoted"), line);
            recordEmpty = false;
            inQuotes = quoted = true;
        } else {
            recordEmpty = false;
            field += c;
        }
    }
    // An unclosed quote is reported at the line its record began, not at the end of the file.
    if (inQuotes)
        return fail(QStringLiteral("a quoted field is not closed"), recordLine);
    // The last record needs no final line break.
    if (!recordEmpty || !fields.isEmpty())
        endRecord();

    if (records.empty()) {
        csv.error = QStringLiteral("the file has no header");
        return csv;
    }
    // The first record read is the header; a file holding only blank lines has none.
    csv.header = records.front().fields;
    records.erase(records.begin());
    csv.records = std::move(records);
    return csv;
}

// ---------------------------------------------------------------------------
// Reading the tables

const std::vector<SourceFile> &sourceFiles()
{
    // readTables walks this list in order, so the problems of races.csv come before those of
    // ranks.csv.
    static const std::vector<SourceFile> files{
        {"RACES", "races.csv"},         {"RANKS", "ranks.csv"},           {"SECTORS", "sectors.csv"},
        {"FABS_NAME", "fabs_name.csv"}, {"FABS_ID", "fabs_id.csv"},       {"WARE_ID", "ware_id.csv"},
        {"WARE_NAME", "ware_name.csv"}, {"SOLAR_CICL", "solar_cicl.csv"},
    };
    return files;
}

Kind kindOf(const schema::Column &column)
{
    // A column named CICL is read as a cycle whatever its declared type; otherwise a type
    // beginning with INTEGER gives an integer and anything else text.
    if (qstrcmp(column.name, "CICL") == 0)
        return Kind::Cycle;
    if (QLatin1String(column.type).startsWith(QLatin1String("INTEGER")))
        return Kind::Int;
    return Kind::Text;
}

bool isAuto(const schema::Column &column)
{
    return QLatin1String(column.type).contains(QLatin1String("AUTOINCREMENT"));
}

int LoadedTable::column(const char *name) const
{
    // A linear search of the schema's columns; an unknown name trips the assert and gives -1.
    for (int i = 0; i < int(table->columns.size()); ++i) {
        if (qstrcmp(table->columns[i].name, name) == 0)
            return i;
    }
    Q_ASSERT(false);
    return -1;
}

namespace {

// Columns that must hold a value in every row: keys and the references the
// program follows without a null check.
QStringList requiredValues(const QString &table)
{
    // A table missing from this map has no required columns.
    static const std::map<QString, QStringList> required{
        {QStringLiteral("RACES"), {QStringLiteral("ID_RACES")}},
        {QStringLiteral("RANKS"),
         {QStringLiteral("ID_RACE"), QStringLiteral("NOTOR"), QStringLiteral("RANK")}},
        {QStringLiteral("SECTORS"),
         {QStringLiteral("ID"), QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("ID_RACE")}},
        {QStringLiteral("FABS_NAME"), {QStringLiteral("ID_FABS")}},
        {QStringLiteral("FABS_ID"),
         {QStringLiteral("ID"), QStringLiteral("ID_NAME"), QStringLiteral("ID_RACE"),
          QStringLiteral("ID_WARE")}},
        {QStringLiteral("WARE_ID"), {QStringLiteral("ID"), QStringLiteral("ID_WARE")}},
        {QStringLiteral("WARE_NAME"), {QStringLiteral("ID"), QStringLiteral("ID_WARE")}},
        {QStringLiteral("SOLAR_CICL"),
         {QStringLiteral("ID"), QStringLiteral("FAB_SIZE"), QStringLiteral("SUN"), QStringLiteral("CICL")}},
    };
    const auto it = required.find(table);
    return it == required.end() ? QStringList() : it->second;
}

class TableReader
{
public:
    // The reader appends to the caller's vector through a reference, so that vector must outlive
    // it.
    explicit TableReader(std::vector<Problem> &problems) : m_problems(problems) {}

    LoadedTable loadTable(const QString &folder, const SourceFile &source);

private:
    void add(const QString &file, int line, const QString &reason)
    {
        m_problems.push_back({file, line, reason});
    }
    QVariant convert(const LoadedTable &t, const schema::Column &column, const QString &raw, int line);

    std::vector<Problem> &m_problems;
};

LoadedTable TableReader::loadTable(const QString &folder, const SourceFile &source)
{
    LoadedTable t;
    t.table = schema::findTable(QLatin1String(source.table));
    t.file = QLatin1String(source.fileName);

    QFile file(QDir(folder).filePath(t.file));
    if (!file.exists()) {
        add(t.file, 0, QStringLiteral("the file is missing"));
        return t;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        add(t.file, 0, QStringLiteral("the file can't be read: %1").arg(file.errorString()));
        return t;
    }
    // A CSV syntax error stops the table at the line parseCsv reports; none of its rows is kept.
    const CsvFile csv = parseCsv(file.readAll());
    if (!csv.error.isEmpty()) {
        add(t.file, csv.errorLine, csv.error);
        return t;
    }

    // Map the header to the schema by name.
    const QStringList names = schema::columnNames(QLatin1String(source.table));
    // For example, schema columns A,B read with the header "B,A" give position {1, 0}.
    std::vector<int> position(names.size(), -1); // schema column -> CSV field
    bool headerOk = true;
    // Header names are compared after trimming, and all header faults are collected before giving
    // up, so one run reports every bad name.
    for (int f = 0; f < csv.header.size(); ++f) {
        const QString name = csv.header[f].trimmed();
        const int c = names.indexOf(name);
        if (c < 0) {
            add(t.file, 1, QStringLiteral("unknown column \"%1\"").arg(name));
            headerOk = false;
        } else if (position[c] >= 0) {
            add(t.file, 1, QStringLiteral("the column %1 appears twice").arg(name));
            headerOk = false;
        } else {
            position[c] = f;
        }
    }
    for (int c = 0; c < names.size(); ++c) {
        const schema::Column &column = t.table->columns[c];
        // The newer columns and the database-numbered key may be left out.
        const bool optional = c >= t.table->olderColumnCount || isAuto(column);
        if (position[c] < 0 && !optional) {
            add(t.file, 1, QStringLiteral("the header lacks the column %1").arg(names[c]));
            headerOk = false;
        }
    }
    // A header fault leaves usable false and rows empty, which the checks use to skip the table.
    if (!headerOk)
        return t;

    const QStringList required = requiredValues(QLatin1String(source.table));
    // A record with the wrong number of fields is reported and dropped; the other records are
    // still read.
    for (const CsvRecord &record : csv.records) {
        if (record.fields.size() != csv.header.size()) {
            add(t.file, record.line,
                QStringLiteral("%1 fields where the header has %2")
                    .arg(record.fields.size())
                    .arg(csv.header.size()));
            continue;
        }
        Row row;
        row.line = record.line;
        for (int c = 0; c < names.size(); ++c) {
            // A column left out of the header reads as an empty field in every row.
            const QString raw = position[c] >= 0 ? record.fields[position[c]] : QString();
            // Whitespace alone counts as empty only for numbers and cycles; text keeps its spaces.
            const bool empty =
                kindOf(t.table->columns[c]) == Kind::Text ? raw.isEmpty() : raw.trimmed().isEmpty();
            // An empty required value is reported, but the row is still kept with a null in that
            // column.
            if (empty) {
                if (required.contains(names[c]))
                    add(t.file, record.line, QStringLiteral("%1 is empty").arg(names[c]));
                row.values.emplace_back();
            } else {
                row.values.push_back(convert(t, t.table->columns[c], raw, record.line));
            }
        }
        t.rows.push_back(std::move(row));
    }
    // usable is set even when rows had problems: only file and header faults leave it false.
    t.usable = true;
    return t;
}

QVariant TableReader::convert(const LoadedTable &t, const schema::Column &column, const QString &raw,
                              int line)
{
    switch (kindOf(column)) {
    case Kind::Text:
        return raw;
    case Kind::Int: {
        bool ok = false;
        // For example, 3000000000 parses as a qlonglong but is above INT_MAX, so it is reported
        // and stored as null.
        const qlonglong value = raw.trimmed().toLongLong(&ok);
        if (!ok || value < INT_MIN || value > INT_MAX) {
            add(t.file, line,
                QStringLiteral("%1: \"%2\" is not an integer").arg(QLatin1String(column.name), raw));
            return {};
        }
        return int(value);
    }
    case Kind::Cycle: {
        // The pattern admits only h:mm:ss or hh:mm:ss with two-digit minutes and seconds;
        // parseCycle may still reject a text that fits it, with the same message.
        static const QRegularExpression form(QStringLiteral("^\\d{1,2}:\\d\\d:\\d\\d$"));
        const QString text = raw.trimmed();
        const std::optional<int> seconds = form.match(text).hasMatch() ? parseCycle(text) : std::nullopt;
        if (!seconds) {
            add(t.file, line,
                QStringLiteral("%1: \"%2\" is not a cycle hh:mm:ss").arg(QLatin1String(column.name), raw));
            return {};
        }
        // The cycle is stored as the text cycleText gives for its seconds, so two texts giving the
        // same seconds are stored alike, in the form the checks compare with cycleText(0).
        return cycleText(*seconds);
    }
    }
    return {};
}

} // namespace

Tables readTables(const QString &folder, std::vector<Problem> &problems)
{
    // One reader gathers every table's problems into one vector; a table whose file fails still
    // gets its entry in the map.
    TableReader reader(problems);
    Tables tables;
    for (const SourceFile &source : sourceFiles())
        tables[QLatin1String(source.table)] = reader.loadTable(folder, source);
    return tables;
}

} // namespace korvalt::dataimport

/*
 * Imports game data from a folder of CSV files into a new SQLite database. parseCsv turns each
 * file's bytes into records, and Importer::loadTable maps the header onto the schema's columns and
 * converts every field to a QVariant. Importer::check then runs key, reference and game-rule
 * checks over the loaded tables, collecting Problems. A table that failed to load is marked
 * unusable, and the checks that depend on it are skipped. Only when no problem at all was found
 * does importGameData write every table into a ".part" file inside one transaction and then rename
 * that file over the output path.
 */
#include "shell/DataImport.h"

#include "base/Cycle.h"
#include "base/Database.h"
#include "base/Game.h"
#include "base/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QStringDecoder>

#include <climits>
#include <map>
#include <set>

namespace korvalt::dataimport {

// A line of 0 marks a problem of the whole file. For example, a missing file gives "races.csv: the
// file is missing", while a bad field gives "races.csv:4: reason".
QString Problem::text() const
{
    if (line > 0)
        return QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(reason);
    return QStringLiteral("%1: %2").arg(file, reason);
}

// Keeps the order in which the problems were added.
QStringList ImportResult::messages() const
{
    QStringList list;
    for (const Problem &p : problems)
        list << p.text();
    return list;
}

// ---------------------------------------------------------------------------
// CSV

CsvFile parseCsv(const QByteArray &bytes)
{
    // The format uses comma separators and double quotes, with "" as an escaped quote inside
    // quotes. Records may end with LF, CR or CRLF. The first record becomes the header, and an
    // error leaves the header and records empty.
    CsvFile csv;
    // The whole buffer is decoded at once, so hasError reports invalid UTF-8 anywhere in the file.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        csv.error = QStringLiteral("the file is not UTF-8 text");
        return csv;
    }
    // A leading byte order mark is dropped so it does not become part of the first header name.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    std::vector<CsvRecord> records;
    QStringList fields;
    QString field;
    bool inQuotes = false;
    bool quoted = false;     // the current field started with a quote
    bool closed = false;     // its closing quote was seen
    bool recordEmpty = true; // nothing of the current record read yet
    int line = 1;
    int recordLine = 1;

    // Returns the partly filled csv with only the error set; the caller returns it at once.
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
    // A record is closed only after its last field has been pushed.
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
        // recordLine is updated only at the first character of a record, so later lines of a
        // multi-line record keep the start line.
        if (recordEmpty) {
            recordLine = line;
        }
        // Inside quotes, commas and line ends are field text. Only a quote can end the quoted
        // part.
        if (inQuotes) {
            recordEmpty = false;
            if (c == QLatin1Char('"')) {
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
        // A comma also ends a field after its closing quote, so "a",b is valid.
        if (c == QLatin1Char(',')) {
            recordEmpty = false;
            endField();
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // CRLF is consumed as one line end, and a lone CR also ends the record.
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            endRecord();
            ++line;
        } else if (closed) {
            return fail(QStringLiteral("text after the closing quote of a field"), line);
        } else if (c == QLatin1Char('"')) {
            // A quote may only open a field. Both ab"c and a field with a space before its quote
            // fail.
            if (!field.isEmpty())
                return fail(QStringLiteral("a quote inside a field that is not quoted"), line);
            recordEmpty = false;
            inQuotes = quoted = true;
        } else {
            recordEmpty = false;
            field += c;
        }
    }
    // Reported at the line where the record with the open field began, not at the end of the file.
    if (inQuotes)
        return fail(QStringLiteral("a quoted field is not closed"), recordLine);
    // Flushes the last record when the file has no final line end.
    if (!recordEmpty || !fields.isEmpty())
        endRecord();

    // An empty file, or one of blank lines only, has no header.
    if (records.empty()) {
        csv.error = QStringLiteral("the file has no header");
        return csv;
    }
    // Header names are kept as read; loadTable trims them when matching.
    csv.header = records.front().fields;
    records.erase(records.begin());
    csv.records = std::move(records);
    return csv;
}

// ---------------------------------------------------------------------------
// Reading the tables

const std::vector<SourceFile> &sourceFiles()
{
    // Both loading and writeDatabase walk the tables in this order.
    static const std::vector<SourceFile> files{
        {"RACES", "races.csv"},         {"RANKS", "ranks.csv"},           {"SECTORS", "sectors.csv"},
        {"FABS_NAME", "fabs_name.csv"}, {"FABS_ID", "fabs_id.csv"},       {"WARE_ID", "ware_id.csv"},
        {"WARE_NAME", "ware_name.csv"}, {"SOLAR_CICL", "solar_cicl.csv"},
    };
    return files;
}

// Only the file name is compared, ignoring case, against each variant's database file name.
// Returns nullptr when neither matches.
const GameRules *rulesForDatabaseFile(const QString &databasePath)
{
    const QString name = QFileInfo(databasePath).fileName();
    for (const QString &variant : {GameTerranConflict, GameReunion}) {
        const GameRules &rules = gameRules(variant);
        if (name.compare(rules.databaseFileName, Qt::CaseInsensitive) == 0)
            return &rules;
    }
    return nullptr;
}

namespace {

// Decides how a field's text is checked, converted and bound when written.
enum class Kind { Int, Text, Cycle };

// The CICL column is a cycle whatever its declared type. Other columns are integers when their
// declared type starts with INTEGER, and text otherwise.
Kind kindOf(const schema::Column &column)
{
    if (qstrcmp(column.name, "CICL") == 0)
        return Kind::Cycle;
    if (QLatin1String(column.type).startsWith(QLatin1String("INTEGER")))
        return Kind::Int;
    return Kind::Text;
}

// This key may be left out of the header and left empty in rows; the database then numbers it.
bool isAuto(const schema::Column &column)
{
    return QLatin1String(column.type).contains(QLatin1String("AUTOINCREMENT"));
}

// Columns that must hold a value in every row: keys and the references the
// program follows without a null check.
QStringList requiredValues(const QString &table)
{
    // A table not listed here has no required columns.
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
    // The list is returned by value, so callers get their own copy.
    const auto it = required.find(table);
    return it == required.end() ? QStringList() : it->second;
}

// values holds one entry per schema column. An entry is null when the field was empty or could not
// be converted.
struct Row
{
    int line = 0;
    std::vector<QVariant> values; // in the schema's column order
};

// table is set by loadTable even when the file fails to load; rows stay empty then.
struct LoadedTable
{
    const schema::Table *table = nullptr;
    QString file;
    bool usable = false; // file read and header complete: its rows can be checked against
    std::vector<Row> rows;

    // Looks a column up by schema name. An unknown name asserts, and returns -1 when asserts are
    // off, so callers must pass real schema column names.
    int column(const char *name) const
    {
        for (int i = 0; i < int(table->columns.size()); ++i) {
            if (qstrcmp(table->columns[i].name, name) == 0)
                return i;
        }
        Q_ASSERT(false);
        return -1;
    }
};

// load must run before check, because check reads the tables map that load fills. Problems from
// loading and checking accumulate in one list.
class Importer
{
public:
    // Every reported problem, in the order found. Any entry stops importGameData from writing.
    std::vector<Problem> problems;
    // Keyed by schema table name. After load there is one entry per source file, usable or not.
    std::map<QString, LoadedTable> tables;

    // Each file is loaded independently, so one run reports the problems of every file.
    void load(const QString &folder)
    {
        for (const SourceFile &source : sourceFiles())
            tables[QLatin1String(source.table)] = loadTable(folder, source);
    }

    void check(const GameRules *rules);

private:
    void add(const QString &file, int line, const QString &reason)
    {
        problems.push_back({file, line, reason});
    }

    LoadedTable loadTable(const QString &folder, const SourceFile &source);
    QVariant convert(const LoadedTable &t, const schema::Column &column, const QString &raw, int line);

    // The rows' values of one integer column, with the line each came from;
    // duplicates are reported when unique is set.
    std::map<qint64, int> index(const LoadedTable &t, const char *column, bool unique);
    void checkReference(const LoadedTable &t, const char *column, const std::map<qint64, int> &target,
                        const QString &what, const QString &targetFile);
    void checkFabs(const LoadedTable &fabs);
    void checkGameRules(const GameRules &rules);
};

// On a missing file, an unreadable file, a CSV error or a bad header, it reports the problem and
// returns the table with usable false and no rows.
LoadedTable Importer::loadTable(const QString &folder, const SourceFile &source)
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
    const CsvFile csv = parseCsv(file.readAll());
    if (!csv.error.isEmpty()) {
        add(t.file, csv.errorLine, csv.error);
        return t;
    }

    // Map the header to the schema by name.
    const QStringList names = schema::columnNames(QLatin1String(source.table));
    // Maps each schema column index to a CSV field index, with -1 for a column the file lacks. For
    // schema (ID_RACES, NAME) and header "NAME,ID_RACES", position is {1, 0}.
    std::vector<int> position(names.size(), -1); // schema column -> CSV field
    bool headerOk = true;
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
    // With a bad header no rows are read, so field problems are not mixed with header ones.
    if (!headerOk)
        return t;

    const QStringList required = requiredValues(QLatin1String(source.table));
    for (const CsvRecord &record : csv.records) {
        // A row with the wrong field count is reported and dropped, but the other rows are still
        // read.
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
            // A column absent from the header reads as empty text and becomes null.
            const QString raw = position[c] >= 0 ? record.fields[position[c]] : QString();
            // Text counts as empty only when it has no characters, so "  " is kept as text.
            // Whitespace-only integers and cycles count as empty.
            const bool empty =
                kindOf(t.table->columns[c]) == Kind::Text ? raw.isEmpty() : raw.trimmed().isEmpty();
            if (empty) {
                if (required.contains(names[c]))
                    add(t.file, record.line, QStringLiteral("%1 is empty").arg(names[c]));
                // A null is stored even for required columns; the reported problem already stops
                // the import.
                row.values.emplace_back();
            } else {
                // convert reports its own problem and returns null on failure.
                row.values.push_back(convert(t, t.table->columns[c], raw, record.line));
            }
        }
        t.rows.push_back(std::move(row));
    }
    // Usable here means the header was complete, even if single rows had problems.
    t.usable = true;
    return t;
}

QVariant Importer::convert(const LoadedTable &t, const schema::Column &column, const QString &raw, int line)
{
    // The Int branch trims, parses as a 64-bit number, then demands the int range. " 12" passes,
    // while "1.5" and "3000000000" fail. The Cycle branch checks the shape, converts to seconds
    // with parseCycle, and stores the text cycleText gives for those seconds.
    switch (kindOf(column)) {
    case Kind::Text:
        return raw;
    case Kind::Int: {
        bool ok = false;
        const qlonglong value = raw.trimmed().toLongLong(&ok);
        if (!ok || value < INT_MIN || value > INT_MAX) {
            add(t.file, line,
                QStringLiteral("%1: \"%2\" is not an integer").arg(QLatin1String(column.name), raw));
            return {};
        }
        return int(value);
    }
    case Kind::Cycle: {
        // Allows one or two hour digits and exactly two each for minutes and seconds. "1:05:00"
        // passes, "1:5:00" fails.
        static const QRegularExpression form(QStringLiteral("^\\d{1,2}:\\d\\d:\\d\\d$"));
        const QString text = raw.trimmed();
        const std::optional<int> seconds = form.match(text).hasMatch() ? parseCycle(text) : std::nullopt;
        if (!seconds) {
            add(t.file, line,
                QStringLiteral("%1: \"%2\" is not a cycle hh:mm:ss").arg(QLatin1String(column.name), raw));
            return {};
        }
        return cycleText(*seconds);
    }
    }
    // Reached only if kindOf returned a value outside the enum.
    return {};
}

// Maps each non-null value to the first line it appeared on. An unusable table gives an empty map.
std::map<qint64, int> Importer::index(const LoadedTable &t, const char *column, bool unique)
{
    std::map<qint64, int> lines;
    if (!t.usable)
        return lines;
    const int c = t.column(column);
    for (const Row &row : t.rows) {
        const QVariant &v = row.values[c];
        if (v.isNull())
            continue;
        const auto [it, inserted] = lines.emplace(v.toLongLong(), row.line);
        if (!inserted && unique)
            add(t.file, row.line,
                QStringLiteral("duplicate %1 %2 (also on line %3)")
                    .arg(QLatin1String(column))
                    .arg(v.toLongLong())
                    .arg(it->second));
    }
    return lines;
}

// Null references pass. An empty target map would flag every value, which is why callers first
// check that the target table is usable.
void Importer::checkReference(const LoadedTable &t, const char *column, const std::map<qint64, int> &target,
                              const QString &what, const QString &targetFile)
{
    const int c = t.column(column);
    for (const Row &row : t.rows) {
        const QVariant &v = row.values[c];
        if (!v.isNull() && target.count(v.toLongLong()) == 0)
            add(t.file, row.line,
                QStringLiteral("%1 %2 (%3) is not in %4")
                    .arg(what)
                    .arg(v.toLongLong())
                    .arg(QLatin1String(column), targetFile));
    }
}

// A value passes only if it appears exactly in powerClasses().
bool isPowerClass(const QString &text)
{
    return powerClasses().contains(text);
}

// The duplicate reports come first, from the index calls with unique set. Cross-table checks then
// run only where both tables are usable.
void Importer::check(const GameRules *rules)
{
    LoadedTable &races = tables[QStringLiteral("RACES")];
    LoadedTable &ranks = tables[QStringLiteral("RANKS")];
    LoadedTable &sectors = tables[QStringLiteral("SECTORS")];
    LoadedTable &names = tables[QStringLiteral("FABS_NAME")];
    LoadedTable &fabs = tables[QStringLiteral("FABS_ID")];
    LoadedTable &wares = tables[QStringLiteral("WARE_ID")];
    LoadedTable &wareNames = tables[QStringLiteral("WARE_NAME")];
    LoadedTable &solar = tables[QStringLiteral("SOLAR_CICL")];

    // Keys (the ware number is the join key of both ware tables).
    const auto raceIds = index(races, "ID_RACES", true);
    // These results are discarded; the calls exist only for their duplicate reports.
    index(ranks, "ID", true);
    index(sectors, "ID", true);
    index(names, "ID_FABS", true);
    index(fabs, "ID", true);
    index(wares, "ID", true);
    const auto wareIds = index(wares, "ID_WARE", true);
    index(wareNames, "ID", true);
    const auto namedWareIds = index(wareNames, "ID_WARE", true);
    index(solar, "ID", true);

    if (races.usable) {
        if (ranks.usable)
            checkReference(ranks, "ID_RACE", raceIds, QStringLiteral("race"), races.file);
        if (sectors.usable)
            checkReference(sectors, "ID_RACE", raceIds, QStringLiteral("race"), races.file);
    }
    if (sectors.usable) {
        const int x = sectors.column("X"), y = sectors.column("Y"), sun = sectors.column("SUN");
        for (const Row &row : sectors.rows) {
            // intOr0 reads a null as 0, so an empty X or Y is not reported again here; the
            // required-value check already reported it.
            if (intOr0(row.values[x]) < 0 || intOr0(row.values[y]) < 0)
                add(sectors.file, row.line, QStringLiteral("X and Y must not be negative"));
            // This only checks the general range 0-4; checkGameRules compares against the chosen
            // game's number of levels.
            if (!row.values[sun].isNull() && (row.values[sun].toInt() < 0 || row.values[sun].toInt() > 4))
                add(sectors.file, row.line,
                    QStringLiteral("SUN %1 is not a sunlight index 0-4").arg(row.values[sun].toInt()));
        }
    }
    // Ware numbers must match in both directions. Each orphan is reported at its own line in its
    // own file.
    if (wares.usable && wareNames.usable) {
        for (const auto &[id, line] : wareIds) {
            if (namedWareIds.count(id) == 0)
                add(wares.file, line,
                    QStringLiteral("ware %1 has no name in %2").arg(id).arg(wareNames.file));
        }
        for (const auto &[id, line] : namedWareIds) {
            if (wareIds.count(id) == 0)
                add(wareNames.file, line, QStringLiteral("ware %1 has no row in %2").arg(id).arg(wares.file));
        }
    }
    if (fabs.usable)
        checkFabs(fabs);

    // Each (FAB_SIZE, SUN) pair may appear only once. Rows with a null SUN are not tracked, and a
    // null FAB_SIZE reads as the empty class name.
    if (solar.usable) {
        const int size = solar.column("FAB_SIZE"), sun = solar.column("SUN"), cycle = solar.column("CICL");
        std::map<std::pair<QString, int>, int> seen;
        for (const Row &row : solar.rows) {
            const QString fabSize = row.values[size].toString();
            if (!row.values[size].isNull() && !isPowerClass(fabSize))
                add(solar.file, row.line,
                    QStringLiteral("FAB_SIZE \"%1\" is not a power class").arg(fabSize));
            if (!row.values[sun].isNull()) {
                const int s = row.values[sun].toInt();
                if (s < 0 || s > 4)
                    add(solar.file, row.line, QStringLiteral("SUN %1 is not a sunlight index 0-4").arg(s));
                const auto [it, inserted] = seen.emplace(std::make_pair(fabSize, s), row.line);
                if (!inserted)
                    add(solar.file, row.line,
                        QStringLiteral("duplicate cycle for %1 at sunlight %2 (also on line %3)")
                            .arg(fabSize)
                            .arg(s)
                            .arg(it->second));
            }
            // convert stores the cycleText of the parsed seconds, so any accepted spelling of a
            // zero cycle compares equal here. A null CICL reads as empty text and does not match.
            if (row.values[cycle].toString() == cycleText(0))
                add(solar.file, row.line, QStringLiteral("the cycle is zero (00:00:00)"));
        }
    }

    // The game-specific checks run only when a game variant was given.
    if (rules)
        checkGameRules(*rules);
}

// Here the indexes are rebuilt without unique, so duplicates already reported by check are not
// reported twice.
void Importer::checkFabs(const LoadedTable &fabs)
{
    const LoadedTable &races = tables[QStringLiteral("RACES")];
    const LoadedTable &names = tables[QStringLiteral("FABS_NAME")];
    const LoadedTable &sectors = tables[QStringLiteral("SECTORS")];
    const LoadedTable &wares = tables[QStringLiteral("WARE_ID")];

    const auto raceIds = index(races, "ID_RACES", false);
    const auto nameIds = index(names, "ID_FABS", false);
    const auto sectorIds = index(sectors, "ID", false);
    const auto wareIds = index(wares, "ID_WARE", false);

    // Covers the product and the three resource columns; an empty resource column passes.
    if (wares.usable) {
        checkReference(fabs, "ID_WARE", wareIds, QStringLiteral("product ware"), wares.file);
        for (const char *res : {"RES1_ID_WARE", "RES2_ID_WARE", "RES3_ID_WARE"})
            checkReference(fabs, res, wareIds, QStringLiteral("resource ware"), wares.file);
    }
    if (races.usable)
        checkReference(fabs, "ID_RACE", raceIds, QStringLiteral("race"), races.file);
    if (names.usable)
        checkReference(fabs, "ID_NAME", nameIds, QStringLiteral("name"), names.file);

    // Accepts digits each followed by ";". "3;17;" passes, while "3;17" and "3;;" fail.
    static const QRegularExpression sectorList(QStringLiteral("^(\\d+;)+$"));
    const int buy = fabs.column("SECTORS_BUY"), cycle = fabs.column("CICL"), size = fabs.column("M_L_XL");
    for (const Row &row : fabs.rows) {
        const QVariant &list = row.values[buy];
        if (!list.isNull()) {
            const QString text = list.toString();
            if (!sectorList.match(text).hasMatch()) {
                add(fabs.file, row.line,
                    QStringLiteral("SECTORS_BUY \"%1\" is not a list of sector ids each followed by \";\"")
                        .arg(text));
            } else if (sectors.usable) {
                // SkipEmptyParts drops the empty piece after the final ";".
                for (const QString &id : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                    if (sectorIds.count(id.toLongLong()) == 0)
                        add(fabs.file, row.line,
                            QStringLiteral("sales sector %1 (SECTORS_BUY) is not in %2")
                                .arg(id, sectors.file));
                }
            }
        }
        // As in check, only a cycle that is explicitly zero is reported.
        if (row.values[cycle].toString() == cycleText(0))
            add(fabs.file, row.line, QStringLiteral("the cycle is zero (00:00:00)"));
        if (!row.values[size].isNull() && !isPowerClass(row.values[size].toString()))
            add(fabs.file, row.line,
                QStringLiteral("M_L_XL \"%1\" is not a power class").arg(row.values[size].toString()));
    }
}

void Importer::checkGameRules(const GameRules &rules)
{
    const LoadedTable &names = tables[QStringLiteral("FABS_NAME")];
    const LoadedTable &fabs = tables[QStringLiteral("FABS_ID")];
    const LoadedTable &solar = tables[QStringLiteral("SOLAR_CICL")];

    if (names.usable) {
        const auto nameIds = index(names, "ID_FABS", false);
        if (nameIds.count(rules.solarPlantNameId) == 0)
            add(names.file, 0,
                QStringLiteral("the solar power plant's name %1 is missing").arg(rules.solarPlantNameId));
        if (nameIds.count(rules.complexHubNameId) == 0)
            add(names.file, 0,
                QStringLiteral("the complex hub's name %1 is missing").arg(rules.complexHubNameId));
    }

    // Every power class has one solar cycle per sunlight level of the game.
    std::map<QString, std::set<int>> levels;
    // emplace keeps the first line each power class appeared on, so a class's problem is reported
    // there.
    std::map<QString, int> firstLine;
    if (solar.usable) {
        const int size = solar.column("FAB_SIZE"), sun = solar.column("SUN"), id = solar.column("ID");
        int largest = 0;
        for (const Row &row : solar.rows) {
            const QString fabSize = row.values[size].toString();
            // A null SUN reads as level 0, and a null FAB_SIZE as the empty class name.
            levels[fabSize].insert(row.values[sun].toInt());
            firstLine.emplace(fabSize, row.line);
            largest = std::max(largest, row.values[id].toInt());
        }
        // The sets must be equal. With 3 sunlight levels, {0,1,2} passes, while {0,1} and
        // {0,1,2,3} fail. Repeated levels collapse in the set and were already reported as
        // duplicates.
        for (const auto &[fabSize, indexes] : levels) {
            std::set<int> expected;
            for (int i = 0; i < rules.sunlightLevels; ++i)
                expected.insert(i);
            if (indexes != expected)
                add(solar.file, firstLine[fabSize],
                    QStringLiteral("power class %1 needs one cycle for each sunlight index 0-%2")
                        .arg(fabSize)
                        .arg(rules.sunlightLevels - 1));
        }
        // The largest ID must equal the game's last built-in solar ID exactly. largest starts at
        // 0, so an empty table reports 0.
        if (largest != rules.lastBuiltInSolarId)
            add(solar.file, 0,
                QStringLiteral("the largest ID is %1, but the game's built-in solar cycles end at %2")
                    .arg(largest)
                    .arg(rules.lastBuiltInSolarId));
    }

    // Only rows naming the solar power plant are checked for product and class. The ID limit
    // covers every row.
    if (fabs.usable) {
        const int name = fabs.column("ID_NAME"), size = fabs.column("M_L_XL"), ware = fabs.column("ID_WARE"),
                  id = fabs.column("ID");
        int largest = 0;
        for (const Row &row : fabs.rows) {
            largest = std::max(largest, row.values[id].toInt());
            if (row.values[name].toInt() != rules.solarPlantNameId)
                continue;
            if (row.values[ware].toInt() != SolarWareId)
                add(fabs.file, row.line,
                    QStringLiteral("a solar power plant must produce ware %1").arg(SolarWareId));
            const QString fabSize = row.values[size].toString();
            if (row.values[size].isNull())
                add(fabs.file, row.line, QStringLiteral("a solar power plant needs a power class (M_L_XL)"));
            else if (solar.usable && levels.count(fabSize) == 0)
                add(fabs.file, row.line,
                    QStringLiteral("%1 holds no cycles for the solar power plant's class %2")
                        .arg(solar.file, fabSize));
        }
        // As with the solar table, the largest station ID must equal the game's last built-in one.
        if (largest != rules.lastBuiltInFabsId)
            add(fabs.file, 0,
                QStringLiteral("the largest ID is %1, but the game's built-in station types end at %2")
                    .arg(largest)
                    .arg(rules.lastBuiltInFabsId));
    }
}

// ---------------------------------------------------------------------------
// Writing

void insertRows(const QSqlDatabase &db, const LoadedTable &t)
{
    // Two statements: with every column, and without the database-numbered key
    // for rows that leave it empty.
    QStringList all, numbered;
    // autoColumn is the index of the AUTOINCREMENT column, or -1 if there is none. numbered lists
    // every other column.
    int autoColumn = -1;
    for (int c = 0; c < int(t.table->columns.size()); ++c) {
        all << QLatin1String(t.table->columns[c].name);
        if (isAuto(t.table->columns[c]))
            autoColumn = c;
        else
            numbered << QLatin1String(t.table->columns[c].name);
    }
    // One "?" is bound per column, so three columns give "VALUES (?, ?, ?)". A failed prepare
    // throws DbError.
    const auto prepare = [&](const QStringList &columns) {
        QSqlQuery query(db);
        const QString sql =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(QLatin1String(t.table->name), columns.join(QStringLiteral(", ")),
                     QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        if (!query.prepare(sql))
            throw DbError(query.lastError().text());
        return query;
    };
    QSqlQuery withKey = prepare(all);
    // Without an AUTOINCREMENT column no row has skipKey set, so the empty query is never used.
    QSqlQuery withoutKey = autoColumn >= 0 ? prepare(numbered) : QSqlQuery(db);

    for (const Row &row : t.rows) {
        // A row with an empty key lets the database number it; a row with a value keeps its own
        // number.
        const bool skipKey = autoColumn >= 0 && row.values[autoColumn].isNull();
        QSqlQuery &query = skipKey ? withoutKey : withKey;
        // Values are bound by position in schema order, matching the column list the statement was
        // prepared with.
        for (int c = 0; c < int(row.values.size()); ++c) {
            if (skipKey && c == autoColumn)
                continue;
            const QVariant &v = row.values[c];
            const Kind kind = kindOf(t.table->columns[c]);
            // Nulls are bound with a type, Int for integer columns and QString for text and cycle
            // columns.
            query.addBindValue(v.isNull() ? QVariant(kind == Kind::Int ? QMetaType(QMetaType::Int)
                                                                       : QMetaType(QMetaType::QString))
                                          : v);
        }
        // The error names the CSV file and line of the row that failed.
        if (!query.exec())
            throw DbError(
                QStringLiteral("%1:%2: %3").arg(t.file).arg(row.line).arg(query.lastError().text()));
    }
}

bool writeDatabase(const QString &path, const std::map<QString, LoadedTable> &tables, QString *error)
{
    // Creates the file with the current schema before any rows are added.
    if (!schema::createDatabaseFile(path, schema::Version::Current, error))
        return false;
    // Derives the connection name from the address of tables, so it differs from the connections
    // of other live tables maps.
    const QString connection = QStringLiteral("korvalt-import-%1").arg(quintptr(&tables));
    bool ok = false;
    {
        // This object lives in the inner block so it is gone before removeDatabase below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            try {
                // The commit runs only after every table's rows are inserted; a DbError skips it
                // and reports the message.
                Transaction transaction(db);
                for (const SourceFile &source : sourceFiles())
                    insertRows(db, tables.at(QLatin1String(source.table)));
                transaction.commit();
                ok = true;
            } catch (const DbError &e) {
                *error = e.message();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace

// Any existing output and a stale ".part" file are removed first. On every failure path the output
// path therefore holds no database, and the result carries the problems.
ImportResult importGameData(const QString &csvFolder, const QString &databasePath, const GameRules *rules)
{
    ImportResult result;
    const QString partPath = databasePath + QStringLiteral(".part");
    // Whatever happens, no stale or half-written database stays at the output.
    QFile::remove(databasePath);
    QFile::remove(partPath);

    Importer importer;
    importer.load(csvFolder);
    importer.check(rules);
    // When any problem was found, nothing is written.
    if (!importer.problems.empty()) {
        result.problems = std::move(importer.problems);
        return result;
    }

    QString error;
    // Write and rename problems name the output file, not a CSV file.
    const QString output = QFileInfo(databasePath).fileName();
    if (!writeDatabase(partPath, importer.tables, &error)) {
        QFile::remove(partPath);
        result.problems.push_back(
            {output, 0, QStringLiteral("the database can't be written: %1").arg(error)});
        return result;
    }
    // QFile::rename does not overwrite an existing file, which is why the output was removed at
    // the start.
    if (!QFile::rename(partPath, databasePath)) {
        QFile::remove(partPath);
        result.problems.push_back({output, 0, QStringLiteral("the database can't be moved into place")});
        return result;
    }
    // Row counts are reported per table name, only on success.
    for (const auto &[name, table] : importer.tables)
        result.rowCounts[name] = int(table.rows.size());
    result.ok = true;
    return result;
}

} // namespace korvalt::dataimport

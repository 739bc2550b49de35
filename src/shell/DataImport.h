#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

namespace korvalt {

struct GameRules;

namespace dataimport {

// One complaint about the CSV data: the file, the line where the record starts
// (1 is the header; 0 when the complaint is about the whole file) and why.
struct Problem
{
    QString file;
    int line = 0;
    QString reason;

    // "fabs_id.csv:45: ..." (or "fabs_id.csv: ..." without a line).
    QString text() const;
};

struct ImportResult
{
    bool ok = false;
    std::vector<Problem> problems;
    QMap<QString, int> rowCounts; // table -> rows written (only when ok)

    QStringList messages() const;
};

// A parsed CSV file (RFC 4180: quoted fields may hold commas, quotes written
// twice and line breaks; UTF-8 with or without a byte order mark; CRLF or LF).
struct CsvRecord
{
    int line = 0; // line where the record starts
    QStringList fields;
};

struct CsvFile
{
    QStringList header;
    std::vector<CsvRecord> records;
    QString error; // set when the file can't be read as CSV
    int errorLine = 0;
};

CsvFile parseCsv(const QByteArray &bytes);

// The CSV file each imported table is read from ("races.csv" for RACES, ...).
struct SourceFile
{
    const char *table;
    const char *fileName;
};
const std::vector<SourceFile> &sourceFiles();

// The game whose rules a database file follows, told by its file name
// ("korvalt.mdb", "korvaltr.mdb"); nullptr for any other name.
const GameRules *rulesForDatabaseFile(const QString &databasePath);

// Reads the eight CSV files of csvFolder, checks that they agree with each other
// (and with the game's rules when given) and writes a new database file with
// every row in one transaction. On refusal nothing is left at databasePath.
ImportResult importGameData(const QString &csvFolder, const QString &databasePath,
                            const GameRules *rules = nullptr);

} // namespace dataimport
} // namespace korvalt

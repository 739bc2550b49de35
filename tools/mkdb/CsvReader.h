#pragma once

#include "base/Schema.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <vector>

namespace korvalt::dataimport {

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

// How a column's text is read: a whole number, text, or a cycle "h:mm:ss".
enum class Kind { Int, Text, Cycle };
Kind kindOf(const schema::Column &column);
// The key the database numbers itself.
bool isAuto(const schema::Column &column);

struct Row
{
    int line = 0;
    std::vector<QVariant> values; // in the schema's column order; null for an empty field
};

// One table as read from its CSV file.
struct LoadedTable
{
    const schema::Table *table = nullptr;
    QString file;
    bool usable = false; // file read and header complete: its rows can be checked against
    std::vector<Row> rows;

    // The position of a column of the table's schema.
    int column(const char *name) const;
};

// Table name -> its rows.
using Tables = std::map<QString, LoadedTable>;

// Reads the CSV file of every table from folder: the header is matched to the
// schema by name, every field converted to its column's kind. What can't be read
// is added to problems; a table whose file or header is unusable has no rows.
Tables readTables(const QString &folder, std::vector<Problem> &problems);

} // namespace korvalt::dataimport

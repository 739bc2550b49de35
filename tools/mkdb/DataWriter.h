#pragma once

#include "mkdb/CsvReader.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

namespace korvalt {

struct GameRules;

namespace dataimport {

struct ImportResult
{
    bool ok = false;
    std::vector<Problem> problems;
    QMap<QString, int> rowCounts; // table -> rows written (only when ok)

    QStringList messages() const;
};

// Creates a database file of the current schema at path and writes every row of
// the tables in one transaction. False with the reason in error when it fails.
bool writeDatabase(const QString &path, const Tables &tables, QString *error);

// Reads the eight CSV files of csvFolder, checks that they agree with each other
// (and with the game's rules when given), checks the station-type notes file
// against them (the notes are not written), and writes a new database file with
// every row in one transaction. On refusal nothing is left at databasePath.
ImportResult importGameData(const QString &csvFolder, const QString &databasePath,
                            const GameRules *rules = nullptr);

} // namespace dataimport
} // namespace korvalt

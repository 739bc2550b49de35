#pragma once

#include "mkdb/CsvReader.h"

#include <QString>

#include <vector>

namespace korvalt {

struct GameRules;

namespace dataimport {

// The game whose rules a database file follows, told by its file name
// ("korvalt.mdb", "korvaltr.mdb"); nullptr for any other name.
const GameRules *rulesForDatabaseFile(const QString &databasePath);

// Checks that the tables read agree with each other (keys, references, cycles,
// power classes, sunlight, warehouse capacities) and, when rules are given, with
// the game's rules. Every disagreement is added to problems.
void checkTables(const Tables &tables, const GameRules *rules, std::vector<Problem> &problems);

// The file of notes on where each station type's figures come from: columns ID
// (a key of FABS_ID) and NOTE. The notes are for the data's maintainers and are
// not written to the database; a folder without the file has no notes.
inline constexpr const char *SourceNotesFile = "fabs_sources.csv";

// Checks the notes file of folder, if there is one: its header, and that every ID
// is a whole number that FABS_ID holds, once. Every disagreement is added to problems.
void checkSourceNotes(const QString &folder, const Tables &tables, std::vector<Problem> &problems);

} // namespace dataimport
} // namespace korvalt

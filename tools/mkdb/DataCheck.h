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

} // namespace dataimport
} // namespace korvalt

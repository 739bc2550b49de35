/*
 * Checks the tables read by readTables against each other and against one game's rules, adding
 * each finding to a shared problems vector rather than stopping. Checker::check builds the key
 * indexes and reports duplicates, follows references between tables, and validates sectors, wares
 * and solar cycles. It then hands station types to checkFabs, which ends with checkCapacities, and
 * runs checkGameRules when rules are given. Checks of one table against another run only when both
 * are usable, because an unusable table has no rows and its index is empty. checkSourceNotes
 * separately validates an optional notes CSV against the station type IDs.
 */
#include "mkdb/DataCheck.h"

#include "base/Cycle.h"
#include "base/Database.h"
#include "base/Game.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <map>
#include <set>

namespace korvalt::dataimport {

const GameRules *rulesForDatabaseFile(const QString &databasePath)
{
    // Only the file name is compared, case-insensitively, so the folder doesn't matter; no match
    // gives nullptr, and the game rule checks are then skipped.
    const QString name = QFileInfo(databasePath).fileName();
    for (const QString &variant : {GameTerranConflict, GameReunion}) {
        const GameRules &rules = gameRules(variant);
        if (name.compare(rules.databaseFileName, Qt::CaseInsensitive) == 0)
            return &rules;
    }
    return nullptr;
}

namespace {

class Checker
{
public:
    // The Checker only refers to the caller's tables and problems vector; both must outlive it.
    Checker(const Tables &tables, std::vector<Problem> &problems) : m_tables(tables), m_problems(problems) {}

    void check(const GameRules *rules);

private:
    void add(const QString &file, int line, const QString &reason)
    {
        m_problems.push_back({file, line, reason});
    }

    // The rows' values of one integer column, with the line each came from;
    // duplicates are reported when unique is set.
    std::map<qint64, int> index(const LoadedTable &t, const char *column, bool unique);
    void checkReference(const LoadedTable &t, const char *column, const std::map<qint64, int> &target,
                        const QString &what, const QString &targetFile);
    void checkFabs(const LoadedTable &fabs);
    void checkCapacities(const LoadedTable &fabs);
    void checkGameRules(const GameRules &rules);

    const Tables &m_tables;
    std::vector<Problem> &m_problems;
};

std::map<qint64, int> Checker::index(const LoadedTable &t, const char *column, bool unique)
{
    // The map keeps the first line of each value, so a duplicate message points back to the first
    // occurrence. Null values are skipped, and an unusable table gives an empty map.
    std::map<qint64, int> lines;
    if (!t.usable)
        return lines;
    const int c = t.column(column);
    for (const Row &row : t.rows) {
        const QVariant &v = row.values[c];
        if (v.isNull())
            continue;
        // With unique unset, later duplicates are silently left out and the first line stays.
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

void Checker::checkReference(const LoadedTable &t, const char *column, const std::map<qint64, int> &target,
                             const QString &what, const QString &targetFile)
{
    const int c = t.column(column);
    for (const Row &row : t.rows) {
        const QVariant &v = row.values[c];
        // A null reference passes; any other value must be a key of target. A failing row reads,
        // for example, "race 7 (ID_RACE) is not in races.csv".
        if (!v.isNull() && target.count(v.toLongLong()) == 0)
            add(t.file, row.line,
                QStringLiteral("%1 %2 (%3) is not in %4")
                    .arg(what)
                    .arg(v.toLongLong())
                    .arg(QLatin1String(column), targetFile));
    }
}

bool isPowerClass(const QString &text)
{
    return powerClasses().contains(text);
}

void Checker::check(const GameRules *rules)
{
    // at() needs every table present; readTables always enters each table of sourceFiles, usable
    // or not.
    const LoadedTable &races = m_tables.at(QStringLiteral("RACES"));
    const LoadedTable &ranks = m_tables.at(QStringLiteral("RANKS"));
    const LoadedTable &sectors = m_tables.at(QStringLiteral("SECTORS"));
    const LoadedTable &names = m_tables.at(QStringLiteral("FABS_NAME"));
    const LoadedTable &fabs = m_tables.at(QStringLiteral("FABS_ID"));
    const LoadedTable &wares = m_tables.at(QStringLiteral("WARE_ID"));
    const LoadedTable &wareNames = m_tables.at(QStringLiteral("WARE_NAME"));
    const LoadedTable &solar = m_tables.at(QStringLiteral("SOLAR_CICL"));

    // Keys (the ware number is the join key of both ware tables).
    const auto raceIds = index(races, "ID_RACES", true);
    // These results are dropped: the calls run only for their duplicate reports.
    index(ranks, "ID", true);
    index(sectors, "ID", true);
    index(names, "ID_FABS", true);
    index(fabs, "ID", true);
    index(wares, "ID", true);
    const auto wareIds = index(wares, "ID_WARE", true);
    index(wareNames, "ID", true);
    const auto namedWareIds = index(wareNames, "ID_WARE", true);
    index(solar, "ID", true);

    // References are followed only when both sides are usable, since an empty index from an
    // unusable table would flag every value.
    if (races.usable) {
        if (ranks.usable)
            checkReference(ranks, "ID_RACE", raceIds, QStringLiteral("race"), races.file);
        if (sectors.usable)
            checkReference(sectors, "ID_RACE", raceIds, QStringLiteral("race"), races.file);
    }
    if (sectors.usable) {
        const int x = sectors.column("X"), y = sectors.column("Y"), sun = sectors.column("SUN");
        for (const Row &row : sectors.rows) {
            // X and Y may not be negative; SUN, when given, must be a sunlight index from 0 to 4.
            if (intOr0(row.values[x]) < 0 || intOr0(row.values[y]) < 0)
                add(sectors.file, row.line, QStringLiteral("X and Y must not be negative"));
            if (!row.values[sun].isNull() && (row.values[sun].toInt() < 0 || row.values[sun].toInt() > 4))
                add(sectors.file, row.line,
                    QStringLiteral("SUN %1 is not a sunlight index 0-4").arg(row.values[sun].toInt()));
        }
    }
    // The two ware tables are matched both ways on ID_WARE: a ware without a name and a name
    // without a ware are both reported, at the line of the table that holds it.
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

    if (solar.usable) {
        const int size = solar.column("FAB_SIZE"), sun = solar.column("SUN"), cycle = solar.column("CICL");
        // seen keys on power class and sunlight index, so each class may have at most one cycle
        // per level; the first line is kept for the message.
        std::map<std::pair<QString, int>, int> seen;
        for (const Row &row : solar.rows) {
            const QString fabSize = row.values[size].toString();
            if (!row.values[size].isNull() && !isPowerClass(fabSize))
                add(solar.file, row.line,
                    QStringLiteral("FAB_SIZE \"%1\" is not a power class").arg(fabSize));
            // A row without SUN is left out of both the range and the duplicate check.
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
            // A zero cycle is found by comparing with cycleText(0), the same form convert stores
            // every cycle in.
            if (row.values[cycle].toString() == cycleText(0))
                add(solar.file, row.line, QStringLiteral("the cycle is zero (00:00:00)"));
        }
    }

    // Game-specific checks run only when the database file name matched a known game.
    if (rules)
        checkGameRules(*rules);
}

void Checker::checkFabs(const LoadedTable &fabs)
{
    const LoadedTable &races = m_tables.at(QStringLiteral("RACES"));
    const LoadedTable &names = m_tables.at(QStringLiteral("FABS_NAME"));
    const LoadedTable &sectors = m_tables.at(QStringLiteral("SECTORS"));
    const LoadedTable &wares = m_tables.at(QStringLiteral("WARE_ID"));

    // These indexes are rebuilt without duplicate reports, which check has already made; each is
    // empty when its table is unusable, hence the usable tests below.
    const auto raceIds = index(races, "ID_RACES", false);
    const auto nameIds = index(names, "ID_FABS", false);
    const auto sectorIds = index(sectors, "ID", false);
    const auto wareIds = index(wares, "ID_WARE", false);

    if (wares.usable) {
        checkReference(fabs, "ID_WARE", wareIds, QStringLiteral("product ware"), wares.file);
        // The three resource columns are checked against the same ware index as the product.
        for (const char *res : {"RES1_ID_WARE", "RES2_ID_WARE", "RES3_ID_WARE"})
            checkReference(fabs, res, wareIds, QStringLiteral("resource ware"), wares.file);
    }
    if (races.usable)
        checkReference(fabs, "ID_RACE", raceIds, QStringLiteral("race"), races.file);
    if (names.usable)
        checkReference(fabs, "ID_NAME", nameIds, QStringLiteral("name"), names.file);

    // SECTORS_BUY must be sector ids each closed by ";": "3;12;" passes, while "3;12" and ";"
    // fail.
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
                // Only a well-formed list is split, and its ids are checked against SECTORS only
                // when that table is usable.
                for (const QString &id : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                    if (sectorIds.count(id.toLongLong()) == 0)
                        add(fabs.file, row.line,
                            QStringLiteral("sales sector %1 (SECTORS_BUY) is not in %2")
                                .arg(id, sectors.file));
                }
            }
        }
        if (row.values[cycle].toString() == cycleText(0))
            add(fabs.file, row.line, QStringLiteral("the cycle is zero (00:00:00)"));
        if (!row.values[size].isNull() && !isPowerClass(row.values[size].toString()))
            add(fabs.file, row.line,
                QStringLiteral("M_L_XL \"%1\" is not a power class").arg(row.values[size].toString()));
    }
    // The capacity check runs over the same rows after the references and formats.
    checkCapacities(fabs);
}

// A station's warehouse holds at least one cycle's amount of each ware it makes
// or takes: a smaller one could never take a whole batch, and a station alone
// could never start or deliver.
void Checker::checkCapacities(const LoadedTable &fabs)
{
    // Each pair compares an amount column with the capacity column of the same slot: the product
    // first, then up to three resources.
    static const std::pair<const char *, const char *> pairs[] = {
        {"SHTUK", "SCLAD"},
        {"SHTUK_RES1", "SCLAD_RES1"},
        {"SHTUK_RES2", "SCLAD_RES2"},
        {"SHTUK_RES3", "SCLAD_RES3"},
    };
    for (const auto &[amountName, capacityName] : pairs) {
        const int amountColumn = fabs.column(amountName), capacityColumn = fabs.column(capacityName);
        for (const Row &row : fabs.rows) {
            // A row without an amount is skipped for that pair.
            const QVariant &amount = row.values[amountColumn];
            const QVariant &capacity = row.values[capacityColumn];
            // An empty capacity holds nothing.
            if (amount.isNull() || intOr0(capacity) >= amount.toInt())
                continue;
            const QLatin1String capacityText(capacityName);
            // Example: SHTUK 50 with SCLAD 40 gives "SCLAD 40 is below one cycle's amount (SHTUK
            // 50)"; an empty SCLAD gives "SCLAD is empty, below one cycle's amount (SHTUK 50)".
            const QString held = capacity.isNull()
                                     ? QStringLiteral("%1 is empty,").arg(capacityText)
                                     : QStringLiteral("%1 %2 is").arg(capacityText).arg(capacity.toInt());
            add(fabs.file, row.line,
                QStringLiteral("%1 below one cycle's amount (%2 %3)")
                    .arg(held, QLatin1String(amountName))
                    .arg(amount.toInt()));
        }
    }
}

void Checker::checkGameRules(const GameRules &rules)
{
    const LoadedTable &names = m_tables.at(QStringLiteral("FABS_NAME"));
    const LoadedTable &fabs = m_tables.at(QStringLiteral("FABS_ID"));
    const LoadedTable &solar = m_tables.at(QStringLiteral("SOLAR_CICL"));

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
    // firstLine keeps the first row of each class, and a wrong set of levels for that class is
    // reported there.
    std::map<QString, int> firstLine;
    if (solar.usable) {
        const int size = solar.column("FAB_SIZE"), sun = solar.column("SUN"), id = solar.column("ID");
        int largest = 0;
        for (const Row &row : solar.rows) {
            const QString fabSize = row.values[size].toString();
            levels[fabSize].insert(row.values[sun].toInt());
            firstLine.emplace(fabSize, row.line);
            largest = std::max(largest, row.values[id].toInt());
        }
        // Example: with sunlightLevels 5 a class needs exactly {0, 1, 2, 3, 4}; a class holding
        // only 0 to 3, or an extra 5, is reported once.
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
        // The largest ID must equal the game's last built-in solar ID exactly, neither above nor
        // below it.
        if (largest != rules.lastBuiltInSolarId)
            add(solar.file, 0,
                QStringLiteral("the largest ID is %1, but the game's built-in solar cycles end at %2")
                    .arg(largest)
                    .arg(rules.lastBuiltInSolarId));
    }

    if (fabs.usable) {
        const int name = fabs.column("ID_NAME"), size = fabs.column("M_L_XL"), ware = fabs.column("ID_WARE"),
                  id = fabs.column("ID");
        int largest = 0;
        for (const Row &row : fabs.rows) {
            largest = std::max(largest, row.values[id].toInt());
            // The largest ID is taken over all rows before this filter; only rows naming the solar
            // power plant get the solar checks.
            if (row.values[name].toInt() != rules.solarPlantNameId)
                continue;
            if (row.values[ware].toInt() != SolarWareId)
                add(fabs.file, row.line,
                    QStringLiteral("a solar power plant must produce ware %1").arg(SolarWareId));
            const QString fabSize = row.values[size].toString();
            // A class is looked up in the solar cycles only when SOLAR_CICL is usable, since
            // levels is otherwise empty.
            if (row.values[size].isNull())
                add(fabs.file, row.line, QStringLiteral("a solar power plant needs a power class (M_L_XL)"));
            else if (solar.usable && levels.count(fabSize) == 0)
                add(fabs.file, row.line,
                    QStringLiteral("%1 holds no cycles for the solar power plant's class %2")
                        .arg(solar.file, fabSize));
        }
        // As with the solar cycles, the largest station type ID must match the game's last
        // built-in one exactly.
        if (largest != rules.lastBuiltInFabsId)
            add(fabs.file, 0,
                QStringLiteral("the largest ID is %1, but the game's built-in station types end at %2")
                    .arg(largest)
                    .arg(rules.lastBuiltInFabsId));
    }
}

} // namespace

void checkTables(const Tables &tables, const GameRules *rules, std::vector<Problem> &problems)
{
    // A temporary Checker runs every check once; the tables and the problems vector it refers to
    // belong to the caller.
    Checker(tables, problems).check(rules);
}

void checkSourceNotes(const QString &folder, const Tables &tables, std::vector<Problem> &problems)
{
    // The notes file is optional: when it doesn't exist nothing is reported.
    const QString name = QLatin1String(SourceNotesFile);
    QFile file(QDir(folder).filePath(name));
    if (!file.exists())
        return;
    auto add = [&](int line, const QString &reason) { problems.push_back({name, line, reason}); };
    if (!file.open(QIODevice::ReadOnly)) {
        add(0, QStringLiteral("the file can't be read: %1").arg(file.errorString()));
        return;
    }
    const CsvFile csv = parseCsv(file.readAll());
    if (!csv.error.isEmpty()) {
        add(csv.errorLine, csv.error);
        return;
    }
    // The header must match exactly, with no trimming or case folding.
    if (csv.header != QStringList{QStringLiteral("ID"), QStringLiteral("NOTE")}) {
        add(1, QStringLiteral("the header must be ID,NOTE"));
        return;
    }

    const LoadedTable &fabs = tables.at(QStringLiteral("FABS_ID"));
    std::set<qint64> fabsIds;
    // Without a usable FABS_ID, notes are checked only for their format and duplicates, not
    // against station types.
    if (fabs.usable) {
        const int id = fabs.column("ID");
        for (const Row &row : fabs.rows)
            fabsIds.insert(row.values[id].toLongLong());
    }
    std::map<qint64, int> seen;
    for (const CsvRecord &record : csv.records) {
        if (record.fields.size() != 2) {
            add(record.line, QStringLiteral("%1 fields where the header has 2").arg(record.fields.size()));
            continue;
        }
        bool ok = false;
        // IDs are trimmed before parsing; an ID that isn't an integer is reported and its record
        // skipped, so it can't also count as a duplicate.
        const qint64 id = record.fields[0].trimmed().toLongLong(&ok);
        if (!ok) {
            add(record.line, QStringLiteral("ID \"%1\" is not an integer").arg(record.fields[0]));
            continue;
        }
        // seen keeps the first line of each ID for the duplicate message; a duplicate is still
        // checked against the station types.
        const auto [it, inserted] = seen.emplace(id, record.line);
        if (!inserted)
            add(record.line, QStringLiteral("duplicate ID %1 (also on line %2)").arg(id).arg(it->second));
        if (fabs.usable && fabsIds.count(id) == 0)
            add(record.line, QStringLiteral("station type %1 (ID) is not in %2").arg(id).arg(fabs.file));
    }
}

} // namespace korvalt::dataimport

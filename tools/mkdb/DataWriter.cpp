/*
 * Turns a folder of CSV files into a new SQLite game database. importGameData reads the tables,
 * runs the cross-table, rules and source-note checks, and writes nothing unless all of them pass.
 * writeDatabase then creates a current-schema file beside the target (".part") and inserts every
 * table inside one transaction, in the order sourceFiles gives. Only a finished file is renamed
 * onto the target path.
 */
#include "mkdb/DataWriter.h"

#include "base/Database.h"
#include "mkdb/DataCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace korvalt::dataimport {

// One message per problem, in the order the problems were added.
QStringList ImportResult::messages() const
{
    QStringList list;
    for (const Problem &p : problems)
        list << p.text();
    return list;
}

namespace {

// Column order of each row matches the table's columns. For a table with an auto column ID and
// NAME, a row whose ID is null is inserted with NAME only, so the database numbers it.
void insertRows(const QSqlDatabase &db, const LoadedTable &t)
{
    // Two statements: with every column, and without the database-numbered key
    // for rows that leave it empty.
    QStringList all, numbered;
    int autoColumn = -1;
    for (int c = 0; c < int(t.table->columns.size()); ++c) {
        all << QLatin1String(t.table->columns[c].name);
        if (isAuto(t.table->columns[c]))
            autoColumn = c;
        else
            numbered << QLatin1String(t.table->columns[c].name);
    }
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
    // Prepared only when the table has an auto column; otherwise skipKey is always false and this
    // query is never used.
    QSqlQuery withoutKey = autoColumn >= 0 ? prepare(numbered) : QSqlQuery(db);

    for (const Row &row : t.rows) {
        const bool skipKey = autoColumn >= 0 && row.values[autoColumn].isNull();
        QSqlQuery &query = skipKey ? withoutKey : withKey;
        for (int c = 0; c < int(row.values.size()); ++c) {
            if (skipKey && c == autoColumn)
                continue;
            const QVariant &v = row.values[c];
            const Kind kind = kindOf(t.table->columns[c]);
            // An empty cell is bound as a typed null, Int for integer columns and string
            // otherwise, so it is stored as NULL.
            query.addBindValue(v.isNull() ? QVariant(kind == Kind::Int ? QMetaType(QMetaType::Int)
                                                                       : QMetaType(QMetaType::QString))
                                          : v);
        }
        // The message points at the CSV file and line the failing row came from.
        if (!query.exec())
            throw DbError(
                QStringLiteral("%1:%2: %3").arg(t.file).arg(row.line).arg(query.lastError().text()));
    }
}

} // namespace

bool writeDatabase(const QString &path, const Tables &tables, QString *error)
{
    if (!schema::createDatabaseFile(path, schema::Version::Current, error))
        return false;
    // The connection name is taken from the address of tables, so each call gets its own name.
    const QString connection = QStringLiteral("korvalt-import-%1").arg(quintptr(&tables));
    bool ok = false;
    {
        // The handle lives only inside this block, so no QSqlDatabase still refers to the
        // connection when removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            try {
                Transaction transaction(db);
                for (const SourceFile &source : sourceFiles())
                    insertRows(db, tables.at(QLatin1String(source.table)));
                // Reached only when every insert succeeded; a DbError skips the commit and ok
                // stays false.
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

ImportResult importGameData(const QString &csvFolder, const QString &databasePath, const GameRules *rules)
{
    ImportResult result;
    // Rows are written to the .part file and renamed afterwards, so databasePath never holds a
    // partly written database.
    const QString partPath = databasePath + QStringLiteral(".part");
    // Whatever happens, no stale or half-written database stays at the output.
    QFile::remove(databasePath);
    QFile::remove(partPath);

    std::vector<Problem> problems;
    const Tables tables = readTables(csvFolder, problems);
    checkTables(tables, rules, problems);
    checkSourceNotes(csvFolder, tables, problems);
    // Any problem found while reading or checking stops the import before a file is created.
    if (!problems.empty()) {
        result.problems = std::move(problems);
        return result;
    }

    QString error;
    const QString output = QFileInfo(databasePath).fileName();
    if (!writeDatabase(partPath, tables, &error)) {
        QFile::remove(partPath);
        result.problems.push_back(
            {output, 0, QStringLiteral("the database can't be written: %1").arg(error)});
        return result;
    }
    // QFile::rename does not overwrite an existing file; databasePath was removed at the start.
    if (!QFile::rename(partPath, databasePath)) {
        QFile::remove(partPath);
        result.problems.push_back({output, 0, QStringLiteral("the database can't be moved into place")});
        return result;
    }
    // Row counts are filled only on success.
    for (const auto &[name, table] : tables)
        result.rowCounts[name] = int(table.rows.size());
    result.ok = true;
    return result;
}

} // namespace korvalt::dataimport

#include <QCoreApplication>
#include <QTextStream>

#include "mkdb/DataCheck.h"
#include "mkdb/DataWriter.h"

// Builds a game database from the CSV files of one folder. The file name of the
// output says which game's rules the data must follow ("korvalt.mdb",
// "korvaltr.mdb"); any other name gets the checks that hold for both games.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 3) {
        err << "usage: korvalt_mkdb <csv folder> <database file>\n";
        return 2;
    }
    const QString &folder = args[1];
    const QString &output = args[2];
    using namespace korvalt::dataimport;
    const ImportResult result = importGameData(folder, output, rulesForDatabaseFile(output));
    if (!result.ok) {
        err << "korvalt_mkdb: " << folder << ": the data is refused, no database written:\n";
        for (const QString &message : result.messages())
            err << "  " << message << "\n";
        return 1;
    }
    QTextStream out(stdout);
    out << output << ":";
    for (auto it = result.rowCounts.cbegin(); it != result.rowCounts.cend(); ++it)
        out << " " << it.key() << " " << it.value();
    out << "\n";
    return 0;
}

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include "shell/Schema.h"

// Placeholder until the CSV import lands: creates the empty schema.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: korvalt_mkdb <csv folder> <database file>\n";
        return 2;
    }
    QString error;
    if (!korvalt::schema::createDatabaseFile(args[2], korvalt::schema::Version::Current, &error)) {
        QTextStream(stderr) << error << "\n";
        return 1;
    }
    return 0;
}

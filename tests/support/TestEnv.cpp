#include "support/TestEnv.h"

#include "base/Database.h"
#include "base/Paths.h"
#include "base/Schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>

namespace korvalt::test {

namespace {
// Made on first use, removed with everything in it when the program ends.
QTemporaryDir &home()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/korvalt-test-XXXXXX"));
    return dir;
}
} // namespace

void prepareEnvironment()
{
    const QString root = home().path();
    QDir().mkpath(root + QStringLiteral("/home/Documents"));
    QDir().mkpath(root + QStringLiteral("/tmp"));
    QDir().mkpath(root + QStringLiteral("/data"));
    QDir().mkpath(root + QStringLiteral("/config"));
    qputenv("HOME", (root + QStringLiteral("/home")).toUtf8());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", root.toUtf8());
    // Temporary files and local sockets go inside the profile too, and go with it.
    qputenv("TMPDIR", (root + QStringLiteral("/tmp")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Windows are fitted to the screen: the tests get a desktop's screen of
    // 1920 x 1080 logical pixels, not the offscreen platform's 800 x 800 one,
    // also when a scale factor or a font DPI scales the pixels up.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        double scale = 1.0;
        bool ok = false;
        const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
        if (ok && factor > 0)
            scale *= factor;
        const double fontDpi = qEnvironmentVariable("QT_FONT_DPI").toDouble(&ok);
        if (ok && fontDpi > 96)
            scale *= fontDpi / 96;
        const QString screen = root + QStringLiteral("/screen.json");
        QFile file(screen);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QStringLiteral(
                           R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": %1, "height": %2,)"
                           R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                           .arg(qCeil(1920 * scale))
                           .arg(qCeil(1080 * scale))
                           .toUtf8());
            file.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screen));
        }
    }
    setProgramDir(QStringLiteral(KORVALT_TEST_PROGRAM_DIR));
}

QString tempHome()
{
    return home().path();
}

void resetProfile()
{
    QDir data(tempHome() + QStringLiteral("/data"));
    data.removeRecursively();
    QDir().mkpath(data.path());
}

QString uniqueName(const QString &prefix)
{
    static int given = 0;
    return prefix + QLatin1Char('-') + QString::number(++given);
}

QString freshDir(const QString &name)
{
    QDir dir(tempHome() + QLatin1Char('/') + name);
    dir.removeRecursively();
    QDir().mkpath(dir.path());
    return dir.path();
}

bool openFreshDatabase(Database &db, const QString &folder)
{
    const QString path = freshDir(folder) + QStringLiteral("/korvalt.mdb");
    return schema::createDatabaseFile(path, schema::Version::Current) && db.open(path);
}

bool copyShippedDatabase(const QString &fileName, const QString &path)
{
    QFile::remove(path);
    if (!QFile::copy(joinPath(QStringLiteral(KORVALT_TEST_PROGRAM_DIR), fileName), path))
        return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

void addShippedDatabaseLanguageRows()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("language");
    for (const auto &[game, file] :
         {std::pair{"Terran Conflict", "korvalt.mdb"}, {"Reunion", "korvaltr.mdb"}}) {
        QTest::addRow("%s, Russian", game) << QString::fromLatin1(file) << QStringLiteral("RUS");
        QTest::addRow("%s, English", game) << QString::fromLatin1(file) << QStringLiteral("ENG");
    }
}

} // namespace korvalt::test

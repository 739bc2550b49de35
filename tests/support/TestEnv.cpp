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

void prepareEnvironment(const QList<QSize> &moreScreens)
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
    // also when a scale factor scales the pixels up, and as much larger as a
    // font DPI makes the fonts.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        double deviceScale = 1.0;
        bool ok = false;
        const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
        if (ok && factor > 0)
            deviceScale = factor;
        double fontScale = 1.0;
        const double fontDpi = qEnvironmentVariable("QT_FONT_DPI").toDouble(&ok);
        if (ok && fontDpi > 96)
            fontScale = fontDpi / 96;
        // The more screens keep their sizes whatever the fonts: a test gives them
        // to be smaller than its windows.
        QStringList screens;
        int x = 0;
        QList<QSizeF> sizes{QSizeF(1920, 1080) * fontScale};
        for (const QSize &size : moreScreens)
            sizes << QSizeF(size);
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            const int width = qCeil(sizes[i].width() * deviceScale);
            screens << QStringLiteral(R"({"name": "%1", "x": %2, "y": 0, "width": %3, "height": %4,)"
                                      R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})")
                           .arg(i == 0 ? QStringLiteral("desktop") : QStringLiteral("screen%1").arg(i))
                           .arg(x)
                           .arg(width)
                           .arg(qCeil(sizes[i].height() * deviceScale));
            x += width;
        }
        const QString screen = root + QStringLiteral("/screen.json");
        QFile file(screen);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(
                QStringLiteral(R"({"screens": [%1]})").arg(screens.join(QStringLiteral(", "))).toUtf8());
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

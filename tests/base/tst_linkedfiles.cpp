// The database and the program's folders reached through symbolic links: each
// followed from where the link really lies, as the system follows it.

#include "base/Database.h"
#include "base/Paths.h"
#include "base/SafeWrite.h"
#include "base/Schema.h"
#include "support/HeldToPermissions.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <sqlite3.h>

using namespace korvalt;

namespace {

// A database whose last work is in a write-ahead log beside it, with the log's
// index: what a writer killed in that mode leaves.
bool placeLogLeft(const QString &path)
{
    const QString scratch = test::freshDir(test::uniqueName("linked-scratch")) + "/scratch.mdb";
    if (!schema::createDatabaseFile(scratch, schema::Version::Current))
        return false;
    Database writer(test::uniqueName("writer"));
    if (!writer.open(scratch))
        return false;
    exec(writer.handle(), "PRAGMA journal_mode = WAL");
    exec(writer.handle(), "PRAGMA wal_autocheckpoint = 0");
    exec(writer.handle(), "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (1, 'a', 'a')");
    for (const char *suffix : {"", "-wal", "-shm"}) {
        if (!QFile::copy(scratch + QLatin1String(suffix), path + QLatin1String(suffix)))
            return false;
    }
    return true;
}

// root/data/linked is a link to root/disk/real, and name in it a relative
// link "../store/name": written out, root/data/store/name; really
// root/disk/store/name.
QString linkedLayout(const QString &root, const QString &name)
{
    if (!QDir().mkpath(root + "/data") || !QDir().mkpath(root + "/disk/real") ||
        !QDir().mkpath(root + "/disk/store") || !QFile::link("../disk/real", root + "/data/linked") ||
        !QFile::link("../store/" + name, root + "/disk/real/" + name))
        return QString();
    return root + "/data/linked/" + name;
}

bool writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Environment variables put back as they were when it ends.
class EnvironmentKept
{
public:
    EnvironmentKept(std::initializer_list<const char *> names)
    {
        for (const char *name : names)
            m_kept.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    }
    ~EnvironmentKept()
    {
        for (const Kept &kept : std::as_const(m_kept)) {
            if (kept.set)
                qputenv(kept.name, kept.value);
            else
                qunsetenv(kept.name);
        }
    }
    EnvironmentKept(const EnvironmentKept &) = delete;
    EnvironmentKept &operator=(const EnvironmentKept &) = delete;

private:
    struct Kept
    {
        const char *name;
        bool set;
        QByteArray value;
    };
    QList<Kept> m_kept;
};

} // namespace

class TestLinkedFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A log found beside the database is kept at the close until the opening
    // is accepted: through a link it lies beside the file the link leads to,
    // and is found there.
    void logFoundBesideTheLinksTarget()
    {
        const QString root = QDir(test::freshDir("linked-log")).canonicalPath();
        const QString link = linkedLayout(root, "left.mdb");
        QVERIFY(!link.isEmpty());
        const QString target = root + "/disk/store/left.mdb";
        QVERIFY(placeLogLeft(target));
        {
            Database db(QStringLiteral("through-link"));
            QVERIFY(db.open(link));
            QCOMPARE(intOr0(scalar(db.handle(), "SELECT count(*) FROM RACES")), 1);
            db.close();
        }
        QVERIFY(QFileInfo::exists(target + "-wal"));
        QVERIFY(!QFileInfo::exists(root + "/data/store"));
        Database db(QStringLiteral("through-link-accepted"));
        QVERIFY(db.open(link));
        db.accept();
        db.close();
        QVERIFY(!QFileInfo::exists(target + "-wal"));
        QVERIFY(QFileInfo(link).isSymLink());
    }

    // The journal is made in the folder of the file a link leads to: whether
    // that folder may be written tells whether the database can be.
    void readOnlyByTheLinksTargetFolder_data()
    {
        QTest::addColumn<bool>("targetFolderClosed");
        QTest::newRow("the target's folder closed") << true;
        QTest::newRow("the link's folder closed") << false;
    }
    void readOnlyByTheLinksTargetFolder()
    {
        QFETCH(bool, targetFolderClosed);
        const QString root = QDir(test::freshDir(test::uniqueName("linked-readonly"))).canonicalPath();
        const QString link = linkedLayout(root, "file.mdb");
        QVERIFY(!link.isEmpty());
        QVERIFY(schema::createDatabaseFile(root + "/disk/store/file.mdb", schema::Version::Current));
        const QString closed = root + (targetFolderClosed ? "/disk/store" : "/disk/real");
        const QFile::Permissions open = QFile::permissions(closed);
        QVERIFY(QFile::setPermissions(closed, QFile::ReadOwner | QFile::ExeOwner));
        const auto reopen = qScopeGuard([&] { QFile::setPermissions(closed, open); });
        const test::HeldToPermissions heldTo;
        QVERIFY(heldTo.holds());
        Database db(test::uniqueName("linked-readonly"));
        QVERIFY(db.open(link));
        QCOMPARE(db.isReadOnly(), targetFolderClosed);
    }

    // A folder from the environment with ".." after a linked folder is the
    // folder the system finds there, not the one the text reads as.
    void foldersFromTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::newRow("data") << QByteArray("XDG_DATA_HOME");
        QTest::newRow("documents") << QByteArray("XDG_DOCUMENTS_DIR");
    }
    void foldersFromTheEnvironment()
    {
        QFETCH(QByteArray, variable);
        const QString root = QDir(test::freshDir(test::uniqueName("linked-env"))).canonicalPath();
        QVERIFY(QDir().mkpath(root + "/disk/real") && QDir().mkpath(root + "/disk/data") &&
                QDir().mkpath(root + "/home"));
        QVERIFY(QFile::link(root + "/disk/real", root + "/home/linked"));
        const QString written = root + "/home/linked/../data/";
        const QString real = root + "/disk/data";
        if (variable == "XDG_DATA_HOME") {
            const QByteArray was = qgetenv(variable.constData());
            const auto putBack = qScopeGuard([&] { qputenv(variable.constData(), was); });
            qputenv(variable.constData(), QFile::encodeName(written));
            QCOMPARE(GetLocalAppDataDir(), real);
            return;
        }
        // The documents folder comes from the user's folders file.
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        QFile dirs(config + "/user-dirs.dirs");
        QVERIFY(!dirs.exists());
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(written) + "\"\n");
        dirs.close();
        const auto remove = qScopeGuard([&] { QFile::remove(dirs.fileName()); });
        QCOMPARE(documentsDir(), real);
    }

    // A home with ".." after a linked folder and no folder of its own for the
    // data: the data and documents folders are under the home the system
    // finds there (the shell's ~), not under the one the text reads as. The
    // user's folders file is the one in that home's .config.
    void homeWithDotDot_data()
    {
        QTest::addColumn<QString>("folder");   // "data" or "documents"
        QTest::addColumn<QString>("userDirs"); // the folders file's line; empty: no file
        QTest::addColumn<QString>("expected"); // under the root
        QTest::newRow("data") << "data"
                              << ""
                              << "/deep/home/.local/share";
        QTest::newRow("documents, no folders file") << "documents"
                                                    << ""
                                                    << "/deep/home/Documents";
        QTest::newRow("documents, $HOME in the folders file") << "documents"
                                                              << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\""
                                                              << "/deep/home/Papers";
        QTest::newRow("documents, $HOME/.. in the folders file") << "documents"
                                                                 << "XDG_DOCUMENTS_DIR=\"$HOME/../Papers/\""
                                                                 << "/deep/Papers";
    }
    void homeWithDotDot()
    {
        QFETCH(QString, folder);
        QFETCH(QString, userDirs);
        QFETCH(QString, expected);
        const QString root = QDir(test::freshDir(test::uniqueName("linked-home"))).canonicalPath();
        // x leads to deep/sub: "x/.." is deep, where the system goes.
        for (const char *made : {"/deep/sub", "/deep/home/.config", "/home/.config"})
            QVERIFY(QDir().mkpath(root + made));
        QVERIFY(QFile::link("deep/sub", root + "/x"));
        // Another folders file where the text reads the home: not the user's.
        QVERIFY(writeText(root + "/home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Elsewhere\"\n"));
        if (!userDirs.isEmpty())
            QVERIFY(writeText(root + "/deep/home/.config/user-dirs.dirs", userDirs.toUtf8() + "\n"));
        const EnvironmentKept kept{"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
        qputenv("HOME", QFile::encodeName(root + "/x/../home"));
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(folder == "data" ? GetLocalAppDataDir() : documentsDir(), root + expected);
    }
};

KORVALT_TEST_MAIN(TestLinkedFiles)
#include "tst_linkedfiles.moc"

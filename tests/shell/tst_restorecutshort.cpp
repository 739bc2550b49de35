// A restore cut short (the program killed, the power gone) after any of its
// steps with a log beside the old file, and what writes cut short leave behind:
// the next start loses nothing and clears away only what is the program's own.

#include "RestoreCutFixture.h"

#include "base/Paths.h"

#include <QMap>

using namespace korvalt;
using namespace korvalt::test::main_window;
using namespace korvalt::test::restore_cut;

class TestRestoreCutShort : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { test::resetProfile(); }

    // After every step, with a log and its index beside the old file.
    void everyStep() { checkEveryStep(false); }

    // A start clears away only what carries the program's own mark, and takes
    // nothing a person may name for the program's: a write's hidden temporary
    // files beside the databases, the settings file and the report (beside the
    // files links at their paths point to), the hidden scratch files of an
    // archive or restore never finished, and empty files at a restore's hidden
    // names that no note names, go. The user's copies beside each file any
    // clean-up looks at, named with a dot and some text (six letters or digits
    // among them, the names older versions took for leftovers of their own),
    // stay with their contents, in both games' data and Save folders, beside
    // the files linked databases and a linked settings file point to, and in
    // the documents folder; so do folders, links and files with data in them at
    // the program's names.
    void startRemovesOnlyItsOwn_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::newRow("files at their paths") << false;
        QTest::newRow("linked databases and settings file") << true;
    }
    void startRemovesOnlyItsOwn()
    {
        QFETCH(bool, linked);
        const QStringList copyNames{"backup", "before", "latest", "copy01", "save01", "201212", "abc123",
                                    "Ab9xYz", "Ab3dE9", "bak",    "old",    "backup1", "2012-12-01"};
        const QString dataDir = datastore::dataDir("Korvalt");
        const QString dataDirR = datastore::dataDir("Korvalt R");
        const QString saveDir = datastore::saveDir("Korvalt");
        const QString saveDirR = datastore::saveDir("Korvalt R");
        const QString settingsDir = QFileInfo(settings::filePath()).absolutePath() + "/";
        const QString documents = documentsDir() + "/";
        for (const QString &folder : {saveDir, saveDirR, documents})
            QVERIFY(QDir().mkpath(folder));

        // Where each file lies in the end: at its path, or where a link there
        // points to, each in a folder of its own.
        const QString elsewhere = test::freshDir(test::uniqueName("linked")) + "/";
        const QString linkedDir = elsewhere + "games/";
        const QString linkedDirR = elsewhere + "reunion/";
        const QString linkedSettingsDir = elsewhere + "settings/";
        const QString live = linked ? linkedDir + "mygame.db" : dataDir + "korvalt.mdb";
        const QString liveR = linked ? linkedDirR + "myreunion.db" : dataDirR + "korvaltr.mdb";
        const QString settingsFile = linked ? linkedSettingsDir + "mysettings.ini" : settingsDir + "Z3Uzuraz.ini";
        for (const QString &folder : {dataDir, dataDirR, linkedDir, linkedDirR, linkedSettingsDir})
            QVERIFY(QDir().mkpath(folder));
        if (linked) {
            QVERIFY(QFile::link(live, dataDir + "korvalt.mdb"));
            QVERIFY(QFile::link(liveR, dataDirR + "korvaltr.mdb"));
            QVERIFY(QFile::link(settingsFile, settings::filePath()));
        }
        QVERIFY(test::makeShellFixture(live, 3, {"Alpha"}));
        QVERIFY(test::makeShellFixture(liveR, 3, {"Beta"}));
        QVERIFY(settings::write(settings::MainFirstStartTC, false));
        QVERIFY(settings::write(settings::MainFirstStartR, false));
        QVERIFY(QFileInfo(settingsFile).isFile());
        QVERIFY(writeBytes(documents + "X3report.txt", "the report"));
        QVERIFY(writeBytes(saveDir + "korvalt-07-02-2024_18.05.zip", "an archive"));
        QVERIFY(writeBytes(saveDirR + "korvaltr-07-02-2024_18.05.zip", "an archive"));
        const QByteArray database = readBytes(live);
        const QByteArray databaseR = readBytes(liveR);

        // The user's copies: beside each file in each folder a clean-up looks at.
        QStringList besides{dataDir + "korvalt.mdb",
                            dataDirR + "korvaltr.mdb",
                            saveDir + "korvalt.mdb",
                            saveDir + "korvalt-07-02-2024_18.05.zip",
                            saveDirR + "korvaltr.mdb",
                            saveDirR + "korvaltr-07-02-2024_18.05.zip",
                            settingsDir + "Z3Uzuraz.ini",
                            documents + "X3report.txt"};
        if (linked)
            besides << live << linkedDir + "korvalt.mdb" << liveR << linkedDirR + "korvaltr.mdb" << settingsFile
                    << linkedSettingsDir + "Z3Uzuraz.ini";
        QMap<QString, QByteArray> copies;
        for (const QString &beside : std::as_const(besides)) {
            for (const QString &name : copyNames)
                copies.insert(beside + "." + name, "the user's copy " + QFileInfo(beside).fileName().toUtf8());
        }
        // Empty, and beside the database's side files, all the same.
        copies.insert(live + "-wal.before", QByteArray());
        copies.insert(live + ".latest", QByteArray());
        // At the program's names, but no plain file of its leaving: data put
        // aside by a restore, a folder, links.
        copies.insert(QFileInfo(live).absolutePath() + "/." + QFileInfo(live).fileName() + "-wal.aside-Full12",
                      "the user's log");
        for (auto copy = copies.cbegin(); copy != copies.cend(); ++copy)
            QVERIFY2(writeBytes(copy.key(), copy.value()), qPrintable(copy.key()));
        const QString ownFolder = QFileInfo(live).absolutePath() + "/." + QFileInfo(live).fileName() +
                                  ".korvalt-write-Dir123";
        QVERIFY(QDir().mkdir(ownFolder));
        const QStringList ownLinks{
            QFileInfo(settingsFile).absolutePath() + "/." + QFileInfo(settingsFile).fileName() +
                ".korvalt-write-Lnk123",
            dataDir + ".korvalt.mdb.restore-Lnk123", saveDir + ".korvalt.mdb.zip-Lnk123"};
        for (const QString &link : ownLinks)
            QVERIFY(QFile::link(live, link));

        // What the program left: each at the place its own work makes it.
        const auto writeLeftover = [](const QString &file, const QString &random) {
            return QFileInfo(file).absolutePath() + "/." + QFileInfo(file).fileName() + ".korvalt-write-" + random;
        };
        QStringList gone{writeLeftover(live, "Ab3dE9"),
                         writeLeftover(liveR, "zz09QQ"),
                         writeLeftover(settingsFile, "x8Kq2Z"),
                         writeLeftover(documents + "X3report.txt", "abc123"),
                         dataDir + ".korvalt.mdb.restore-Qw12er",
                         dataDir + ".korvalt.mdb.restore-Qw12er-journal",
                         dataDirR + ".korvaltr.mdb.restore-Po09iu",
                         saveDir + ".korvalt.mdb.copy-Ab3dE9",
                         saveDir + ".korvalt.mdb.copy-Ab3dE9-wal",
                         saveDir + ".korvalt.mdb.zip-Ab3dE9",
                         saveDir + ".korvalt.mdb.zip-Ab3dE9.zz0000",
                         saveDirR + ".korvaltr.mdb.copy-Ab3dE9",
                         saveDirR + ".korvaltr.mdb.zip-Ab3dE9",
                         QFileInfo(live).absolutePath() + "/." + QFileInfo(live).fileName() + "-wal.aside-Qw12er",
                         QFileInfo(live).absolutePath() + "/." + QFileInfo(live).fileName() + "-shm.aside-7Yh6Tg",
                         dataDirR + ".korvaltr.mdb-journal.aside-Zx34cv"};
        if (linked)
            gone << linkedDir + ".korvalt.mdb.restore-Rt45yu" << linkedDirR + ".korvaltr.mdb.restore-Rt45yu";
        for (const QString &path : std::as_const(gone))
            QVERIFY2(writeBytes(path, path.contains(".aside-") ? QByteArray() : database), qPrintable(path));

        test::ScriptedDialogs dialogs;
        {
            TMDI_Korvalt window;
            QVERIFY(window.database().isOpen());
            QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList{"Alpha"});
            window.close();
        }
        QVERIFY(dialogs.shown().isEmpty());
        for (auto copy = copies.cbegin(); copy != copies.cend(); ++copy) {
            QVERIFY2(QFileInfo(copy.key()).isFile(), qPrintable(copy.key() + " is gone"));
            QCOMPARE(readBytes(copy.key()), copy.value());
        }
        QVERIFY(QFileInfo(ownFolder).isDir());
        for (const QString &link : ownLinks)
            QVERIFY2(QFileInfo(link).isSymLink(), qPrintable(link));
        for (const QString &path : std::as_const(gone))
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path + " is left"));
        // The start's own writes of the settings left nothing either.
        for (const QString &folder : {settingsDir, linkedSettingsDir}) {
            QStringList written = filesIn(folder).filter(".korvalt-write-");
            written.removeAll(QFileInfo(ownLinks.first()).fileName());
            QCOMPARE(written, QStringList());
        }
        QCOMPARE(readBytes(live), database);
        QCOMPARE(readBytes(liveR), databaseR);
        QCOMPARE(readBytes(documents + "X3report.txt"), QByteArray("the report"));
        if (linked) {
            for (const QString &link : {dataDir + "korvalt.mdb", dataDirR + "korvaltr.mdb", settings::filePath()})
                QVERIFY2(QFileInfo(link).isSymLink(), qPrintable(link));
        }
    }
};

KORVALT_TEST_MAIN(TestRestoreCutShort)
#include "tst_restorecutshort.moc"

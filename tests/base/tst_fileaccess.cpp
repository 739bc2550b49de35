/*
 * Checks refusesReading and refusesWriting against real owner permissions set on a fresh file or
 * folder. Each row changes the rights of either the file or the folder, then asks about the file
 * or the folder. A scope guard puts full owner rights back. The asking happens only after
 * test::HeldToPermissions reports that it holds.
 */
#include "base/FileAccess.h"
#include "support/HeldToPermissions.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QScopeGuard>
#include <QTest>

using namespace korvalt;

class TestFileAccess : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // What the system refuses, asked as an open would be; a path that is not
    // there is refused nothing.
    void refusals_data()
    {
        QTest::addColumn<QString>("what");                   // "file", "folder", "in folder", "missing"
        QTest::addColumn<QFile::Permissions>("permissions"); // of the file or the folder
        QTest::addColumn<bool>("writing");
        QTest::addColumn<bool>("reading");
        // Exec is included because a folder with read and write but no exec cannot be entered, so
        // "all" would then refuse access to anything inside it.
        const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        const QFile::Permissions readable = QFile::ReadOwner | QFile::ExeOwner;
        QTest::newRow("file") << "file" << all << false << false;
        QTest::newRow("file read-only") << "file" << readable << true << false;
        QTest::newRow("file closed") << "file" << QFile::Permissions() << true << true;
        QTest::newRow("folder") << "folder" << all << false << false;
        QTest::newRow("folder read-only") << "folder" << readable << true << false;
        QTest::newRow("file in a closed folder") << "in folder" << QFile::Permissions() << true << true;
        QTest::newRow("missing file") << "missing" << all << false << false;
    }
    void refusals()
    {
        QFETCH(QString, what);
        QFETCH(QFile::Permissions, permissions);
        QFETCH(bool, writing);
        QFETCH(bool, reading);
        const QString folder = test::freshDir(test::uniqueName("access"));
        const QString file = folder + "/korvalt.mdb";
        if (what != "missing") {
            QFile made(file);
            QVERIFY(made.open(QIODevice::WriteOnly));
        }
        // "in folder" and "missing" change the folder but ask about the file. A missing file in a
        // fully open folder is refused nothing.
        const QString changed = what == "file" ? file : folder;
        const QString asked = what == "folder" ? folder : file;
        // Runs on any exit, a failed QVERIFY too, so no row leaves a locked file or folder behind.
        const auto restore = qScopeGuard(
            [&] { QFile::setPermissions(changed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        QVERIFY(QFile::setPermissions(changed, permissions));
        const test::HeldToPermissions held;
        QVERIFY(held.holds());
        QCOMPARE(refusesWriting(asked), writing);
        QCOMPARE(refusesReading(asked), reading);
    }
};

KORVALT_TEST_MAIN(TestFileAccess)
#include "tst_fileaccess.moc"

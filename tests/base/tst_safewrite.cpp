#include "base/SafeWrite.h"
#include "support/FileSizeLimit.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace korvalt;

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

const QByteArray OldBytes("the old file, as it was\n");

} // namespace

class TestSafeWrite : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writesAndCopies()
    {
        const QString dir = test::freshDir("safewrite");
        const QByteArray bytes(100000, 'x');
        QVERIFY(writeWholeFile(dir + "/sub/a.txt", bytes));
        QCOMPARE(readFile(dir + "/sub/a.txt"), bytes);
        QVERIFY(copyWholeFile(dir + "/sub/a.txt", dir + "/b.txt"));
        QCOMPARE(readFile(dir + "/b.txt"), bytes);
        QString error;
        QVERIFY(!copyWholeFile(dir + "/missing.txt", dir + "/c.txt", &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(dir + "/c.txt"));
    }

    // A full disk: a write that doesn't reach the disk whole leaves the old file
    // byte for byte and no temporary file. Small writes are the ones Qt buffers
    // and used to be committed although their last flush failed.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<int>("size");
        QTest::newRow("small write") << false << 200;
        QTest::newRow("large write") << false << 300000;
        QTest::newRow("small copy") << true << 200;
        QTest::newRow("large copy") << true << 300000;
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(bool, copy);
        QFETCH(int, size);
        const QString dir = test::freshDir("safewrite");
        const QString source = test::freshDir("safewrite-source") + "/source";
        const QString path = dir + "/file";
        const QByteArray bytes(size, 'n');
        QVERIFY(writeFile(source, bytes));
        QVERIFY(writeFile(path, OldBytes));
        bool written = true;
        QString error;
        {
            const test::FileSizeLimit full(OldBytes.size() + 10);
            QVERIFY(full.holds());
            written = copy ? copyWholeFile(source, path, &error) : writeWholeFile(path, bytes, &error);
        }
        QVERIFY(!written);
        QVERIFY(!error.isEmpty());
        QCOMPARE(readFile(path), OldBytes);
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"file"});
    }

    // A file replaced through a symbolic link keeps the link: the file it points
    // to gets the new bytes.
    void linksStayLinks_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("write") << false << true;
        QTest::newRow("copy") << true << true;
        QTest::newRow("write, dangling link") << false << false;
        QTest::newRow("copy, dangling link") << true << false;
    }
    void linksStayLinks()
    {
        QFETCH(bool, copy);
        QFETCH(bool, targetExists);
        const QString dir = test::freshDir("safewrite");
        const QString elsewhere = test::freshDir("safewrite-target");
        const QString target = elsewhere + "/target";
        const QString link = dir + "/link";
        const QString source = dir + "/source";
        const QByteArray bytes("new bytes\n");
        QVERIFY(writeFile(source, bytes));
        if (targetExists)
            QVERIFY(writeFile(target, OldBytes));
        // Relative, through a second link: both are followed.
        QVERIFY(QFile::link("../" + QFileInfo(elsewhere).fileName() + "/target", dir + "/middle"));
        QVERIFY(QFile::link("middle", link));
        QCOMPARE(linkTarget(link), target);
        QCOMPARE(linkTarget(target), target);
        QVERIFY(copy ? copyWholeFile(source, link) : writeWholeFile(link, bytes));
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(QFileInfo(dir + "/middle").isSymLink());
        QCOMPARE(readFile(target), bytes);
    }
};

KORVALT_TEST_MAIN(TestSafeWrite)
#include "tst_safewrite.moc"

#include "base/SafeWrite.h"
#include "support/FileSizeLimit.h"
#include "support/HeldToPermissions.h"
#include "support/ReadOnlyMount.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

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

// Every entry of dir, hidden ones too: a link by what it holds, as written.
QStringList entriesOf(const QString &dir)
{
    QStringList entries;
    for (const QString &name : QDir(dir).entryList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        char target[4096];
        const ssize_t length =
            ::readlink(QFile::encodeName(dir + "/" + name).constData(), target, sizeof target);
        entries << (length >= 0 ? name + " -> " + QFile::decodeName(QByteArray(target, length)) : name);
    }
    return entries;
}

// What keeps a write from its file.
enum class Refusal {
    ReadOnlyDisk,       // the folder lies on a disk mounted read-only
    ReadOnlyFolder,     // the folder may not be written
    ReadOnlyFile,       // the file may not be written
    FileForFolder,      // a file stands where the folder should be
    FileForFolderAbove, // ... where a folder on the way should be
};

} // namespace

Q_DECLARE_METATYPE(Refusal)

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

    // A write refused gives the system's own cause: a read-only disk is no
    // missing permission, and a folder that can't be made, or a file in its
    // place, is no folder that "does not exist". The same for a file already
    // there or not, written or copied.
    void refusedWriteGivesTheSystemsCause_data()
    {
        QTest::addColumn<Refusal>("refusal");
        QTest::addColumn<QString>("file"); // below the folder refused
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("code");
        QTest::newRow("read-only disk, the file there") << Refusal::ReadOnlyDisk << "file" << true << EROFS;
        QTest::newRow("read-only disk, a new file") << Refusal::ReadOnlyDisk << "file" << false << EROFS;
        QTest::newRow("read-only disk, its folder to make")
            << Refusal::ReadOnlyDisk << "sub/file" << false << EROFS;
        QTest::newRow("folder may not be written, its folder to make")
            << Refusal::ReadOnlyFolder << "sub/file" << false << EACCES;
        QTest::newRow("folder may not be written, the file there")
            << Refusal::ReadOnlyFolder << "file" << true << EACCES;
        QTest::newRow("file may not be written") << Refusal::ReadOnlyFile << "file" << true << EACCES;
        QTest::newRow("a file in its folder's place")
            << Refusal::FileForFolder << "sub/file" << false << ENOTDIR;
        QTest::newRow("a file in a folder's place on the way")
            << Refusal::FileForFolderAbove << "sub/deeper/file" << false << ENOTDIR;
    }
    void refusedWriteGivesTheSystemsCause()
    {
        QFETCH(Refusal, refusal);
        QFETCH(QString, file);
        QFETCH(bool, exists);
        QFETCH(int, code);
        const QString dir = test::freshDir("safewrite-refused");
        const QString path = dir + "/" + file;
        const QString source = test::freshDir("safewrite-source") + "/source";
        QVERIFY(writeFile(source, "new bytes"));
        if (exists)
            QVERIFY(writeFile(path, OldBytes));
        if (refusal == Refusal::FileForFolder || refusal == Refusal::FileForFolderAbove)
            QVERIFY(writeFile(dir + "/sub", "a file of the user's"));
        const QFile::Permissions permissions = QFile::permissions(dir);
        if (refusal == Refusal::ReadOnlyFolder)
            QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner));
        if (refusal == Refusal::ReadOnlyFile)
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        std::optional<test::ReadOnlyMount> mount;
        if (refusal == Refusal::ReadOnlyDisk) {
            mount.emplace(dir);
            if (!mount->holds())
                QSKIP("No disk can be mounted read-only here (that needs root).");
        }
        int written = 0;
        int copied = 0;
        QString error;
        bool wrote = true;
        bool copiedWhole = true;
        {
            const test::HeldToPermissions held;
            QVERIFY(held.holds());
            wrote = writeWholeFile(path, "new bytes", &error, &written);
            copiedWhole = copyWholeFile(source, path, nullptr, {}, &copied);
        }
        mount.reset();
        QFile::setPermissions(dir, permissions);
        QVERIFY(!wrote);
        QVERIFY(!copiedWhole);
        QVERIFY(!error.isEmpty());
        QCOMPARE(written, code);
        QCOMPARE(copied, code);
        QCOMPARE(readFile(path), exists ? OldBytes : QByteArray());
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 exists ? QStringList{"file"} : QStringList());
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

    // The file being written lies beside the file it replaces (through a link:
    // beside the file the link points to) under a hidden name of the program's
    // own, a mark no person gives a file; none is left once it is in place.
    void temporaryNameIsOurs_data()
    {
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("at the path") << false;
        QTest::newRow("through a link") << true;
    }
    void temporaryNameIsOurs()
    {
        QFETCH(bool, throughLink);
        const QString dir = test::freshDir("safewrite");
        const QString elsewhere = test::freshDir("safewrite-target");
        const QString source = test::freshDir("safewrite-source") + "/source";
        QVERIFY(writeFile(source, QByteArray(300000, 's')));
        const QString target = throughLink ? elsewhere + "/real.db" : dir + "/file.db";
        QVERIFY(writeFile(target, OldBytes));
        if (throughLink)
            QVERIFY(QFile::link(target, dir + "/file.db"));
        const QRegularExpression ours("^\\." + QRegularExpression::escape(QFileInfo(target).fileName()) +
                                      "\\.korvalt-write-[A-Za-z0-9]{6}$");
        QStringList seen;
        QVERIFY(copyWholeFile(source, dir + "/file.db", nullptr, [&] {
            for (const QString &folder : {dir, elsewhere}) {
                for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
                    if (name != "file.db" && name != "real.db" && !seen.contains(name))
                        seen << name;
                }
            }
        }));
        QCOMPARE(seen.size(), 1);
        QVERIFY2(ours.match(seen.first()).hasMatch(), qPrintable(seen.first()));
        QCOMPARE(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(target).fileName()});
        QCOMPARE(readFile(target), QByteArray(300000, 's'));
    }

    // The new file takes the permissions of the file it replaces, or those of
    // any new file.
    void permissionsKept_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<int>("oldMode"); // -1: no old file
        QTest::newRow("write over 0640") << false << 0640;
        QTest::newRow("copy over 0604") << true << 0604;
        QTest::newRow("write, new file") << false << -1;
        QTest::newRow("copy, new file") << true << -1;
    }
    void permissionsKept()
    {
        QFETCH(bool, copy);
        QFETCH(int, oldMode);
        const QString dir = test::freshDir("safewrite");
        const QString path = dir + "/file";
        const QString source = dir + "/source";
        QVERIFY(writeFile(source, "new bytes"));
        if (oldMode >= 0) {
            QVERIFY(writeFile(path, OldBytes));
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(oldMode)), 0);
        }
        const mode_t mask = ::umask(0022);
        const bool written = copy ? copyWholeFile(source, path) : writeWholeFile(path, "new bytes");
        ::umask(mask);
        QVERIFY(written);
        QCOMPARE(readFile(path), QByteArray("new bytes"));
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777), oldMode >= 0 ? oldMode : 0644);
    }

    // What a write cut short leaves goes; a name a person may give a copy
    // ("the file's name, a dot and six letters or digits" among them) stays,
    // and so does anything at our name that is no plain file.
    void unfinishedWritesRemovedByTheirMarkOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removed");
        QTest::newRow("a write's") << ".file.db.korvalt-write-Ab3dE9" << true;
        QTest::newRow("a write's, digits") << ".file.db.korvalt-write-201212" << true;
        for (const char *copy : {"backup", "before", "latest", "copy01", "save01", "201212", "abc123",
                                 "Ab9xYz", "bak", "backup1", "2012-12-01"})
            QTest::addRow("copy file.db.%s", copy) << QString("file.db.") + copy << false;
        QTest::newRow("hidden copy") << ".file.db.Ab3dE9" << false;
        QTest::newRow("not hidden") << "file.db.korvalt-write-Ab3dE9" << false;
        QTest::newRow("random part short") << ".file.db.korvalt-write-Ab3dE" << false;
        QTest::newRow("random part long") << ".file.db.korvalt-write-Ab3dE90" << false;
        QTest::newRow("something after") << ".file.db.korvalt-write-Ab3dE9.bak" << false;
        QTest::newRow("another file's") << ".other.db.korvalt-write-Ab3dE9" << false;
        // "$" alone matches before a final line break as well.
        QTest::newRow("line break after") << ".file.db.korvalt-write-Ab3dE9\n" << false;
        QTest::newRow("line break inside") << ".file.db.korvalt-write-Ab3\ndE9" << false;
    }
    void unfinishedWritesRemovedByTheirMarkOnly()
    {
        QFETCH(QString, name);
        QFETCH(bool, removed);
        // Through a link: what lies beside the file it points to is looked at.
        const QString dir = test::freshDir("safewrite");
        const QString elsewhere = test::freshDir("safewrite-target");
        QVERIFY(writeFile(elsewhere + "/file.db", OldBytes));
        QVERIFY(QFile::link(elsewhere + "/file.db", dir + "/link.db"));
        QVERIFY(writeFile(elsewhere + "/" + name, "contents"));
        QVERIFY(QDir().mkdir(elsewhere + "/.file.db.korvalt-write-Dir123"));
        QVERIFY(QFile::link(elsewhere + "/file.db", elsewhere + "/.file.db.korvalt-write-Lnk123"));
        removeUnfinishedWrites(dir + "/link.db");
        QCOMPARE(QFileInfo::exists(elsewhere + "/" + name), !removed);
        if (!removed)
            QCOMPARE(readFile(elsewhere + "/" + name), QByteArray("contents"));
        QVERIFY(QFileInfo(elsewhere + "/.file.db.korvalt-write-Dir123").isDir());
        QVERIFY(QFileInfo(elsewhere + "/.file.db.korvalt-write-Lnk123").isSymLink());
        QCOMPARE(readFile(elsewhere + "/file.db"), OldBytes);
        QVERIFY(QFileInfo(dir + "/link.db").isSymLink());
    }

    // Documents a link to disk/real (absolute; relative in two rows), holding the
    // report as a relative link with ".." (../store/X3report.txt). The link's ".."
    // starts from where the link really lies (disk/real), not from the path as
    // written (home/Documents): the file it leads to, disk/store/X3report.txt, is
    // written (or made, for a link that leads to no file yet), nothing appears in
    // home/store, and both links stay links; a write cut short is swept beside
    // the file the link leads to, and a file of that name in home/store stays.
    void relativeLinkInLinkedFolder_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<bool>("folderLinkRelative");
        QTest::newRow("write") << "write" << true << false;
        QTest::newRow("copy") << "copy" << true << false;
        QTest::newRow("write, dangling link") << "write" << false << false;
        QTest::newRow("copy, dangling link") << "copy" << false << true;
        QTest::newRow("write, relative folder link") << "write" << true << true;
        QTest::newRow("unfinished write swept") << "sweep" << true << false;
    }
    void relativeLinkInLinkedFolder()
    {
        QFETCH(QString, how);
        QFETCH(bool, targetExists);
        QFETCH(bool, folderLinkRelative);
        const QString root = QDir(test::freshDir("safewrite-layout")).canonicalPath();
        QVERIFY(QDir().mkpath(root + "/home") && QDir().mkpath(root + "/disk/real") &&
                QDir().mkpath(root + "/disk/store"));
        QVERIFY(
            QFile::link(folderLinkRelative ? "../disk/real" : root + "/disk/real", root + "/home/Documents"));
        const QString link = root + "/home/Documents/X3report.txt";
        const QString target = root + "/disk/store/X3report.txt";
        QVERIFY(QFile::link("../store/X3report.txt", root + "/disk/real/X3report.txt"));
        if (targetExists)
            QVERIFY(writeFile(target, OldBytes));
        QCOMPARE(linkTarget(link), target);
        const QByteArray bytes("new report\n");
        const QString source = root + "/source";
        QVERIFY(writeFile(source, bytes));
        const QString unfinished = "/.X3report.txt.korvalt-write-Ab3dE9";
        if (how == "sweep") {
            QVERIFY(QDir().mkpath(root + "/home/store"));
            QVERIFY(writeFile(root + "/disk/store" + unfinished, "cut short"));
            QVERIFY(writeFile(root + "/home/store" + unfinished, "someone else's"));
            removeUnfinishedWrites(link);
            QVERIFY(!QFileInfo::exists(root + "/disk/store" + unfinished));
            QCOMPARE(readFile(root + "/home/store" + unfinished), QByteArray("someone else's"));
            QCOMPARE(readFile(target), OldBytes);
            return;
        }
        QVERIFY(how == "copy" ? copyWholeFile(source, link) : writeWholeFile(link, bytes));
        QCOMPARE(readFile(target), bytes);
        QCOMPARE(readFile(link), bytes);
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(QFileInfo(root + "/home/Documents").isSymLink());
        QCOMPARE(QDir(root + "/home").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Documents"});
        QCOMPARE(QDir(root + "/disk/store").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"X3report.txt"});
    }

    // Where a path leads: links followed from where each really lies, ".." and
    // "." taken off only where nothing is a link, a loop left as it is.
    void linkTargetFollowsTheSystem_data()
    {
        QTest::addColumn<QString>("path");   // under the root
        QTest::addColumn<QString>("target"); // under the root; empty: the path itself
        QTest::newRow("no link") << "/a/file"
                                 << "";
        QTest::newRow("no link, through a linked folder") << "/up/file"
                                                          << "";
        QTest::newRow("absolute link") << "/a/abs"
                                       << "/b/file";
        QTest::newRow("relative link") << "/a/rel"
                                       << "/b/file";
        QTest::newRow("relative link in a linked folder") << "/up/rel"
                                                          << "/c/b/file";
        QTest::newRow("written through .. after a linked folder") << "/up/../a/rel"
                                                                  << "/c/b/file";
        QTest::newRow("chain") << "/a/chain"
                               << "/b/file";
        QTest::newRow("dangling, new folder") << "/a/nowhere"
                                              << "/b/new/file";
        QTest::newRow("loop") << "/a/loop1"
                              << "";
    }
    void linkTargetFollowsTheSystem()
    {
        QFETCH(QString, path);
        QFETCH(QString, target);
        const QString root = QDir(test::freshDir("safewrite-targets")).canonicalPath();
        for (const char *folder : {"/a", "/b", "/c/b", "/c/d"})
            QVERIFY(QDir().mkpath(root + folder));
        QVERIFY(writeFile(root + "/b/file", OldBytes));
        QVERIFY(writeFile(root + "/c/b/file", OldBytes));
        QVERIFY(QFile::link(root + "/c/d", root + "/up"));
        QVERIFY(QFile::link(root + "/b/file", root + "/a/abs"));
        QVERIFY(QFile::link("../b/file", root + "/a/rel"));
        QVERIFY(QFile::link("../b/file", root + "/c/d/rel"));
        QVERIFY(QFile::link("rel", root + "/a/chain"));
        QVERIFY(QFile::link("./../b/new/file", root + "/a/nowhere"));
        QVERIFY(QFile::link("loop2", root + "/a/loop1"));
        QVERIFY(QFile::link("loop1", root + "/a/loop2"));
        // "/up/../a/rel": the system takes ".." from /c/d, so it is /c/a/rel,
        // which does not exist; a link there leads on.
        QVERIFY(QDir().mkpath(root + "/c/a"));
        QVERIFY(QFile::link("../b/file", root + "/c/a/rel"));
        QCOMPARE(linkTarget(root + path), target.isEmpty() ? root + path : root + target);
        if (target.isEmpty())
            return;
        QVERIFY(writeWholeFile(root + path, "through"));
        QCOMPARE(readFile(root + target), QByteArray("through"));
        QVERIFY(QFileInfo(root + path).isSymLink());
    }

    // Links in a loop are refused as the system refuses them, with its
    // ELOOP, and left as they are: nothing is written, made or removed beside
    // them, and no plain file takes their place.
    void loopLeftAsItIs_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QString>("path"); // under the folder
        QTest::newRow("write, two links") << false << "file";
        QTest::newRow("copy, two links") << true << "file";
        QTest::newRow("write, a link to itself") << false << "self";
        QTest::newRow("copy, a chain into the loop") << true << "chain";
        QTest::newRow("write, a link into a looped folder") << false << "into";
        QTest::newRow("copy, in a looped folder") << true << "round/file";
    }
    void loopLeftAsItIs()
    {
        QFETCH(bool, copy);
        QFETCH(QString, path);
        const QString dir = test::freshDir(test::uniqueName("safewrite-loop"));
        const QString source = test::freshDir(test::uniqueName("safewrite-loop-source")) + "/source";
        QVERIFY(writeFile(source, "new bytes\n"));
        QVERIFY(QFile::link("loopb", dir + "/file"));
        QVERIFY(QFile::link("file", dir + "/loopb"));
        QVERIFY(QFile::link("self", dir + "/self"));
        QVERIFY(QFile::link("file", dir + "/chain"));
        QVERIFY(QFile::link("round/file", dir + "/into"));
        QVERIFY(QFile::link("around", dir + "/round"));
        QVERIFY(QFile::link(dir + "/round", dir + "/around"));
        const QStringList before = entriesOf(dir);
        QVERIFY(linkLoops(dir + "/" + path));
        QString error;
        int code = 0;
        QVERIFY(copy ? !copyWholeFile(source, dir + "/" + path, &error)
                     : !writeWholeFile(dir + "/" + path, "new bytes\n", &error, &code));
        QCOMPARE(error, QString::fromLocal8Bit(std::strerror(ELOOP)));
        if (!copy)
            QCOMPARE(code, ELOOP);
        QCOMPARE(entriesOf(dir), before);
        removeUnfinishedWrites(dir + "/" + path);
        QCOMPARE(entriesOf(dir), before);
        // A dangling link is no loop: a new file is written where it leads.
        QVERIFY(QFile::link("nowhere", dir + "/dangling"));
        QVERIFY(!linkLoops(dir + "/dangling"));
        QVERIFY(!linkLoops(dir + "/missing"));
    }

    // The clean-ups take a name as theirs only when the pattern covers all of
    // it, however the pattern is anchored.
    void plainFilesMatchedWhole_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("anchored with ^ and $") << "^\\.ours-[a-z]{3}$";
        QTest::newRow("not anchored") << "\\.ours-[a-z]{3}";
        QTest::newRow("made whole") << "";
    }
    void plainFilesMatchedWhole()
    {
        QFETCH(QString, pattern);
        const QString dir = test::freshDir("safewrite-whole");
        const QStringList names{".ours-abc", ".ours-abc\n", "x.ours-abc", ".ours-abcd", "\n.ours-abc"};
        for (const QString &name : names)
            QVERIFY(writeFile(dir + "/" + name, "x"));
        removePlainFiles(dir, pattern.isEmpty() ? wholeNamePattern("\\.ours-[a-z]{3}")
                                                : QRegularExpression(pattern));
        QStringList left = QDir(dir).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        QStringList expected = names.mid(1);
        expected.sort();
        QCOMPARE(left, expected);
        QVERIFY(!wholeNamePattern("\\.ours-[a-z]{3}").match(".ours-abc\n").hasMatch());
    }
};

KORVALT_TEST_MAIN(TestSafeWrite)
#include "tst_safewrite.moc"

// A settings file the program can't write: each save that fails says so once,
// in the interface language, with the file and why, and the file stays whole.

#include "MainWindowFixture.h"
#include "ShellFixture.h"

#include "base/IniFile.h"
#include "base/Paths.h"
#include "planner/Calc.h"
#include "shell/MainKorvalt.h"
#include "support/FileSizeLimit.h"
#include "support/HeldToPermissions.h"
#include "support/ReadOnlyMount.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <optional>

using namespace korvalt;
using namespace korvalt::test::main_window;

namespace {

enum class Fault {
    FolderReadOnly, // the settings folder takes no new file
    DiskFull,
};

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

// A window that keeps sizes of its own in the settings, as the planner does.
class SizesChild : public MdiChild
{
public:
    explicit SizesChild(int width) : MdiChild(windowKindName(WindowKind::Calc)), m_width(width) {}

protected:
    void formClose() override
    {
        settings::write(settings::CalcPanFabsWidth, m_width);
        settings::write(settings::CalcPanRightWidth, m_width + 1);
        settings::write(settings::CalcGridPriceHeight, m_width + 2);
    }

private:
    int m_width;
};

// While it lives the settings file can't be written, for the fault's reason.
class Unwritable
{
public:
    explicit Unwritable(Fault fault)
    {
        const QString folder = GetLocalAppDataDir();
        m_permissions = QFile::permissions(folder);
        if (fault == Fault::FolderReadOnly) {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
            m_held.emplace();
        } else {
            m_full.emplace(QFileInfo(settings::filePath()).size());
        }
    }
    ~Unwritable()
    {
        m_held.reset();
        m_full.reset();
        QFile::setPermissions(GetLocalAppDataDir(), m_permissions);
    }
    Unwritable(const Unwritable &) = delete;
    Unwritable &operator=(const Unwritable &) = delete;
    bool holds() const { return m_held ? m_held->holds() : m_full && m_full->holds(); }

private:
    QFile::Permissions m_permissions;
    std::optional<test::HeldToPermissions> m_held;
    std::optional<test::FileSizeLimit> m_full;
};

QString nativeSettingsPath()
{
    return QDir::toNativeSeparators(settings::filePath());
}

// Where the settings file really lies, and what keeps it from being written
// there.
enum class RealFile {
    OnReadOnlyDisk,     // at its path, on a disk mounted read-only
    LinkToLockedFolder, // a link at its path leads into a folder that may not be written
    LinkToReadOnlyDisk, // ... into a folder on a disk mounted read-only
    LinkBehindAFile,    // ... into a folder in whose place a file stands
};

// The box of a failed save, as it reads in the language.
QString notSavedText(const QString &language, const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    return language == "ENG"
               ? "The settings could not be saved to the file " + shown +
                     ", so the next start will not have them."
               : "Не удалось сохранить настройки в файл " + shown + ", и при следующем запуске их не будет.";
}

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(RealFile)

class TestSettingsWrites : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { test::resetProfile(); }

    void quitSaysOnce_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("cause");
        QTest::newRow("folder may not be written")
            << Fault::FolderReadOnly
            << QStringLiteral("You have no permission to write the file or its folder.");
        QTest::newRow("disk full") << Fault::DiskFull << QStringLiteral("The disk is full.");
    }
    // The quit with windows open that keep sizes of their own: one box for the
    // whole quit, in English, naming the file and the cause; the file as it
    // was; the next start shows what the file holds.
    void quitSaysOnce()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, cause);
        QVERIFY(test::placeLiveFixture("Korvalt", 3, {}));
        QVERIFY(IniFile(settings::filePath()).writeString("MAIN", "USERINTERFACE", "ENG"));
        test::ScriptedDialogs dialogs;
        // A run before that left the file all its main window's keys.
        TMDI_Korvalt().close();
        QByteArray before;
        {
            TMDI_Korvalt window;
            QCOMPARE(window.languageCode(), QString("ENG"));
            window.addChild(new SizesChild(300));
            window.addChild(new SizesChild(310));
            window.resize(900, 600);
            before = readBytes(settings::filePath());
            dialogs.expectMessage(MsgAnswer::Ok, nativeSettingsPath());
            const Unwritable unwritable(fault);
            QVERIFY(unwritable.holds());
            window.close();
        }
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.shown().size(), 1);
        const MessageRequest &box = dialogs.last();
        QCOMPARE(box.icon, MsgIcon::Error);
        QCOMPARE(box.caption, QString("Error!"));
        QVERIFY2(box.text.startsWith("The settings could not be saved to the file " + nativeSettingsPath()),
                 qPrintable(box.text));
        QVERIFY2(box.text.endsWith(cause), qPrintable(box.text));
        QVERIFY(!box.details.isEmpty());
        QCOMPARE(readBytes(settings::filePath()), before);
        QCOMPARE(QDir(GetLocalAppDataDir()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"Z3Uzuraz.ini"});

        // The next start, the file still unwritable: it shows what the file
        // holds, and a quit that changes nothing has nothing to say.
        dialogs.clear();
        {
            const Unwritable unwritable(fault);
            QVERIFY(unwritable.holds());
            TMDI_Korvalt window;
            QCOMPARE(window.languageCode(), QString("ENG"));
            QCOMPARE(window.size(), QSize(1235, 726));
            window.close();
        }
        QVERIFY(dialogs.shown().isEmpty());
        QCOMPARE(readBytes(settings::filePath()), before);
    }

    // A switch of language is written at once: a file that can't take it is
    // said then, once with the windows the switch closed, in the language
    // chosen, and the file keeps the language it had.
    void languageSwitchSaysOnce()
    {
        QVERIFY(test::placeLiveFixture("Korvalt", 3, {}));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        window.addChild(new SizesChild(300));
        window.addChild(new SizesChild(310));
        const QByteArray before = readBytes(settings::filePath());
        dialogs.expectMessage(MsgAnswer::Yes).expectMessage(MsgAnswer::Ok, nativeSettingsPath());
        {
            const Unwritable unwritable(Fault::FolderReadOnly);
            QVERIFY(unwritable.holds());
            item(window, "nEnglish")->trigger();
        }
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.shown().size(), 2);
        QCOMPARE(window.languageCode(), QString("ENG"));
        QVERIFY2(dialogs.last().text.endsWith("You have no permission to write the file or its folder."),
                 qPrintable(dialogs.last().text));
        QCOMPARE(readBytes(settings::filePath()), before);
        QCOMPARE(mainKey("USERINTERFACE"), QString("<none>"));
        // Writable again, the quit writes what the switch could not.
        dialogs.clear();
        window.close();
        QVERIFY(dialogs.shown().isEmpty());
        QCOMPARE(mainKey("USERINTERFACE"), QString("ENG"));
    }

    // Steps whose settings are written at once, each in a save of its own: a
    // file that can't take them is said then, once, however many keys and
    // windows the step wrote, in the interface language the step leaves, and
    // the file keeps what it held. A step of the planner's acts on the planner.
    void stepWrittenAtOnceSaysOnce_data()
    {
        QTest::addColumn<QString>("item");  // the menu item of the step
        QTest::addColumn<QString>("first"); // a step before, while the file takes it
        QTest::addColumn<int>("windows");   // open at the step, keeping sizes of their own
        QTest::addColumn<QString>("cause"); // the box's last words
        const QString russian = QStringLiteral("Нет прав на запись файла или его папки.");
        const QString english = QStringLiteral("You have no permission to write the file or its folder.");
        QTest::newRow("language switch") << "nEnglish" << QString() << 0 << english;
        QTest::newRow("language switch, two windows open") << "nEnglish" << QString() << 2 << english;
        QTest::newRow("game switch") << "nX3R" << QString() << 0 << russian;
        QTest::newRow("game switch, two windows open") << "nX3R" << QString() << 2 << russian;
        QTest::newRow("layout reset") << "N19" << QString() << 0 << russian;
        QTest::newRow("layout reset, two windows open") << "N19" << QString() << 2 << russian;
        // The restore, its file dialog cancelled, closes the windows all the same.
        QTest::newRow("restore, two windows open") << "N17" << QString() << 2 << russian;
        QTest::newRow("planner: mines sorted by number") << "N14"
                                                         << "N15" << 0 << russian;
        QTest::newRow("planner: mines sorted by asteroid") << "N15" << QString() << 0 << russian;
        QTest::newRow("planner: mines grouped") << "N8" << QString() << 0 << russian;
    }
    void stepWrittenAtOnceSaysOnce()
    {
        QFETCH(QString, item);
        QFETCH(QString, first);
        QFETCH(int, windows);
        QFETCH(QString, cause);
        QVERIFY(test::placeLiveFixture("Korvalt", 3, {}));
        QVERIFY(test::placeLiveFixture("Korvalt R", 3, {}));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        const bool planner = item == "N14" || item == "N15" || item == "N8";
        TfrmCalc *calc = nullptr;
        if (planner) {
            mainItem(window, "N1")->trigger();
            calc = window.findChild<TfrmCalc *>();
            QVERIFY(calc);
            if (!first.isEmpty())
                calc->findChild<QAction *>(first)->trigger();
        }
        for (int i = 0; i < windows; ++i)
            window.addChild(new SizesChild(300 + 10 * i));
        QVERIFY(dialogs.shown().isEmpty());
        const QByteArray before = readBytes(settings::filePath());
        if (item.startsWith('n'))
            dialogs.expectMessage(MsgAnswer::Yes); // closing every window
        if (item == "N17")
            dialogs.expectFile(QString());
        dialogs.expectMessage(MsgAnswer::Ok, nativeSettingsPath());
        {
            const Unwritable unwritable(Fault::FolderReadOnly);
            QVERIFY(unwritable.holds());
            QAction *step = planner ? calc->findChild<QAction *>(item) : mainItem(window, item);
            QVERIFY(step);
            step->trigger();
        }
        QVERIFY(dialogs.allUsed());
        const QList<MessageRequest> boxes = dialogs.shown();
        QCOMPARE(
            std::count_if(boxes.cbegin(), boxes.cend(),
                          [](const MessageRequest &box) { return box.text.contains(nativeSettingsPath()); }),
            1);
        QVERIFY2(dialogs.last().text.endsWith(cause), qPrintable(dialogs.last().text));
        QCOMPARE(readBytes(settings::filePath()), before);
        // Writable again, the quit has nothing to say.
        dialogs.clear();
        window.close();
        QVERIFY(dialogs.shown().isEmpty());
    }

    // A window closed on its own is a save of its own: one box for all its
    // sizes, in the interface language.
    void windowClosedSaysOnce()
    {
        QVERIFY(test::placeLiveFixture("Korvalt", 3, {}));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        auto *child = new SizesChild(300);
        window.addChild(child);
        const QByteArray before = readBytes(settings::filePath());
        dialogs.expectMessage(MsgAnswer::Ok, nativeSettingsPath());
        {
            const Unwritable unwritable(Fault::DiskFull);
            QVERIFY(unwritable.holds());
            child->parentWidget()->close();
        }
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.shown().size(), 1);
        QVERIFY2(
            dialogs.last().text.startsWith("Не удалось сохранить настройки в файл " + nativeSettingsPath()),
            qPrintable(dialogs.last().text));
        QVERIFY(dialogs.last().text.endsWith("Диск заполнен."));
        QCOMPARE(readBytes(settings::filePath()), before);
        window.close();
    }

    void refusedSaveNamesTheRealFileAndCause_data()
    {
        QTest::addColumn<RealFile>("realFile");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("cause");
        const QString readOnlyEn = QStringLiteral("The disk that holds it can only be read.");
        const QString readOnlyRu = QStringLiteral("Диск, на котором он лежит, доступен только для чтения.");
        QTest::newRow("on a read-only disk") << RealFile::OnReadOnlyDisk << "ENG" << readOnlyEn;
        QTest::newRow("on a read-only disk, russian") << RealFile::OnReadOnlyDisk << "RUS" << readOnlyRu;
        QTest::newRow("a link into a folder that may not be written")
            << RealFile::LinkToLockedFolder << "ENG"
            << QStringLiteral("You have no permission to write the file or its folder.");
        QTest::newRow("a link onto a read-only disk") << RealFile::LinkToReadOnlyDisk << "RUS" << readOnlyRu;
        QTest::newRow("a link behind a file in a folder's place")
            << RealFile::LinkBehindAFile << "ENG"
            << QStringLiteral("A file stands where its folder, or a folder on the way to it, should be.");
        QTest::newRow("a link behind a file in a folder's place, russian")
            << RealFile::LinkBehindAFile << "RUS"
            << QStringLiteral("На месте его папки или папки на пути к нему находится файл.");
    }
    // The box of a save the system refused names the file that could not be
    // written, where a link at the settings path leads (the link's own folder
    // takes files), and the system's own cause: a read-only disk is no missing
    // permission, a file in a folder's place no missing folder.
    void refusedSaveNamesTheRealFileAndCause()
    {
        QFETCH(RealFile, realFile);
        QFETCH(QString, language);
        QFETCH(QString, cause);
        QVERIFY(test::placeLiveFixture("Korvalt", 3, {}));
        QVERIFY(IniFile(settings::filePath()).writeString("MAIN", "USERINTERFACE", language));
        QString real = settings::filePath();
        const QString folder = test::freshDir(test::uniqueName("settings-elsewhere")) + "/settings";
        if (realFile != RealFile::OnReadOnlyDisk) {
            QVERIFY(QDir().mkpath(folder));
            real = QFileInfo(folder).canonicalFilePath() + "/Z3Uzuraz.ini";
            QVERIFY(QFile::rename(settings::filePath(), real));
            QVERIFY(QFile::link(real, settings::filePath()));
        }
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        QCOMPARE(window.languageCode(), language);
        window.addChild(new SizesChild(300));
        const QByteArray before = readBytes(real);
        const QFile::Permissions permissions = QFile::permissions(folder);
        dialogs.expectMessage(MsgAnswer::Ok, QDir::toNativeSeparators(real));
        {
            std::optional<test::ReadOnlyMount> mount;
            std::optional<test::HeldToPermissions> held;
            switch (realFile) {
            case RealFile::OnReadOnlyDisk:
                mount.emplace(GetLocalAppDataDir());
                break;
            case RealFile::LinkToReadOnlyDisk:
                mount.emplace(folder);
                break;
            case RealFile::LinkToLockedFolder:
                QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
                held.emplace();
                QVERIFY(held->holds());
                break;
            case RealFile::LinkBehindAFile: {
                QVERIFY(QFile::rename(folder, folder + ".away"));
                QFile blocker(folder);
                QVERIFY(blocker.open(QIODevice::WriteOnly));
                break;
            }
            }
            if (mount && !mount->holds())
                QSKIP("No disk can be mounted read-only here (that needs root).");
            window.close();
        }
        QFile::setPermissions(folder, permissions);
        if (realFile == RealFile::LinkBehindAFile)
            QVERIFY(QFile::remove(folder) && QFile::rename(folder + ".away", folder));
        QVERIFY(dialogs.allUsed());
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.last().text, notSavedText(language, real) + " " + cause);
        QVERIFY(!dialogs.last().details.isEmpty());
        QCOMPARE(readBytes(real), before);
        if (realFile != RealFile::OnReadOnlyDisk)
            QVERIFY(QFileInfo(settings::filePath()).isSymLink());
    }
};

KORVALT_TEST_MAIN(TestSettingsWrites)
#include "tst_settingswrites.moc"

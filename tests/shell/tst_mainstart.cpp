// The main window's start: its place and size and the settings it keeps, and the
// game's live database file as it finds it (missing, incomplete, read-only, older).

#include "MainWindowFixture.h"
#include "ShellFixture.h"

#include "base/IniFile.h"
#include "base/LanguageFile.h"
#include "base/Paths.h"
#include "shell/MainKorvalt.h"
#include "shell/Startup.h"
#include "support/HeldToPermissions.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "ui/ScreenFit.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>

#include <unistd.h>

using namespace korvalt;
using namespace korvalt::test::main_window;

namespace {

// The ways the start can find the game's data folder and live file.
enum class Setup {
    // The plain file blocks the folder from being made. The failure message then names the
    // folder's path, not the live file's path.
    FolderIsFile,      // a plain file where the data folder belongs
    FolderNotWritable, // the data folder takes no new file, at the first start
    LiveIsFolder,      // a folder at the live file's path, at the first start
    LiveIsFolderLater, // the same after the first start
    Missing,           // the live file removed after the first start
    // The fixture's live file, truncated and refilled with 8192 bytes of 'x'.
    NotADatabase,
    Empty, // a file of no bytes
    // The fixture's live file with one byte overwritten in place. Its size and every other byte
    // stay as they were.
    Damaged,
    // The fixture's live file with every permission bit cleared, owner's included.
    Unreadable,
    FolderClosed,       // the data folder may not be entered
    Locked,             // another connection holds the whole file
    WriteLockedUpgrade, // another connection writes while an older file needs its upgrade
    HotJournal,         // a crash's journal, the folder read-only
    HotJournalReadOnly, // the same with the files read-only too
};

// Cleans the path first, then turns its separators native. A path built with "/" or a doubled
// separator can then be compared with the tail of a message, which shows the path as the program
// prints it.
QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

// A file that cannot be opened reads as an empty array. So this cannot tell a missing file from an
// empty one. The callers use it only on files they have just made.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The entries of dir that are no folder, hidden ones too: a link by what it
// holds, as written, a file by its bytes.
QStringList filesIn(const QString &dir)
{
    // One entry per name, sorted by name. Two listings of the same unchanged folder compare equal.
    QStringList entries;
    // System and Hidden widen the list past plain files. This lets entries such as the looping
    // links be listed, though they do not resolve to a file.
    for (const QString &name :
         QDir(dir).entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString path = dir + "/" + name;
        char target[4096];
        // readlink returns -1 for anything that is not a link, so such entries fall to the hex of
        // their bytes. It does not end its buffer with a zero, so the byte array below is built
        // from the returned length.
        const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
        entries << (length >= 0 ? name + " -> " + QFile::decodeName(QByteArray(target, length))
                                : name + ": " + QString::fromLatin1(readBytes(path).toHex()));
    }
    return entries;
}

// Read and enter stay granted for the owner in both cases, so the folder can still be listed and
// passed through. Only the owner's write bit changes. The group and other bits end up cleared
// either way.
void setFolderWritable(const QString &folder, bool writable)
{
    const QFile::Permissions read = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser;
    QFile::setPermissions(folder, writable ? read | QFile::WriteOwner | QFile::WriteUser : read);
}

} // namespace

// Lets Setup and schema::Version be columns of QTest data tables and travel through QFETCH.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(korvalt::schema::Version)

class TestMainStart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this before every test function and every data row. Settings and files from one
    // row do not reach the next.
    void init() { test::resetProfile(); }

    // A start with no stored settings: the window opens at its default place and size, copies the
    // shipped database into the data folder, and writes only the opened game's first-start flag.
    void freshProfile()
    {
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        QCOMPARE(window.objectName(), QString("MDI_Korvalt"));
        QCOMPARE(window.windowTitle(), QString("Korvalt"));
        QCOMPARE(window.pos(), QPoint(0, 0));
        QCOMPARE(window.size(), QSize(1235, 726));
        QVERIFY(!window.isMaximized());
        QCOMPARE(window.languageCode(), QString("RUS"));
        QCOMPARE(window.gameVariant(), QString("Korvalt"));
        QCOMPARE(window.GetDataDir(), GetLocalAppDataDir() + "/Korvalt/");
        QVERIFY(QFileInfo(window.GetDataDir() + "korvalt.mdb").isFile());
        QVERIFY(QFileInfo(window.GetDataDir() + "Save").isDir());
        QCOMPARE(mainKey("FIRSTSTART_TC"), QString("0"));
        // The other game's flag keeps the value a never-written key gives. The failed first starts
        // below leave the same value, so that game's copy is still to come.
        QCOMPARE(mainKey("FIRSTSTART_R"), QString("<none>"));
        QVERIFY(window.database().isOpen());
        for (const char *name : {"N0", "N4", "N16", "N17"})
            QVERIFY2(item(window, name)->isEnabled(), name);
        QVERIFY(item(window, "nRussian")->isChecked());
        QVERIFY(!item(window, "nEnglish")->isChecked());
        QVERIFY(item(window, "nX3TC")->isChecked());
        QVERIFY(!item(window, "nX3R")->isChecked());
        QCOMPARE(item(window, "N0")->text(), QString("Файл"));
        QCOMPARE(item(window, "nX3TC")->text(), QString("X3: Земной конфликт"));
        QCOMPARE(item(window, "Language1")->text(), QString("Language"));
        QCOMPARE(item(window, "N20")->text(), QString("?"));
        QVERIFY(window.findChild<QMenu *>("N14"));
        // The panel text is compared with its trailing padding of 17 blanks, so a change in
        // padding fails this check.
        QCOMPARE(window.gamePanelText(), QString("X3: Земной конфликт") + QString(17, ' '));
        QCOMPARE(window.gamePanelColor(), QColor(0, 0, 128));
        QVERIFY(!window.findChild<QLabel *>("ImageTC")->isHidden());
        QVERIFY(window.findChild<QLabel *>("ImageR")->isHidden());
        QVERIFY(dialogs.shown().isEmpty());

        // Closing writes back the placement, the state and the two choices. The keys below show
        // the defaults as they reach the settings file.
        window.close();
        QCOMPARE(mainKey("LEFT"), QString("0"));
        QCOMPARE(mainKey("WIDTH"), QString("1235"));
        QCOMPARE(mainKey("HEIGHT"), QString("726"));
        QCOMPARE(mainKey("WINDOWSTATE"), QString("NORMAL"));
        QCOMPARE(mainKey("USERINTERFACE"), QString("RUS"));
        QCOMPARE(mainKey("GAME"), QString("Korvalt"));
    }

    // Values the start cannot use fall back one by one, and the others keep their meaning. The
    // state is matched by case: "maximized" does not maximise, while "MAXIMIZED" does in
    // closingWhileMaximised. A game name in the wrong case reads as the default game. A LEFT that
    // is not a number reads as 0, and TOP 40 is kept.
    void badSettingsValues()
    {
        IniFile ini(settings::filePath());
        ini.writeString("MAIN", "WINDOWSTATE", "maximized");
        ini.writeString("MAIN", "GAME", "korvalt r");
        ini.writeString("MAIN", "LEFT", "abc");
        ini.writeString("MAIN", "TOP", "40");
        ini.writeString("MAIN", "USERINTERFACE", "DEU");
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        QVERIFY(!window.isMaximized());
        QCOMPARE(window.pos(), QPoint(0, 40));
        QCOMPARE(window.gameVariant(), QString("Korvalt"));
        // An unknown language reads as Russian but is kept as it was stored.
        QCOMPARE(window.languageCode(), QString("DEU"));
        QCOMPARE(item(window, "N0")->text(), QString("Файл"));
        QVERIFY(item(window, "nRussian")->isChecked());
        window.close();
        // The close writes the value the window used, not the stored one, for GAME and LEFT.
        // USERINTERFACE is written back as it was stored.
        QCOMPARE(mainKey("GAME"), QString("Korvalt"));
        QCOMPARE(mainKey("USERINTERFACE"), QString("DEU"));
        QCOMPARE(mainKey("LEFT"), QString("0"));
    }

    // A settings file edited by hand or saved by a Windows editor: a run writes
    // the window's keys into it and every other byte stays, so the next start
    // reads all it held: a CR alone ends a line, the blanks around a value stay,
    // a UTF-8 mark stays, also before bytes that are not UTF-8.
    void handEditedSettingsFileKept_data()
    {
        // The whole settings file written before the first start.
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QByteArray>("start");   // the written file starts so
        QTest::addColumn<QStringList>("spaced"); // keys written as "key = value"
        // The LEFT line, ended by a CR alone, is rewritten in place. The file still opens with the
        // original CRLF after the section and the key exactly as it stood. MYKEY after the next
        // lone CR survives as its own key.
        QTest::newRow("cr alone ends a line")
            << QByteArray("[MAIN]\r\nLEFT=30\rMYKEY=mine\rUSERINTERFACE=ENG\r\n")
            << QByteArray("[MAIN]\r\nLEFT=") << QStringList();
        // Only the keys the program writes are checked for the spaced form. "top" keeps its
        // lowercase spelling when its value is rewritten. MYKEY is only read back, since the
        // program does not write it.
        QTest::newRow("blanks around values")
            << QByteArray("[MAIN]\r\nLEFT = 30\r\ntop = 40\r\nUSERINTERFACE = ENG\r\nMYKEY = mine\r\n")
            << QByteArray("[MAIN]\r\nLEFT = ") << QStringList{"LEFT", "top", "USERINTERFACE"};
        // These bytes stand before the section. The written file must still begin with them
        // unchanged.
        const QByteArray marked("\xEF\xBB\xBF\xFF\xFE; \xB9\r\n[MAIN]\r\n");
        QTest::newRow("utf-8 mark, FF FE, a windows-1251 byte")
            << marked + "USERINTERFACE=ENG\r\nMYKEY=mine\r\n"
            << marked << QStringList();
    }
    void handEditedSettingsFileKept()
    {
        QFETCH(QByteArray, original);
        QFETCH(QByteArray, start);
        QFETCH(QStringList, spaced);
        {
            QFile file(settings::filePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(original);
        }
        // Two runs. The second starts from the file the first wrote, so the layout has to survive
        // a rewrite of an already rewritten file too.
        for (int run = 1; run <= 2; ++run) {
            test::ScriptedDialogs dialogs;
            TMDI_Korvalt window;
            QCOMPARE(window.languageCode(), QString("ENG"));
            window.close();
            QVERIFY(dialogs.shown().isEmpty());
            QFile file(settings::filePath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray written = file.readAll();
            // Only the head of the file is compared exactly. The rest is checked key by key
            // through the copy below.
            QCOMPARE(written.left(start.size()), start);
            // As the next start reads it.
            const QString copy = test::freshDir(test::uniqueName("settings")) + "/copy.ini";
            QVERIFY(QFile::copy(settings::filePath(), copy));
            const IniFile next(copy);
            QCOMPARE(next.readString("MAIN", "MYKEY", "<none>"), QString("mine"));
            QCOMPARE(next.readString("MAIN", "USERINTERFACE", "<none>"), QString("ENG"));
            // WIDTH is one of the keys the run adds. The copy must hold the same value mainKey
            // reads from the settings file.
            QCOMPARE(next.readString("MAIN", "WIDTH", "<none>"), mainKey("WIDTH"));
            for (const QString &key : spaced) {
                // The expected line uses the key as spelled in the original file, the value the
                // program stored under its uppercase name, and a CRLF ending.
                const QByteArray line =
                    (key + " = " + mainKey(key.toUpper().toLatin1().constData()) + "\r\n").toUtf8();
                QVERIFY2(written.contains(line), line.constData());
            }
        }
    }

    // Sizes and positions the user or another program wrote: the window opens on
    // the screen, at a size that fits it; sane values are kept exactly.
    void storedPlacementFitted_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        // A non-empty rectangle is the exact placement expected. An empty QRect() means the start
        // may fit the window freely, and only the screen check applies.
        QTest::addColumn<QRect>("expected"); // empty: fitted, checked against the screen
        QTest::newRow("sane") << "30"
                              << "40"
                              << "900"
                              << "640" << QRect(30, 40, 900, 640);
        // Far up and left, the position falls back to 0,0 while the stored size, which fits, is
        // kept.
        QTest::newRow("far up and left") << "-5000"
                                         << "-5000"
                                         << "1235"
                                         << "726" << QRect(0, 0, 1235, 726);
        QTest::newRow("far down and right") << "5000"
                                            << "3000"
                                            << "1235"
                                            << "726" << QRect();
        QTest::newRow("largest size") << "0"
                                      << "0"
                                      << "2147483647"
                                      << "2147483647" << QRect();
        // Where the far edge lies past the int range, on either side.
        QTest::newRow("far edge beyond the largest int") << "2000000000"
                                                         << "2000000000"
                                                         << "2000000000"
                                                         << "2000000000" << QRect();
        QTest::newRow("largest ints") << "2147483647"
                                      << "2147483647"
                                      << "2147483647"
                                      << "2147483647" << QRect();
        // Negative sizes fall back to the default size at 0,0, as unparseable values do.
        QTest::newRow("smallest ints") << "-2147483648"
                                       << "-2147483648"
                                       << "-2147483648"
                                       << "-2147483648" << QRect(0, 0, 1235, 726);
        QTest::newRow("smallest position, largest size") << "-2147483648"
                                                         << "-2147483648"
                                                         << "2147483647"
                                                         << "2147483647" << QRect();
        QTest::newRow("near the smallest position, large size") << "-2000000000"
                                                                << "-2000000000"
                                                                << "2000000000"
                                                                << "2000000000" << QRect();
        QTest::newRow("not numbers") << "x"
                                     << "y"
                                     << "wide"
                                     << "high" << QRect(0, 0, 1235, 726);
    }
    // The placement is checked twice: as the constructor leaves it, and again once the window is
    // shown with its frame.
    void storedPlacementFitted()
    {
        QFETCH(QString, left);
        QFETCH(QString, top);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QRect, expected);
        IniFile ini(settings::filePath());
        ini.writeString("MAIN", "LEFT", left);
        ini.writeString("MAIN", "TOP", top);
        ini.writeString("MAIN", "WIDTH", width);
        ini.writeString("MAIN", "HEIGHT", height);
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        const QRect placed(window.pos(), window.size());
        // Rows whose expected rect is empty skip the exact comparison.
        if (!expected.isEmpty())
            QCOMPARE(placed, expected);
        const QRect screen = screen_fit::availableArea(&window);
        QVERIFY2(screen.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                         .arg(placed.x())
                                                         .arg(placed.y())
                                                         .arg(placed.width())
                                                         .arg(placed.height())));
        // Shown, the window has a frame (the offscreen platform draws one too):
        // all of it, title bar to bottom edge, lies on the screen.
        window.show();
        QVERIFY(test::waitExposed(&window));
        // QTRY_VERIFY processes events and polls until the frame margins are reported or the
        // timeout ends. The frame geometry read next is only meaningful after that.
        QTRY_VERIFY(!screen_fit::frameMargins(&window).isNull());
        const QRect frame = window.frameGeometry();
        QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                                        .arg(frame.x())
                                                        .arg(frame.y())
                                                        .arg(frame.width())
                                                        .arg(frame.height())));
        // For rows with an exact expectation, showing the window must not have moved or resized
        // it.
        if (!expected.isEmpty())
            QCOMPARE(QRect(window.pos(), window.size()), expected);
    }

    // The largest stored size once made the program ask for a window buffer of
    // many gigabytes and hang: a child process opens it, bounded by its
    // processor time.
    void largestStoredSizeOpensInTime()
    {
        // Only the child process below sets this variable. In it, the function does the actual
        // opening and returns.
        if (qEnvironmentVariableIsSet("KORVALT_TEST_LARGEST_WINDOW")) {
            // Bounded by its own work, not by the clock of a busy machine.
            QVERIFY(test::limitProcessorTime(60 * test::TimeFactor));
            IniFile ini(settings::filePath());
            ini.writeInteger("MAIN", "WIDTH", 2147483647);
            ini.writeInteger("MAIN", "HEIGHT", 2147483647);
            test::ScriptedDialogs dialogs;
            TMDI_Korvalt window;
            window.show();
            QVERIFY(test::waitExposed(&window));
            const QRect screen = screen_fit::availableArea(&window);
            // The width and height are each at most the available area's width and height. The
            // stored value of 2147483647 has to be cut down before the window buffer is made.
            QVERIFY(window.width() <= screen.width() && window.height() <= screen.height());
            window.close();
            return;
        }
        // The parent runs this same test binary with the one function name as its argument. The
        // child runs only this function, with the variable set.
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KORVALT_TEST_LARGEST_WINDOW"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        // With the channels merged, all of the child's output, QTest failure text included,
        // becomes the message of the check below.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("largestStoredSizeOpensInTime")});
        // -1 means no wall-clock timeout here. The time bound lives in the child's processor
        // limit, so a busy machine does not fail the test.
        QVERIFY(child.waitForStarted(-1));
        QVERIFY(child.waitForFinished(-1));
        // A child whose checks fail exits non-zero. One ended by a signal reports CrashExit. Both
        // fail here with the child's output.
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 child.readAll().constData());
    }

    // A window started maximised and closed so writes MAXIMIZED. It keeps the stored normal
    // placement 11,12 800x600, not the maximised frame.
    void closingWhileMaximised()
    {
        IniFile ini(settings::filePath());
        ini.writeString("MAIN", "WINDOWSTATE", "MAXIMIZED");
        ini.writeInteger("MAIN", "LEFT", 11);
        ini.writeInteger("MAIN", "TOP", 12);
        ini.writeInteger("MAIN", "WIDTH", 800);
        ini.writeInteger("MAIN", "HEIGHT", 600);
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        window.show();
        QVERIFY(test::waitExposed(&window));
        QVERIFY(window.isMaximized());
        window.close();
        QCOMPARE(mainKey("WINDOWSTATE"), QString("MAXIMIZED"));
        QCOMPARE(mainKey("LEFT"), QString("11"));
        QCOMPARE(mainKey("TOP"), QString("12"));
        QCOMPARE(mainKey("WIDTH"), QString("800"));
        QCOMPARE(mainKey("HEIGHT"), QString("600"));
    }

    // The state written is NORMAL, with the normal placement set before maximising. So minimising
    // over a maximised window does not store a maximised or minimised start.
    void closingWhileMinimised()
    {
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        window.show();
        QVERIFY(test::waitExposed(&window));
        window.move(21, 22);
        window.resize(900, 640);
        window.setWindowState(Qt::WindowMaximized);
        // Both flags are set at once, so the window is minimised while still carrying the
        // maximised flag.
        window.setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
        QVERIFY(window.isMinimized());
        window.close();
        QCOMPARE(mainKey("WINDOWSTATE"), QString("NORMAL"));
        QCOMPARE(mainKey("LEFT"), QString("21"));
        QCOMPARE(mainKey("TOP"), QString("22"));
        QCOMPARE(mainKey("WIDTH"), QString("900"));
        QCOMPARE(mainKey("HEIGHT"), QString("640"));
    }

    // A live file already in place is opened, and the shipped database is not copied over it. The
    // fixture's race count and complex names come back through the window's database and N14's
    // captions.
    void existingLiveFileKept()
    {
        const QString live = datastore::liveDatabasePath("Korvalt");
        QDir().mkpath(QFileInfo(live).absolutePath());
        QVERIFY(test::makeShellFixture(live, 3, {"Mine"}));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        QCOMPARE(mainKey("FIRSTSTART_TC"), QString("0"));
        QCOMPARE(intOr0(scalar(window.database(), "SELECT count(*) FROM RACES")), 3);
        QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Mine"}));
    }

    // The first start is marked done, but no live file exists. The start reports it instead of
    // copying the shipped database again.
    void deletedLiveFileFails()
    {
        settings::write(settings::MainFirstStartTC, false);
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, DatabaseMissing + "\nВосстановите базу из архива.");
        TMDI_Korvalt window;
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.last().caption, QString("Ошибка!"));
        QCOMPARE(dialogs.last().icon, MsgIcon::Error);
        // The missing database turns off N0, N4 and N16. The items in the next loop stay usable.
        for (const char *name : {"N0", "N4", "N16"})
            QVERIFY2(!item(window, name)->isEnabled(), name);
        for (const char *name : {"N15", "N17", "N19", "WindowMenu", "N20"})
            QVERIFY2(item(window, name)->isEnabled(), name);
        QVERIFY(!window.database().isOpen());
        // The failed start creates nothing at the live file's path.
        QVERIFY(!QFileInfo::exists(datastore::liveDatabasePath("Korvalt")));
    }

    // A start beside links in a loop at the settings file's or a game's
    // database's path, run as the program runs until its window is closed:
    // one box says so in the interface language, naming the file, and the
    // links stay as they were through the start and the quit, which writes
    // nothing in their place. The settings are the defaults then; the
    // database stays closed, with the restore at hand.
    void loopSaidOnceAndLeft_data()
    {
        // "settings" puts the looping link at the settings file's path. A game name puts it at
        // that game's live database path.
        QTest::addColumn<QString>("file"); // "settings" or a game
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("firstStart");
        QTest::newRow("settings") << "settings"
                                  << "RUS" << true;
        QTest::newRow("Terran Conflict, first start") << "Korvalt"
                                                      << "RUS" << true;
        QTest::newRow("Terran Conflict") << "Korvalt"
                                         << "ENG" << false;
        QTest::newRow("Reunion, first start") << "Korvalt R"
                                              << "ENG" << true;
        QTest::newRow("Reunion") << "Korvalt R"
                                 << "RUS" << false;
    }
    // runKorvalt drives the whole program, event loop included. The window is closed from a timer,
    // and the lambda records its state first.
    void loopSaidOnceAndLeft()
    {
        QFETCH(QString, file);
        QFETCH(QString, language);
        QFETCH(bool, firstStart);
        const bool game = file != "settings";
        const QString path = game ? datastore::liveDatabasePath(file) : settings::filePath();
        const QString folder = QFileInfo(path).path();
        QVERIFY(QDir().mkpath(folder));
        // Only the game rows store the game, the language and the first-start flag. In the
        // settings row, the settings file itself is the loop, so nothing can be stored in it.
        if (game) {
            QVERIFY(settings::write(settings::MainGame, file));
            QVERIFY(settings::write(settings::MainUserInterface, language));
            QVERIFY(settings::write(
                file == "Korvalt" ? settings::MainFirstStartTC : settings::MainFirstStartR, firstStart));
            QVERIFY(QDir().mkpath(datastore::saveDir(file)));
        }
        // Two relative links in the folder point at each other: path to "loopb", and "loopb" back
        // to path's file name. Neither one resolves.
        QVERIFY(QFile::link("loopb", path));
        QVERIFY(QFile::link(QFileInfo(path).fileName(), folder + "/loopb"));
        // The guard removes both links when the function leaves, also when a check returns early.
        // A later reset then does not meet the loop.
        const auto removeLinks = qScopeGuard([&] {
            QFile::remove(path);
            QFile::remove(folder + "/loopb");
        });
        // A snapshot of every entry in the folder, the links by their targets. After the run it
        // must be identical, so neither start nor quit wrote through or replaced a link.
        const QStringList before = filesIn(folder);

        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, QDir::toNativeSeparators(path));
        bool closed = false;
        bool open = false;
        QString variant;
        // A zero timeout fires only once runKorvalt's event loop runs. By then the start and its
        // one message box are done.
        QTimer::singleShot(0, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *window = qobject_cast<TMDI_Korvalt *>(widget)) {
                    open = window->database().isOpen();
                    variant = window->gameVariant();
                    closed = window->close();
                }
            }
        });
        QCOMPARE(runKorvalt(test::uniqueName("korvalt-loop-start")), 0);
        QVERIFY(closed);
        // With the settings file looping, the defaults still open the default game's database.
        // With the game's file looping, the database stays closed.
        QCOMPARE(open, !game);
        // The settings row falls back to the default game. The game rows keep the stored game even
        // though its file could not be opened.
        QCOMPARE(variant, game ? file : QString("Korvalt"));
        QCOMPARE(dialogs.shown().size(), 1);
        const LanguageFile lf(language);
        const QString text = dialogs.last().text;
        // The message has to hold the interface language's text for msg150 and, by which file
        // loops, msg151 or msg152, all from the MDI_START section.
        for (const char *key : {"msg150", game ? "msg152" : "msg151"})
            QVERIFY2(text.contains(lf.text("MDI_START", key)), qPrintable(text));
        QCOMPARE(filesIn(folder), before);
        if (game)
            QCOMPARE(mainKey("GAME"), file);
    }

    // A first start that could not copy leaves its flag up: once the cause is
    // gone, the next start copies the shipped database.
    void failedFirstStartTriedAgain()
    {
        // The data folder's path with no trailing separator, so the plain file below can be made
        // at exactly that name.
        const QString folder = QDir::cleanPath(datastore::dataDir("Korvalt"));
        QVERIFY(QDir().mkpath(GetLocalAppDataDir()));
        {
            // An empty plain file at the folder's path keeps the start from making the folder. It
            // closes at the end of this block.
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        {
            // The failing start lives in its own block. Its window and dialogs are destroyed
            // before the blocker is removed and the second start runs.
            test::ScriptedDialogs dialogs;
            dialogs.expectMessage(MsgAnswer::Ok, "Не удалось создать папку данных игры.");
            TMDI_Korvalt window;
            QVERIFY(dialogs.allUsed());
            QVERIFY(!window.database().isOpen());
            // The flag stays unwritten, which is what makes the next start try the copy again.
            QCOMPARE(mainKey("FIRSTSTART_TC"), QString("<none>"));
        }
        // The cause removed, a second start in the same profile must copy silently and open the
        // database.
        QVERIFY(QFile::remove(folder));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        QVERIFY(dialogs.shown().isEmpty());
        QVERIFY(window.database().isOpen());
        QVERIFY(QFileInfo(datastore::liveDatabasePath("Korvalt")).isFile());
        QCOMPARE(mainKey("FIRSTSTART_TC"), QString("0"));
        QVERIFY(item(window, "N0")->isEnabled());
    }

    // Each way the start can fail is told as what it is, with the path; only a
    // missing or damaged file is sent to the archive.
    void startFailureNamesCause_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("language");
        // Compared with startsWith, so text after this part, the path included, is free here.
        QTest::addColumn<QString>("expected"); // the box's text up to the path
        // True only for the rows whose failure lies in making or writing the folder. Their message
        // ends with the folder's path.
        QTest::addColumn<bool>("folderPath");  // the path is the data folder, not the file
        const QString restore = QStringLiteral("\nВосстановите базу из архива.");
        QTest::newRow("folder can't be made") << Setup::FolderIsFile << "RUS"
                                              << "Не удалось создать папку данных игры." << true;
        QTest::newRow("folder can't be made, english")
            << Setup::FolderIsFile << "ENG"
            << "The game's data folder could not be created." << true;
        QTest::newRow("folder can't be written")
            << Setup::FolderNotWritable << "RUS"
            << "В папку данных игры нельзя записывать, поэтому база данных не скопирована." << true;
        QTest::newRow("live path is a folder")
            << Setup::LiveIsFolder << "RUS"
            << "На месте файла базы данных находится папка.\nПереименуйте или удалите эту папку." << false;
        QTest::newRow("live path is a folder after the first start")
            << Setup::LiveIsFolderLater << "RUS"
            << "На месте файла базы данных находится папка.\nПереименуйте или удалите эту папку." << false;
        QTest::newRow("missing after the first start")
            << Setup::Missing << "RUS" << DatabaseMissing + restore << false;
        QTest::newRow("not a database") << Setup::NotADatabase << "RUS"
                                        << "Файл не является базой данных." + restore << false;
        QTest::newRow("empty") << Setup::Empty << "RUS"
                               << "Файл не является базой данных." + restore << false;
        QTest::newRow("empty, english")
            << Setup::Empty << "ENG"
            << "The file is not a database.\nRestore the database from an archive." << false;
        QTest::newRow("damaged") << Setup::Damaged << "RUS"
                                 << "Файл базы данных повреждён!" + restore << false;
        QTest::newRow("may not be read")
            << Setup::Unreadable << "RUS"
            << "Нет прав на чтение файла базы данных.\nПроверьте права доступа к файлу и его папке." << false;
        QTest::newRow("may not be read, english")
            << Setup::Unreadable << "ENG"
            << "You have no permission to read the database file.\nCheck the permissions of the file and its "
               "folder."
            << false;
        // A folder without permissions gives the same message as an unreadable file, since the
        // file cannot be reached either way.
        QTest::newRow("folder may not be entered")
            << Setup::FolderClosed << "RUS"
            << "Нет прав на чтение файла базы данных.\nПроверьте права доступа к файлу и его папке." << false;
        QTest::newRow("locked by another program")
            << Setup::Locked << "RUS"
            << "Файл базы данных занят другой программой.\nЗакройте ту программу и повторите попытку."
            << false;
        QTest::newRow("locked by another program, english")
            << Setup::Locked << "ENG"
            << "Another program is using the database file.\nClose that program and try again." << false;
        // Only the first line is given. The check is by prefix, so the rest of this message is not
        // pinned down.
        QTest::newRow("write lock held while the upgrade runs")
            << Setup::WriteLockedUpgrade << "RUS"
            << "Файл базы данных занят другой программой." << false;
        const QString recovery = QStringLiteral(
            "Работа с базой данных была прервана сбоем, а восстановить базу по журналу нельзя: файл или его "
            "папка недоступны для записи.\nРазрешите запись в файл базы данных и его папку и повторите "
            "попытку.");
        QTest::newRow("hot journal, folder read-only") << Setup::HotJournal << "RUS" << recovery << false;
        QTest::newRow("hot journal, folder and files read-only")
            << Setup::HotJournalReadOnly << "RUS" << recovery << false;
    }
    // Each row builds its failing state in the switch, starts one window inside a block, then
    // restores locks and permissions before checking what the box said.
    void startFailureNamesCause()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QFETCH(bool, folderPath);
        settings::write(settings::MainUserInterface, language);
        const QString folder = QDir::cleanPath(datastore::dataDir("Korvalt"));
        const QString live = datastore::liveDatabasePath("Korvalt");
        // A second connection used only by the Locked and WriteLockedUpgrade rows to hold a lock
        // while the window starts.
        Database holder(test::uniqueName("holder"));
        // Set by the rows that take permissions from the folder, so write access is given back
        // after the window is gone.
        bool folderClosed = false;
        switch (setup) {
        case Setup::FolderIsFile: {
            QVERIFY(QDir().mkpath(GetLocalAppDataDir()));
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            break;
        }
        case Setup::FolderNotWritable:
            QVERIFY(QDir().mkpath(folder));
            setFolderWritable(folder, false);
            folderClosed = true;
            break;
        case Setup::LiveIsFolder:
            // A directory made at the very path the live file should have.
            QVERIFY(QDir().mkpath(live));
            break;
        case Setup::LiveIsFolderLater:
            QVERIFY(QDir().mkpath(live));
            // With the first start marked done, the start does not attempt the copy. The folder at
            // the file's path is met as a later start meets it.
            settings::write(settings::MainFirstStartTC, false);
            break;
        case Setup::Missing:
            QVERIFY(QDir().mkpath(folder));
            settings::write(settings::MainFirstStartTC, false);
            break;
        case Setup::NotADatabase: {
            QVERIFY(test::placeLiveFixture("Korvalt", 3, {"Alpha"}));
            QFile file(live);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(8192, 'x'));
            break;
        }
        case Setup::Empty: {
            QVERIFY(QDir().mkpath(folder));
            settings::write(settings::MainFirstStartTC, false);
            // Opening for writing creates a file of zero bytes, which closes when the block ends.
            QFile file(live);
            QVERIFY(file.open(QIODevice::WriteOnly));
            break;
        }
        case Setup::Damaged: {
            QVERIFY(test::placeLiveFixture("Korvalt", 3, {"Alpha"}));
            // The type of the first page's tree: no valid value.
            QFile file(live);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(100));
            file.write("\xff", 1);
            break;
        }
        case Setup::Unreadable:
            QVERIFY(test::placeLiveFixture("Korvalt", 3, {"Alpha"}));
            QVERIFY(QFile::setPermissions(live, QFile::Permissions()));
            break;
        case Setup::FolderClosed:
            QVERIFY(test::placeLiveFixture("Korvalt", 3, {"Alpha"}));
            QVERIFY(QFile::setPermissions(folder, QFile::Permissions()));
            folderClosed = true;
            break;
        case Setup::Locked:
            QVERIFY(test::placeLiveFixture("Korvalt", 3, {"Alpha"}));
            QVERIFY(holder.open(live));
            // An exclusive transaction keeps every other connection from reading the file until
            // the rollback below.
            exec(holder.handle(), "BEGIN EXCLUSIVE");
            break;
        case Setup::WriteLockedUpgrade:
            QVERIFY(test::placeLiveFixture("Korvalt", 3, {"Alpha"}, schema::Version::Older));
            QVERIFY(holder.open(live));
            // BEGIN IMMEDIATE lets others read but not write. The UPDATE keeps that hold active
            // while the older file's upgrade, which must write, tries to run.
            exec(holder.handle(), "BEGIN IMMEDIATE");
            exec(holder.handle(), "UPDATE RACES SET ENG = 'being changed'");
            break;
        case Setup::HotJournal:
        case Setup::HotJournalReadOnly:
            QVERIFY(QDir().mkpath(folder));
            settings::write(settings::MainFirstStartTC, false);
            QVERIFY(test::placeHotJournal(live));
            if (setup == Setup::HotJournalReadOnly) {
                // Both the database and its journal lose their write bits on top of the read-only
                // folder.
                for (const QString &file : {live, live + "-journal"})
                    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser));
            }
            setFolderWritable(folder, false);
            folderClosed = true;
            break;
        }
        QString text;
        QString details;
        bool opened = true;
        {
            // held.holds() must be true before the window is made. The object lives only for this
            // block, so it ends before the locks and permissions are restored below.
            const test::HeldToPermissions held;
            QVERIFY(held.holds());
            test::ScriptedDialogs dialogs;
            dialogs.expectMessage(MsgAnswer::Ok, expected);
            TMDI_Korvalt window;
            // Read while the window still exists, since the checks run after the block ends.
            opened = window.database().isOpen();
            if (!dialogs.shown().isEmpty()) {
                text = dialogs.last().text;
                details = dialogs.last().details;
                QCOMPARE(dialogs.last().icon, MsgIcon::Error);
            }
            QVERIFY(dialogs.allUsed());
            // Whatever the cause, the same three items are turned off and N17 stays usable.
            for (const char *name : {"N0", "N4", "N16"})
                QVERIFY2(!item(window, name)->isEnabled(), name);
            QVERIFY(item(window, "N17")->isEnabled());
        }
        // Releases the lock, so the live file is free again for the profile's reset.
        if (holder.isOpen())
            exec(holder.handle(), "ROLLBACK");
        // Write access goes back to the folder before the checks. A failing check below then
        // leaves nothing locked or closed.
        if (folderClosed)
            setFolderWritable(folder, true);
        // Both files get read and write for the owner, even in rows that changed neither. On a
        // path that does not exist, setPermissions just fails.
        QFile::setPermissions(live, QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(live + "-journal", QFile::ReadOwner | QFile::WriteOwner);

        QVERIFY(!opened);
        QVERIFY2(text.startsWith(expected), qPrintable(text));
        // Where it happened, on a line of its own; the database's or the system's
        // own words only in the details.
        QVERIFY2(text.endsWith(nativePath(folderPath ? folder : live)), qPrintable(text));
        // The box's details must not be empty in any row.
        QVERIFY(!details.isEmpty());
        // The archive advice appears only in the rows whose expected text holds it.
        if (!expected.contains(QStringLiteral("Восстановите")))
            QVERIFY2(!text.contains(QStringLiteral("Восстановите")), qPrintable(text));
        // The start wrote nothing into a file it could not use.
        if (setup == Setup::Empty)
            QCOMPARE(QFileInfo(live).size(), 0);
        // Nothing was copied: the next start still copies.
        if (setup == Setup::FolderIsFile || setup == Setup::FolderNotWritable || setup == Setup::LiveIsFolder)
            QCOMPARE(mainKey("FIRSTSTART_TC"), QString("<none>"));
    }

    // The program folder is pointed at an empty one, so the first start finds no shipped database
    // to copy. It is set back right after the window is destroyed, before any check can leave it
    // changed.
    void missingShippedDatabaseNamed()
    {
        const QString programFolder = programDir();
        const QString emptyFolder = test::freshDir("no-shipped-database");
        setProgramDir(emptyFolder);
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, "В папке программы нет исходной базы данных.\n"
                                             "Установите программу заново.");
        {
            TMDI_Korvalt window;
            QVERIFY(!window.database().isOpen());
        }
        setProgramDir(programFolder);
        QVERIFY(dialogs.allUsed());
        // The message names the file it looked for in that empty folder.
        QVERIFY(dialogs.last().text.endsWith(nativePath(emptyFolder + "/korvalt.mdb")));
        // As with every failed copy, the first-start flag stays up.
        QCOMPARE(mainKey("FIRSTSTART_TC"), QString("<none>"));
    }

    // A file that lacks what the windows read fails at opening, not later in a
    // window, and says so with the way out. A table the upgrade works on is
    // missed before the upgrade runs: nothing is written into the file.
    void incompleteFileFails_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<schema::Version>("version");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        const QString russian = QStringLiteral("В базе данных нет таблиц или столбцов, нужных программе.\n"
                                               "Восстановите базу из архива.");
        const QString english = QStringLiteral("The database lacks tables or columns the program needs.\n"
                                               "Restore the database from an archive.");
        const auto current = schema::Version::Current;
        const auto older = schema::Version::Older;
        QTest::newRow("table missing") << "DROP TABLE WARE_NAME" << current << "RUS" << russian;
        QTest::newRow("column missing")
            << "ALTER TABLE FABS_ID DROP COLUMN VOLUME" << current << "RUS" << russian;
        // Each of these four tables is dropped in three rows: a current file, an older file that
        // still needs its upgrade, and the English interface.
        for (const char *table : {"SOLAR_CICL", "SECTORS", "COMPLEX", "WARE_ID"}) {
            const QString drop = QStringLiteral("DROP TABLE %1").arg(QLatin1String(table));
            QTest::addRow("%s missing", table) << drop << current << "RUS" << russian;
            QTest::addRow("%s missing, older file", table) << drop << older << "RUS" << russian;
            QTest::addRow("%s missing, english", table) << drop << current << "ENG" << english;
        }
        // A column dropped from SECTORS in an older file. The check must see it missing before the
        // upgrade touches the file.
        QTest::newRow("older column missing, older file")
            << "ALTER TABLE SECTORS DROP COLUMN Y" << older << "RUS" << russian;
    }
    void incompleteFileFails()
    {
        QFETCH(QString, change);
        QFETCH(schema::Version, version);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QVERIFY(test::placeLiveFixture("Korvalt", 3, {"Alpha"}, version));
        settings::write(settings::MainUserInterface, language);
        const QString live = datastore::liveDatabasePath("Korvalt");
        {
            // A separate connection applies the change. It is closed at the end of this block,
            // before the bytes are taken and the window starts.
            Database db(QStringLiteral("damage"));
            QVERIFY(db.open(live));
            exec(db.handle(), change);
        }
        // The file's exact bytes before the start. Any write, such as a partial upgrade, would
        // change them.
        const QByteArray before = readBytes(live);
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, expected);
        TMDI_Korvalt window;
        QVERIFY(dialogs.allUsed());
        // The caption follows the interface language.
        QCOMPARE(dialogs.last().caption, language == "ENG" ? QString("Error!") : QString("Ошибка!"));
        QVERIFY(dialogs.last().text.endsWith(nativePath(live)));
        for (const char *name : {"N0", "N4", "N16"})
            QVERIFY2(!item(window, name)->isEnabled(), name);
        QVERIFY(item(window, "N17")->isEnabled());
        QVERIFY(!window.database().isOpen());
        // Byte for byte the same, so the start wrote nothing into the incomplete file.
        QVERIFY(readBytes(live) == before);
    }

    // A file the user may not write opens, and says so before an edit fails.
    void readOnlyFileSaysSo_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("russian")
            << "RUS"
            << "Файл базы данных открыт только для чтения.\nИзменения не будут сохранены.";
        QTest::newRow("english") << "ENG"
                                 << "The database file is open for reading only.\nChanges will not be saved.";
    }
    void readOnlyFileSaysSo()
    {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QVERIFY(test::placeLiveFixture("Korvalt", 3, {"Alpha"}));
        settings::write(settings::MainUserInterface, language);
        const QString live = datastore::liveDatabasePath("Korvalt");
        // Read for owner, user and group, with no write bit anywhere.
        QVERIFY(QFile::setPermissions(live, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup));
        const test::HeldToPermissions held;
        QVERIFY(held.holds());
        test::ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, expected);
        TMDI_Korvalt window;
        QVERIFY(dialogs.allUsed());
        // A warning rather than an error. The database stays open, the items stay enabled, and the
        // complexes still load.
        QCOMPARE(dialogs.last().icon, MsgIcon::Warning);
        QVERIFY(window.database().isOpen());
        for (const char *name : {"N0", "N4", "N16"})
            QVERIFY2(item(window, name)->isEnabled(), name);
        QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Alpha"}));
        window.close();
        // Write access restored after the close, so the reset before the next row can handle the
        // file.
        QFile::setPermissions(live, QFile::ReadOwner | QFile::WriteOwner);
    }

    // An older fixture is opened and upgraded in place. COMPLEX ends with 25 columns, the last
    // being SECTOR. The row that existed before the upgrade gets null there, and its name still
    // shows in N14.
    void olderSchemaUpgraded()
    {
        QVERIFY(test::placeLiveFixture("Korvalt", 14, {"Old"}, schema::Version::Older));
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        QCOMPARE(schema::columnCount(window.database(), "COMPLEX"), 25);
        QCOMPARE(schema::columnCount(window.database(), "WARE_ID"), 10);
        QSqlQuery row = exec(window.database(), "SELECT * FROM COMPLEX");
        QVERIFY(row.next());
        QCOMPARE(row.record().fieldName(24), QString("SECTOR"));
        QVERIFY(row.value(24).isNull());
        QCOMPARE(captions(window.findChild<QMenu *>("N14")), QStringList({"Old"}));
    }

    // A player's own station figures (say, warehouse capacities older than the
    // shipped ones) stay: the first start copies nothing over the live file and
    // the upgrade of an older file leaves FABS_ID as it was.
    void liveStationFiguresKept()
    {
        const QString live = datastore::liveDatabasePath("Korvalt");
        QDir().mkpath(QFileInfo(live).absolutePath());
        // An older file with no complexes. The start must upgrade it and must not copy the shipped
        // database over it, since the first-start flag is still up.
        QVERIFY(test::makeShellFixture(live, 3, {}, schema::Version::Older));
        // Twenty-three values, one per placeholder and column. The empty QVariant at index 19 is
        // bound as NULL.
        const QVariantList figures{1,   1,    1, 10000, 50000, 1000, "00:02:00", 2043, 8, 80,   2013, 18,
                                   180, 2053, 5, 50,    2023,  3,    30,         {},   0, "1;", "own"};
        {
            Database player(QStringLiteral("player"));
            QVERIFY(player.open(live));
            exec(player.handle(),
                 "INSERT INTO FABS_ID VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                 "?, ?)",
                 figures);
        }
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        QCOMPARE(mainKey("FIRSTSTART_TC"), QString("0"));
        // Seven columns in SECTORS show the upgrade did run on this file.
        QCOMPARE(schema::columnCount(window.database(), "SECTORS"), 7);
        QSqlQuery row = exec(window.database(), "SELECT * FROM FABS_ID");
        QVERIFY(row.next());
        // FABS_ID keeps exactly as many columns as the inserted row had, so the upgrade added none
        // there.
        QCOMPARE(row.record().count(), int(figures.size()));
        for (int c = 0; c < figures.size(); ++c) {
            // Column by column, both null-ness and the string form must match what the player
            // wrote.
            QCOMPARE(row.value(c).isNull(), figures[c].isNull());
            QCOMPARE(row.value(c).toString(), figures[c].toString());
        }
        // Only the player's row: nothing from the shipped database was copied into FABS_ID.
        QVERIFY(!row.next());
    }
};

// The child process in largestStoredSizeOpensInTime runs this binary with a single function name
// as its argument.
KORVALT_TEST_MAIN(TestMainStart)
#include "tst_mainstart.moc"

#include "base/IniFile.h"
#include "base/LanguageFile.h"
#include "base/Paths.h"
#include "support/FileSizeLimit.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTest>

#include <ctime>

using korvalt::IniFile;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Text as UTF-16 code units, each as it is (a lone half of a pair too).
QByteArray utf16Units(const QString &text, bool littleEndian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const auto low = char(c.unicode() & 0xFF);
        const auto high = char(c.unicode() >> 8);
        bytes.append(littleEndian ? low : high).append(littleEndian ? high : low);
    }
    return bytes;
}

// The same file read afresh under another name, as the next start reads it.
QString readAfresh(const QString &path, const QString &section, const QString &key)
{
    const QString copy = path + ".copy";
    QFile::remove(copy);
    if (!QFile::copy(path, copy))
        return QStringLiteral("(no copy)");
    return IniFile(copy).readString(section, key, QStringLiteral("(none)"));
}

const int MillionLines = 1000000;

// A settings file of a million lines: distinct keys, or one key over and over.
QByteArray millionLineFile(bool sameKey)
{
    QByteArray text("[MAIN]\n");
    text.reserve(MillionLines * 16);
    for (int i = 1; i < MillionLines; ++i) {
        text += sameKey ? QByteArray("LEFT=") : "KEY" + QByteArray::number(i) + '=';
        text += QByteArray::number(i) + '\n';
    }
    return text;
}

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void missingFileGivesDefaults()
    {
        IniFile ini(korvalt::test::freshDir("ini") + "/none.ini");
        QCOMPARE(ini.readString("MAIN", "GAME", "Korvalt"), QString("Korvalt"));
        QCOMPARE(ini.readInteger("MAIN", "LEFT", 7), 7);
        QCOMPARE(ini.readBool("MAIN", "FIRSTSTART_TC", true), true);
    }

    void valuesKeptVerbatim()
    {
        IniFile ini(korvalt::test::freshDir("ini") + "/a.ini");
        const QString odd = QStringLiteral("a,b;c\\d \"e\" = Ж");
        QVERIFY(ini.writeString("frmCalc", "Text", odd));
        QVERIFY(ini.writeInteger("MAIN", "LEFT", -12));
        QVERIFY(ini.writeBool("MAIN", "FLAG", false));
        QCOMPARE(ini.readString("frmCalc", "Text", QString()), odd);
        QCOMPARE(ini.readString("FRMCALC", "text", QString()), odd);
        QCOMPARE(ini.readInteger("MAIN", "LEFT", 0), -12);
        QCOMPARE(ini.readBool("MAIN", "FLAG", true), false);
        QVERIFY(ini.writeString("frmCalc", "Text", "second"));
        QCOMPARE(ini.keys("frmCalc").size(), 1);
    }

    void badIntegerReadsAsDefault_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("letters") << "abc" << 5;
        QTest::newRow("fraction") << "1.5" << 5;
        QTest::newRow("empty") << "" << 5;
        QTest::newRow("number") << "42" << 42;
        QTest::newRow("negative") << "-3" << -3;
    }
    void badIntegerReadsAsDefault()
    {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        IniFile ini(korvalt::test::freshDir("ini") + "/b.ini");
        ini.writeString("MAIN", "LEFT", stored);
        QCOMPARE(ini.readInteger("MAIN", "LEFT", 5), expected);
    }

    void readsHandWrittenFile()
    {
        const QString path = korvalt::test::freshDir("ini") + "/c.ini";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            "\xEF\xBB\xBF; comment\r\n[MDI_START]\r\ntxt001=Файл\r\n\r\n[Other]\r\nkey = spaced value \r\n");
        file.close();
        IniFile ini(path);
        QCOMPARE(ini.readString("MDI_START", "txt001", "x"), QStringLiteral("Файл"));
        QCOMPARE(ini.readString("Other", "key", "x"), QStringLiteral("spaced value"));
    }

    // INI readers take the first of two equal keys, also across a repeated section.
    void firstOfEqualKeysCounts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("same section") << QByteArray("[MAIN]\nLEFT=1\nLEFT=2\n") << "1";
        QTest::newRow("letter case") << QByteArray("[MAIN]\nleft=1\nLEFT=2\n") << "1";
        QTest::newRow("repeated section") << QByteArray("[MAIN]\nLEFT=1\n[main]\nLEFT=2\n") << "1";
        QTest::newRow("second section only") << QByteArray("[MAIN]\nTOP=5\n[MAIN]\nLEFT=2\n") << "2";
    }
    void firstOfEqualKeysCounts()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        const QString path = korvalt::test::freshDir("ini") + "/equal.ini";
        writeFile(path, text);
        QCOMPARE(IniFile(path).readString("MAIN", "LEFT", "x"), expected);
        QCOMPARE(IniFile(path)
                     .keys("MAIN")
                     .filter(QRegularExpression("^left$", QRegularExpression::CaseInsensitiveOption))
                     .size(),
                 1);
    }

    // A write changes its own line only: comments, foreign keys, a second copy
    // of a key, the byte-order mark and the line ends stay as they were.
    void writeKeepsWhatItDoesNotOwn()
    {
        const QString path = korvalt::test::freshDir("ini") + "/kept.ini";
        writeFile(path, "\xEF\xBB\xBF; my notes\r\n"
                        "[MAIN]\r\n"
                        "; width for the laptop\r\n"
                        "Width = 800\r\n"
                        "PLUGIN=mine\r\n"
                        "WIDTH=640\r\n"
                        "\r\n"
                        "[Other]\r\n"
                        "x=1\r\n");
        IniFile ini(path);
        QVERIFY(ini.writeInteger("MAIN", "WIDTH", 1235));
        QVERIFY(ini.writeInteger("MAIN", "HEIGHT", 726));
        QVERIFY(ini.writeBool("frmCalc", "PTree", true));
        QCOMPARE(readFile(path), QByteArray("\xEF\xBB\xBF; my notes\r\n"
                                            "[MAIN]\r\n"
                                            "; width for the laptop\r\n"
                                            "Width =1235\r\n"
                                            "PLUGIN=mine\r\n"
                                            "WIDTH=640\r\n"
                                            "HEIGHT=726\r\n"
                                            "\r\n"
                                            "[Other]\r\n"
                                            "x=1\r\n"
                                            "\r\n"
                                            "[frmCalc]\r\n"
                                            "PTree=1\r\n"));
        QCOMPARE(IniFile(path).readInteger("MAIN", "WIDTH", 0), 1235);
        QCOMPARE(IniFile(path).readInteger("MAIN", "HEIGHT", 0), 726);
    }

    void newFileLayout()
    {
        const QString path = korvalt::test::freshDir("ini") + "/new.ini";
        IniFile ini(path);
        QVERIFY(ini.writeInteger("MAIN", "LEFT", 5));
        QVERIFY(ini.writeInteger("frmCalc", "PanFabs_Width", 260));
        QVERIFY(ini.writeInteger("MAIN", "TOP", 7));
        QCOMPARE(readFile(path), QByteArray("[MAIN]\nLEFT=5\nTOP=7\n\n[frmCalc]\nPanFabs_Width=260\n"));
        QCOMPARE(ini.sections(), QStringList({"MAIN", "frmCalc"}));
    }

    // Windows files are often in the Russian ANSI code page; valid UTF-8 stays UTF-8.
    void readsUtf8OrWindows1251_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("utf-8") << QByteArray("\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB \xD1\x91\xE2\x84\x96");
        QTest::newRow("windows-1251") << QByteArray("\xD4\xE0\xE9\xEB \xB8\xB9");
    }
    void readsUtf8OrWindows1251()
    {
        QFETCH(QByteArray, value);
        const QString path = korvalt::test::freshDir("ini") + "/code.lng";
        writeFile(path, "[MDI_START]\ntxt001=" + value + "\n");
        QCOMPARE(IniFile(path).readString("MDI_START", "txt001", "x"), QStringLiteral("Файл ё№"));
    }

    // A byte-order mark tells the encoding: UTF-8, or UTF-16 in either byte order
    // (a Windows editor's "Unicode"). A write keeps the file's encoding.
    void readsAndKeepsByteOrderMarks_data()
    {
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<int>("encoding");
        QTest::newRow("utf-8") << QByteArray("\xEF\xBB\xBF") << int(QStringConverter::Utf8);
        QTest::newRow("utf-16, little-endian") << QByteArray("\xFF\xFE") << int(QStringConverter::Utf16LE);
        QTest::newRow("utf-16, big-endian") << QByteArray("\xFE\xFF") << int(QStringConverter::Utf16BE);
    }
    void readsAndKeepsByteOrderMarks()
    {
        QFETCH(QByteArray, mark);
        QFETCH(int, encoding);
        auto encoded = [&](const QString &text) {
            return mark + QStringEncoder(QStringConverter::Encoding(encoding)).encode(text);
        };
        const QString path = korvalt::test::freshDir("ini") + "/unicode.lng";
        writeFile(path, encoded(QStringLiteral("; Блокнот\r\n[MDI_START]\r\ntxt001=Файл ё№\r\n")));
        IniFile ini(path);
        QCOMPARE(ini.readString("MDI_START", "txt001", "x"), QStringLiteral("Файл ё№"));
        QVERIFY(ini.writeString("MDI_START", "txt002", QStringLiteral("Планировщик")));
        QCOMPARE(readFile(path), encoded(QStringLiteral("; Блокнот\r\n[MDI_START]\r\ntxt001=Файл ё№\r\n"
                                                        "txt002=Планировщик\r\n")));
    }

    // A write changes the value of its key and adds its own lines; every other
    // byte stays, also what the text can't say: the byte Windows-1251 leaves
    // undefined, a lone half of a UTF-16 pair, an odd last byte, a second mark.
    void untouchedLinesStayByteForByte_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QByteArray>("expected");
        // "; Мои настройки" and a byte 0x98, "Ключ=Значение"
        const QByteArray comment1251("; \xCC\xEE\xE8 \xED\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8 \x98\r\n");
        const QByteArray key1251("\xCA\xEB\xFE\xF7=\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5\r\n");
        QTest::newRow("windows-1251")
            << comment1251 + "[MAIN]\r\n" + key1251 + "LEFT = 10\r\n"
            << comment1251 + "[MAIN]\r\n" + key1251 + "LEFT =\xCE\xEA\xED\xEE\r\nTOP=5\r\n";

        const QString lines = QStringLiteral("; Мои настройки ") + QChar(0xD800) +
                              QStringLiteral("\r\n[MAIN]\r\nКлюч=Значение\r\nLEFT = 10\r\n");
        const QString written = QStringLiteral("; Мои настройки ") + QChar(0xD800) +
                                QStringLiteral("\r\n[MAIN]\r\nКлюч=Значение\r\nLEFT =Окно\r\nTOP=5\r\n");
        for (const bool little : {true, false}) {
            const QByteArray mark = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
            QTest::newRow(little ? "utf-16, little-endian" : "utf-16, big-endian")
                << mark + utf16Units(lines, little) + "\x41" << mark + utf16Units(written, little) + "\x41";
        }

        const QByteArray marks("\xEF\xBB\xBF\xEF\xBB\xBF");
        const QString rest = QStringLiteral("\r\n[MAIN]\r\nКлюч=Значение\r\nLEFT = 10\r\n");
        QTest::newRow("utf-8, a second mark")
            << marks + rest.toUtf8()
            << marks + (rest.chopped(5) + QStringLiteral("Окно\r\nTOP=5\r\n")).toUtf8();
    }
    void untouchedLinesStayByteForByte()
    {
        QFETCH(QByteArray, original);
        QFETCH(QByteArray, expected);
        const QString path = korvalt::test::freshDir("ini") + "/kept.ini";
        writeFile(path, original);
        IniFile ini(path);
        QVERIFY(ini.writeString("MAIN", "LEFT", QStringLiteral("Окно")));
        QVERIFY(ini.writeInteger("MAIN", "TOP", 5));
        QCOMPARE(readFile(path), expected);
        QCOMPARE(readAfresh(path, "MAIN", QStringLiteral("Ключ")), QStringLiteral("Значение"));
        QCOMPARE(readAfresh(path, "MAIN", "LEFT"), QStringLiteral("Окно"));
    }

    // A text Windows-1251 has no byte for turns the file into UTF-8, every line's
    // text as it was, so the program reads it all back; a file holding the
    // undefined byte can't be carried over, and the write is refused instead.
    void windows1251FileThatCantHoldAValue_data()
    {
        QTest::addColumn<QByteArray>("comment");
        QTest::addColumn<bool>("written");
        QTest::newRow("becomes utf-8") << QByteArray("; \xCC\xEE\xE8 \xB9\r\n") << true;
        QTest::newRow("undefined byte: refused") << QByteArray("; \xCC\xEE\xE8 \x98\r\n") << false;
    }
    void windows1251FileThatCantHoldAValue()
    {
        QFETCH(QByteArray, comment);
        QFETCH(bool, written);
        const QByteArray original =
            comment + "[MAIN]\r\n\xCA\xEB\xFE\xF7=\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5\r\n";
        const QString path = korvalt::test::freshDir("ini") + "/ansi.ini";
        writeFile(path, original);
        IniFile ini(path);
        const QString value = QStringLiteral("Окно ✓ 窓");
        QCOMPARE(ini.writeString("MAIN", "NAME", value), written);
        if (written) {
            QCOMPARE(readFile(path),
                     QStringLiteral("; Мои №\r\n[MAIN]\r\nКлюч=Значение\r\nNAME=Окно ✓ 窓\r\n").toUtf8());
            QCOMPARE(readAfresh(path, "MAIN", "NAME"), value);
            QCOMPARE(readAfresh(path, "MAIN", QStringLiteral("Ключ")), QStringLiteral("Значение"));
        } else {
            QCOMPARE(readFile(path), original);
            QCOMPARE(ini.readString("MAIN", "NAME", "none"), QStringLiteral("none"));
            QVERIFY(ini.writeString("MAIN", "NAME", QStringLiteral("Окно")));
            QCOMPARE(readFile(path), original + "NAME=\xCE\xEA\xED\xEE\r\n");
        }
    }

    // A full disk: the write fails and the file stays byte for byte (it used to
    // be replaced by an empty one, as Qt committed a write whose flush failed).
    void fullDiskKeepsTheFile()
    {
        const QString path = korvalt::test::freshDir("ini") + "/full.ini";
        const QByteArray old("[MAIN]\nLEFT=10\nTOP=20\n");
        writeFile(path, old);
        IniFile ini(path);
        QCOMPARE(ini.readInteger("MAIN", "LEFT", 0), 10);
        bool written = true;
        {
            const korvalt::test::FileSizeLimit full(old.size());
            QVERIFY(full.holds());
            written = ini.writeString("MAIN", "USERINTERFACE", QStringLiteral("ENG"));
        }
        QVERIFY(!written);
        QCOMPARE(readFile(path), old);
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"full.ini"});
        QCOMPARE(ini.readString("MAIN", "USERINTERFACE", "none"), QStringLiteral("none"));
        QVERIFY(ini.writeString("MAIN", "USERINTERFACE", QStringLiteral("ENG")));
        QCOMPARE(readFile(path), old + "USERINTERFACE=ENG\n");
    }

    // The parse is kept, but a file changed on disk is read again at the next
    // read, even when its size stays and the change falls in the same instant.
    void changeOnDiskShowsAtOnce()
    {
        const QString path = korvalt::test::freshDir("ini") + "/edited.ini";
        IniFile ini(path);
        QCOMPARE(ini.readInteger("MAIN", "LEFT", -1), -1);
        writeFile(path, "[MAIN]\nLEFT=1\n");
        QCOMPARE(ini.readInteger("MAIN", "LEFT", -1), 1);
        writeFile(path, "[MAIN]\nLEFT=2\n");
        QCOMPARE(ini.readInteger("MAIN", "LEFT", -1), 2);
        QVERIFY(ini.writeInteger("MAIN", "LEFT", 3));
        QCOMPARE(IniFile(path).readInteger("MAIN", "LEFT", -1), 3);
        QVERIFY(QFile::remove(path));
        QCOMPARE(ini.readInteger("MAIN", "LEFT", -1), -1);
    }

    // A million lines load in about a second. Run in a child process with a
    // deadline: a slow parser must fail the test, not hang it.
    void millionLineFilesLoad()
    {
        const QString dir = korvalt::test::freshDir("million");
        writeFile(dir + "/distinct.ini", millionLineFile(false));
        writeFile(dir + "/same.ini", millionLineFile(true));
        QDir().mkpath(dir + "/language");
        writeFile(dir + "/language/english.lng", "[frmCalc]\n" + millionLineFile(false).mid(7));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KORVALT_MILLION_LINES", dir);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"loadMillionLines"});
        QVERIFY(child.waitForStarted());
        const bool finished = child.waitForFinished(60000);
        if (!finished) {
            child.kill();
            child.waitForFinished();
        }
        QVERIFY2(finished, "loading a million lines did not end within a minute");
        QCOMPARE(child.exitCode(), 0);
    }

    // The child of millionLineFilesLoad; skipped when run on its own.
    void loadMillionLines()
    {
        const QString dir = qEnvironmentVariable("KORVALT_MILLION_LINES");
        if (dir.isEmpty())
            QSKIP("run by millionLineFilesLoad");
        const QString last = QString::number(MillionLines - 1);
        // The processor time of this process: other programs busy on the machine
        // (a parallel test run) don't count against the parser.
        const auto cpuMs = [] {
            timespec now{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
            return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
        };
        const qint64 start = cpuMs();
        QCOMPARE(IniFile(dir + "/distinct.ini").readString("MAIN", "KEY" + last, "x"), last);
        QCOMPARE(IniFile(dir + "/same.ini").readString("MAIN", "LEFT", "x"), QStringLiteral("1"));
        korvalt::setProgramDir(dir);
        QCOMPARE(korvalt::LanguageFile("ENG").text("frmCalc", "KEY2"), QStringLiteral("2"));
        // Later reads use the kept parse.
        QCOMPARE(korvalt::LanguageFile("ENG").text("frmCalc", "txt001"),
                 QStringLiteral("Сгруппировать шахты"));
        const qint64 ms = cpuMs() - start;
        qInfo("three files of a million lines: %lld ms", ms);
        // About a second each at most; the bound leaves room for a slow machine.
        QVERIFY2(ms < 9000 * korvalt::test::TimeFactor, qPrintable(QString::number(ms)));
    }
};

KORVALT_TEST_MAIN(TestIniFile)
#include "tst_inifile.moc"

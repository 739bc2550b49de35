#include "base/IniFile.h"
#include "base/LanguageFile.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "support/FileSizeLimit.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTest>

#include <cerrno>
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

// A file read afresh under a name not read before, as the next start reads it.
IniFile afresh(const QString &path)
{
    const QString copy = korvalt::test::freshDir(korvalt::test::uniqueName("afresh")) + "/copy.ini";
    QFile::copy(path, copy);
    return IniFile(copy);
}

// Every setting of a file, "section/key" (case-folded) to its value.
QMap<QString, QString> settingsOf(const IniFile &ini)
{
    QMap<QString, QString> all;
    for (const QString &section : ini.sections()) {
        for (const QString &key : ini.keys(section))
            all.insert((section + '/' + key).toCaseFolded(), ini.value(section, key).value_or("(none)"));
    }
    return all;
}

// "section/key=value" taken apart.
struct Setting
{
    QString section, key, value;
};

Setting settingOf(const QString &text)
{
    const qsizetype slash = text.indexOf('/');
    const qsizetype equals = text.indexOf('=', slash);
    return {text.first(slash), text.sliced(slash + 1, equals - slash - 1), text.sliced(equals + 1)};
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
        // The reader ends a line at CR or LF only: a NUL, a Unicode line
        // separator or brackets stay inside the value.
        const QString kept = QStringLiteral("a") + QChar(0) + QStringLiteral("b\u2028c\u0085d ]\f[e");
        QVERIFY(ini.writeString("frmCalc", "Kept", kept));
        QCOMPARE(afresh(ini.path()).readString("frmCalc", "Kept", QString()), kept);
        QCOMPARE(afresh(ini.path()).keys("frmCalc"), QStringList({"Text", "Kept"}));
    }

    // A write that would not read back as written is refused and leaves the
    // file byte for byte: a line break would add a key or open a section that
    // takes over the keys below it; a key the reader takes apart or trims, or
    // reads as a comment or a section, would land elsewhere.
    void writeThatWouldNotReadBackIsRefused_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        const struct
        {
            const char *name, *section, *key, *value;
        } rows[] = {
            {"value, LF", "MAIN", "Note", "x\nLeft=99"},
            {"value, CR", "MAIN", "Note", "a\r[OTHER]"},
            {"value, CR LF", "MAIN", "Note", "a\r\nTop=1"},
            {"value, line break last", "MAIN", "Note", "a\n"},
            {"value of a new key", "MAIN", "New", "x\nLeft=99"},
            {"value in a new section", "NEW", "Note", "x\r[MAIN]"},
            {"key, LF", "MAIN", "Note\nLeft", "99"},
            {"key, CR", "MAIN", "[OTHER]\rNote", "1"},
            {"section, LF", "MAIN]\nLeft=99\n[X", "Note", "1"},
            {"section, CR", "NEW\r[MAIN", "Left", "99"},
            {"key holding =", "MAIN", "Note=Left", "99"},
            {"empty key", "MAIN", "", "99"},
            {"blank key", "MAIN", " ", "99"},
            {"blanks around a key", "MAIN", "Left ", "99"},
            {"key read as a comment", "MAIN", ";Left", "99"},
            {"key read as a section", "MAIN", "[OTHER", "]"},
            {"blanks around a section", " OTHER", "Top", "99"},
            {"a tab after a section", "OTHER\t", "Top", "99"},
            {"a no-break space before a key", "MAIN", "\u00A0Left", "99"},
            {"blanks around a value", "MAIN", "Note", "  padded  "},
            {"a value of blanks alone", "MAIN", "Note", "   "},
            {"a blank before a value", "MAIN", "Note", " x"},
            {"a tab after a value", "MAIN", "Note", "x\t"},
            {"a no-break space before a value", "MAIN", "Note", "\u00A0x"},
            {"a wide space after a value", "MAIN", "Note", "x\u3000"},
            {"a line separator after a value", "MAIN", "Note", "x\u2028"},
            {"blanks around the value of a new key", "MAIN", "New", " x "},
            {"blanks around a value in a new section", "NEW", "Note", "x "},
        };
        for (const auto &row : rows)
            QTest::newRow(row.name) << QString(row.section) << QString(row.key) << QString(row.value);
        // UTF-8 has no bytes for a lone half of a UTF-16 pair.
        const QString half = QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b");
        const QString main = QStringLiteral("MAIN");
        QTest::newRow("a lone half of a pair in a value") << main << QStringLiteral("Note") << half;
        QTest::newRow("a lone half of a pair in a key") << main << half << QStringLiteral("1");
        QTest::newRow("a lone half of a pair in a section")
            << half << QStringLiteral("Top") << QStringLiteral("1");
    }
    void writeThatWouldNotReadBackIsRefused()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QByteArray original("[MAIN]\r\nLeft=10\r\nNote=old\r\n\r\n[OTHER]\r\nTop=5\r\n");
        const QString path = korvalt::test::freshDir("ini") + "/refused.ini";
        writeFile(path, original);
        IniFile ini(path);
        const QMap<QString, QString> before = settingsOf(ini);
        QCOMPARE(before.size(), 3);

        QVERIFY(!ini.writeString(section, key, value));
        QCOMPARE(readFile(path), original);
        QCOMPARE(settingsOf(ini), before);
        QCOMPARE(settingsOf(afresh(path)), before);

        // A file not there yet is not made.
        const QString none = korvalt::test::freshDir("ini-none") + "/none.ini";
        QVERIFY(!IniFile(none).writeString(section, key, value));
        QVERIFY(!QFile::exists(none));

        // The next sound write goes in as ever.
        QVERIFY(ini.writeString("MAIN", "Note", "new"));
        QCOMPARE(readFile(path), QByteArray("[MAIN]\r\nLeft=10\r\nNote=new\r\n\r\n[OTHER]\r\nTop=5\r\n"));
    }

    // The settings' texts go through the same writer: a line break in one is
    // refused and the settings file stays as it was.
    void settingWithALineBreakIsRefused()
    {
        korvalt::test::resetProfile();
        namespace settings = korvalt::settings;
        settings::write(settings::MainLeft, 10);
        settings::write(settings::MainGame, QStringLiteral("Korvalt R"));
        const QByteArray before = readFile(settings::filePath());
        QVERIFY(!before.isEmpty());

        settings::write(settings::MainGame, QStringLiteral("Korvalt\nLEFT=99"));
        settings::write(settings::MainUserInterface, QStringLiteral("ENG\r[frmCalc]"));
        QCOMPARE(readFile(settings::filePath()), before);
        QCOMPARE(settings::read(settings::MainLeft), 10);
        QCOMPARE(settings::read(settings::MainGame), QStringLiteral("Korvalt R"));
        QCOMPARE(settings::read(settings::MainUserInterface), QStringLiteral("RUS"));
        korvalt::test::resetProfile();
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
                                            "Width = 1235\r\n"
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
            << comment1251 + "[MAIN]\r\n" + key1251 + "LEFT = \xCE\xEA\xED\xEE\r\nTOP=5\r\n";

        const QString lines = QStringLiteral("; Мои настройки ") + QChar(0xD800) +
                              QStringLiteral("\r\n[MAIN]\r\nКлюч=Значение\r\nLEFT = 10\r\n");
        const QString written = QStringLiteral("; Мои настройки ") + QChar(0xD800) +
                                QStringLiteral("\r\n[MAIN]\r\nКлюч=Значение\r\nLEFT = Окно\r\nTOP=5\r\n");
        for (const bool little : {true, false}) {
            const QByteArray mark = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
            QTest::newRow(little ? "utf-16, little-endian" : "utf-16, big-endian")
                << mark + utf16Units(lines, little) + "\x41" << mark + utf16Units(written, little) + "\x41";
        }

        const QByteArray marks("\xEF\xBB\xBF\xEF\xBB\xBF");
        const QString rest = QStringLiteral("\r\n[MAIN]\r\nКлюч=Значение\r\nLEFT = 10\r\n");
        QTest::newRow("utf-8, a second mark")
            << marks + rest.toUtf8()
            << marks + (rest.chopped(4) + QStringLiteral("Окно\r\nTOP=5\r\n")).toUtf8();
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

    // Reader and writer agree on every byte: where a line ends (CR, LF, CR LF,
    // none at the end), which line is a key's and which bytes are its value. A
    // write changes the value's own bytes, blanks around it kept, or adds a line
    // ended as the line before it; the file keeps its encoding, and read afresh
    // it gives every setting it held, with the written ones changed.
    void byteLevelWrites_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QStringList>("writes"); // "section/key=value"
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QStringList>("reads"); // afresh after the writes

        auto row = [](const char *name, const QByteArray &original, const QStringList &writes,
                      const QByteArray &expected, const QStringList &reads = {}) {
            QTest::newRow(name) << original << writes << true << expected << reads;
        };
        const QByteArray mark("\xEF\xBB\xBF");
        const QString okno = QStringLiteral("Окно");

        row("cr alone ends a line", "[MAIN]\r\nLEFT=100\rMYKEY=mine\r\n", {"MAIN/LEFT=120"},
            "[MAIN]\r\nLEFT=120\rMYKEY=mine\r\n", {"MAIN/MYKEY=mine", "MAIN/LEFT=120"});
        row("blanks around a value", "[MAIN]\r\ntop = 50\r\n", {"MAIN/TOP=120"}, "[MAIN]\r\ntop = 120\r\n");
        row("utf-8 mark and a windows-1251 byte",
            mark + "; \xB9 1\r\n[MAIN]\r\nNAME=" + okno.toUtf8() + "\r\nLEFT=1\r\n", {"MAIN/LEFT=5"},
            mark + "; \xB9 1\r\n[MAIN]\r\nNAME=" + okno.toUtf8() + "\r\nLEFT=5\r\n", {"MAIN/NAME=" + okno});
        row("utf-8 mark, then FF FE", mark + "\xFF\xFE\r\n[MAIN]\r\nLEFT=1\r\nGAME=Korvalt R\r\n",
            {"MAIN/LEFT=5"}, mark + "\xFF\xFE\r\n[MAIN]\r\nLEFT=5\r\nGAME=Korvalt R\r\n",
            {"MAIN/GAME=Korvalt R"});

        row("cr only", "[MAIN]\rLEFT=1\r", {"MAIN/LEFT=2", "MAIN/TOP=3", "frmCalc/W=4"},
            "[MAIN]\rLEFT=2\rTOP=3\r\r[frmCalc]\rW=4\r");
        row("a lone cr at the end", "[MAIN]\r\nLEFT=1\r", {"MAIN/TOP=3"}, "[MAIN]\r\nLEFT=1\rTOP=3\r");
        row("no line end at the end", "[MAIN]\r\nLEFT=1", {"MAIN/TOP=3"}, "[MAIN]\r\nLEFT=1\r\nTOP=3\r\n");
        row("no line end at the end, cr", "[MAIN]\rLEFT=1", {"MAIN/TOP=3"}, "[MAIN]\rLEFT=1\rTOP=3\r");
        row("a header alone", "[MAIN]", {"MAIN/LEFT=1"}, "[MAIN]\nLEFT=1\n");
        row("mixed line ends", "[MAIN]\rLEFT=1\n\n[X]\r\na=1\r\n", {"MAIN/TOP=3", "X/b=2"},
            "[MAIN]\rLEFT=1\nTOP=3\n\n[X]\r\na=1\r\nb=2\r\n");
        row("cr, then cr lf", "[MAIN]\r\r\nLEFT=1\r\n", {"MAIN/LEFT=2"}, "[MAIN]\r\r\nLEFT=2\r\n");
        row("new section after a blank cr line", "[MAIN]\rLEFT=1\r\r", {"X/a=1"},
            "[MAIN]\rLEFT=1\r\r[X]\ra=1\r");
        row("new section, no line end at the end", "[MAIN]\r\nLEFT=1", {"X/a=1"},
            "[MAIN]\r\nLEFT=1\r\n\r\n[X]\r\na=1\r\n");

        row("tabs and blanks", "[MAIN]\n\tTOP\t=\t 50 \t\n", {"MAIN/TOP=120"}, "[MAIN]\n\tTOP\t=\t 120 \t\n");
        row("blanks, empty values", "[MAIN]\nTOP = \nLEFT=\n", {"MAIN/TOP=1", "MAIN/LEFT=2"},
            "[MAIN]\nTOP = 1\nLEFT=2\n");
        row("blanks inside a value", "[MAIN]\nGAME = Korvalt R \n", {"MAIN/GAME=Korvalt"},
            "[MAIN]\nGAME = Korvalt \n");
        row("no-break spaces, windows-1251",
            "; \xCC\xEE\xE8\n[MAIN]\nTOP=\xA0"
            "50\xA0\n",
            {"MAIN/TOP=120"},
            "; \xCC\xEE\xE8\n[MAIN]\nTOP=\xA0"
            "120\xA0\n");
        row("no-break and wide spaces, utf-8",
            QStringLiteral("[MAIN]\nИмя=Окно\nTOP=\u00A0\u3000"
                           "50\u3000\n")
                .toUtf8(),
            {"MAIN/TOP=120"},
            QStringLiteral("[MAIN]\nИмя=Окно\nTOP=\u00A0\u3000"
                           "120\u3000\n")
                .toUtf8());
        row("a key beyond the basic plane", QStringLiteral("[MAIN]\n😀Ключ = 1 \n").toUtf8(),
            {QStringLiteral("MAIN/😀ключ=Окно")}, QStringLiteral("[MAIN]\n😀Ключ = Окно \n").toUtf8());

        row("section name in blanks", "[ MAIN ]\nLEFT=1\n", {"MAIN/LEFT=2", "MAIN/TOP=3"},
            "[ MAIN ]\nLEFT=2\nTOP=3\n");
        row("the first of equal keys", "[MAIN]\nleft=1\nLEFT=2\n[main]\nLeft=3\n", {"MAIN/LEFT=5"},
            "[MAIN]\nleft=5\nLEFT=2\n[main]\nLeft=3\n", {"MAIN/LEFT=5"});
        row("a repeated section", "[MAIN]\nLEFT=1\n[X]\na=1\n[main]\nTOP=2\n\n", {"MAIN/WIDTH=3"},
            "[MAIN]\nLEFT=1\n[X]\na=1\n[main]\nTOP=2\nWIDTH=3\n\n");
        row("an empty repeat of a section", "[MAIN]\nLEFT=1\n\n[main]\n", {"MAIN/TOP=3"},
            "[MAIN]\nLEFT=1\nTOP=3\n\n[main]\n");
        row("comments, an equals sign in a value", "[MAIN]\n;LEFT=9\nLEFT=a=b\n; note\n",
            {"MAIN/LEFT=5", "MAIN/TOP=6"}, "[MAIN]\n;LEFT=9\nLEFT=5\nTOP=6\n; note\n");
        row("a section without keys", "[MAIN]\n; nothing\n[X]\na=1\n", {"MAIN/LEFT=1"},
            "[MAIN]\nLEFT=1\n; nothing\n[X]\na=1\n");

        for (const bool little : {true, false}) {
            const QByteArray utf16Mark = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
            row(little ? "utf-16, little-endian, cr only" : "utf-16, big-endian, cr only",
                utf16Mark + utf16Units(QStringLiteral("; Мои\r[MAIN]\rLEFT = 1 \r"), little) + "\x41",
                {"MAIN/LEFT=" + okno, "MAIN/TOP=5"},
                utf16Mark + utf16Units(QStringLiteral("; Мои\r[MAIN]\rLEFT = Окно \rTOP=5\r"), little) +
                    "\x41");
            row(little ? "utf-16, little-endian, a mark alone" : "utf-16, big-endian, a mark alone",
                utf16Mark, {"MAIN/LEFT=1"},
                utf16Mark + utf16Units(QStringLiteral("[MAIN]\nLEFT=1\n"), little));
        }
        // UTF-16 carries a lone half of a pair, so it reads back and is written.
        const QString half = QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b");
        row("utf-16, a lone half of a pair",
            "\xFF\xFE" + utf16Units(QStringLiteral("[MAIN]\nLEFT=1\n"), true), {"MAIN/LEFT=" + half},
            "\xFF\xFE" + utf16Units("[MAIN]\nLEFT=" + half + "\n", true));
        row("windows-1251, cr only", "; \xCC\xEE\xE8\r[MAIN]\rLEFT = 1\r",
            {"MAIN/LEFT=" + okno, "MAIN/TOP=5"}, "; \xCC\xEE\xE8\r[MAIN]\rLEFT = \xCE\xEA\xED\xEE\rTOP=5\r");
        // Without its only byte that is not UTF-8 the file would read as UTF-8: it
        // becomes UTF-8, every line's text as it was.
        row("windows-1251 that would read as utf-8", "[MAIN]\nNAME=\xD0\xB8\nLEFT=\xC0\n", {"MAIN/LEFT=5"},
            "[MAIN]\nNAME=\xD0\xA0\xD1\x91\nLEFT=5\n", {QStringLiteral("MAIN/NAME=Рё")});
        QTest::newRow("windows-1251 that would read as utf-8, the undefined byte: refused")
            << QByteArray("[MAIN]\nNAME=\xD0\x98\nLEFT=\xC0\n") << QStringList{"MAIN/LEFT=5"} << false
            << QByteArray("[MAIN]\nNAME=\xD0\x98\nLEFT=\xC0\n") << QStringList{};
        row("windows-1251 turning ascii", "[MAIN]\nLEFT=\xC0\x98\n", {"MAIN/LEFT=5"}, "[MAIN]\nLEFT=5\n");
        row("utf-8 mark, bytes that are not utf-8 on the lines written",
            mark + "[MAIN]\nK\xB9 = 1\nLEFT = \xB9 \xE2\x80 \nTOP=\xFF\n",
            {"MAIN/LEFT=5", "MAIN/TOP=6", QStringLiteral("MAIN/K\uFFFD=") + okno},
            mark + "[MAIN]\nK\xB9 = " + okno.toUtf8() + "\nLEFT = 5 \nTOP=6\n");
        row("empty", "", {"MAIN/LEFT=1"}, "[MAIN]\nLEFT=1\n");
        row("utf-8, a mark alone", mark, {"MAIN/LEFT=1"}, mark + "[MAIN]\nLEFT=1\n");
    }
    void byteLevelWrites()
    {
        QFETCH(QByteArray, original);
        QFETCH(QStringList, writes);
        QFETCH(bool, accepted);
        QFETCH(QByteArray, expected);
        QFETCH(QStringList, reads);
        const QString path = korvalt::test::freshDir(korvalt::test::uniqueName("bytes")) + "/settings.ini";
        writeFile(path, original);
        QMap<QString, QString> settings = settingsOf(afresh(path));
        IniFile ini(path);
        for (const QString &write : writes) {
            const Setting s = settingOf(write);
            QCOMPARE(ini.writeString(s.section, s.key, s.value), accepted);
            if (accepted)
                settings.insert((s.section + '/' + s.key).toCaseFolded(), s.value);
        }
        QCOMPARE(readFile(path), expected);
        // The next start reads what the writer holds.
        QCOMPARE(settingsOf(afresh(path)), settings);
        QCOMPARE(settingsOf(ini), settings);
        for (const QString &read : reads + writes) {
            const Setting s = settingOf(read);
            if (accepted || !writes.contains(read))
                QCOMPARE(afresh(path).readString(s.section, s.key, "(none)"), s.value);
        }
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
            int code = 0;
            written = ini.writeString("MAIN", "USERINTERFACE", QStringLiteral("ENG"), &code);
            // What the failure box tells the user.
            QCOMPARE(code, EFBIG);
        }
        QVERIFY(!written);
        QCOMPARE(readFile(path), old);
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"full.ini"});
        QCOMPARE(ini.readString("MAIN", "USERINTERFACE", "none"), QStringLiteral("none"));
        QVERIFY(ini.writeString("MAIN", "USERINTERFACE", QStringLiteral("ENG")));
        QCOMPARE(readFile(path), old + "USERINTERFACE=ENG\n");
    }

    // Several values go in one write: all of them or, when the file can't be
    // written or one is refused, none. A value the file holds already writes
    // nothing, so a file that can't be written loses nothing then.
    void severalValuesInOneWrite()
    {
        const QString path = korvalt::test::freshDir("ini") + "/several.ini";
        const QByteArray old("[MAIN]\nLEFT=10\n");
        writeFile(path, old);
        IniFile ini(path);
        const QVector<korvalt::IniValue> values{
            {"MAIN", "LEFT", "20"}, {"MAIN", "TOP", "30"}, {"frmCalc", "PTree", "1"}};
        int code = -1;
        {
            // The disk takes a byte less than the file holds now: not even the
            // file as it is could be written again.
            const korvalt::test::FileSizeLimit full(old.size() - 1);
            QVERIFY(full.holds());
            QVERIFY(!ini.writeStrings(values, &code));
            QCOMPARE(code, EFBIG);
            // Nothing to write: nothing fails.
            QVERIFY(ini.writeStrings({{"MAIN", "LEFT", "10"}}, &code));
            QCOMPARE(code, 0);
            QVERIFY(ini.writeString("MAIN", "LEFT", "10", &code));
            QCOMPARE(code, 0);
        }
        QCOMPARE(readFile(path), old);
        QVERIFY(!ini.writeStrings({{"MAIN", "TOP", "30"}, {"MAIN", "BAD", "two\nlines"}}, &code));
        QCOMPARE(code, 0);
        QCOMPARE(readFile(path), old);
        QVERIFY(ini.writeStrings(values, &code));
        QCOMPARE(readFile(path), QByteArray("[MAIN]\nLEFT=20\nTOP=30\n\n[frmCalc]\nPTree=1\n"));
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

    // A million lines load in about a second. Run in a child process bounded by
    // its processor time: a slow parser must fail the test, not hang it.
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
        QVERIFY(child.waitForStarted(-1));
        QVERIFY(child.waitForFinished(-1));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit, "loading a million lines did not end");
        QCOMPARE(child.exitCode(), 0);
    }

    // The child of millionLineFilesLoad; skipped when run on its own.
    void loadMillionLines()
    {
        const QString dir = qEnvironmentVariable("KORVALT_MILLION_LINES");
        if (dir.isEmpty())
            QSKIP("run by millionLineFilesLoad");
        // A parser stuck on the files is ended by its own processor time, ten
        // times the bound below, however busy the machine is.
        QVERIFY(korvalt::test::limitProcessorTime(90 * korvalt::test::TimeFactor));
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

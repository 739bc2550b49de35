/*
 * Checks the shipped language files, the keys the program's sources read from them, and how
 * LanguageFile and the error box show translated text. The tests that scan sources share
 * sources(), which reads every .cpp and .h under src with its // comments cut, and matches(),
 * which pulls one regex group from each match in that text. Tests that point the program folder at
 * a fresh folder or change the interface language depend on cleanup() to restore the test program
 * folder and Russian after each test.
 */
#include "base/Database.h"
#include "base/Game.h"
#include "base/IniFile.h"
#include "base/LanguageFile.h"
#include "base/Paths.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringEncoder>
#include <QTest>

using namespace korvalt;

namespace {

// The shipped files are read from the source tree at a fixed path, so setProgramDir in other tests
// never changes which files these checks read.
QString languageDir()
{
    return QStringLiteral(KORVALT_TEST_SOURCE_DIR "/resources/language");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Makes the missing parent folders first, so a path like freshDir + "/language/english.lng"
    // can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed QVERIFY here returns only from writeFile; the failure is recorded, but the calling
    // test keeps running.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Comparing the count written with the size catches a short write.
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every "section/key" of a file.
QSet<QString> keysOf(const IniFile &file)
{
    QSet<QString> keys;
    // Joins section and key with '/'; callers split at the first '/' only (section('/', 0, 0) and
    // section('/', 1)), so a key that holds '/' still splits back correctly.
    for (const QString &section : file.sections()) {
        for (const QString &key : file.keys(section))
            keys << section + QLatin1Char('/') + key;
    }
    return keys;
}

// The %1 ... %9 a text fills in.
QSet<QString> placeholders(const QString &text)
{
    QSet<QString> found;
    // Only one digit follows '%', so "%10" counts as "%1". A set ignores order and repeats: "%2 of
    // %1 (%1)" gives {%1, %2}, the same as "%1 ... %2".
    static const QRegularExpression marker(QStringLiteral("%[1-9]"));
    for (const QRegularExpressionMatch &m : marker.globalMatch(text))
        found << m.captured();
    return found;
}

// One file under src. Keys and section names are searched in its code, so a name that appears only
// in a // comment does not count.
struct SourceFile
{
    QString path;
    QString code; // without its // comments
};

QVector<SourceFile> sources()
{
    QVector<SourceFile> files;
    QDirIterator it(QStringLiteral(KORVALT_TEST_SOURCE_DIR "/src"),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    static const QRegularExpression comment(QStringLiteral("(?<![:\"])//[^\n]*"));
    while (it.hasNext()) {
        QFile file(it.next());
        // A file that cannot be opened is skipped rather than failing the scan.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        files.append({file.fileName(), QString::fromUtf8(file.readAll()).remove(comment)});
    }
    return files;
}

QStringList matches(const QString &code, const QString &pattern, int group = 1)
{
    QStringList found;
    const QRegularExpression re(pattern);
    // Each non-overlapping match adds its group in order, with repeats kept, so callers can count
    // every use.
    for (const QRegularExpressionMatch &m : re.globalMatch(code))
        found << m.captured(group);
    return found;
}

} // namespace

class TestLanguageFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QTest calls cleanup after every test function, so a fresh program folder or a changed
    // language does not carry into the next test.
    void cleanup()
    {
        setProgramDir(QStringLiteral(KORVALT_TEST_PROGRAM_DIR));
        dialogs::setInterfaceLanguage(LanguageRussian);
    }

    // The English file translates every text of the Russian one, with the same values filled in.
    void bothFilesHoldTheSameKeys()
    {
        const IniFile russian(languageDir() + "/russian.lng");
        const IniFile english(languageDir() + "/english.lng");
        // Compared as lists, so both files must give the same sections in the same order.
        QCOMPARE(english.sections(), russian.sections());
        const QSet<QString> keys = keysOf(russian);
        // Guards against an empty or wrong file, which would let every later check pass with
        // nothing checked.
        QVERIFY(keys.size() > 300);
        const QSet<QString> englishKeys = keysOf(english);
        // The keys found in only one of the two files; the failure message lists all of them at
        // once.
        const QSet<QString> onlyInOne = (keys - englishKeys) + (englishKeys - keys);
        QVERIFY2(onlyInOne.isEmpty(), qPrintable(QStringList(onlyInOne.values()).join(' ')));
        for (const QString &both : keys) {
            const QString section = both.section('/', 0, 0);
            const QString key = both.section('/', 1);
            const QString ru = russian.readString(section, key, QString());
            const QString en = english.readString(section, key, QString());
            // A key that is present but has an empty value fails here, the same as a missing
            // value.
            QVERIFY2(!ru.isEmpty() && !en.isEmpty(), qPrintable(both));
            // Each translation must use the same set of placeholders, so the same values fill both
            // languages.
            QVERIFY2(placeholders(ru) == placeholders(en), qPrintable(both));
        }
    }

    // Every key a source file reads is in one of the sections that file names
    // (or, naming none, one its folder names), in both files.
    void everyKeyInUseExists()
    {
        // Both files hold the same keys (bothFilesHoldTheSameKeys).
        const IniFile russian(languageDir() + "/russian.lng");
        // Only the Russian keys are needed, because bothFilesHoldTheSameKeys already requires
        // English to hold the same set.
        const QSet<QString> keys = keysOf(russian);
        const QStringList sectionNames = russian.sections();
        const QVector<SourceFile> files = sources();

        QHash<QString, QSet<QString>> folderSections;
        QHash<QString, QSet<QString>> fileSections;
        for (const SourceFile &file : files) {
            QSet<QString> named;
            // A quoted "MDI_START" or "frm…" string counts as a section only if the file really
            // has that section, so other strings with an "frm" prefix are ignored.
            for (const QString &name : matches(file.code, QStringLiteral("\"(MDI_START|frm\\w+)\""))) {
                if (sectionNames.contains(name))
                    named << name;
            }
            fileSections.insert(file.path, named);
            // Each folder collects the sections named by all its files. For example, if Calc.cpp
            // names "frmCalc" and a header beside it names none, the header's keys are looked up
            // in frmCalc.
            folderSections[QFileInfo(file.path).path()] += named;
        }

        int checked = 0;
        for (const SourceFile &file : files) {
            QSet<QString> sections = fileSections.value(file.path);
            if (sections.isEmpty())
                sections = folderSections.value(QFileInfo(file.path).path());
            // A key is a quoted txt, msg or ID followed by exactly three digits; "txt1234" does
            // not match.
            for (const QString &key : matches(file.code, QStringLiteral("\"((?:txt|msg|ID)\\d{3})\""))) {
                ++checked;
                const bool found =
                    std::any_of(sections.cbegin(), sections.cend(), [&](const QString &section) {
                        // The key only has to exist in one of the sections; a file with no
                        // sections and no folder sections fails on every key it reads.
                        return keys.contains(section + QLatin1Char('/') + key);
                    });
                QVERIFY2(found,
                         qPrintable(QStringLiteral("%1: %2 in none of %3")
                                        .arg(file.path, key, QStringList(sections.values()).join(' '))));
            }
        }
        // Guards against the regexes or the source path silently matching nothing.
        QVERIFY(checked > 300);
    }

    // The texts shown alike in every language are in the built-in file of fixed texts.
    void everyFixedTextInUseExists()
    {
        int checked = 0;
        for (const SourceFile &file : sources()) {
            // Only the first Section = "name" in a file is used. It fills in calls that pass a
            // variable as the section; in a file without one, value(0) gives an empty name.
            const QStringList section = matches(file.code, QStringLiteral("Section = \"(\\w+)\""));
            static const QRegularExpression call(
                QStringLiteral("fixedText\\(\\s*(\\w+|\"\\w+\")\\s*,\\s*\"(\\w+)\"\\s*\\)"));
            for (const QRegularExpressionMatch &m : call.globalMatch(file.code)) {
                QString name = m.captured(1);
                // Cuts the quotes from "\"frmX\"" to give frmX.
                if (name.startsWith('"'))
                    name = name.mid(1, name.size() - 2);
                else
                    name = section.value(0);
                ++checked;
                QVERIFY2(
                    !fixedText(name.toLatin1().constData(), m.captured(2).toLatin1().constData()).isEmpty(),
                    qPrintable(file.path + ": " + name + "/" + m.captured(2)));
            }
        }
        QVERIFY(checked >= 10);
    }

    // No text of the windows is written in the sources: they read the language files.
    void noRussianInTheSources()
    {
        static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
        for (const SourceFile &file : sources()) {
            // Reads the file again without cutting comments, so Cyrillic in a comment fails too.
            // The range covers the Unicode Cyrillic block, U+0400–U+04FF.
            QFile raw(file.path);
            QVERIFY(raw.open(QIODevice::ReadOnly));
            QVERIFY2(!QString::fromUtf8(raw.readAll()).contains(cyrillic), qPrintable(file.path));
        }
    }

    void builtInIsTheShippedRussianFile()
    {
        const IniFile shipped(languageDir() + "/russian.lng");
        // Every key of the shipped Russian file must read back as the same text from the built-in
        // table.
        for (const QString &both : keysOf(shipped)) {
            const QByteArray section = both.section('/', 0, 0).toLatin1();
            const QByteArray key = both.section('/', 1).toLatin1();
            QCOMPARE(LanguageFile::builtIn(section.constData(), key.constData()),
                     shipped.readString(section, key, QString()));
        }
        // If the shipped file were empty, the loop above would check nothing; this fixed value
        // makes sure the built-in table holds real text.
        QCOMPARE(LanguageFile::builtIn("MDI_START", "txt028"), QStringLiteral("X3: Земной конфликт"));
    }

    // A key the file on disk lacks, or a missing file, gives the built-in Russian text.
    void missingKeyFallsBackToBuiltIn()
    {
        const QString dir = test::freshDir("partial");
        // The file on disk holds only txt001 of MDI_START.
        writeFile(dir + "/language/english.lng", "[MDI_START]\ntxt001=File\n");
        setProgramDir(dir);
        const LanguageFile english(LanguageEnglish);
        QCOMPARE(english.text("MDI_START", "txt001"), QStringLiteral("File"));
        // txt004 is not in the file, so the built-in Russian text is returned.
        QCOMPARE(english.text("MDI_START", "txt004"), QStringLiteral("Выход"));
        // integer() falls back to the built-in table in the same way, giving 9 for a key the file
        // lacks.
        QCOMPARE(english.integer("frmCalc", "ID001", 0), 9);
        // The folder has no russian.lng, so Russian text comes from the built-in table.
        QCOMPARE(LanguageFile(LanguageRussian).text("MDI_START", "txt001"), QStringLiteral("Файл"));
        // A key in neither the file nor the built-in table gives an empty string, not an error.
        QCOMPARE(english.text("MDI_START", "no-such-key"), QString());
    }

    // A file saved as "Unicode" by a Windows editor: UTF-16 after its byte-order
    // mark, in either byte order.
    void readsUtf16File_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QByteArray>("mark");
        QTest::newRow("little-endian") << int(QStringConverter::Utf16LE) << QByteArray("\xFF\xFE");
        QTest::newRow("big-endian") << int(QStringConverter::Utf16BE) << QByteArray("\xFE\xFF");
    }
    void readsUtf16File()
    {
        QFETCH(int, encoding);
        QFETCH(QByteArray, mark);
        const QString dir = test::freshDir("utf16");
        setProgramDir(dir);
        // QStringEncoder with default flags writes no byte-order mark, so each row adds its own
        // mark in front.
        writeFile(dir + "/language/english.lng",
                  mark + QStringEncoder(QStringConverter::Encoding(encoding))
                             .encode(QStringLiteral("[MDI_START]\r\ntxt001=File ‘Ё’\r\n")));
        QCOMPARE(LanguageFile(LanguageEnglish).text("MDI_START", "txt001"), QStringLiteral("File ‘Ё’"));
    }

    // A file as Windows editors save it: a CR alone ends a line; after a UTF-8
    // mark the file is UTF-8, even with a byte that is not UTF-8 or FF FE after the mark.
    void readsEditorsLineEndsAndMarks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray mark("\xEF\xBB\xBF");
        const QByteArray texts = QStringLiteral("[MDI_START]\r\ntxt001=Файл\r\ntxt004=Exit\r\n").toUtf8();
        // A lone CR ends each line, with no LF after it.
        QTest::newRow("cr alone") << QStringLiteral("[MDI_START]\rtxt001=Файл\rtxt004=Exit\r").toUtf8();
        // The byte after "; " is not valid UTF-8; the UTF-8 mark still decides the encoding, and
        // the bad byte sits on a comment line.
        QTest::newRow("utf-8 mark, a windows-1251 byte") << mark + "; \xB9\r\n" + texts;
        // FF FE after a UTF-8 mark must not switch the reading to UTF-16.
        QTest::newRow("utf-8 mark, FF FE") << mark + "\xFF\xFE\r\n" + texts;
    }
    void readsEditorsLineEndsAndMarks()
    {
        QFETCH(QByteArray, bytes);
        // Each data row gets its own folder.
        const QString dir = test::freshDir(test::uniqueName("editors"));
        setProgramDir(dir);
        writeFile(dir + "/language/english.lng", bytes);
        QCOMPARE(LanguageFile(LanguageEnglish).text("MDI_START", "txt001"), QStringLiteral("Файл"));
        QCOMPARE(LanguageFile(LanguageEnglish).text("MDI_START", "txt004"), QStringLiteral("Exit"));
    }

    // The parse is kept, yet an edited file shows at the next display.
    void editedFileShowsAtNextDisplay()
    {
        const QString dir = test::freshDir("edited");
        setProgramDir(dir);
        writeFile(dir + "/language/english.lng", "[MDI_START]\ntxt001=File\n");
        QCOMPARE(LanguageFile(LanguageEnglish).text("MDI_START", "txt001"), QStringLiteral("File"));
        // A new LanguageFile must show "Fail", so a kept parse has to give way once the file
        // changes.
        writeFile(dir + "/language/english.lng", "[MDI_START]\ntxt001=Fail\n");
        QCOMPARE(LanguageFile(LanguageEnglish).text("MDI_START", "txt001"), QStringLiteral("Fail"));
        // No byte-order mark and bytes that are not valid UTF-8; the expected value "Файл" is the
        // Windows-file reading this check requires.
        writeFile(dir + "/language/english.lng",
                  "; a Windows file\r\n[MDI_START]\r\ntxt001=\xD4\xE0\xE9\xEB\r\n");
        QCOMPARE(LanguageFile(LanguageEnglish).text("MDI_START", "txt001"), QStringLiteral("Файл"));
    }

    // The values fill the key's text and the sentences after it in one pass: a
    // value's own "%2" stays.
    void messageFillsItsValuesOnce()
    {
        // The first value itself holds "%2". Filling in one pass puts "1%2" for %1 and leaves that
        // "%2" alone, instead of replacing it with "5".
        LanguageMessage message("frmComplex", "txt107", {"1%2", "5"}, "detail");
        // The sentences of these keys follow the key's text and are filled in the same pass.
        message.followedBy = {"txt112", "txt113"};
        QCOMPARE(message.in(LanguageEnglish),
                 QStringLiteral("The income of the test run would leave the range of whole credits (1%2). "
                                "The sale was not made. The run has been paused."));
        QCOMPARE(message.in(LanguageRussian),
                 QStringLiteral("Доходы испытания вышли бы за пределы целых кредитов (1%2). "
                                "Продажа не совершена. Испытание остановлено."));
        // builtInText is the Russian text followed by "\n" and the detail; in() leaves the detail
        // out.
        QCOMPARE(message.builtInText(),
                 QStringLiteral("Доходы испытания вышли бы за пределы целых кредитов (1%2). "
                                "Продажа не совершена. Испытание остановлено.\ndetail"));
    }

    // The error box says what failed in the interface language; the database's
    // own words stand apart in its details, never as the message.
    void errorBoxKeepsTechnicalWordsInTheDetails_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("thrown");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("details");
        QTest::newRow("database, Russian") << "RUS"
                                           << "database"
                                           << "Ошибка базы данных: действие не выполнено."
                                           << "no such table: WARE_NAME";
        QTest::newRow("database, English") << "ENG"
                                           << "database"
                                           << "A database error stopped the action."
                                           << "no such table: WARE_NAME";
        QTest::newRow("translated, English")
            << "ENG"
            << "translated"
            << "The warehouse of \"Energy Cells\" is larger than the run can hold."
            << "";
        QTest::newRow("translated, Russian")
            << "RUS"
            << "translated"
            << "Склад товара «Энергоэлементы» больше, чем может вместить испытание."
            << "";
        // A number too wide to read says so, as the editors do, in every window.
        QTest::newRow("wide number, Russian")
            << "RUS"
            << "wide"
            << "В базе данных записано слишком большое число!"
            << "The stored number 3000000000 does not fit a 32-bit integer.";
        QTest::newRow("wide number, English")
            << "ENG"
            << "wide"
            << "The database holds a number that is too large!"
            << "The stored number 3000000000 does not fit a 32-bit integer.";
    }
    void errorBoxKeepsTechnicalWordsInTheDetails()
    {
        QFETCH(QString, language);
        QFETCH(QString, thrown);
        QFETCH(QString, text);
        QFETCH(QString, details);
        dialogs::setInterfaceLanguage(language);
        // Answers the single expected message box with Ok and records what it was shown.
        test::ScriptedDialogs boxes;
        boxes.expectMessage(MsgAnswer::Ok);
        // guarded catches what the lambda throws and shows it in a message box.
        guarded(nullptr, [thrown, language] {
            const QString ware =
                language == "ENG" ? QStringLiteral("Energy Cells") : QStringLiteral("Энергоэлементы");
            if (thrown == QLatin1String("translated"))
                throw Translated<DbError>(LanguageMessage("frmComplex", "txt110", {ware}));
            if (thrown == QLatin1String("wide"))
                intOr0(QVariant(qlonglong(3000000000LL)));
            throw DbError(QStringLiteral("no such table: WARE_NAME"));
        });
        // Fails if the expected box was never shown.
        QVERIFY(boxes.allUsed());
        QCOMPARE(boxes.last().text, text);
        QCOMPARE(boxes.last().details, details);
        // The icon is Error in every row, whichever error was thrown.
        QCOMPARE(boxes.last().icon, MsgIcon::Error);
    }
};

KORVALT_TEST_MAIN(TestLanguageFiles)
#include "tst_languagefiles.moc"

/*
 * Tests the import of game data from CSV source files into a database file, and the shipped
 * databases built that way. A small set of CSV files that agree with each other is written to a
 * fresh folder, sometimes with one line or one file changed, and passed to importGameData with or
 * without game rules. Each test then checks the result's ok flag and messages, whether the output
 * file exists, and the stored values read back through Database. Other tests run the command-line
 * tool as a separate process, parse the resource CSV files to compare them field by field with the
 * shipped databases, and check those databases against each game's rules.
 */
#include "base/Cycle.h"
#include "base/Database.h"
#include "base/Game.h"
#include "base/Schema.h"
#include "mkdb/CsvReader.h"
#include "mkdb/DataCheck.h"
#include "mkdb/DataWriter.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTest>

#include <algorithm>
#include <map>

using namespace korvalt;
using namespace korvalt::dataimport;

namespace {

// A small set that agrees with itself: two races, three station types (a
// factory, a solar power plant and a hub without a cycle), three wares. Some
// files leave out optional columns or list the columns in another order.
const std::map<QString, QStringList> &validSet()
{
    // Built once; tests that change the set copy it into their own map first. The rows hold cases
    // the import must handle. In fabs_id.csv these are a one-digit hour in 1:02:03, a REM with a
    // quoted comma and doubled quotes, a sales list ending in ';', empty VOLUME, REM, resource and
    // class fields, and a hub whose CICL is empty. ranks.csv puts its columns in another order,
    // and sectors.csv has no SUN column.
    static const std::map<QString, QStringList> files{
        {"races.csv", {"ID_RACES,ENG,RUS", "1,Argon,Аргон", "2,Boron,Борон"}},
        {"ranks.csv", {"RANK,ID_RACE,NOTOR,ENG,RUS", "1,1,-1000,Enemy,Враг", "2,1,1000,Friend,Друг"}},
        {"sectors.csv",
         {"ID,X,Y,ID_RACE,SECTOR_NAME_RUS,SECTOR_NAME_ENG", "1,0,0,1,Аргон Прайм,Argon Prime",
          "2,1,0,2,\"Королевский тупик\",\"Kingdom End\""}},
        {"fabs_name.csv",
         {"ID_FABS,ENG,RUS", "1,Wheat Farm,Пшеничная ферма", "2,Solar Power Plant,Солнечная электростанция",
          "3,Complex Hub,Центр комплекса"}},
        {"fabs_id.csv",
         {"ID,ID_NAME,ID_RACE,VOLUME,PRICE_FAB,NOTOR_BUY,CICL,ID_WARE,SHTUK,SCLAD,RES1_ID_WARE,SHTUK_RES1,"
          "SCLAD_RES1,RES2_ID_WARE,SHTUK_RES2,SCLAD_RES2,RES3_ID_WARE,SHTUK_RES3,SCLAD_RES3,M_L_XL,ID_IMAGE,"
          "SECTORS_BUY,REM",
          "1,1,1,10000,50000,1000,1:02:03,2043,8,80,2013,18,180,,,,,,,,0,1;2;,\"note, with \"\"quotes\"\"\"",
          "2,2,1,,500000,1000,00:03:35,2013,1106,11060,2053,8,80,,,,,,,M,7,1;,",
          "3,3,2,,259696,1000,,2013,0,0,,,,,,,,,,,9,,"}},
        {"ware_id.csv",
         {"ID,ID_WARE,MIN_1,AVG_1,MAX_1,WARE_SIZE,WARE_TYPE", "1,2013,12,16,20,1,S", "2,2043,100,120,140,2,M",
          "3,2053,800,1000,1200,1,S"}},
        {"ware_name.csv",
         {"ID,ID_WARE,RUS,ENG", "1,2013,Батареи,Energy Cells", "2,2043,Пшеница,Wheat",
          "3,2053,Кристаллы,Crystals"}},
        {"solar_cicl.csv",
         {"ID,FAB_SIZE,SUN,CICL,SHTUK_CICL,CRISTAL_CICL", "1,M,0,00:05:07,1106,8", "2,M,1,0:03:59,1106,8"}},
        {"fabs_sources.csv",
         {"ID,NOTE", "1,\"cycle from the wiki, amounts estimated\"", "3,hub price estimated"}},
    };
    return files;
}

// Rules that the small set follows: names 2 and 3 are the solar plant and the hub.
const GameRules &smallRules()
{
    // The values are given by position. The messages in refusesBadData show that this set is
    // checked against three built-in station types and the sunlight indices 0 and 1.
    static const GameRules rules{"Test", "test.mdb", 2, 3, 3, 2, 2, 1, {0, 0, 0}};
    return rules;
}

void writeFile(const QString &path, const QStringList &lines)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Lines are joined with '\n', end with one final break and are written as UTF-8 without
    // text-mode translation, so the parser gets exactly these bytes.
    file.write((lines.join('\n') + '\n').toUtf8());
}

QString writeSet(const QString &name, const std::map<QString, QStringList> &files)
{
    // Each file name in the map becomes a file in this folder, and the folder path is what
    // importGameData takes as its source.
    const QString dir = test::freshDir(name);
    for (const auto &[file, lines] : files)
        writeFile(dir + '/' + file, lines);
    return dir;
}

QString sourceFolder(const QString &game)
{
    // KORVALT_TEST_SOURCE_DIR is a string literal joined to the rest at compile time; game is a
    // folder code such as "tc" or "r" from shippedDatabasesHoldTheData_data.
    return QStringLiteral(KORVALT_TEST_SOURCE_DIR "/resources/data/") + game;
}

} // namespace

class TestDataImport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void csvParsing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("fields"); // of the last record
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("lastLine");
        QTest::addColumn<QString>("error");
        QTest::newRow("plain") << QByteArray("A,B\n1,2\n") << QStringList{"1", "2"} << 1 << 2 << "";
        QTest::newRow("crlf, no final break")
            << QByteArray("A,B\r\n1,2\r\n3,4") << QStringList{"3", "4"} << 2 << 3 << "";
        QTest::newRow("bom") << QByteArray("\xEF\xBB\xBF"
                                           "A,B\n1,2\n")
                             << QStringList{"1", "2"} << 1 << 2 << "";
        // Doubled quotes inside quotes give one quote, a comma inside quotes does not split the
        // field, and "" is an empty field.
        QTest::newRow("quoted comma and quotes")
            << QByteArray("A,B\n\"x, \"\"y\"\"\",\"\"\n") << QStringList{"x, \"y\"", ""} << 1 << 2 << "";
        QTest::newRow("line break in quotes")
            << QByteArray("A,B\n\"one\r\ntwo\",1\n3,4\n") << QStringList{"3", "4"} << 2 << 4 << "";
        QTest::newRow("blank lines") << QByteArray("A,B\n\n1,2\n\n") << QStringList{"1", "2"} << 1 << 3 << "";
        QTest::newRow("cyrillic") << QByteArray("A\nАргон\n") << QStringList{"Аргон"} << 1 << 2 << "";
        QTest::newRow("open quote") << QByteArray("A,B\n1,\"2\n") << QStringList{} << 0 << 2 << "not closed";
        QTest::newRow("text after quote")
            << QByteArray("A,B\n1,\"2\"x\n") << QStringList{} << 0 << 2 << "after the closing quote";
        // Bytes that are not valid UTF-8 are rejected with errorLine 0, not the line that holds
        // them.
        QTest::newRow("not utf-8") << QByteArray("A\n\xC0\xAF\n") << QStringList{} << 0 << 0 << "not UTF-8";
    }
    void csvParsing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, fields);
        QFETCH(int, records);
        QFETCH(int, lastLine);
        QFETCH(QString, error);
        const CsvFile csv = parseCsv(bytes);
        // Error rows return here, so records is never looked at for them.
        if (!error.isEmpty()) {
            QVERIFY2(csv.error.contains(error), qPrintable(csv.error));
            QCOMPARE(csv.errorLine, lastLine);
            return;
        }
        QVERIFY2(csv.error.isEmpty(), qPrintable(csv.error));
        QCOMPARE(int(csv.records.size()), records);
        // back() needs at least one record, and every success row gives one.
        QCOMPARE(csv.records.back().fields, fields);
        QCOMPARE(csv.records.back().line, lastLine);
    }

    void importsValidSet()
    {
        const QString dir = writeSet("valid", validSet());
        const QString output = test::freshDir("valid-out") + "/out.mdb";
        const ImportResult result = importGameData(dir, output, &smallRules());
        QVERIFY2(result.ok, qPrintable(result.messages().join('\n')));
        QCOMPARE(result.rowCounts.value("FABS_ID"), 3);
        // After a successful import no output.part file is left next to the database.
        QVERIFY(!QFile::exists(output + ".part"));

        Database db(QStringLiteral("valid"));
        QVERIFY(db.open(output));
        const QSqlDatabase h = db.handle();
        // Columns are read by position. Here that follows the fabs_id.csv header: 3 VOLUME, 6
        // CICL, 13 RES2_ID_WARE, 19 M_L_XL, 21 SECTORS_BUY, 22 REM.
        QSqlQuery q = exec(h, "SELECT * FROM FABS_ID ORDER BY ID");
        QVERIFY(q.next());
        QCOMPARE(q.value(6).toString(), QString("01:02:03")); // h:mm:ss made hh:mm:ss
        // The CSV quoting is undone: the stored note has one pair of plain quotes and keeps its
        // comma.
        QCOMPARE(q.value(22).toString(), QString("note, with \"quotes\""));
        QCOMPARE(q.value(21).toString(), QString("1;2;"));
        QVERIFY(q.value(13).isNull());
        QVERIFY(q.value(19).isNull());
        QVERIFY(q.next());
        // Row 2 has empty VOLUME and REM, and both are stored as NULL rather than empty text.
        QVERIFY(q.value(3).isNull());
        QVERIFY(q.value(22).isNull());
        QVERIFY(q.next());
        QVERIFY(q.value(6).isNull()); // the hub has no cycle
        // RANKS has an ID column that ranks.csv lacks. The two ranks get IDs 1 and 2 in file
        // order, and index 2 is NOTOR, 4 RUS and 5 ENG whatever the CSV's column order.
        q = exec(h, "SELECT * FROM RANKS ORDER BY ID");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(2).toInt(), -1000);
        QCOMPARE(q.value(4).toString(), QString("Враг"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        QCOMPARE(q.value(5).toString(), QString("Friend"));
        QCOMPARE(scalar(h, "SELECT SECTOR_NAME_ENG FROM SECTORS WHERE ID = 2").toString(),
                 QString("Kingdom End"));
        // sectors.csv has no SUN column, so the sector's SUN is NULL; WARE_ID's MAX_2, which
        // ware_id.csv does not have, is NULL too.
        QVERIFY(scalar(h, "SELECT SUN FROM SECTORS WHERE ID = 2").isNull());
        QVERIFY(scalar(h, "SELECT MAX_2 FROM WARE_ID WHERE ID = 1").isNull());
        // The 0:03:59 in solar_cicl.csv is stored padded to a two-digit hour.
        QCOMPARE(scalar(h, "SELECT CICL FROM SOLAR_CICL WHERE ID = 2").toString(), QString("00:03:59"));
        // The source files give COMPLEX and PRICE no rows.
        QCOMPARE(intOr0(scalar(h, "SELECT count(*) FROM COMPLEX")), 0);
        QCOMPARE(intOr0(scalar(h, "SELECT count(*) FROM PRICE")), 0);
        // The provenance notes stay out of the player's note field.
        QCOMPARE(intOr0(scalar(h, "SELECT count(*) FROM FABS_ID WHERE REM LIKE '%estimated%'")), 0);
        // The database numbers the next rank and the next complex row.
        exec(h, "INSERT INTO RANKS (ID_RACE, NOTOR, RANK) VALUES (2, 0, 1)");
        // After IDs 1 and 2 from the import, the inserted rank gets 3.
        QCOMPARE(intOr0(scalar(h, "SELECT max(ID) FROM RANKS")), 3);
    }

    void refusesBadData_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");         // line of the file to replace (1 = header)
        QTest::addColumn<QString>("text");     // its new text; "-" drops the line, "--" the file
        QTest::addColumn<bool>("withRules");   // check the small set's game rules too
        QTest::addColumn<QString>("expected"); // part of one message
        const QString fabs = "fabs_id.csv";
        // The factory row 2 of fabs_id.csv with %1 as its CICL, for rows that change a single
        // field of it.
        const QString factory = "1,1,1,10000,50000,1000,%1,2043,8,80,2013,18,180,,,,,,,,0,1;2;,";
        // Each expected message starts with file:line, where line counts the header as 1.
        QTest::newRow("unknown ware")
            << fabs << 2 << "1,1,1,10000,50000,1000,00:01:00,9999,8,80,,,,,,,,,,,0,1;," << false
            << "fabs_id.csv:2: product ware 9999 (ID_WARE) is not in ware_id.csv";
        QTest::newRow("unknown resource")
            << fabs << 2 << "1,1,1,10000,50000,1000,00:01:00,2043,8,80,2013,1,1,,,,7777,1,1,,0,1;," << false
            << "fabs_id.csv:2: resource ware 7777 (RES3_ID_WARE)";
        QTest::newRow("unknown race")
            << fabs << 3 << "2,2,9,,500000,1000,00:03:35,2013,1106,11060,2053,8,80,,,,,,,M,7,1;," << false
            << "fabs_id.csv:3: race 9 (ID_RACE) is not in races.csv";
        QTest::newRow("unknown name") << fabs << 4 << "3,42,2,,259696,1000,,2013,0,0,,,,,,,,,,,9,," << false
                                      << "fabs_id.csv:4: name 42 (ID_NAME) is not in fabs_name.csv";
        QTest::newRow("unknown sector")
            << fabs << 2 << factory.arg("00:01:00").replace("1;2;", "1;5;") << false
            << "fabs_id.csv:2: sales sector 5 (SECTORS_BUY) is not in sectors.csv";
        // A sales list must end with ';' as 1;2; does, so 1;2 is refused.
        QTest::newRow("sector list form") << fabs << 2 << factory.arg("00:01:00").replace("1;2;", "1;2")
                                          << false << "fabs_id.csv:2: SECTORS_BUY \"1;2\"";
        // 1:02:03 in the valid set imports, but single-digit minutes and seconds as in 1:2:3 are
        // refused.
        QTest::newRow("malformed cycle") << fabs << 2 << factory.arg("1:2:3") << false
                                         << "fabs_id.csv:2: CICL: \"1:2:3\" is not a cycle hh:mm:ss";
        // Minutes above 59 are refused even though the form is right.
        QTest::newRow("cycle out of range")
            << fabs << 2 << factory.arg("00:61:00") << false << "fabs_id.csv:2: CICL: \"00:61:00\"";
        // A cycle of all zeros is refused in fabs_id.csv and in solar_cicl.csv alike.
        QTest::newRow("zero cycle") << fabs << 2 << factory.arg("00:00:00") << false
                                    << "fabs_id.csv:2: the cycle is zero";
        QTest::newRow("zero solar cycle") << "solar_cicl.csv" << 3 << "2,M,1,00:00:00,1106,8" << false
                                          << "solar_cicl.csv:3: the cycle is zero";
        QTest::newRow("bad integer") << fabs << 2 << factory.arg("00:01:00").replace("50000", "50k") << false
                                     << "fabs_id.csv:2: PRICE_FAB: \"50k\" is not an integer";
        QTest::newRow("duplicate key") << "races.csv" << 3 << "1,Boron,Борон" << false
                                       << "races.csv:3: duplicate ID_RACES 1 (also on line 2)";
        QTest::newRow("duplicate ware number") << "ware_name.csv" << 3 << "2,2013,Пшеница,Wheat" << false
                                               << "ware_name.csv:3: duplicate ID_WARE 2013";
        QTest::newRow("ware without name") << "ware_name.csv" << 3 << "-" << false
                                           << "ware_id.csv:3: ware 2043 has no name in ware_name.csv";
        QTest::newRow("name without ware")
            << "ware_id.csv" << 4 << "-" << false << "ware_name.csv:4: ware 2053 has no row in ware_id.csv";
        // An empty key is refused even though every other field of the row is valid.
        QTest::newRow("empty key") << "sectors.csv" << 2 << ",0,0,1,Аргон Прайм,Argon Prime" << false
                                   << "sectors.csv:2: ID is empty";
        QTest::newRow("field count") << "races.csv" << 2 << "1,Argon" << false
                                     << "races.csv:2: 2 fields where the header has 3";
        QTest::newRow("missing column") << "ware_id.csv" << 1 << "ID,ID_WARE,MIN_1,AVG_1,MAX_1,WARE_SIZE"
                                        << false << "ware_id.csv:1: the header lacks the column WARE_TYPE";
        QTest::newRow("unknown column")
            << "sectors.csv" << 1 << "ID,X,Y,ID_RACE,SECTOR_NAME_RUS,SECTOR_NAME_ENG,SUNN" << false
            << "sectors.csv:1: unknown column \"SUNN\"";
        // A quote left open to the end of the file is reported at the line where its record
        // starts.
        QTest::newRow("open quote") << "races.csv" << 3 << "2,\"Boron,Борон" << false
                                    << "races.csv:3: a quoted field is not closed";
        // fabs_sources.csv holds notes keyed by fabs_id.csv IDs. A note must name a known station
        // type, have a numeric key, be the only note for that key, and the header must be exactly
        // ID,NOTE.
        QTest::newRow("note on an unknown station type")
            << "fabs_sources.csv" << 3 << "9,estimated" << false
            << "fabs_sources.csv:3: station type 9 (ID) is not in fabs_id.csv";
        QTest::newRow("note key not a number")
            << "fabs_sources.csv" << 2 << "one,estimated" << false << "fabs_sources.csv:2: ID \"one\"";
        QTest::newRow("two notes on one station type")
            << "fabs_sources.csv" << 3 << "1,again" << false
            << "fabs_sources.csv:3: duplicate ID 1 (also on line 2)";
        QTest::newRow("notes header") << "fabs_sources.csv" << 1 << "ID,REM" << false
                                      << "fabs_sources.csv:1: the header must be ID,NOTE";
        // "--" removes the whole file, so line is not used.
        QTest::newRow("missing file")
            << "solar_cicl.csv" << 0 << "--" << false << "solar_cicl.csv: the file is missing";
        // The rows below need the rules. Class L has no rows in solar_cicl.csv, which holds only
        // class M.
        QTest::newRow("solar class without cycles")
            << fabs << 3 << "2,2,1,,500000,1000,00:03:35,2013,1106,11060,2053,8,80,,,,,,,L,7,1;," << true
            << "fabs_id.csv:3: solar_cicl.csv holds no cycles for the solar power plant's class L";
        QTest::newRow("solar levels")
            << "solar_cicl.csv" << 3 << "2,M,3,00:03:59,1106,8" << true
            << "solar_cicl.csv:2: power class M needs one cycle for each sunlight index 0-1";
        // Giving the hub ID 4 makes the largest ID go past the last built-in ID, 3, even though
        // there are still three rows.
        QTest::newRow("built-in station types")
            << fabs << 4 << "4,3,2,,259696,1000,,2013,0,0,,,,,,,,,,,9,," << true
            << "fabs_id.csv: the largest ID is 4, but the game's built-in "
               "station types end at 3";
    }
    void refusesBadData()
    {
        QFETCH(QString, file);
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(bool, withRules);
        QFETCH(QString, expected);

        // A copy, so validSet stays unchanged for the later rows.
        std::map<QString, QStringList> files = validSet();
        if (text == "--")
            files.erase(file);
        else if (text == "-")
            files[file].removeAt(line - 1);
        else
            files[file][line - 1] = text;
        const QString dir = writeSet("bad", files);
        const QString output = test::freshDir("bad-out") + "/out.mdb";
        // The output path already exists when the import starts.
        writeFile(output, {"an older database"}); // a stale output must not survive a refusal

        const ImportResult result = importGameData(dir, output, withRules ? &smallRules() : nullptr);
        QVERIFY(!result.ok);
        const QStringList messages = result.messages();
        // One message that starts with the expected text is enough; other messages are allowed.
        QVERIFY2(std::any_of(messages.begin(), messages.end(),
                             [&](const QString &m) { return m.startsWith(expected); }),
                 qPrintable(messages.join('\n')));
        // A refusal removes the earlier output file and leaves no .part file.
        QVERIFY(!QFile::exists(output));
        QVERIFY(!QFile::exists(output + ".part"));
    }

    void capacityOfOneCycle_data()
    {
        // The factory makes 8 a cycle from 18 energy, 5 crystals and 3 wheat.
        QTest::addColumn<QString>("storage");  // its SCLAD, SCLAD_RES1, SCLAD_RES2, SCLAD_RES3
        QTest::addColumn<QString>("expected"); // part of one message; empty when accepted
        // A store equal to one cycle's amount is accepted; one less is refused, for each of the
        // four stores.
        QTest::newRow("one cycle each") << "8,18,5,3"
                                        << "";
        QTest::newRow("product") << "7,18,5,3"
                                 << "fabs_id.csv:2: SCLAD 7 is below one cycle's amount (SHTUK 8)";
        QTest::newRow("resource 1")
            << "8,17,5,3"
            << "fabs_id.csv:2: SCLAD_RES1 17 is below one cycle's amount (SHTUK_RES1 18)";
        QTest::newRow("resource 2")
            << "8,18,4,3"
            << "fabs_id.csv:2: SCLAD_RES2 4 is below one cycle's amount (SHTUK_RES2 5)";
        QTest::newRow("resource 3")
            << "8,18,5,0"
            << "fabs_id.csv:2: SCLAD_RES3 0 is below one cycle's amount (SHTUK_RES3 3)";
        // An empty store counts as below the amount and has its own wording.
        QTest::newRow("empty")
            << "8,18,5,"
            << "fabs_id.csv:2: SCLAD_RES3 is empty, below one cycle's amount (SHTUK_RES3 3)";
    }
    void capacityOfOneCycle()
    {
        QFETCH(QString, storage);
        QFETCH(QString, expected);
        // split keeps the empty last item, so s has four entries for every row here, including
        // "8,18,5,".
        const QStringList s = storage.split(',');
        std::map<QString, QStringList> files = validSet();
        // Row 2 of fabs_id.csv gets the resources 2013×18, 2053×5 and 2043×3 and the four
        // capacities from the row; SHTUK stays 8.
        files["fabs_id.csv"][1] =
            QStringLiteral("1,1,1,10000,50000,1000,1:02:03,2043,8,%1,2013,18,%2,2053,5,%3,2043,3,"
                           "%4,,0,1;2;,")
                .arg(s[0], s[1], s[2], s[3]);
        const QString dir = writeSet("capacity", files);
        const QString output = test::freshDir("capacity-out") + "/out.mdb";

        const ImportResult result = importGameData(dir, output, &smallRules());
        QCOMPARE(result.ok, expected.isEmpty());
        // The output file exists exactly when the import is accepted.
        QCOMPARE(QFile::exists(output), expected.isEmpty());
        if (!expected.isEmpty())
            QCOMPARE(result.messages(), QStringList{expected});
    }

    void gameIsToldByFileName()
    {
        // Only the file name decides the game: the folder is ignored, and an unknown name gives
        // null.
        QCOMPARE(rulesForDatabaseFile("/some/where/korvalt.mdb"), &gameRules(GameTerranConflict));
        QCOMPARE(rulesForDatabaseFile("korvaltr.mdb"), &gameRules(GameReunion));
        QVERIFY(!rulesForDatabaseFile("out.mdb"));
    }

    void toolExitsWithMessages()
    {
        std::map<QString, QStringList> files = validSet();
        files["fabs_id.csv"][2].replace("00:03:35", "00:00:00");
        const QString bad = writeSet("tool-bad", files);
        const QString good = writeSet("tool-good", validSet());
        const QString output = test::freshDir("tool-out") + "/out.mdb";

        QProcess tool;
        // KORVALT_MKDB is the tool's path; its arguments are the source folder and the output
        // file.
        tool.start(KORVALT_MKDB, {bad, output});
        QVERIFY(tool.waitForFinished(-1));
        // Exit code 1 means refused data with messages on standard error, 0 means success, and 2
        // is given when the output argument is missing.
        QCOMPARE(tool.exitCode(), 1);
        QVERIFY(QString::fromUtf8(tool.readAllStandardError()).contains("fabs_id.csv:3: the cycle is zero"));
        // The refused run leaves no output, so the next run writes it from scratch.
        QVERIFY(!QFile::exists(output));

        tool.start(KORVALT_MKDB, {good, output});
        QVERIFY(tool.waitForFinished(-1));
        QCOMPARE(tool.exitCode(), 0);
        QVERIFY(QFile::exists(output));

        tool.start(KORVALT_MKDB, {good});
        QVERIFY(tool.waitForFinished(-1));
        QCOMPARE(tool.exitCode(), 2);
    }

    void shippedDatabasesHoldTheData_data()
    {
        QTest::addColumn<QString>("game");
        QTest::addColumn<QString>("database");
        // Each game has a folder code under resources/data and a shipped database file name.
        QTest::newRow("Terran Conflict") << "tc"
                                         << "korvalt.mdb";
        QTest::newRow("Reunion") << "r"
                                 << "korvaltr.mdb";
    }
    void shippedDatabasesHoldTheData()
    {
        QFETCH(QString, game);
        QFETCH(QString, database);
        const QString path = test::freshDir("shipped") + '/' + database;
        QVERIFY(test::copyShippedDatabase(database, path));
        Database db(QStringLiteral("shipped-") + game);
        QVERIFY(db.open(path));
        const QSqlDatabase h = db.handle();
        // Stored cycles must have two digits in each part, even where the CSV has a one-digit
        // hour.
        static const QRegularExpression cycleForm("^\\d\\d:\\d\\d:\\d\\d$");

        // sourceFiles pairs each CSV file with its table; every table's rows are compared with its
        // file.
        for (const SourceFile &source : sourceFiles()) {
            const QString table = QLatin1String(source.table);
            QFile file(sourceFolder(game) + '/' + QLatin1String(source.fileName));
            QVERIFY(file.open(QIODevice::ReadOnly));
            CsvFile csv = parseCsv(file.readAll());
            QVERIFY(csv.error.isEmpty());
            // Both sides in key order.
            std::sort(csv.records.begin(), csv.records.end(), [](const CsvRecord &a, const CsvRecord &b) {
                return a.fields[0].toLongLong() < b.fields[0].toLongLong();
            });
            QSqlQuery q = exec(h, QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table));
            QSqlRecord columns = q.record();
            // The table's columns must match schema::columnNames in count and in order.
            QCOMPARE(columns.count(), int(schema::columnNames(table).size()));
            for (int c = 0; c < columns.count(); ++c)
                QCOMPARE(columns.fieldName(c), schema::columnNames(table)[c]);

            int rows = 0;
            for (const CsvRecord &record : csv.records) {
                QVERIFY2(q.next(), qPrintable(table));
                ++rows;
                // Only the CSV's own columns are checked; table columns missing from the file are
                // not read here.
                for (int f = 0; f < csv.header.size(); ++f) {
                    const QString &name = csv.header[f];
                    const QString &raw = record.fields[f];
                    // Columns are looked up by name, so the CSV may order them differently from
                    // the table.
                    const QVariant stored = q.value(columns.indexOf(name));
                    const QString where =
                        QStringLiteral("%1 line %2 %3").arg(source.fileName).arg(record.line).arg(name);
                    // An empty CSV field must be NULL. CICL is compared as a parsed cycle because
                    // its stored text may be padded, and everything else must match as exact text.
                    if (raw.isEmpty()) {
                        QVERIFY2(stored.isNull(), qPrintable(where));
                    } else if (name == "CICL") {
                        QVERIFY2(cycleForm.match(stored.toString()).hasMatch(), qPrintable(where));
                        QCOMPARE(parseCycle(stored.toString()), parseCycle(raw));
                    } else {
                        QVERIFY2(stored.toString() == raw, qPrintable(where));
                    }
                }
            }
            // No table row may be left over after the file's records.
            QVERIFY2(!q.next(), qPrintable(table));
            // Each source file must give at least one row.
            QVERIFY(rows > 0);
        }
        QCOMPARE(intOr0(scalar(h, "SELECT count(*) FROM COMPLEX")), 0);
        QCOMPARE(intOr0(scalar(h, "SELECT count(*) FROM PRICE")), 0);
        // The note field is the player's: the shipped files leave it empty, and no
        // station type or ware is named in English in the Russian column.
        QCOMPARE(intOr0(scalar(h, "SELECT count(*) FROM FABS_ID WHERE REM IS NOT NULL")), 0);
        QCOMPARE(intOr0(scalar(h, "SELECT count(*) FROM FABS_NAME WHERE RUS = ENG")), 0);
        QCOMPARE(intOr0(scalar(h, "SELECT count(*) FROM WARE_NAME WHERE RUS = ENG")), 0);
    }

    void shippedDatabasesFollowTheGameRules_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::newRow("Terran Conflict") << GameTerranConflict;
        QTest::newRow("Reunion") << GameReunion;
    }
    void shippedDatabasesFollowTheGameRules()
    {
        QFETCH(QString, variant);
        const GameRules &rules = gameRules(variant);
        const QString path = test::freshDir("rules") + '/' + rules.databaseFileName;
        QVERIFY(test::copyShippedDatabase(rules.databaseFileName, path));
        Database db(QStringLiteral("rules"));
        QVERIFY(db.open(path));
        const QSqlDatabase h = db.handle();

        // The rules' name IDs must point at these English names in the shipped FABS_NAME.
        QCOMPARE(
            scalar(h, "SELECT ENG FROM FABS_NAME WHERE ID_FABS = ?", {rules.solarPlantNameId}).toString(),
            QString("Solar Power Plant"));
        QCOMPARE(
            scalar(h, "SELECT ENG FROM FABS_NAME WHERE ID_FABS = ?", {rules.complexHubNameId}).toString(),
            QString("Complex Hub"));
        // With unique positive IDs, a count equal to the maximum means they run from 1 to
        // lastBuiltInFabsId without gaps.
        QCOMPARE(intOr0(scalar(h, "SELECT count(*) FROM FABS_ID")), rules.lastBuiltInFabsId);
        QCOMPARE(intOr0(scalar(h, "SELECT max(ID) FROM FABS_ID")), rules.lastBuiltInFabsId);
        QCOMPARE(intOr0(scalar(h, "SELECT max(ID) FROM SOLAR_CICL")), rules.lastBuiltInSolarId);

        // Each power class has one cycle per sunlight level the game offers.
        QSqlQuery q =
            exec(h, "SELECT FAB_SIZE, count(*), min(SUN), max(SUN) FROM SOLAR_CICL GROUP BY FAB_SIZE");
        // Each FAB_SIZE must have as many rows as there are sunlight levels, with SUN going from 0
        // to sunlightLevels - 1.
        int classes = 0;
        while (q.next()) {
            ++classes;
            QCOMPARE(q.value(1).toInt(), rules.sunlightLevels);
            QCOMPARE(q.value(2).toInt(), 0);
            QCOMPARE(q.value(3).toInt(), rules.sunlightLevels - 1);
        }
        // The classes times the levels must equal lastBuiltInSolarId; for instance 3 classes with
        // 2 levels must give 6.
        QCOMPARE(classes * rules.sunlightLevels, rules.lastBuiltInSolarId);

        // Solar power plants make energy cells in classes that have cycles; hubs have no cycle.
        QVERIFY(intOr0(scalar(h, "SELECT count(*) FROM FABS_ID WHERE ID_NAME = ?",
                              {rules.solarPlantNameId})) > 0);
        // Counts plants that make something other than SolarWareId, or whose class has no solar
        // cycles; there must be none.
        QCOMPARE(
            intOr0(scalar(h,
                          "SELECT count(*) FROM FABS_ID f WHERE ID_NAME = ? AND (ID_WARE <> ? OR NOT EXISTS "
                          "(SELECT 1 FROM SOLAR_CICL s WHERE s.FAB_SIZE = f.M_L_XL))",
                          {rules.solarPlantNameId, SolarWareId})),
            0);
        // A plant's catalogue cycle is its class's cycle at the reference sunlight.
        QCOMPARE(
            intOr0(scalar(h,
                          "SELECT count(*) FROM FABS_ID f WHERE ID_NAME = ? AND NOT EXISTS (SELECT 1 FROM "
                          "SOLAR_CICL s WHERE s.FAB_SIZE = f.M_L_XL AND s.SUN = ? AND s.CICL = f.CICL)",
                          {rules.solarPlantNameId, rules.defaultSunIndex})),
            0);
        QVERIFY(intOr0(scalar(h, "SELECT count(*) FROM FABS_ID WHERE ID_NAME = ?",
                              {rules.complexHubNameId})) > 0);
        // Hub rows must exist, and none of them may have a cycle.
        QCOMPARE(intOr0(scalar(h, "SELECT count(*) FROM FABS_ID WHERE ID_NAME = ? AND CICL IS NOT NULL",
                               {rules.complexHubNameId})),
                 0);
    }
};

KORVALT_TEST_MAIN(TestDataImport)
#include "tst_dataimport.moc"

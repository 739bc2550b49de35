#include "base/IniFile.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QTest>

using korvalt::IniFile;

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
        file.write("\xEF\xBB\xBF; comment\r\n[MDI_START]\r\ntxt001=Файл\r\n\r\n[Other]\r\nkey = spaced value \r\n");
        file.close();
        IniFile ini(path);
        QCOMPARE(ini.readString("MDI_START", "txt001", "x"), QStringLiteral("Файл"));
        QCOMPARE(ini.readString("Other", "key", "x"), QStringLiteral("spaced value"));
    }
};

KORVALT_TEST_MAIN(TestIniFile)
#include "tst_inifile.moc"

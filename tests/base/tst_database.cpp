#include "base/Cycle.h"
#include "base/Database.h"
#include "base/Schema.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QSqlRecord>
#include <QTest>

using namespace korvalt;

class TestDatabase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void missingFileIsNotCreated()
    {
        const QString path = test::freshDir("db") + "/missing.mdb";
        Database db(QStringLiteral("t1"));
        QString error;
        QVERIFY(!db.open(path, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(path));
    }

    void damagedFileFailsToOpen()
    {
        const QString path = test::freshDir("db") + "/damaged.mdb";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is not a database at all, just text of some length ....................");
        file.close();
        Database db(QStringLiteral("t2"));
        QVERIFY(!db.open(path));
    }

    void unicodeCollationFoldsCyrillic()
    {
        const QString path = test::freshDir("db") + "/new.mdb";
        QVERIFY(schema::createDatabaseFile(path, schema::Version::Current));
        Database db(QStringLiteral("t3"));
        QVERIFY(db.open(path));
        exec(db.handle(), "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (?, ?, ?)", {1, "Argon", "Аргон"});
        QCOMPARE(intOr0(scalar(db.handle(), "SELECT count(*) FROM RACES WHERE RUS = ? COLLATE UNICASE",
                               {"аРГОН"})),
                 1);
        QCOMPARE(intOr0(scalar(db.handle(), "SELECT count(*) FROM RACES WHERE ENG = ? COLLATE UNICASE",
                               {"ARGON"})),
                 1);
        QCOMPARE(largestKeyPlusOne(db.handle(), "RACES", "ID_RACES"), 2);
        QCOMPARE(largestKeyPlusOne(db.handle(), "SECTORS", "ID"), 1);
        QVERIFY_THROWS_EXCEPTION(DbError, largestKeyPlusOne(db.handle(), "RACES; DROP TABLE RACES", "ID"));
        // A quote in a value is just a character.
        exec(db.handle(), "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (?, ?, ?)", {2, "O'Neil", "О'Нил"});
        QCOMPARE(intOr0(scalar(db.handle(), "SELECT ID_RACES FROM RACES WHERE ENG = ?", {"O'Neil"})), 2);
    }

    void upgradeAppendsColumnsOnce()
    {
        const QString path = test::freshDir("db") + "/old.mdb";
        QVERIFY(schema::createDatabaseFile(path, schema::Version::Older));
        Database db(QStringLiteral("t4"));
        QVERIFY(db.open(path));
        QSqlDatabase h = db.handle();
        QCOMPARE(schema::columnCount(h, "COMPLEX"), 24);
        QCOMPARE(schema::columnCount(h, "SOLAR_CICL"), 4);
        exec(h, "INSERT INTO SOLAR_CICL (ID, FAB_SIZE, SUN, CICL) VALUES (1, 'M', 0, '00:05:07')");
        schema::upgrade(h);
        QCOMPARE(schema::columnCount(h, "SOLAR_CICL"), 6);
        QCOMPARE(schema::columnCount(h, "SECTORS"), 7);
        QCOMPARE(schema::columnCount(h, "COMPLEX"), 25);
        QCOMPARE(schema::columnCount(h, "WARE_ID"), 10);
        QSqlQuery q = exec(h, "SELECT * FROM SOLAR_CICL");
        QVERIFY(q.next());
        QVERIFY(q.value(4).isNull());
        QVERIFY(q.value(5).isNull());
        QCOMPARE(q.record().fieldName(5), QString("CRISTAL_CICL"));
        q = QSqlQuery();
        schema::upgrade(h); // a second run changes nothing
        QCOMPARE(schema::columnCount(h, "SOLAR_CICL"), 6);
    }

    void cycles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("seconds");
        QTest::newRow("plain") << "01:02:03" << 3723;
        QTest::newRow("milliseconds") << "00:01:09.750" << 69;
        QTest::newRow("largest") << "23:59:59" << 86399;
        QTest::newRow("zero") << "00:00:00" << 0;
        QTest::newRow("bad minutes") << "00:60:00" << -1;
        QTest::newRow("words") << "abc" << -1;
        QTest::newRow("two parts") << "01:02" << -1;
    }
    void cycles()
    {
        QFETCH(QString, text);
        QFETCH(int, seconds);
        const auto parsed = parseCycle(text);
        if (seconds < 0) {
            QVERIFY(!parsed);
            QVERIFY_THROWS_EXCEPTION(DbError, cycleSeconds(text));
        } else {
            QCOMPARE(*parsed, seconds);
            QCOMPARE(cycleSeconds(text), seconds);
            QCOMPARE(parseCycle(cycleText(seconds)), std::optional<int>(seconds));
        }
    }

    void nullReadings()
    {
        QCOMPARE(intOr0(QVariant()), 0);
        QCOMPARE(textOrEmpty(QVariant()), QString());
        QVERIFY_THROWS_EXCEPTION(DbError, strictInt(QVariant()));
        QVERIFY_THROWS_EXCEPTION(DbError, cycleSeconds(QVariant()));
        QCOMPARE(strictInt(QVariant(5)), 5);
    }

    // A stored number outside the 32-bit range is an error, never another number.
    void wideNumbers_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<int>("read");
        QTest::newRow("largest int") << QVariant(qlonglong(2147483647)) << true << 2147483647;
        QTest::newRow("smallest int") << QVariant(qlonglong(-2147483648LL)) << true << int(-2147483647 - 1);
        QTest::newRow("one above") << QVariant(qlonglong(2147483648LL)) << false << 0;
        QTest::newRow("eleven digits") << QVariant(qlonglong(99999999999LL)) << false << 0;
        QTest::newRow("as text") << QVariant(QString("99999999999")) << false << 0;
        QTest::newRow("one below") << QVariant(qlonglong(-2147483649LL)) << false << 0;
        QTest::newRow("no number") << QVariant(QString("x")) << true << 0;
    }

    void wideNumbers()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, fits);
        QFETCH(int, read);
        if (fits) {
            QCOMPARE(intOr0(stored), read);
        } else {
            QVERIFY_THROWS_EXCEPTION(StoredNumberTooLarge, intOr0(stored));
            QVERIFY_THROWS_EXCEPTION(StoredNumberTooLarge, strictInt(stored));
        }
    }

    // The largest key has no successor: nothing wraps to a negative key.
    void largestKeyHasNoSuccessor()
    {
        Database db(QStringLiteral("wide-keys"));
        QVERIFY(test::openFreshDatabase(db, "wide-keys"));
        exec(db.handle(), "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (2147483646, 'a', 'a')");
        QCOMPARE(largestKeyPlusOne(db.handle(), "RACES", "ID_RACES"), 2147483647);
        exec(db.handle(), "INSERT INTO RACES (ID_RACES, ENG, RUS) VALUES (2147483647, 'b', 'b')");
        QVERIFY_THROWS_EXCEPTION(StoredNumberTooLarge, largestKeyPlusOne(db.handle(), "RACES", "ID_RACES"));
    }
};

KORVALT_TEST_MAIN(TestDatabase)
#include "tst_database.moc"

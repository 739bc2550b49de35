// The planner window's saving: complexes saved, renamed and deleted, those another
// program saved, and the report written to the Documents folder.

#include "CalcFixture.h"
#include "base/Database.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "support/FileSizeLimit.h"
#include "support/HeldToPermissions.h"
#include "support/ReadOnlyMount.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <optional>

using namespace korvalt;
using namespace korvalt::test::calc_window;
using korvalt::test::FakeShell;
using korvalt::test::ScriptedDialogs;
namespace fx = korvalt::test;

// Receives the report's URL in place of the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QUrl opened;
    Q_INVOKABLE void open(const QUrl &url) { opened = url; }
};

namespace {

enum class ReportFault {
    FolderInTheWay,
    DocumentsIsAFile,
    DiskFull,
    FolderReadOnly,
    ReadOnlyDisk,       // Documents on a disk mounted read-only
    LinkToLockedFolder, // the report a link into a folder elsewhere that may not be written
    LinkToReadOnlyDisk, // ... into a folder elsewhere on a disk mounted read-only
    DocumentsNotMade,   // no Documents folder, and the home folder takes none
    LinkInALoop,        // the report a link that leads round in a loop
};

// The report the window writes, caught before the desktop would open it.
QString writeReport(QWidget &w, QUrl *opened = nullptr)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QTest::keyClick(gridComplex(w), Qt::Key_R, Qt::ShiftModifier);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    if (opened)
        *opened = catcher.opened;
    QFile file(joinPath(documentsDir(), QStringLiteral("X3report.txt")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestCalcSaving : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { fx::resetProfile(); }

    void saveRenameDelete()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::WheatFarm, 1);
        ui::Grid *grid = gridComplex(*w);
        ScriptedDialogs dialogs;

        // The offered name is refused; a name with a quote is taken as typed.
        dialogs.expectInput(QStringLiteral("Новый комплекс"));
        dialogs.expectMessage(MsgAnswer::Ok, "Такое название уже есть!");
        QTest::keyClick(grid, Qt::Key_S, Qt::ShiftModifier);
        QCOMPARE(shell.complex, QStringLiteral("free"));
        dialogs.expectInput(QStringLiteral("O'Neil"));
        QTest::keyClick(grid, Qt::Key_S, Qt::ShiftModifier);
        QCOMPARE(shell.complex, QStringLiteral("O'Neil"));
        QCOMPARE(w->windowTitle(), QStringLiteral("O'Neil"));
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX WHERE COMPLEX_NAME = 'free'"), 0);
        QCOMPARE(count(shell, "SELECT count(*) FROM PRICE WHERE COMPLEX_NAME = ?", {"O'Neil"}), 2);
        QCOMPARE(shell.menuRebuilds, 1);
        ui::Inspector *ins = inspector(*w, "InsFabs");
        const int saved = itemByCaption(ins, QStringLiteral("O'Neil"));
        QCOMPARE(ins->tagString(saved), QStringLiteral("Player"));
        QCOMPARE(ins->caption(ins->parentItem(saved)), QStringLiteral("Игрок"));

        // Coming back with the node of saved complexes open selects the current one.
        settings::write(settings::CalcPTree, true);
        w->activated();
        QCOMPARE(ins->selectedItem(), itemByCaption(ins, QStringLiteral("O'Neil")));
        QVERIFY(rowWith(grid, 3, "1x Аргон Пшеничная ферма M") > 0);

        // The new-complex command on a saved complex shows "free" as it was; picking
        // the saved complex in the catalogue opens it again.
        QTest::keyClick(grid, Qt::Key_N, Qt::ShiftModifier);
        QCOMPARE(shell.complex, QStringLiteral("free"));
        QCOMPARE(grid->rowCount(), 0);
        ins->selectItem(saved);
        QCOMPARE(shell.complex, QStringLiteral("O'Neil"));
        QVERIFY(rowWith(grid, 3, "1x Аргон Пшеничная ферма M") > 0);

        // Deleting asks, then "free" is current again and the node is gone.
        dialogs.expectMessage(MsgAnswer::Yes, "Вы действительно хотите удалить весь комплекс?");
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(dialogs.last().defaultAnswer, std::optional<MsgAnswer>(MsgAnswer::No));
        // The new-complex command on "free" asks before it empties it.
        dialogs.expectMessage(MsgAnswer::No, "Комплекс не сохранен, данные будут утеряны.\nПродолжить?");
        child<QAction>(*w, "N7")->trigger();
        QCOMPARE(dialogs.last().defaultAnswer, std::optional<MsgAnswer>(MsgAnswer::No));
        QCOMPARE(shell.complex, QStringLiteral("free"));
        QCOMPARE(count(shell, "SELECT count(*) FROM COMPLEX"), 0);
        QCOMPARE(count(shell, "SELECT count(*) FROM PRICE"), 0);
        QCOMPARE(itemByTag(ins, QStringLiteral("Ptree")), -1);
        QCOMPARE(shell.menuRebuilds, 2);
        QVERIFY(dialogs.allUsed());
    }

    void reportIsWrittenAndOpened()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::OreMine, 2);
        exec(shell.database(), "UPDATE FABS_ID SET SECTORS_BUY = '1;7;2;' WHERE ID = ?", {int(fx::OreMine)});
        // A profile without a Documents folder yet still gets its report.
        QVERIFY(QDir(documentsDir()).removeRecursively());
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        QTest::keyClick(gridComplex(*w), Qt::Key_R, Qt::ShiftModifier);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

        const QString path = joinPath(documentsDir(), QStringLiteral("X3report.txt"));
        QCOMPARE(catcher.opened, QUrl::fromLocalFile(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.startsWith(QStringLiteral("Новый комплекс\r\n \r\nФабрики конечных продуктов\r\n")));
        QVERIFY(text.contains(QStringLiteral("    1x Аргон Рудная шахта M\r\n\tАстероид: 26\r\n"
                                             "    \tСектора для покупки: Аргон Прайм, Тёмный сектор\r\n"
                                             "\tЦена: 500кр.\r\n\r\n")));
        QVERIFY(text.contains(QStringLiteral("   Руда \r\n      Производст.(шт/час): ")));
        QVERIFY(!text.contains(QLatin1Char('\n') + QStringLiteral("\n")));
    }

    // The whole report of a wheat farm and three ore mines shown as one group, with
    // yields 26, 30 and 45. Per hour: wheat 10 per 120 s = 300 at 30 Cr = 9 000; ore
    // 3 × 24 per 69 s = 3 756.52 at 50 Cr = 187 826.09; energy bought, 30 per 120 s
    // and 3 × 144 per 69 s = 900 + 22 539.13 = 23 439.13 at 1 Cr. Four stations cost
    // 1 000 + 3 × 500, three hubs 3 × 900: 5 200 Cr paid back by 173 386.96 Cr an hour
    // in 0.029991 hours, 1 minute 47.97 seconds.
    void reportOfGroupedMines()
    {
        FakeShell shell;
        openFixture(shell);
        exec(shell.database(), "UPDATE FABS_ID SET SECTORS_BUY = '1;2;' WHERE ID = ?", {int(fx::WheatFarm)});
        exec(shell.database(), "UPDATE FABS_ID SET SECTORS_BUY = '2;9;' WHERE ID = ?", {int(fx::OreMine)});
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::WheatFarm, 1);
        addByCatalogue(*w, fx::OreMine, 3);
        QSqlQuery mines = exec(shell.database(), "SELECT ID FROM COMPLEX WHERE ID_FABS = ? ORDER BY ID",
                               {int(fx::OreMine)});
        for (const int yield : {26, 30, 45}) {
            QVERIFY(mines.next());
            exec(shell.database(), "UPDATE COMPLEX SET ASTEROID = ? WHERE ID = ?", {yield, mines.value(0)});
        }
        exec(shell.database(), "UPDATE PRICE SET PRICE_WARE = 1 WHERE ID_WARE = 2013");
        w->activated();
        QTest::keyClick(gridComplex(*w), Qt::Key_G, Qt::ShiftModifier);
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        QTest::keyClick(gridComplex(*w), Qt::Key_R, Qt::ShiftModifier);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

        QFile file(joinPath(documentsDir(), QStringLiteral("X3report.txt")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        const QStringList expected{
            "Новый комплекс",
            " ",
            "Фабрики конечных продуктов",
            "    1x Аргон Пшеничная ферма M",
            "    \tСектора для покупки: Аргон Прайм, Тёмный сектор",
            "\tЦена: 1000кр.",
            "",
            "    3x Рудная шахта M",
            "    \tАстероиды: 26, 30, 45.",
            "    \tСектора для покупки: Тёмный сектор",
            "\tЦена: 500кр.",
            "",
            " ",
            " ",
            "Конечные продукты ",
            "   Пшеница ",
            "      Производст.(шт/час): " + money(300) + " ",
            "      Доходы(кр/час): " + money(9000) + " ",
            "   Руда ",
            "      Производст.(шт/час): " + money(3756.52) + " ",
            "      Доходы(кр/час): " + money(187826.09) + " ",
            " ",
            "Ресурсы комплекса ",
            "   Энергетические элементы ",
            "      Поторебл.(шт/час): " + money(23439.13) + " ",
            "      Расходы(кр/час): " + money(23439.13) + " ",
            " ",
            "Прибыльность комплекса ",
            "   Доходы: " + money(196826.09) + " кр/час ",
            "   Расходы: " + money(23439.13) + " кр/час ",
            "   Прибыль: " + money(173386.96) + " кр/час ",
            " ",
            "Расходы на строительство ",
            "   Стоимость фабрик (4 шт.): " + money(2500) + " кр. ",
            "   Стоимость сб. узлов (3 шт.): " + money(2700) + " кр. ",
            "   Общие затраты: " + money(5200) + " кр. ",
            "   Время окупаемости: 00:01:47 час. ",
            "",
        };
        QCOMPARE(lines, expected);
    }

    // The report is written from the models the grids show, not read back from
    // their cells.
    void reportComesFromTheModels()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::WheatFarm, 1);
        ui::Grid *economics = gridPrice(*w);
        const int wheat = rowWith(economics, 2, "Пшеница");
        economics->setCellColor(2, wheat, ui::headerGrey());
        economics->setCellText(3, wheat, QStringLiteral("painted over"));
        ui::Grid *stations = gridComplex(*w);
        stations->setCellText(3, rowWith(stations, 3, "1x"), QStringLiteral("painted over"));
        const QString text = writeReport(*w);
        QVERIFY(!text.contains(QStringLiteral("painted over")));
        QVERIFY(text.contains(QStringLiteral("    1x Аргон Пшеничная ферма M\r\n")));
        QVERIFY(text.contains(QStringLiteral("   Пшеница \r\n      Производст.(шт/час): ") + money(300)));
    }

    // Written, but no program opens it (the offscreen platform opens nothing):
    // a box says so.
    void reportWithoutViewerSaysSo()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::WheatFarm, 1);
        ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, QStringLiteral("Отчет записан, но не открывается"));
        QTest::keyClick(gridComplex(*w), Qt::Key_R, Qt::ShiftModifier);
        QVERIFY(dialogs.allUsed());
        const QString path = joinPath(documentsDir(), QStringLiteral("X3report.txt"));
        QVERIFY(dialogs.last().text.contains(QDir::toNativeSeparators(path)));
        QCOMPARE(dialogs.last().icon, MsgIcon::Warning);
        QVERIFY(QFileInfo(path).size() > 0);
    }

    // A report that can't be written shows the error box and opens nothing; on a
    // full disk an older report stays as it was.
    void reportThatCannotBeWritten_data()
    {
        QTest::addColumn<int>("fault");
        // Why, in the interface language: not only the system's words in the details.
        QTest::addColumn<QString>("cause");
        QTest::newRow("a folder where the report goes")
            << int(ReportFault::FolderInTheWay) << QStringLiteral("На месте файла находится папка.");
        QTest::newRow("a file where the Documents folder goes")
            << int(ReportFault::DocumentsIsAFile)
            << QStringLiteral("На месте его папки или папки на пути к нему находится файл.");
        QTest::newRow("a full disk") << int(ReportFault::DiskFull) << QStringLiteral("Диск заполнен.");
        QTest::newRow("a folder that may not be written")
            << int(ReportFault::FolderReadOnly) << QStringLiteral("Нет прав на запись файла или его папки.");
        const QString readOnlyDisk = QStringLiteral("Диск, на котором он лежит, доступен только для чтения.");
        QTest::newRow("Documents on a read-only disk") << int(ReportFault::ReadOnlyDisk) << readOnlyDisk;
        // The box names the file the link leads to: the link's own folder takes files.
        QTest::newRow("a link into a folder that may not be written")
            << int(ReportFault::LinkToLockedFolder)
            << QStringLiteral("Нет прав на запись файла или его папки.");
        QTest::newRow("a link onto a read-only disk") << int(ReportFault::LinkToReadOnlyDisk) << readOnlyDisk;
        // Why the folder can't be made, not that it is missing.
        QTest::newRow("a Documents folder that may not be made")
            << int(ReportFault::DocumentsNotMade)
            << QStringLiteral("Нет прав на запись файла или его папки.");
        // Left as it is, and said as the loop it is.
        QTest::newRow("a link in a loop") << int(ReportFault::LinkInALoop)
                                          << QStringLiteral("Файл — символическая ссылка, замкнутая в петлю");
    }
    void reportThatCannotBeWritten()
    {
        QFETCH(int, fault);
        QFETCH(QString, cause);
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        addByCatalogue(*w, fx::WheatFarm, 1);
        const QString documents = documentsDir();
        const QString path = joinPath(documents, QStringLiteral("X3report.txt"));
        const QByteArray olderReport("an older report\r\n");
        // Whatever a row before left in its place.
        QFile::remove(documents);
        QVERIFY(QDir(documents).removeRecursively());
        const bool linked =
            fault == int(ReportFault::LinkToLockedFolder) || fault == int(ReportFault::LinkToReadOnlyDisk);
        // The folder that can't be written, and the file refused in it.
        QString locked = documents;
        QString refused = path;
        if (linked) {
            locked = QFileInfo(fx::freshDir(fx::uniqueName("reports"))).canonicalFilePath();
            refused = locked + "/X3report.txt";
            QVERIFY(QDir().mkpath(documents) && QFile::link(refused, path));
            QFile file(refused);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(olderReport) == olderReport.size());
        } else if (fault == int(ReportFault::DocumentsNotMade)) {
            locked = QFileInfo(documents).absolutePath();
        } else if (fault == int(ReportFault::LinkInALoop)) {
            QVERIFY(QDir().mkpath(documents) && QFile::link("loopb", path) &&
                    QFile::link("X3report.txt", joinPath(documents, "loopb")));
        } else if (fault == int(ReportFault::DocumentsIsAFile)) {
            QFile file(documents);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (fault == int(ReportFault::FolderInTheWay)) {
            QVERIFY(QDir().mkpath(path));
        } else {
            QVERIFY(QDir().mkpath(documents));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(olderReport) == olderReport.size());
        }
        const QFile::Permissions documentsPermissions = QFile::permissions(locked);
        const auto writableAgain = qScopeGuard([&] { QFile::setPermissions(locked, documentsPermissions); });
        const bool permissions = fault == int(ReportFault::FolderReadOnly) ||
                                 fault == int(ReportFault::LinkToLockedFolder) ||
                                 fault == int(ReportFault::DocumentsNotMade);
        if (permissions)
            QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        std::optional<fx::ReadOnlyMount> mount;
        if (fault == int(ReportFault::ReadOnlyDisk) || fault == int(ReportFault::LinkToReadOnlyDisk)) {
            mount.emplace(locked);
            if (!mount->holds())
                QSKIP("No disk can be mounted read-only here (that needs root).");
        }
        ScriptedDialogs dialogs;
        dialogs.expectMessage(MsgAnswer::Ok, QStringLiteral("Не удалось записать отчет:"));
        QUrl opened;
        if (fault == int(ReportFault::DiskFull)) {
            const fx::FileSizeLimit full(olderReport.size());
            QVERIFY(full.holds());
            writeReport(*w, &opened);
        } else if (permissions) {
            const fx::HeldToPermissions held;
            QVERIFY(held.holds());
            writeReport(*w, &opened);
        } else {
            writeReport(*w, &opened);
        }
        mount.reset();
        QFile::setPermissions(locked, documentsPermissions);
        QVERIFY(dialogs.allUsed());
        QVERIFY2(dialogs.last().text.contains(cause), qPrintable(dialogs.last().text));
        if (fault == int(ReportFault::DocumentsNotMade)) {
            QVERIFY(!QFileInfo::exists(documents));
        } else if (fault == int(ReportFault::LinkInALoop)) {
            QCOMPARE(QDir(documents).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                               QDir::NoDotAndDotDot),
                     QStringList({"loopb", "X3report.txt"}));
            QVERIFY(QFileInfo(path).isSymLink());
        } else if (fault != int(ReportFault::FolderInTheWay) && fault != int(ReportFault::DocumentsIsAFile)) {
            QFile file(refused);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), olderReport);
            QCOMPARE(QDir(locked).entryList(QDir::Files | QDir::Hidden), QStringList{"X3report.txt"});
            QVERIFY(!dialogs.last().details.isEmpty());
        }
        QCOMPARE(dialogs.last().icon, MsgIcon::Error);
        QCOMPARE(dialogs.last().caption, QStringLiteral("Ошибка!"));
        // The file that could not be written, named on a line of its own.
        QVERIFY2(dialogs.last().text.contains("\n" + QDir::toNativeSeparators(refused) + "\n"),
                 qPrintable(dialogs.last().text));
        if (linked)
            QVERIFY(QFileInfo(path).isSymLink());
        QVERIFY(opened.isEmpty());
        QFile::remove(documents);
        QVERIFY(QDir(documents).removeRecursively());
        QVERIFY(QDir().mkpath(documents));
    }

    // Complexes another program saved in the file show at the next activation.
    void savedComplexesOfAnotherProgramShow()
    {
        FakeShell shell;
        openFixture(shell);
        auto w = openWindow(shell);
        ui::Inspector *fabs = inspector(*w, "InsFabs");
        QCOMPARE(itemByTag(fabs, QStringLiteral("Ptree")), -1);
        {
            QSqlDatabase other =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(shell.db.filePath());
            QVERIFY(other.open());
            exec(other, "INSERT INTO COMPLEX (ID_FABS, NAME_FABS, CICL, COL_VO_FABRIC, COMPLEX_NAME) "
                        "VALUES (10, 'x', '00:01:00', 1, 'Elsewhere')");
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        w->activated();
        QVERIFY(itemByCaption(fabs, QStringLiteral("Elsewhere")) > itemByTag(fabs, QStringLiteral("Ptree")));
    }
};

KORVALT_TEST_MAIN(TestCalcSaving)
#include "tst_calcsaving.moc"

// The real message boxes of the dialog seam, answered by keys as a user would.

#include "base/Database.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace korvalt;

namespace {

// An object whose event handler fails as a window's handler might.
class FailingHandler : public QObject
{
public:
    // Keeps its own copy of the error, so each event can throw it again.
    explicit FailingHandler(DbError error) : m_error(std::move(error)) {}
    // The exception leaves event handling itself. The Application row sends an event here and
    // still expects the error box, so the application's event dispatch must catch the exception.
    bool event(QEvent *) override { throw m_error; }

private:
    DbError m_error;
};

// The three ways a database error reaches the box: a direct showError call, the guarded wrapper,
// and an exception leaving an event handler.
enum class Path { ShowError, Guarded, Application };

} // namespace

// Needed so these types can be QTest data columns.
Q_DECLARE_METATYPE(korvalt::DbCause)
Q_DECLARE_METATYPE(Path)

class TestDialogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void enterOnAQuestion_data()
    {
        QTest::addColumn<bool>("deletes");
        QTest::addColumn<int>("key"); // 0: a click on Yes
        QTest::addColumn<MsgAnswer>("expected");
        // For a delete question, Enter, keypad Enter and Escape all answer No; Yes needs an
        // explicit click.
        QTest::newRow("delete, Enter") << true << int(Qt::Key_Return) << MsgAnswer::No;
        QTest::newRow("delete, keypad Enter") << true << int(Qt::Key_Enter) << MsgAnswer::No;
        QTest::newRow("delete, Escape") << true << int(Qt::Key_Escape) << MsgAnswer::No;
        QTest::newRow("delete, Yes clicked") << true << 0 << MsgAnswer::Yes;
        // Questions that delete nothing keep Yes as the first button.
        QTest::newRow("other question, Enter") << false << int(Qt::Key_Return) << MsgAnswer::Yes;
    }
    void enterOnAQuestion()
    {
        QFETCH(bool, deletes);
        QFETCH(int, key);
        QFETCH(MsgAnswer, expected);
        bool answered = false;
        // Runs once the box's own event loop is going, since the question call blocks until it is
        // answered, and finds the box as the active modal widget.
        QTimer::singleShot(0, this, [&answered, key] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            answered = true;
            if (key == 0)
                box->button(QMessageBox::Yes)->click();
            else
                QTest::keyClick(box, Qt::Key(key));
        });
        // Cancel is never an expected answer, so a path that leaves it fails the comparison.
        MsgAnswer answer = MsgAnswer::Cancel;
        // confirmDelete returns a bool, which is mapped to Yes or No so both paths are compared
        // the same way.
        if (deletes)
            answer = dialogs::confirmDelete(nullptr,
                                            QStringLiteral("Вы действительно хотите удалить весь комплекс?"),
                                            QStringLiteral("Внимание!"))
                         ? MsgAnswer::Yes
                         : MsgAnswer::No;
        else
            answer = dialogs::message(nullptr, QStringLiteral("Продолжить?"), QStringLiteral("Внимание!"),
                                      MsgIcon::Warning, MsgButtons::YesNo);
        // Proves the timer found a real message box and answered it, rather than the call
        // returning by itself.
        QVERIFY(answered);
        QCOMPARE(answer, expected);
    }

    // A database failure's box names its common causes in the interface
    // language, whichever way it reaches the box; SQLite's words stay in the details.
    void databaseErrorNamesCause_data()
    {
        QTest::addColumn<DbCause>("cause");
        QTest::addColumn<QString>("language");
        QTest::addColumn<Path>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("busy") << DbCause::Busy << "RUS" << Path::ShowError
                              << "База данных занята другой программой, действие не выполнено. Закройте ту "
                                 "программу и повторите попытку.";
        QTest::newRow("busy, english")
            << DbCause::Busy << "ENG" << Path::ShowError
            << "Another program is using the database; the action was not done. Close that program and try "
               "again.";
        QTest::newRow("read-only") << DbCause::ReadOnly << "RUS" << Path::ShowError
                                   << "Файл базы данных доступен только для чтения, изменения не сохранены.";
        QTest::newRow("disk full") << DbCause::DiskFull << "RUS" << Path::ShowError
                                   << "На диске нет места, изменения не сохранены. Освободите место и "
                                      "повторите попытку.";
        QTest::newRow("disk full, english")
            << DbCause::DiskFull << "ENG" << Path::ShowError
            << "The disk is full; the changes were not saved. Free some space "
               "and try again.";
        QTest::newRow("input/output") << DbCause::IoError << "RUS" << Path::ShowError
                                      << "Ошибка чтения или записи файла базы данных, действие не выполнено.";
        QTest::newRow("damaged") << DbCause::Corrupt << "RUS" << Path::ShowError
                                 << "Файл базы данных повреждён, действие не выполнено. Восстановите базу из "
                                    "архива.";
        QTest::newRow("not a database") << DbCause::NotADatabase << "RUS" << Path::ShowError
                                        << "Файл базы данных повреждён, действие не выполнено. Восстановите "
                                           "базу из архива.";
        QTest::newRow("can't open") << DbCause::CantOpen << "RUS" << Path::ShowError
                                    << "Файл базы данных не открывается, действие не выполнено.";
        // SQLite's LOCKED: with one connection, the program's own statements in
        // conflict. No other program to close.
        const DbCause ownLock = dbCauseOfCode(6);
        QTest::newRow("own statements locked")
            << ownLock << "RUS" << Path::ShowError
            << "Программа ещё выполняла другое действие с базой данных, это действие не выполнено. Закройте "
               "другие окна и повторите попытку.";
        QTest::newRow("own statements locked, english")
            << ownLock << "ENG" << Path::Guarded
            << "The program was still working on the database in another action; this action was not done. "
               "Close the other windows and try again.";
        QTest::newRow("other") << DbCause::Other << "RUS" << Path::ShowError
                               << "Ошибка базы данных: действие не выполнено.";
        // Same cause and text as the busy row, but reached through guarded here and through the
        // application's handler in the next row.
        QTest::newRow("window handler") << DbCause::Busy << "RUS" << Path::Guarded
                                        << "База данных занята другой программой, действие не выполнено. "
                                           "Закройте ту программу и повторите попытку.";
        QTest::newRow("application's catch-all")
            << DbCause::DiskFull << "ENG" << Path::Application
            << "The disk is full; the changes were not saved. Free some space and try again.";
    }
    void databaseErrorNamesCause()
    {
        QFETCH(DbCause, cause);
        QFETCH(QString, language);
        QFETCH(Path, path);
        QFETCH(QString, expected);
        // Set before the box text is built, and reset to RUS before any check can fail, so later
        // rows start in Russian.
        dialogs::setInterfaceLanguage(language);
        // The raw SQLite text and the statement go into the error's message; the test expects them
        // in the box's details, not in its text.
        const DbError error(QStringLiteral("database is locked\nUPDATE COMPLEX SET SHTUK = ?"), cause);
        // Message boxes are recorded and answered Ok from the script instead of being shown;
        // allUsed then confirms the expected box was requested.
        test::ScriptedDialogs scripted;
        scripted.expectMessage(MsgAnswer::Ok, expected);
        switch (path) {
        case Path::ShowError:
            dialogs::showError(nullptr, error);
            break;
        case Path::Guarded:
            // guarded runs the lambda and must turn the thrown DbError into the error box.
            guarded(nullptr, [&error] { throw error; });
            break;
        case Path::Application: {
            FailingHandler handler(error);
            QEvent event(QEvent::User);
            // sendEvent delivers at once, so the box is recorded before the checks below.
            QCoreApplication::sendEvent(&handler, &event);
            break;
        }
        }
        dialogs::setInterfaceLanguage(QStringLiteral("RUS"));
        QVERIFY(scripted.allUsed());
        QCOMPARE(scripted.last().text, expected);
        QCOMPARE(scripted.last().icon, MsgIcon::Error);
        QCOMPARE(scripted.last().details, error.message());
    }
};

KORVALT_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"

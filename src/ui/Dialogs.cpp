/*
 * Routes every message box, file chooser and text prompt through one replaceable DialogHandler,
 * which by default is a set of Qt dialogs. It also builds the error and settings-failure messages
 * in the interface language. Each call first holds back the pressed key, then goes to the handler
 * given to setHandler or, when none is set, to the Qt dialogs. Error sentences come from the
 * language file's MDI_START section by key, and the exception's own words or the system error text
 * become the box's details. The interface language is one shared string, and setInterfaceLanguage
 * changes it for all later boxes.
 */
#include "ui/Dialogs.h"

#include "base/Database.h"
#include "base/Game.h"
#include "base/LanguageFile.h"
#include "base/Settings.h"
#include "ui/PressKey.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include <cerrno>
#include <cstring>

namespace korvalt {

namespace {

// A box shown inside a busy step would otherwise keep the wait cursor.
class NormalCursorWhileShown
{
public:
    // Only a scope that already has an override cursor gets the arrow; because the arrow is pushed
    // on top, the destructor's restore brings back the wait cursor beneath it.
    NormalCursorWhileShown() : m_busy(QApplication::overrideCursor() != nullptr)
    {
        if (m_busy)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~NormalCursorWhileShown()
    {
        if (m_busy)
            QApplication::restoreOverrideCursor();
    }
    NormalCursorWhileShown(const NormalCursorWhileShown &) = delete;
    NormalCursorWhileShown &operator=(const NormalCursorWhileShown &) = delete;

private:
    // Records whether an arrow was pushed, so the destructor pops only what the constructor
    // pushed.
    bool m_busy;
};

QMessageBox::StandardButton standardButton(MsgAnswer answer)
{
    switch (answer) {
    case MsgAnswer::Ok:
        return QMessageBox::Ok;
    case MsgAnswer::Cancel:
        return QMessageBox::Cancel;
    case MsgAnswer::Yes:
        return QMessageBox::Yes;
    case MsgAnswer::No:
        break;
    }
    // No, and any value outside the listed answers, ends here.
    return QMessageBox::No;
}

class QtDialogs final : public DialogHandler
{
public:
    MsgAnswer message(QWidget *parent, const MessageRequest &request) override
    {
        const NormalCursorWhileShown cursor;
        QMessageBox box(parent);
        box.setText(request.text);
        box.setWindowTitle(request.caption);
        if (!request.details.isEmpty())
            box.setDetailedText(request.details);
        switch (request.icon) {
        case MsgIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MsgIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MsgIcon::None:
            break;
        }
        switch (request.buttons) {
        case MsgButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MsgButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MsgButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        if (request.defaultAnswer) {
            const QMessageBox::StandardButton button = standardButton(*request.defaultAnswer);
            box.setDefaultButton(button);
            // The default answer is also the escape answer, so Esc or closing the box returns it;
            // confirmDelete relies on this to make dismissing mean No.
            box.setEscapeButton(button);
        }
        switch (box.exec()) {
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        case QMessageBox::Cancel:
            return MsgAnswer::Cancel;
        default:
            // Any other result counts as Ok for Ok and OkCancel boxes, and as Cancel for the
            // Yes/No kinds.
            return request.buttons == MsgButtons::Ok         ? MsgAnswer::Ok
                   : request.buttons == MsgButtons::OkCancel ? MsgAnswer::Ok
                                                             : MsgAnswer::Cancel;
        }
    }

    QString openFileName(QWidget *parent, const FileRequest &request) override
    {
        const NormalCursorWhileShown cursor;
        // The user cancelling gives an empty string.
        return QFileDialog::getOpenFileName(parent, request.caption, request.directory, request.filter);
    }

    std::optional<QString> inputText(QWidget *parent, const InputRequest &request) override
    {
        const NormalCursorWhileShown cursor;
        bool ok = false;
        const QString text = QInputDialog::getText(parent, request.caption, request.prompt, QLineEdit::Normal,
                                                   request.initialText, &ok);
        // Cancel gives nullopt, which callers can tell apart from an accepted empty text.
        if (!ok)
            return std::nullopt;
        return text;
    }
};

QtDialogs &realDialogs()
{
    // Created on first use and kept for the life of the program.
    static QtDialogs dialogs;
    return dialogs;
}

DialogHandler *&currentHandler()
{
    // Null means no handler is set, so handler() falls back to the Qt dialogs.
    static DialogHandler *handler = nullptr;
    return handler;
}

// Every box and dialog comes here: a key that brought one is not retried by its repeats.
DialogHandler &handler()
{
    // Runs before every dialog, whichever handler then shows it.
    ui::holdBackPressedKey();
    DialogHandler *h = currentHandler();
    return h ? *h : realDialogs();
}

QString &interfaceLanguage()
{
    // Starts as LanguageRussian until setInterfaceLanguage changes it.
    static QString code = LanguageRussian;
    return code;
}

// The sentence of the error box for a database failure: the common causes the
// user can act on are named, the rest is the general database message.
const char *databaseErrorKey(DbCause cause)
{
    // Corrupt and not-a-database share one sentence, as do the three causes of a file that can't
    // be opened; Other falls through to the general database message.
    switch (cause) {
    case DbCause::Busy:
        return "msg104";
    case DbCause::OwnLock:
        return "msg112";
    case DbCause::ReadOnly:
        return "msg105";
    case DbCause::DiskFull:
        return "msg106";
    case DbCause::IoError:
        return "msg107";
    case DbCause::Corrupt:
    case DbCause::NotADatabase:
        return "msg108";
    case DbCause::Missing:
    case DbCause::NotAFile:
    case DbCause::CantOpen:
        return "msg109";
    case DbCause::Other:
        break;
    }
    return "msg101";
}

void showErrorBox(QWidget *parent, const QString &text, const QString &details)
{
    // Every error box takes the application name as its caption and has an Ok button and no
    // default answer.
    handler().message(parent, MessageRequest{text, QApplication::applicationName(), MsgIcon::Error,
                                             MsgButtons::Ok, details, std::nullopt});
}

} // namespace

namespace dialogs {

MsgAnswer message(QWidget *parent, const QString &text, const QString &caption, MsgIcon icon,
                  MsgButtons buttons, const QString &details)
{
    return handler().message(parent, MessageRequest{text, caption, icon, buttons, details, std::nullopt});
}

bool confirmDelete(QWidget *parent, const QString &text, const QString &caption, MsgIcon icon)
{
    return handler().message(parent, MessageRequest{text, caption, icon, MsgButtons::YesNo, QString(),
                                                    MsgAnswer::No}) == MsgAnswer::Yes;
}

QString openFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
{
    return handler().openFileName(parent, FileRequest{caption, directory, filter});
}

std::optional<QString> inputText(QWidget *parent, const QString &caption, const QString &prompt,
                                 const QString &initialText)
{
    return handler().inputText(parent, InputRequest{caption, prompt, initialText});
}

void showError(QWidget *parent, const std::exception &error)
{
    const QString languageCode = interfaceLanguage();
    if (const auto *translated = dynamic_cast<const LanguageError *>(&error)) {
        // A LanguageError already carries a translated message, so it goes through the
        // LanguageMessage overload with that message's own details.
        showError(parent, translated->message());
        return;
    }
    // The database's and the libraries' own words are detail, not the message; a
    // stored number too wide to read is named as such wherever it is met.
    const auto *dbError = dynamic_cast<const DbError *>(&error);
    // The too-large check comes first, so an error that is also a DbError still gets that
    // sentence; any other exception gets the general error sentence.
    const char *key = dynamic_cast<const StoredNumberTooLarge *>(&error) ? "msg103"
                      : dbError                                          ? databaseErrorKey(dbError->cause())
                                                                         : "msg102";
    // The text of what() is read as UTF-8 and shown only as the details.
    showErrorBox(parent, LanguageFile(languageCode).text("MDI_START", key), QString::fromUtf8(error.what()));
}

void showError(QWidget *parent, const LanguageMessage &message)
{
    showErrorBox(parent, message.in(interfaceLanguage()), message.details);
}

void showError(QWidget *parent)
{
    showErrorBox(parent, LanguageFile(interfaceLanguage()).text("MDI_START", "msg102"), QString());
}

void finishSettingsSave(QWidget *parent, settings::Save &save)
{
    const settings::WriteFailure failure = save.finish();
    // A save with nothing to report returns without showing a box.
    if (!failure)
        return;
    const LanguageFile lf(interfaceLanguage());
    const QString text = lf.text("MDI_START", "msg130").arg(QDir::toNativeSeparators(failure.path)) +
                         QLatin1Char(' ') + lf.text("MDI_START", writeCauseKey(failure.code));
    // The system error text becomes the details only when there is an error code; code 0 leaves
    // the details empty.
    const QString details =
        failure.code != 0 ? QString::fromLocal8Bit(std::strerror(failure.code)) : QString();
    message(parent, text, lf.text("MDI_START", "msg004"), MsgIcon::Error, MsgButtons::Ok, details);
}

void saySettingsLoop(QWidget *parent, const QString &languageCode)
{
    // Takes the language as an argument instead of reading the shared interface language.
    const LanguageFile lf(languageCode);
    const QString text = twoLines(lf.text("MDI_START", "msg150"), lf.text("MDI_START", "msg151")) +
                         QStringLiteral("\n\n") +
                         lf.text("MDI_START", "msg030").arg(QDir::toNativeSeparators(settings::filePath()));
    // The details carry the system's text for ELOOP, the too-many-levels-of-symbolic-links error.
    message(parent, text, lf.text("MDI_START", "txt021"), MsgIcon::Warning, MsgButtons::Ok,
            QString::fromLocal8Bit(std::strerror(ELOOP)));
}

void setInterfaceLanguage(const QString &languageCode)
{
    interfaceLanguage() = languageCode;
}

DialogHandler *setHandler(DialogHandler *newHandler)
{
    // Returns the handler it replaces so a caller can put it back; passing null returns later
    // calls to the Qt dialogs.
    DialogHandler *previous = currentHandler();
    currentHandler() = newHandler;
    return previous;
}

} // namespace dialogs
} // namespace korvalt

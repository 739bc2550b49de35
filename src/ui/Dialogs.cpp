#include "ui/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace korvalt {

namespace {

// A box shown inside a busy step would otherwise keep the wait cursor.
class NormalCursorWhileShown
{
public:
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
    bool m_busy;
};

class QtDialogs final : public DialogHandler
{
public:
    MsgAnswer message(QWidget *parent, const MessageRequest &request) override
    {
        const NormalCursorWhileShown cursor;
        QMessageBox box(parent);
        box.setText(request.text);
        box.setWindowTitle(request.caption);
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
        switch (box.exec()) {
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        case QMessageBox::Cancel:
            return MsgAnswer::Cancel;
        default:
            return request.buttons == MsgButtons::Ok         ? MsgAnswer::Ok
                   : request.buttons == MsgButtons::OkCancel ? MsgAnswer::Ok
                                                             : MsgAnswer::Cancel;
        }
    }

    QString openFileName(QWidget *parent, const FileRequest &request) override
    {
        const NormalCursorWhileShown cursor;
        return QFileDialog::getOpenFileName(parent, request.caption, request.directory, request.filter);
    }

    std::optional<QString> inputText(QWidget *parent, const InputRequest &request) override
    {
        const NormalCursorWhileShown cursor;
        bool ok = false;
        const QString text = QInputDialog::getText(parent, request.caption, request.prompt, QLineEdit::Normal,
                                                   request.initialText, &ok);
        if (!ok)
            return std::nullopt;
        return text;
    }
};

QtDialogs &realDialogs()
{
    static QtDialogs dialogs;
    return dialogs;
}

DialogHandler *&currentHandler()
{
    static DialogHandler *handler = nullptr;
    return handler;
}

DialogHandler &handler()
{
    DialogHandler *h = currentHandler();
    return h ? *h : realDialogs();
}

} // namespace

namespace dialogs {

MsgAnswer message(QWidget *parent, const QString &text, const QString &caption, MsgIcon icon,
                  MsgButtons buttons)
{
    return handler().message(parent, MessageRequest{text, caption, icon, buttons});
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

void showError(QWidget *parent, const QString &message)
{
    handler().message(
        parent, MessageRequest{message, QApplication::applicationName(), MsgIcon::Error, MsgButtons::Ok});
}

DialogHandler *setHandler(DialogHandler *newHandler)
{
    DialogHandler *previous = currentHandler();
    currentHandler() = newHandler;
    return previous;
}

} // namespace dialogs
} // namespace korvalt

#pragma once

#include "ui/Dialogs.h"

#include <QList>
#include <QString>

namespace korvalt::test {

// Answers message boxes and file dialogs from a queue while it lives. A box that
// was not expected fails the running test and is answered Cancel/No.
class ScriptedDialogs : public DialogHandler
{
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // The next message box gets this answer. textPart, when given, must occur in its text
    // or in its details.
    ScriptedDialogs &expectMessage(MsgAnswer answer, const QString &textPart = QString());
    // The next file dialog returns this path ("" = cancelled).
    ScriptedDialogs &expectFile(const QString &path);
    // The next input box returns this text (no value = cancelled).
    ScriptedDialogs &expectInput(const std::optional<QString> &text);

    // Every box shown so far, in order.
    const QList<MessageRequest> &shown() const { return m_shown; }
    const MessageRequest &last() const { return m_shown.last(); }
    const QList<FileRequest> &fileRequests() const { return m_fileRequests; }
    // True when every queued answer was used.
    bool allUsed() const { return m_answers.isEmpty() && m_files.isEmpty() && m_inputs.isEmpty(); }
    void clear();

    MsgAnswer message(QWidget *parent, const MessageRequest &request) override;
    QString openFileName(QWidget *parent, const FileRequest &request) override;
    std::optional<QString> inputText(QWidget *parent, const InputRequest &request) override;

private:
    struct Expected
    {
        MsgAnswer answer;
        QString textPart;
    };
    QList<Expected> m_answers;
    QList<QString> m_files;
    QList<std::optional<QString>> m_inputs;
    QList<MessageRequest> m_shown;
    QList<FileRequest> m_fileRequests;
    DialogHandler *m_previous = nullptr;
};

} // namespace korvalt::test

/*
 * Stands in for the program's dialogs while it lives, answering each message box, file dialog and
 * input box from its own queue in the order the answers were queued. The constructor installs it
 * as the handler and the destructor puts the earlier one back, so instances must end in the
 * reverse order of their making. Message and file requests are recorded; one with nothing queued
 * fails the running test and gets a cancelling answer.
 */
#include "support/ScriptedDialogs.h"

#include <QTest>

namespace korvalt::test {

ScriptedDialogs::ScriptedDialogs()
{
    // Kept so the destructor can restore it.
    m_previous = dialogs::setHandler(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    dialogs::setHandler(m_previous);
}

ScriptedDialogs &ScriptedDialogs::expectMessage(MsgAnswer answer, const QString &textPart)
{
    m_answers.append(Expected{answer, textPart});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::expectFile(const QString &path)
{
    m_files.append(path);
    return *this;
}

ScriptedDialogs &ScriptedDialogs::expectInput(const std::optional<QString> &text)
{
    m_inputs.append(text);
    return *this;
}

void ScriptedDialogs::clear()
{
    m_answers.clear();
    m_files.clear();
    m_inputs.clear();
    m_shown.clear();
    m_fileRequests.clear();
}

MsgAnswer ScriptedDialogs::message(QWidget *, const MessageRequest &request)
{
    // Recorded before the queue is checked, so an unexpected box still shows in shown().
    m_shown.append(request);
    if (m_answers.isEmpty()) {
        QTest::qFail(
            qPrintable(
                QStringLiteral("Unexpected message box \"%1\": %2").arg(request.caption, request.text)),
            __FILE__, __LINE__);
        // An Ok-only box can answer nothing but Ok; OkCancel gets Cancel, any other set No.
        return request.buttons == MsgButtons::Ok         ? MsgAnswer::Ok
               : request.buttons == MsgButtons::OkCancel ? MsgAnswer::Cancel
                                                         : MsgAnswer::No;
    }
    // First in, first out: expectations must be queued in the order the boxes appear.
    const Expected expected = m_answers.takeFirst();
    // The part may stand in the text or in the technical details beside it.
    if (!expected.textPart.isEmpty() && !request.text.contains(expected.textPart) &&
        !request.details.contains(expected.textPart))
        QTest::qFail(qPrintable(QStringLiteral("Message box \"%1\" does not contain \"%2\"")
                                    .arg(request.text, expected.textPart)),
                     __FILE__, __LINE__);
    return expected.answer;
}

QString ScriptedDialogs::openFileName(QWidget *, const FileRequest &request)
{
    m_fileRequests.append(request);
    if (m_files.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("Unexpected file dialog \"%1\"").arg(request.caption)),
                     __FILE__, __LINE__);
        // The empty path reads as a cancelled dialog.
        return QString();
    }
    return m_files.takeFirst();
}

std::optional<QString> ScriptedDialogs::inputText(QWidget *, const InputRequest &request)
{
    // Input requests are not recorded, only answered.
    if (m_inputs.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("Unexpected input box \"%1\"").arg(request.caption)), __FILE__,
                     __LINE__);
        return std::nullopt;
    }
    return m_inputs.takeFirst();
}

} // namespace korvalt::test

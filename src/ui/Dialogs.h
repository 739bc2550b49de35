#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace korvalt {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct MessageRequest
{
    QString text;
    QString caption;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
};

struct FileRequest
{
    QString caption;
    QString directory;
    QString filter; // Qt form: "Zip archives (*.zip)"
};

struct InputRequest
{
    QString caption;
    QString prompt;
    QString initialText;
};

// Answers every box and file dialog. The real one shows Qt dialogs; tests install
// one that answers from a queue and fails on a box it did not expect.
class DialogHandler
{
public:
    virtual ~DialogHandler() = default;
    virtual MsgAnswer message(QWidget *parent, const MessageRequest &request) = 0;
    // Empty text when cancelled.
    virtual QString openFileName(QWidget *parent, const FileRequest &request) = 0;
    // No value when cancelled.
    virtual std::optional<QString> inputText(QWidget *parent, const InputRequest &request) = 0;
};

// The one seam through which every window shows message boxes and file dialogs.
namespace dialogs {

MsgAnswer message(QWidget *parent, const QString &text, const QString &caption, MsgIcon icon,
                  MsgButtons buttons = MsgButtons::Ok);
QString openFileName(QWidget *parent, const QString &caption, const QString &directory,
                     const QString &filter);
std::optional<QString> inputText(QWidget *parent, const QString &caption, const QString &prompt,
                                 const QString &initialText = QString());

// The application's error box for failures nobody expected.
void showError(QWidget *parent, const QString &message);

// Replaces the handler (tests); nullptr restores the real dialogs. Returns the previous one.
DialogHandler *setHandler(DialogHandler *handler);

} // namespace dialogs
} // namespace korvalt

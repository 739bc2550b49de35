#pragma once

#include <QString>

#include <exception>
#include <optional>

class QWidget;

namespace korvalt {

struct LanguageMessage;

namespace settings {
class Save;
}

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct MessageRequest
{
    QString text;
    QString caption;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    QString details; // technical detail, behind the box's details button; empty: none
    // What Enter answers; none: the first button.
    std::optional<MsgAnswer> defaultAnswer;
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
                  MsgButtons buttons = MsgButtons::Ok, const QString &details = QString());
// The question before anything is deleted: Yes and No, and No is what Enter
// (or Escape) answers, so a slip deletes nothing. True only on Yes.
bool confirmDelete(QWidget *parent, const QString &text, const QString &caption,
                   MsgIcon icon = MsgIcon::Warning);
QString openFileName(QWidget *parent, const QString &caption, const QString &directory,
                     const QString &filter);
std::optional<QString> inputText(QWidget *parent, const QString &caption, const QString &prompt,
                                 const QString &initialText = QString());

// The application's error box for a failure that ended an operation: the
// message of a LanguageError in the interface language; for a database failure
// its cause (a lock, a read-only file, a full disk, a damaged file ...) or a
// general message; the exception's own words in the details.
void showError(QWidget *parent, const std::exception &error);
// The same general message for a failure that carries nothing.
void showError(QWidget *parent);
// The error box with a message of the language files in the interface language.
void showError(QWidget *parent, const LanguageMessage &message);

// Finishes a save of the settings and says, in the interface language, when
// it failed: the file and why, the system's words in the details. Nothing for
// a save that did not fail or that lies within another save, which says it
// once for both.
void finishSettingsSave(QWidget *parent, settings::Save &save);

// The start's box for a settings file the system refuses for links in a loop
// (settings::checkFileAtStart): left as it is, the settings are the defaults
// and are not saved; the file named, in the language given.
void saySettingsLoop(QWidget *parent, const QString &languageCode);

// The interface language of the error box's texts ("RUS" until set).
void setInterfaceLanguage(const QString &languageCode);

// Replaces the handler (tests); nullptr restores the real dialogs. Returns the previous one.
DialogHandler *setHandler(DialogHandler *handler);

} // namespace dialogs
} // namespace korvalt

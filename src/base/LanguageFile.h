#pragma once

#include "base/IniFile.h"

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <string>
#include <utility>

namespace korvalt {

// "language/english.lng" for exactly "ENG", "language/russian.lng" otherwise;
// relative to the program folder.
QString GetLanguageFile(const QString &languageCode);

// The texts of one interface language. A key missing from the language file on
// disk (or the whole file) gives the text of the Russian file built into the
// program, the one copy of the Russian texts. The file on disk is parsed once
// and read again only when it changes, so an edited file shows at the next display.
class LanguageFile
{
public:
    explicit LanguageFile(const QString &languageCode);

    // Empty only for a key neither file holds (a test keeps every key in use in both).
    QString text(const char *section, const char *key) const;
    // A number; the built-in file's, then defaultValue, when the file on disk has none.
    int integer(const char *section, const char *key, int defaultValue) const;

    // The built-in Russian text, whatever the language: for a caption the layout
    // shows before the window reads its texts.
    static QString builtIn(const char *section, const char *key);

private:
    IniFile m_file;
};

// A text shown alike in every interface language (the About window, the
// "Language" menu's items, the editors' OK caption), never read from a
// language file. Its section names the window; an unknown key gives empty text.
QString fixedText(const char *section, const char *key);

// Two texts of a message box shown on two lines.
QString twoLines(const QString &first, const QString &second);

// The sentence of [MDI_START] that says why a file could not be written, for
// the system's error number of the write (errno; 0: a value the file refused):
// no permission, a read-only disk, a full disk, a missing folder, a folder in
// the file's place, a file in its folder's place, or the system's refusal the
// details tell.
const char *writeCauseKey(int code);
// That sentence in the language.
QString writeCauseText(const QString &languageCode, int code);

// A message of the language files to be shown later in the interface language:
// its key, the sentences of its section that follow it, the values of its %1,
// %2 ... %9, and technical detail (the database's or a library's own words) for
// the details part of the box, never its text.
struct LanguageMessage
{
    LanguageMessage() = default;
    LanguageMessage(const char *section, const char *key, QStringList args = {}, QString details = {})
        : section(section), key(key), args(std::move(args)), details(std::move(details))
    {
    }

    const char *section = nullptr;
    const char *key = nullptr;
    QStringList args;
    QString details;
    // Whole sentences after the key's text, each after a blank, so that a message
    // says only what holds in its case without a key for every combination.
    QList<const char *> followedBy;

    bool isEmpty() const { return key == nullptr; }
    QString in(const QString &languageCode) const;
    // In the built-in Russian texts, with the details on a line of their own.
    QString builtInText() const;
};

// Mixed into an exception whose message the user reads in the interface language.
class LanguageError
{
public:
    explicit LanguageError(LanguageMessage message) : m_message(std::move(message)) {}
    virtual ~LanguageError() = default;
    const LanguageMessage &message() const { return m_message; }

private:
    LanguageMessage m_message;
};

// An exception of type Base (DbError, std::overflow_error ...) that reaches the
// error box as a message in the interface language; what() gives the Russian text.
template <class Base> class Translated : public Base, public LanguageError
{
public:
    explicit Translated(LanguageMessage message)
        : Base(WhatText{message.builtInText()}), LanguageError(std::move(message))
    {
    }

private:
    // Builds bases that take a QString as well as those that take a std::string.
    struct WhatText
    {
        QString text;
        operator QString() const { return text; }
        operator std::string() const { return text.toStdString(); }
    };
};

} // namespace korvalt

#pragma once

// Small helpers shared by the planner window's files: its language texts and the
// busy cursor.

#include "base/LanguageFile.h"

#include <QString>

namespace korvalt::calc {

// The built-in Russian text of a key of the planner's language section [frmCalc]:
// the captions of the window's layout before it reads its texts.
inline QString defaultText(const char *key)
{
    return LanguageFile::builtIn("frmCalc", key);
}

// The planner's texts in one interface language, read from its language file
// for the operation in hand.
class Texts
{
public:
    explicit Texts(const QString &languageCode) : m_file(languageCode) {}
    QString operator()(const char *key) const { return m_file.text("frmCalc", key); }
    int integer(const char *key, int defaultValue) const
    {
        return m_file.integer("frmCalc", key, defaultValue);
    }

private:
    LanguageFile m_file;
};

// The busy cursor for the life of a scope, restored however the scope ends.
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace korvalt::calc

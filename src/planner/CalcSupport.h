#pragma once

// Small helpers shared by the planner window's files: its language texts with
// their Russian defaults, and the busy cursor.

#include "base/LanguageFile.h"

#include <QString>

namespace korvalt::calc {

// The Russian default of a key of the planner's language section [frmCalc];
// an empty text for a key the planner does not know.
QString defaultText(const char *key);

// The planner's texts in one interface language, read from its language file
// for the operation in hand (a missing file or key gives the Russian default).
class Texts
{
public:
    explicit Texts(const QString &languageCode) : m_file(languageCode) {}
    QString operator()(const char *key) const { return m_file.text("frmCalc", key, defaultText(key)); }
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

#pragma once

#include "base/LanguageFile.h"

#include <QString>

#include <cstddef>

// The rules of an editor's save, one table row each: the rule, its message (a key
// of the window's language section, and a second key where the message has a
// second line), the control that gets the focus (its component name) and the
// choices the refusal clears. The store checks the rules; the
// window shows a broken one from its row (EditorWindow::refuse).
//
//     const RuleRow<Rule> Rules[] = {
//         {Rule::Price, {"txt046", nullptr, "txtPrice"}},
//     };
//     refuse(editors::ruleText(Rules, rule));
namespace korvalt::editors {

struct RuleText
{
    const char *key = nullptr;
    const char *key2 = nullptr;
    const char *focus = nullptr; // nullptr: the focus stays where it is
    bool selectText = false;     // the focused edit's text selected
    const char *clear[2] = {nullptr, nullptr};
};

template <typename Rule> struct RuleRow
{
    Rule rule;
    RuleText text;
};

// The row of a rule; an empty text for a rule without a row (the passing one).
template <typename Rule, std::size_t N> const RuleText &ruleText(const RuleRow<Rule> (&table)[N], Rule rule)
{
    for (const RuleRow<Rule> &row : table) {
        if (row.rule == rule)
            return row.text;
    }
    static const RuleText none;
    return none;
}

// The message of a rule in the interface language, its two lines joined; empty
// for the passing rule.
inline QString ruleMessage(const RuleText &text, const char *section, const QString &languageCode)
{
    if (!text.key)
        return QString();
    const LanguageFile language(languageCode);
    const QString first = language.text(section, text.key);
    if (!text.key2)
        return first;
    return twoLines(first, language.text(section, text.key2));
}

} // namespace korvalt::editors

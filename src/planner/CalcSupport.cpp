/*
 * Supplies the planner window's language texts and creates its inspectors. Texts caches each key's
 * text per activation, while defaultText and integer go to LanguageFile on every call.
 */
#include "planner/CalcSupport.h"

#include "base/LanguageFile.h"
#include "ui/Inspector.h"

namespace korvalt::calc {

QString defaultText(const char *key)
{
    return LanguageFile::builtIn("frmCalc", key);
}

ui::Inspector *plannerInspector(QWidget *window, const char *name, int captionWidth)
{
    // The inspector is parented to the window, which then owns it.
    auto *inspector = new ui::Inspector(window);
    inspector->setObjectName(QLatin1String(name));
    inspector->setCaptionWidth(captionWidth);
    inspector->setCaptionDividerMovable(true);
    return inspector;
}

void Texts::reset(const QString &languageCode)
{
    m_language = languageCode;
    // Clearing the cache makes the next read of every key go back to the language file in the new
    // language.
    m_read.clear();
}

QString Texts::operator()(const char *key) const
{
    const QByteArray name(key);
    const auto known = m_read.constFind(name);
    // A cached result, even an empty one, is returned without reading the file, so each key is
    // read at most once per activation.
    if (known != m_read.cend())
        return *known;
    const QString read = LanguageFile(m_language).text("frmCalc", key);
    m_read.insert(name, read);
    return read;
}

int Texts::integer(const char *key, int defaultValue) const
{
    // Integers are not cached: each call reads the language file again.
    return LanguageFile(m_language).integer("frmCalc", key, defaultValue);
}

} // namespace korvalt::calc

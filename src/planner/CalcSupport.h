#pragma once

// Small helpers shared by the planner window's files: its language texts and its
// inspectors.

#include <QHash>
#include <QString>

class QWidget;

namespace korvalt::ui {
class Inspector;
}

namespace korvalt::calc {

// An inspector of the planner (InsFabs, InsDetals, InsPrice) whose line between
// captions and values the player moves.
ui::Inspector *plannerInspector(QWidget *window, const char *name, int captionWidth);

// The tree column of the complex and economics grids. The grid widens their
// pictures by the keys' mark beside them; the tree's boxes give them those
// pixels, so the other columns keep their room and the two grids line up.
inline constexpr int TreeColumnWidth = 11;

// The built-in Russian text of a key of the planner's language section [frmCalc]:
// the captions of the window's layout before it reads its texts.
QString defaultText(const char *key);

// The planner's texts in one interface language. They are read when the window
// is activated: each key from the language file the first time it is shown after
// that, and kept until the next activation.
class Texts
{
public:
    explicit Texts(const QString &languageCode = QString()) : m_language(languageCode) {}

    // A new activation: what was read is forgotten.
    void reset(const QString &languageCode);
    const QString &languageCode() const { return m_language; }

    QString operator()(const char *key) const;
    int integer(const char *key, int defaultValue) const;

private:
    QString m_language;
    mutable QHash<QByteArray, QString> m_read;
};

} // namespace korvalt::calc

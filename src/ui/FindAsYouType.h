#pragma once

// Find-as-you-type over a list of named rows: the user types the start of a name,
// the first row whose name begins with it (in ascending order of the names, not
// in the grid's order) becomes current, and the box shows the whole name with the
// part not typed selected, so the next letter typed replaces it.
//
//     m_find = new ui::FindAsYouType(txtFind,
//         [this] { return candidates(); },                         // key and name of every row
//         [this](const QString &key) { return selectRowByKey(key.toInt()); }, this);
//     connect(m_find, &ui::FindAsYouType::noMatch, this, [this] {
//         showMessage(...); txtFind->clear();                      // the window's own answer
//     });
//     // Backspace anywhere in the window: m_find->skipNextChange();

#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

class QLineEdit;

namespace korvalt::ui {

struct FindCandidate
{
    QString key;
    QString name;
};

// Of the candidates whose name begins with prefix, the one whose name comes first
// in ascending order of the names; -1 when none does or the prefix is empty.
int findFirstByPrefix(const QVector<FindCandidate> &candidates, const QString &prefix,
                      Qt::CaseSensitivity caseSensitivity = Qt::CaseInsensitive);

class FindAsYouType : public QObject
{
    Q_OBJECT
public:
    using Source = std::function<QVector<FindCandidate>()>;
    // Selects the row with this key; false when no row has it (nothing is completed then).
    using Select = std::function<bool(const QString &key)>;

    FindAsYouType(QLineEdit *box, Source source, Select select, QObject *parent = nullptr);

    // The next change of the box is left alone (Backspace; the box sets it itself for
    // a Backspace typed into it).
    void skipNextChange() { m_skip = true; }
    bool skipPending() const { return m_skip; }
    void setCaseSensitivity(Qt::CaseSensitivity cs) { m_caseSensitivity = cs; }
    // Leaving the box empties it (on by default).
    void setClearOnExit(bool clear) { m_clearOnExit = clear; }

Q_SIGNALS:
    void found(const QString &key);
    // No name begins with the text; the text is kept, the window answers.
    void noMatch(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textChanged(const QString &text);

    QLineEdit *m_box;
    Source m_source;
    Select m_select;
    bool m_skip = false;
    bool m_completing = false;
    bool m_clearOnExit = true;
    Qt::CaseSensitivity m_caseSensitivity = Qt::CaseInsensitive;
};

} // namespace korvalt::ui

/*
 * Completes a line edit's text to a matching name while the user types. Each text change asks the
 * source for candidates and uses findFirstByPrefix to pick the lowest name that starts with the
 * text. The select callback may then refuse the key; otherwise found is emitted and the whole name
 * is written back with the untyped tail selected. m_skip is set by a Backspace seen in the event
 * filter and lets the next change pass untouched. m_completing stops the code's own setText from
 * starting a second search.
 */
#include "ui/FindAsYouType.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace korvalt::ui {

int findFirstByPrefix(const QVector<FindCandidate> &candidates, const QString &prefix,
                      Qt::CaseSensitivity caseSensitivity)
{
    if (prefix.isEmpty())
        return -1;
    int best = -1;
    for (int i = 0; i < candidates.size(); ++i) {
        const QString &name = candidates.at(i).name;
        if (!name.startsWith(prefix, caseSensitivity))
            continue;
        if (best < 0) {
            best = i;
            continue;
        }
        const QString &bestName = candidates.at(best).name;
        // Case-insensitive order decides first, and case-sensitive order only breaks a tie:
        // between "apple" and "Apple", "Apple" wins because 'A' sorts before 'a'.
        int order = QString::compare(name, bestName, Qt::CaseInsensitive);
        if (order == 0)
            order = QString::compare(name, bestName, Qt::CaseSensitive);
        if (order < 0)
            best = i;
    }
    return best;
}

FindAsYouType::FindAsYouType(QLineEdit *box, Source source, Select select, QObject *parent)
    : QObject(parent), m_box(box), m_source(std::move(source)), m_select(std::move(select))
{
    connect(m_box, &QLineEdit::textChanged, this, &FindAsYouType::textChanged);
    m_box->installEventFilter(this);
}

bool FindAsYouType::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace)
            m_skip = true;
        else if (event->type() == QEvent::FocusOut && m_clearOnExit)
            m_box->clear();
    }
    return QObject::eventFilter(watched, event);
}

void FindAsYouType::textChanged(const QString &text)
{
    if (m_skip) {
        m_skip = false;
        return;
    }
    // Empty text never searches, so clearing the box neither emits noMatch nor moves the
    // selection.
    if (text.isEmpty() || m_completing)
        return;
    const QVector<FindCandidate> candidates = m_source ? m_source() : QVector<FindCandidate>();
    const int index = findFirstByPrefix(candidates, text, m_caseSensitivity);
    if (index < 0) {
        Q_EMIT noMatch(text);
        return;
    }
    const FindCandidate match = candidates.at(index);
    if (m_select && !m_select(match.key))
        return;
    Q_EMIT found(match.key);
    // At this point a typed letter has already replaced the old selection, so typed is normally
    // the whole text. Typing "Pa" with "Paris" matching selects "ris", from position 2 for 3
    // characters.
    const int typed = text.size() - m_box->selectedText().size();
    // Setting the whole name would find the same row again: no second pass.
    m_completing = true;
    m_box->setText(match.name);
    m_completing = false;
    m_box->setSelection(typed, int(match.name.size()) - typed);
}

} // namespace korvalt::ui

/*
 * Keeps the sector list and its entry in step. Typing completes a sector name. The entry's button
 * adds the typed name or removes the clicked item, depending on whether its text is "+" or "-". An
 * event filter maps keys onto the button. The button's text is the only mode state: clearEntry,
 * setEditing and a click into the entry set add mode, and a click on a list item sets remove mode.
 * setSectors must come before fill, storedText or typing, because all of them look names up in
 * m_sectors.
 */
#include "editors/production/SectorListField.h"

#include "base/LanguageFile.h"
#include "ui/Dialogs.h"
#include "ui/EditControls.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>

#include <algorithm>

namespace korvalt::sectorlist {

namespace {
const QString AddMode = QStringLiteral("+");
const QString RemoveMode = QStringLiteral("-");
} // namespace

SectorListField::SectorListField(QListWidget *list, ui::ButtonEdit *entry, QWidget *owner, Texts texts,
                                 std::function<QString()> languageCode)
    : QObject(owner), m_list(list), m_entry(entry), m_owner(owner), m_texts(texts),
      m_languageCode(std::move(languageCode))
{
    // Single selection makes currentRow the one item the remove mode takes out.
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_entry->setButtonText(AddMode);
    connect(m_entry, &QLineEdit::textEdited, this, &SectorListField::entryEdited);
    connect(m_entry, &ui::ButtonEdit::buttonClicked, this, &SectorListField::buttonClicked);
    // A click into the entry leaves the hint text in place; buttonClicked rejects it because it is
    // no sector's name.
    connect(m_entry, &ui::ButtonEdit::clicked, this, [this] { m_entry->setButtonText(AddMode); });
    connect(m_list, &QListWidget::itemClicked, this, &SectorListField::listClicked);
    m_entry->installEventFilter(this);
}

QStringList SectorListField::fill(const QString &stored)
{
    // Ids that match no loaded sector are dropped, so storedText after fill can differ from the
    // stored text given.
    const QStringList names = namesOf(stored, m_sectors);
    m_list->clear();
    m_list->addItems(names);
    return names;
}

void SectorListField::clear()
{
    m_list->clear();
}

QString SectorListField::storedText() const
{
    QStringList names;
    for (int i = 0; i < m_list->count(); ++i)
        names << m_list->item(i)->text();
    // Items become ids again through their names; buttonClicked only adds names that match a
    // sector.
    return sectorlist::storedText(names, m_sectors);
}

void SectorListField::setEditing(bool editing)
{
    clearEntry();
    m_entry->setEnabled(editing);
}

void SectorListField::clearEntry()
{
    m_entry->clear();
    m_entry->setButtonText(AddMode);
}

// Example: typing "ar" against "Argon Prime", "ark" and "Aldrin" gives "Argon Prime", because it
// sorts before "ark" when letter case is ignored. For "Ark" against "ark", the case-sensitive
// compare breaks the tie in favour of "Ark".
const Sector *SectorListField::complete(const QVector<Sector> &sectors, const QString &typed)
{
    if (typed.isEmpty())
        return nullptr;
    const Sector *best = nullptr;
    for (const Sector &sector : sectors) {
        if (sector.name.isEmpty() || !sector.name.startsWith(typed, Qt::CaseInsensitive))
            continue;
        if (!best) {
            best = &sector;
            continue;
        }
        int order = QString::compare(sector.name, best->name, Qt::CaseInsensitive);
        if (order == 0)
            order = QString::compare(sector.name, best->name, Qt::CaseSensitive);
        if (order < 0)
            best = &sector;
    }
    return best;
}

bool SectorListField::removeMode() const
{
    return m_entry->buttonText() == RemoveMode;
}

QString SectorListField::text(const char *key) const
{
    return LanguageFile(m_languageCode()).text(m_texts.section, key);
}

void SectorListField::warn(const char *key)
{
    dialogs::message(m_owner, text(key), text(m_texts.captionKey), MsgIcon::Warning, MsgButtons::Ok);
}

void SectorListField::entryEdited(const QString &typedText)
{
    // The hint of the remove mode is no sector name.
    if (removeMode() || typedText.isEmpty())
        return;
    // With no match, the warning is shown and the entry emptied, so the entry never holds text
    // that matches no sector.
    const Sector *sector = complete(m_sectors, typedText);
    if (!sector) {
        warn(m_texts.noSectorKey);
        m_entry->clear();
        return;
    }
    // The part typed stays, the completed rest is selected for the next key to replace.
    const int typed = int(typedText.size() - m_entry->selectedText().size());
    m_entry->setText(sector->name);
    m_entry->setSelection(typed, int(sector->name.size()) - typed);
}

void SectorListField::buttonClicked()
{
    // In remove mode the current item is taken out and deleted, because takeItem gives up the
    // list's ownership. With no current item nothing is removed, but the entry still goes back to
    // add mode.
    if (removeMode()) {
        const int row = m_list->currentRow();
        if (row >= 0)
            delete m_list->takeItem(row);
        clearEntry();
        return;
    }
    const QString entry = m_entry->text();
    // Blank or whitespace-only entries are ignored without a warning.
    if (entry.trimmed().isEmpty())
        return;
    // Duplicates are found by exact text, letter case included.
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->text() == entry) {
            warn(m_texts.duplicateKey);
            m_entry->clear();
            return;
        }
    }
    // Only a sector's own name is listed (not the hint left after a click into the entry).
    const bool known = std::any_of(m_sectors.cbegin(), m_sectors.cend(),
                                   [&entry](const Sector &sector) { return sector.name == entry; });
    if (!known) {
        warn(m_texts.noSectorKey);
        m_entry->clear();
        return;
    }
    m_list->addItem(entry);
    m_entry->clear();
}

void SectorListField::listClicked()
{
    // List clicks switch modes only while editing, that is, while the entry is enabled.
    if (!m_entry->isEnabled())
        return;
    m_entry->setButtonText(RemoveMode);
    m_entry->setText(text(m_texts.hintKey));
    m_entry->selectAll();
}

// The button's key: Insert or Ctrl+Enter presses it (plain Enter saves the form).
bool SectorListField::isButtonKey(const QKeyEvent *event)
{
    const int key = event->key();
    return key == Qt::Key_Insert ||
           ((key == Qt::Key_Return || key == Qt::Key_Enter) && (event->modifiers() & Qt::ControlModifier));
}

bool SectorListField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_entry) {
        // Losing focus empties the entry's text but leaves the button's mode unchanged.
        if (event->type() == QEvent::FocusOut) {
            m_entry->clear();
        } else if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (isButtonKey(key)) {
                // The button takes no focus: the keyboard presses it from the entry.
                buttonClicked();
                return true;
            }
            // In add mode Backspace empties the whole entry; in remove mode it reaches the edit as
            // usual.
            if (key->key() == Qt::Key_Backspace && !removeMode()) {
                // A completed name is taken back whole.
                m_entry->clear();
                return true;
            }
        }
    }
    // Every other event, and every event for other objects, goes on to the normal handling.
    return QObject::eventFilter(watched, event);
}

} // namespace korvalt::sectorlist

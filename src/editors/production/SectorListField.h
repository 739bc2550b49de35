#pragma once

// The "where to buy" field of the factory and mine editors: the list of sectors
// lstSector, the entry txtSector that completes a sector name while it is typed,
// and the entry's button, which adds the entry's sector ("+") or removes the list
// item clicked last ("-"). The button takes no focus; Insert or Ctrl+Enter in the
// entry presses it.
//
//     m_sectors = new SectorListField(lstSector, txtSector, this,
//         {"frmFabs", "txt031", "txt032", "txt033", "txt030"},
//         [this] { return shell().languageCode(); });
//     m_sectors->setSectors(data.sectors);          // at every reload
//     const QStringList names = m_sectors->fill(type.sectors);   // a row shown
//     m_sectors->setEditing(true);                  // with the window's state
//     form.sectorIds = m_sectors->storedText();     // the save

#include "editors/production/SectorList.h"

#include <QObject>

#include <functional>

class QKeyEvent;
class QListWidget;
class QWidget;

namespace korvalt::ui {
class ButtonEdit;
}

namespace korvalt::sectorlist {

class SectorListField : public QObject
{
    Q_OBJECT
public:
    // Keys of the window's language section.
    struct Texts
    {
        const char *section;
        const char *hintKey;      // the remove mode's hint: click to remove the sector
        const char *duplicateKey; // the sector is listed already
        const char *noSectorKey;  // no such sector
        const char *captionKey;   // the boxes' caption
    };

    SectorListField(QListWidget *list, ui::ButtonEdit *entry, QWidget *owner, Texts texts,
                    std::function<QString()> languageCode);

    void setSectors(const QVector<Sector> &sectors) { m_sectors = sectors; }
    const QVector<Sector> &sectors() const { return m_sectors; }

    // The list from a stored text; returns the names listed.
    QStringList fill(const QString &stored);
    void clear();
    // The stored text of the list as it stands.
    QString storedText() const;

    // The window's state changed: the entry is emptied and back in the add mode,
    // and open for typing only while editing.
    void setEditing(bool editing);
    void clearEntry();

    // The entry's completion of a typed text: the sector whose name comes first of
    // those that begin with it (letter case aside); nothing when none does.
    static const Sector *complete(const QVector<Sector> &sectors, const QString &typed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool isButtonKey(const QKeyEvent *event);
    void entryEdited(const QString &text);
    void buttonClicked();
    void listClicked();
    bool removeMode() const;
    QString text(const char *key) const;
    void warn(const char *key);

    QListWidget *m_list;
    ui::ButtonEdit *m_entry;
    QWidget *m_owner;
    Texts m_texts;
    std::function<QString()> m_languageCode;
    QVector<Sector> m_sectors;
};

} // namespace korvalt::sectorlist

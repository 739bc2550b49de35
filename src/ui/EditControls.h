#pragma once

// The editing controls of the editors' editing boxes.
//
//     auto *cbo = new ui::ComboBox(box);            // a drop-down list, read-only
//     cbo->addItem(raceName, raceId);               // each item carries an id
//     cbo->selectText(name);                        // exact; no match: no item chosen
//     cbo->addTrailingEntry(addText);               // an entry without an id, last
//     if (cbo->trailingEntryChosen(addText)) ...
//     connect(cbo, &ui::ComboBox::closeUp, ...);    // every close of the list, after the pick
//
//     auto *txt = new ui::NumberEdit(box);          // digits only; blank shows "0"
//     txt->setMaxDigits(9);                         // typing stops at nine digits
//     txt->setText(stored);                         // shown whole, however wide
//     if (txt->text().isEmpty() || txt->text() == "0") ...   // the raw text
//
//     auto *cycle = new ui::CycleEdit(box);         // mask "##:##:##"
//     cycle->setCycleText("00:05:07");  cycle->seconds();   // 307
//
//     auto *sector = new ui::ButtonEdit(box);       // a "+"/"-" button that never takes the focus
//     connect(sector, &ui::ButtonEdit::buttonClicked, ...);

#include <QComboBox>
#include <QLineEdit>

#include <optional>

class QToolButton;

namespace korvalt::ui {

// A combo box whose items carry an id. Read-only (a drop-down list) unless typing
// is switched on, which keeps the chosen item's text to type over.
class ComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ComboBox(QWidget *parent = nullptr);

    // The id of the chosen item (invalid when none is chosen).
    QVariant currentId() const;
    // Choose the first item with this id / this exact text; none: no item chosen.
    bool selectId(const QVariant &id);
    bool selectText(const QString &text);
    void selectNone() { setCurrentIndex(-1); }

    // An entry without an id at the end of the list, beside the items with ids (an
    // "add a name" or "none" choice): added once, and whether it is the choice.
    void addTrailingEntry(const QString &text);
    bool trailingEntryChosen(const QString &text) const;

    // Typing on: the box becomes editable with the chosen item's text in it, all
    // selected, so the user types over it; off: back to the drop-down list.
    void setTypingAllowed(bool allowed);
    bool typingAllowed() const { return isEditable(); }

    void hidePopup() override;

Q_SIGNALS:
    // The drop-down list closed (with or without a pick); a pick is already applied.
    void closeUp();

private:
    void emitCloseUp();
    bool m_closeUpPending = false;
};

// A whole-number edit over a line edit: digits only (a minus sign when allowed),
// no pasting, and an empty text shows "0" without being "0".
//
// The digit limit bounds what the user types. A text the program puts in is
// shown whole, however wide: a stored value is never cut on its way into the box,
// so an untouched box saves it unchanged. The user may keep such a text's width
// but not widen it, and past the limit only as a number that fits 32 bits.
class NumberEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit NumberEdit(QWidget *parent = nullptr);

    void setAllowNegative(bool allowed) { m_allowNegative = allowed; }
    bool allowsNegative() const { return m_allowNegative; }
    // The most digits the user may type; 0: no limit.
    void setMaxDigits(int digits);
    int maxDigits() const { return m_maxDigits; }
    // The digits the user may have now: the limit, or the width of the program's
    // text while that is wider.
    int digitsAllowed() const;
    // Whether the text may stand in the box (the edit's validator).
    bool acceptsTyped(const QString &text) const;

    // The value; an empty or unreadable text is 0.
    int value() const;
    void setValue(int value);

private:
    bool m_allowNegative = false;
    int m_maxDigits = 0;
    int m_shownDigits = 0; // digits of the program's text, narrowed by the user's edits
};

// A cycle time "hh:mm:ss" typed into the mask "##:##:##".
class CycleEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CycleEdit(QWidget *parent = nullptr);

    // "hh:mm:ss" as shown, unfilled places as blanks ("  :  :  " when empty).
    QString cycleText() const;
    void setCycleText(const QString &text);
    // Seconds of the time of day typed (hours 0-23, minutes and seconds 0-59), or
    // nothing when the text is not such a time.
    std::optional<int> seconds() const;
    bool isEmptyCycle() const;
};

// A line edit with a small button at its right end. The button never takes the
// focus, so the text keeps its cursor and selection when it is pressed.
class ButtonEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ButtonEdit(QWidget *parent = nullptr);

    void setButtonText(const QString &text);
    QString buttonText() const;
    QToolButton *button() const { return m_button; }

Q_SIGNALS:
    void buttonClicked();
    // The edit itself was clicked.
    void clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QToolButton *m_button;
};

} // namespace korvalt::ui

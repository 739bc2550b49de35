#include "ui/EditControls.h"

#include "ui/PasteBlocker.h"

#include <QAbstractItemView>
#include <QToolButton>
#include <QValidator>

#include <algorithm>

namespace korvalt::ui {

namespace {

bool isAsciiDigit(QChar ch)
{
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

int digitCount(const QString &text)
{
    return int(std::count_if(text.begin(), text.end(), isAsciiDigit));
}

class NumberValidator : public QValidator
{
public:
    explicit NumberValidator(NumberEdit *edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString &input, int &) const override
    {
        return m_edit->acceptsTyped(input) ? Acceptable : Invalid;
    }

private:
    NumberEdit *m_edit;
};

} // namespace

// --- ComboBox ----------------------------------------------------------------------

ComboBox::ComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, [this] { emitCloseUp(); });
}

QVariant ComboBox::currentId() const
{
    return currentIndex() >= 0 ? itemData(currentIndex()) : QVariant();
}

bool ComboBox::selectId(const QVariant &id)
{
    for (int i = 0; i < count(); ++i) {
        if (itemData(i) == id) {
            setCurrentIndex(i);
            return true;
        }
    }
    setCurrentIndex(-1);
    return false;
}

bool ComboBox::selectText(const QString &text)
{
    for (int i = 0; i < count(); ++i) {
        if (itemText(i) == text) {
            setCurrentIndex(i);
            return true;
        }
    }
    setCurrentIndex(-1);
    return false;
}

void ComboBox::addTrailingEntry(const QString &text)
{
    const int last = count() - 1;
    if (last >= 0 && itemText(last) == text && !itemData(last).isValid())
        removeItem(last);
    addItem(text);
}

bool ComboBox::trailingEntryChosen(const QString &text) const
{
    const int index = currentIndex();
    return index >= 0 && index == count() - 1 && !itemData(index).isValid() && itemText(index) == text;
}

void ComboBox::setTypingAllowed(bool allowed)
{
    if (allowed == isEditable())
        return;
    const int chosen = currentIndex();
    const QString shown = currentText();
    setEditable(allowed);
    if (allowed) {
        setInsertPolicy(QComboBox::NoInsert);
        setCompleter(nullptr);
        setCurrentIndex(chosen);
        lineEdit()->setText(shown);
        lineEdit()->selectAll();
    } else {
        setCurrentIndex(chosen);
    }
}

void ComboBox::hidePopup()
{
    // QComboBox also calls this when the box itself is hidden (a window minimised):
    // only a list that was open closes up.
    const bool listOpen = view() && view()->isVisible();
    QComboBox::hidePopup();
    if (!listOpen || m_closeUpPending)
        return;
    // A pick from the list is applied just after the list closes: raise the event
    // then, or on the next pass of the event loop when the list closed without one.
    m_closeUpPending = true;
    QMetaObject::invokeMethod(
        this, [this] { emitCloseUp(); }, Qt::QueuedConnection);
}

void ComboBox::emitCloseUp()
{
    if (!m_closeUpPending)
        return;
    m_closeUpPending = false;
    Q_EMIT closeUp();
}

// --- NumberEdit --------------------------------------------------------------------

NumberEdit::NumberEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new NumberValidator(this));
    setPlaceholderText(QStringLiteral("0"));
    disablePaste(this);
    // The program's text sets the width the user may keep; the user's edits only
    // narrow it, so digits taken off a wide value are not typed back.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        const int digits = digitCount(text);
        m_shownDigits = isModified() ? std::min(m_shownDigits, digits) : digits;
    });
}

void NumberEdit::setMaxDigits(int digits)
{
    m_maxDigits = std::max(0, digits);
}

int NumberEdit::digitsAllowed() const
{
    return m_maxDigits > 0 ? std::max(m_maxDigits, m_shownDigits) : 0;
}

bool NumberEdit::acceptsTyped(const QString &text) const
{
    // Not the user's edit: the program's text (setText clears the modified flag
    // before the text is judged) goes in whole, however wide; the save's checks
    // judge it. No length limit is set either, which would cut it.
    if (!isModified())
        return true;
    QStringView digits(text);
    if (m_allowNegative && digits.startsWith(QLatin1Char('-')))
        digits = digits.mid(1);
    if (!std::all_of(digits.begin(), digits.end(), isAsciiDigit))
        return false;
    const int allowed = digitsAllowed();
    if (allowed > 0 && digits.size() > allowed)
        return false;
    // Past the typing limit only a number the integer columns hold.
    if (m_maxDigits > 0 && digits.size() > m_maxDigits) {
        bool fits = false;
        text.toInt(&fits);
        return fits;
    }
    return true;
}

int NumberEdit::value() const
{
    bool ok = false;
    const int number = text().trimmed().toInt(&ok);
    return ok ? number : 0;
}

void NumberEdit::setValue(int value)
{
    setText(QString::number(value));
}

// --- CycleEdit ---------------------------------------------------------------------

CycleEdit::CycleEdit(QWidget *parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("00:00:00;_"));
}

QString CycleEdit::cycleText() const
{
    QString shown = displayText();
    shown.replace(QLatin1Char('_'), QLatin1Char(' '));
    return shown;
}

void CycleEdit::setCycleText(const QString &text)
{
    setText(text);
}

std::optional<int> CycleEdit::seconds() const
{
    const QStringList parts = cycleText().split(QLatin1Char(':'));
    if (parts.size() != 3)
        return std::nullopt;
    static const int limits[3] = {24, 60, 60};
    int values[3];
    for (int i = 0; i < 3; ++i) {
        const QString part = parts.at(i).trimmed();
        bool ok = !part.isEmpty();
        for (const QChar ch : part)
            ok = ok && ch.isDigit();
        values[i] = ok ? part.toInt(&ok) : -1;
        if (!ok || values[i] < 0 || values[i] >= limits[i])
            return std::nullopt;
    }
    return values[0] * 3600 + values[1] * 60 + values[2];
}

bool CycleEdit::isEmptyCycle() const
{
    return cycleText() == QLatin1String("  :  :  ");
}

// --- ButtonEdit --------------------------------------------------------------------

ButtonEdit::ButtonEdit(QWidget *parent) : QLineEdit(parent), m_button(new QToolButton(this))
{
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setText(QStringLiteral("+"));
    m_button->setObjectName(QStringLiteral("button"));
    setTextMargins(0, 0, 22, 0);
    connect(m_button, &QToolButton::clicked, this, &ButtonEdit::buttonClicked);
}

void ButtonEdit::setButtonText(const QString &text)
{
    m_button->setText(text);
}

QString ButtonEdit::buttonText() const
{
    return m_button->text();
}

void ButtonEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    m_button->setGeometry(width() - 21, 1, 20, height() - 2);
}

void ButtonEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    Q_EMIT clicked();
}

} // namespace korvalt::ui

// The keyboard's repeats as the whole application sees them: one filter on the
// application, there from the application object's start, notes every key's
// release and press as the window gets them, before it hands them to a control.

#include "ui/PressKey.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <optional>

namespace korvalt::ui {

namespace {

// A key as the keyboard has it: Shift let go first, minus is let go as another
// key than it was pressed as (Shift+minus is an underscore), but with the same
// scan code. A scan code of 0 is unknown; the key then says it alone.
struct KeyId
{
    int key = 0;
    quint32 scanCode = 0;

    static KeyId of(const QKeyEvent *event) { return {event->key(), event->nativeScanCode()}; }

    bool is(const QKeyEvent *event) const
    {
        if (scanCode != 0 && event->nativeScanCode() != 0)
            return scanCode == event->nativeScanCode();
        return key == event->key();
    }
};

class KeyRepeatWatch final : public QObject
{
public:
    using QObject::QObject;

    bool isRepeat(const QKeyEvent *event) const
    {
        if (event->type() == QEvent::KeyRelease)
            return event->isAutoRepeat();
        if (pressedAtItsRelease(event))
            return true;
        // X11's Qt marks the next press of the key it saw repeating until it sees
        // a key let go; let go in another program, the key is pressed anew.
        return event->isAutoRepeat() && !(m_markOutlived && m_markOutlived->is(event));
    }

    void holdBackPressed()
    {
        if (m_pressing)
            m_heldBack = HeldBack{*m_pressing, false};
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An event climbing to the parents, and first the window before its
        // control, passes here at every step; each step finds the same.
        switch (event->type()) {
        case QEvent::ApplicationStateChange:
            if (static_cast<QApplicationStateChangeEvent *>(event)->applicationState() !=
                Qt::ApplicationActive)
                keysGone();
            return false;
        case QEvent::KeyRelease:
            noteRelease(static_cast<QKeyEvent *>(event));
            return false;
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride: // a press is offered to the shortcuts first
            return notePress(watched, static_cast<QKeyEvent *>(event));
        default:
            return false;
        }
    }

private:
    struct KeyTime
    {
        KeyId key;
        quint64 timestamp;
    };

    // A release followed by a press at its time was no letting go: the press says so.
    struct HeldBack
    {
        KeyTime press;
        bool letGo;
    };

    bool pressedAtItsRelease(const QKeyEvent *press) const
    {
        return press->timestamp() != 0 && m_release && m_release->key.is(press) &&
               m_release->timestamp == press->timestamp();
    }

    // The keys went to another program. A key held back stays so: still down as
    // they come back, its repeats are still the hold's (X11 sends them on as
    // pairs); let go there, unseen, its next press here has a time of its own
    // and no release at it, and frees it.
    void keysGone()
    {
        m_pressing.reset();
        m_markOutlived = m_repeating;
    }

    void noteRelease(const QKeyEvent *key)
    {
        m_release = KeyTime{KeyId::of(key), key->timestamp()};
        // After any key let go, Qt marks no press until the next pair.
        m_repeating.reset();
        m_markOutlived.reset();
        if (key->isAutoRepeat())
            return;
        if (m_pressing && m_pressing->key.is(key))
            m_pressing.reset();
        if (m_heldBack && m_heldBack->press.key.is(key))
            m_heldBack->letGo = true;
    }

    bool notePress(QObject *watched, QKeyEvent *key)
    {
        const bool repeat = isRepeat(key);
        // A pair Qt marked (X11's repeats): Qt goes on marking this key's presses
        // until a key is let go or another is pressed.
        if (key->isAutoRepeat() && pressedAtItsRelease(key))
            m_repeating = KeyId::of(key);
        else if (!(m_repeating && m_repeating->is(key)))
            m_repeating.reset();
        if (m_markOutlived && !m_markOutlived->is(key))
            m_markOutlived.reset();

        if (m_heldBack && m_heldBack->press.key.is(key)) {
            if (repeat) {
                m_heldBack->letGo = false;
                // Taken from the shortcuts too: the press then comes here, and stops.
                key->accept();
                return true;
            }
            // Let go and pressed again it is free, and pressed anew also when its
            // release went unseen; the press that showed the box, still climbing
            // to the parents, is neither (with no time, only a release tells).
            if (m_heldBack->letGo || m_heldBack->press.timestamp != key->timestamp())
                m_heldBack.reset();
        }
        // Qt's buttons click when Space is let go, each time it was pressed:
        // a repeat Qt did not flag would click once a repeat.
        if (key->type() == QEvent::KeyPress && repeat && !key->isAutoRepeat() &&
            qobject_cast<QAbstractButton *>(watched) &&
            (key->key() == Qt::Key_Space || key->key() == Qt::Key_Select))
            return true;
        notePressing(key);
        return false;
    }

    // The press is being handled until its key is let go or the events go on.
    void notePressing(const QKeyEvent *key)
    {
        m_pressing = KeyTime{KeyId::of(key), key->timestamp()};
        const quint64 press = ++m_presses;
        QMetaObject::invokeMethod(
            this,
            [this, press] {
                if (m_presses == press)
                    m_pressing.reset();
            },
            Qt::QueuedConnection);
    }

    std::optional<KeyTime> m_release;
    std::optional<KeyTime> m_pressing;
    std::optional<HeldBack> m_heldBack;
    std::optional<KeyId> m_repeating;
    std::optional<KeyId> m_markOutlived;
    quint64 m_presses = 0;
};

QPointer<KeyRepeatWatch> &watch()
{
    static QPointer<KeyRepeatWatch> instance;
    return instance;
}

void startWatch()
{
    if (watch() || !QCoreApplication::instance())
        return;
    watch() = new KeyRepeatWatch(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watch());
}

} // namespace

// With every application object, ours or a test's.
Q_COREAPP_STARTUP_FUNCTION(startWatch)

bool isKeyRepeat(const QKeyEvent *event)
{
    startWatch();
    return watch() ? watch()->isRepeat(event) : event->isAutoRepeat();
}

void holdBackPressedKey()
{
    if (watch())
        watch()->holdBackPressed();
}

} // namespace korvalt::ui

// The keyboard's repeats as the whole application sees them: one filter on the
// application, there from the application object's start, notes every key's
// release and press as the window gets them, before it hands them to a control.

#include "ui/PressKey.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPointer>

#include <optional>

namespace korvalt::ui {

namespace {

class KeyRepeatWatch final : public QObject
{
public:
    using QObject::QObject;

    bool isRepeat(const QKeyEvent *event) const
    {
        if (event->isAutoRepeat())
            return true;
        return event->type() != QEvent::KeyRelease && event->timestamp() != 0 && m_release &&
               m_release->key == event->key() && m_release->timestamp == event->timestamp();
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
        if (event->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<QKeyEvent *>(event);
            m_release = Release{key->key(), key->timestamp()};
            if (!key->isAutoRepeat() && m_pressing == key->key())
                m_pressing.reset();
            if (!key->isAutoRepeat() && m_heldBack && m_heldBack->key == key->key())
                m_heldBack->letGo = true;
        } else if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            // A press is offered to the shortcuts first, as a ShortcutOverride.
            auto *key = static_cast<QKeyEvent *>(event);
            const bool repeat = isRepeat(key);
            if (m_heldBack && m_heldBack->key == key->key()) {
                // Let go and pressed again it is free; the press that showed the
                // box, still climbing to the parents, is neither.
                if (repeat) {
                    m_heldBack->letGo = false;
                    // Taken from the shortcuts too: the press then comes here, and stops.
                    key->accept();
                    return true;
                }
                if (m_heldBack->letGo)
                    m_heldBack.reset();
            }
            // Qt's buttons click when Space is let go, each time it was pressed:
            // a repeat Qt did not flag would click once a repeat.
            if (event->type() == QEvent::KeyPress && repeat && !key->isAutoRepeat() &&
                qobject_cast<QAbstractButton *>(watched) &&
                (key->key() == Qt::Key_Space || key->key() == Qt::Key_Select))
                return true;
            notePress(key->key());
        }
        return false;
    }

private:
    struct Release
    {
        int key;
        quint64 timestamp;
    };

    // The press is being handled until its key is let go or the events go on.
    void notePress(int key)
    {
        m_pressing = key;
        const quint64 press = ++m_presses;
        QMetaObject::invokeMethod(
            this,
            [this, press] {
                if (m_presses == press)
                    m_pressing.reset();
            },
            Qt::QueuedConnection);
    }

    // A release followed by a press at its time was no letting go: the press says so.
    struct HeldBack
    {
        int key;
        bool letGo;
    };

    std::optional<Release> m_release;
    std::optional<int> m_pressing;
    std::optional<HeldBack> m_heldBack;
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

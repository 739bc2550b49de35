/*
 * Stops pasting into a line edit or a spin box: an event filter swallows the paste keys
 * (Shift+Insert among them), context menus, drops, drags and middle-button clicks, and the setup
 * functions also turn off drops and the context menu on the widget itself. Each filter is the
 * child of the widget it watches, so it goes with that widget.
 */
#include "ui/PasteBlocker.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace korvalt::ui {
namespace {

class PasteFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        // Accepting the shortcut override keeps a window-wide Paste shortcut from taking the keys,
        // and the key press that follows is then swallowed too.
        case QEvent::ShortcutOverride: {
            auto *key = static_cast<QKeyEvent *>(event);
            const bool shiftInsert = key->key() == Qt::Key_Insert && (key->modifiers() & Qt::ShiftModifier);
            if (key->matches(QKeySequence::Paste) || shiftInsert) {
                event->accept();
                return true;
            }
            break;
        }
        case QEvent::ContextMenu:
        case QEvent::Drop:
        case QEvent::DragEnter:
        case QEvent::DragMove:
            return true;
        // The middle button pastes the selection where the platform has one.
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton)
                return true;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void disablePaste(QLineEdit *edit)
{
    // A null widget is left alone.
    if (!edit)
        return;
    edit->setAcceptDrops(false);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->installEventFilter(new PasteFilter(edit));
}

void disablePaste(QAbstractSpinBox *spin)
{
    if (!spin)
        return;
    spin->setAcceptDrops(false);
    spin->setContextMenuPolicy(Qt::NoContextMenu);
    // The spin box takes the keys and hands them to its line edit directly.
    spin->installEventFilter(new PasteFilter(spin));
    // The spin box's own line edit gets the same treatment, for drops, menus and any keys it
    // receives itself.
    if (auto *edit = spin->findChild<QLineEdit *>()) {
        edit->setAcceptDrops(false);
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        edit->installEventFilter(new PasteFilter(edit));
    }
}

} // namespace korvalt::ui

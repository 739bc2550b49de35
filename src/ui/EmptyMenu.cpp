/*
 * Sets the enabled state of the item that opens a submenu from whether the submenu is empty, and
 * refreshes it on every change to the submenu's action list. The filter is parented to the
 * submenu, so it is destroyed with it.
 */
#include "ui/EmptyMenu.h"

#include <QAction>
#include <QEvent>
#include <QMenu>

namespace korvalt::ui {
namespace {

void followContents(QMenu *submenu)
{
    // QMenu::isEmpty looks only at visible actions, so hiding the last visible item also disables
    // the opening item.
    submenu->menuAction()->setEnabled(!submenu->isEmpty());
}

class EmptyMenuFilter : public QObject
{
public:
    explicit EmptyMenuFilter(QMenu *submenu) : QObject(submenu), m_submenu(submenu) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Sent after the menu's list has changed; an item hidden or shown counts too.
        switch (event->type()) {
        case QEvent::ActionAdded:
        case QEvent::ActionRemoved:
        case QEvent::ActionChanged:
            followContents(m_submenu);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QMenu *m_submenu;
};

} // namespace

void disableWhileEmpty(QMenu *submenu)
{
    if (!submenu)
        return;
    submenu->installEventFilter(new EmptyMenuFilter(submenu));
    followContents(submenu);
}

} // namespace korvalt::ui

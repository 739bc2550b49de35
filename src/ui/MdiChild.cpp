#include "ui/MdiChild.h"

#include "base/Settings.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/ScreenFit.h"
#include "ui/UsableSize.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextEdit>

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// A control the keys can go to now: shown, enabled and taking the focus (by
// Tab, when byTab).
bool takesKeys(const QWidget *control, const QWidget *window, bool byTab)
{
    const Qt::FocusPolicy policy = control->focusPolicy();
    return control->isVisibleTo(window) && control->isEnabled() &&
           (byTab ? (policy & Qt::TabFocus) != 0 : policy != Qt::NoFocus);
}

// What keeps the keys of a control: the grid or list whose cell editor or item
// value box it is (the box goes when the edit ends or the list is refilled, the
// list stays), or the control itself.
QWidget *keysHolder(QWidget *control, const QWidget *window)
{
    for (QWidget *outer = control->parentWidget(); outer && outer != window; outer = outer->parentWidget()) {
        if (qobject_cast<QAbstractItemView *>(outer) && outer->focusPolicy() != Qt::NoFocus)
            return outer;
    }
    return control;
}

} // namespace

MdiChild::MdiChild(const QString &kind, QWidget *parent) : QWidget(parent), m_kind(kind)
{
    setObjectName(kind);
    connect(qApp, &QApplication::focusChanged, this, &MdiChild::focusMoved);
}

MdiChild::~MdiChild()
{
    // The controls going with the window move the focus: by then this is no child window.
    disconnect(qApp, &QApplication::focusChanged, this, &MdiChild::focusMoved);
}

QSize MdiChild::sizeHint() const
{
    return testAttribute(Qt::WA_Resized) ? size() : QWidget::sizeHint();
}

QMdiSubWindow *MdiChild::subWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

void MdiChild::holdViews()
{
    korvalt::ui::usable::holdViews(this);
}

int MdiChild::storedLength(const korvalt::settings::IntKey &key, Qt::Orientation orientation,
                           int minimum) const
{
    const QRect area = korvalt::screen_fit::availableArea(this);
    return korvalt::screen_fit::fitLength(korvalt::settings::read(key), key.defaultValue,
                                          orientation == Qt::Horizontal ? area.width() : area.height(),
                                          minimum);
}

void MdiChild::activated()
{
    if (m_inActivation || m_closed)
        return;
    m_inActivation = true;
    korvalt::guarded(this, [this] {
        if (QMdiSubWindow *sub = subWindow()) {
            // A minimised sub-window asked to maximise straight away comes back
            // normal-sized: it has to be restored first.
            if (sub->isMinimized())
                sub->showNormal();
            if (m_maximizeOnActivate && !sub->isMaximized())
                sub->showMaximized();
        }
        restorePanelSizes();
        formActivate();
        // What was read may have changed the views' rows and headers.
        korvalt::ui::usable::holdViews(this);
        fitToWorkArea();
    });
    m_inActivation = false;
    m_inFront = !m_closed;
    // Qt gives the keys to the frame of a sub-window that was minimised when it
    // became active, and the reload may have disabled or replaced the control
    // that had them.
    giveKeys();
}

void MdiChild::deactivated()
{
    if (m_inActivation || m_closed)
        return;
    m_inActivation = true;
    m_inFront = false;
    korvalt::guarded(this, [this] { formDeactivate(); });
    QMdiSubWindow *sub = subWindow();
    if (sub && !m_closed && !sub->isMinimized())
        rememberPanelSizes();
    if (sub && !m_closed && !sub->isMinimized())
        sub->showMinimized();
    m_inActivation = false;
}

QWidget *MdiChild::keysControl() const
{
    // A control hidden or disabled since passes the keys to the nearest of its
    // parents that takes them.
    for (QWidget *control = keysOnReturn(m_keys); control && control != this;
         control = control->parentWidget()) {
        if (takesKeys(control, this, false))
            return control;
    }
    for (QWidget *control = nextInFocusChain(); control && control != this;
         control = control->nextInFocusChain()) {
        if (isAncestorOf(control) && takesKeys(control, this, true))
            return control;
    }
    return nullptr;
}

void MdiChild::focusMoved(QWidget *, QWidget *now)
{
    // What happens to the controls while the window opens, minimises or reloads
    // is no choice of the user's.
    if (m_inFront && !m_inActivation && !m_closed && now && now != this && isAncestorOf(now))
        m_keys = keysHolder(now, this);
}

void MdiChild::giveKeys()
{
    const QMdiSubWindow *sub = subWindow();
    if (m_closed || !sub || sub->isMinimized() || !isVisible())
        return;
    QWidget *control = keysControl();
    if (control && !control->hasFocus())
        control->setFocus(Qt::ActiveWindowFocusReason);
}

void MdiChild::rememberPanelSizes()
{
    m_panelSizes.clear();
    const QList<QSplitter *> splitters = findChildren<QSplitter *>();
    for (QSplitter *splitter : splitters) {
        if (splitter->isVisibleTo(this))
            m_panelSizes.append({splitter, splitter->sizes()});
    }
}

// On the way back the window passes through its small normal size (or starts
// there), which squeezes the side panels; growing again widens only the panel
// that stretches. Each splitter gets its side panels back as they were, and the
// panel with the largest stretch factor takes what is left. Outer splitters come
// before the splitters inside them, so those already have their final size.
void MdiChild::restorePanelSizes()
{
    const QList<PanelSizes> remembered = std::exchange(m_panelSizes, {});
    for (const PanelSizes &panel : remembered) {
        QSplitter *splitter = panel.splitter;
        if (!splitter || !splitter->isVisibleTo(this))
            continue;
        const QList<int> now = splitter->sizes();
        if (now == panel.sizes || now.size() != panel.sizes.size())
            continue;
        const bool horizontal = splitter->orientation() == Qt::Horizontal;
        int filler = 0;
        int largest = -1;
        for (int i = 0; i < splitter->count(); ++i) {
            if (splitter->widget(i)->isHidden() || panel.sizes[i] == 0)
                continue;
            const QSizePolicy policy = splitter->widget(i)->sizePolicy();
            const int stretch = horizontal ? policy.horizontalStretch() : policy.verticalStretch();
            if (stretch > largest) {
                largest = stretch;
                filler = i;
            }
        }
        if (largest < 0)
            continue;
        QList<int> sizes = panel.sizes;
        const int total = std::accumulate(now.cbegin(), now.cend(), 0);
        const int others = std::accumulate(sizes.cbegin(), sizes.cend(), 0) - sizes[filler];
        sizes[filler] = std::max(1, total - others);
        splitter->setSizes(sizes);
    }
}

void MdiChild::fitToWorkArea()
{
    QMdiSubWindow *sub = subWindow();
    const QWidget *area = sub ? sub->parentWidget() : nullptr;
    if (!area || sub->isMaximized() || sub->isMinimized())
        return;
    const QSize room = area->size();
    const QSize size = sub->size().expandedTo(sub->minimumSizeHint()).boundedTo(room);
    if (size != sub->size())
        sub->resize(size);
    const QPoint inside(std::clamp(sub->x(), 0, std::max(0, room.width() - size.width())),
                        std::clamp(sub->y(), 0, std::max(0, room.height() - size.height())));
    if (inside != sub->pos())
        sub->move(inside);
}

bool MdiChild::event(QEvent *event)
{
    // Before the first layout, so that no panel is ever laid out below its views.
    if (event->type() == QEvent::Polish) {
        korvalt::ui::usable::holdViews(this);
        passTabOn();
    }
    if (event->type() == QEvent::ParentChange) {
        if (QMdiSubWindow *sub = subWindow())
            connect(sub, &QMdiSubWindow::windowStateChanged, this, &MdiChild::subWindowStateChanged,
                    Qt::UniqueConnection);
    }
    const bool handled = QWidget::event(event);
    // A sub-window restored before it became active shows its controls only
    // after the activation: the keys go to them then.
    if (event->type() == QEvent::Show && m_inFront)
        giveKeys();
    return handled;
}

void MdiChild::subWindowStateChanged(Qt::WindowStates old, Qt::WindowStates now)
{
    const Qt::WindowStates away = Qt::WindowMinimized | Qt::WindowMaximized;
    if ((old & away) && !(now & away) && !m_inActivation && !m_closed)
        fitToWorkArea();
}

// Tab and Shift+Tab go on from a multi-line field to the controls around it,
// as from every other control; a tab character has no use in any of them.
void MdiChild::passTabOn()
{
    const QList<QPlainTextEdit *> plain = findChildren<QPlainTextEdit *>();
    for (QPlainTextEdit *field : plain)
        field->setTabChangesFocus(true);
    const QList<QTextEdit *> rich = findChildren<QTextEdit *>();
    for (QTextEdit *field : rich)
        field->setTabChangesFocus(true);
}

void MdiChild::closeEvent(QCloseEvent *event)
{
    if (!m_closed) {
        m_closed = true;
        m_inFront = false;
        // The sizes the window keeps are one save: a settings file that can't
        // take them is said once, not for every size.
        korvalt::settings::Save save;
        korvalt::guarded(this, [this] { formClose(); });
        korvalt::dialogs::finishSettingsSave(window(), save);
        Q_EMIT windowClosed(this);
    }
    QWidget::closeEvent(event);
    event->accept();
}

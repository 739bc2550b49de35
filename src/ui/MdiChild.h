#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QMdiSubWindow;
class QSplitter;

namespace korvalt::settings {
struct IntKey;
}

// The base of every child window of the main window. It carries the window key
// by which the main window finds an open window, minimises itself when it loses
// the focus, maximises itself on activation when asked to, and lets the window
// reload its data on every activation. Each activation gives the keys back to
// the control that had them last (the grid or list of an editing box in one of
// its cells; the first control of the Tab order the first time), never leaving
// them on the sub-window's frame. Its panels keep their
// sizes across the minimise and the way back, and never less than what they
// show needs: its views keep their usable size (ui/UsableSize.h), and a window
// at its own size fits the main window's work area. Tab leaves its multi-line
// fields as it leaves every other control.
class MdiChild : public QWidget
{
    Q_OBJECT
public:
    // kind: the window's instance name prefix ("frmCalc", "frmFabs", ...); it tells
    // windows with the same key apart.
    explicit MdiChild(const QString &kind, QWidget *parent = nullptr);
    ~MdiChild() override;

    QString kind() const { return m_kind; }

    // The size the window was given before it is shown (its design size, or the one
    // its settings give): the main window opens its sub-window at this size, so the
    // panels sized for it keep their sizes on the way to a larger one.
    QSize sizeHint() const override;

    QString windowKey() const { return m_windowKey; }
    void setWindowKey(const QString &key) { m_windowKey = key; }

    void setMaximizeOnActivate(bool maximize) { m_maximizeOnActivate = maximize; }
    bool maximizeOnActivate() const { return m_maximizeOnActivate; }

    // The sub-window that hosts this child in the main window's MDI area, if any.
    QMdiSubWindow *subWindow() const;

    // Called by the host when the sub-window becomes the active child, and when
    // another child takes its place. Neither runs again while it is running, nor
    // after the window was closed.
    void activated();
    void deactivated();

    // The window at its own size (stored, or kept from a larger main window) put
    // wholly in the main window's work area, so that none of it is out of reach:
    // cut to the area, grown to what its panels need where the area has room, and
    // moved in as little as needed. Runs on every activation and when the window
    // is chosen from a menu; nothing happens to a maximised or minimised window,
    // nor outside a work area.
    void fitToWorkArea();

    // True from the moment the window starts closing; the main window no longer
    // counts it among its open windows.
    bool isClosing() const { return m_closed; }

    // The main window's layout reset, applied at once to the active window. A
    // window that keeps sizes overrides it, sets them to the reset values of its
    // settings section and returns true; false lets the main window write the
    // values to the settings file instead.
    virtual bool resetLayout() { return false; }

Q_SIGNALS:
    void windowClosed(MdiChild *child);

protected:
    // Gives the window's views their usable size (ui/UsableSize.h). A window calls
    // it once where it sizes its panels, before it reads and sets their sizes, so
    // that a panel holds a stored size to the room it has and the other panels
    // keep what they need.
    void holdViews();

    // A size of the window or of one of its panels read from the settings file,
    // fitted to the screen across (Horizontal) or down (Vertical): a stored value
    // below `minimum` gives the key's default (no drag leaves a panel or a column
    // without width), one beyond the screen the screen's extent; any other is kept
    // as stored. Only reads: holdViews comes first.
    int storedLength(const korvalt::settings::IntKey &key, Qt::Orientation orientation,
                     int minimum = 1) const;

    // Reload data and texts; runs on every activation.
    virtual void formActivate() {}
    // Runs before the window minimises itself on losing the focus.
    virtual void formDeactivate() {}
    // Write the window's settings; runs once when the window closes.
    virtual void formClose() {}
    // The control that gets the keys when the window comes back, given the one
    // that had them last: that one, unless the reload changed what it does.
    virtual QWidget *keysOnReturn(QWidget *last) const { return last; }

    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct PanelSizes
    {
        QPointer<QSplitter> splitter;
        QList<int> sizes;
    };

    void passTabOn();
    // Made normal (chosen again from a menu, restored by its button), the window
    // is fitted into the work area as on an activation: it returns to its old
    // place, which a smaller main window may have left out of reach.
    void subWindowStateChanged(Qt::WindowStates old, Qt::WindowStates now);
    void rememberPanelSizes();
    void restorePanelSizes();
    // The control that gets the keys when the window becomes active: the one that
    // had them last while it was in front, or the first control of the Tab order
    // that takes them when that one is gone, hidden or disabled.
    QWidget *keysControl() const;
    void focusMoved(QWidget *old, QWidget *now);
    void giveKeys();

    QString m_kind;
    QString m_windowKey;
    bool m_maximizeOnActivate = false;
    bool m_closed = false;
    bool m_inActivation = false;
    // Between the end of an activation and the next deactivation.
    bool m_inFront = false;
    // The splitters' sizes when the window last lost the focus at its working size.
    QList<PanelSizes> m_panelSizes;
    // The control that had the keys last (for a cell's or an item's editing box,
    // its grid or list); minimising and reloading lose Qt's own note of it.
    QPointer<QWidget> m_keys;
};

#include "ui/MdiChild.h"

#include "shell/KorvaltApplication.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QDebug>
static void dumpSizes(MdiChild *c, const char *where){ QDebug d = qDebug(); d << where << c->size() << (c->subWindow()? c->subWindow()->geometry():QRect()) << c->isVisible(); for (QSplitter *s : c->findChildren<QSplitter*>()) d << s->objectName() << s->sizes(); }

MdiChild::MdiChild(const QString &kind, QWidget *parent) : QWidget(parent), m_kind(kind)
{
    setObjectName(kind);
}

QMdiSubWindow *MdiChild::subWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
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
            dumpSizes(this, "act0");
            if (sub->isMinimized())
                sub->showNormal();
            dumpSizes(this, "act1");
            if (m_maximizeOnActivate && !sub->isMaximized())
                sub->showMaximized();
            dumpSizes(this, "act2");
        }
        formActivate();
    });
    m_inActivation = false;
}

void MdiChild::deactivated()
{
    if (m_inActivation || m_closed)
        return;
    m_inActivation = true;
    korvalt::guarded(this, [this] { formDeactivate(); });
    QMdiSubWindow *sub = subWindow();
    if (sub) dumpSizes(this, "deact0");
    if (sub && !m_closed && !sub->isMinimized())
        sub->showMinimized();
    if (sub) dumpSizes(this, "deact1");
    m_inActivation = false;
}

void MdiChild::closeEvent(QCloseEvent *event)
{
    if (!m_closed) {
        m_closed = true;
        korvalt::guarded(this, [this] { formClose(); });
        Q_EMIT windowClosed(this);
    }
    QWidget::closeEvent(event);
    event->accept();
}

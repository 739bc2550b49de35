#include "shell/MainKorvalt.h"

#include "ui/MdiChild.h"

#include <QMdiArea>
#include <QMdiSubWindow>

TMDI_Korvalt::TMDI_Korvalt(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDI_Korvalt"));
    setWindowTitle(QStringLiteral("Korvalt"));
    m_mdiArea = new QMdiArea(this);
    setCentralWidget(m_mdiArea);
}

TMDI_Korvalt::~TMDI_Korvalt() = default;

void TMDI_Korvalt::rebuildMainMenus() {}

void TMDI_Korvalt::addChild(MdiChild *child)
{
    QMdiSubWindow *sub = m_mdiArea->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    child->show();
}

#include "shell/KorvaltApplication.h"
#include "shell/MainKorvalt.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "ui/MdiChild.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTest>
#include <QVBoxLayout>

using namespace korvalt;

namespace {

class PanelsChild : public MdiChild
{
public:
    explicit PanelsChild(const QString &kind) : MdiChild(kind)
    {
        splitter = new QSplitter(Qt::Horizontal);
        splitter->setChildrenCollapsible(false);
        for (const char *name : {"left", "centre", "right"}) {
            auto *label = new QLabel(QLatin1String(name));
            label->setMinimumWidth(20);
            splitter->addWidget(label);
        }
        splitter->setStretchFactor(0, 0);
        splitter->setStretchFactor(1, 1);
        splitter->setStretchFactor(2, 0);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(splitter);
        resize(1000, 600);
        splitter->setSizes({417, 200, 378});
    }
    QSplitter *splitter;
};

} // namespace

class TestMdiChild : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { test::resetProfile(); }

    void sidePanelsKeepWidths()
    {
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *panels = new PanelsChild("frmComplex");
        panels->setMaximizeOnActivate(true);
        window.addChild(panels);
        qDebug() << panels->splitter->sizes() << panels->size() << panels->subWindow()->isMaximized();
        auto *other = new MdiChild("frmRaces");
        window.addChild(other);
        qDebug() << panels->splitter->sizes() << panels->size() << panels->subWindow()->isMinimized() << panels->isVisible();
        panels->subWindow()->setFocus();
        window.findChild<QMdiArea *>()->setActiveSubWindow(panels->subWindow());
        qDebug() << panels->splitter->sizes() << panels->size() << panels->subWindow()->isMaximized();
        QCoreApplication::processEvents();
        qDebug() << panels->splitter->sizes() << panels->size() << panels->subWindow()->isMaximized();
    }
};

KORVALT_TEST_MAIN(TestMdiChild)
#include "tst_mdichild.moc"

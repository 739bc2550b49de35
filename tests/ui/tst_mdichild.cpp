#include "shell/MainKorvalt.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "ui/MdiChild.h"

#include <QEvent>
#include <QFrame>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTest>
#include <QVBoxLayout>

using namespace korvalt;

namespace {

QFrame *pane(int minimumWidth)
{
    auto *frame = new QFrame;
    frame->setMinimumSize(minimumWidth, 20);
    return frame;
}

// The side panels of the two rows differ in their minimum widths, as real panels do.
QSplitter *threePanels(int sideMinimum)
{
    auto *row = new QSplitter(Qt::Horizontal);
    row->setChildrenCollapsible(false);
    row->addWidget(pane(sideMinimum));
    row->addWidget(pane(20));
    row->addWidget(pane(sideMinimum));
    row->setStretchFactor(0, 0);
    row->setStretchFactor(1, 1);
    row->setStretchFactor(2, 0);
    return row;
}

// Two rows of three panels whose side panels stay equally wide, as in the test
// run window. Its normal size is smaller than its side panels, so restoring it
// squeezes them, and the pairing makes the squeezed widths stick.
class PanelsChild : public MdiChild
{
public:
    explicit PanelsChild(bool maximize) : MdiChild(QStringLiteral("frmComplex"))
    {
        setMaximizeOnActivate(maximize);
        row = threePanels(60);
        down = threePanels(20);
        outer = new QSplitter(Qt::Vertical);
        outer->setChildrenCollapsible(false);
        outer->addWidget(row);
        outer->addWidget(down);
        outer->setStretchFactor(0, 1);
        outer->setStretchFactor(1, 0);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(outer);
        for (QSplitter *s : {row, down}) {
            s->widget(0)->installEventFilter(this);
            s->widget(2)->installEventFilter(this);
        }
        resize(600, 400);
        setSizes();
    }

    void setSizes()
    {
        row->setSizes({417, 200, 378});
        down->setSizes({417, 200, 378});
        outer->setSizes({240, 159});
    }

    QSplitter *row;
    QSplitter *down;
    QSplitter *outer;
    static QList<int> &closedWith()
    {
        static QList<int> sizes;
        return sizes;
    }

protected:
    void formClose() override { closedWith() = row->sizes() + outer->sizes(); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && !m_pairing) {
            const bool top = watched->parent() == row;
            QSplitter *from = top ? row : down;
            QSplitter *to = top ? down : row;
            if (from->sizes() != to->sizes()) {
                m_pairing = true;
                to->setSizes(from->sizes());
                m_pairing = false;
            }
        }
        return MdiChild::eventFilter(watched, event);
    }

private:
    bool m_pairing = false;
};

int left(const QSplitter *s)
{
    return s->sizes().value(0);
}

int right(const QSplitter *s)
{
    return s->sizes().value(2);
}

} // namespace

class TestMdiChild : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { test::resetProfile(); }

    void panelsKeepSizesAcrossMinimise_data()
    {
        QTest::addColumn<bool>("maximize");
        QTest::newRow("maximised on activation") << true;
        QTest::newRow("normal-sized") << false;
    }

    // Losing the focus minimises the window; getting it back restores (and
    // maximises) it. The side panels come back as wide as they were.
    void panelsKeepSizesAcrossMinimise()
    {
        QFETCH(bool, maximize);
        PanelsChild::closedWith().clear();
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        window.show();
        QVERIFY(test::waitExposed(&window));
        auto *mdi = window.findChild<QMdiArea *>();
        auto *panels = new PanelsChild(maximize);
        window.addChild(panels);
        QCOMPARE(panels->subWindow()->isMaximized(), maximize);
        if (!maximize)
            panels->subWindow()->resize(1040, 660);
        panels->setSizes();
        QCOMPARE(left(panels->row), 417);
        QCOMPARE(right(panels->row), 378);
        // The other window maximises too: the frame keeps a maximised window
        // active while the windows close.
        auto *other = new MdiChild(QStringLiteral("frmCalc"));
        other->setMaximizeOnActivate(true);
        window.addChild(other);
        QVERIFY(panels->subWindow()->isMinimized());

        const QList<int> row = panels->row->sizes();
        const QList<int> outer = panels->outer->sizes();
        for (int round = 0; round < 3; ++round) {
            mdi->setActiveSubWindow(panels->subWindow());
            QCOMPARE(window.activeChild(), panels);
            QCOMPARE(panels->subWindow()->isMaximized(), maximize);
            QCOMPARE(panels->row->sizes(), row);
            QCOMPARE(panels->down->sizes(), row);
            QCOMPARE(panels->outer->sizes(), outer);
            mdi->setActiveSubWindow(other->subWindow());
            QVERIFY(panels->subWindow()->isMinimized());
        }

        // Sizes the user set are the ones kept.
        mdi->setActiveSubWindow(panels->subWindow());
        const int total = row.value(0) + row.value(1) + row.value(2);
        panels->row->setSizes({300, total - 550, 250});
        mdi->setActiveSubWindow(other->subWindow());
        mdi->setActiveSubWindow(panels->subWindow());
        QCOMPARE(panels->row->sizes(), QList<int>({300, total - 550, 250}));

        // A window closed while minimised writes the sizes it works with.
        mdi->setActiveSubWindow(other->subWindow());
        window.close();
        QCOMPARE(PanelsChild::closedWith(), QList<int>({300, total - 550, 250}) + outer);
    }

    // The frame grew while the window was minimised: the side panels keep their
    // width and the middle one takes the difference.
    void middlePanelTakesNewSpace()
    {
        test::ScriptedDialogs dialogs;
        TMDI_Korvalt window;
        window.resize(1100, 700);
        window.show();
        QVERIFY(test::waitExposed(&window));
        auto *mdi = window.findChild<QMdiArea *>();
        auto *panels = new PanelsChild(true);
        window.addChild(panels);
        panels->setSizes();
        auto *other = new MdiChild(QStringLiteral("frmRaces"));
        window.addChild(other);
        const QList<int> row = panels->row->sizes();
        const QList<int> outer = panels->outer->sizes();

        window.resize(1300, 800);
        QTRY_COMPARE(mdi->width(), 1300);
        mdi->setActiveSubWindow(panels->subWindow());
        QVERIFY(panels->subWindow()->isMaximized());
        QCOMPARE(panels->row->sizes(), QList<int>({row[0], row[1] + 200, row[2]}));
        QCOMPARE(panels->down->sizes(), panels->row->sizes());
        QCOMPARE(panels->outer->sizes().value(1), outer.value(1));
    }
};

KORVALT_TEST_MAIN(TestMdiChild)
#include "tst_mdichild.moc"

// The test window's trade plan: InsCenter (intermediates to add at once, to top
// up and to sell every hour) and InsRight (resources to buy every hour), with
// the popup command that puts the recommended amounts back.

#include "testrun/TestWindow.h"

#include "base/LanguageFile.h"
#include "base/ShellContext.h"
#include "testrun/TestRunIcons.h"
#include "ui/Guarded.h"
#include "ui/Inspector.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QScopeGuard>

#include <algorithm>
#include <climits>

using namespace korvalt;
using namespace korvalt::testrun;

namespace {

// The same frmComplex lookup as the grids' file; each file keeps its own copy in its anonymous
// namespace.
QString langText(const LanguageFile &lf, const char *key)
{
    return lf.text("frmComplex", key);
}

// Builds a menu owned by the inspector that holds one command, returned through item so the caller
// can connect and enable it. The command starts disabled and takes its caption from
// LanguageFile::builtIn, not from the window's language.
QMenu *popup(ui::Inspector *inspector, const char *menuName, const char *itemName, QAction **item)
{
    auto *menu = new QMenu(inspector);
    menu->setObjectName(QLatin1String(menuName));
    *item = menu->addAction(LanguageFile::builtIn("frmComplex", "txt029"));
    (*item)->setObjectName(QLatin1String(itemName));
    (*item)->setEnabled(false);
    // With CustomContextMenu, Qt emits customContextMenuRequested in place of the default menu;
    // setupPlanInspectors connects that signal.
    inspector->setContextMenuPolicy(Qt::CustomContextMenu);
    return menu;
}

// The tip of an hourly item: what its amount rests on and when it is traded. A
// warehouse too small for the hourly rate is the usual reason why a complex
// starves or piles up: the item then gets the "short" picture and says so.
void explainHourlyItem(ui::Inspector *inspector, int item, const LanguageFile &lf, PlanGroup group,
                       const PlanItem &plan)
{
    // The tip has a line on rate and capacity and a line on timing. For purchases and sales a
    // third line gives the amount when the hourly rate exceeds it. Example: a purchase at 500 per
    // hour with amount 300 gets the third line and the Short picture. Top-ups never get either,
    // and additions leave with no tip.
    QStringList tip;
    switch (group) {
    case PlanGroup::Purchases:
        tip << langText(lf, "txt030").arg(plan.hourlyRate).arg(plan.capacity) << langText(lf, "txt031");
        if (plan.hourlyRate > plan.amount)
            tip << langText(lf, "txt032").arg(plan.amount);
        break;
    case PlanGroup::TopUps:
        tip << langText(lf, "txt036").arg(plan.hourlyRate).arg(plan.capacity) << langText(lf, "txt037");
        break;
    case PlanGroup::Sales:
        tip << langText(lf, "txt033").arg(plan.hourlyRate).arg(plan.capacity) << langText(lf, "txt034");
        if (plan.hourlyRate > plan.amount)
            tip << langText(lf, "txt035").arg(plan.amount);
        break;
    case PlanGroup::Additions:
        return;
    }
    // Only purchases and sales get the Short picture.
    if (plan.hourlyRate > plan.amount && group != PlanGroup::TopUps)
        inspector->setItemIcon(item, testrun_icons::stateList().value(testrun_icons::Short));
    inspector->setItemToolTip(item, tip.join(QLatin1Char('\n')));
}

} // namespace

void TfrmComplex::setupPlanInspectors()
{
    InsCenter = new ui::Inspector;
    InsCenter->setObjectName(QStringLiteral("InsCenter"));
    InsCenter->setCaptionWidth(280);
    InsRight = new ui::Inspector;
    InsRight->setObjectName(QStringLiteral("InsRight"));
    InsRight->setCaptionWidth(240);
    // A group's caption has no value: it takes the whole row.
    for (ui::Inspector *inspector : {InsCenter, InsRight})
        inspector->setCaptionsSpanEmptyValues(true);

    // N1 belongs to InsCenter and N2 to InsRight.
    PMenuCenter = popup(InsCenter, "PMenuCenter", "N1", &N1);
    PMenuRight = popup(InsRight, "PMenuRight", "N2", &N2);
    connect(N1, &QAction::triggered, this, [this] { guarded(this, [this] { N1Click(); }); });
    connect(N2, &QAction::triggered, this, [this] { guarded(this, [this] { N2Click(); }); });
    // Both commands are enabled or disabled just before the menu opens. The position arrives in
    // viewport coordinates, so it is mapped from the viewport.
    connect(InsCenter, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        updatePopupItems();
        PMenuCenter->popup(InsCenter->viewport()->mapToGlobal(at));
    });
    connect(InsRight, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        updatePopupItems();
        PMenuRight->popup(InsRight->viewport()->mapToGlobal(at));
    });
    // Any mouse button in an inspector offers the command only when there is a plan.
    InsCenter->viewport()->installEventFilter(this);
    InsRight->viewport()->installEventFilter(this);

    connect(InsCenter, &ui::Inspector::edited, this,
            [this](int item, const QString &value) { guarded(this, [&] { insCenterEdited(item, value); }); });
    connect(InsRight, &ui::Inspector::edited, this,
            [this](int item, const QString &value) { guarded(this, [&] { insRightEdited(item, value); }); });
    // Enter is handled only in InsCenter, where it can add an item's amount.
    connect(InsCenter, &ui::Inspector::returnPressed, this,
            [this](int item) { guarded(this, [&] { InsCenterKeyPress(item); }); });
}

// Both commands are updated whichever menu opens; each is enabled only while its inspector has
// items.
void TfrmComplex::updatePopupItems()
{
    N1->setEnabled(InsCenter->itemCount() > 0);
    N2->setEnabled(InsRight->itemCount() > 0);
}

// Clears the items and group bounds first; First 0 with Last -1 marks an empty group. If there are
// no additions, the function returns there, leaving top-ups and sales unshown as well.
void TfrmComplex::FillIntermediateTrade()
{
    const LanguageFile lf(m_languageCode);
    InsCenter->clearItems();
    m_centerItems.clear();
    TopUpFirst = 0;
    TopUpLast = -1;
    SaleFirst = 0;
    SaleLast = -1;
    const TradePlan &plan = m_run.plan();
    if (plan.additions.isEmpty())
        return;

    const QString perHour = langText(lf, "txt003");
    // Adds a header, then one spin item per plan item; m_centerItems grows in step, so an item
    // index maps back to its group and index. Example: two additions (items 0 to 2) and two
    // top-ups give TopUpFirst 3 and TopUpLast 5.
    auto group = [&](PlanGroup kind, const QString &caption, bool suffix, int *first, int *last) {
        const QVector<PlanItem> &items = plan.items(kind);
        if (items.isEmpty())
            return;
        const int header = InsCenter->addItem(ui::InspectorItemKind::Text, caption);
        m_centerItems.push_back({kind, -1});
        if (first)
            *first = header;
        for (int i = 0; i < items.size(); ++i) {
            const int item = InsCenter->addItem(ui::InspectorItemKind::Spin, items[i].name, header);
            m_centerItems.push_back({kind, i});
            InsCenter->setTagString(item, QString::number(items[i].wareId));
            // A negative maximum lifts the upper limit to INT_MAX.
            InsCenter->setSpinRange(item, 0, items[i].maximum >= 0 ? items[i].maximum : INT_MAX);
            InsCenter->setSpinPaste(item, false);
            InsCenter->setValue(item, QString::number(items[i].amount));
            // Only top-ups and sales are per hour; additions have no suffix.
            if (suffix)
                InsCenter->setSuffix(item, perHour);
            explainHourlyItem(InsCenter, item, lf, kind, items[i]);
            if (last)
                *last = item;
        }
        InsCenter->setItemExpanded(header, true);
    };
    group(PlanGroup::Additions, langText(lf, "txt004"), false, nullptr, nullptr);
    group(PlanGroup::TopUps, langText(lf, "txt005"), true, &TopUpFirst, &TopUpLast);
    group(PlanGroup::Sales, langText(lf, "txt006"), true, &SaleFirst, &SaleLast);
}

// One header with every purchase under it; an empty purchase list leaves the inspector empty.
void TfrmComplex::FillResourcePurchase()
{
    const LanguageFile lf(m_languageCode);
    InsRight->clearItems();
    m_rightItems.clear();
    const QVector<PlanItem> &items = m_run.plan().purchases;
    if (items.isEmpty())
        return;
    const int header = InsRight->addItem(ui::InspectorItemKind::Text, langText(lf, "txt002"));
    m_rightItems.push_back({PlanGroup::Purchases, -1});
    const QString perHour = langText(lf, "txt003");
    for (int i = 0; i < items.size(); ++i) {
        const PlanItem &plan = items[i];
        const int item = InsRight->addItem(ui::InspectorItemKind::Spin, plan.name, header);
        m_rightItems.push_back({PlanGroup::Purchases, i});
        InsRight->setTagString(item, QString::number(plan.wareId));
        // Here the upper limit is never below 0, so a negative maximum gives the range 0 to 0.
        InsRight->setSpinRange(item, 0, std::max(0, plan.maximum));
        InsRight->setSpinPaste(item, false);
        InsRight->setValue(item, QString::number(plan.amount));
        InsRight->setSuffix(item, perHour);
        explainHourlyItem(InsRight, item, lf, PlanGroup::Purchases, plan);
    }
    InsRight->setItemExpanded(header, true);
}

// Amounts the run changed itself (a top-up cut to the room left, an add put in).
void TfrmComplex::showPlan()
{
    const TradePlan &plan = m_run.plan();
    // Header refs (-1) are skipped, and a value is rewritten only when it differs from the plan.
    auto show = [&plan](ui::Inspector *inspector, const QVector<PlanRef> &refs) {
        for (int item = 0; item < refs.size() && item < inspector->itemCount(); ++item) {
            const PlanRef ref = refs[item];
            const QVector<PlanItem> &items = plan.items(ref.group);
            if (ref.index < 0 || ref.index >= items.size())
                continue;
            if (inspector->intValue(item) != items[ref.index].amount)
                inspector->setValue(item, QString::number(items[ref.index].amount));
        }
    };
    show(InsCenter, m_centerItems);
    show(InsRight, m_rightItems);
}

void TfrmComplex::insCenterEdited(int item, const QString &value)
{
    // Edits on a header item are ignored. QString::toInt gives 0 for text that isn't a number.
    if (item < 0 || item >= m_centerItems.size() || m_centerItems[item].index < 0)
        return;
    m_run.setPlanAmount(m_centerItems[item].group, m_centerItems[item].index, value.toInt());
    // The run can change the amount it was given, so the plan is shown again right after.
    showPlan();
}

void TfrmComplex::insRightEdited(int item, const QString &value)
{
    if (item < 0 || item >= m_rightItems.size() || m_rightItems[item].index < 0)
        return;
    // Every item in the right inspector is a purchase, so the group is fixed.
    m_run.setPlanAmount(PlanGroup::Purchases, m_rightItems[item].index, value.toInt());
    showPlan();
}

// Enter on an add item puts its amount into the warehouse at once.
void TfrmComplex::InsCenterKeyPress(int item)
{
    if (item < 0 || item >= m_centerItems.size())
        return;
    const PlanRef ref = m_centerItems[item];
    // Only addition items react; top-ups, sales and headers don't.
    if (ref.group != PlanGroup::Additions || ref.index < 0)
        return;
    // Also when the totals refuse the purchase: a running run has paused.
    const auto show = qScopeGuard([this] { showRun(); });
    m_run.addToWarehouse(ref.index);
}

void TfrmComplex::N1Click()
{
    // Stops the run before the recommendation, then reads the station rows from the database.
    // InsCenter is rebuilt in full, since the set of items can change.
    m_run.setStarted(false);
    showControls();
    m_run.recommendIntermediates(loadTestStationRows(m_shell.database(), TestedComplexName));
    FillIntermediateTrade();
}

void TfrmComplex::N2Click()
{
    // Same order as N1Click, but for the hourly purchases; InsRight is rebuilt in full.
    m_run.setStarted(false);
    showControls();
    m_run.recommendPurchases(loadTestStationRows(m_shell.database(), TestedComplexName));
    FillResourcePurchase();
}

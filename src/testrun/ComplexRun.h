#pragma once

#include "testrun/RunState.h"
#include "testrun/TestSetup.h"
#include "testrun/TradePlan.h"

#include <QString>

#include <functional>

namespace korvalt::testrun {

// The run clock: whole days and the time of day. It counts a window's whole
// running time; resetting a run leaves it as it stands.
class RunClock
{
public:
    int days() const { return m_days; }
    int secondOfDay() const { return m_second; }
    // One simulated second; the day count goes up when the time turns to 00:00:00.
    void advance();
    // Days, the day sign ([frmComplex] txt101) and a blank, then "0:00:00" before
    // the first second and "hh:mm:ss" after it.
    QString text(const QString &languageCode) const;

private:
    int m_days = 0;
    int m_second = 0;
    bool m_ticked = false;
};

// A uniform whole number from 0 to n − 1 (n ≥ 1).
using RandomInt = std::function<int(int n)>;
// The program's generator, seeded once when it is first used.
RandomInt programRandom();

enum class SaleMode { Permanently, Random };
enum class Section { EndProducts, Intermediates };

// A saved complex running second by second. step() is one simulated second: the
// clock moves on, at the top of each hour (the second after hh:00:01) the hourly
// trade runs, then every unit of the end products and then of the intermediates
// takes its step. Nothing here touches the database; the window owns the timer
// and shows the state after each step.
class ComplexRun
{
public:
    explicit ComplexRun(RandomInt random = programRandom());

    void setRandom(RandomInt random) { m_random = std::move(random); }

    // A fresh run of the setup: paused, every unit on and idle, stocks and money
    // 0, sale "permanently", every end product for sale and the recommended plan.
    // The clock goes on from where it stands.
    void load(const TestSetup &setup);

    // One simulated second; nothing while paused. A trade whose money a total
    // can't take is not made and the second goes on; at its end the run pauses
    // and throws the first refusal's MoneyOverflow.
    void step();

    bool started() const { return m_started; }
    void setStarted(bool started) { m_started = started; }
    SaleMode saleMode() const { return m_saleMode; }
    void setSaleMode(SaleMode mode) { m_saleMode = mode; }

    const RunClock &clock() const { return m_clock; }
    const RunState &state() const { return m_state; }
    const TradePlan &plan() const { return m_plan; }
    const QVector<ProductStock> &products(Section section) const;

    // The user's switches.
    void setSells(int endProduct, bool sells);
    // A unit switched on tries to start its cycle at once (taking its resources).
    void setUnitOn(Section section, int product, int unit, bool on);
    void setPurchase(int resource, bool on);
    void setPlanAmount(PlanGroup group, int index, int amount);
    // Enter on an add item, whether the run runs or not. A purchase the totals
    // can't take adds nothing, pauses a running run and throws MoneyOverflow.
    void addToWarehouse(int additionIndex);
    // The recommended amounts again, from the complex's rows as they are now.
    void recommendIntermediates(const QVector<ComplexRow> &rows);
    void recommendPurchases(const QVector<ComplexRow> &rows);

private:
    void secondOfRun();
    // Pauses the run and throws when a trade was refused; the message adds that
    // the run has been paused only when it was running.
    void pauseOnRefusal();
    void unitStep(Unit &unit, ProductStock &product, bool endProduct);
    bool tryStartCycle(Unit &unit);
    bool takeComplexResources(Unit &unit, const std::array<bool, 3> &done);
    void deliverCycleOutput(Unit &unit, ProductStock &product, bool endProduct);
    QVector<ProductStock> &productsOf(Section section);

    RandomInt m_random;
    RunClock m_clock;
    RunState m_state;
    TradePlan m_plan;
    bool m_started = false;
    SaleMode m_saleMode = SaleMode::Permanently;
};

} // namespace korvalt::testrun

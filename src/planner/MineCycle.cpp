/*
 * Turns an asteroid yield into a mine cycle: MineCycle scales the product's base step by the
 * yield, repeats it until a minute is reached and multiplies the catalogue amounts by the repeats,
 * and fits checks both totals against 32 bits.
 */
#include "planner/MineCycle.h"

#include "base/Game.h"
#include "base/Keys.h"

#include <stdexcept>

bool MineCycleResult::fits() const
{
    return korvalt::fitsInt(units) && korvalt::fitsInt(resourceUnits);
}

int mineBaseStep(int productWareId)
{
    if (productWareId == korvalt::OreWareId)
        return 6;
    if (productWareId == korvalt::SiliconWareId)
        return 24;
    return 0;
}

MineCycleResult MineCycle(int yield, int productWareId, int catalogueUnits, int catalogueResourceUnits)
{
    if (yield < 0)
        throw std::invalid_argument("The asteroid yield must not be negative.");
    // Ore at yield 10 gives 600 / 11 = 54, plus 1 is a 55-second step, so two steps make a
    // 110-second cycle; a non-mine ware gets a 1-second step and 60 steps.
    const int step = mineBaseStep(productWareId) * 100 / (yield + 1) + 1;
    MineCycleResult result{step, 1, 0, 0};
    while (result.cycleSeconds < 60) {
        result.cycleSeconds += step;
        ++result.steps;
    }
    // At most 60 steps: the products stay far inside 64 bits.
    result.units = qint64(catalogueUnits) * result.steps;
    result.resourceUnits = qint64(catalogueResourceUnits) * result.steps;
    return result;
}

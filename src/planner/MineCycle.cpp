#include "planner/MineCycle.h"

#include "base/Game.h"

#include <stdexcept>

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
    const int step = mineBaseStep(productWareId) * 100 / (yield + 1) + 1;
    MineCycleResult result{step, catalogueUnits, catalogueResourceUnits};
    while (result.cycleSeconds < 60) {
        result.cycleSeconds += step;
        result.units += catalogueUnits;
        result.resourceUnits += catalogueResourceUnits;
    }
    return result;
}

#pragma once

// A mine's cycle follows the yield of its asteroid: it runs the fewest whole
// steps that reach a minute, and makes one portion of the catalogue amounts per step.
struct MineCycleResult
{
    int cycleSeconds = 0;  // 60 to 2401
    int units = 0;         // product units per cycle
    int resourceUnits = 0; // resource (energy) units per cycle
};

// The base step of a mine product: 6 for ore (2023), 24 for silicon (2033), 0 otherwise.
int mineBaseStep(int productWareId);

// yield must be 0 or more (callers refuse anything else before); throws
// std::invalid_argument on a negative yield.
MineCycleResult MineCycle(int yield, int productWareId, int catalogueUnits, int catalogueResourceUnits);

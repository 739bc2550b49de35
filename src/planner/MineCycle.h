#pragma once

#include <QtGlobal>

// A mine's cycle follows the yield of its asteroid: it runs the fewest whole
// steps that reach a minute, and makes one portion of the catalogue amounts per step.
struct MineCycleResult
{
    int cycleSeconds = 0;     // 60 to 2401
    int steps = 0;            // portions per cycle, 1 to 60
    qint64 units = 0;         // product units per cycle
    qint64 resourceUnits = 0; // resource (energy) units per cycle
    // Large catalogue amounts give more than a 32-bit column keeps: such a cycle
    // is refused before anything is written.
    bool fits() const;
};

// The base step of a mine product: 6 for ore (2023), 24 for silicon (2033), 0 otherwise.
int mineBaseStep(int productWareId);

// yield must be 0 or more (callers refuse anything else before); throws
// std::invalid_argument on a negative yield.
MineCycleResult MineCycle(int yield, int productWareId, int catalogueUnits, int catalogueResourceUnits);

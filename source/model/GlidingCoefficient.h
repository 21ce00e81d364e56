#pragma once

// A coefficient that moves from its current value towards its target,
// one step per processed sample.
struct GlidingCoefficient
{
    double target = 0.0;
    double current = 0.0;
};

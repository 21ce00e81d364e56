#pragma once

#include "GlidingCoefficient.h"
#include "TransformerParameters.h"

#include <cmath>

#if defined(__FAST_MATH__)
 #error "TransformerModel relies on IEEE NaN and infinity handling; do not build it with -ffast-math"
#endif

// One channel of transformer colouring: input gain, low cut, high cut,
// emphasis against a slow follower, asymmetric tanh saturation, output gain.
// All coefficients glide towards their targets with a 10 ms time constant.
class TransformerModel
{
public:
    TransformerModel() noexcept;

    void prepare (double newSampleRate) noexcept;
    void setParameters (const TransformerParameters& newParams) noexcept;
    void computeTargets() noexcept;
    inline double process (double x) noexcept;

    double sampleRate = 48000.0;
    TransformerParameters params;
    double lowCutState = 0.0;
    double highCutState = 0.0;
    GlidingCoefficient inputGain { 1.0, 1.0 };
    GlidingCoefficient outputGain { 1.0, 1.0 };
    GlidingCoefficient lowCutCoef { 0.0, 0.0 };
    GlidingCoefficient highCutCoef { 0.0, 0.0 };
    GlidingCoefficient saturation { 2.0, 2.0 };
    GlidingCoefficient asymmetry { 0.02, 0.02 };
    GlidingCoefficient emphasis { 0.0, 0.0 };
    GlidingCoefficient followerCoef { 0.0, 0.0 };
    double followerState = 0.0;
    double smoothingCoef = 0.02;

private:
    // hi above the range, lo below it, otherwise v; NaN passes through.
    static double limit (double v, double lo, double hi) noexcept
    {
        return v > hi ? hi : (v < lo ? lo : v);
    }

    static bool isFinite (double v) noexcept { return std::isfinite (v); }

    void glide (GlidingCoefficient& coef) const noexcept
    {
        const double next = (coef.target - coef.current) * smoothingCoef + coef.current;
        coef.current = isFinite (next) ? next : coef.target;
    }
};

inline double TransformerModel::process (double x) noexcept
{
    glide (inputGain);
    glide (outputGain);
    glide (lowCutCoef);
    glide (highCutCoef);
    glide (saturation);
    glide (asymmetry);
    glide (emphasis);
    glide (followerCoef);

    if (! isFinite (x))
        x = 0.0;

    const double u = limit (x, -1000.0, 1000.0) * inputGain.current;

    lowCutState = (u - lowCutState) * lowCutCoef.current + lowCutState;
    const double h = u - lowCutState;

    highCutState = (h - highCutState) * highCutCoef.current + highCutState;
    const double b = highCutState;

    followerState = (b - followerState) * followerCoef.current + followerState;
    const double e = (b - followerState) * emphasis.current + b;

    const double factor = e >= 0.0 ? 1.0 + asymmetry.current : 1.0 - asymmetry.current;
    const double s = factor * saturation.current;
    double t = std::tanh (e * s);
    if (! isFinite (t))
        t = 0.0;

    double y = t * outputGain.current;
    if (! isFinite (y))
        y = 0.0;

    return limit (y, -2.0, 2.0);
}

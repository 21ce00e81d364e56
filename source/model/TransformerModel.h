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

    double glideStep (const GlidingCoefficient& coef) const noexcept
    {
        return (coef.target - coef.current) * smoothingCoef + coef.current;
    }

    // Moves every coefficient one step towards its target. A step that does
    // not give a finite value puts that coefficient on its target instead;
    // the steps are independent, so one test covers all eight on the usual path.
    void glideAll() noexcept
    {
        inputGain.current = glideStep (inputGain);
        outputGain.current = glideStep (outputGain);
        lowCutCoef.current = glideStep (lowCutCoef);
        highCutCoef.current = glideStep (highCutCoef);
        saturation.current = glideStep (saturation);
        asymmetry.current = glideStep (asymmetry);
        emphasis.current = glideStep (emphasis);
        followerCoef.current = glideStep (followerCoef);

        if (! allCurrentsFinite())
        {
            snapIfNotFinite (inputGain);
            snapIfNotFinite (outputGain);
            snapIfNotFinite (lowCutCoef);
            snapIfNotFinite (highCutCoef);
            snapIfNotFinite (saturation);
            snapIfNotFinite (asymmetry);
            snapIfNotFinite (emphasis);
            snapIfNotFinite (followerCoef);
        }
    }

    // v - v is +0 for every finite v and NaN otherwise, so the sum is 0
    // exactly when all eight values are finite.
    bool allCurrentsFinite() const noexcept
    {
        const double sum = ((inputGain.current - inputGain.current) + (outputGain.current - outputGain.current))
                         + ((lowCutCoef.current - lowCutCoef.current) + (highCutCoef.current - highCutCoef.current))
                         + ((saturation.current - saturation.current) + (asymmetry.current - asymmetry.current))
                         + ((emphasis.current - emphasis.current) + (followerCoef.current - followerCoef.current));
        return sum == 0.0;
    }

    static void snapIfNotFinite (GlidingCoefficient& coef) noexcept
    {
        if (! isFinite (coef.current))
            coef.current = coef.target;
    }
};

inline double TransformerModel::process (double x) noexcept
{
    glideAll();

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
    const double t = std::tanh (e * s);

    // A finite product implies a finite t, so t is only examined when the
    // product is not finite.
    double y = t * outputGain.current;
    if (! isFinite (y))
    {
        y = (isFinite (t) ? t : 0.0) * outputGain.current;
        if (! isFinite (y))
            y = 0.0;
    }

    return limit (y, -2.0, 2.0);
}

/*
 * Turns the physical transformer values into the coefficient targets that process glides towards
 * sample by sample. setParameters copies the values, floors them, clamps drive, trim and substeps,
 * then recomputes the targets. prepare sets the sample rate and glide speed, recomputes the
 * targets, puts most coefficients straight on them and clears the filter and follower states.
 */
#include "TransformerModel.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double twoPi = 6.283185307179586;

    // Replaces a value that is NaN, infinite or below the floor by the floor.
    double floored (double v, double floor) noexcept
    {
        return (! std::isfinite (v) || v < floor) ? floor : v;
    }

    // One-pole coefficient 1 - exp(arg), with a fixed fallback if it is not finite.
    double onePole (double exponent) noexcept
    {
        const double v = 1.0 - std::exp (exponent);
        return std::isfinite (v) ? v : 0.0001;
    }
}

TransformerModel::TransformerModel() noexcept
{
    // Starts ready to run at 48 kHz with the default parameters.
    prepare (48000.0);
}

void TransformerModel::prepare (double newSampleRate) noexcept
{
    // Zero, negative and NaN rates all fail this test and fall back to 48000.
    sampleRate = newSampleRate > 1.0 ? newSampleRate : 48000.0;
    // The per-sample glide for a 10 ms time constant: at 48000 Hz it is 1 - exp(-1/480), about
    // 0.00208; at 100 Hz the raw 0.632 is clamped to 0.2.
    smoothingCoef = limit (1.0 - std::exp (-1.0 / (std::max (1.0, sampleRate) * 0.01)), 0.0001, 0.2);

    computeTargets();

    // emphasis and followerCoef keep gliding from where they are.
    inputGain.current = inputGain.target;
    outputGain.current = outputGain.target;
    lowCutCoef.current = lowCutCoef.target;
    highCutCoef.current = highCutCoef.target;
    saturation.current = saturation.target;
    asymmetry.current = asymmetry.target;

    // Clears what the filters held at the previous rate.
    lowCutState = 0.0;
    highCutState = 0.0;
    followerState = 0.0;
}

void TransformerModel::setParameters (const TransformerParameters& newParams) noexcept
{
    params = newParams;

    params.R1 = floored (params.R1, 1e-6);
    params.R2 = floored (params.R2, 1e-6);
    params.RL = floored (params.RL, 1e-6);
    params.Lsig1 = floored (params.Lsig1, 1e-9);
    params.Lsig2 = floored (params.Lsig2, 1e-9);
    params.N1 = floored (params.N1, 1.0);
    params.N2 = floored (params.N2, 1.0);
    params.Ac = floored (params.Ac, 1e-8);
    params.lc = floored (params.lc, 1e-6);

    // Drive that is not positive or not finite becomes 10, which is 0 dB.
    if (! std::isfinite (params.driveGain10) || params.driveGain10 <= 0.0)
        params.driveGain10 = 10.0;

    if (! std::isfinite (params.trimDb))
        params.trimDb = 0.0;

    if (params.substeps < 1)
        params.substeps = 1;
    else if (params.substeps > 16)
        params.substeps = 16;

    computeTargets();
}

void TransformerModel::computeTargets() noexcept
{
    // Floors again because params is public and computeTargets is public, so it can run after a
    // direct edit that skipped setParameters.
    const double N1 = floored (params.N1, 1.0);
    const double N2 = floored (params.N2, 1.0);
    const double Ac = floored (params.Ac, 1e-8);
    const double lc = floored (params.lc, 1e-6);
    const double R1 = floored (params.R1, 1e-6);
    const double R2 = floored (params.R2, 1e-6);
    const double RL = floored (params.RL, 1e-6);
    const double Lsig1 = floored (params.Lsig1, 1e-9);
    const double Lsig2 = floored (params.Lsig2, 1e-9);

    const double fs = std::max (1.0, sampleRate);

    // Output gain: turns ratio and trim.
    {
        const double ratio = N2 / N1;
        // The defaults give 1; a trim of 6 dB with N2 = 2 N1 gives about 1.995 × 2 = 3.99.
        double g = std::pow (10.0, params.trimDb / 20.0) * limit (ratio, 0.1, 10.0);
        if (! std::isfinite (g))
            g = 1.0;
        outputGain.target = std::min (100.0, std::max (-100.0, g));
    }

    // Input gain: core geometry and drive.
    {
        // The defaults give sqrt(1 × 1) × 1 = 1, and halving Ac gives sqrt(2) ≈ 1.41; drive 10
        // leaves the product unchanged.
        const double core = limit (std::sqrt ((0.00025 / Ac) * (lc / 0.15)) * (500.0 / N1), 0.25, 4.0);
        double drv = params.driveGain10 / 10.0;
        if (! std::isfinite (drv) || drv <= 0.0)
            drv = 1.0;
        inputGain.target = limit (core * drv, 0.05, 8.0);
    }

    // Low cut: load and secondary resistance.
    {
        // With the defaults, RL 600 gives xL 0 and R2 0.5 gives xR about 0. The corner is then
        // 10^0 × 20 = 20 Hz, and the coefficient is 1 - exp(-2π·20/48000) ≈ 0.0026.
        const double xL = limit (std::log10 (RL / 600.0), -1.0, 2.0);
        const double xR = limit (std::log10 ((R2 + 1e-6) * 2.0), -1.0, 2.0);
        const double x = xL * 0.25 + xR * 0.15;
        lowCutCoef.target = limit (onePole (std::pow (10.0, x) * 20.0 * (-twoPi) / fs), 0.00001, 0.2);
    }

    // High cut: winding resistance and leakage inductance.
    {
        // With the defaults, r = log10(2) × 0.1 ≈ 0.030 and l = 1 - exp(-0.001/0.0015) ≈ 0.487, so
        // d ≈ 0.517. That gives f2 ≈ 10250 Hz and a coefficient of about 0.739 at 48 kHz.
        const double r = limit (std::log10 (R1 + R2 + 1.0) * 0.1, 0.0, 0.25);
        const double l = limit (1.0 - std::exp (-((Lsig1 + Lsig2) * 0.5) / 0.0015), 0.0, 1.0);
        const double d = limit (r + l, 0.0, 1.0);
        const double f2 = 18000.0 - d * 15000.0;
        highCutCoef.target = limit (onePole (f2 * (-twoPi) / fs), 0.00001, 0.9);
    }

    // Saturation: core magnetisation, shape and pinning.
    const double kc = limit (params.k, 10.0, 400.0);
    const double ac = limit (params.a, 50.0, 500.0);
    {
        // The defaults give m 1, kt 1.6 and at 1.0, so the target is 1.6.
        const double m = limit (params.Ms / 800000.0, 0.25, 4.0);
        const double kt = limit ((kc - 100.0) * 0.001 + 1.6, 1.2, 2.4);
        const double at = limit (1.0 - (ac - 150.0) * 0.0008, 0.7, 1.3);
        saturation.target = limit ((1.0 / std::sqrt (m)) * kt * at, 1.0, 2.6);
    }

    // Emphasis: reversible fraction.
    emphasis.target = limit (params.c, 0.0, 1.0) * 0.5;

    // Follower: time constant in ms from shape and pinning.
    {
        // The defaults give tau = 1 × 8 × 1 = 8 ms and a coefficient of 1 - exp(-1/384) ≈ 0.0026
        // at 48 kHz.
        const double tau = limit (((ac - 150.0) * 0.003 + 1.0) * 8.0 * ((kc - 100.0) * 0.003 + 1.0), 2.0, 20.0);
        followerCoef.target = limit (onePole (-1.0 / (tau * 0.001 * fs)), 0.00001, 0.2);
    }

    // Asymmetry: inter-domain coupling.
    asymmetry.target = limit (params.alpha * 50.0 + 0.01, 0.0, 0.05);
}

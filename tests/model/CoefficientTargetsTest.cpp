/*
 * Tests how TransformerModel turns a TransformerParameters record and a sample rate into the
 * targets of its gliding coefficients. prepare sets the rate and gives the default record's
 * targets, setParameters recomputes them for a new record, and computeTargets also runs on params
 * written directly. Some checks turn one-pole coefficients back into a corner frequency or time
 * constant, so expected values read the same at any rate. The tables cover limits, fallbacks, NaN
 * and infinite fields, and extreme rates.
 */
#include "TransformerModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double twoPi = 6.283185307179586;

    // prepare comes before setParameters, so the targets are computed at the given rate.
    TransformerModel modelWith (const TransformerParameters& p, double rate)
    {
        TransformerModel m;
        m.prepare (rate);
        m.setParameters (p);
        return m;
    }

    // Corner frequency (Hz) of a one-pole coefficient at the given rate.
    double cornerOf (double coef, double rate) { return -std::log (1.0 - coef) * rate / twoPi; }

    // Time constant (ms) of a one-pole coefficient at the given rate.
    double tauOf (double coef, double rate) { return -1.0 / (std::log (1.0 - coef) * 0.001 * rate); }

    //==========================================================================
    struct DefaultTargets
    {
        // The rate and the three reference coefficients expected at it.
        double rate;
        double lowCutCoef;
        double highCutCoef;
        double followerCoef;
    };

    // Names each instance by its rate in the test output.
    void PrintTo (const DefaultTargets& d, std::ostream* os) { *os << d.rate << " Hz"; }

    class DefaultTargetsAtRate : public ::testing::TestWithParam<DefaultTargets> {};

    TEST_P (DefaultTargetsAtRate, MatchReferenceValues)
    {
        const auto& expected = GetParam();
        TransformerModel m;
        m.prepare (expected.rate);

        // Gains, saturation, emphasis and asymmetry do not depend on rate and are checked at any
        // rate; the three coefficients below do depend on it.
        EXPECT_DOUBLE_EQ (m.outputGain.target, 1.0);
        EXPECT_DOUBLE_EQ (m.inputGain.target, 1.0);
        EXPECT_NEAR (m.lowCutCoef.target, expected.lowCutCoef, 1e-10);
        EXPECT_NEAR (m.highCutCoef.target, expected.highCutCoef, 1e-10);
        EXPECT_DOUBLE_EQ (m.saturation.target, 1.6);
        EXPECT_DOUBLE_EQ (m.emphasis.target, 0.1);
        EXPECT_NEAR (m.followerCoef.target, expected.followerCoef, 1e-10);
        EXPECT_DOUBLE_EQ (m.asymmetry.target, 0.015);

        // The same record handed over explicitly gives the same targets.
        const auto viaSet = modelWith (TransformerParameters(), expected.rate);
        // Exact equality: prepare alone, and prepare followed by setParameters with a default
        // record, must agree bit for bit.
        EXPECT_EQ (viaSet.lowCutCoef.target, m.lowCutCoef.target);
        EXPECT_EQ (viaSet.highCutCoef.target, m.highCutCoef.target);
        EXPECT_EQ (viaSet.followerCoef.target, m.followerCoef.target);

        // Corners of the default record: about 20 Hz and 10.25 kHz.
        EXPECT_NEAR (cornerOf (m.lowCutCoef.target, expected.rate), 20.000006, 1e-6);
        // The 10249.7 Hz corner is why high cut meets its 0.9 limit near 27969 Hz: 1 − exp(−2π ×
        // 10249.7 / 27969) = 1 − exp(−2.3026) ≈ 0.9.
        EXPECT_NEAR (cornerOf (m.highCutCoef.target, expected.rate), 10249.7, 0.1);
        // At 48 kHz, 8 ms gives 1 − exp(−1 / (8 × 48)) = 1 − exp(−0.0026042) ≈ 0.0026008, the
        // table value.
        EXPECT_NEAR (tauOf (m.followerCoef.target, expected.rate), 8.0, 1e-9);
    }

    INSTANTIATE_TEST_SUITE_P (Rates, DefaultTargetsAtRate,
                              ::testing::Values (DefaultTargets { 44100.0, 0.0028454620, 0.7678418538, 0.0028304538 },
                                                 DefaultTargets { 48000.0, 0.0026145707, 0.7385949440, 0.0026007788 },
                                                 DefaultTargets { 96000.0, 0.0013081410, 0.4887221343, 0.0013012360 }));

    //==========================================================================
    TEST (CoefficientTargets, FirstPresetLeftRecordAt48k)
    {
        TransformerParameters p;
        // Only k and trim change, so only output gain, saturation and follower may move; the other
        // targets must equal the default record's exactly.
        p.k = 120.0;
        p.trimDb = -3.9;
        const auto m = modelWith (p, 48000.0);
        const auto d = modelWith (TransformerParameters(), 48000.0);

        // 10^(−3.9 / 20) ≈ 0.63826, which is the trim applied to the default output gain of 1.
        EXPECT_NEAR (m.outputGain.target, 0.6382634862, 1e-10);
        EXPECT_DOUBLE_EQ (m.saturation.target, 1.62);
        // 1 − exp(−1 / (8.48 × 48)) ≈ 0.0024537, the coefficient checked next.
        EXPECT_NEAR (tauOf (m.followerCoef.target, 48000.0), 8.48, 1e-9);
        EXPECT_NEAR (m.followerCoef.target, 0.0024537456, 1e-10);

        EXPECT_EQ (m.inputGain.target, d.inputGain.target);
        EXPECT_EQ (m.lowCutCoef.target, d.lowCutCoef.target);
        EXPECT_EQ (m.highCutCoef.target, d.highCutCoef.target);
        EXPECT_EQ (m.emphasis.target, d.emphasis.target);
        EXPECT_EQ (m.asymmetry.target, d.asymmetry.target);
    }

    //==========================================================================
    // One target (or a value derived from it) for an edited default record.
    struct TargetCase
    {
        const char* name;
        // Changes a default record in place.
        void (*edit) (TransformerParameters&);
        double rate;
        // Picks the value to compare out of the built model.
        double (*measure) (const TransformerModel&);
        double expected;
        double tolerance; // 0 means exactly
    };

    void PrintTo (const TargetCase& c, std::ostream* os) { *os << c.name; }

    double outputGainOf (const TransformerModel& m) { return m.outputGain.target; }
    double inputGainOf (const TransformerModel& m) { return m.inputGain.target; }
    double lowCutOf (const TransformerModel& m) { return m.lowCutCoef.target; }
    double highCutOf (const TransformerModel& m) { return m.highCutCoef.target; }
    double saturationOf (const TransformerModel& m) { return m.saturation.target; }
    double emphasisOf (const TransformerModel& m) { return m.emphasis.target; }
    double followerOf (const TransformerModel& m) { return m.followerCoef.target; }
    double asymmetryOf (const TransformerModel& m) { return m.asymmetry.target; }
    // These use the model's own sampleRate, so each case's rate applies.
    double lowCornerOf (const TransformerModel& m) { return cornerOf (m.lowCutCoef.target, m.sampleRate); }
    double highCornerOf (const TransformerModel& m) { return cornerOf (m.highCutCoef.target, m.sampleRate); }
    double followerTauOf (const TransformerModel& m) { return tauOf (m.followerCoef.target, m.sampleRate); }

    // Output gain cases: the ratio is held to 0.1..10 and the product with trim to at most 100, so
    // ratio 10 with +24 dB gives 100 rather than 158.5. −6 dB gives 10^(−6/20) ≈ 0.50119. A trim
    // of 1e6 dB gives 1 and −1e6 dB gives 0.
    class TargetOfRecord : public ::testing::TestWithParam<TargetCase> {};

    TEST_P (TargetOfRecord, MatchesExpected)
    {
        // Input gain cases: a driveGain10 of 10 is unity, so +18 dB gives 10^(18/20) ≈ 7.943,
        // while +24 dB (15.85) is held at 8. The core factor of 0.25..4 multiplies the drive, and
        // 4 × 3 = 12 is held at 8 too. A drive of 0 or NaN falls back to 1.
        const auto& tc = GetParam();
        TransformerParameters p;
        // Coefficient cases: low cut and follower lie in 0.00001..0.2, where an infinite rate
        // gives the floor and 100 Hz the ceiling. High cut is at most 0.9, and that limit holds at
        // 27900 Hz and 22050 Hz.
        tc.edit (p);
        // Saturation runs from 1.0 for the hard core to 2.6 for the soft one, with follower time
        // constants of 20 ms and 4.088 ms. Emphasis falls in 0..0.5. Alpha 0 gives asymmetry 0.01,
        // 0.005 or +inf give 0.05, and −inf gives 0.
        const auto m = modelWith (p, tc.rate);
        const double actual = tc.measure (m);

        // Zero tolerance demands exact equality, used for values that sit on a limit or fallback.
        if (tc.tolerance == 0.0)
            EXPECT_EQ (actual, tc.expected);
        else
            EXPECT_NEAR (actual, tc.expected, tc.tolerance);
    }

    // clang-format off
    INSTANTIATE_TEST_SUITE_P (Cases, TargetOfRecord, ::testing::Values (
        // Output gain: turns ratio limited to 0.1..10, times the trim.
        TargetCase { "ratio10",           [] (TransformerParameters& p) { p.N2 = 5000.0; },               48000.0, outputGainOf, 10.0, 1e-12 },
        TargetCase { "ratio0_1",          [] (TransformerParameters& p) { p.N2 = 50.0; },                 48000.0, outputGainOf, 0.1, 1e-12 },
        TargetCase { "ratioLimitHigh",    [] (TransformerParameters& p) { p.N2 = 10000.0; },              48000.0, outputGainOf, 10.0, 0.0 },
        TargetCase { "ratioLimitLow",     [] (TransformerParameters& p) { p.N1 = 10000.0; },              48000.0, outputGainOf, 0.1, 0.0 },
        TargetCase { "ratioAndTrimTo100", [] (TransformerParameters& p) { p.N2 = 5000.0; p.trimDb = 24.0; }, 48000.0, outputGainOf, 100.0, 0.0 },
        TargetCase { "trimOverflowUnity", [] (TransformerParameters& p) { p.trimDb = 1e6; },              48000.0, outputGainOf, 1.0, 0.0 },
        TargetCase { "trimVeryNegative",  [] (TransformerParameters& p) { p.trimDb = -1e6; },             48000.0, outputGainOf, 0.0, 0.0 },
        TargetCase { "trimMinus6",        [] (TransformerParameters& p) { p.trimDb = -6.0; },             48000.0, outputGainOf, 0.5011872336, 1e-10 },

        // Input gain: core geometry 0.25..4 times drive, limited to 0.05..8.
        TargetCase { "drivePlus24",       [] (TransformerParameters& p) { p.driveGain10 = 10.0 * std::pow (10.0, 24.0 / 20.0); }, 48000.0, inputGainOf, 8.0, 0.0 },
        TargetCase { "drivePlus18",       [] (TransformerParameters& p) { p.driveGain10 = 10.0 * std::pow (10.0, 18.0 / 20.0); }, 48000.0, inputGainOf, 7.9432823472, 1e-10 },
        TargetCase { "driveMinus24",      [] (TransformerParameters& p) { p.driveGain10 = 10.0 * std::pow (10.0, -24.0 / 20.0); }, 48000.0, inputGainOf, 0.0630957344, 1e-10 },
        TargetCase { "driveMinus40Limit", [] (TransformerParameters& p) { p.driveGain10 = 0.1; },         48000.0, inputGainOf, 0.05, 0.0 },
        TargetCase { "driveZeroIsUnity",  [] (TransformerParameters& p) { p.driveGain10 = 0.0; },         48000.0, inputGainOf, 1.0, 0.0 },
        TargetCase { "driveNaNIsUnity",   [] (TransformerParameters& p) { p.driveGain10 = nan; },         48000.0, inputGainOf, 1.0, 0.0 },
        TargetCase { "coreLimitHigh",     [] (TransformerParameters& p) { p.Ac = 1e-6; p.lc = 0.5; },     48000.0, inputGainOf, 4.0, 0.0 },
        TargetCase { "coreLimitLow",      [] (TransformerParameters& p) { p.Ac = 0.001; p.lc = 0.02; },   48000.0, inputGainOf, 0.25, 0.0 },
        TargetCase { "coreFewTurns",      [] (TransformerParameters& p) { p.N1 = 250.0; },                48000.0, inputGainOf, 2.0, 0.0 },
        TargetCase { "coreTimesDrive",    [] (TransformerParameters& p) { p.Ac = 1e-6; p.lc = 0.5; p.driveGain10 = 30.0; }, 48000.0, inputGainOf, 8.0, 0.0 },

        // Low cut from load and secondary resistance.
        TargetCase { "loadHighCoef",      [] (TransformerParameters& p) { p.RL = 100000.0; },             48000.0, lowCutOf, 0.0082446509, 1e-10 },
        TargetCase { "loadHighCorner",    [] (TransformerParameters& p) { p.RL = 100000.0; },             48000.0, lowCornerOf, 63.2456, 1e-4 },
        TargetCase { "loadLowCorner",     [] (TransformerParameters& p) { p.RL = 10.0; },                 48000.0, lowCornerOf, 11.2468, 1e-4 },
        TargetCase { "zeroWindingsLow",   [] (TransformerParameters& p) { p.R1 = p.R2 = p.Lsig1 = p.Lsig2 = 0.0; }, 48000.0, lowCornerOf, 14.1589, 1e-4 },
        TargetCase { "tenMHzLowCut",      [] (TransformerParameters&) {},                                 1e7, lowCutOf, 0.0000125663, 5e-11 },
        TargetCase { "infiniteRateLowCut", [] (TransformerParameters&) {},                                inf, lowCutOf, 0.00001, 0.0 },
        TargetCase { "lowRateLowCut",     [] (TransformerParameters& p) { p.RL = 100000.0; },             100.0, lowCutOf, 0.2, 0.0 },

        // High cut from winding resistance and leakage.
        TargetCase { "zeroWindingsHigh",  [] (TransformerParameters& p) { p.R1 = p.R2 = p.Lsig1 = p.Lsig2 = 0.0; }, 48000.0, highCutOf, 0.9, 0.0 },
        TargetCase { "zeroWindingsHighAt192k", [] (TransformerParameters& p) { p.R1 = p.R2 = p.Lsig1 = p.Lsig2 = 0.0; }, 192000.0, highCornerOf, 18000.0, 0.05 },
        TargetCase { "leakageCoef",       [] (TransformerParameters& p) { p.Lsig1 = p.Lsig2 = 0.005; },   48000.0, highCutOf, 0.3321139491, 1e-10 },
        TargetCase { "leakageCorner",     [] (TransformerParameters& p) { p.Lsig1 = p.Lsig2 = 0.005; },   48000.0, highCornerOf, 3083.56, 0.01 },
        TargetCase { "below27969Hz",      [] (TransformerParameters&) {},                                 27900.0, highCutOf, 0.9, 0.0 },
        TargetCase { "at22050Hz",         [] (TransformerParameters&) {},                                 22050.0, highCutOf, 0.9, 0.0 },
        TargetCase { "infiniteRateHighCut", [] (TransformerParameters&) {},                               inf, highCutOf, 0.00001, 0.0 },

        // Saturation and follower from the core values.
        TargetCase { "softCoreSaturation", [] (TransformerParameters& p) { p.Ms = 10000.0; p.a = 1.0; p.k = 1.0; }, 48000.0, saturationOf, 2.6, 0.0 },
        TargetCase { "softCoreTau",       [] (TransformerParameters& p) { p.Ms = 10000.0; p.a = 1.0; p.k = 1.0; }, 48000.0, followerTauOf, 4.088, 1e-9 },
        TargetCase { "hardCoreSaturation", [] (TransformerParameters& p) { p.Ms = 2000000.0; p.a = 1000.0; p.k = 2000.0; }, 48000.0, saturationOf, 1.0, 0.0 },
        TargetCase { "hardCoreTau",       [] (TransformerParameters& p) { p.Ms = 2000000.0; p.a = 1000.0; p.k = 2000.0; }, 48000.0, followerTauOf, 20.0, 1e-9 },
        TargetCase { "MsPlusInf",         [] (TransformerParameters& p) { p.Ms = inf; },                  48000.0, saturationOf, 1.0, 0.0 },
        TargetCase { "MsMinusInf",        [] (TransformerParameters& p) { p.Ms = -inf; },                 48000.0, saturationOf, 2.6, 0.0 },
        TargetCase { "kPlusInfSaturation", [] (TransformerParameters& p) { p.k = inf; },                  48000.0, saturationOf, 1.9, 1e-12 },
        TargetCase { "aMinusInfTau",      [] (TransformerParameters& p) { p.a = -inf; },                  48000.0, followerTauOf, 5.6, 1e-9 },
        TargetCase { "tenMHzFollower",    [] (TransformerParameters&) {},                                 1e7, followerOf, 0.0000124999, 5e-11 },
        TargetCase { "infiniteRateFollower", [] (TransformerParameters&) {},                              inf, followerOf, 0.00001, 0.0 },
        TargetCase { "lowRateFollower",   [] (TransformerParameters&) {},                                 100.0, followerOf, 0.2, 0.0 },

        // Emphasis and asymmetry.
        TargetCase { "cAboveOne",         [] (TransformerParameters& p) { p.c = 2.0; },                   48000.0, emphasisOf, 0.5, 0.0 },
        TargetCase { "cNegative",         [] (TransformerParameters& p) { p.c = -1.0; },                  48000.0, emphasisOf, 0.0, 0.0 },
        TargetCase { "cPlusInf",          [] (TransformerParameters& p) { p.c = inf; },                   48000.0, emphasisOf, 0.5, 0.0 },
        TargetCase { "alphaLimit",        [] (TransformerParameters& p) { p.alpha = 0.005; },             48000.0, asymmetryOf, 0.05, 0.0 },
        TargetCase { "alphaZero",         [] (TransformerParameters& p) { p.alpha = 0.0; },               48000.0, asymmetryOf, 0.01, 0.0 },
        TargetCase { "alphaMinusInf",     [] (TransformerParameters& p) { p.alpha = -inf; },              48000.0, asymmetryOf, 0.0, 0.0 },
        TargetCase { "alphaPlusInf",      [] (TransformerParameters& p) { p.alpha = inf; },               48000.0, asymmetryOf, 0.05, 0.0 }),
        [] (const ::testing::TestParamInfo<TargetCase>& paramInfo) { return std::string (paramInfo.param.name); });
    // clang-format on

    TEST (CoefficientTargets, HighCutLeavesItsLimitAbove27969Hz)
    {
        TransformerModel m;
        m.prepare (28100.0);
        // At 28100 Hz the default corner gives 1 − exp(−2π × 10249.7 / 28100) ≈ 0.8989, just under
        // the limit.
        EXPECT_LT (m.highCutCoef.target, 0.9);
        EXPECT_GT (m.highCutCoef.target, 0.89);
    }

    //==========================================================================
    // A NaN magnetic-core value makes exactly one target NaN.
    struct NaNCase
    {
        const char* name;
        // Member pointer to the record field that is set to NaN.
        double TransformerParameters::*field;
        // The one target expected to become NaN.
        GlidingCoefficient TransformerModel::*nanTarget;
        bool followerFallsBack; // followerCoef becomes the fallback 0.0001
    };

    void PrintTo (const NaNCase& c, std::ostream* os) { *os << c.name; }

    class NaNCoreValue : public ::testing::TestWithParam<NaNCase> {};

    TEST_P (NaNCoreValue, AffectsOnlyItsTarget)
    {
        const auto& nc = GetParam();
        TransformerParameters p;
        // Set through a member pointer, so one test body serves every field.
        p.*nc.field = nan;
        const auto m = modelWith (p, 48000.0);
        const auto d = modelWith (TransformerParameters(), 48000.0);

        // All eight gliding targets. Each one is either the NaN target, the follower fallback, or
        // equal to the default record's value.
        GlidingCoefficient TransformerModel::*const all[] = { &TransformerModel::inputGain, &TransformerModel::outputGain,
                                                              &TransformerModel::lowCutCoef, &TransformerModel::highCutCoef,
                                                              &TransformerModel::saturation, &TransformerModel::asymmetry,
                                                              &TransformerModel::emphasis, &TransformerModel::followerCoef };
        for (auto coef : all)
        {
            if (coef == nc.nanTarget)
                EXPECT_TRUE (std::isnan ((m.*coef).target));
            else if (coef == &TransformerModel::followerCoef && nc.followerFallsBack)
                EXPECT_EQ ((m.*coef).target, 0.0001);
            else
                EXPECT_EQ ((m.*coef).target, (d.*coef).target);
        }
    }

    // Ms, a and k each make saturation NaN, but only a and k also drop the follower to 0.0001; c
    // and alpha touch only their own target.
    INSTANTIATE_TEST_SUITE_P (Fields, NaNCoreValue,
                              ::testing::Values (NaNCase { "Ms", &TransformerParameters::Ms, &TransformerModel::saturation, false },
                                                 NaNCase { "a", &TransformerParameters::a, &TransformerModel::saturation, true },
                                                 NaNCase { "k", &TransformerParameters::k, &TransformerModel::saturation, true },
                                                 NaNCase { "c", &TransformerParameters::c, &TransformerModel::emphasis, false },
                                                 NaNCase { "alpha", &TransformerParameters::alpha, &TransformerModel::asymmetry, false }),
                              [] (const ::testing::TestParamInfo<NaNCase>& paramInfo) { return std::string (paramInfo.param.name); });

    //==========================================================================
    TEST (CoefficientTargets, FloorsWorkingCopiesWithoutWritingBack)
    {
        // Values placed in params directly (not through setParameters) are
        // floored for the computation but left as they are in the record.
        TransformerModel raw;
        // params are written directly, without prepare or setParameters, so only computeTargets
        // works on them.
        raw.params.N1 = 0.0;
        raw.params.R2 = -inf;
        raw.params.Lsig1 = nan;
        raw.params.Ac = inf;
        raw.computeTargets();

        // The values each raw field is expected to be floored to, given through setParameters at
        // 48 kHz.
        TransformerParameters floored;
        floored.N1 = 1.0;
        floored.R2 = 1e-6;
        floored.Lsig1 = 1e-9;
        floored.Ac = 1e-8;
        const auto expected = modelWith (floored, 48000.0);

        // The record keeps its raw values after computeTargets, since the flooring works on
        // copies.
        EXPECT_EQ (raw.params.N1, 0.0);
        EXPECT_EQ (raw.params.R2, -inf);
        EXPECT_TRUE (std::isnan (raw.params.Lsig1));
        EXPECT_EQ (raw.params.Ac, inf);

        // The four compared targets must match the floored record's exactly.
        EXPECT_EQ (raw.outputGain.target, expected.outputGain.target);
        EXPECT_EQ (raw.inputGain.target, expected.inputGain.target);
        EXPECT_EQ (raw.lowCutCoef.target, expected.lowCutCoef.target);
        EXPECT_EQ (raw.highCutCoef.target, expected.highCutCoef.target);
    }

    TEST (CoefficientTargets, SubstepsDoNotChangeAnyTarget)
    {
        TransformerParameters p;
        // substeps = 16 must leave all eight targets equal to the default record's.
        p.substeps = 16;
        const auto m = modelWith (p, 44100.0);
        const auto d = modelWith (TransformerParameters(), 44100.0);

        EXPECT_EQ (m.outputGain.target, d.outputGain.target);
        EXPECT_EQ (m.inputGain.target, d.inputGain.target);
        EXPECT_EQ (m.lowCutCoef.target, d.lowCutCoef.target);
        EXPECT_EQ (m.highCutCoef.target, d.highCutCoef.target);
        EXPECT_EQ (m.saturation.target, d.saturation.target);
        EXPECT_EQ (m.emphasis.target, d.emphasis.target);
        EXPECT_EQ (m.followerCoef.target, d.followerCoef.target);
        EXPECT_EQ (m.asymmetry.target, d.asymmetry.target);
    }
}

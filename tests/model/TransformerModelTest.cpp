/*
 * Tests TransformerModel as a black box through its public fields. prepare() sets the rate, the
 * smoothing coefficient and the coefficient targets, setParameters() floors the record and
 * retargets, and process() glides each coefficient toward its target while advancing the filter
 * and follower states. The eight GlidingCoefficient members are reached through a table of
 * pointers-to-member, so one loop can check all of them by name. Parameterised suites cover rate
 * fallback, smoothing limits, per-field record floors, substeps clamping, input replacement, the
 * output limit and NaN core values. A seeded random run then checks that ranges and finiteness
 * hold under extreme records, rates and inputs.
 */
#include "TransformerModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <utility>

namespace
{
    // NaN and the infinities serve as invalid rates, record fields and input samples in the suites
    // below.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();

    using CoefficientMember = GlidingCoefficient TransformerModel::*;

    // Pairs a coefficient with its name so that failure messages say which of the eight
    // coefficients broke.
    struct NamedCoefficient
    {
        const char* name;
        // Dereferenced as m.*member to reach the GlidingCoefficient, with its current and target
        // values, on any model instance.
        CoefficientMember member;
    };

    // The eight coefficients in gliding order; the first six snap in prepare().
    const NamedCoefficient allCoefficients[] = {
        { "inputGain", &TransformerModel::inputGain },   { "outputGain", &TransformerModel::outputGain },
        { "lowCutCoef", &TransformerModel::lowCutCoef }, { "highCutCoef", &TransformerModel::highCutCoef },
        { "saturation", &TransformerModel::saturation }, { "asymmetry", &TransformerModel::asymmetry },
        { "emphasis", &TransformerModel::emphasis },     { "followerCoef", &TransformerModel::followerCoef },
    };
    // Loops that check snapping stop at this index, so the six snapped coefficients must stay at
    // the front of allCoefficients.
    constexpr int snappedCount = 6;

    // A 440 Hz plus a 97 Hz sine at sample index n of a 48 kHz stream, peaking at 0.9 at most. It
    // stays far inside the ±1000 input clamp but moves the filter states off zero.
    double testSignal (int n)
    {
        constexpr double twoPi = 6.283185307179586;
        return 0.6 * std::sin (twoPi * 440.0 * n / 48000.0) + 0.3 * std::sin (twoPi * 97.0 * n / 48000.0);
    }

    // Plain == is false for NaN, so two NaNs count as equal here, letting records that keep NaN
    // core values compare as the same. -0.0 and 0.0 also count as equal.
    bool sameValue (double a, double b) { return (std::isnan (a) && std::isnan (b)) || a == b; }

    // Covers all sixteen doubles plus substeps. Each check is an EXPECT, so one call reports every
    // differing field instead of stopping at the first.
    void expectSameRecord (const TransformerParameters& actual, const TransformerParameters& expected)
    {
        EXPECT_PRED2 (sameValue, actual.N1, expected.N1);
        EXPECT_PRED2 (sameValue, actual.N2, expected.N2);
        EXPECT_PRED2 (sameValue, actual.R1, expected.R1);
        EXPECT_PRED2 (sameValue, actual.R2, expected.R2);
        EXPECT_PRED2 (sameValue, actual.Lsig1, expected.Lsig1);
        EXPECT_PRED2 (sameValue, actual.Lsig2, expected.Lsig2);
        EXPECT_PRED2 (sameValue, actual.RL, expected.RL);
        EXPECT_PRED2 (sameValue, actual.Ac, expected.Ac);
        EXPECT_PRED2 (sameValue, actual.lc, expected.lc);
        EXPECT_PRED2 (sameValue, actual.Ms, expected.Ms);
        EXPECT_PRED2 (sameValue, actual.a, expected.a);
        EXPECT_PRED2 (sameValue, actual.k, expected.k);
        EXPECT_PRED2 (sameValue, actual.c, expected.c);
        EXPECT_PRED2 (sameValue, actual.alpha, expected.alpha);
        EXPECT_PRED2 (sameValue, actual.driveGain10, expected.driveGain10);
        EXPECT_PRED2 (sameValue, actual.trimDb, expected.trimDb);
        // substeps is compared directly because it is never NaN.
        EXPECT_EQ (actual.substeps, expected.substeps);
    }

    // A record that moves every one of the eight targets away from the defaults.
    TransformerParameters colouredRecord()
    {
        // Starts from the defaults, so every field not set below keeps its default value.
        TransformerParameters p;
        p.N2 = 1000.0;
        p.driveGain10 = 20.0;
        p.RL = 5000.0;
        p.Lsig1 = p.Lsig2 = 0.004;
        p.Ms = 400000.0;
        p.k = 200.0;
        p.c = 0.6;
        p.alpha = 0.0004;
        p.trimDb = -3.0;
        return p;
    }

    //==========================================================================
    TEST (TransformerModel, FreshModelIsPreparedAt48k)
    {
        // Const and default-constructed: construction alone, with no prepare() call, must leave
        // the model ready at 48 kHz.
        const TransformerModel m;

        EXPECT_EQ (m.sampleRate, 48000.0);
        // Reference smoothing for 48 kHz; the PrepareRate cases expect the same value for every
        // rate that falls back to 48 kHz.
        EXPECT_NEAR (m.smoothingCoef, 0.0020811647, 1e-10);
        expectSameRecord (m.params, TransformerParameters());

        EXPECT_EQ (m.lowCutState, 0.0);
        EXPECT_EQ (m.highCutState, 0.0);
        EXPECT_EQ (m.followerState, 0.0);

        // Only these three targets are pinned numerically; the rest are covered by reference-model
        // comparisons and range checks further down.
        EXPECT_NEAR (m.lowCutCoef.target, 0.0026145707, 1e-10);
        EXPECT_NEAR (m.highCutCoef.target, 0.7385949440, 1e-10);
        EXPECT_NEAR (m.followerCoef.target, 0.0026007788, 1e-10);

        // Construction snaps the first six coefficients, so they do not glide up from zero on the
        // first samples.
        for (int i = 0; i < snappedCount; ++i)
            EXPECT_EQ ((m.*allCoefficients[i].member).current, (m.*allCoefficients[i].member).target) << allCoefficients[i].name;

        // emphasis and followerCoef start at 0 rather than at their targets, so they glide in once
        // process() runs.
        EXPECT_EQ (m.emphasis.current, 0.0);
        EXPECT_EQ (m.followerCoef.current, 0.0);
    }

    // Pins exact outputs of a default model for constant +1 and −1 input, so any change to the
    // processing chain shows up here.
    TEST (TransformerModel, ConstantInputGivesReferenceOutput)
    {
        TransformerModel positive;
        // Output creeps upward as glides and filters settle, from 0.8326 on the first sample to
        // 0.9220 on the fourth.
        EXPECT_NEAR (positive.process (1.0), 0.8326118484, 1e-10);
        EXPECT_NEAR (positive.process (1.0), 0.9063284920, 1e-10);
        EXPECT_NEAR (positive.process (1.0), 0.9193393159, 1e-10);
        EXPECT_NEAR (positive.process (1.0), 0.9220160017, 1e-10);

        TransformerModel negative;
        // The magnitudes differ from the positive run (0.8214 against 0.8326), so the response to
        // polarity is not mirrored.
        EXPECT_NEAR (negative.process (-1.0), -0.8214383167, 1e-10);
        EXPECT_NEAR (negative.process (-1.0), -0.8980482767, 1e-10);
    }

    //==========================================================================
    struct RateCase
    {
        // Rate passed to prepare().
        double requested;
        // Rate prepare() must store; this is 48000 for every rejected rate.
        double stored;
        // Expected smoothingCoef after the call.
        double smoothing;
        double tolerance; // 0 means exactly
    };

    // Gives gtest a readable label for each case in failure output instead of a raw byte dump.
    void PrintTo (const RateCase& c, std::ostream* os) { *os << "prepare(" << c.requested << ")"; }

    class PrepareRate : public ::testing::TestWithParam<RateCase> {};

    TEST_P (PrepareRate, StoresRateAndSmoothing)
    {
        const auto& rc = GetParam();
        TransformerModel m;
        // Preparing at 44100 first shows that a rejected rate falls back to 48000 rather than
        // keeping whatever rate was there before.
        m.prepare (44100.0);
        m.prepare (rc.requested);

        EXPECT_EQ (m.sampleRate, rc.stored);
        // Clamped cases hit their limit value exactly and are compared with ==; computed values
        // are allowed 1e-10.
        if (rc.tolerance == 0.0)
            EXPECT_EQ (m.smoothingCoef, rc.smoothing);
        else
            EXPECT_NEAR (m.smoothingCoef, rc.smoothing, rc.tolerance);
    }

    // Rates of 1 or less, NaN and −inf are replaced by 48000, while 1.0000001 is kept, so accepted
    // rates start just above 1. Smoothing clamps to 0.2 at the low end (1.0000001, 100 and 448 Hz)
    // and to 0.0001 at the high end (2 MHz and +inf). +inf itself is stored as the rate.
    INSTANTIATE_TEST_SUITE_P (Rates, PrepareRate,
                              ::testing::Values (RateCase { 0.0, 48000.0, 0.0020811647, 1e-10 },
                                                 RateCase { 1.0, 48000.0, 0.0020811647, 1e-10 },
                                                 RateCase { -44100.0, 48000.0, 0.0020811647, 1e-10 },
                                                 RateCase { nan, 48000.0, 0.0020811647, 1e-10 },
                                                 RateCase { -inf, 48000.0, 0.0020811647, 1e-10 },
                                                 RateCase { 1.0000001, 1.0000001, 0.2, 0.0 },
                                                 RateCase { 100.0, 100.0, 0.2, 0.0 },
                                                 RateCase { 448.0, 448.0, 0.2, 0.0 },
                                                 RateCase { 44100.0, 44100.0, 0.0022650047, 1e-10 },
                                                 RateCase { 96000.0, 96000.0, 0.0010411243, 1e-10 },
                                                 RateCase { 2000000.0, 2000000.0, 0.0001, 0.0 },
                                                 RateCase { inf, inf, 0.0001, 0.0 }));

    // Companion to the PrepareRate cases: 448 lands on the 0.2 limit but 448.2 does not, and
    // 999900 still sits above 0.0001, so the clamps take over only near these edge rates.
    TEST (TransformerModel, SmoothingLeavesItsLimitsJustInsideTheEdgeRates)
    {
        TransformerModel m;
        m.prepare (448.2);
        EXPECT_LT (m.smoothingCoef, 0.2);
        m.prepare (999900.0);
        EXPECT_GT (m.smoothingCoef, 0.0001);
    }

    // +inf is accepted and stored as the rate, so processing must stay finite and within the ±2
    // output limit with smoothing at its 0.0001 minimum.
    TEST (TransformerModel, InfiniteRateStillGivesBoundedOutput)
    {
        TransformerModel m;
        m.prepare (inf);
        for (int n = 0; n < 1000; ++n)
        {
            const double y = m.process (testSignal (n));
            ASSERT_TRUE (std::isfinite (y));
            ASSERT_LE (std::abs (y), 2.0);
        }
    }

    TEST (TransformerModel, PrepareClearsStateAndSnapsSixCoefficients)
    {
        TransformerModel m;
        const auto record = colouredRecord();
        m.setParameters (record);
        // 500 samples move the states off zero and leave the coefficients part-way through their
        // glides, so prepare() has real state to clear.
        for (int n = 0; n < 500; ++n)
            m.process (testSignal (n));

        const auto paramsBefore = m.params;
        const double emphasisCurrent = m.emphasis.current;
        const double followerCurrent = m.followerCoef.current;
        ASSERT_NE (m.lowCutState, 0.0);
        ASSERT_NE (m.highCutState, 0.0);
        ASSERT_NE (m.followerState, 0.0);

        // A rate change must keep the stored record but recompute the targets for 96 kHz.
        m.prepare (96000.0);

        // A model prepared at 96 kHz and then given the record supplies the expected targets; m
        // took the opposite order and must match it for all eight.
        TransformerModel reference;
        reference.prepare (96000.0);
        reference.setParameters (record);

        expectSameRecord (m.params, paramsBefore);
        EXPECT_EQ (m.lowCutState, 0.0);
        EXPECT_EQ (m.highCutState, 0.0);
        EXPECT_EQ (m.followerState, 0.0);
        for (const auto& coef : allCoefficients)
            EXPECT_EQ ((m.*coef.member).target, (reference.*coef.member).target) << coef.name;
        for (int i = 0; i < snappedCount; ++i)
            EXPECT_EQ ((m.*allCoefficients[i].member).current, (m.*allCoefficients[i].member).target) << allCoefficients[i].name;
        // The last two coefficients keep their mid-glide current values through prepare() instead
        // of snapping.
        EXPECT_EQ (m.emphasis.current, emphasisCurrent);
        EXPECT_EQ (m.followerCoef.current, followerCurrent);
    }

    //==========================================================================
    struct FloorCase
    {
        const char* name;
        // Pointer to the double field of the record under test, set to given before
        // setParameters().
        double TransformerParameters::*field;
        double given;
        // Value the model must keep after flooring; NaN where the field is stored unchanged.
        double stored;
    };

    void PrintTo (const FloorCase& c, std::ostream* os) { *os << c.name; }

    class RecordFloor : public ::testing::TestWithParam<FloorCase> {};

    // The cases show these rules. R1, R2 and RL floor at 1e-6, both leakages at 1e-9, N1 and N2 at
    // 1.0, Ac at 1e-8 and lc at 1e-6, with NaN and ±inf also mapped to the floor. driveGain10
    // falls back to 10 when zero, negative or non-finite, but tiny positives are kept. trimDb
    // falls back to 0 only when non-finite. Ms, a, k, c and alpha are stored exactly as given,
    // even NaN or infinite.
    TEST_P (RecordFloor, StoresFlooredValueAndCopiesTheRest)
    {
        const auto& fc = GetParam();
        auto record = colouredRecord();
        record.*fc.field = fc.given;

        TransformerModel m;
        m.setParameters (record);

        // sameValue lets the NaN-kept cases pass.
        EXPECT_PRED2 (sameValue, m.params.*fc.field, fc.stored);
        // Writing the expected value back lets one record comparison prove every other field was
        // copied unchanged.
        record.*fc.field = fc.stored;
        expectSameRecord (m.params, record);
    }

    // clang-format off
    INSTANTIATE_TEST_SUITE_P (Fields, RecordFloor, ::testing::Values (
        FloorCase { "R1Zero",           &TransformerParameters::R1, 0.0, 1e-6 },
        FloorCase { "R1PlusInf",        &TransformerParameters::R1, inf, 1e-6 },
        FloorCase { "R1MinusInf",       &TransformerParameters::R1, -inf, 1e-6 },
        FloorCase { "R1NaN",            &TransformerParameters::R1, nan, 1e-6 },
        FloorCase { "R1BelowFloor",     &TransformerParameters::R1, 5e-7, 1e-6 },
        FloorCase { "R1AtFloor",        &TransformerParameters::R1, 1e-6, 1e-6 },
        FloorCase { "R1AboveFloor",     &TransformerParameters::R1, 2e-6, 2e-6 },
        FloorCase { "R2Negative",       &TransformerParameters::R2, -3.0, 1e-6 },
        FloorCase { "RLNaN",            &TransformerParameters::RL, nan, 1e-6 },
        FloorCase { "RLLarge",          &TransformerParameters::RL, 1e12, 1e12 },
        FloorCase { "Lsig1Zero",        &TransformerParameters::Lsig1, 0.0, 1e-9 },
        FloorCase { "Lsig2PlusInf",     &TransformerParameters::Lsig2, inf, 1e-9 },
        FloorCase { "Lsig2Small",       &TransformerParameters::Lsig2, 2e-9, 2e-9 },
        FloorCase { "N1Half",           &TransformerParameters::N1, 0.5, 1.0 },
        FloorCase { "N1OneAndAHalf",    &TransformerParameters::N1, 1.5, 1.5 },
        FloorCase { "N2PlusInf",        &TransformerParameters::N2, inf, 1.0 },
        FloorCase { "N2NaN",            &TransformerParameters::N2, nan, 1.0 },
        FloorCase { "AcZero",           &TransformerParameters::Ac, 0.0, 1e-8 },
        FloorCase { "AcPlusInf",        &TransformerParameters::Ac, inf, 1e-8 },
        FloorCase { "lcNaN",            &TransformerParameters::lc, nan, 1e-6 },
        FloorCase { "lcBelowFloor",     &TransformerParameters::lc, 1e-7, 1e-6 },
        FloorCase { "driveZero",        &TransformerParameters::driveGain10, 0.0, 10.0 },
        FloorCase { "driveNegative",    &TransformerParameters::driveGain10, -3.0, 10.0 },
        FloorCase { "driveNaN",         &TransformerParameters::driveGain10, nan, 10.0 },
        FloorCase { "drivePlusInf",     &TransformerParameters::driveGain10, inf, 10.0 },
        FloorCase { "driveTinyPositive", &TransformerParameters::driveGain10, 1e-300, 1e-300 },
        FloorCase { "trimNaN",          &TransformerParameters::trimDb, nan, 0.0 },
        FloorCase { "trimPlusInf",      &TransformerParameters::trimDb, inf, 0.0 },
        FloorCase { "trimMinusInf",     &TransformerParameters::trimDb, -inf, 0.0 },
        FloorCase { "trimVeryNegative", &TransformerParameters::trimDb, -200.0, -200.0 },
        FloorCase { "MsNaNKept",        &TransformerParameters::Ms, nan, nan },
        FloorCase { "MsNegativeKept",   &TransformerParameters::Ms, -5.0, -5.0 },
        FloorCase { "aPlusInfKept",     &TransformerParameters::a, inf, inf },
        FloorCase { "kZeroKept",        &TransformerParameters::k, 0.0, 0.0 },
        FloorCase { "cNaNKept",         &TransformerParameters::c, nan, nan },
        FloorCase { "alphaMinusInfKept", &TransformerParameters::alpha, -inf, -inf }),
        [] (const ::testing::TestParamInfo<FloorCase>& paramInfo) { return std::string (paramInfo.param.name); });
    // clang-format on

    class SubstepsLimit : public ::testing::TestWithParam<std::pair<std::int32_t, std::int32_t>> {};

    // Substeps are clamped into 1..16; even the int32 extremes land on the nearest limit.
    TEST_P (SubstepsLimit, IsLimitedTo1Through16)
    {
        TransformerParameters record;
        record.substeps = GetParam().first;
        TransformerModel m;
        m.setParameters (record);
        EXPECT_EQ (m.params.substeps, GetParam().second);
    }

    // Pairs are (given, stored): 0, −5 and INT32_MIN become 1, while 17 and INT32_MAX become 16.
    INSTANTIATE_TEST_SUITE_P (Values, SubstepsLimit,
                              ::testing::Values (std::make_pair (0, 1), std::make_pair (-5, 1), std::make_pair (17, 16),
                                                 std::make_pair (1, 1), std::make_pair (16, 16), std::make_pair (8, 8),
                                                 std::make_pair (std::numeric_limits<std::int32_t>::min(), 1),
                                                 std::make_pair (std::numeric_limits<std::int32_t>::max(), 16)));

    //==========================================================================
    TEST (TransformerModel, SetParametersChangesOnlyTargets)
    {
        // Preparing at 44100 and running 300 samples gives non-default rate, smoothing and states,
        // so any of them that setParameters reset would show.
        TransformerModel m;
        m.prepare (44100.0);
        for (int n = 0; n < 300; ++n)
            m.process (testSignal (n));

        // A full copy serves as the snapshot for every field compared below.
        const TransformerModel before = m;
        m.setParameters (colouredRecord());

        EXPECT_EQ (m.sampleRate, before.sampleRate);
        EXPECT_EQ (m.smoothingCoef, before.smoothingCoef);
        EXPECT_EQ (m.lowCutState, before.lowCutState);
        EXPECT_EQ (m.highCutState, before.highCutState);
        EXPECT_EQ (m.followerState, before.followerState);
        for (const auto& coef : allCoefficients)
        {
            // Current values stay put: setParameters only retargets, and the glide itself happens
            // in process().
            EXPECT_EQ ((m.*coef.member).current, (before.*coef.member).current) << coef.name;
            // This holds only because colouredRecord moves all eight targets.
            EXPECT_NE ((m.*coef.member).target, (before.*coef.member).target) << coef.name;
        }
    }

    TEST (TransformerModel, CoefficientsGlideGeometricallyTowardsNewTargets)
    {
        TransformerModel m;
        m.setParameters (colouredRecord());
        // Each sample, each coefficient keeps this fraction of its remaining distance; at 48 kHz
        // that is about 0.99792.
        const double keep = 1.0 - m.smoothingCoef;

        for (int n = 0; n < 4800; ++n)
        {
            double distance[8];
            for (int i = 0; i < 8; ++i)
            {
                const auto& coef = m.*allCoefficients[i].member;
                // Distances are taken before each call because process() advances every glide once
                // per sample.
                distance[i] = coef.target - coef.current;
            }

            m.process (testSignal (n));

            for (int i = 0; i < 8; ++i)
            {
                const auto& coef = m.*allCoefficients[i].member;
                if (n == 0)
                {
                    // Every coefficient must start away from its target; otherwise the geometric
                    // check below would pass trivially with zero distances.
                    ASSERT_NE (distance[i], 0.0) << allCoefficients[i].name;
                }
                // The tolerance scales with the size of the target, since rounding error grows
                // with it.
                ASSERT_NEAR (coef.target - coef.current, distance[i] * keep, 1e-13 * std::max (1.0, std::abs (coef.target)))
                    << allCoefficients[i].name << " at sample " << n;
            }
        }

        // After 100 ms (ten time constants) every coefficient has covered
        // all but 0.01 % of its original distance.
        TransformerModel fresh;
        // The start distance comes from a fresh model's current values, where m began. keep^4800
        // is about 4.5e-5, which is under the 1e-4 bound.
        for (int i = 0; i < 8; ++i)
        {
            const auto& coef = m.*allCoefficients[i].member;
            const double start = (fresh.*allCoefficients[i].member).current;
            EXPECT_LT (std::abs (coef.target - coef.current), 1e-4 * std::abs (coef.target - start)) << allCoefficients[i].name;
        }
    }

    //==========================================================================
    struct InputCase
    {
        const char* name;
        double given;
        // Sample the twin receives; m's output and states must match the twin's bit for bit.
        double processedAs;
    };

    void PrintTo (const InputCase& c, std::ostream* os) { *os << c.name; }

    class InputSample : public ::testing::TestWithParam<InputCase> {};

    // The twin is copied after a 300-sample warm-up, so both start from identical, nonzero states
    // and differ only in the sample they are fed.
    TEST_P (InputSample, IsProcessedExactlyAsItsReplacement)
    {
        const auto& ic = GetParam();
        TransformerModel m;
        m.setParameters (colouredRecord());
        for (int n = 0; n < 300; ++n)
            m.process (testSignal (n));
        TransformerModel twin = m;

        // Sixteen repeats show that a replaced sample leaves no hidden difference behind.
        for (int n = 0; n < 16; ++n)
        {
            ASSERT_EQ (m.process (ic.given), twin.process (ic.processedAs)) << "sample " << n;
            ASSERT_EQ (m.lowCutState, twin.lowCutState);
            ASSERT_EQ (m.highCutState, twin.highCutState);
            ASSERT_EQ (m.followerState, twin.followerState);
        }
    }

    // NaN and ±inf become 0, and finite inputs clamp to ±1000; for example −1000.5 becomes −1000
    // and 1e308 becomes 1000.
    INSTANTIATE_TEST_SUITE_P (Values, InputSample,
                              ::testing::Values (InputCase { "NaN", nan, 0.0 }, InputCase { "PlusInf", inf, 0.0 },
                                                 InputCase { "MinusInf", -inf, 0.0 }, InputCase { "Plus5000", 5000.0, 1000.0 },
                                                 InputCase { "Minus5000", -5000.0, -1000.0 },
                                                 InputCase { "Huge", 1e308, 1000.0 },
                                                 InputCase { "JustBelowLimit", -1000.5, -1000.0 }),
                              [] (const ::testing::TestParamInfo<InputCase>& paramInfo) { return std::string (paramInfo.param.name); });

    // A 40 dB trim gives an output gain of 100, so ±1 input would exceed 2 without the limiter;
    // each output must equal ±2 exactly.
    TEST (TransformerModel, OutputIsLimitedToExactlyTwo)
    {
        TransformerParameters record;
        record.trimDb = 40.0;

        // Each polarity runs on its own fresh model, so the first run cannot affect the second.
        for (const double level : { 1.0, -1.0 })
        {
            TransformerModel m;
            m.setParameters (record);
            m.prepare (48000.0); // snaps the output gain to its target
            // Confirms the 40 dB trim really maps to a gain of 100 before the limit itself is
            // tested.
            ASSERT_EQ (m.outputGain.current, 100.0);

            for (int n = 0; n < 32; ++n)
                EXPECT_EQ (m.process (level), 2.0 * level) << "sample " << n;
        }
    }

    //==========================================================================
    // A NaN magnetic-core value silences the output until it is finite again.
    struct SilenceCase
    {
        const char* name;
        double TransformerParameters::*field;
        // Coefficient that the NaN field turns into NaN.
        CoefficientMember coefficient;
        bool statesFollowUnchangedModel; // the NaN value does not feed the filters
    };

    void PrintTo (const SilenceCase& c, std::ostream* os) { *os << c.name; }

    class NaNCoreSilence : public ::testing::TestWithParam<SilenceCase> {};

    TEST_P (NaNCoreSilence, SilencesThenRecoversWithoutGlide)
    {
        const auto& sc = GetParam();
        const auto record = colouredRecord();

        TransformerModel m;
        m.setParameters (record);
        for (int n = 0; n < 300; ++n)
            m.process (testSignal (n));
        // The twin keeps the intact record and provides the reference filter states.
        TransformerModel twin = m;

        auto broken = record;
        broken.*sc.field = nan;
        // setParameters stores NaN core values unchanged, so the matching target becomes NaN.
        m.setParameters (broken);

        int nonZeroOutputs = 0;
        int stateMismatches = 0;
        // Runs 2000 samples with the broken record, far longer than any glide of a finite
        // coefficient needs to settle.
        for (int n = 300; n < 2300; ++n)
        {
            const double x = testSignal (n);
            if (m.process (x) != 0.0)
                ++nonZeroOutputs;
            twin.process (x);

            // Gliding toward a NaN target leaves current NaN on every sample, yet the states must
            // stay finite.
            ASSERT_TRUE (std::isnan ((m.*sc.coefficient).current)) << "sample " << n;
            ASSERT_TRUE (std::isfinite (m.lowCutState) && std::isfinite (m.highCutState) && std::isfinite (m.followerState))
                << "sample " << n;
            // Mismatches are only counted here. For a and k the states may drift from the twin, so
            // the count is asserted only for cases whose flag is set.
            if (m.lowCutState != twin.lowCutState || m.highCutState != twin.highCutState || m.followerState != twin.followerState)
                ++stateMismatches;
        }
        EXPECT_EQ (nonZeroOutputs, 0);
        if (sc.statesFollowUnchangedModel)
        {
            EXPECT_EQ (stateMismatches, 0);
        }

        // Restoring the record makes the target finite again.
        m.setParameters (record);
        const double target = (m.*sc.coefficient).target;
        ASSERT_TRUE (std::isfinite (target));

        const double first = m.process (testSignal (2300));
        // The first sample jumps current straight to the target instead of gliding away from NaN.
        EXPECT_EQ ((m.*sc.coefficient).current, target);
        EXPECT_NE (first, 0.0);

        // Checks that recovery holds over the next 99 samples.
        int silentAfterRecovery = 0;
        for (int n = 2301; n < 2400; ++n)
            if (m.process (testSignal (n)) == 0.0)
                ++silentAfterRecovery;
        EXPECT_EQ (silentAfterRecovery, 0);
    }

    // Ms, a and k all feed saturation; c feeds emphasis and alpha feeds asymmetry.
    INSTANTIATE_TEST_SUITE_P (Fields, NaNCoreSilence,
                              ::testing::Values (SilenceCase { "Ms", &TransformerParameters::Ms, &TransformerModel::saturation, true },
                                                 SilenceCase { "a", &TransformerParameters::a, &TransformerModel::saturation, false },
                                                 SilenceCase { "k", &TransformerParameters::k, &TransformerModel::saturation, false },
                                                 SilenceCase { "c", &TransformerParameters::c, &TransformerModel::emphasis, true },
                                                 SilenceCase { "alpha", &TransformerParameters::alpha, &TransformerModel::asymmetry, true }),
                              [] (const ::testing::TestParamInfo<SilenceCase>& paramInfo) { return std::string (paramInfo.param.name); });

    //==========================================================================
    // Random records, rates and inputs drawn from extreme values: the output
    // stays finite and within [-2, 2], states stay finite, and every target
    // stays in its range (NaN only where a core value is NaN).
    TEST (TransformerModel, SurvivesExtremeRecordsRatesAndInputs)
    {
        // A fixed seed gives the same draws on every run, so a failing trial can be reproduced.
        std::mt19937 rng (20240611u);
        // Covers both signed zeros, the smallest subnormal and huge magnitudes, alongside ordinary
        // values.
        const double extremes[] = { nan, inf, -inf, 0.0, -0.0, -1.0, 1e-300, 1e300, 5e-324, 1.0, 0.5, 1000.0 };
        std::uniform_int_distribution<int> pickExtreme (0, static_cast<int> (std::size (extremes)) - 1);
        std::uniform_real_distribution<double> coin (0.0, 1.0);
        std::uniform_real_distribution<double> exponent (-10.0, 7.0);

        // A quarter of draws pick an extreme and a quarter return the default passed as usual. The
        // rest are 10^e with e uniform in [−10, 7), made negative with probability 0.1.
        const auto randomValue = [&] (double usual) {
            const double r = coin (rng);
            if (r < 0.25)
                return extremes[pickExtreme (rng)];
            if (r < 0.5)
                return usual;
            return (coin (rng) < 0.1 ? -1.0 : 1.0) * std::pow (10.0, exponent (rng));
        };

        // Mixes rejected rates (NaN, 0), the edge just above 1, ordinary rates and rates past both
        // smoothing clamps.
        const double rates[] = { nan, 0.0, 1.0000001, 100.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 1e7, inf };
        std::uniform_int_distribution<int> pickRate (0, static_cast<int> (std::size (rates)) - 1);
        // Spans well past both substeps limits of 1 and 16.
        std::uniform_int_distribution<int> pickSubsteps (-20, 40);

        const auto inRange = [] (double v, double lo, double hi) { return v >= lo && v <= hi; };

        // One model serves all trials, so states and mid-glide values carry over across records
        // and rates.
        TransformerModel m;
        for (int trial = 0; trial < 3000; ++trial)
        {
            // The rate changes every seventh trial, interleaving prepare() with setParameters().
            if (trial % 7 == 0)
                m.prepare (rates[pickRate (rng)]);

            // d only supplies the default that randomValue may return.
            const TransformerParameters d;
            TransformerParameters p;
            for (auto field : { &TransformerParameters::N1, &TransformerParameters::N2, &TransformerParameters::R1,
                                &TransformerParameters::R2, &TransformerParameters::Lsig1, &TransformerParameters::Lsig2,
                                &TransformerParameters::RL, &TransformerParameters::Ac, &TransformerParameters::lc,
                                &TransformerParameters::Ms, &TransformerParameters::a, &TransformerParameters::k,
                                &TransformerParameters::c, &TransformerParameters::alpha, &TransformerParameters::driveGain10,
                                &TransformerParameters::trimDb })
                p.*field = randomValue (d.*field);
            p.substeps = pickSubsteps (rng);

            m.setParameters (p);

            // Every rejected rate must have fallen back, so the stored rate is always above 1,
            // with +inf allowed.
            ASSERT_GT (m.sampleRate, 1.0);
            ASSERT_TRUE (inRange (m.smoothingCoef, 0.0001, 0.2));
            ASSERT_TRUE (inRange (m.params.substeps, 1, 16));
            ASSERT_TRUE (inRange (m.outputGain.target, 0.0, 100.0)) << m.outputGain.target;
            ASSERT_TRUE (inRange (m.inputGain.target, 0.05, 8.0));
            ASSERT_TRUE (inRange (m.lowCutCoef.target, 0.00001, 0.2));
            ASSERT_TRUE (inRange (m.highCutCoef.target, 0.00001, 0.9));
            ASSERT_TRUE (inRange (m.followerCoef.target, 0.00001, 0.2));
            // saturation is NaN exactly when Ms, a or k is NaN; otherwise it must land in [1,
            // 2.6].
            const bool coreNaN = std::isnan (p.Ms) || std::isnan (p.a) || std::isnan (p.k);
            ASSERT_TRUE (coreNaN ? std::isnan (m.saturation.target) : inRange (m.saturation.target, 1.0, 2.6));
            ASSERT_TRUE (std::isnan (p.c) ? std::isnan (m.emphasis.target) : inRange (m.emphasis.target, 0.0, 0.5));
            ASSERT_TRUE (std::isnan (p.alpha) ? std::isnan (m.asymmetry.target) : inRange (m.asymmetry.target, 0.0, 0.05));

            // 64 samples per trial: 10% of inputs are extremes and the rest are uniform in [−2,
            // 2).
            for (int n = 0; n < 64; ++n)
            {
                const double x = coin (rng) < 0.1 ? extremes[pickExtreme (rng)] : 4.0 * (coin (rng) - 0.5);
                const double y = m.process (x);
                ASSERT_TRUE (std::isfinite (y)) << "trial " << trial;
                ASSERT_LE (std::abs (y), 2.0) << "trial " << trial;
                ASSERT_TRUE (std::isfinite (m.lowCutState) && std::isfinite (m.highCutState) && std::isfinite (m.followerState))
                    << "trial " << trial;
            }
        }
    }
}

#pragma once

#include "HalvorekAudioProcessor.h"
#include "PresetTable.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

// Reaches the processor's private members for the tests.
struct HalvorekAudioProcessorInspector
{
    explicit HalvorekAudioProcessorInspector (HalvorekAudioProcessor& p) : processor (p) {}

    TransformerModel& left() { return processor.modelLeft; }
    TransformerModel& right() { return processor.modelRight; }
    TransformerParameters& modelParams() { return processor.modelParams; }
    std::int32_t& lastPresetIndex() { return processor.lastPresetIndex; }
    bool& suppressPresetApply() { return processor.suppressPresetApply; }
    bool applyingPreset() const { return processor.applyingPreset; }
    std::atomic<bool>& parametersDirty() { return processor.parametersDirty; }

    void updateModelParameters() { processor.updateModelParameters(); }
    void applyPreset (int index) { processor.applyPreset (index); }

    HalvorekAudioProcessor& processor;
};

namespace halvorek::test
{
    // The 19 parameter IDs in host order.
    inline const std::array<const char*, 19> parameterIds {
        "preset", "power", "drive", "trim", "substeps", "N1", "N2", "R1", "R2", "Lsig1",
        "Lsig2", "RL", "Ac", "lc", "Ms", "a_ja", "k_ja", "c_rev", "alpha"
    };

    // The 17 IDs a preset writes, in the order of a PresetValues row.
    inline const std::array<const char*, 17> presetIds {
        "N1", "N2", "R1", "R2", "Lsig1", "Lsig2", "RL", "Ac", "lc", "Ms",
        "a_ja", "k_ja", "c_rev", "alpha", "drive", "trim", "substeps"
    };

    inline std::array<double, 17> presetRowValues (const PresetValues& r)
    {
        return { r.N1, r.N2, r.R1, r.R2, r.Lsig1, r.Lsig2, r.RL, r.Ac, r.lc, r.Ms,
                 r.a, r.k, r.c, r.alpha, r.driveDb, r.trimDb, (double) r.substeps };
    }

    inline float raw (HalvorekAudioProcessor& p, const char* id)
    {
        return p.parameters.getRawParameterValue (id)->load();
    }

    // Sets a parameter to a plain value the way the host or the editor would.
    inline void setPlain (HalvorekAudioProcessor& p, const char* id, float value)
    {
        auto* parameter = p.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // The raw value a parameter reads after a preset wrote value into it:
    // rounded to float32, mapped to 0..1 by the range, set (back to plain,
    // snapped), then read back by the tree through the normalised value.
    inline float storedValue (HalvorekAudioProcessor& p, const char* id, double value)
    {
        auto* parameter = p.parameters.getParameter (id);
        const float plain = parameter->convertFrom0to1 (parameter->getNormalisableRange().convertTo0to1 ((float) value));
        return parameter->convertFrom0to1 (parameter->convertTo0to1 (plain));
    }

    inline std::vector<float> allRawValues (HalvorekAudioProcessor& p)
    {
        std::vector<float> values;
        for (auto* id : parameterIds)
            values.push_back (raw (p, id));
        return values;
    }

    // The record that the model update builds from the current parameter values.
    inline TransformerParameters expectedLeftRecord (HalvorekAudioProcessor& p)
    {
        TransformerParameters r;
        r.N1 = raw (p, "N1");
        r.N2 = raw (p, "N2");
        r.R1 = raw (p, "R1");
        r.R2 = raw (p, "R2");
        r.Lsig1 = raw (p, "Lsig1");
        r.Lsig2 = raw (p, "Lsig2");
        r.RL = raw (p, "RL");
        r.Ac = raw (p, "Ac");
        r.lc = raw (p, "lc");
        r.Ms = raw (p, "Ms");
        r.a = raw (p, "a_ja");
        r.k = raw (p, "k_ja");
        r.c = raw (p, "c_rev");
        r.alpha = raw (p, "alpha");
        r.driveGain10 = std::pow (10.0, (double) raw (p, "drive") / 20.0) * 10.0;
        r.trimDb = raw (p, "trim");
        r.substeps = (std::int32_t) raw (p, "substeps");
        return r;
    }

    inline TransformerParameters expectedRightRecord (const TransformerParameters& left)
    {
        auto r = left;
        for (auto* field : { &r.R1, &r.R2, &r.Lsig1, &r.Lsig2, &r.RL, &r.Ac, &r.lc, &r.Ms, &r.a, &r.k, &r.c })
            *field *= 1.03;
        return r;
    }

    inline void expectSameRecord (const TransformerParameters& a, const TransformerParameters& b)
    {
        EXPECT_EQ (a.N1, b.N1);
        EXPECT_EQ (a.N2, b.N2);
        EXPECT_EQ (a.R1, b.R1);
        EXPECT_EQ (a.R2, b.R2);
        EXPECT_EQ (a.Lsig1, b.Lsig1);
        EXPECT_EQ (a.Lsig2, b.Lsig2);
        EXPECT_EQ (a.RL, b.RL);
        EXPECT_EQ (a.Ac, b.Ac);
        EXPECT_EQ (a.lc, b.lc);
        EXPECT_EQ (a.Ms, b.Ms);
        EXPECT_EQ (a.a, b.a);
        EXPECT_EQ (a.k, b.k);
        EXPECT_EQ (a.c, b.c);
        EXPECT_EQ (a.alpha, b.alpha);
        EXPECT_EQ (a.driveGain10, b.driveGain10);
        EXPECT_EQ (a.trimDb, b.trimDb);
        EXPECT_EQ (a.substeps, b.substeps);
    }

    // A test signal: a sine with a little of a second tone, as float32 values.
    inline float signal (int channel, int n)
    {
        return (float) (0.6 * std::sin (0.031 * n + channel) + 0.2 * std::sin (0.0047 * n * (channel + 1)));
    }

    template <typename Sample>
    juce::AudioBuffer<Sample> makeSignalBuffer (int channels, int samples, int offset = 0)
    {
        juce::AudioBuffer<Sample> buffer (channels, samples);
        for (int c = 0; c < channels; ++c)
            for (int n = 0; n < samples; ++n)
                buffer.setSample (c, n, (Sample) signal (c, n + offset));
        return buffer;
    }
}

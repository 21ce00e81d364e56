/*
 * Checks the nineteen parameters the processor shows a host — order, ids, types, names, ranges and
 * defaults — against a table written out here, and checks the six-row preset table. floatRows
 * serves twice: as the expected layout, and as the list of defaults that the first preset row is
 * compared against. Preset rows are read through presetRowValues in the order of presetIds, which
 * also labels each failure.
 */
#include "ProcessorTestSupport.h"

using namespace halvorek::test;

namespace
{
    // Mirrors the fields of a NormalisableRange. An interval of 0 means a continuous range, and a
    // skew below 1 spends more of the control's travel on the low end.
    struct FloatRow
    {
        const char* id;
        juce::String name;
        float start, end, interval, skew, defaultValue;
    };

    // Built from the code point, so the expected names do not depend on how the source file is
    // encoded.
    const juce::String sigma = juce::String::charToString ((juce::juce_wchar) 0x03C3);

    // Row i must be host parameter i + 2, after the preset choice and the power switch.
    const std::vector<FloatRow> floatRows {
        { "drive",    "Drive (dB)",              -24.0f,    24.0f,      0.1f,   1.0f, 0.0f },
        { "trim",     "Output Trim (dB)",        -24.0f,    24.0f,      0.1f,   1.0f, 0.0f },
        { "substeps", "Substeps",                1.0f,      8.0f,       1.0f,   1.0f, 2.0f },
        { "N1",       "N1",                      50.0f,     5000.0f,    1.0f,   1.0f, 500.0f },
        { "N2",       "N2",                      50.0f,     5000.0f,    1.0f,   1.0f, 500.0f },
        { "R1",       "R1 (ohm)",                0.0f,      10.0f,      0.001f, 1.0f, 0.5f },
        { "R2",       "R2 (ohm)",                0.0f,      10.0f,      0.001f, 1.0f, 0.5f },
        { "Lsig1",    "L" + sigma + "1 (H)",     0.0f,      0.005f,     0.0f,   0.4f, 0.001f },
        { "Lsig2",    "L" + sigma + "2 (H)",     0.0f,      0.005f,     0.0f,   0.4f, 0.001f },
        { "RL",       "RL (ohm)",                10.0f,     100000.0f,  1.0f,   1.0f, 600.0f },
        { "Ac",       "Core Area (m^2)",         0.000001f, 0.001f,     0.0f,   0.3f, 0.00025f },
        { "lc",       "Path Length (m)",         0.02f,     0.5f,       0.001f, 1.0f, 0.15f },
        { "Ms",       "Ms (A/m)",                10000.0f,  2000000.0f, 0.0f,   0.3f, 800000.0f },
        { "a_ja",     "a (A/m)",                 1.0f,      1000.0f,    0.0f,   0.3f, 150.0f },
        { "k_ja",     "k (A/m)",                 1.0f,      2000.0f,    0.0f,   0.3f, 100.0f },
        { "c_rev",    "c (rev frac)",            0.0f,      1.0f,       0.001f, 1.0f, 0.2f },
        { "alpha",    "alpha",                   0.0f,      0.005f,     0.0f,   0.3f, 0.0001f },
    };

    // Every parameter must keep these framework defaults: no label, generic, automatable and not a
    // meta parameter.
    void expectDefaultAttributes (juce::RangedAudioParameter& p)
    {
        EXPECT_EQ (p.getLabel(), juce::String());
        EXPECT_EQ (p.getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (p.isAutomatable());
        EXPECT_FALSE (p.isMetaParameter());
        EXPECT_FALSE (p.isOrientationInverted());
        EXPECT_EQ (p.getVersionHint(), 0);
    }
}

TEST (ParameterLayout, HostOrderIdsAndKinds)
{
    HalvorekAudioProcessor processor;
    const auto& list = processor.getParameters();
    // Nineteen is one choice, one switch and seventeen floats.
    ASSERT_EQ (list.size(), 19);

    for (int i = 0; i < 19; ++i)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (list[i]);
        ASSERT_NE (ranged, nullptr) << i;
        EXPECT_EQ (ranged->getParameterID(), parameterIds[(size_t) i]) << i;
        EXPECT_EQ (ranged->getParameterIndex(), i);
        expectDefaultAttributes (*ranged);
    }

    EXPECT_NE (dynamic_cast<juce::AudioParameterChoice*> (list[0]), nullptr);
    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (list[1]), nullptr);
    for (int i = 2; i < 19; ++i)
        EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (list[i]), nullptr) << i;
}

TEST (ParameterLayout, FloatParameterTable)
{
    HalvorekAudioProcessor processor;
    const auto& list = processor.getParameters();

    for (size_t i = 0; i < floatRows.size(); ++i)
    {
        const auto& row = floatRows[i];
        SCOPED_TRACE (row.id);
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (list[(int) i + 2]);
        ASSERT_NE (p, nullptr);

        EXPECT_EQ (p->getParameterID(), row.id);
        // A limit of 100 is longer than any name, so the full name comes back untruncated.
        EXPECT_EQ (p->getName (100), row.name);

        const auto& range = p->getNormalisableRange();
        // Range fields are compared exactly, so any change to the layout shows up here.
        EXPECT_EQ (range.start, row.start);
        EXPECT_EQ (range.end, row.end);
        EXPECT_EQ (range.interval, row.interval);
        EXPECT_EQ (range.skew, row.skew);
        EXPECT_FALSE (range.symmetricSkew);

        // The default is stored normalised, and skewed ranges convert back only to within a few
        // float ulps, hence FLOAT_EQ.
        EXPECT_FLOAT_EQ (range.convertFrom0to1 (static_cast<juce::AudioProcessorParameter*> (p)->getDefaultValue()), row.defaultValue);
        EXPECT_FLOAT_EQ (p->get(), row.defaultValue);
        // The raw atomic the processor reads holds the same plain default.
        EXPECT_FLOAT_EQ (raw (processor, row.id), row.defaultValue);
    }
}

TEST (ParameterLayout, SigmaIsTheGreekLetter)
{
    HalvorekAudioProcessor processor;
    const auto name = processor.parameters.getParameter ("Lsig1")->getName (100);
    // The Greek letter counts as one character, giving seven in all.
    ASSERT_EQ (name.length(), 7);
    EXPECT_EQ (name[1], (juce::juce_wchar) 0x03C3);
    // Also checks the bytes when the name is exported as UTF-8.
    EXPECT_EQ (std::string (name.toRawUTF8()), std::string ("L\xcf\x83" "1 (H)"));
}

TEST (ParameterLayout, PresetChoiceAndPowerSwitch)
{
    HalvorekAudioProcessor processor;

    auto* preset = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter ("preset"));
    ASSERT_NE (preset, nullptr);
    EXPECT_EQ (preset->getName (100), "Preset");
    EXPECT_EQ (preset->choices, juce::StringArray ({ "Line Iron", "Line Nickel", "Mic In", "DI", "Vintage", "Saturator" }));
    EXPECT_EQ (preset->getIndex(), 0);
    // Index 0 normalises to 0.
    EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (preset)->getDefaultValue(), 0.0f);
    // One step per choice, six in all.
    EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (preset)->getNumSteps(), 6);

    auto* power = dynamic_cast<juce::AudioParameterBool*> (processor.parameters.getParameter ("power"));
    ASSERT_NE (power, nullptr);
    EXPECT_EQ (power->getName (100), "Power");
    EXPECT_TRUE (power->get());
    EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (power)->getDefaultValue(), 1.0f);
    EXPECT_EQ (raw (processor, "power"), 1.0f);
}

TEST (PresetTable, RowsAsPublished)
{
    struct Row
    {
        const char* name;
        // Seventeen values in presetIds order.
        std::array<double, 17> values;
    };

    const Row rows[] = {
        { "Line Iron",   { 500, 500, 0.5, 0.5, 0.001,  0.001,  600,    0.00025, 0.15, 800000, 150, 120, 0.2,  0.0001,  0, -3.9, 2 } },
        { "Line Nickel", { 500, 500, 0.4, 0.4, 0.0008, 0.0008, 600,    0.00022, 0.14, 600000, 120, 70,  0.26, 0.00006, 0, -5.2, 2 } },
        { "Mic In",      { 600, 600, 0.6, 0.6, 0.0012, 0.0012, 2000,   0.0002,  0.12, 900000, 110, 60,  0.3,  0.00012, 0, -2.3, 3 } },
        { "DI",          { 400, 400, 0.3, 0.3, 0.0009, 0.0009, 100000, 0.0002,  0.12, 750000, 90,  90,  0.15, 0.00015, 0, -5.0, 3 } },
        { "Vintage",     { 500, 500, 0.7, 0.7, 0.0015, 0.0015, 600,    0.00028, 0.16, 850000, 140, 180, 0.1,  0.0006,  0, -3.7, 3 } },
        { "Saturator",   { 300, 300, 0.4, 0.4, 0.002,  0.002,  10000,  0.00018, 0.1,  550000, 70,  50,  0.1,  0.0002,  0, -6.6, 4 } },
    };

    ASSERT_EQ (presetCount, 6);
    for (int i = 0; i < presetCount; ++i)
    {
        SCOPED_TRACE (rows[i].name);
        EXPECT_STREQ (PresetTable[i].name, rows[i].name);
        const auto values = presetRowValues (PresetTable[i]);
        for (size_t f = 0; f < values.size(); ++f)
            EXPECT_EQ (values[f], rows[i].values[f]) << presetIds[f];
    }
}

TEST (PresetTable, EveryValueLiesInItsRange)
{
    HalvorekAudioProcessor processor;
    for (const auto& row : PresetTable)
    {
        const auto values = presetRowValues (row);
        for (size_t f = 0; f < values.size(); ++f)
        {
            const auto& range = processor.parameters.getParameterRange (presetIds[f]);
            // Compared as float, because the ranges hold float bounds.
            EXPECT_GE ((float) values[f], range.start) << row.name << " " << presetIds[f];
            EXPECT_LE ((float) values[f], range.end) << row.name << " " << presetIds[f];
        }
    }
}

// Row 0 equals the layout defaults apart from k (120 against 100) and trim (-3.9 against 0). That
// is why the first prepare visibly changes only those two.
TEST (PresetTable, FirstRowDiffersFromDefaultsOnlyInKAndTrim)
{
    const auto values = presetRowValues (PresetTable[0]);
    for (size_t f = 0; f < values.size(); ++f)
    {
        // Looks the default up by id, so this does not depend on the two tables sharing an order.
        const auto row = std::find_if (floatRows.begin(), floatRows.end(),
                                       [&] (const FloatRow& r) { return std::string (r.id) == presetIds[f]; });
        ASSERT_NE (row, floatRows.end());
        // The double row value is cast to float first, so 0.001 matches the float default 0.001f.
        const bool differs = (float) values[f] != row->defaultValue;
        const bool expected = std::string (presetIds[f]) == "k_ja" || std::string (presetIds[f]) == "trim";
        EXPECT_EQ (differs, expected) << presetIds[f];
    }
}

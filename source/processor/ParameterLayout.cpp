/*
 * Builds the plugin's parameter set: a preset choice listing each row of the preset table by name,
 * a power switch that is on by default, then one float parameter for each row of a local table.
 * Each row gives the ID, display name, range, step, skew and default. Every parameter ID carries
 * version hint 0.
 */
#include "ParameterLayout.h"
#include "PresetTable.h"

namespace
{
    struct FloatParameterRow
    {
        const char* id;
        const char* name;
        // An interval of 0 leaves the range continuous; a skew below 1, as used for the magnetic
        // quantities, gives more of the control's travel to the low end of the range.
        float start, end, interval, skew, defaultValue;
    };

    // The defaults match the first preset row except k_ja (100 against 120) and trim (0 against
    // -3.9); the preset choice defaults to index 0.
    const FloatParameterRow floatParameters[] =
    {
        { "drive",    "Drive (dB)",        -24.0f,    24.0f,       0.1f,   1.0f, 0.0f },
        { "trim",     "Output Trim (dB)",  -24.0f,    24.0f,       0.1f,   1.0f, 0.0f },
        { "substeps", "Substeps",          1.0f,      8.0f,        1.0f,   1.0f, 2.0f },
        { "N1",       "N1",                50.0f,     5000.0f,     1.0f,   1.0f, 500.0f },
        { "N2",       "N2",                50.0f,     5000.0f,     1.0f,   1.0f, 500.0f },
        { "R1",       "R1 (ohm)",          0.0f,      10.0f,       0.001f, 1.0f, 0.5f },
        { "R2",       "R2 (ohm)",          0.0f,      10.0f,       0.001f, 1.0f, 0.5f },
        { "Lsig1",    "L\xcf\x83" "1 (H)", 0.0f,      0.005f,      0.0f,   0.4f, 0.001f },
        { "Lsig2",    "L\xcf\x83" "2 (H)", 0.0f,      0.005f,      0.0f,   0.4f, 0.001f },
        { "RL",       "RL (ohm)",          10.0f,     100000.0f,   1.0f,   1.0f, 600.0f },
        { "Ac",       "Core Area (m^2)",   0.000001f, 0.001f,      0.0f,   0.3f, 0.00025f },
        { "lc",       "Path Length (m)",   0.02f,     0.5f,        0.001f, 1.0f, 0.15f },
        { "Ms",       "Ms (A/m)",          10000.0f,  2000000.0f,  0.0f,   0.3f, 800000.0f },
        { "a_ja",     "a (A/m)",           1.0f,      1000.0f,     0.0f,   0.3f, 150.0f },
        { "k_ja",     "k (A/m)",           1.0f,      2000.0f,     0.0f,   0.3f, 100.0f },
        { "c_rev",    "c (rev frac)",      0.0f,      1.0f,        0.001f, 1.0f, 0.2f },
        { "alpha",    "alpha",             0.0f,      0.005f,      0.0f,   0.3f, 0.0001f },
    };
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::StringArray presetNames;
    for (const auto& row : PresetTable)
        presetNames.add (row.name);

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> list;

    list.push_back (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "preset", 0 },
                                                                  "Preset", presetNames, 0));
    list.push_back (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "power", 0 },
                                                                "Power", true));

    // Names are decoded as UTF-8, which the non-ASCII bytes in one of the table's names rely on.
    for (const auto& row : floatParameters)
        list.push_back (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { row.id, 0 },
            juce::String::fromUTF8 (row.name),
            juce::NormalisableRange<float> (row.start, row.end, row.interval, row.skew),
            row.defaultValue));

    // The returned layout takes every parameter in list order, with the choice and the switch
    // first.
    return { list.begin(), list.end() };
}

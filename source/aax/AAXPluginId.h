// The AAX plug-in IDs of one pair of main bus layouts.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace halvorek::aax
{
    // Position of a character in a-z, A-Z, 0-9 (0 to 61), or -1.
    int pluginIdLetterPosition (char c) noexcept;

    // The character at a position, or 0 outside 0 to 61.
    char pluginIdLetterAt (int position) noexcept;

    // Position of a layout in the list of layouts that the IDs count
    // (0 disabled, 1 mono, 2 stereo, then the further layouts), or -1.
    int layoutPosition (const juce::AudioChannelSet& set);

    // 'jcaa' (native) or 'jyaa' (AudioSuite) with the input layout's
    // position added to the third letter and the output's to the fourth. A
    // layout outside the list, or a sum past '9', leaves its letter at 'a'.
    std::int32_t pluginIdForMainBusConfig (const juce::AudioChannelSet& mainInput,
                                           const juce::AudioChannelSet& mainOutput,
                                           bool forAudioSuite);
}

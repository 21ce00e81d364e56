// The stem formats the AAX description tries, and their channel layouts.
#pragma once

#include <AAX.h>
#include <AAX_Enums.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace halvorek::aax
{
    // The formats tried for each main bus, in the order they are tried.
    extern const std::array<AAX_EStemFormat, 34> stemFormats;

    // The framework's layout for a stem format; disabled for the no-format
    // value and for anything unknown.
    juce::AudioChannelSet channelSetFromStemFormat (AAX_EStemFormat format);

    // The stem format of a layout: AAX_eStemFormat_None for a disabled bus,
    // AAX_eStemFormat_INT32_MAX for a layout without a stem format.
    AAX_EStemFormat stemFormatForChannelSet (const juce::AudioChannelSet& set);

    // Layouts that the installed framework may lack a named constructor for.
    juce::AudioChannelSet create5point0point2();
    juce::AudioChannelSet create5point0point4();
    juce::AudioChannelSet create7point0point6();
    juce::AudioChannelSet create9point0point4();
    juce::AudioChannelSet create9point1point4();
    juce::AudioChannelSet create9point0point6();
    juce::AudioChannelSet ambisonic (int order);
}

/*
 * Derives a four-character AAX plug-in ID from a pair of main bus layouts. Each layout's index in
 * a fixed list moves one letter forward through a 62-character alphabet. The four characters are
 * then packed big-endian into one integer.
 */
#include "AAXPluginId.h"

#include "AAXFormats.h"

#include <cstring>

namespace halvorek::aax
{
    namespace
    {
        // The order of this alphabet defines the letter arithmetic. sizeof counts the terminating
        // zero, hence the - 1, which gives 62.
        constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        constexpr int letterCount = (int) sizeof (letters) - 1;

        // The order of this list fixes every ID: inserting or reordering an entry changes the IDs
        // of all later layouts. The list is built once, as a function-local static, on first use.
        const juce::Array<juce::AudioChannelSet>& layoutList()
        {
            using CS = juce::AudioChannelSet;

            static const juce::Array<CS> list {
                CS::disabled(), CS::mono(), CS::stereo(), CS::createLCR(), CS::createLCRS(),
                CS::quadraphonic(), CS::create5point0(), CS::create5point1(), CS::create6point0(),
                CS::create6point1(), CS::create7point0(), CS::create7point1(), CS::create7point0SDDS(),
                CS::create7point1SDDS(), CS::create7point0point2(), CS::create7point1point2(),
                ambisonic (1), ambisonic (2), ambisonic (3),
                create5point0point2(), CS::create5point1point2(), create5point0point4(),
                CS::create5point1point4(), CS::create7point0point4(), CS::create7point1point4(),
                create7point0point6(), CS::create7point1point6(), create9point0point4(),
                create9point1point4(), create9point0point6(), CS::create9point1point6(),
                ambisonic (4), ambisonic (5), ambisonic (6), ambisonic (7)
            };

            return list;
        }
    }

    int pluginIdLetterPosition (char c) noexcept
    {
        // Without this check, strchr would find the string's terminator and return 62.
        if (c == 0)
            return -1;

        const char* found = std::strchr (letters, c);
        return found != nullptr ? (int) (found - letters) : -1;
    }

    char pluginIdLetterAt (int position) noexcept
    {
        return (position >= 0 && position < letterCount) ? letters[position] : 0;
    }

    int layoutPosition (const juce::AudioChannelSet& set)
    {
        return layoutList().indexOf (set);
    }

    std::int32_t pluginIdForMainBusConfig (const juce::AudioChannelSet& mainInput,
                                           const juce::AudioChannelSet& mainOutput,
                                           bool forAudioSuite)
    {
        // Both layout letters start at 'a' (position 0), so layout position p gives letter p. A
        // stereo input (2) with a 5.1 output (7) gives 'j','c','c','h'.
        char id[4] = { 'j', forAudioSuite ? 'y' : 'c', 'a', 'a' };

        const auto addPosition = [&id] (int letterIndex, const juce::AudioChannelSet& set)
        {
            const int position = layoutPosition (set);
            // An unknown layout gives position -1, and a sum outside 0 to 61 gives moved == 0.
            // Either way the check below keeps the current letter.
            const char moved = pluginIdLetterAt (pluginIdLetterPosition (id[letterIndex]) + position);

            if (position >= 0 && moved != 0)
                id[letterIndex] = moved;
        };

        addPosition (2, mainInput);
        addPosition (3, mainOutput);

        // id[0] goes in the top byte. The uint8_t casts stop a negative char from sign-extending
        // into the higher bits.
        return (std::int32_t) (((std::uint32_t) (std::uint8_t) id[0] << 24)
                             | ((std::uint32_t) (std::uint8_t) id[1] << 16)
                             | ((std::uint32_t) (std::uint8_t) id[2] << 8)
                             |  (std::uint32_t) (std::uint8_t) id[3]);
    }
}

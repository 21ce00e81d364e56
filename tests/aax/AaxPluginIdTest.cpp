/*
 * Tests the plug-in ID scheme and the stem-format table. A 62-letter alphabet maps a–z, A–Z and
 * 0–9 to positions 0–61 and back. pluginIdForMainBusConfig builds four-letter IDs from the
 * positions of the input and output layouts. The stem-format table must convert to channel layouts
 * and back without loss.
 */
#include "AAXFormats.h"
#include "AAXPluginId.h"

#include <gtest/gtest.h>

#include <set>

using namespace halvorek::aax;
using CS = juce::AudioChannelSet;

namespace
{
    // Packs four characters big-endian into an int32, so "jcbb" puts 'j' in the top byte and the
    // last 'b' in the lowest, the same form pluginIdForMainBusConfig returns.
    std::int32_t id (const char* c)
    {
        return (std::int32_t) (((std::uint32_t) (std::uint8_t) c[0] << 24) | ((std::uint32_t) (std::uint8_t) c[1] << 16)
                             | ((std::uint32_t) (std::uint8_t) c[2] << 8) | (std::uint32_t) (std::uint8_t) c[3]);
    }
}

TEST (AaxPluginId, LetterPositions)
{
    const std::pair<char, int> cases[] {
        { 'a', 0 }, { 'b', 1 }, { 'z', 25 }, { 'A', 26 }, { 'Z', 51 }, { '0', 52 }, { '9', 61 },
        { '-', -1 }, { ' ', -1 }, { '\0', -1 },
    };

    // Every letter with a position must map back to itself; characters outside the alphabet,
    // including the null character, give -1.
    for (const auto& [c, position] : cases)
    {
        EXPECT_EQ (pluginIdLetterPosition (c), position) << c;

        if (position >= 0)
        {
            EXPECT_EQ (pluginIdLetterAt (position), c);
        }
    }

    // Positions just outside 0..61 give the character 0.
    EXPECT_EQ (pluginIdLetterAt (-1), 0);
    EXPECT_EQ (pluginIdLetterAt (62), 0);
}

TEST (AaxPluginId, IdsOfLayoutPairs)
{
    struct Case
    {
        CS input, output;
        const char* native;
        const char* audioSuite;
    };

    // In these cases the native and AudioSuite IDs differ only in the second letter, and the last
    // two letters follow the input and output layouts. A disabled or unlisted layout takes 'a':
    // disabled→stereo and discrete(3)→stereo share one ID.
    const Case cases[] {
        { CS::mono(), CS::mono(), "jcbb", "jybb" },
        { CS::stereo(), CS::stereo(), "jccc", "jycc" },
        { CS::mono(), CS::stereo(), "jcbc", "jybc" },
        { CS::disabled(), CS::stereo(), "jcac", "jyac" },
        { CS::create5point1(), CS::create5point1(), "jchh", "jyhh" },        // position 7
        { CS::create7point1point2(), CS::mono(), "jcpb", "jypb" },           // position 15
        { CS::create9point1point6(), CS::create9point1point6(), "jcEE", "jyEE" }, // position 30
        { ambisonic (7), ambisonic (4), "jcIF", "jyIF" },                     // positions 34 and 31
        { CS::discreteChannels (3), CS::stereo(), "jcac", "jyac" },          // not in the list
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (pluginIdForMainBusConfig (c.input, c.output, false), id (c.native)) << c.native;
        EXPECT_EQ (pluginIdForMainBusConfig (c.input, c.output, true), id (c.audioSuite)) << c.audioSuite;
    }
}

TEST (AaxPluginId, EveryListedPairHasItsOwnValidId)
{
    // Disabled plus the 34 stem-format layouts gives 35 layouts, so 35 × 35 pairs × 2 kinds must
    // yield 2450 distinct IDs, with every byte a valid letter.
    std::vector<CS> layouts { CS::disabled() };

    for (auto format : stemFormats)
        layouts.push_back (channelSetFromStemFormat (format));

    std::set<std::int32_t> ids;

    for (const auto& in : layouts)
    {
        for (const auto& out : layouts)
        {
            for (bool audioSuite : { false, true })
            {
                const auto value = pluginIdForMainBusConfig (in, out, audioSuite);

                for (int shift : { 24, 16, 8, 0 })
                    EXPECT_GE (pluginIdLetterPosition ((char) ((value >> shift) & 0xFF)), 0);

                ids.insert (value);
            }
        }
    }

    EXPECT_EQ (ids.size(), layouts.size() * layouts.size() * 2);
}

TEST (AaxStemFormats, TableRoundTripsThroughChannelLayouts)
{
    ASSERT_EQ (stemFormats.size(), 34u);
    EXPECT_EQ (stemFormats.front(), 0x00000001u);
    EXPECT_EQ (stemFormats[1], 0x00010002u);
    EXPECT_EQ (stemFormats[13], 0x00140009u);
    EXPECT_EQ (stemFormats.back(), 0x00220040u);

    std::set<std::uint32_t> seen;

    for (size_t i = 0; i < stemFormats.size(); ++i)
    {
        const auto format = stemFormats[i];
        const auto layout = channelSetFromStemFormat (format);

        EXPECT_EQ (layout.size(), (int) AAX_STEM_FORMAT_CHANNEL_COUNT (format)) << i;
        EXPECT_EQ (stemFormatForChannelSet (layout), format) << i;
        // Every listed layout has a position of at least 1, which leaves 0 for disabled and
        // unlisted layouts.
        EXPECT_GE (layoutPosition (layout), 1) << i;
        seen.insert (format);
    }

    EXPECT_EQ (seen.size(), stemFormats.size());
    EXPECT_EQ ((std::uint32_t) AAX_eStemFormat_None, 0xFF9C0000u);
    EXPECT_EQ (AAX_STEM_FORMAT_INDEX (AAX_eStemFormat_None), -100);
    // Both AAX_eStemFormat_None and AAX_eStemFormat_INT32_MAX map to a disabled set. The reverse
    // direction keeps a disabled set apart from an unlisted one.
    EXPECT_TRUE (channelSetFromStemFormat (AAX_eStemFormat_None).isDisabled());
    EXPECT_TRUE (channelSetFromStemFormat (AAX_eStemFormat_INT32_MAX).isDisabled());
    EXPECT_EQ (stemFormatForChannelSet (CS::disabled()), AAX_eStemFormat_None);
    EXPECT_EQ (stemFormatForChannelSet (CS::discreteChannels (3)), AAX_eStemFormat_INT32_MAX);
}

/*
 * Converts between AAX stem formats and framework channel sets. The stemFormats table lists the
 * formats offered, in the order the description tries them; channelSetFromStemFormat maps one
 * format to a set, and stemFormatForChannelSet goes back by scanning that table and comparing the
 * sets each format produces. A few layouts and high ambisonic orders are built here from explicit
 * channels or as discrete sets. Formats outside the table, and sets matching none, get the
 * disabled set or a sentinel format respectively.
 */
#include "AAXFormats.h"

namespace halvorek::aax
{
    using CS = juce::AudioChannelSet;

    // The order matters twice: it sets the order of component descriptions, and in the reverse
    // lookup the earlier of two formats with equal sets wins.
    const std::array<AAX_EStemFormat, 34> stemFormats {
        AAX_eStemFormat_Mono,       AAX_eStemFormat_Stereo,     AAX_eStemFormat_LCR,
        AAX_eStemFormat_LCRS,       AAX_eStemFormat_Quad,       AAX_eStemFormat_5_0,
        AAX_eStemFormat_5_1,        AAX_eStemFormat_6_0,        AAX_eStemFormat_6_1,
        AAX_eStemFormat_7_0_SDDS,   AAX_eStemFormat_7_1_SDDS,   AAX_eStemFormat_7_0_DTS,
        AAX_eStemFormat_7_1_DTS,    AAX_eStemFormat_7_0_2,      AAX_eStemFormat_7_1_2,
        AAX_eStemFormat_Ambi_1_ACN, AAX_eStemFormat_Ambi_2_ACN, AAX_eStemFormat_Ambi_3_ACN,
        AAX_eStemFormat_5_0_2,      AAX_eStemFormat_5_1_2,      AAX_eStemFormat_5_0_4,
        AAX_eStemFormat_5_1_4,      AAX_eStemFormat_7_0_4,      AAX_eStemFormat_7_1_4,
        AAX_eStemFormat_7_0_6,      AAX_eStemFormat_7_1_6,      AAX_eStemFormat_9_0_4,
        AAX_eStemFormat_9_1_4,      AAX_eStemFormat_9_0_6,      AAX_eStemFormat_9_1_6,
        AAX_eStemFormat_Ambi_4_ACN, AAX_eStemFormat_Ambi_5_ACN, AAX_eStemFormat_Ambi_6_ACN,
        AAX_eStemFormat_Ambi_7_ACN
    };

    // The 5.0 bed plus the top side pair, 7 channels.
    CS create5point0point2()
    {
        return CS::channelSetWithChannels ({ CS::left, CS::right, CS::centre, CS::leftSurround, CS::rightSurround,
                                             CS::topSideLeft, CS::topSideRight });
    }

    // The 5.0 bed plus four top channels, front and rear pairs, 9 channels.
    CS create5point0point4()
    {
        return CS::channelSetWithChannels ({ CS::left, CS::right, CS::centre, CS::leftSurround, CS::rightSurround,
                                             CS::topFrontLeft, CS::topFrontRight, CS::topRearLeft, CS::topRearRight });
    }

    // Seven bed channels plus six top channels, 13 in all.
    CS create7point0point6()
    {
        return CS::channelSetWithChannels ({ CS::left, CS::right, CS::centre, CS::leftSurroundSide, CS::rightSurroundSide,
                                             CS::leftSurroundRear, CS::rightSurroundRear, CS::topFrontLeft, CS::topFrontRight,
                                             CS::topSideLeft, CS::topSideRight, CS::topRearLeft, CS::topRearRight });
    }

    // Seven bed channels, the wide pair and four top channels, 13 in all.
    CS create9point0point4()
    {
        return CS::channelSetWithChannels ({ CS::left, CS::right, CS::centre, CS::leftSurroundSide, CS::rightSurroundSide,
                                             CS::leftSurroundRear, CS::rightSurroundRear, CS::wideLeft, CS::wideRight,
                                             CS::topFrontLeft, CS::topFrontRight, CS::topRearLeft, CS::topRearRight });
    }

    // The 9.0.4 channels plus LFE, 14 in all.
    CS create9point1point4()
    {
        return CS::channelSetWithChannels ({ CS::left, CS::right, CS::centre, CS::LFE, CS::leftSurroundSide, CS::rightSurroundSide,
                                             CS::leftSurroundRear, CS::rightSurroundRear, CS::wideLeft, CS::wideRight,
                                             CS::topFrontLeft, CS::topFrontRight, CS::topRearLeft, CS::topRearRight });
    }

    // The 9.0.4 channels plus the top side pair, 15 in all.
    CS create9point0point6()
    {
        return CS::channelSetWithChannels ({ CS::left, CS::right, CS::centre, CS::leftSurroundSide, CS::rightSurroundSide,
                                             CS::leftSurroundRear, CS::rightSurroundRear, CS::wideLeft, CS::wideRight,
                                             CS::topFrontLeft, CS::topFrontRight, CS::topSideLeft, CS::topSideRight,
                                             CS::topRearLeft, CS::topRearRight });
    }

    CS ambisonic (int order)
    {
        // The installed framework names ambisonic channels up to the fifth order.
        if (order <= 5)
            return CS::ambisonic (order);

        // Order N needs (N + 1) squared channels: order 6 gives 49, order 7 gives 64. These are
        // plain discrete sets, so any discrete set of 49 or 64 channels maps back to these
        // formats.
        return CS::discreteChannels ((order + 1) * (order + 1));
    }

    // Every format in the stemFormats table has a case; anything else yields the disabled set,
    // which callers treat as no bus.
    CS channelSetFromStemFormat (AAX_EStemFormat format)
    {
        switch (format)
        {
            case AAX_eStemFormat_Mono:       return CS::mono();
            case AAX_eStemFormat_Stereo:     return CS::stereo();
            case AAX_eStemFormat_LCR:        return CS::createLCR();
            case AAX_eStemFormat_LCRS:       return CS::createLCRS();
            case AAX_eStemFormat_Quad:       return CS::quadraphonic();
            case AAX_eStemFormat_5_0:        return CS::create5point0();
            case AAX_eStemFormat_5_1:        return CS::create5point1();
            case AAX_eStemFormat_6_0:        return CS::create6point0();
            case AAX_eStemFormat_6_1:        return CS::create6point1();
            case AAX_eStemFormat_7_0_SDDS:   return CS::create7point0SDDS();
            case AAX_eStemFormat_7_1_SDDS:   return CS::create7point1SDDS();
            case AAX_eStemFormat_7_0_DTS:    return CS::create7point0();
            case AAX_eStemFormat_7_1_DTS:    return CS::create7point1();
            case AAX_eStemFormat_7_0_2:      return CS::create7point0point2();
            case AAX_eStemFormat_7_1_2:      return CS::create7point1point2();
            case AAX_eStemFormat_Ambi_1_ACN: return ambisonic (1);
            case AAX_eStemFormat_Ambi_2_ACN: return ambisonic (2);
            case AAX_eStemFormat_Ambi_3_ACN: return ambisonic (3);
            case AAX_eStemFormat_5_0_2:      return create5point0point2();
            case AAX_eStemFormat_5_1_2:      return CS::create5point1point2();
            case AAX_eStemFormat_5_0_4:      return create5point0point4();
            case AAX_eStemFormat_5_1_4:      return CS::create5point1point4();
            case AAX_eStemFormat_7_0_4:      return CS::create7point0point4();
            case AAX_eStemFormat_7_1_4:      return CS::create7point1point4();
            case AAX_eStemFormat_7_0_6:      return create7point0point6();
            case AAX_eStemFormat_7_1_6:      return CS::create7point1point6();
            case AAX_eStemFormat_9_0_4:      return create9point0point4();
            case AAX_eStemFormat_9_1_4:      return create9point1point4();
            case AAX_eStemFormat_9_0_6:      return create9point0point6();
            case AAX_eStemFormat_9_1_6:      return CS::create9point1point6();
            case AAX_eStemFormat_Ambi_4_ACN: return ambisonic (4);
            case AAX_eStemFormat_Ambi_5_ACN: return ambisonic (5);
            case AAX_eStemFormat_Ambi_6_ACN: return ambisonic (6);
            case AAX_eStemFormat_Ambi_7_ACN: return ambisonic (7);
            case AAX_eStemFormat_None:
            case AAX_eStemFormat_Any:
            case AAX_eStemFormatNum:
            case AAX_eStemFormat_INT32_MAX:
            default:                         break;
        }

        // Reached by None, Any, the count and sentinel values, and unlisted formats.
        return CS::disabled();
    }

    // Disabled maps to None, a set equal to some table format gives the first such format, and any
    // other set gives the INT32_MAX sentinel, which describeComponent checks for.
    AAX_EStemFormat stemFormatForChannelSet (const CS& set)
    {
        if (set.isDisabled())
            return AAX_eStemFormat_None;

        // Linear scan that builds a set for each format until one matches, up to 34 per lookup.
        for (auto format : stemFormats)
            if (channelSetFromStemFormat (format) == set)
                return format;

        return AAX_eStemFormat_INT32_MAX;
    }
}

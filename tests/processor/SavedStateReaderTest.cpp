/*
 * Tests the saved-state reader's helpers one at a time: the UTF-8 check, readText's handling of
 * the header and its declared length, the nesting-depth scan, the strict number parser, and
 * settle. settle snaps a number to a value that each parameter reproduces exactly through its 0..1
 * form. The tests are table-driven or randomised. readText is expected to return a result that
 * tests false whenever the header, length, encoding or nesting is not acceptable.
 */
#include "ProcessorTestSupport.h"
#include "SavedStateReader.h"

#include <cmath>
#include <limits>
#include <random>
#include <string>

using namespace halvorek::test;

namespace
{
    bool validUtf8 (const std::string& bytes)
    {
        // The size is passed explicitly, so an embedded zero byte is checked like any other byte.
        return SavedStateReader::isValidUtf8 (reinterpret_cast<const std::uint8_t*> (bytes.data()), bytes.size());
    }

    juce::MemoryBlock envelope (std::uint32_t length, const std::string& text)
    {
        juce::MemoryBlock block;
        // The header is four magic bytes followed by the length, least significant byte first.
        const std::uint8_t header[] = { 0x56, 0x43, 0x32, 0x21,
                                        (std::uint8_t) length, (std::uint8_t) (length >> 8),
                                        (std::uint8_t) (length >> 16), (std::uint8_t) (length >> 24) };
        block.append (header, sizeof (header));
        // No closing zero is appended, so the size passed to readText alone decides where the data
        // ends.
        block.append (text.data(), text.size());
        return block;
    }
}

TEST (SavedStateReader, Utf8)
{
    struct Case { const char* what; std::string bytes; bool valid; };
    // Valid cases cover one- to four-byte characters and an embedded zero. Invalid ones cover cut
    // sequences, stray continuation bytes, overlong forms, a surrogate, a code point above the
    // maximum, and bytes that can never start a character.
    const std::vector<Case> cases {
        { "empty", "", true },
        { "ASCII", "<PARAMS/>", true },
        { "two bytes", "\xcf\x83", true },
        { "three bytes", "\xe2\x82\xac", true },
        { "four bytes", "\xf0\x9f\x8e\xb5", true },
        { "highest code point", "\xf4\x8f\xbf\xbf", true },
        { "zero byte", std::string ("a\0b", 3), true },
        { "lead byte at the end", "<a>\xc3", false },
        { "three-byte lead cut after one", "x\xe2\x82", false },
        { "four-byte lead cut after two", "x\xf0\x9f\x8e", false },
        { "lone continuation", "a\x80" "b", false },
        { "lead followed by ASCII", "\xc3" "a", false },
        { "overlong two bytes", "\xc0\xaf", false },
        { "overlong C1", "\xc1\xbf", false },
        { "overlong three bytes", "\xe0\x80\xaf", false },
        { "overlong four bytes", "\xf0\x80\x80\xaf", false },
        { "surrogate", "\xed\xa0\x80", false },
        { "above U+10FFFF", "\xf4\x90\x80\x80", false },
        { "F5 lead", "\xf5\x80\x80\x80", false },
        { "FF", "\xff", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (validUtf8 (c.bytes), c.valid) << c.what;
}

TEST (SavedStateReader, Envelope)
{
    const std::string text = "<A/>";
    // With 12 bytes (an 8-byte header plus 4 text bytes) and a length of 4, the whole text comes
    // back.
    EXPECT_EQ (SavedStateReader::readText (envelope (4, text).getData(), 12), juce::String ("<A/>"));
    EXPECT_EQ (SavedStateReader::readText (envelope (3, text).getData(), 12), juce::String ("<A/")) << "a short length cuts the text";
    EXPECT_EQ (SavedStateReader::readText (envelope (400, text).getData(), 12), juce::String ("<A/>")) << "a long one is cut to the bytes present";
    // Only 10 bytes are present, so just 2 text bytes are read even though the length says 4.
    EXPECT_EQ (SavedStateReader::readText (envelope (4, text).getData(), 10), juce::String ("<A"));

    // Null data, a size that leaves no text after the 8-byte header, a negative size, a zero
    // length and a length with the top bit set are all refused.
    EXPECT_FALSE (SavedStateReader::readText (nullptr, 12));
    EXPECT_FALSE (SavedStateReader::readText (envelope (4, text).getData(), 8));
    EXPECT_FALSE (SavedStateReader::readText (envelope (4, text).getData(), -1));
    EXPECT_FALSE (SavedStateReader::readText (envelope (0, text).getData(), 12));
    EXPECT_FALSE (SavedStateReader::readText (envelope (0x80000000u, text).getData(), 12));
    // An incomplete character at the end makes the whole text invalid.
    EXPECT_FALSE (SavedStateReader::readText (envelope (4, "<A>\xc3").getData(), 12));
    EXPECT_FALSE (SavedStateReader::readText (envelope (3, "<A\xc3>").getData(), 12)) << "checked as far as the text goes";
    EXPECT_TRUE (SavedStateReader::readText (envelope (2, "<A\xc3>").getData(), 12)) << "the invalid byte lies beyond the text";

    auto wrongMagic = envelope (4, text);
    // Changing only the first magic byte is enough for the data to be refused.
    static_cast<char*> (wrongMagic.getData())[0] = 'W';
    EXPECT_FALSE (SavedStateReader::readText (wrongMagic.getData(), 12));
}

TEST (SavedStateReader, NestingDepth)
{
    // Builds levels opening tags followed by as many closing tags; with 2 levels and the defaults
    // this gives <a><a></a></a>.
    const auto nested = [] (int levels, const std::string& open = "<a>", const std::string& close = "</a>")
    {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += open;
        for (int i = 0; i < levels; ++i)
            text += close;
        return text;
    };

    struct Case { const char* what; std::string text; bool shallow; };
    // Elements closed at once, and tags inside comments, CDATA or quoted values, must not add
    // depth. A '/>' inside a quoted value must not lower it. An unterminated quote hides
    // everything after it, so that text counts as shallow.
    const std::vector<Case> cases {
        { "a saved state", "<?xml version=\"1.0\"?> <PARAMS><PARAM id=\"N1\" value=\"1\"/></PARAMS>", true },
        { "at the limit", nested (SavedStateReader::maxDepth), true },
        { "one level more", nested (SavedStateReader::maxDepth + 1), false },
        { "deep beyond any stack", nested (200000), false },
        { "many siblings", std::string ("<r>") + nested (1000, "<a/>", "") + "</r>", true },
        { "closed elements in a row", nested (1000, "<a></a>", ""), true },
        { "tags inside a comment", "<r><!--" + nested (100) + "--></r>", true },
        { "tags inside CDATA", "<r><![CDATA[" + nested (100, "<a>", "") + "]]></r>", true },
        { "tags inside a quoted value", "<r a=\"" + nested (100, "<a>", "") + "\"/>", true },
        { "closing marks inside a quoted value do not count",
          "<r a='" + nested (100, "/>", "") + "'>" + nested (SavedStateReader::maxDepth), false },
        { "unterminated quote", "<r a=\"" + nested (100, "<a>", ""), true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SavedStateReader::nestsNoDeeperThan (c.text, SavedStateReader::maxDepth), c.shallow) << c.what;

    // A state nested too deep is not read (the parser would run out of stack).
    const auto deep = nested (200000);
    // Wrapped with its exact length, so depth is the only reason left for readText to refuse it.
    auto block = envelope ((std::uint32_t) deep.size(), deep);
    EXPECT_FALSE (SavedStateReader::readText (block.getData(), (int) block.getSize()));
}

TEST (SavedStateReader, Numbers)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { const char* text; std::optional<double> value; };
    // Signs, leading or trailing dots, exponents and surrounding whitespace are accepted. Overflow
    // saturates to infinity and underflow to zero, and infinity spellings are read whatever their
    // case. NaN, hexadecimal, commas, inner spaces and trailing text are refused.
    const std::vector<Case> cases {
        { "0", 0.0 },
        { "500", 500.0 },
        { "-12", -12.0 },
        { "+7", 7.0 },
        { "0.5", 0.5 },
        { ".5", 0.5 },
        { "3.", 3.0 },
        { "-.25", -0.25 },
        { "1e-4", 1e-4 },
        { "2.5E+3", 2500.0 },
        { "5.e1", 50.0 },
        { "0.0010000000474974513", 0.0010000000474974513 },
        { "  42\t", 42.0 },
        { "000123", 123.0 },
        { "1e99999999999", inf },
        { "-1e99999999999", -inf },
        { "1e-99999999999", 0.0 },
        { "0e99999999999", 0.0 },
        { "0.00000000000000000000000000000000001e340", 1e305 },
        { "1e400", inf },
        { "1e-400", 0.0 },
        { "inf", inf },
        { "-inf", -inf },
        { "+Infinity", inf },
        { "INF", inf },
        { "nan", std::nullopt },
        { "-nan", std::nullopt },
        { "NaN", std::nullopt },
        { "", std::nullopt },
        { "   ", std::nullopt },
        { "abc", std::nullopt },
        { "12abc", std::nullopt },
        { "1.5.3", std::nullopt },
        { ".", std::nullopt },
        { "-", std::nullopt },
        { "e5", std::nullopt },
        { "1e", std::nullopt },
        { "1e+", std::nullopt },
        { "0x10", std::nullopt },
        { "1,5", std::nullopt },
        { "--1", std::nullopt },
        { "1 2", std::nullopt },
        { "infinite", std::nullopt },
    };

    for (const auto& c : cases)
    {
        const auto value = SavedStateReader::parseNumber (c.text);
        ASSERT_EQ (value.has_value(), c.value.has_value()) << '"' << c.text << '"';
        if (value.has_value())
        {
            // The comparison is exact: each expected value is the nearest double to the same
            // decimal text, so the parser must round correctly.
            EXPECT_EQ (*value, *c.value) << '"' << c.text << '"';
        }
    }

    // A very long mantissa or exponent is only text to walk over.
    EXPECT_EQ (SavedStateReader::parseNumber ("1" + std::string (5000, '0')), inf);
    // A fraction with 5000 zeros before the 1 underflows to 0, and an exponent of 5000 nines
    // overflows to infinity.
    EXPECT_EQ (SavedStateReader::parseNumber ("0." + std::string (5000, '0') + "1"), 0.0);
    EXPECT_EQ (SavedStateReader::parseNumber ("1e" + std::string (5000, '9')), inf);
}

// A settled value comes back unchanged from the parameter's 0-to-1 form, so
// a restore sets exactly it and the next save writes it again.
TEST (SavedStateReader, SettledValuesSurviveTheRoundTrip)
{
    HalvorekAudioProcessor processor;
    // A fixed seed makes any failure reproducible.
    std::mt19937 random (20261213);

    for (auto* id : parameterIds)
    {
        SCOPED_TRACE (id);
        auto* parameter = processor.parameters.getParameter (id);
        const auto& range = parameter->getNormalisableRange();

        // The edge values are both ends, one beyond each end, both infinities, and the default
        // converted back to its plain value.
        std::vector<double> values { (double) range.start, (double) range.end, range.start - 1.0, range.end + 1.0,
                                     -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                                     (double) range.convertFrom0to1 (parameter->getDefaultValue()) };
        for (int i = 0; i < 3000; ++i)
        {
            const auto proportion = (double) random() / (double) std::mt19937::max();
            // Cubing the proportion crowds the samples toward range.start.
            values.push_back (range.start + (range.end - range.start) * std::pow (proportion, 3.0));
        }

        for (const auto value : values)
        {
            const auto settled = SavedStateReader::settle (*parameter, value);
            ASSERT_GE (settled, range.start) << value;
            ASSERT_LE (settled, range.end) << value;
            // Exact equality, not nearness: the settled value must be a fixed point of the 0..1
            // round trip and of settle itself.
            ASSERT_EQ (parameter->convertFrom0to1 (parameter->convertTo0to1 (settled)), settled) << value;
            EXPECT_EQ (SavedStateReader::settle (*parameter, settled), settled) << value;
            // Negative zero compares equal to zero, so only the sign bit can show that settle
            // produced it.
            ASSERT_FALSE (settled == 0.0f && std::signbit (settled)) << "minus zero from " << value;

            // Close to where it started: within a step, or a few float steps of its 0-to-1 form.
            const auto clamped = juce::jlimit ((double) range.start, (double) range.end, value);
            // The tolerance is the largest of the range's interval, 2e-5 of the clamped value, and
            // 1e-12. For a clamped value of 1000 with a zero interval it is 0.02.
            const auto tolerance = juce::jmax ((double) range.interval, std::abs (clamped) * 2e-5, 1e-12);
            EXPECT_NEAR (settled, clamped, tolerance) << value;
        }
    }
}

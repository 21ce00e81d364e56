/*
 * Checks makeVst2CompatibleClassId against byte arrays written out by hand, and checks that the
 * Windows GUID text of its result spells the unswapped ID. The expected bytes are built as the
 * unswapped ID: three fixed characters, the type character, the four set by hand, then the
 * lower-cased name; the result is byte-swapped in groups of 4, 2 and 2. guidText undoes those
 * swaps, so its output can be compared with plain hex.
 */
#include "Vst2CompatibleClassId.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using Bytes = std::array<std::uint8_t, 16>;
    constexpr std::uint32_t flbl = 0x466C626C;

    std::string hex (const Bytes& b)
    {
        static const char digits[] = "0123456789ABCDEF";
        std::string s;
        for (auto byte : b)
            s += { digits[byte >> 4], digits[byte & 15] };
        return s;
    }

    // The Windows GUID text of stored bytes: three little-endian groups, then bytes in order.
    std::string guidText (const Bytes& b)
    {
        // This reordering is its own inverse: applied to the swapped bytes, it yields the
        // unswapped ID.
        const Bytes reordered { b[3], b[2], b[1], b[0], b[5], b[4], b[7], b[6],
                                b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15] };
        return hex (reordered);
    }
}

TEST (Vst2CompatibleClassId, HalvorekComponentAndController)
{
    const Bytes component { 0x46, 0x54, 0x53, 0x56, 0x62, 0x6C, 0x68, 0x6C,
                            0x61, 0x6C, 0x76, 0x6F, 0x72, 0x65, 0x6B, 0x00 };
    Bytes controller = component;
    // Only the type character differs between the two IDs; after the swap of bytes 1 and 2 it
    // lands at index 1.
    controller[1] = 0x45;

    // Worked case: "Halvorek" becomes "halvorek" plus one zero at bytes 7 to 15, and swapping
    // bytes 6 and 7 moves 'h' (0x68) to index 6 and 'l' (0x6C) to index 7, as in component.
    EXPECT_EQ (makeVst2CompatibleClassId ('T', flbl, "Halvorek"), component);
    EXPECT_EQ (makeVst2CompatibleClassId ('E', flbl, "Halvorek"), controller);
    EXPECT_EQ (guidText (component), "565354466C626C68616C766F72656B00");
    EXPECT_EQ (guidText (controller), "565345466C626C68616C766F72656B00");
}

TEST (Vst2CompatibleClassId, NamesOfOtherLengthsAndCase)
{
    struct Case { const char* name; const char* unswappedTail; };
    // Bytes 7 to 15 before the swap: the name in lower case, cut to nine, zero-padded.
    const Case cases[] = {
        { "ABCDEFGHIJKL", "abcdefghi" },
        { "Ab", "ab" },
        { "TenLetters", "tenletter" },
        { "NINECHARS", "ninechars" },
        { "x", "x" },
        { "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Zero-initialised, so names shorter than nine leave trailing zero bytes, and the empty
        // name leaves all of 7 to 15 zero.
        Bytes expected {};
        expected[0] = 'V'; expected[1] = 'S'; expected[2] = 'T';
        expected[3] = 'F'; expected[4] = 'l'; expected[5] = 'b'; expected[6] = 'l';
        for (size_t i = 0; c.unswappedTail[i] != 0; ++i)
            expected[7 + i] = (std::uint8_t) c.unswappedTail[i];
        std::swap (expected[0], expected[3]);
        std::swap (expected[1], expected[2]);
        std::swap (expected[4], expected[5]);
        std::swap (expected[6], expected[7]);

        // Comparing hex text makes a failure show readable bytes.
        EXPECT_EQ (hex (makeVst2CompatibleClassId ('T', flbl, c.name)), hex (expected));
    }

    // Read back through the GUID text, the characters spell the unswapped ID.
    const auto longName = makeVst2CompatibleClassId ('T', flbl, "ABCDEFGHIJKL");
    EXPECT_EQ (guidText (longName), hex (Bytes { 'V', 'S', 'T', 'F', 'l', 'b', 'l', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i' }));
    // The ninth letter, 'i', is the last one kept, so a twelve-letter name fills index 15 exactly.
    EXPECT_EQ (longName[15], 'i');
}

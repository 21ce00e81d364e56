/*
 * Builds a class ID in character order, then swaps it into Windows GUID order. swapGuidByteOrder
 * undoes itself, so the tests use it to move IDs either way.
 */
#include "Vst2CompatibleClassId.h"

#include <cctype>
#include <cstddef>
#include <utility>

std::array<std::uint8_t, 16> makeVst2CompatibleClassId (char kind, std::uint32_t pluginCode, const char* productName)
{
    std::array<std::uint8_t, 16> b {};
    b[0] = 'V';
    b[1] = 'S';
    b[2] = (std::uint8_t) kind;
    b[3] = (std::uint8_t) (pluginCode >> 24);
    b[4] = (std::uint8_t) (pluginCode >> 16);
    b[5] = (std::uint8_t) (pluginCode >> 8);
    b[6] = (std::uint8_t) pluginCode;

    // Copies at most nine name characters, lower-cased. "Halvorek" fills indices 7 to 14 and
    // leaves index 15 zero.
    for (std::size_t i = 7; i < 16 && productName[i - 7] != 0; ++i)
        b[i] = (std::uint8_t) std::tolower ((unsigned char) productName[i - 7]);

    return swapGuidByteOrder (b);
}

std::array<std::uint8_t, 16> swapGuidByteOrder (std::array<std::uint8_t, 16> b)
{
    std::swap (b[0], b[3]);
    std::swap (b[1], b[2]);
    std::swap (b[4], b[5]);
    std::swap (b[6], b[7]);
    return b;
}

#pragma once

#include <array>
#include <cstdint>

// The 16 bytes of a VST3 class ID in the VST2-compatible form, as stored:
// 'V' 'S' kind, the four-character plug-in code, the product name in lower
// case (at most nine characters), zero padding; then put into Windows GUID
// byte order.
std::array<std::uint8_t, 16> makeVst2CompatibleClassId (char kind, std::uint32_t pluginCode, const char* productName);

// Exchanges bytes 0 and 3, 1 and 2, 4 and 5, 6 and 7: between the order of
// the characters and Windows GUID order (the same step both ways).
std::array<std::uint8_t, 16> swapGuidByteOrder (std::array<std::uint8_t, 16> bytes);

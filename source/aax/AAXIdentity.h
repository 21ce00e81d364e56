// The identity values that the AAX description gives its host.
#pragma once

#include <AAX_Enums.h>

#include <cstdint>
#include <string>

namespace halvorek::aax
{
    constexpr std::uint32_t category = AAX_ePlugInCategory_Effect;
    constexpr std::int32_t manufacturerID = 0x4D616E75;     // 'Manu'
    constexpr std::int32_t productID = 0x466C626C;          // 'Flbl'
    constexpr std::uint32_t packageVersion = 0x00010001;    // 1.0.1

    // The labels of host in reverse order, then product, joined by dots:
    // "quelt-audio.example" and "Halvorek" give "example.quelt-audio.Halvorek".
    // Empty labels and a ":port" suffix are left out.
    std::string makeEffectIdentifier (const std::string& host, const std::string& product);

    // The effect identifier from the configured maker's host and the product name.
    std::string effectIdentifier();
}

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// Reads the class ID of the first class (the audio component) from the VST3
// build's factory, as a VST3 host would list it.
class Vst3ComponentProbe
{
public:
    using ClassId = std::array<std::uint8_t, 16>;

    // The component's 16 stored bytes, or nothing with the reason in error.
    static std::optional<ClassId> readComponentId (std::string& error);
};

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The checks a saved state passes before any of it reaches the framework:
// the binary envelope, the text's encoding, and the parameter values, which
// are read here and never by the framework's number reader.
class SavedStateReader
{
public:
    // The XML text of a state block: magic "VC2!", a little-endian signed
    // length, the text. Nothing when the block is not one or when its text,
    // cut to the bytes present, is not valid UTF-8 or nests elements deeper
    // than maxDepth.
    static std::optional<juce::String> readText (const void* data, int sizeInBytes);

    // The framework's parser recurses once per level of nesting, so a deep
    // enough document would exhaust the stack. A state has two levels.
    static constexpr int maxDepth = 64;

    // Whether no element of the XML text lies deeper than depth levels. The
    // count errs on the high side: comments, CDATA sections, processing
    // instructions and quoted attribute values are skipped as the parser
    // would skip them, anything else that opens a tag counts.
    static bool nestsNoDeeperThan (std::string_view text, int depth);

    // Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF,
    // no sequence cut off at the end.
    static bool isValidUtf8 (const std::uint8_t* text, std::size_t length);

    // A number in plain decimal or exponent form ("-12", "0.5", ".5", "3.",
    // "1e-4", "2.5E+3"), or an infinity ("inf", "-Infinity"), with optional
    // blanks around it. Magnitudes beyond a double read as infinity or zero.
    // Anything else, NaN and the empty text included, gives nothing.
    static std::optional<double> parseNumber (std::string_view text);

    // The value that a parameter restored from value would hold: clamped to
    // its range, then settled on a value that its own 0-to-1 mapping returns
    // unchanged, so that it survives every later save and restore.
    static float settle (const juce::RangedAudioParameter& parameter, double value);
};

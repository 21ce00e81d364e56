/*
 * Checks a saved state block and turns its text into values a parameter will keep. readText checks
 * a header made of a magic word and a little-endian text length. It then accepts the text only if
 * it is well-formed UTF-8 and its start tags nest no deeper than maxDepth. parseNumber accepts a
 * decimal number with an optional sign, point and exponent, or infinity. settle clamps a number
 * into a parameter's range and moves it to a float that comes back unchanged from the parameter's
 * 0-to-1 round trip.
 */
#include "SavedStateReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace
{
    constexpr std::uint32_t stateMagic = 0x21324356; // "VC2!" stored little-endian

    std::uint32_t readLittleEndian32 (const std::uint8_t* bytes)
    {
        return (std::uint32_t) bytes[0] | ((std::uint32_t) bytes[1] << 8)
             | ((std::uint32_t) bytes[2] << 16) | ((std::uint32_t) bytes[3] << 24);
    }

    bool isBlank (char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    bool isDigit (char c)
    {
        return c >= '0' && c <= '9';
    }

    bool equalsIgnoringCase (std::string_view text, std::string_view lowerCase)
    {
        if (text.size() != lowerCase.size())
            return false;

        for (std::size_t i = 0; i < text.size(); ++i)
        {
            const char c = text[i];
            const char lower = (c >= 'A' && c <= 'Z') ? (char) (c - 'A' + 'a') : c;
            if (lower != lowerCase[i])
                return false;
        }

        return true;
    }
}

std::optional<juce::String> SavedStateReader::readText (const void* data, int sizeInBytes)
{
    // The block must hold the 8-byte header and at least one byte of text; a zero or negative size
    // is refused here.
    if (data == nullptr || sizeInBytes <= 8)
        return std::nullopt;

    const auto* bytes = static_cast<const std::uint8_t*> (data);
    if (readLittleEndian32 (bytes) != stateMagic)
        return std::nullopt;

    // The length is read as signed, so a stored length of 0x80000000 or more becomes negative and
    // is refused below.
    const auto length = (std::int32_t) readLittleEndian32 (bytes + 4);
    if (length <= 0)
        return std::nullopt;

    // A length larger than the bytes present is cut to what follows the header: a 20-byte block
    // stating 100 bytes yields 12 text bytes.
    const auto textBytes = (std::size_t) std::min (length, sizeInBytes - 8);
    const auto* text = bytes + 8;

    if (! isValidUtf8 (text, textBytes))
        return std::nullopt;

    if (! nestsNoDeeperThan ({ reinterpret_cast<const char*> (text), textBytes }, maxDepth))
        return std::nullopt;

    return juce::String::fromUTF8 (reinterpret_cast<const char*> (text), (int) textBytes);
}

bool SavedStateReader::isValidUtf8 (const std::uint8_t* text, std::size_t length)
{
    std::size_t i = 0;

    while (i < length)
    {
        const auto lead = text[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The allowed range of the first continuation byte depends on the
        // lead; the others are always 0x80 to 0xBF.
        std::size_t continuations = 0;
        std::uint8_t low = 0x80, high = 0xBF;

        // Leads from 0x80 to 0xC1 and from 0xF5 upward fall to the last branch and fail, which
        // refuses overlong two-byte forms and values past U+10FFFF.
        if (lead >= 0xC2 && lead <= 0xDF)      { continuations = 1; }
        else if (lead == 0xE0)                 { continuations = 2; low = 0xA0; }
        else if (lead >= 0xE1 && lead <= 0xEC) { continuations = 2; }
        else if (lead == 0xED)                 { continuations = 2; high = 0x9F; }
        else if (lead >= 0xEE && lead <= 0xEF) { continuations = 2; }
        else if (lead == 0xF0)                 { continuations = 3; low = 0x90; }
        else if (lead >= 0xF1 && lead <= 0xF3) { continuations = 3; }
        else if (lead == 0xF4)                 { continuations = 3; high = 0x8F; }
        else                                   { return false; }

        // Written as a subtraction so that it cannot overflow, since i < length keeps length - i -
        // 1 at 0 or more; a text that ends inside a character fails here.
        if (length - i - 1 < continuations)
            return false;

        for (std::size_t k = 1; k <= continuations; ++k)
        {
            const auto c = text[i + k];
            if (c < low || c > high)
                return false;

            // After the first continuation byte, the lead's narrowed range no longer applies.
            low = 0x80;
            high = 0xBF;
        }

        i += continuations + 1;
    }

    return true;
}

// Counts open elements by scanning for '<' without parsing; comments, CDATA, processing
// instructions and declarations are skipped to their closing marker, or to the end of the text
// when that marker is missing.
bool SavedStateReader::nestsNoDeeperThan (std::string_view text, int depth)
{
    const auto startsWith = [&text] (std::size_t at, std::string_view prefix)
    {
        return text.substr (at, prefix.size()) == prefix;
    };

    // The position just after the next end, or the end of the text.
    const auto after = [&text] (std::size_t from, std::string_view end)
    {
        const auto at = text.find (end, from);
        return at == std::string_view::npos ? text.size() : at + end.size();
    };

    int level = 0;
    std::size_t i = 0;

    while (i < text.size())
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }

        if (startsWith (i, "<!--"))             { i = after (i + 4, "-->"); continue; }
        if (startsWith (i, "<![CDATA["))        { i = after (i + 9, "]]>"); continue; }
        if (startsWith (i, "<?"))               { i = after (i + 2, "?>"); continue; }
        if (startsWith (i, "<!"))               { i = after (i + 2, ">"); continue; }

        if (startsWith (i, "</"))
        {
            // An unmatched end tag cannot drive the level below zero.
            level = std::max (0, level - 1);
            i = after (i + 2, ">");
            continue;
        }

        // A start tag: its end is the first '>' outside quotes.
        char quote = 0;
        bool selfClosing = false;

        // A quote opened inside the tag hides any '>' until the same quote character closes it, so
        // <a b='>'> ends at its last '>'.
        for (++i; i < text.size(); ++i)
        {
            const char c = text[i];

            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '>')
            {
                // selfClosing stays false when the text ends before a '>', so an unterminated
                // start tag still counts as a level.
                selfClosing = text[i - 1] == '/';
                break;
            }
        }

        // With depth 2, <a><b><c/></b></a> reaches level 2 and passes, while <a><b><c></c></b></a>
        // reaches 3 and fails.
        if (! selfClosing && ++level > depth)
            return false;

        ++i;
    }

    return true;
}

// Blanks around the number are ignored; hex forms, nan and any trailing text are refused.
std::optional<double> SavedStateReader::parseNumber (std::string_view text)
{
    while (! text.empty() && isBlank (text.front()))
        text.remove_prefix (1);
    while (! text.empty() && isBlank (text.back()))
        text.remove_suffix (1);

    bool negative = false;
    if (! text.empty() && (text.front() == '+' || text.front() == '-'))
    {
        negative = text.front() == '-';
        text.remove_prefix (1);
    }

    if (equalsIgnoringCase (text, "inf") || equalsIgnoringCase (text, "infinity"))
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();

    // Mantissa: digits with at most one point, at least one digit.
    std::size_t i = 0;
    std::size_t digits = 0;
    std::size_t integerDigits = 0;   // before the point, leading zeros left out
    std::size_t zerosAfterPoint = 0; // after the point, before the first non-zero digit
    bool seenPoint = false;
    bool seenNonZero = false;

    for (; i < text.size(); ++i)
    {
        const char c = text[i];

        if (c == '.' && ! seenPoint)
        {
            seenPoint = true;
            continue;
        }

        if (! isDigit (c))
            break;

        ++digits;

        if (c != '0')
            seenNonZero = true;

        // For 0012.5 integerDigits ends at 2, and for 0.0034 zerosAfterPoint ends at 2; both feed
        // the magnitude that decides an out-of-range value.
        if (! seenPoint && seenNonZero)
            ++integerDigits;
        else if (seenPoint && ! seenNonZero)
            ++zerosAfterPoint;
    }

    if (digits == 0)
        return std::nullopt;

    const auto mantissaEnd = i;

    // Exponent: e or E, an optional sign, at least one digit. Its value is
    // only needed roughly, so it saturates instead of overflowing.
    long exponent = 0;

    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        ++i;
        bool negativeExponent = false;

        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        {
            negativeExponent = text[i] == '-';
            ++i;
        }

        const auto exponentStart = i;
        for (; i < text.size() && isDigit (text[i]); ++i)
            exponent = std::min (exponent * 10 + (text[i] - '0'), 1000000L);

        if (i == exponentStart)
            return std::nullopt;

        if (negativeExponent)
            exponent = -exponent;
    }

    if (i != text.size())
        return std::nullopt;

    // An all-zero mantissa gives a signed zero whatever the exponent, so 0e999999 is 0 rather than
    // an error.
    if (! seenNonZero)
        return negative ? -0.0 : 0.0;

    // The number's decimal magnitude decides where a value beyond a double goes.
    const long magnitude = (integerDigits > 0 ? (long) std::min<std::size_t> (integerDigits, 1000000)
                                              : -(long) std::min<std::size_t> (zerosAfterPoint, 1000000))
                         + exponent;

    // The reader gets the mantissa with a digit before any point, and the
    // saturated exponent.
    std::string number;
    // A mantissa that begins with a point, such as .5e3, gets a leading zero and is rebuilt as
    // 0.5e3.
    if (text.front() == '.')
        number += '0';
    number.append (text.data(), mantissaEnd);
    number += 'e';
    number += std::to_string (exponent);

    double value = 0.0;
    const auto* end = number.data() + number.size();
    const auto result = std::from_chars (number.data(), end, value, std::chars_format::general);

    // An out-of-range result is resolved by magnitude: 1e400 has magnitude 401 and becomes
    // infinity, while 0.001e-400 has magnitude -402 and becomes zero; the sign is applied
    // afterwards.
    if (result.ec == std::errc::result_out_of_range)
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    else if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;

    return negative ? -value : value;
}

float SavedStateReader::settle (const juce::RangedAudioParameter& parameter, double value)
{
    const auto& range = parameter.getNormalisableRange();
    // A NaN, which jlimit would pass through unchanged, is sent to the range start.
    const double clamped = std::isnan (value) ? (double) range.start
                                              : juce::jlimit ((double) range.start, (double) range.end, value);

    // What the parameter holds after being set to v and read back through
    // its 0-to-1 form: the framework's path for every restore.
    const auto roundTrip = [&parameter] (float v) { return parameter.convertFrom0to1 (parameter.convertTo0to1 (v)); };

    // Minus zero would come back from the parameter as plus zero.
    auto v = juce::exactlyEqual (clamped, 0.0) ? 0.0f : (float) clamped;
    // Up to 8 round trips are tried until one returns its own input; on a range with interval 0.1,
    // the first trip moves 1.234 onto a step near 1.2, and the second trip confirms it.
    for (int i = 0; i < 8; ++i)
    {
        const auto next = roundTrip (v);
        if (juce::exactlyEqual (next, v))
            return v;
        v = next;
    }

    // The trip cycles: take the nearest value that keeps itself.
    const auto start = (float) clamped;
    auto up = start;
    auto down = start;

    // Searches outward from the clamped value one float at a time, up to 256 steps each way,
    // testing the lower neighbour first at each distance; if nothing keeps itself, the last value
    // of the cycle is returned.
    for (int step = 0; step < 256; ++step)
    {
        up = std::nextafter (up, std::numeric_limits<float>::infinity());
        down = std::nextafter (down, -std::numeric_limits<float>::infinity());

        for (const auto candidate : { down, up })
            if (candidate >= range.start && candidate <= range.end && juce::exactlyEqual (roundTrip (candidate), candidate))
                return candidate;
    }

    return v;
}

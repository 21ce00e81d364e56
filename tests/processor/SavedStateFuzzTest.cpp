/*
 * Fuzzes the processor's state restore. A seeded Mutator damages saved states at the byte level
 * (flipped bytes, cut data, a rewritten length field, a trailing lead byte) or at the element
 * level (duplicated, removed, renamed or revalued PARAM elements, injected junk). It wraps them in
 * the header layout that textOf strips and feeds them to setStateInformation. After each restore
 * the fixture checks that every parameter is finite, in range and normalised within 0..1, and that
 * the model record matches the parameters. It also checks that saving and restoring again is a
 * fixed point. A second test passes random settings through two more instances and expects the
 * same bytes back.
 */
#include "ProcessorTestSupport.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>

using namespace halvorek::test;

// Restores a fixed-seed series of damaged and hand-made states, the way a
// damaged project file would bring them, and checks after each one that the
// instance is still sound.
namespace
{
    // The blob count, together with a block of audio every 16 blobs, sets how long the test runs;
    // the time is printed at the end.
    constexpr int blobCount = 30000;

    juce::MemoryBlock save (HalvorekAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    std::string textOf (const juce::MemoryBlock& block)
    {
        // Skips the 8-byte header (four magic bytes and a four-byte length) and drops the closing
        // zero byte, leaving the document text. It expects a block of at least 9 bytes, as the
        // processor's own saves are.
        return std::string (static_cast<const char*> (block.getData()) + 8, block.getSize() - 9);
    }

    std::string blockBytes (const std::string& text)
    {
        // Builds the layout textOf takes apart: the magic, the text length as four little-endian
        // bytes, the text, and a closing zero. For a 300-byte text the length bytes are 44, 1, 0,
        // 0.
        const auto n = (std::uint32_t) text.size();
        std::string bytes = "VC2!";
        for (int i = 0; i < 4; ++i)
            bytes += (char) (std::uint8_t) (n >> (8 * i));
        return bytes + text + '\0';
    }

    class Mutator
    {
    public:
        explicit Mutator (std::uint32_t seed) : random (seed) {}

        // n == 0 returns 0 instead of taking a modulo by zero.
        std::uint32_t below (std::uint32_t n) { return n == 0 ? 0 : (std::uint32_t) (random() % n); }
        // True with a probability of about one in inN.
        bool chance (std::uint32_t inN) { return below (inN) == 0; }

        template <typename T>
        const T& pick (const std::vector<T>& items) { return items[below ((std::uint32_t) items.size())]; }

        // A damaged state: the envelope's bytes, maybe cut or with a changed length.
        std::string mutate (const std::string& validText)
        {
            // Six kinds of damage with equal odds. Cases 0 to 3 break the envelope bytes or leave
            // an incomplete character. Cases 4 and 5 garble the XML and re-wrap it with a correct
            // length, so the reader's element and number handling is reached, not only its
            // envelope checks.
            switch (below (6))
            {
                case 0: return flipBytes (blockBytes (validText));
                case 1: return truncate (blockBytes (validText));
                case 2: return editLength (blockBytes (validText));
                case 3: return leadByteAtTheEnd (validText);
                case 4: return blockBytes (garbleElements (validText));
                default: return blockBytes (garbleValues (validText));
            }
        }

    private:
        std::string flipBytes (std::string bytes)
        {
            // One to four bytes change, each with one bit flipped or replaced by a random byte.
            // The header can be hit as well as the text.
            const auto flips = 1 + below (4);
            for (std::uint32_t i = 0; i < flips; ++i)
            {
                auto& b = bytes[below ((std::uint32_t) bytes.size())];
                b = chance (2) ? (char) (b ^ (1 << below (8))) : (char) below (256);
            }
            return bytes;
        }

        std::string truncate (std::string bytes)
        {
            // Keeps a random prefix from zero bytes up to the whole blob, so both an empty blob
            // and an intact one are possible.
            bytes.resize (below ((std::uint32_t) bytes.size() + 1));
            return bytes;
        }

        std::string editLength (std::string bytes)
        {
            // Shorter than the magic plus the length field, so there is no length to rewrite and
            // the bytes are returned unchanged.
            if (bytes.size() < 8)
                return bytes;

            const auto textSize = (std::uint32_t) bytes.size() - 9;
            // The candidates are zero, one off either way, half, a random length within the text,
            // and values at and around the top bit of a 32-bit length.
            const std::vector<std::uint32_t> lengths { 0, 1, textSize - 1, textSize + 1, textSize / 2,
                                                       below (textSize + 1), 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu };
            const auto n = pick (lengths);
            // Overwrites the four bytes after the magic, least significant first, as blockBytes
            // writes them.
            for (int i = 0; i < 4; ++i)
                bytes[(size_t) (4 + i)] = (char) (std::uint8_t) (n >> (8 * i));
            return bytes;
        }

        // The text's last byte, or a byte added at its end, starts a character
        // that the text ends before.
        std::string leadByteAtTheEnd (std::string text)
        {
            // Whether it is appended or overwrites the last byte, one of these leaves the text
            // ending partway through a character.
            const std::vector<char> leads { '\xc3', '\xcf', '\xe2', '\xef', '\xf0', '\xf4' };
            if (text.empty() || chance (2))
                text += pick (leads);
            else
                text.back() = pick (leads);

            auto bytes = blockBytes (text);
            if (chance (3))
                bytes.pop_back(); // not even the closing zero
            return bytes;
        }

        // Changes a random element, rounds times, while the text has one.
        template <typename Change>
        std::string changeElements (std::string text, std::uint32_t rounds, Change&& change)
        {
            for (std::uint32_t r = 0; r < rounds; ++r)
            {
                // Each round looks an element up again, because the previous change may have
                // moved, removed or duplicated elements.
                const auto span = randomElement (text);
                if (! span.has_value())
                    break;
                const auto [start, end] = *span;
                // The element text runs from its '<' through the '/>' (end + 2). It is passed as a
                // copy because the change edits the string it was taken from.
                change (text, start, end, text.substr (start, end + 2 - start));
            }
            return text;
        }

        std::string garbleElements (std::string original)
        {
            return changeElements (std::move (original), 1 + below (3),
                                   [this] (std::string& text, size_t start, size_t end, const std::string& element)
            {
                switch (below (7))
                {
                    case 0: // the same element twice, or three times
                        // Inserted just after the original's '/>', so the duplicate ids come one
                        // right after another.
                        text.insert (end + 2, chance (2) ? element : element + element);
                        break;
                    case 1: // the same element again, elsewhere, with another value
                        text.insert (elementStartOrEnd (text), withValue (element, pick (valueTexts))); break;
                    case 2: // the element removed
                        text.erase (start, end + 2 - start); break;
                    case 3: // a repeated attribute
                        // Inserted just before '/>', which gives the element a second value or id
                        // attribute.
                        text.insert (end, chance (2) ? " value=\"" + pick (valueTexts) + "\"" : " id=\"" + std::string (pick (parameterIdList)) + "\"");
                        break;
                    case 4: // another element name, or another id
                        // Overwrites the five characters after '<', which hold the name of an
                        // element found by elementStart. 'PARAN' keeps the length, while 'X'
                        // shortens the text.
                        text.replace (start + 1, 5, chance (2) ? "PARAN" : "X"); break;
                    case 5: // value attribute gone
                    {
                        const auto value = text.find (" value=\"", start);
                        // Only when the attribute lies inside this element; the erase runs from
                        // the leading space through the closing quote.
                        if (value != std::string::npos && value < end)
                            text.erase (value, text.find ('"', value + 8) + 1 - value);
                        break;
                    }
                    default: // nested content, text, a comment
                    {
                        // Nested PARAM elements, stray text, a comment, an element with no
                        // attributes, an empty id, an unknown id with a NaN value, and a CDATA
                        // section.
                        const std::vector<std::string> junk { "<PARAM id=\"N1\"><PARAM id=\"N2\" value=\"7\"/></PARAM>",
                                                              "text", "<!-- note -->", "<PARAM/>", "<PARAM id=\"\" value=\"1\"/>",
                                                              "<PARAM id=\"unknown\" value=\"nan\"/>", "<![CDATA[x]]>" };
                        text.insert (elementStartOrEnd (text), pick (junk));
                        break;
                    }
                }
            });
        }

        std::string garbleValues (std::string original)
        {
            // One to four elements get a value taken from valueTexts; an element without a value
            // attribute is written back unchanged.
            return changeElements (std::move (original), 1 + below (4),
                                   [this] (std::string& text, size_t start, size_t, const std::string& element)
            {
                // Replaces exactly the element's original span, so the text may grow or shrink.
                text.replace (start, element.size(), withValue (element, pick (valueTexts)));
            });
        }

        static std::string withValue (const std::string& element, const std::string& value)
        {
            const auto at = element.find (" value=\"");
            if (at == std::string::npos)
                return element;
            const auto close = element.find ('"', at + 8);
            // Keeps everything up to and including the opening quote (8 characters after the
            // space), and everything from the closing quote on. For <PARAM id="N1" value="5"/> and
            // "nan" the result is <PARAM id="N1" value="nan"/>.
            return element.substr (0, at + 8) + value + element.substr (close);
        }

        // The start of a random element below the root.
        size_t elementStart (const std::string& text)
        {
            std::vector<size_t> starts;
            // The trailing space in the search skips names that only begin with PARAM. Searching
            // again from at + 1 finds every occurrence.
            for (auto at = text.find ("<PARAM "); at != std::string::npos; at = text.find ("<PARAM ", at + 1))
                starts.push_back (at);
            return starts.empty() ? std::string::npos : pick (starts);
        }

        // A random empty element below the root: where it starts, and where its "/>" is.
        std::optional<std::pair<size_t, size_t>> randomElement (const std::string& text)
        {
            const auto start = elementStart (text);
            if (start == std::string::npos)
                return std::nullopt;
            // The first '/>' after the start marks the end; when none follows there is no element
            // to change.
            const auto end = text.find ("/>", start);
            if (end == std::string::npos)
                return std::nullopt;
            return std::make_pair (start, end);
        }

        size_t elementStartOrEnd (const std::string& text)
        {
            const auto at = elementStart (text);
            // Three times in four it is an element's start. Otherwise it is the last closing tag,
            // so insertions also land just before the root closes, or at the very end when there
            // is no closing tag.
            if (at != std::string::npos && ! chance (4))
                return at;
            const auto close = text.rfind ("</");
            return close == std::string::npos ? text.size() : close;
        }

        // Number texts the reader must cope with: NaN and infinity spellings, exponents that
        // overflow or underflow, empty and malformed numbers, 400-digit strings, a non-ASCII
        // character and XML entity references, along with ordinary and near-boundary values.
        const std::vector<std::string> valueTexts {
            "nan", "-nan", "NaN", "inf", "-inf", "Infinity", "1e99999999999", "-1e99999999999", "1e-99999999999",
            "", " ", "abc", "0x10", "1.5.3", "12abc", "1e", "-", ".", "1e308", "-1e308", "3.4028236e38",
            "1e-45", "-0", "0", "0.5", "1", "2", "5", "7.9", "1234.5678", "99999", "-5", "0.0010000000474974513",
            "0.00024999999", "800000.1", "149.99998", "0.000100000005", "\xcf\x83", "1" + std::string (400, '0'),
            "0." + std::string (400, '0') + "1", "&amp;", "&#49;&#50;"
        };

        const std::vector<const char*> parameterIdList { parameterIds.begin(), parameterIds.end() };

        // Seeded in the constructor, so a given seed reproduces the same sequence of blobs.
        std::mt19937 random;
    };

    class SavedStateFuzz : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Prepared for up to 64 samples; runBlock's 16-sample blocks fit within that.
            processor.prepareToPlay (48000.0, 64);
            // A block runs before the first save, so any pending update is taken in first.
            runBlock();

            // Valid states to start from: the first preset, knobs moved, a
            // different preset with power off, and a hand-made document.
            bases.push_back (textOf (save (processor)));

            setPlain (processor, "N1", 1234.0f);
            setPlain (processor, "Lsig1", 0.0031f);
            setPlain (processor, "Ac", 0.00071f);
            setPlain (processor, "Ms", 123456.0f);
            setPlain (processor, "a_ja", 3.3f);
            setPlain (processor, "k_ja", 1777.0f);
            setPlain (processor, "alpha", 0.0042f);
            setPlain (processor, "drive", 7.3f);
            bases.push_back (textOf (save (processor)));

            setPlain (processor, "preset", 4.0f);
            setPlain (processor, "power", 0.0f);
            bases.push_back (textOf (save (processor)));

            // A hand-made document with a root named ROOT that carries an attribute, an unrelated
            // NOTE element, and only four of the nineteen parameters.
            bases.push_back ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <ROOT a=\"1\"><PARAM id=\"N2\" value=\"4000\"/>"
                             "<PARAM id=\"Lsig2\" value=\"0.002\"/><NOTE/><PARAM id=\"preset\" value=\"3\"/>"
                             "<PARAM id=\"c_rev\" value=\"0.7\"/></ROOT>");

            // Restores the first base, so each test starts from the same state.
            const auto first = blockBytes (bases.front());
            processor.setStateInformation (first.data(), (int) first.size());
        }

        void runBlock()
        {
            // Sixteen double-precision samples per channel; afterwards every output sample must be
            // finite and within plus or minus 2.
            auto buffer = makeSignalBuffer<double> (2, 16);
            processor.processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int n = 0; n < buffer.getNumSamples(); ++n)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (c, n)) && std::abs (buffer.getSample (c, n)) <= 2.0);
        }

        void expectSound (const std::string& what)
        {
            // Each parameter must read a finite plain value inside its range and a normalised
            // value inside 0..1, whatever the restore fed it.
            for (auto* id : parameterIds)
            {
                auto* parameter = processor.parameters.getParameter (id);
                const auto& range = parameter->getNormalisableRange();
                const auto value = raw (processor, id);
                ASSERT_TRUE (std::isfinite (value) && value >= range.start && value <= range.end) << id << " " << value << "\n" << what;
                const auto normalised = parameter->getValue();
                ASSERT_TRUE (normalised >= 0.0f && normalised <= 1.0f) << id << "\n" << what;
            }

            // The model's record must equal what the current parameters imply, so a restore must
            // also leave the model updated.
            expectSameRecord (inspector.modelParams(), expectedLeftRecord (processor));
        }

        HalvorekAudioProcessor processor;
        HalvorekAudioProcessorInspector inspector { processor };
        juce::MidiBuffer midi;
        std::vector<std::string> bases;
    };
}

TEST_F (SavedStateFuzz, DamagedStatesLeaveASoundInstance)
{
    Mutator mutator (0x5eed2026);
    // Counts restores whose save differs from the one taken before the restore.
    int restoredTexts = 0;
    const auto started = std::chrono::steady_clock::now();

    for (int i = 0; i < blobCount; ++i)
    {
        // Each blob damages a base chosen at random.
        const auto blob = mutator.mutate (mutator.pick (bases));
        // Saved before the restore, so the test can tell whether the blob changed anything.
        const auto before = save (processor);

        processor.setStateInformation (blob.data(), (int) blob.size());
        // No restore, whether accepted or refused, may leave suppressPresetApply set.
        ASSERT_FALSE (inspector.suppressPresetApply());
        ASSERT_NO_FATAL_FAILURE (expectSound (blob));

        // What was restored is what the next save writes: restoring that
        // again changes nothing.
        const auto first = save (processor);
        // Counted only when the saved bytes differ, so a refused blob, or one that restores the
        // same values, adds 0.
        restoredTexts += first == before ? 0 : 1;
        processor.setStateInformation (first.getData(), (int) first.getSize());
        const auto second = save (processor);
        ASSERT_EQ (textOf (second), textOf (first)) << "after restoring\n" << blob;

        // Every 16th blob also runs audio, checking that the restored settings still give finite,
        // bounded output.
        if (i % 16 == 0)
        {
            ASSERT_NO_FATAL_FAILURE (runBlock());
        }
    }

    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    std::cout << "[ fuzz     ] " << blobCount << " blobs, " << restoredTexts << " changed the state, "
              << seconds << " s" << std::endl;
    // The bar is a tenth of the blobs: with 30000 blobs, more than 3000 must have changed the
    // state.
    EXPECT_GT (restoredTexts, blobCount / 10) << "most damage should still leave a readable state";
}

// A state saved by one instance and restored into another is saved by that
// one with the same bytes, also for values the skewed ranges do not map
// exactly to and from 0..1.
TEST_F (SavedStateFuzz, SaveAndRestoreAcrossInstancesChangesNothing)
{
    Mutator mutator (77);
    HalvorekAudioProcessor target;
    HalvorekAudioProcessor other;

    for (int i = 0; i < 300; ++i)
    {
        for (auto* id : parameterIds)
        {
            auto* parameter = processor.parameters.getParameter (id);
            // Each parameter gets a random normalised value in steps of one millionth, from 0 to 1
            // inclusive.
            parameter->setValueNotifyingHost ((float) mutator.below (1000001) / 1.0e6f);
        }

        const auto first = save (processor);
        // target reads the first instance's save, and its own save becomes the reference that the
        // third instance must reproduce.
        target.setStateInformation (first.getData(), (int) first.getSize());
        const auto second = save (target);

        other.setStateInformation (second.getData(), (int) second.getSize());
        ASSERT_EQ (textOf (save (other)), textOf (second));
        // Besides identical text, the raw values must match exactly, so nothing is lost between
        // the text and the parameters.
        ASSERT_EQ (allRawValues (other), allRawValues (target));
    }
}

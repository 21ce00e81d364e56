// The VST2 build as a VST2 host sees it: the built plug-in file is loaded
// into Vst2Host and compared with the numbers a host relies on and with the
// processor run directly in this process.

#include "HalvorekAudioProcessor.h"
#include "Vst2Effect.h"
#include "Vst2Host.h"
#include "Vst3ComponentProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // Dispatcher opcodes.
    constexpr std::int32_t effOpen = 0;
    constexpr std::int32_t effGetParamName = 8;
    constexpr std::int32_t effSetSampleRate = 10;
    constexpr std::int32_t effSetBlockSize = 11;
    constexpr std::int32_t effMainsChanged = 12;
    constexpr std::int32_t effEditIdle = 19;
    constexpr std::int32_t effGetChunk = 23;
    constexpr std::int32_t effSetChunk = 24;
    constexpr std::int32_t effGetInputProperties = 33;
    constexpr std::int32_t effGetOutputProperties = 34;
    constexpr std::int32_t effGetPlugCategory = 35;
    constexpr std::int32_t effSetBypass = 44;
    constexpr std::int32_t effGetEffectName = 45;
    constexpr std::int32_t effGetVendorString = 47;
    constexpr std::int32_t effGetProductString = 48;
    constexpr std::int32_t effGetVendorVersion = 49;
    constexpr std::int32_t effVendorSpecific = 50;
    constexpr std::int32_t effCanDo = 51;
    constexpr std::int32_t effGetTailSize = 52;
    constexpr std::int32_t effGetVstVersion = 58;
    constexpr std::int32_t effSetProcessPrecision = 77;
    constexpr std::int32_t effGetNumMidiInputChannels = 78;
    constexpr std::int32_t effGetNumMidiOutputChannels = 79;

    // The value argument of effSetProcessPrecision.
    constexpr std::intptr_t precision32 = 0;
    constexpr std::intptr_t precision64 = 1;

    // Packs four characters with the first in the top byte, as the static_asserts that follow show
    // for stCA. The unsigned char cast keeps bytes above 0x7F from spreading sign bits.
    constexpr std::int32_t fourCC (const char (&c)[5])
    {
        return (std::int32_t) (((std::uint32_t) (unsigned char) c[0] << 24) | ((std::uint32_t) (unsigned char) c[1] << 16)
                               | ((std::uint32_t) (unsigned char) c[2] << 8) | (std::uint32_t) (unsigned char) c[3]);
    }

    static_assert (fourCC ("stCA") == 0x73744341);
    static_assert (fourCC ("stCa") == 0x73744361);
    static_assert (fourCC ("FUID") == 0x46554944);

    // The VST3 component ID in the order Windows stores it.
    constexpr std::array<std::uint8_t, 16> componentIdGuidOrder {
        0x46, 0x54, 0x53, 0x56, 0x62, 0x6C, 0x68, 0x6C, 0x61, 0x6C, 0x76, 0x6F, 0x72, 0x65, 0x6B, 0x00
    };

    // The bytes as the VST3 SDK stores them on this platform: in GUID order
    // on Windows, elsewhere with the first three groups in reading order.
    std::array<std::uint8_t, 16> componentIdOnThisPlatform()
    {
        auto id = componentIdGuidOrder;
       #if ! defined (_WIN32)
        // Reverses the first four-byte group, then each of the next two two-byte groups; the last
        // eight bytes stay in place. First-group bytes a b c d become d c b a.
        std::swap (id[0], id[3]);
        std::swap (id[1], id[2]);
        std::swap (id[4], id[5]);
        std::swap (id[6], id[7]);
       #endif
        return id;
    }

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    constexpr int numBlocks = 8;

    // A test signal that is the same for the plug-in and the direct processor.
    template <typename Sample>
    std::vector<std::vector<Sample>> inputBlock (int block)
    {
        // Two channels of blockSize samples each, built the same way for both sides from nothing
        // but the block number.
        std::vector<std::vector<Sample>> channels (2, std::vector<Sample> ((size_t) blockSize));

        for (int i = 0; i < blockSize; ++i)
        {
            // Time runs on from block 0. So block 1, sample 0 falls at 256 / 48000 s, and the
            // sines continue across blocks without a jump.
            const double t = (block * blockSize + i) / sampleRate;
            // Peaks stay within full scale: at most 0.7 + 0.2 = 0.9 on the left and 0.5 + 0.25 =
            // 0.75 on the right.
            channels[0][(size_t) i] = (Sample) (0.7 * std::sin (2.0 * M_PI * 220.0 * t) + 0.2 * std::sin (2.0 * M_PI * 3100.0 * t));
            channels[1][(size_t) i] = (Sample) (0.5 * std::sin (2.0 * M_PI * 55.0 * t + 0.3) - 0.25 * std::sin (2.0 * M_PI * 7000.0 * t));
        }

        return channels;
    }

    class Vst2ClientTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            host = Vst2Host::get();
            // An ASSERT in SetUp skips the test body when the plug-in file cannot be loaded.
            ASSERT_NE (host, nullptr) << "cannot load " << HALVOREK_VST2_PLUGIN_FILE << ": " << Vst2Host::loadError();
        }

        // Sends effOpen only when the host made an effect. Otherwise it hands back null, so each
        // test can assert on it.
        std::unique_ptr<Vst2Effect> openEffect()
        {
            auto effect = host->createEffect();

            if (effect != nullptr)
                effect->dispatch (effOpen);

            return effect;
        }

        static std::vector<unsigned char> chunk (Vst2Effect& effect, std::int32_t index)
        {
            void* data = nullptr;
            // effGetChunk returns the size and writes a pointer to the plug-in's bytes into data.
            // Index 0 asks for the bank chunk and 1 for the program chunk.
            const auto size = effect.dispatch (effGetChunk, index, 0, &data);

            // A size of zero or less, or a null pointer, reads as no chunk. Otherwise the bytes
            // are copied into a vector the test owns.
            if (size <= 0 || data == nullptr)
                return {};

            auto* bytes = static_cast<const unsigned char*> (data);
            return { bytes, bytes + size };
        }

        // Runs the plug-in and the processor side by side and compares every
        // output sample.
        template <typename Sample>
        void compareAudioWithProcessor()
        {
            constexpr bool isDouble = std::is_same_v<Sample, double>;

            auto effect = openEffect();
            ASSERT_NE (effect, nullptr);

            // Follows a host's order: precision, rate and block size, then switching on with
            // effMainsChanged 1. The precision request answers 1 and the others answer 0.
            EXPECT_EQ (effect->dispatch (effSetProcessPrecision, 0, isDouble ? precision64 : precision32), 1);
            EXPECT_EQ (effect->dispatch (effSetSampleRate, 0, 0, nullptr, (float) sampleRate), 0);
            EXPECT_EQ (effect->dispatch (effSetBlockSize, 0, blockSize), 0);
            EXPECT_EQ (effect->dispatch (effMainsChanged, 0, 1), 0);

            // What the client does with the processor around it.
            HalvorekAudioProcessor direct;
            direct.enableAllBuses();
            // Repeats the client's call sequence on its processor, from a zero rate and block size
            // to the real ones, so both sides start from the same settings.
            direct.setRateAndBufferSizeDetails (0, 0);
            direct.setProcessingPrecision (isDouble ? juce::AudioProcessor::doublePrecision
                                                    : juce::AudioProcessor::singlePrecision);
            direct.setNonRealtime (false);
            direct.setRateAndBufferSizeDetails (sampleRate, blockSize);
            direct.prepareToPlay (sampleRate, blockSize);

            // Set once any output sample differs from its input.
            bool coloured = false;

            for (int block = 0; block < numBlocks; ++block)
            {
                auto in = inputBlock<Sample> (block);
                // Filled with 9 so that a sample the plug-in leaves unwritten shows up as a
                // mismatch instead of matching by chance.
                std::vector<std::vector<Sample>> out (2, std::vector<Sample> ((size_t) blockSize, (Sample) 9));

                if constexpr (isDouble)
                    effect->processDoubleReplacing (in, out);
                else
                    effect->processReplacing (in, out);

                // processBlock works in place: the buffer gets a copy of the input and afterwards
                // holds the direct output.
                juce::AudioBuffer<Sample> buffer (2, blockSize);

                for (int ch = 0; ch < 2; ++ch)
                    std::copy (in[(size_t) ch].begin(), in[(size_t) ch].end(), buffer.getWritePointer (ch));

                juce::MidiBuffer midi;
                direct.processBlock (buffer, midi);

                for (int ch = 0; ch < 2; ++ch)
                {
                    for (int i = 0; i < blockSize; ++i)
                    {
                        const Sample expected = buffer.getSample (ch, i);
                        const Sample actual = out[(size_t) ch][(size_t) i];
                        // Exact equality is required. ASSERT_EQ leaves the helper at the first
                        // mismatch, so one bad sample does not flood the log with thousands more.
                        ASSERT_EQ (actual, expected) << "block " << block << " channel " << ch << " sample " << i;

                        if (actual != in[(size_t) ch][(size_t) i])
                            coloured = true;
                    }
                }

                // A Linux host gives the plug-in's event loop a turn between
                // blocks from its GUI thread.
                EXPECT_EQ (effect->dispatch (effEditIdle), 0);
            }

            // Equal outputs would also hold if both sides passed audio straight through; this
            // check rules that case out.
            EXPECT_TRUE (coloured) << "the plug-in passed the signal through unchanged";
            // Switches the effect off again before it is destroyed.
            EXPECT_EQ (effect->dispatch (effMainsChanged, 0, 0), 0);
        }

        Vst2Host* host = nullptr;
    };
}

TEST_F (Vst2ClientTest, EffectRecordHoldsTheIdentityValues)
{
    // No effOpen here: the record's values must already be in place when the entry point returns.
    auto effect = host->createEffect();
    ASSERT_NE (effect, nullptr);

    struct Field { const char* name; std::size_t offset; std::int32_t expected; };

    // Each expected number is read from the record as a 32-bit integer at the given offset.
    const Field fields[] {
        { "magic",          Vst2Effect::magicOffset,        0x56737450 },
        { "programs",       Vst2Effect::numProgramsOffset,  1 },
        { "parameters",     Vst2Effect::numParamsOffset,    19 },
        { "inputs",         Vst2Effect::numInputsOffset,    2 },
        { "outputs",        Vst2Effect::numOutputsOffset,   2 },
        { "flags",          Vst2Effect::flagsOffset,        0x1231 },
        { "initial delay",  Vst2Effect::initialDelayOffset, 0 },
        { "unique ID",      Vst2Effect::uniqueIdOffset,     0x466C626C },
        { "version",        Vst2Effect::versionOffset,      0x00010001 },
    };

    for (const auto& f : fields)
        EXPECT_EQ (effect->int32At (f.offset), f.expected) << f.name;

    // Every function slot and the object slot must be filled before a host calls through them.
    EXPECT_NE (effect->pointerAt (Vst2Effect::dispatcherOffset), nullptr);
    EXPECT_NE (effect->pointerAt (Vst2Effect::setParameterOffset), nullptr);
    EXPECT_NE (effect->pointerAt (Vst2Effect::getParameterOffset), nullptr);
    EXPECT_NE (effect->pointerAt (Vst2Effect::objectOffset), nullptr);
    EXPECT_NE (effect->pointerAt (Vst2Effect::processReplacingOffset), nullptr);
    EXPECT_NE (effect->pointerAt (Vst2Effect::processDoubleReplacingOffset), nullptr);

    // Opening keeps the editor flag, since the processor has an editor.
    effect->dispatch (effOpen);
    // effOpen must leave the flags as they were.
    EXPECT_EQ (effect->int32At (Vst2Effect::flagsOffset), 0x1231);

    // opcodesSeen lists the opcodes of the plug-in's calls back to the host.
    const auto seen = host->opcodesSeen();
    EXPECT_NE (std::find (seen.begin(), seen.end(), Vst2Host::hostVersion), seen.end())
        << "the entry point did not ask the host's VST version";
}

TEST_F (Vst2ClientTest, NumericDispatcherAnswers)
{
    auto effect = openEffect();
    ASSERT_NE (effect, nullptr);
    // Rate and block size are set first, as a host does before asking for these answers.
    effect->dispatch (effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
    effect->dispatch (effSetBlockSize, 0, blockSize);

    struct Answer { const char* what; std::int32_t opcode; std::intptr_t expected; };

    const Answer answers[] {
        { "vendor version",        effGetVendorVersion,         0x00010001 },
        { "plug-in category",      effGetPlugCategory,          1 },
        { "VST version",           effGetVstVersion,            2400 },
        { "tail size",             effGetTailSize,              0 },
        { "MIDI input channels",   effGetNumMidiInputChannels,  0 },
        { "MIDI output channels",  effGetNumMidiOutputChannels, 0 },
    };

    for (const auto& a : answers)
        EXPECT_EQ (effect->dispatch (a.opcode), a.expected) << a.what << " (opcode " << a.opcode << ")";
}

TEST_F (Vst2ClientTest, TextDispatcherAnswers)
{
    auto effect = openEffect();
    ASSERT_NE (effect, nullptr);

    struct Answer { const char* what; std::int32_t opcode; const char* expected; };

    const Answer answers[] {
        { "effect name",    effGetEffectName,    "Halvorek" },
        { "product string", effGetProductString, "Halvorek" },
        { "vendor string",  effGetVendorString,  "QUELT-AUDIO" },
    };

    for (const auto& a : answers)
    {
        // Starts at -99 so a call that never sets result is noticed. Each text request must report
        // 1.
        std::intptr_t result = -99;
        EXPECT_EQ (effect->dispatchForText (a.opcode, 0, result), a.expected) << a.what;
        EXPECT_EQ (result, 1) << a.what;
    }
}

TEST_F (Vst2ClientTest, FuidRequestWritesTheVst3ComponentId)
{
    auto effect = openEffect();
    ASSERT_NE (effect, nullptr);

    const auto expected = componentIdOnThisPlatform();

    // Both spellings of the index must work.
    for (const auto index : { fourCC ("stCA"), fourCC ("stCa") })
    {
        std::array<std::uint8_t, 16> id;
        // The 0xEE fill exposes any byte the plug-in does not write.
        id.fill (0xEE);
        // The request is index stCA or stCa, value FUID and a 16-byte buffer. It must answer 1 and
        // fill the whole buffer.
        EXPECT_EQ (effect->dispatch (effVendorSpecific, index, fourCC ("FUID"), id.data()), 1) << std::hex << index;
        EXPECT_EQ (id, expected) << std::hex << index;
    }

    std::string error;
    // The VST3 build must list the same bytes, so both builds name one component.
    const auto vst3Id = Vst3ComponentProbe::readComponentId (error);
    ASSERT_TRUE (vst3Id.has_value()) << error;
    EXPECT_EQ (*vst3Id, expected) << "the VST3 build lists another component ID";
}

TEST_F (Vst2ClientTest, OtherVendorRequestsWriteNothing)
{
    auto effect = openEffect();
    ASSERT_NE (effect, nullptr);

    struct Request { const char* what; std::int32_t index; std::intptr_t value; bool withBuffer; };

    // Each case changes one argument of the accepted FUID request. All must answer 0 and leave the
    // 0xEE fill untouched.
    const Request requests[] {
        { "other value",  fourCC ("stCA"), fourCC ("FUIE"), true },
        { "other index",  fourCC ("stCB"), fourCC ("FUID"), true },
        { "no buffer",    fourCC ("stCA"), fourCC ("FUID"), false },
    };

    for (const auto& r : requests)
    {
        std::array<std::uint8_t, 16> id;
        id.fill (0xEE);
        EXPECT_EQ (effect->dispatch (effVendorSpecific, r.index, r.value, r.withBuffer ? id.data() : nullptr), 0) << r.what;
        EXPECT_TRUE (std::all_of (id.begin(), id.end(), [] (auto b) { return b == 0xEE; })) << r.what;
    }
}

TEST_F (Vst2ClientTest, MidiCapabilitiesAreRefused)
{
    auto effect = openEffect();
    ASSERT_NE (effect, nullptr);

    for (const char* capability : { "receiveVstEvents", "receiveVstMidiEvent", "receiveVstMidiEvents",
                                    "sendVstEvents", "sendVstMidiEvent", "sendVstMidiEvents" })
    {
        std::string text (capability);
        // -1 is the refusal for a capability. The six names cover both receiving and sending of
        // events and MIDI.
        EXPECT_EQ (effect->dispatch (effCanDo, 0, 0, text.data()), -1) << capability;
    }
}

TEST_F (Vst2ClientTest, OpcodesAboveFiftyReachTheirHandlers)
{
    // The client answers "bypass" and its set-bypass request with 1; an
    // opcode number that never reaches its handler answers 0.
    auto effect = openEffect();
    ASSERT_NE (effect, nullptr);

    std::string bypass ("bypass");
    // effCanDo is opcode 51; an answer of 1 rather than 0 shows the call reached its handler.
    EXPECT_EQ (effect->dispatch (effCanDo, 0, 0, bypass.data()), 1);
    EXPECT_EQ (effect->dispatch (effSetBypass, 0, 0), 1);
}

TEST_F (Vst2ClientTest, PinPropertiesDescribeTheStereoBuses)
{
    auto effect = openEffect();
    ASSERT_NE (effect, nullptr);

    // Pin record: label[64], flags, arrangement type, short label[8], reserve.
    struct Pin { std::int32_t opcode; std::int32_t index; std::int32_t flags; const char* label; };

    // Flag bits of the pin record. Stereo goes only on the first pin of each pair, so L has 1 | 2
    // | 4 = 7 and R has 1 | 4 = 5.
    constexpr std::int32_t active = 1, stereo = 2, speaker = 4, stereoArrangement = 1;

    const Pin pins[] {
        { effGetInputProperties,  0, active | stereo | speaker, "Input L" },
        { effGetInputProperties,  1, active | speaker,          "Input R" },
        { effGetOutputProperties, 0, active | stereo | speaker, "Output L" },
        { effGetOutputProperties, 1, active | speaker,          "Output R" },
    };

    for (const auto& p : pins)
    {
        // Zeroed and as large as the record. The label is read up to its terminating zero, flags
        // from byte 64, and the arrangement type from byte 68.
        std::array<unsigned char, 128> record {};
        ASSERT_EQ (effect->dispatch (p.opcode, p.index, 0, record.data()), 1) << p.label;

        std::int32_t flags, arrangement;
        // memcpy reads each field without an unaligned or type-punned access.
        std::memcpy (&flags, record.data() + 64, 4);
        std::memcpy (&arrangement, record.data() + 68, 4);

        EXPECT_STREQ (reinterpret_cast<const char*> (record.data()), p.label);
        EXPECT_EQ (flags, p.flags) << p.label;
        EXPECT_EQ (arrangement, stereoArrangement) << p.label;
    }

    std::array<unsigned char, 128> record {};
    // There are only pins 0 and 1, so index 2 answers 0.
    EXPECT_EQ (effect->dispatch (effGetInputProperties, 2, 0, record.data()), 0);
}

TEST_F (Vst2ClientTest, ParametersAreTheProcessorsInOrder)
{
    auto effect = openEffect();
    ASSERT_NE (effect, nullptr);

    HalvorekAudioProcessor direct;
    const auto& parameters = direct.getParameters();
    ASSERT_EQ (parameters.size(), 19);

    for (int i = 0; i < parameters.size(); ++i)
    {
        std::intptr_t result = 0;
        // getName(32) limits the processor's name to 32 characters before comparing it with the
        // plug-in's text.
        EXPECT_EQ (effect->dispatchForText (effGetParamName, i, result),
                   parameters[i]->getName (32).toStdString()) << "parameter " << i;
        // Both sides are fresh instances, so each value is the processor's default in the host's
        // 0..1 form.
        EXPECT_EQ (effect->getParameter (i), parameters[i]->getValue()) << "parameter " << i;
    }
}

TEST_F (Vst2ClientTest, FloatProcessingMatchesTheProcessor)
{
    compareAudioWithProcessor<float>();
}

TEST_F (Vst2ClientTest, DoubleProcessingMatchesTheProcessor)
{
    compareAudioWithProcessor<double>();
}

TEST_F (Vst2ClientTest, ChunkIsTheProcessorState)
{
    auto effect = openEffect();
    ASSERT_NE (effect, nullptr);

    HalvorekAudioProcessor direct;
    juce::MemoryBlock state;
    direct.getStateInformation (state);

    // A fresh plug-in's bank chunk must equal a fresh processor's state, byte for byte.
    const auto bank = chunk (*effect, 0);
    const auto* stateBytes = static_cast<const unsigned char*> (state.getData());
    EXPECT_EQ (bank, std::vector<unsigned char> (stateBytes, stateBytes + state.getSize()));

    // The chunk of the one program is the same block.
    EXPECT_EQ (chunk (*effect, 1), bank);
}

TEST_F (Vst2ClientTest, ChunkRoundTripsToASecondInstance)
{
    auto first = openEffect();
    ASSERT_NE (first, nullptr);

    // Move a few parameters away from their defaults through the host.
    for (const auto& [index, value] : { std::pair { 2, 0.8f }, std::pair { 3, 0.25f },
                                       std::pair { 5, 0.6f }, std::pair { 14, 0.1f } })
        first->setParameter (index, value);

    const auto saved = chunk (*first, 0);
    ASSERT_GT (saved.size(), 9u);

    auto second = openEffect();
    ASSERT_NE (second, nullptr);

    // The parameter count comes from the effect record.
    const std::int32_t numParams = second->int32At (Vst2Effect::numParamsOffset);
    bool differedBefore = false;

    // The || stops comparing after the first difference. Without any difference, the restore below
    // would prove nothing.
    for (std::int32_t i = 0; i < numParams; ++i)
        differedBefore = differedBefore || second->getParameter (i) != first->getParameter (i);

    ASSERT_TRUE (differedBefore) << "the changes did not reach the first instance";

    // Passed as a copy, so saved stays as it was for the final comparison.
    auto copy = saved;
    // Loads the first instance's bank chunk into the second; the call must answer 0.
    EXPECT_EQ (second->dispatch (effSetChunk, 0, (std::intptr_t) copy.size(), copy.data()), 0);

    // The chunk holds plain values; turning one back into the host's 0..1
    // form may land one float step away on a skewed range.
    for (std::int32_t i = 0; i < numParams; ++i)
        EXPECT_NEAR (second->getParameter (i), first->getParameter (i), 1.0e-6f) << "parameter " << i;

    // The restored instance must save exactly the bytes it was given.
    EXPECT_EQ (chunk (*second, 0), saved);
}

TEST_F (Vst2ClientTest, HostSeesOnlyRealCallbackOpcodes)
{
    // Run a short life so the client makes its usual callbacks, then check
    // that each one used a VST2 host opcode (0 to 49).
    {
        auto effect = openEffect();
        ASSERT_NE (effect, nullptr);
        effect->dispatch (effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
        effect->dispatch (effSetBlockSize, 0, blockSize);
        effect->dispatch (effMainsChanged, 0, 1);

        auto in = inputBlock<float> (0);
        auto out = in;
        effect->processReplacing (in, out);
        effect->setParameter (2, 0.3f);
        effect->dispatch (effEditIdle);
        effect->dispatch (effMainsChanged, 0, 0);
    }

    // Every callback opcode must lie in the host range 0 to 49.
    const auto seen = host->opcodesSeen();
    ASSERT_FALSE (seen.empty());

    for (const auto opcode : seen)
        EXPECT_TRUE (opcode >= 0 && opcode <= 49) << "host callback with opcode " << opcode;
}

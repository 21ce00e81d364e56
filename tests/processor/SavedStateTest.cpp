/*
 * Tests how the processor's saved state is written and read back: the byte envelope around the XML
 * text, the exact layout of that text, round trips across instances, and what a restore leaves
 * untouched when a block is damaged, malformed, repeated or out of range. The helpers build blocks
 * in three ways: from hex, from raw text with a hand-written envelope, or through the framework's
 * XML writer. They read the text back by skipping the 8-byte header and the trailing zero. The
 * fixture prepares the processor and runs one empty block before each test. Snapshot records the
 * state before a restore so a rejected restore can be compared against it.
 */
#include "ProcessorTestSupport.h"

#include <cstring>
#include <regex>

using namespace halvorek::test;

namespace
{
    // Expected order of ids in a save, which is plain ASCII order with uppercase before lowercase.
    // For example, "Ms" comes before "N1", "RL" before "a_ja", and "a_ja" before "alpha" because
    // '_' sorts below 'l'.
    const std::vector<std::string> treeOrder {
        "Ac", "Lsig1", "Lsig2", "Ms", "N1", "N2", "R1", "R2", "RL", "a_ja", "alpha",
        "c_rev", "drive", "k_ja", "lc", "power", "preset", "substeps", "trim"
    };

    // Builds the value from four bytes, lowest first. For example, bytes 10 02 00 00 give 0x0210 =
    // 528. The caller must keep offset + 4 within the block.
    std::uint32_t readLittleEndian32 (const juce::MemoryBlock& block, size_t offset)
    {
        const auto* b = static_cast<const std::uint8_t*> (block.getData()) + offset;
        return (std::uint32_t) b[0] | ((std::uint32_t) b[1] << 8) | ((std::uint32_t) b[2] << 16) | ((std::uint32_t) b[3] << 24);
    }

    std::string xmlText (const juce::MemoryBlock& block)
    {
        // Takes everything between the 8-byte header and the final byte, so a block of 9 + n bytes
        // yields n characters. The block must hold at least 9 bytes.
        return std::string (static_cast<const char*> (block.getData()) + 8, block.getSize() - 9);
    }

    juce::MemoryBlock save (HalvorekAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    juce::MemoryBlock blockFromHex (const char* hex)
    {
        juce::MemoryBlock block;
        // Gives byte sequences exactly as listed, with no XML writer involved.
        block.loadFromHexString (hex);
        return block;
    }

    // The envelope around a text, written byte by byte (no framework writer
    // in between, so that the text may be anything).
    juce::MemoryBlock blockFromText (const std::string& text)
    {
        // The length field counts only the text, not the header or the trailing zero, and is
        // stored lowest byte first. For example, a 5-character text gives 05 00 00 00, which
        // readLittleEndian32 reads back as 5.
        const auto n = (std::uint32_t) text.size();
        const std::uint8_t header[] = { 0x56, 0x43, 0x32, 0x21, (std::uint8_t) n, (std::uint8_t) (n >> 8),
                                        (std::uint8_t) (n >> 16), (std::uint8_t) (n >> 24) };
        juce::MemoryBlock block (header, sizeof (header));
        block.append (text.data(), text.size());
        // Appends the terminating zero of "", the single zero byte that saved blocks end with.
        block.append ("", 1);
        return block;
    }

    juce::MemoryBlock blockFromXml (const std::string& xml)
    {
        juce::MemoryBlock block;
        // Goes through the framework's parser and binary writer, so the envelope matches a real
        // save; only texts that parser accepts can be built this way, which is why malformed texts
        // use blockFromText.
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (juce::String (xml)), block);
        return block;
    }

    // Everything that a restore may touch.
    struct Snapshot
    {
        explicit Snapshot (HalvorekAudioProcessor& p)
        {
            HalvorekAudioProcessorInspector i (p);
            values = allRawValues (p);
            left = i.left().params;
            right = i.right().params;
            leftTarget = i.left().outputGain.target;
            modelParams = i.modelParams();
            lastPresetIndex = i.lastPresetIndex();
            // The flag is read with load, so the snapshot holds a plain bool of its value at this
            // moment.
            dirty = i.parametersDirty().load();
        }

        void expectEqual (const Snapshot& o) const
        {
            // Each part is checked on its own so a failure shows which part a restore changed.
            EXPECT_EQ (values, o.values);
            expectSameRecord (left, o.left);
            expectSameRecord (right, o.right);
            expectSameRecord (modelParams, o.modelParams);
            EXPECT_EQ (leftTarget, o.leftTarget);
            EXPECT_EQ (lastPresetIndex, o.lastPresetIndex);
            EXPECT_EQ (dirty, o.dirty);
        }

        std::vector<float> values;
        TransformerParameters left, right, modelParams;
        double leftTarget;
        std::int32_t lastPresetIndex;
        bool dirty;
    };

    class SavedState : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // 48 kHz with 512-sample blocks, then a zero-length stereo buffer, so every test
            // starts after one processBlock call has already run.
            processor.prepareToPlay (48000.0, 512);
            juce::AudioBuffer<double> empty (2, 0);
            processor.processBlock (empty, midi);
        }

        void runBlock()
        {
            // Two channels of 32 silent samples; the tests look only at state, not at the sound.
            juce::AudioBuffer<double> buffer (2, 32);
            buffer.clear();
            processor.processBlock (buffer, midi);
        }

        HalvorekAudioProcessor processor;
        // Declared after processor, so it is constructed once processor exists; the members are
        // initialised in declaration order.
        HalvorekAudioProcessorInspector inspector { processor };
        juce::MidiBuffer midi;
    };
}

TEST_F (SavedState, BlockLayoutByteForByte)
{
    setPlain (processor, "N1", 1234.0f);
    const auto block = save (processor);

    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const std::uint8_t*> (block.getData());
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    // The length must equal the text alone. For example, a 300-byte block holds 8 header bytes,
    // 291 text bytes and the zero, so the field must read 291.
    EXPECT_EQ (readLittleEndian32 (block, 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = xmlText (block);
    EXPECT_EQ (text.find ('\0'), std::string::npos);
    EXPECT_EQ (text.find ('\n'), std::string::npos);
    EXPECT_EQ (text.find ('\r'), std::string::npos);

    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    ASSERT_EQ (declaration.size(), 38u);
    // The 38-character declaration is followed by exactly one space and then the root, with no
    // line break.
    ASSERT_EQ (text.substr (0, 39), declaration + " ");

    // The root, then one PARAM per parameter in tree order, id before value.
    std::string body = text.substr (39);
    ASSERT_EQ (body.substr (0, 8), "<PARAMS>");
    // The opening tag is 8 characters and the closing tag 9, 17 together, so checking the size
    // first keeps the substr calls in range before both tags are cut away.
    ASSERT_GE (body.size(), 17u);
    ASSERT_EQ (body.substr (body.size() - 9), "</PARAMS>");
    body = body.substr (8, body.size() - 17);

    // Only id then value, self-closing, and a value made of digits, sign, point and exponent
    // characters; any other attribute or spacing leaves text unmatched.
    const std::regex element ("<PARAM id=\"([A-Za-z0-9_]+)\" value=\"([-+.0-9eE]+)\"/>");
    std::vector<std::string> ids;
    auto it = std::sregex_iterator (body.begin(), body.end(), element);
    size_t consumed = 0;
    for (; it != std::sregex_iterator(); ++it)
    {
        // Each match must start exactly where the previous one ended, so whitespace or any other
        // content between elements fails here instead of being skipped by the iterator.
        ASSERT_EQ ((size_t) it->position(), consumed) << "unexpected text before " << it->str();
        consumed += (size_t) it->length();
        const auto id = (*it)[1].str();
        ids.push_back (id);
        // The written text, parsed as double and narrowed to float, must equal the parameter
        // exactly, so the saved digits must be enough for a float round trip.
        EXPECT_EQ ((float) std::stod ((*it)[2].str()), raw (processor, id.c_str())) << id;
    }
    EXPECT_EQ (consumed, body.size());
    EXPECT_EQ (ids, treeOrder);
}

// With a preset index set after Ms, a restore that applied that preset's values would make the
// second save differ from the first.
TEST_F (SavedState, SaveRestoreSaveGivesTheSameBytes)
{
    setPlain (processor, "Ms", 123456.0f);
    setPlain (processor, "preset", 4.0f);
    const auto first = save (processor);
    processor.setStateInformation (first.getData(), (int) first.getSize());
    EXPECT_EQ (save (processor), first);
}

TEST_F (SavedState, UnreadableBlocksChangeNothing)
{
    setPlain (processor, "drive", 3.0f);
    runBlock();
    const auto good = save (processor);
    const auto text = xmlText (good);

    // Reuses the good header with its length field replaced, followed by only the first
    // keepTextBytes of text and no trailing zero. For example, withLength (5, 5) gives 8 + 5
    // bytes.
    const auto withLength = [&] (std::uint32_t length, size_t keepTextBytes)
    {
        juce::MemoryBlock b (good.getData(), 8);
        auto* p = static_cast<std::uint8_t*> (b.getData());
        for (int i = 0; i < 4; ++i)
            p[4 + i] = (std::uint8_t) (length >> (8 * i));
        b.append (text.data(), keepTextBytes);
        return b;
    };

    juce::MemoryBlock wrongMagic (good);
    // Only the fourth header byte changes; length and text stay valid, so only the header check
    // can reject this block.
    static_cast<char*> (wrongMagic.getData())[3] = '?';

    // Position of the root's closing tag. It serves both as a declared length shorter than the
    // text and as the number of text bytes actually present.
    const auto cutBeforeEnd = text.find ("</PARAMS>");
    struct Case { const char* what; juce::MemoryBlock block; int size; };
    // The cases are nine zero bytes from MemoryBlock (9, true), a negative size on a good block,
    // and declared lengths that are zero, beyond int range, or shorter than the text. In the
    // block-cut case the size passed matches the bytes present, so the length claims more text
    // than exists.
    const std::vector<Case> cases {
        { "empty", {}, 0 },
        { "8 bytes", juce::MemoryBlock (good.getData(), 8), 8 },
        { "9 bytes without magic", juce::MemoryBlock (9, true), 9 },
        { "negative size", good, -5 },
        { "wrong magic", wrongMagic, (int) wrongMagic.getSize() },
        { "length 0", withLength (0, text.size()), (int) text.size() + 8 },
        { "length 2^31", withLength (0x80000000u, text.size()), (int) text.size() + 8 },
        { "length 0xFFFFFFFF", withLength (0xFFFFFFFFu, text.size()), (int) text.size() + 8 },
        { "text cut before the root's end tag", withLength ((std::uint32_t) cutBeforeEnd, text.size()), (int) text.size() + 8 },
        { "block cut before the root's end tag", withLength ((std::uint32_t) text.size(), cutBeforeEnd), (int) cutBeforeEnd + 8 },
        { "not XML", withLength (5, 5), 8 + 5 },
    };

    // Something else in place, to see that none of it is overwritten.
    setPlain (processor, "N2", 2222.0f);
    setPlain (processor, "preset", 5.0f);
    // Cleared so that a rejected restore which still marks the parameters dirty is caught even
    // when no value changed.
    inspector.parametersDirty() = false;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const Snapshot before (processor);
        // A size of 0 is passed with a null pointer rather than the empty block's data.
        processor.setStateInformation (c.size == 0 ? nullptr : c.block.getData(), c.size);
        Snapshot (processor).expectEqual (before);
        // A rejected restore must not leave the preset-suppression flag set.
        EXPECT_FALSE (inspector.suppressPresetApply());
    }
}

TEST_F (SavedState, LengthBeyondTheBlockIsCutToTheBytesPresent)
{
    setPlain (processor, "N1", 3000.0f);
    auto block = save (processor);
    setPlain (processor, "N1", 100.0f);

    auto* p = static_cast<std::uint8_t*> (block.getData());
    // The length field becomes FF FF FF 00, which is 16777215, far past the real text; the restore
    // must still read the bytes present and bring N1 back to 3000.
    p[4] = p[5] = p[6] = 0xFF;
    p[7] = 0x00;
    processor.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (raw (processor, "N1"), 3000.0f);
}

TEST_F (SavedState, RestoredValuesStayAndThePresetIsNotReapplied)
{
    // A state whose preset is 2 but whose values are not row 2's.
    HalvorekAudioProcessor source;
    setPlain (source, "preset", 2.0f);
    setPlain (source, "N1", 1234.0f);
    setPlain (source, "k_ja", 33.0f);
    setPlain (source, "trim", 1.5f);
    const auto state = save (source);
    const auto stored = allRawValues (source);

    processor.setStateInformation (state.getData(), (int) state.getSize());

    // The values match the source exactly, the index records preset 2 without applying its row,
    // and the dirty flag is set.
    EXPECT_EQ (allRawValues (processor), stored);
    EXPECT_EQ (inspector.lastPresetIndex(), 2);
    EXPECT_FALSE (inspector.suppressPresetApply());
    EXPECT_TRUE (inspector.parametersDirty().load());

    // The models had the restored values before the call returned.
    const auto left = expectedLeftRecord (processor);
    EXPECT_EQ (left.N1, 1234.0);
    expectSameRecord (inspector.left().params, left);
    expectSameRecord (inspector.right().params, expectedRightRecord (left));

    // After two processed blocks, neither the dirty flag nor the preset index has rewritten any
    // value or the left record.
    runBlock();
    runBlock();
    EXPECT_EQ (allRawValues (processor), stored);
    expectSameRecord (inspector.left().params, left);
}

TEST (SavedStateFresh, RestoreBeforeFirstPrepareSurvivesIt)
{
    HalvorekAudioProcessor source;
    setPlain (source, "N1", 1234.0f);
    setPlain (source, "k_ja", 33.0f);
    const auto state = save (source);

    HalvorekAudioProcessor processor;
    HalvorekAudioProcessorInspector inspector (processor);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    // The source never set a preset, so the index is 0; the first prepareToPlay below must not
    // apply row 0 over the restored values.
    EXPECT_EQ (inspector.lastPresetIndex(), 0);

    processor.prepareToPlay (48000.0, 512);
    EXPECT_EQ (raw (processor, "N1"), 1234.0f);
    EXPECT_EQ (raw (processor, "k_ja"), 33.0f);
    EXPECT_EQ (raw (processor, "trim"), 0.0f) << "row 0 would have written -3.9";
    expectSameRecord (inspector.left().params, expectedLeftRecord (processor));
}

TEST_F (SavedState, OtherRootNameMissingAndExtraEntries)
{
    // drive is set beforehand and is absent from the document below, so it shows what happens to
    // parameters a state does not name.
    setPlain (processor, "drive", 4.0f);

    const auto block = blockFromXml ("<OTHER extra=\"1\"><PARAM id=\"N1\" value=\"1000\"/>"
                                     "<PARAM id=\"unknown\" value=\"3\"/><NOTE/>"
                                     "<PARAM id=\"R2\" value=\"1\"/><PARAM id=\"R2\" value=\"2\"/></OTHER>");
    processor.setStateInformation (block.getData(), (int) block.getSize());

    // A root of another name, an unknown id, a non-PARAM element and a repeated R2 do not stop the
    // ids the processor knows from being restored.
    EXPECT_EQ (raw (processor, "N1"), 1000.0f);
    EXPECT_EQ (raw (processor, "R2"), 2.0f) << "the last of repeated entries wins";
    EXPECT_EQ (raw (processor, "drive"), 4.0f) << "a missing entry keeps its value";
    EXPECT_EQ (inspector.modelParams().N1, 1000.0);

    // The restored document is the tree now: its root name and extra content are saved again.
    const auto text = xmlText (save (processor));
    EXPECT_NE (text.find ("<OTHER extra=\"1\">"), std::string::npos) << text;
    EXPECT_NE (text.find ("<PARAM id=\"unknown\" value=\"3\"/>"), std::string::npos) << text;
    EXPECT_NE (text.find ("<NOTE/>"), std::string::npos) << text;
    EXPECT_NE (text.find ("<PARAM id=\"drive\" value=\"4.0\"/>"), std::string::npos) << text;
    // The root is not renamed back to PARAMS.
    EXPECT_EQ (text.find ("PARAMS"), std::string::npos) << text;
    EXPECT_EQ (text.find ("<PARAM id=\"power\"/>"), std::string::npos) << "every appended element carries a value";
    // Elements for the parameters the document lacked are appended in tree order, so power is
    // directly followed by preset.
    EXPECT_NE (text.find ("<PARAM id=\"power\" value=\"1.0\"/><PARAM id=\"preset\" value=\"0.0\"/>"), std::string::npos) << text;
}

TEST_F (SavedState, OutOfRangeValuesAreClamped)
{
    struct Case { const char* value; float expected; };
    // N1's range ends at 50 and 5000; 99999 and 1e30 clamp to the top and -5 to the bottom, both
    // in the parameter and in the left record.
    for (const auto& c : { Case { "99999", 5000.0f }, Case { "-5", 50.0f }, Case { "1e30", 5000.0f } })
    {
        const auto block = blockFromXml (std::string ("<PARAMS><PARAM id=\"N1\" value=\"") + c.value + "\"/></PARAMS>");
        processor.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (raw (processor, "N1"), c.expected) << c.value;
        EXPECT_EQ (inspector.left().params.N1, (double) c.expected) << c.value;
    }
}

// Damaged or hand-made states brought by a project file.
TEST_F (SavedState, TextsThatCannotBeReadSafelyChangeNothing)
{
    // 100000 opening tags with no closing tags, 300000 bytes of text, wrapped by blockFromText
    // because the framework's writer could not produce it.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";

    setPlain (processor, "N2", 2222.0f);
    // Cleared so that a rejected restore which still sets the dirty flag is caught.
    inspector.parametersDirty() = false;

    struct Case { const char* what; juce::MemoryBlock block; };
    const std::vector<Case> cases {
        // A lead byte just before the end made the framework's parser read past the text.
        { "lead byte before the end of <a>", blockFromHex ("56433221040000003c613ec300") },
        { "lead byte inside an attribute", blockFromHex ("56433221070000003c6120623d22c300") },
        { "invalid byte inside a number", blockFromText ("<PARAMS><PARAM id=\"N1\" value=\"12\xff" "3\"/></PARAMS>") },
        { "overlong form", blockFromText ("<PARAMS><PARAM id=\"N1\" value=\"1\"/>\xc0\xaf</PARAMS>") },
        { "lead byte at the end of a whole state", blockFromText (xmlText (save (processor)) + "\xe2") },
        // The parser recurses once per level and would run out of stack.
        { "elements nested 100000 deep", blockFromText (deep) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const Snapshot before (processor);
        const auto saved = save (processor);
        processor.setStateInformation (c.block.getData(), (int) c.block.getSize());
        Snapshot (processor).expectEqual (before);
        // Beyond the snapshot, the whole saved block must be unchanged, so the tree's own content,
        // such as its root name or extra elements, is not replaced either.
        EXPECT_EQ (save (processor), saved);
    }
}

TEST_F (SavedState, ValuesThatAreNotNumbersKeepTheCurrentValue)
{
    setPlain (processor, "N2", 2222.0f);
    setPlain (processor, "R1", 3.0f);
    const float n2 = raw (processor, "N2");
    const float r1 = raw (processor, "R1");

    // A value "nan", in an element of another name.
    const auto nanState = blockFromHex ("564332211f0000003c533e3c502069643d224e32222076616c75653d226e616e222f3e3c2f533e00");
    processor.setStateInformation (nanState.getData(), (int) nanState.getSize());
    EXPECT_EQ (raw (processor, "N2"), n2);
    EXPECT_EQ (inspector.modelParams().N2, (double) n2);
    // The other element name stays in the tree, and its value attribute is rewritten with the
    // value that was kept.
    EXPECT_NE (xmlText (save (processor)).find ("<P id=\"N2\" value=\"2222.0\"/>"), std::string::npos) << xmlText (save (processor));

    // None of these is a whole finite number: words, empty or blank text, trailing letters, hex,
    // two points, a bare exponent, and an entity reference followed by a letter. N1 in the same
    // document must still be restored.
    for (const char* text : { "nan", "-nan", "NaN", "", " ", "abc", "12abc", "0x10", "1.5.3", "1e", "&#49;x" })
    {
        SCOPED_TRACE (text);
        const auto block = blockFromXml (std::string ("<PARAMS><PARAM id=\"N2\" value=\"") + text
                                         + "\"/><PARAM id=\"R1\" value=\"" + text + "\"/><PARAM id=\"N1\" value=\"777\"/></PARAMS>");
        processor.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (raw (processor, "N2"), n2);
        EXPECT_EQ (raw (processor, "R1"), r1);
        EXPECT_EQ (raw (processor, "N1"), 777.0f) << "the rest of the state is restored";

        // The next save writes the value kept, not the text.
        const auto saved = xmlText (save (processor));
        EXPECT_NE (saved.find ("<PARAM id=\"N2\" value=\"2222.0\"/>"), std::string::npos) << saved;
    }
}

TEST_F (SavedState, ExtremeNumbers)
{
    struct Case { const char* value; float expected; };
    // Infinities and exponents beyond double range clamp to 50 or 5000, a tiny positive value
    // clamps to 50, and surrounding spaces, a leading plus or a leading point are accepted; for
    // example, +.6e3 gives 600.
    const std::vector<Case> cases {
        { "inf", 5000.0f }, { "-inf", 50.0f }, { "-Infinity", 50.0f },
        { "1e99999999999", 5000.0f }, { "-1e99999999999", 50.0f }, { "1e-99999999999", 50.0f },
        { "1e39", 5000.0f }, { "1.2e3", 1200.0f }, { " 321 ", 321.0f }, { "+.6e3", 600.0f },
    };

    for (const auto& c : cases)
    {
        const auto block = blockFromXml (std::string ("<PARAMS><PARAM id=\"N1\" value=\"") + c.value + "\"/></PARAMS>");
        processor.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (raw (processor, "N1"), c.expected) << c.value;
        EXPECT_EQ (inspector.left().params.N1, (double) c.expected) << c.value;
    }
}

// One element per parameter and one value per element decide, and the next
// save writes exactly what was restored.
TEST_F (SavedState, RepeatedElementsAndAttributes)
{
    setPlain (processor, "R2", 4.0f);
    const float r2 = raw (processor, "R2");

    struct Case { const char* what; const char* xml; const char* id; float expected; const char* saved; };
    // In each case the elements or attributes that did not decide are dropped from the next save,
    // and saved is a piece of text that this save must contain.
    const std::vector<Case> cases {
        { "the last of repeated elements decides, the others go",
          "<PARAMS><PARAM id=\"N1\" value=\"1000\"/><X/><PARAM id=\"N1\" value=\"2000\"/></PARAMS>",
          "N1", 2000.0f, "<PARAMS><X/><PARAM id=\"N1\" value=\"2000.0\"/>" },
        { "an element of another name counts as well",
          "<PARAMS><PARAM id=\"N1\" value=\"1000\"/><OTHER id=\"N1\" value=\"3000\"/></PARAMS>",
          "N1", 3000.0f, "<PARAMS><OTHER id=\"N1\" value=\"3000.0\"/>" },
        { "the first of repeated values decides (empty: kept)",
          "<PARAMS><PARAM id=\"R2\" value=\"\" value=\"1e9\"/></PARAMS>",
          "R2", r2, "<PARAMS><PARAM id=\"R2\" value=\"4.0\"/>" },
        { "the first of repeated values decides",
          "<PARAMS><PARAM id=\"N1\" value=\"1500\" value=\"nan\" other=\"x\"/></PARAMS>",
          "N1", 1500.0f, "<PARAMS><PARAM id=\"N1\" value=\"1500.0\" other=\"x\"/>" },
        { "the first of repeated ids decides",
          "<PARAMS><PARAM id=\"N1\" id=\"N2\" value=\"1600\"/></PARAMS>",
          "N1", 1600.0f, "<PARAMS><PARAM id=\"N1\" value=\"1600.0\"/>" },
        { "no value gives the default",
          "<PARAMS><PARAM id=\"N1\"/></PARAMS>",
          "N1", 500.0f, "<PARAMS><PARAM id=\"N1\" value=\"500.0\"/>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto block = blockFromXml (c.xml);
        processor.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (raw (processor, c.id), c.expected);

        const auto first = save (processor);
        EXPECT_NE (xmlText (first).find (c.saved), std::string::npos) << xmlText (first);
        processor.setStateInformation (first.getData(), (int) first.getSize());
        // A second restore of that save must give identical bytes, so the cleanup is complete
        // after one restore.
        EXPECT_EQ (save (processor), first);
    }
}

// The skewed ranges do not bring every value back unchanged through their
// 0-to-1 form; a restored value is one that they do.
TEST (SavedStateSkewed, RepeatedSaveAndRestoreKeepsTheValues)
{
    HalvorekAudioProcessor source;
    std::vector<juce::MemoryBlock> states;

    // Each proportion is applied to the same seven skewed parameters, producing five states that
    // differ only in those values.
    for (const float proportion : { 0.1234567f, 0.3333333f, 0.7654321f, 0.0000123f, 0.9999f })
    {
        for (auto* id : { "Lsig1", "Lsig2", "Ac", "Ms", "a_ja", "k_ja", "alpha" })
            source.parameters.getParameter (id)->setValueNotifyingHost (proportion);

        states.push_back (save (source));
    }

    for (const auto& state : states)
    {
        // Each generation is a new instance, as when a project is closed and opened again.
        auto current = state;
        std::vector<float> firstValues;

        // Generation 0 may move a value to one the skewed range reproduces; from generation 1 on,
        // each save must equal the block it was restored from, and the values must still equal
        // those of generation 0.
        for (int generation = 0; generation < 4; ++generation)
        {
            HalvorekAudioProcessor instance;
            instance.setStateInformation (current.getData(), (int) current.getSize());
            const auto saved = save (instance);

            if (generation == 0)
                firstValues = allRawValues (instance);
            else
                EXPECT_EQ (saved, current) << "generation " << generation;

            EXPECT_EQ (allRawValues (instance), firstValues);
            current = saved;
        }
    }
}

// Why the restore appends the elements itself: the framework, handed a
// document that lacks a parameter, appends an element without a value for
// it, which sets the parameter to its default, and the next save writes the
// element without a value as long as the parameter has not changed since.
TEST_F (SavedState, FrameworkAloneResetsUnnamedParameters)
{
    setPlain (processor, "drive", 5.0f);
    processor.parameters.copyState(); // nothing left to write out

    processor.parameters.replaceState (juce::ValueTree::fromXml ("<PARAMS><PARAM id=\"N1\" value=\"1000\"/></PARAMS>"));
    // Restored by the framework alone, a document naming only N1 resets drive to its default of 0.
    EXPECT_EQ (raw (processor, "drive"), 0.0f);
    const auto bare = xmlText (save (processor));
    // Ac, unchanged since that reset, is saved as an element with no value attribute.
    EXPECT_NE (bare.find ("<PARAM id=\"Ac\"/>"), std::string::npos) << bare;

    setPlain (processor, "drive", 5.0f);
    const auto block = blockFromXml ("<PARAMS><PARAM id=\"N1\" value=\"1200\"/></PARAMS>");
    // The same kind of document passed through the processor's own restore keeps drive at 5, and
    // every saved element carries a value.
    processor.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (raw (processor, "drive"), 5.0f);
    EXPECT_EQ (raw (processor, "N1"), 1200.0f);

    const auto text = xmlText (save (processor));
    EXPECT_NE (text.find ("<PARAM id=\"drive\" value=\"5.0\"/>"), std::string::npos) << text;
    EXPECT_FALSE (std::regex_search (text, std::regex ("<PARAM id=\"[^\"]*\"/>"))) << text;
}

TEST_F (SavedState, ThousandsOfRepeatedElementsLeaveOne)
{
    std::string xml = "<PARAMS>";
    for (int i = 0; i < 20000; ++i)
        xml += "<PARAM id=\"N1\" value=\"" + std::to_string (100 + i % 4000) + "\" value=\"1\" id=\"N2\"/>";
    xml += "</PARAMS>";

    const auto block = blockFromText (xml);
    processor.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (raw (processor, "N1"), (float) (100 + 19999 % 4000));

    const auto text = xmlText (save (processor));
    // find and rfind agree only when id="N1" occurs at most once.
    EXPECT_EQ (text.find ("id=\"N1\""), text.rfind ("id=\"N1\"")) << "one element per parameter";
    EXPECT_EQ (text.find ("id=\"N2\" value=\"1\""), std::string::npos);
}

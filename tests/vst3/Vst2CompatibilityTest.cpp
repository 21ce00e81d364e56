// What a VST3 host sees of the VST3 build standing in for the VST2 build:
// the module information, the parameter remapping and a VST2 bank restored.
#include "HalvorekAudioProcessor.h"
#include "Vst3Module.h"

#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstremapparamid.h"
#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

using namespace Steinberg;

namespace
{
    // Character order, as the SDK stores class IDs on this platform.
    const Vst3Module::ClassId componentId { 0x56, 0x53, 0x54, 0x46, 0x6C, 0x62, 0x6C, 0x68,
                                            0x61, 0x6C, 0x76, 0x6F, 0x72, 0x65, 0x6B, 0x00 };

    constexpr std::uint32_t pluginCode = 0x466C626C;   // 'Flbl'
    constexpr std::uint32_t versionCode = 0x00010001;

    // Appends v most significant byte first: 0x466C626C is written as 46 6C 62 6C.
    void putBigEndian (std::vector<std::uint8_t>& out, std::uint32_t v)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back ((std::uint8_t) (v >> shift));
    }

    // The inverse of putBigEndian. at() throws on a vector too short for the offset instead of
    // reading past its end.
    std::uint32_t bigEndianAt (const std::vector<std::uint8_t>& in, size_t offset)
    {
        return (std::uint32_t (in.at (offset)) << 24) | (std::uint32_t (in.at (offset + 1)) << 16)
             | (std::uint32_t (in.at (offset + 2)) << 8) | std::uint32_t (in.at (offset + 3));
    }

    // Puts the first character in the highest byte, so putBigEndian writes the characters in text
    // order. The cast to uint8_t stops a char above 0x7F from sign-extending.
    constexpr std::uint32_t fourCC (const char (&c)[5])
    {
        return (std::uint32_t (std::uint8_t (c[0])) << 24) | (std::uint32_t (std::uint8_t (c[1])) << 16)
             | (std::uint32_t (std::uint8_t (c[2])) << 8) | std::uint32_t (std::uint8_t (c[3]));
    }

    // What a VST2 host stores for a plug-in that saves its state as one
    // chunk: the "VstW" header with the bypass flag, then an opaque-chunk
    // bank ("CcnK" ... "FBCh"), every number big-endian.
    std::vector<std::uint8_t> vst2Bank (const juce::MemoryBlock& chunk)
    {
        std::vector<std::uint8_t> out;
        putBigEndian (out, fourCC ("VstW"));
        // These are the three header words after "VstW". The last is the bypass flag, zero here,
        // which the save test reads back at offset 12.
        putBigEndian (out, 8);
        putBigEndian (out, 1);
        putBigEndian (out, 0);

        putBigEndian (out, fourCC ("CcnK"));
        // The bank size counts from the "FBCh" field on. Six four-byte words (24), 124 zero bytes
        // and the four-byte chunk size make 152, plus the chunk itself.
        putBigEndian (out, (std::uint32_t) (152 + chunk.getSize()));
        putBigEndian (out, fourCC ("FBCh"));
        putBigEndian (out, 1);
        putBigEndian (out, pluginCode);
        putBigEndian (out, versionCode);
        putBigEndian (out, 1);   // programs
        putBigEndian (out, 0);   // current program
        // These zeros put the chunk size at offset 172 of the whole stream and the chunk at 176:
        // 16 header bytes, 8 for "CcnK" and its size, 24, then 124.
        out.insert (out.end(), 124, 0);
        putBigEndian (out, (std::uint32_t) chunk.getSize());
        out.insert (out.end(), chunk.begin(), chunk.end());
        return out;
    }

    // Copies getSize() bytes from the start of the stream's buffer, whatever the stream's current
    // position.
    std::vector<std::uint8_t> bytesOf (MemoryStream& stream)
    {
        const auto* data = reinterpret_cast<const std::uint8_t*> (stream.getData());
        return { data, data + stream.getSize() };
    }

    // Returns null on any result other than kResultOk, so callers only test the pointer. A success
    // adds a reference that the caller releases.
    template <typename Interface>
    Interface* queryFrom (FUnknown* object, const TUID iid)
    {
        void* result = nullptr;
        return object->queryInterface (iid, &result) == kResultOk ? static_cast<Interface*> (result) : nullptr;
    }

    // One component and its controller, initialised and connected as a host does.
    class Vst2Compatibility : public ::testing::Test
    {
    protected:
        // Class 0 is taken as the component and class 1 as the controller, the order the factory
        // test checks. Both are initialised with no host context. Each connection point is then
        // connected to the other, because connect links only one way per call.
        void SetUp() override
        {
            ASSERT_TRUE (module.isOpen()) << module.getError();
            component = module.create<Vst::IComponent> (module.classId (0), Vst::IComponent::iid);
            controller = module.create<Vst::IEditController> (module.classId (1), Vst::IEditController::iid);
            ASSERT_NE (component, nullptr);
            ASSERT_NE (controller, nullptr);
            ASSERT_EQ (component->initialize (nullptr), kResultOk);
            ASSERT_EQ (controller->initialize (nullptr), kResultOk);

            componentPoint = queryFrom<Vst::IConnectionPoint> (component, Vst::IConnectionPoint::iid);
            controllerPoint = queryFrom<Vst::IConnectionPoint> (controller, Vst::IConnectionPoint::iid);
            ASSERT_NE (componentPoint, nullptr);
            ASSERT_NE (controllerPoint, nullptr);
            componentPoint->connect (controllerPoint);
            controllerPoint->connect (componentPoint);
        }

        // gtest runs TearDown even when an ASSERT stops SetUp early, so every pointer is checked
        // for null. The points are disconnected and released before either object is terminated,
        // and each object is terminated before its final release.
        void TearDown() override
        {
            if (componentPoint != nullptr && controllerPoint != nullptr)
            {
                componentPoint->disconnect (controllerPoint);
                controllerPoint->disconnect (componentPoint);
            }

            for (FUnknown* p : { (FUnknown*) componentPoint, (FUnknown*) controllerPoint })
                if (p != nullptr)
                    p->release();

            if (controller != nullptr)
            {
                controller->terminate();
                controller->release();
            }

            if (component != nullptr)
            {
                component->terminate();
                component->release();
            }
        }

        // A host opening a project saved with the VST2 build: the bank goes
        // to the component, then the controller reads the component's state.
        void restoreVst2Bank (const juce::MemoryBlock& chunk)
        {
            const auto bank = vst2Bank (chunk);
            // The const_cast is only there to fit MemoryStream's constructor. The stream is only
            // read from.
            MemoryStream in (const_cast<std::uint8_t*> (bank.data()), (TSize) bank.size());
            ASSERT_EQ (component->setState (&in), kResultTrue);
            // setState leaves the read position where it stopped, so the stream is rewound for the
            // controller to read the same bank from its start.
            in.seek (0, IBStream::kIBSeekSet, nullptr);
            ASSERT_EQ (controller->setComponentState (&in), kResultOk);
        }

        static juce::MemoryBlock vst2Chunk()
        {
            HalvorekAudioProcessor vst2Side;
            // The processor class produces the chunk directly, with three parameters moved off
            // their defaults so the restore has something to show.
            vst2Side.parameters.getParameter ("drive")->setValueNotifyingHost (0.625f);
            vst2Side.parameters.getParameter ("Ms")->setValueNotifyingHost (0.3f);
            vst2Side.parameters.getParameter ("preset")->setValueNotifyingHost (0.6f);
            juce::MemoryBlock chunk;
            vst2Side.getStateInformation (chunk);
            return chunk;
        }

        Vst3Module module { HALVOREK_VST3_MODULE_FILE };
        Vst::IComponent* component = nullptr;
        Vst::IEditController* controller = nullptr;
        Vst::IConnectionPoint* componentPoint = nullptr;
        Vst::IConnectionPoint* controllerPoint = nullptr;
    };
}

TEST (Vst3ModuleInfo, BundleDescribesBothClasses)
{
    // moduleinfo.json is looked for in a Resources folder two directories above the library file.
    const auto library = std::filesystem::path (HALVOREK_VST3_MODULE_FILE);
    const auto info = library.parent_path().parent_path() / "Resources" / "moduleinfo.json";
    std::ifstream file (info);
    ASSERT_TRUE (file.good()) << info;
    std::stringstream text;
    text << file.rdbuf();
    const auto json = text.str();

    // This is a plain substring search, so the exact spacing after each colon matters. Neither the
    // order of entries nor which class entry holds a value is checked.
    for (const auto* expected : { "\"Name\": \"Halvorek\"",
                                  "\"Version\": \"1.0.1\"",
                                  "\"Vendor\": \"QUELT-AUDIO\"",
                                  "\"CID\": \"565354466C626C68616C766F72656B00\"",
                                  "\"CID\": \"565345466C626C68616C766F72656B00\"",
                                  "\"Category\": \"Audio Module Class\"",
                                  "\"Category\": \"Component Controller Class\"",
                                  "\"SDKVersion\": \"VST 3.8.0\"" })
        EXPECT_NE (json.find (expected), std::string::npos) << expected;
}

TEST_F (Vst2Compatibility, ComponentIsTheReplacedVst2Build)
{
    // classId(0) reads the stored bytes back from the factory and compares them in character
    // order.
    EXPECT_EQ (module.classId (0), componentId);
}

TEST_F (Vst2Compatibility, RemapsEveryVst2ParameterIndexToTheSameParameter)
{
    // This reference is released at the end of the test.
    auto* remap = queryFrom<Vst::IRemapParamID> (controller, Vst::IRemapParamID::iid);
    ASSERT_NE (remap, nullptr);

    restoreVst2Bank (vst2Chunk());

    HalvorekAudioProcessor reference;
    const auto& parameters = reference.getParameters();
    // The count is fixed so that an added or removed parameter fails here instead of silently
    // changing the loop range.
    ASSERT_EQ (parameters.size(), 19);

    TUID replaced;
    std::memcpy (replaced, componentId.data(), 16);

    for (int index = 0; index < parameters.size(); ++index)
    {
        SCOPED_TRACE (index);
        // Preset to all ones, so a success that writes nothing is unlikely to match info.id.
        Vst::ParamID mapped = 0xFFFFFFFF;
        ASSERT_EQ (remap->getCompatibleParamID (replaced, (Vst::ParamID) index, mapped), kResultTrue);

        // The VST3 parameter at the VST2 build's index is the same parameter.
        Vst::ParameterInfo info {};
        // The parameter at the same index must carry the mapped ID and the processor parameter's
        // name. So each VST2 index must lead to the VST3 parameter in the same position.
        ASSERT_EQ (controller->getParameterInfo (index, info), kResultOk);
        EXPECT_EQ (mapped, info.id);
        // title is a zero-terminated UTF-16 array read up to its terminator. getName(128) caps the
        // processor's name at the same 128 characters.
        const auto title = juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.title)));
        EXPECT_EQ (title, parameters[index]->getName (128));
    }

    // Nothing for a class it does not replace, or an index the VST2 build never had.
    TUID other;
    std::memcpy (other, componentId.data(), 16);
    // other differs from the replaced ID only in its last byte. Index 1000 lies past the 19 the
    // loop covers.
    other[15] = 1;
    Vst::ParamID mapped = 0;
    EXPECT_NE (remap->getCompatibleParamID (other, 0, mapped), kResultTrue);
    EXPECT_NE (remap->getCompatibleParamID (replaced, 1000, mapped), kResultTrue);

    remap->release();
}

TEST_F (Vst2Compatibility, Vst2BankRestoresAndTheStateIsSavedInOne)
{
    // The VST2 build's chunk for a few non-default settings.
    const auto chunk = vst2Chunk();
    restoreVst2Bank (chunk);

    // The controller shows the restored values.
    HalvorekAudioProcessor vst2Side;
    // A second processor restored from the same chunk gives each parameter's expected value. The
    // index is used directly as the ParamID, and values are compared within 1e-6.
    vst2Side.setStateInformation (chunk.getData(), (int) chunk.getSize());
    const auto& parameters = vst2Side.getParameters();
    for (int index = 0; index < parameters.size(); ++index)
        EXPECT_NEAR (controller->getParamNormalized ((Vst::ParamID) index), parameters[index]->getValue(), 1e-6) << index;

    MemoryStream out;
    ASSERT_EQ (component->getState (&out), kResultOk);
    const auto saved = bytesOf (out);
    // More than 176 bytes means a non-empty chunk follows the header laid out as in vst2Bank.
    ASSERT_GT (saved.size(), 176u);

    EXPECT_EQ (bigEndianAt (saved, 0), fourCC ("VstW"));
    EXPECT_EQ (bigEndianAt (saved, 4), 8u);
    EXPECT_EQ (bigEndianAt (saved, 8), 1u);
    EXPECT_EQ (bigEndianAt (saved, 12), 0u);     // not bypassed
    EXPECT_EQ (bigEndianAt (saved, 16), fourCC ("CcnK"));
    // The bank size counts every byte from offset 24 on, the same 152-plus-chunk rule that
    // vst2Bank writes.
    EXPECT_EQ (bigEndianAt (saved, 20), saved.size() - 24);
    EXPECT_EQ (bigEndianAt (saved, 24), fourCC ("FBCh"));
    EXPECT_EQ (bigEndianAt (saved, 32), pluginCode);
    EXPECT_EQ (bigEndianAt (saved, 36), versionCode);

    // The processor's state is the chunk's start; the framework appends its own.
    const auto chunkSize = bigEndianAt (saved, 172);
    // For a saved size S the chunk is S − 176 bytes. Only its first chunk.getSize() bytes must
    // equal the processor's chunk.
    ASSERT_EQ (176 + chunkSize, saved.size());
    ASSERT_GE (chunkSize, chunk.getSize());
    EXPECT_EQ (0, std::memcmp (saved.data() + 176, chunk.getData(), chunk.getSize()));
}

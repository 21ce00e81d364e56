// Reads the VST3 factory of the built plug-in the way a host does: straight
// from the module's entry point, without the framework's hosting code.
#include "BuildSettings.h"
#include "Vst2CompatibleClassId.h"
#include "Vst3Module.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/vsttypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Steinberg;

namespace
{
    using Bytes = std::array<std::uint8_t, 16>;

    // The class IDs in Windows GUID byte order, which is how a Windows build
    // stores them. Elsewhere the SDK keeps an ID in the order of its
    // characters; the GUID text form is the same either way.
    const Bytes componentGuid { 0x46, 0x54, 0x53, 0x56, 0x62, 0x6C, 0x68, 0x6C,
                                0x61, 0x6C, 0x76, 0x6F, 0x72, 0x65, 0x6B, 0x00 };
    const Bytes controllerGuid { 0x46, 0x45, 0x53, 0x56, 0x62, 0x6C, 0x68, 0x6C,
                                 0x61, 0x6C, 0x76, 0x6F, 0x72, 0x65, 0x6B, 0x00 };

   #if defined (_WIN32)
    // On Windows the SDK keeps IDs in GUID order, so the expected stored bytes are the GUID
    // constants unchanged.
    const Bytes componentId = componentGuid;
    const Bytes controllerId = controllerGuid;
   #else
    // Elsewhere the same four byte exchanges turn the GUID constants into character order, the
    // order the SDK stores here.
    const Bytes componentId = swapGuidByteOrder (componentGuid);
    const Bytes controllerId = swapGuidByteOrder (controllerGuid);
   #endif

    // The text form a host shows: 32 hex digits of the ID in character order.
    std::string textForm (const Bytes& stored)
    {
       #if defined (_WIN32)
        // On Windows the bytes are put back into character order first, so each platform yields
        // the same text. Each byte then gives two upper-case digits, high nibble first: 0x6C gives
        // "6C".
        const auto b = swapGuidByteOrder (stored);
       #else
        const auto b = stored;
       #endif
        static const char digits[] = "0123456789ABCDEF";
        std::string s;
        for (auto byte : b)
            s += { digits[byte >> 4], digits[byte & 15] };
        return s;
    }

    // Copies a TUID into a Bytes, so IDs compare with == against the constants above.
    Bytes bytesOf (const TUID id)
    {
        Bytes b;
        std::memcpy (b.data(), id, 16);
        return b;
    }

    // A fixed-width field: its text up to the first zero, and whether the rest is zero.
    template <typename Char, size_t N>
    std::basic_string<Char> field (const Char (&text)[N], bool* zeroPadded = nullptr)
    {
        size_t length = 0;
        // Stops at the first zero or at N. A field with no terminator yields all N characters and
        // counts as padded, because the check loop then has nothing to examine.
        while (length < N && text[length] != 0)
            ++length;
        if (zeroPadded != nullptr)
        {
            *zeroPadded = true;
            // Every element after the text must be zero. For a name holding "Halvorek", elements
            // from index 8 to the end are checked.
            for (size_t i = length; i < N; ++i)
                *zeroPadded = *zeroPadded && text[i] == 0;
        }
        return std::basic_string<Char> (text, length);
    }

    // Widens one char at a time without decoding UTF-8, so it fits only the ASCII strings it is
    // given here.
    std::u16string widened (const std::string& s) { return std::u16string (s.begin(), s.end()); }

    class PluginFactory : public ::testing::Test
    {
    protected:
        // An ASSERT failing in SetUp skips the test body, so each test uses factory without a null
        // check. The tests never release this pointer.
        void SetUp() override
        {
            ASSERT_TRUE (module.isOpen()) << module.getError();
            factory = module.getFactory();
        }

        template <typename Interface>
        Interface* query (const TUID iid)
        {
            void* result = nullptr;
            if (factory->queryInterface (iid, &result) != kResultOk)
                return nullptr;
            return static_cast<Interface*> (result);
        }

        Vst3Module module { HALVOREK_VST3_MODULE_FILE };
        IPluginFactory* factory = nullptr;
    };
}

TEST_F (PluginFactory, FactoryInformation)
{
    PFactoryInfo info;
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);

    bool padded = false;
    // Each string field must equal the expected text and hold only zeros after it, which field
    // reports through padded.
    EXPECT_EQ (field (info.vendor, &padded), "QUELT-AUDIO");
    EXPECT_TRUE (padded);
    EXPECT_EQ (field (info.url, &padded), halvorek::settings::webPage);
    EXPECT_TRUE (padded);
    EXPECT_EQ (field (info.email, &padded), halvorek::settings::supportEmail);
    EXPECT_TRUE (padded);
    // The flags are compared as a whole number, so any extra bit set makes this fail.
    EXPECT_EQ (info.flags, 16);
}

TEST_F (PluginFactory, EveryCallCreatesANewFactory)
{
    // Calls the GetPluginFactory export again instead of reusing the fixture's factory, so the
    // test sees what a second host call returns.
    auto* second = module.callGetPluginFactory();
    ASSERT_NE (second, nullptr);
    EXPECT_NE (second, factory);

    // It holds one reference: the caller's.
    EXPECT_EQ (second->addRef(), 2u);
    EXPECT_EQ (second->release(), 1u);
    EXPECT_EQ (second->countClasses(), 2);
    // The last release drops the count to 0. The checks below show this does not disturb the
    // fixture's factory.
    EXPECT_EQ (second->release(), 0u);

    // The first reference still holds its factory.
    EXPECT_EQ (factory->countClasses(), 2);
    PFactoryInfo info;
    EXPECT_EQ (factory->getFactoryInfo (&info), kResultOk);
}

TEST_F (PluginFactory, TwoClassesWithTheirIdsAndNames)
{
    // ASSERT, so that indices 0 and 1 are known to be valid below. Index 0 must be the component
    // and index 1 the controller.
    ASSERT_EQ (factory->countClasses(), 2);

    PClassInfo info;
    ASSERT_EQ (factory->getClassInfo (0, &info), kResultOk);
    EXPECT_EQ (bytesOf (info.cid), componentId);
    EXPECT_EQ (info.cardinality, 0x7FFFFFFF);
    EXPECT_EQ (field (info.category), "Audio Module Class");
    EXPECT_EQ (field (info.name), "Halvorek");

    ASSERT_EQ (factory->getClassInfo (1, &info), kResultOk);
    EXPECT_EQ (bytesOf (info.cid), controllerId);
    EXPECT_EQ (info.cardinality, 0x7FFFFFFF);
    EXPECT_EQ (field (info.category), "Component Controller Class");
    EXPECT_EQ (field (info.name), "Halvorek");

    // The same bytes as the VST2-compatible construction from code and name.
    EXPECT_EQ (makeVst2CompatibleClassId ('T', 0x466C626C, "Halvorek"), componentGuid);
    EXPECT_EQ (makeVst2CompatibleClassId ('E', 0x466C626C, "Halvorek"), controllerGuid);

    ASSERT_EQ (factory->getClassInfo (0, &info), kResultOk);
    // These texts are also the CID strings the compatibility test looks for in moduleinfo.json, so
    // the factory and that file must agree.
    EXPECT_EQ (textForm (bytesOf (info.cid)), "565354466C626C68616C766F72656B00");
    ASSERT_EQ (factory->getClassInfo (1, &info), kResultOk);
    EXPECT_EQ (textForm (bytesOf (info.cid)), "565345466C626C68616C766F72656B00");
}

TEST_F (PluginFactory, ExtendedAndUnicodeClassInformation)
{
    // The SDK version the classes report is the SDK's own.
    EXPECT_STREQ (Vst::SDKVersionString, "VST 3.8.0");

    // Both extended interfaces come from the same factory object. Each holds a reference that is
    // released after the loop.
    auto* factory2 = query<IPluginFactory2> (IPluginFactory2_iid);
    auto* factory3 = query<IPluginFactory3> (IPluginFactory3_iid);
    ASSERT_NE (factory2, nullptr);
    ASSERT_NE (factory3, nullptr);

    const char* categories[] = { "Audio Module Class", "Component Controller Class" };
    const Bytes* ids[] = { &componentId, &controllerId };

    // index selects from categories and ids, which both list the component first.
    for (int32 index = 0; index < 2; ++index)
    {
        SCOPED_TRACE (index);

        PClassInfo2 info;
        ASSERT_EQ (factory2->getClassInfo2 (index, &info), kResultOk);
        EXPECT_EQ (bytesOf (info.cid), *ids[index]);
        EXPECT_EQ (info.cardinality, 0x7FFFFFFF);
        EXPECT_EQ (field (info.category), categories[index]);
        EXPECT_EQ (field (info.name), "Halvorek");
        EXPECT_EQ (info.classFlags, 0u);
        EXPECT_EQ (field (info.subCategories), "Fx|Mastering");
        EXPECT_EQ (field (info.vendor), "QUELT-AUDIO");
        EXPECT_EQ (field (info.version), "1.0.1");
        EXPECT_EQ (field (info.sdkVersion), "VST 3.8.0");

        PClassInfoW wide;
        // The Unicode record keeps category and subCategories as 8-bit text but name, vendor,
        // version and SDK version as UTF-16, so only those are compared with widened strings.
        ASSERT_EQ (factory3->getClassInfoUnicode (index, &wide), kResultOk);
        EXPECT_EQ (bytesOf (wide.cid), *ids[index]);
        EXPECT_EQ (wide.cardinality, 0x7FFFFFFF);
        EXPECT_EQ (field (wide.category), categories[index]);
        EXPECT_EQ (wide.classFlags, 0u);
        EXPECT_EQ (field (wide.subCategories), "Fx|Mastering");
        bool padded = false;
        EXPECT_EQ (field (wide.name, &padded), widened ("Halvorek"));
        EXPECT_TRUE (padded);
        EXPECT_EQ (field (wide.vendor), widened ("QUELT-AUDIO"));
        EXPECT_EQ (field (wide.version), widened ("1.0.1"));
        EXPECT_EQ (field (wide.sdkVersion), widened ("VST 3.8.0"));
    }

    factory2->release();
    factory3->release();
}

TEST_F (PluginFactory, CreatesOnlyItsOwnClasses)
{
    // Copies the Bytes into a TUID for createInstance and returns both the result and the pointer,
    // so a failed call can be checked to leave object null.
    const auto create = [this] (const Bytes& id)
    {
        TUID cid;
        std::memcpy (cid, id.data(), 16);
        void* object = nullptr;
        const auto result = factory->createInstance (cid, IPluginBase_iid, &object);
        return std::make_pair (result, static_cast<IPluginBase*> (object));
    };

    // unknown differs from the component ID only in its last byte. The swapped ID is the
    // component's bytes in the other byte order, so the factory must match IDs in the platform's
    // own order.
    Bytes unknown = componentId;
    unknown[15] = 1;
    for (const auto& id : { unknown, Bytes {}, swapGuidByteOrder (componentId) })
    {
        const auto [result, object] = create (id);
        EXPECT_NE (result, kResultOk);
        EXPECT_EQ (object, nullptr);
    }

    // Both of the plug-in's classes must be creatable as IPluginBase. Each object's reference is
    // released right away.
    for (const auto& id : { controllerId, componentId })
    {
        const auto [result, object] = create (id);
        EXPECT_EQ (result, kResultOk);
        ASSERT_NE (object, nullptr);
        object->release();
    }
}

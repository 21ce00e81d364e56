#include "AaxLibrary.h"
#include "AAXIdentity.h"
#include "BuildSettings.h"
#include "RecordingHost.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
    std::string fourCC (const char* c)
    {
        const auto value = ((std::uint32_t) (std::uint8_t) c[0] << 24) | ((std::uint32_t) (std::uint8_t) c[1] << 16)
                         | ((std::uint32_t) (std::uint8_t) c[2] << 8) | (std::uint32_t) (std::uint8_t) c[3];
        return std::to_string ((std::int32_t) value);
    }

    void addComponent (std::vector<std::string>& lines, const std::string& name, std::uint32_t stemFormat,
                       const char* nativeID, const char* audioSuiteID)
    {
        const auto property = [&] (int id, const std::string& value)
        {
            lines.push_back (name + ".properties.AddProperty " + std::to_string (id) + " " + value);
        };

        lines.push_back ("effect.NewComponentDescriptor -> " + name);
        lines.push_back (name + ".AddAudioIn 0");
        lines.push_back (name + ".AddAudioOut 1");
        lines.push_back (name + ".AddAudioBufferLength 2");
        lines.push_back (name + ".AddDataInPort 3 4 1");
        lines.push_back (name + ".AddPrivateData 6 8");
        lines.push_back (name + ".AddPrivateData 7 4");
        lines.push_back (name + ".AddPrivateData 8 8");
        lines.push_back (name + ".NewPropertyMap");
        property (11, std::to_string (0x4D616E75));
        property (12, std::to_string (0x466C626C));
        property (60, "1");
        property (51, std::to_string ((std::int32_t) stemFormat));
        property (52, std::to_string ((std::int32_t) stemFormat));
        property (151, "0");
        property (13, fourCC (nativeID));
        property (14, fourCC (audioSuiteID));
        property (304, "1");
        property (309, "1");
        lines.push_back (name + ".AddPrivateData 9 8");
        lines.push_back (name + ".AddProcessProc_Native proc map");
        lines.push_back ("effect.AddComponent " + name);
    }

    std::vector<std::string> effectLines()
    {
        std::vector<std::string> lines {
            "collection.NewDescriptor",
            "effect.AddName Halvorek",
            "effect.AddCategory 8192",
            "effect.AddProcPtr 1 proc",
            "effect.AddProcPtr 0 proc",
        };

        addComponent (lines, "component0", 0x00000001, "jcbb", "jybb");
        addComponent (lines, "component1", 0x00010002, "jccc", "jycc");
        return lines;
    }

    std::vector<std::string> packageLines()
    {
        return {
            "collection.AddEffect " + halvorek::aax::makeEffectIdentifier (halvorek::settings::makerHost, "Halvorek") + " effect",
            "collection.SetManufacturerName QUELT-AUDIO",
            "collection.AddPackageName Halvorek",
            "collection.AddPackageName Halvorek",
            "collection.SetPackageVersion 65537",
        };
    }

    std::vector<std::string> concat (std::initializer_list<std::vector<std::string>> parts)
    {
        std::vector<std::string> all;

        for (const auto& part : parts)
            all.insert (all.end(), part.begin(), part.end());

        return all;
    }

    const std::string featureQuery = "host.AcquireFeatureProperties {729DD3E6-D3DC-484C-9169-F064A012601D}";
    const std::string tracePrefix = "AAXRegisterPlugin exception caught: ";
}

TEST (AaxDescription, FullDescriptionInOrder)
{
    RecordingHost host;
    AAX_IPlugInDefinition* definition = nullptr;

    EXPECT_EQ (AaxLibrary::get().registerPlugin (&host, &definition), AAX_SUCCESS);
    EXPECT_EQ (definition, static_cast<AAX_IPlugInDefinition*> (&host));

    const auto expected = concat ({ { "collection.DescriptionHost", featureQuery },
                                    effectLines(),
                                    packageLines(),
                                    { "featureInfo.released", "host.PlugInDefinition" } });
    EXPECT_EQ (host.log.lines, expected);
    EXPECT_TRUE (host.log.trace.empty());

    ASSERT_EQ (host.effects.size(), 1u);
    const auto& effect = *host.effects[0];
    ASSERT_EQ (effect.components.size(), 2u);
    EXPECT_NE (effect.components[0]->processProc, nullptr);
    EXPECT_EQ (effect.components[0]->processProc, effect.components[1]->processProc);
    EXPECT_NE (effect.procedures.at (0), effect.procedures.at (1));

    AAX_CPropertyValue value = 0;
    ASSERT_NE (effect.components[1]->processProperties, nullptr);
    EXPECT_TRUE (effect.components[1]->processProperties->GetProperty (AAX_eProperty_PlugInID_Native, &value));
    EXPECT_EQ (value, 0x6A636363); // jccc
}

TEST (AaxDescription, HostWithoutDescriptionInterfaceGetsTheFullDescription)
{
    RecordingHost host ({ false, true, true });
    AAX_IPlugInDefinition* definition = nullptr;

    EXPECT_EQ (AaxLibrary::get().registerPlugin (&host, &definition), AAX_SUCCESS);
    EXPECT_EQ (host.log.lines, concat ({ { "collection.DescriptionHost" }, effectLines(), packageLines(),
                                         { "host.PlugInDefinition" } }));
}

TEST (AaxDescription, NoEffectDescriptorGivesNullObjectAndAddsNothing)
{
    RecordingHost host ({ true, false, true });
    AAX_IPlugInDefinition* definition = nullptr;

    EXPECT_EQ (AaxLibrary::get().registerPlugin (&host, &definition), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ (definition, nullptr);
    EXPECT_EQ (host.log.lines, (std::vector<std::string> { "collection.DescriptionHost", featureQuery,
                                                           "collection.NewDescriptor", "featureInfo.released" }));
    ASSERT_EQ (host.log.trace.size(), 1u);
    EXPECT_EQ (host.log.trace[0].rfind (tracePrefix, 0), 0u) << host.log.trace[0];
    EXPECT_NE (host.log.trace[0].find ("-20004"), std::string::npos) << host.log.trace[0];
}

TEST (AaxDescription, RefusedCollectionCallEndsTheDescriptionWithItsResult)
{
    const auto all = packageLines();

    for (int refused = 0; refused < (int) all.size(); ++refused)
    {
        for (AAX_Result refusal : { (AAX_Result) AAX_ERROR_NULL_OBJECT, (AAX_Result) -20001 })
        {
            RecordingHost::Options options;
            options.refusedCall = refused;
            options.refusal = refusal;
            RecordingHost host (options);
            AAX_IPlugInDefinition* definition = nullptr;

            EXPECT_EQ (AaxLibrary::get().registerPlugin (&host, &definition), refusal) << refused;
            EXPECT_EQ (definition, nullptr);

            // Nothing is added after the refused call, and the definition is not asked for.
            const std::vector<std::string> upToRefused (all.begin(), all.begin() + refused + 1);
            EXPECT_EQ (host.log.lines, concat ({ { "collection.DescriptionHost", featureQuery },
                                                 effectLines(), upToRefused, { "featureInfo.released" } }))
                << refused;

            ASSERT_EQ (host.log.trace.size(), 1u) << refused;
            EXPECT_NE (host.log.trace[0].find (std::to_string (refusal)), std::string::npos) << host.log.trace[0];
        }
    }
}

TEST (AaxDescription, MissingDefinitionOrSlotGivesNullObject)
{
    {
        RecordingHost host ({ true, true, false });
        AAX_IPlugInDefinition* definition = nullptr;
        EXPECT_EQ (AaxLibrary::get().registerPlugin (&host, &definition), AAX_ERROR_NULL_OBJECT);
        EXPECT_EQ (host.log.lines.back(), "host.PlugInDefinition");
        EXPECT_EQ (host.log.trace.size(), 1u);
    }
    {
        RecordingHost host;
        EXPECT_EQ (AaxLibrary::get().registerPlugin (&host, nullptr), AAX_ERROR_NULL_OBJECT);
        EXPECT_EQ (host.log.trace.size(), 1u);
    }
    {
        AAX_IPlugInDefinition* definition = nullptr;
        EXPECT_EQ (AaxLibrary::get().registerPlugin (nullptr, &definition), AAX_ERROR_NULL_OBJECT);
    }
}

TEST (AaxDescription, ExceptionFromTheHostIsCaughtAndTraced)
{
    struct Case
    {
        std::function<void()> thrower;
        std::string traceText;
    };

    const Case cases[] {
        { [] { throw std::runtime_error ("descriptor failed"); }, tracePrefix + "descriptor failed" },
        { [] { throw 42; }, tracePrefix + "unknown" },
    };

    for (const auto& c : cases)
    {
        RecordingHost host;
        host.onNewEffect = [&c] (RecordingEffect& effect) { effect.onAddName = c.thrower; };
        AAX_IPlugInDefinition* definition = nullptr;

        EXPECT_EQ (AaxLibrary::get().registerPlugin (&host, &definition), AAX_ERROR_UNKNOWN_EXCEPTION);
        EXPECT_EQ (host.log.trace, std::vector<std::string> { c.traceText });
        EXPECT_EQ (definition, nullptr);

        // The description stopped at the failing call and cleaned up.
        EXPECT_EQ (host.log.lines, (std::vector<std::string> { "collection.DescriptionHost", featureQuery,
                                                               "collection.NewDescriptor", "featureInfo.released" }));
    }
}

TEST (AaxDescription, RepeatedRegistrationGivesTheSameDescription)
{
    RecordingHost first, second;
    AAX_IPlugInDefinition* definition = nullptr;

    ASSERT_EQ (AaxLibrary::get().registerPlugin (&first, &definition), AAX_SUCCESS);
    ASSERT_EQ (AaxLibrary::get().registerPlugin (&second, &definition), AAX_SUCCESS);
    EXPECT_EQ (first.log.lines, second.log.lines);
}

TEST (AaxExports, EntryPointsAreExportedAndNothingElse)
{
    auto& library = AaxLibrary::get();

    for (const char* name : { "ACFRegisterPlugin", "ACFStartup", "ACFShutdown", "ACFCanUnloadNow",
                              "ACFGetClassFactory", "ACFGetSDKVersion", "ACFRegisterComponent" })
        EXPECT_NE (library.symbol (name), nullptr) << name;

    for (const char* name : { "AAXRegisterPlugin", "GetEffectDescriptions", "createPluginFilter", "_ZN4juce14MessageManager11getInstanceEv" })
        EXPECT_EQ (library.symbol (name), nullptr) << name;

    std::uint64_t version = 0;
    EXPECT_EQ (library.function<ACFGetSDKVersionProc> ("ACFGetSDKVersion") (&version), 0);
    EXPECT_EQ (version, AAX_StandInInterfaceVersion);
    EXPECT_EQ (library.function<ACFHostProc> ("ACFStartup") (nullptr), 0);
    EXPECT_EQ (library.function<ACFHostProc> ("ACFShutdown") (nullptr), 0);
}

TEST (AaxIdentity, EffectIdentifierIsTheReversedHostThenTheProduct)
{
    const std::pair<const char*, const char*> cases[] {
        { "quelt-audio.example", "example.quelt-audio.Halvorek" },
        { "www.quelt-audio.example", "example.quelt-audio.www.Halvorek" },
        { "localhost", "localhost.Halvorek" },
        { "quelt-audio.example:8443", "example.quelt-audio.Halvorek" },
        { ".a..b.", "b.a.Halvorek" },
        { "", "Halvorek" },
    };

    for (const auto& [host, identifier] : cases)
        EXPECT_EQ (halvorek::aax::makeEffectIdentifier (host, "Halvorek"), identifier) << host;
}

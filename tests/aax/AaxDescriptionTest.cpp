/*
 * Tests the AAX library's registration entry point against a RecordingHost, which logs each
 * description call the plug-in makes as one text line and keeps caught exceptions as trace lines.
 * The expected logs are assembled from effectLines, addComponent and packageLines and joined with
 * concat, so each test only states how its host options change the sequence. Those options are: no
 * description interface, no descriptor, a refused collection call, no definition, and a call that
 * throws. The last test checks which symbols the library exports and that the SDK version, startup
 * and shutdown entry points answer.
 */
#include "AaxLibrary.h"
#include "BuildSettings.h"
#include "RecordingHost.h"

#include <AAX_Errors.h>
#include <AAX_Version.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
    std::string fourCC (const char* c)
    {
        // Packs four characters big-endian, with the first character in the top byte.
        const auto value = ((std::uint32_t) (std::uint8_t) c[0] << 24) | ((std::uint32_t) (std::uint8_t) c[1] << 16)
                         | ((std::uint32_t) (std::uint8_t) c[2] << 8) | (std::uint32_t) (std::uint8_t) c[3];
        // The value is printed as a signed 32-bit decimal, the same form the property values below
        // use, so a first byte above 0x7F would print negative.
        return std::to_string ((std::int32_t) value);
    }

    // Appends the log lines that one component description produces, in the exact order the
    // plug-in makes the calls; map names the property map that the process procedure is later
    // added with.
    void addComponent (std::vector<std::string>& lines, const std::string& name, const std::string& map,
                       std::uint32_t stemFormat, const char* nativeID, const char* audioSuiteID)
    {
        const auto property = [&] (int id, const std::string& value)
        {
            // Every property goes to the same map, so each line is prefixed with the map's name.
            lines.push_back (map + ".AddProperty " + std::to_string (id) + " " + value);
        };

        lines.push_back ("effect.NewComponentDescriptor -> " + name);
        lines.push_back (name + ".AddAudioIn 0");
        lines.push_back (name + ".AddAudioOut 1");
        lines.push_back (name + ".AddAudioBufferLength 2");
        lines.push_back (name + ".AddDataInPort 3 4 1");
        lines.push_back (name + ".AddPrivateData 6 8");
        lines.push_back (name + ".AddPrivateData 7 4");
        lines.push_back (name + ".AddPrivateData 8 8");
        lines.push_back ("NewPropertyMap -> " + map);
        property (11, std::to_string (0x4D616E75));
        property (12, std::to_string (0x466C626C));
        property (60, "1");
        // The stem format is logged as a signed 32-bit value under both 51 and 52; for example,
        // 0x00010002 logs as 65538.
        property (51, std::to_string ((std::int32_t) stemFormat));
        property (52, std::to_string ((std::int32_t) stemFormat));
        property (151, "0");
        // Both IDs go through fourCC, so "jccc" here must match the 0x6A636363 that
        // FullDescriptionInOrder reads back from component1.
        property (13, fourCC (nativeID));
        property (14, fourCC (audioSuiteID));
        property (304, "1");
        property (309, "1");
        // This private data is added after the property map, apart from the first three.
        lines.push_back (name + ".AddPrivateData 9 8");
        lines.push_back (name + ".AddProcessProc_Native proc " + map);
        lines.push_back ("effect.AddComponent " + name);
    }

    // The effect's own calls: name, category and the two procedure pointers, 1 before 0, then two
    // components that differ only in stem format and IDs.
    std::vector<std::string> effectLines()
    {
        std::vector<std::string> lines {
            "collection.NewDescriptor",
            "effect.AddName Halvorek",
            "effect.AddCategory 8192",
            "effect.AddProcPtr 1 proc",
            "effect.AddProcPtr 0 proc",
        };

        addComponent (lines, "component0", "map0", 0x00000001, "jcbb", "jybb");
        addComponent (lines, "component1", "map1", 0x00010002, "jccc", "jycc");
        return lines;
    }

    // The collection calls that follow the effect. The package name is added twice, and each entry
    // counts as a separate call in RefusedCollectionCallEndsTheDescriptionWithItsResult.
    std::vector<std::string> packageLines()
    {
        return {
            std::string ("collection.AddEffect ") + halvorek::settings::aaxEffectIdentifier + " effect",
            "collection.SetManufacturerName QUELT-AUDIO",
            "collection.AddPackageName Halvorek",
            "collection.AddPackageName Halvorek",
            "collection.SetPackageVersion 65537",
        };
    }

    // Joins the parts in the order given and keeps duplicates.
    std::vector<std::string> concat (std::initializer_list<std::vector<std::string>> parts)
    {
        std::vector<std::string> all;

        for (const auto& part : parts)
            all.insert (all.end(), part.begin(), part.end());

        return all;
    }

    // The feature query opens the log and its release follows the package calls, but only when the
    // host offers the description interface; HostWithoutDescriptionInterfaceGetsTheFullDescription
    // expects neither line otherwise.
    const std::string featureQuery = "host.AcquireFeatureProperties {729DD3E6-D3DC-484C-9169-F064A012601D}";
    const std::string featureRelease = "featureInfo.Release";
    const std::string tracePrefix = "AAXRegisterPlugin exception caught: ";

    // The trace lines of caught exceptions; the kit may trace more around them.
    std::vector<std::string> caughtTrace (const std::vector<std::string>& trace)
    {
        std::vector<std::string> caught;

        // rfind starting at position 0 can only match at the very start, so this keeps just the
        // lines that begin with the prefix.
        for (const auto& line : trace)
            if (line.rfind (tracePrefix, 0) == 0)
                caught.push_back (line);

        return caught;
    }

    // The lines of a description that stopped right after the host was asked
    // for the effect descriptor.
    const std::vector<std::string> stoppedAtDescriptor { featureQuery, "collection.NewDescriptor", featureRelease };
}

TEST (AaxDescription, FullDescriptionInOrder)
{
    RecordingHost host;
    IACFPluginDefinition* definition = nullptr;

    EXPECT_EQ (AaxLibrary::get().registerPlugin (&host, &definition), AAX_SUCCESS);
    EXPECT_EQ (definition, host.definition());

    // The full order is: feature query, effect, package, feature release, and the definition
    // request last.
    const auto expected = concat ({ { featureQuery },
                                    effectLines(),
                                    packageLines(),
                                    { featureRelease, "collection.PluginDefinition" } });
    EXPECT_EQ (host.log.lines, expected);
    // An empty trace means no exception was caught along the way.
    EXPECT_TRUE (host.log.trace.empty());

    ASSERT_EQ (host.effects.size(), 1u);
    const auto& effect = *host.effects[0];
    ASSERT_EQ (effect.components.size(), 2u);
    EXPECT_NE (effect.components[0]->processProc, nullptr);
    // Both components share one process procedure, while the parameter and GUI creation procedures
    // must differ.
    EXPECT_EQ (effect.components[0]->processProc, effect.components[1]->processProc);
    EXPECT_NE (effect.procedures.at (kAAX_ProcPtrID_Create_EffectParameters), effect.procedures.at (kAAX_ProcPtrID_Create_EffectGUI));

    AAX_CPropertyValue value = 0;
    ASSERT_NE (effect.components[1]->processProperties, nullptr);
    EXPECT_TRUE (effect.components[1]->processProperties->GetProperty (AAX_eProperty_PlugInID_Native, &value));
    EXPECT_EQ (value, 0x6A636363); // jccc
}

TEST (AaxDescription, HostWithoutDescriptionInterfaceGetsTheFullDescription)
{
    RecordingHost::Options options;
    options.offersDescriptionHost = false;
    RecordingHost host (options);
    IACFPluginDefinition* definition = nullptr;

    EXPECT_EQ (AaxLibrary::get().registerPlugin (&host, &definition), AAX_SUCCESS);
    // Without the interface, neither the feature query nor its release is logged; the rest is
    // unchanged.
    EXPECT_EQ (host.log.lines, concat ({ effectLines(), packageLines(), { "collection.PluginDefinition" } }));
}

TEST (AaxDescription, NoEffectDescriptorGivesNullObjectAndAddsNothing)
{
    RecordingHost::Options options;
    options.givesDescriptor = false;
    RecordingHost host (options);
    IACFPluginDefinition* definition = nullptr;

    EXPECT_EQ (AaxLibrary::get().registerPlugin (&host, &definition), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ (definition, nullptr);
    // Only the query, the descriptor request and the release are logged: nothing is added to an
    // effect that does not exist, and the feature is still released.
    EXPECT_EQ (host.log.lines, stoppedAtDescriptor);
    const auto caught = caughtTrace (host.log.trace);
    ASSERT_EQ (caught.size(), 1u);
    EXPECT_NE (caught[0].find ("-20004"), std::string::npos) << caught[0];
}

TEST (AaxDescription, RefusedCollectionCallEndsTheDescriptionWithItsResult)
{
    const auto all = packageLines();

    // refused indexes packageLines, from 0 for AddEffect to 4 for SetPackageVersion, and each
    // position is tried with both refusal codes.
    for (int refused = 0; refused < (int) all.size(); ++refused)
    {
        for (AAX_Result refusal : { AAX_ERROR_NULL_OBJECT, AAX_ERROR_INVALID_ARGUMENT })
        {
            RecordingHost::Options options;
            options.refusedCall = refused;
            options.refusal = refusal;
            RecordingHost host (options);
            IACFPluginDefinition* definition = nullptr;

            EXPECT_EQ (AaxLibrary::get().registerPlugin (&host, &definition), refusal) << refused;
            EXPECT_EQ (definition, nullptr);

            // Nothing is added after the refused call, and the definition is not asked for.
            const std::vector<std::string> upToRefused (all.begin(), all.begin() + refused + 1);
            // The feature release is still logged after a refusal, and the definition request is
            // not.
            EXPECT_EQ (host.log.lines, concat ({ { featureQuery }, effectLines(), upToRefused, { featureRelease } }))
                << refused;

            const auto caught = caughtTrace (host.log.trace);
            ASSERT_EQ (caught.size(), 1u) << refused;
            // The single caught trace line carries the refusal's numeric code.
            EXPECT_NE (caught[0].find (std::to_string (refusal)), std::string::npos) << caught[0];
        }
    }
}

TEST (AaxDescription, MissingDefinitionHostOrSlotGivesNullObject)
{
    {
        RecordingHost::Options options;
        options.givesDefinition = false;
        RecordingHost host (options);
        IACFPluginDefinition* definition = nullptr;
        EXPECT_EQ (AaxLibrary::get().registerPlugin (&host, &definition), AAX_ERROR_NULL_OBJECT);
        EXPECT_EQ (definition, nullptr);
        // The definition is requested last, so the whole description is logged before it fails.
        EXPECT_EQ (host.log.lines.back(), "collection.PluginDefinition");
        EXPECT_EQ (caughtTrace (host.log.trace).size(), 1u);
    }
    {
        IACFPluginDefinition* definition = nullptr;
        EXPECT_EQ (AaxLibrary::get().registerPlugin (nullptr, &definition), AAX_ERROR_NULL_OBJECT);
        EXPECT_EQ (definition, nullptr);
    }
    {
        // Without a slot for the definition nothing is described.
        RecordingHost host;
        EXPECT_EQ (AaxLibrary::get().registerPlugin (&host, nullptr), AAX_ERROR_NULL_OBJECT);
        EXPECT_TRUE (host.log.lines.empty());
    }
}

TEST (AaxDescription, ExceptionFromTheHostIsCaughtAndTraced)
{
    struct Case
    {
        std::function<void()> thrower;
        std::string traceText;
    };

    // A standard exception is traced with its message, and anything else as unknown.
    const Case cases[] {
        { [] { throw std::runtime_error ("descriptor failed"); }, tracePrefix + "descriptor failed" },
        { [] { throw 42; }, tracePrefix + "unknown" },
    };

    for (const auto& c : cases)
    {
        RecordingHost host;
        // The hook runs for each new effect and makes its AddName call throw; AddName is the first
        // call made on the effect.
        host.onNewEffect = [&c] (RecordingEffect& effect) { effect.onAddName = c.thrower; };
        IACFPluginDefinition* definition = nullptr;

        // Either kind of exception becomes AAX_ERROR_UNKNOWN_EXCEPTION, and the trace holds
        // exactly that one line.
        EXPECT_EQ (AaxLibrary::get().registerPlugin (&host, &definition), AAX_ERROR_UNKNOWN_EXCEPTION);
        EXPECT_EQ (host.log.trace, std::vector<std::string> { c.traceText });
        EXPECT_EQ (definition, nullptr);

        // The description stopped at the failing call and cleaned up.
        EXPECT_EQ (host.log.lines, stoppedAtDescriptor);
    }
}

TEST (AaxDescription, RepeatedRegistrationGivesTheSameDescription)
{
    RecordingHost first, second;
    IACFPluginDefinition* definition = nullptr;

    ASSERT_EQ (AaxLibrary::get().registerPlugin (&first, &definition), AAX_SUCCESS);
    // The same definition slot is reused; the second host must log the identical sequence, so
    // nothing from the first registration carries over.
    ASSERT_EQ (AaxLibrary::get().registerPlugin (&second, &definition), AAX_SUCCESS);
    EXPECT_EQ (first.log.lines, second.log.lines);
}

TEST (AaxExports, EntryPointsAreExportedAndNothingElse)
{
    auto& library = AaxLibrary::get();

    for (const char* name : { "ACFRegisterPlugin", "ACFStartup", "ACFShutdown", "ACFCanUnloadNow",
                              "ACFGetClassFactory", "ACFGetSDKVersion", "ACFRegisterComponent" })
        EXPECT_NE (library.symbol (name), nullptr) << name;

    // Mangled names of the registration and description functions, the framework's plug-in factory
    // function and its message manager accessor must not be visible.
    for (const char* name : { "_Z17AAXRegisterPluginP11IACFUnknownPP20IACFPluginDefinition",
                              "_Z21GetEffectDescriptionsP15AAX_ICollection", "createPluginFilter",
                              "_ZN4juce14MessageManager11getInstanceEv" })
        EXPECT_EQ (library.symbol (name), nullptr) << name;

    acfUInt64 version = 0;
    const auto getSDKVersion = library.function<AaxLibrary::GetSDKVersionProc> ("ACFGetSDKVersion");
    EXPECT_EQ (getSDKVersion (&version), ACF_OK);
    // A null slot for the version is refused with AAX_ERROR_NULL_ARGUMENT instead of being written
    // to.
    EXPECT_EQ (getSDKVersion (nullptr), AAX_ERROR_NULL_ARGUMENT);
    // The SDK version sits in the high 32 bits and the revision in the low 32 bits.
    EXPECT_EQ (version, ((acfUInt64) AAX_SDK_VERSION << 32) + (acfUInt64) AAX_SDK_CURRENT_REVISION);
    EXPECT_EQ (library.function<ACFSTARTUPTYPE> ("ACFStartup") (nullptr), ACF_OK);
    EXPECT_EQ (library.function<ACFSHUTDOWNTYPE> ("ACFShutdown") (nullptr), ACF_OK);

    // Nothing of the library is alive between registrations.
    EXPECT_EQ (library.function<ACFCANUNLOADNOWTYPE> ("ACFCanUnloadNow") (nullptr), ACF_OK);
}

/*
 * Describes the plug-in to an AAX host at registration. A processor is built only for this, its
 * meter parameters become meter descriptions, and each pair of main input and output stem formats
 * it accepts becomes one component descriptor whose fields follow the algorithm-context indices.
 * describePlugInCollection drives this, then registers the effect and package details in a fixed
 * order, stopping at the first refused call. Meter IDs are derived twice, in addMeters and
 * describeComponent, from the same base and count, so the two must stay in step.
 * GetEffectDescriptions is the outside entry and only screens out a null collection.
 */
#include "AAXDescription.h"

#include "AAXAlgorithmContext.h"
#include "AAXFormats.h"
#include "AAXIdentity.h"
#include "AAXPluginId.h"
#include "JuceAAX_GUI.h"
#include "JuceAAX_Processor.h"

#include <AAX_Callbacks.h>
#include <AAX_ICollection.h>
#include <AAX_IComponentDescriptor.h>
#include <AAX_IDescriptionHost.h>
#include <AAX_IEffectDescriptor.h>
#include <AAX_IFeatureInfo.h>
#include <AAX_IPropertyMap.h>
#include <AAX_UIDs.h>
#include <AAX_VEffectDescriptor.h>

#include <functional>
#include <vector>

// The plug-in creation function (some framework versions declare it too).
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wredundant-decls")
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace halvorek::aax
{
    namespace
    {
        // Meter IDs run consecutively from this base, one per meter parameter in parameter order.
        constexpr AAX_CTypeID firstMeterID = 0x4D657472; // 'Metr'

        // These tie the identity constants to the build's macros, so a mismatch stops compilation
        // instead of registering under a different identity.
        static_assert (manufacturerID == JucePlugin_ManufacturerCode);
        static_assert (productID == JucePlugin_PluginCode);
        static_assert (packageVersion == JucePlugin_VersionCode);

        bool isMeter (juce::AudioProcessorParameter::Category category)
        {
            // Only the upper 16 bits are compared, so every category whose upper half equals 2
            // counts as a meter, whatever its lower half.
            return ((unsigned int) category & 0xFFFF0000u) == 0x00020000u;
        }

        // The kit's descriptor always exists; it stands for the host's
        // descriptor object, which the host may have refused to make.
        bool hostMadeDescriptor (AAX_IEffectDescriptor* descriptor)
        {
            if (descriptor == nullptr)
                return false;

            if (const auto* kitDescriptor = dynamic_cast<const AAX_VEffectDescriptor*> (descriptor))
                return kitDescriptor->GetIUnknown() != nullptr;

            // A descriptor that is not the kit's own type has no wrapped host object to check, so
            // it is taken as made.
            return true;
        }

        // Returns the number of meters added; describeComponent rebuilds the same IDs from that
        // count, so this order and numbering must match. With three meter parameters the IDs are
        // the base, base + 1 and base + 2.
        int addMeters (juce::AudioProcessor& processor, AAX_IEffectDescriptor& descriptor)
        {
            int meterCount = 0;

            for (auto* parameter : processor.getParameters())
            {
                if (! isMeter (parameter->getCategory()))
                    continue;

                auto* properties = descriptor.NewPropertyMap();
                descriptor.AddMeterDescription (firstMeterID + (AAX_CTypeID) meterCount,
                                                parameter->getName (1024).toRawUTF8(), properties);
                ++meterCount;
            }

            return meterCount;
        }
    }

    std::unique_ptr<juce::AudioProcessor> createPluginInstance()
    {
        // The wrapper type must be set before construction so the processor sees the AAX build
        // while it is made, and reset afterwards so processors created later are not marked as
        // AAX.
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_AAX;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
        std::unique_ptr<juce::AudioProcessor> processor (::createPluginFilter());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return processor;
    }

    bool fullLayoutFromMainLayout (const juce::AudioProcessor& processor,
                                   const juce::AudioChannelSet& mainInput,
                                   const juce::AudioChannelSet& mainOutput,
                                   juce::AudioProcessor::BusesLayout& fullLayout)
    {
        // Starts from the processor's current layout, so buses other than the main pair keep their
        // present sets on the first attempt. A side with no buses ignores its requested main set.
        auto layout = processor.getBusesLayout();

        if (! layout.inputBuses.isEmpty())
            layout.inputBuses.getReference (0) = mainInput;

        if (! layout.outputBuses.isEmpty())
            layout.outputBuses.getReference (0) = mainOutput;

        // fullLayout is written only on success; on a false return it keeps whatever the caller
        // passed in.
        if (processor.checkBusesLayoutSupported (layout))
        {
            fullLayout = layout;
            return true;
        }

        // The main buses may need the others disabled.
        for (int i = 1; i < layout.inputBuses.size(); ++i)
            layout.inputBuses.getReference (i) = juce::AudioChannelSet::disabled();

        for (int i = 1; i < layout.outputBuses.size(); ++i)
            layout.outputBuses.getReference (i) = juce::AudioChannelSet::disabled();

        // Second attempt: only the main pair stays enabled.
        if (processor.checkBusesLayoutSupported (layout))
        {
            fullLayout = layout;
            return true;
        }

        return false;
    }

    void describeComponent (AAX_IComponentDescriptor& desc,
                            const juce::AudioProcessor::BusesLayout& fullLayout,
                            juce::AudioProcessor& processor,
                            int numMeters)
    {
        using IDs = AAXClasses::JUCEAlgorithmIDs;

        const auto mainInput = fullLayout.getMainInputChannelSet();
        const auto mainOutput = fullLayout.getMainOutputChannelSet();
        const auto inputFormat = stemFormatForChannelSet (mainInput);
        const auto outputFormat = stemFormatForChannelSet (mainOutput);

        // Each field index must be declared, since the context struct is laid out as one pointer
        // per index; the MIDI nodes are the only fields added conditionally.
        desc.AddAudioIn (IDs::inputChannels);
        desc.AddAudioOut (IDs::outputChannels);
        desc.AddAudioBufferLength (IDs::bufferSize);
        desc.AddDataInPort (IDs::bypass, sizeof (std::int32_t), AAX_eDataInPortType_Buffered);

        if (processor.isMidiEffect() || processor.acceptsMidi())
            desc.AddMIDINode (IDs::midiNodeIn, AAX_eMIDINodeType_LocalInput, JucePlugin_Name, 0xFFFF);

        if (processor.isMidiEffect() || processor.producesMidi())
            desc.AddMIDINode (IDs::midiNodeOut, AAX_eMIDINodeType_LocalOutput, JucePlugin_Name " Out", 0xFFFF);

        desc.AddPrivateData (IDs::pluginInstance, (std::int32_t) sizeof (AAXClasses::PluginInstanceInfo));
        desc.AddPrivateData (IDs::preparedFlag, (std::int32_t) sizeof (std::int32_t));

        if (numMeters > 0)
        {
            std::vector<AAX_CTypeID> meterIDs;

            for (int i = 0; i < numMeters; ++i)
                meterIDs.push_back (firstMeterID + (AAX_CTypeID) i);

            desc.AddMeters (IDs::meterTapBuffers, meterIDs.data(), (std::uint32_t) numMeters);
        }
        else
        {
            // Fields may not leave gaps: a placeholder stands in for the meters.
            desc.AddPrivateData (IDs::meterTapBuffers, (std::int32_t) sizeof (void*));
        }

        auto* properties = desc.NewPropertyMap();

        // The property map may be null; the component is still described, but without identity,
        // stem formats or the side-chain flag.
        if (properties != nullptr)
        {
            properties->AddProperty (AAX_eProperty_ManufacturerID, manufacturerID);
            properties->AddProperty (AAX_eProperty_ProductID, productID);
            properties->AddProperty (AAX_eProperty_CanBypass, 1);
            properties->AddProperty (AAX_eProperty_InputStemFormat, (AAX_CPropertyValue) inputFormat);
            properties->AddProperty (AAX_eProperty_OutputStemFormat, (AAX_CPropertyValue) outputFormat);
            // The value is inverted: 1 only when the processor has no editor of its own.
            properties->AddProperty (AAX_eProperty_UsesClientGUI, processor.hasEditor() ? 0 : 1);
            properties->AddProperty (AAX_eProperty_PlugInID_Native, pluginIdForMainBusConfig (mainInput, mainOutput, false));
            properties->AddProperty (AAX_eProperty_PlugInID_AudioSuite, pluginIdForMainBusConfig (mainInput, mainOutput, true));
            properties->AddProperty (AAX_eProperty_Constraint_MultiMonoSupport, 1);
            properties->AddProperty (AAX_eProperty_ObservesTransportState, 1);
        }

        // A side-chain is offered only when input bus 1 is exactly mono; any other set gets the
        // placeholder field instead.
        if (fullLayout.getChannelSet (true, 1) == juce::AudioChannelSet::mono())
        {
            desc.AddSideChainIn (IDs::sideChainBuffers);

            if (properties != nullptr)
                properties->AddProperty (AAX_eProperty_SupportsSideChainInput, 1);
        }
        else
        {
            desc.AddPrivateData (IDs::sideChainBuffers, (std::int32_t) sizeof (void*));
        }

        // At most 15 auxiliary outputs, buses 1 to 15. With 20 output buses the limit is 15; with
        // one bus it is 0 and the loop does not run.
        const int lastAuxBus = juce::jmin (15, fullLayout.outputBuses.size() - 1);

        for (int bus = 1; bus <= lastAuxBus; ++bus)
        {
            const auto set = fullLayout.getChannelSet (false, bus);

            // The first disabled bus ends the list; later enabled buses are not described.
            if (set.isDisabled())
                break;

            const auto auxFormat = stemFormatForChannelSet (set);

            // Sets with no matching stem format are skipped silently.
            if (auxFormat != AAX_eStemFormat_INT32_MAX && auxFormat != AAX_eStemFormat_None)
                if (auto* busObject = processor.getBus (false, bus))
                    desc.AddAuxOutputStem (0, (std::int32_t) auxFormat, busObject->getName().toRawUTF8());
        }

        // Added last so the processing callback is registered with the completed property map.
        desc.AddProcessProc_Native (AAXClasses::JuceAAX_Processor::algorithmCallback, properties);
    }

    void describeEffect (AAX_IEffectDescriptor& descriptor)
    {
        // This processor lives only for the description and is destroyed on return.
        const auto processor = createPluginInstance();
        const int numInputBuses = processor->getBusCount (true);
        const int numOutputBuses = processor->getBusCount (false);

        // The plug-in name goes first; removing duplicates case-sensitively keeps names that
        // differ only in case.
        auto names = processor->getAlternateDisplayNames();
        names.insert (0, JucePlugin_Name);
        names.removeDuplicates (false);

        for (const auto& name : names)
            descriptor.AddName (name.toRawUTF8());

        descriptor.AddCategory (category);

        // Meters are added once on the effect, before any component, so every component refers to
        // the same IDs.
        const int numMeters = addMeters (*processor, descriptor);

        descriptor.AddProcPtr ((void*) &AAXClasses::JuceAAX_GUI::Create, kAAX_ProcPtrID_Create_EffectGUI);
        descriptor.AddProcPtr ((void*) &AAXClasses::JuceAAX_Processor::Create, kAAX_ProcPtrID_Create_EffectParameters);

        // A MIDI effect gets a single component with its current layout, without the stem-format
        // search.
        if (processor->isMidiEffect())
        {
            if (auto* component = descriptor.NewComponentDescriptor())
            {
                describeComponent (*component, processor->getBusesLayout(), *processor, numMeters);
                descriptor.AddComponent (component);
            }

            return;
        }

        // Each side with buses tries all stem formats; a side without buses gets one pass with no
        // format. Two-sided processors try 34 × 34 = 1156 pairs, an output-only one 34.
        const int numInputFormats = numInputBuses > 0 ? (int) stemFormats.size() : 1;
        const int numOutputFormats = numOutputBuses > 0 ? (int) stemFormats.size() : 1;

        for (int in = 0; in < numInputFormats; ++in)
        {
            const auto inputFormat = numInputBuses > 0 ? stemFormats[(size_t) in] : AAX_eStemFormat_None;
            const auto inputLayout = channelSetFromStemFormat (inputFormat);

            for (int out = 0; out < numOutputFormats; ++out)
            {
                const auto outputFormat = numOutputBuses > 0 ? stemFormats[(size_t) out] : AAX_eStemFormat_None;
                const auto outputLayout = channelSetFromStemFormat (outputFormat);

                juce::AudioProcessor::BusesLayout fullLayout;

                // Pairs the processor rejects in both attempts produce no component.
                if (! fullLayoutFromMainLayout (*processor, inputLayout, outputLayout, fullLayout))
                    continue;

                if (auto* component = descriptor.NewComponentDescriptor())
                {
                    describeComponent (*component, fullLayout, *processor, numMeters);
                    descriptor.AddComponent (component);
                }
            }
        }
    }

    AAX_Result describePlugInCollection (AAX_ICollection& collection)
    {
        // Keeps the framework initialised for the whole description, since a processor and its
        // parameters are created inside it.
        const juce::ScopedJuceInitialiser_GUI libraryInitialiser;

        // Asked for, as the host expects; the description does not depend on it.
        std::unique_ptr<const AAX_IFeatureInfo> stemFormatFeature;

        if (const auto* host = collection.DescriptionHost())
            stemFormatFeature.reset (host->AcquireFeatureProperties (AAXATTR_ClientFeature_StemFormat));

        // The descriptor is only checked here, not released, on the failing path.
        auto* descriptor = collection.NewDescriptor();

        if (! hostMadeDescriptor (descriptor))
            return AAX_ERROR_NULL_OBJECT;

        describeEffect (*descriptor);

        // The host may refuse any of these: the first refusal ends the description.
        const std::function<AAX_Result()> packageSteps[] {
            // The effect is added first, carrying the filled descriptor; the package details
            // follow it.
            [&] { return collection.AddEffect (effectIdentifier().c_str(), descriptor); },
            [&] { return collection.SetManufacturerName (JucePlugin_Manufacturer); },
            [&] { return collection.AddPackageName (JucePlugin_Desc); },
            [&] { return collection.AddPackageName (JucePlugin_Name); },
            [&] { return collection.SetPackageVersion (packageVersion); },
        };

        for (const auto& step : packageSteps)
            if (const auto result = step(); result != AAX_SUCCESS)
                return result;

        return AAX_SUCCESS;
    }
}

AAX_Result GetEffectDescriptions (AAX_ICollection* collection)
{
    // The only guard in the outside entry; everything else is decided by describePlugInCollection.
    if (collection == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    return halvorek::aax::describePlugInCollection (*collection);
}

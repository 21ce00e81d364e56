// The description that the AAX build gives its host at registration.
#pragma once

#include <AAX.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class AAX_ICollection;
class AAX_IComponentDescriptor;
class AAX_IEffectDescriptor;

// The description that the kit's registration asks the plug-in for.
AAX_Result GetEffectDescriptions (AAX_ICollection* collection);

namespace halvorek::aax
{
    // A new processor built through the plug-in creation function, marked as
    // running in the AAX build.
    std::unique_ptr<juce::AudioProcessor> createPluginInstance();

    // Fills the collection: one effect, the manufacturer, package names and
    // version. AAX_ERROR_NULL_OBJECT when the host makes no effect descriptor;
    // the first failing result of the collection's calls, which ends the
    // description.
    AAX_Result describePlugInCollection (AAX_ICollection& collection);

    // Fills one effect descriptor from a processor built for the purpose.
    void describeEffect (AAX_IEffectDescriptor& descriptor);

    // Fills one component descriptor for an accepted layout.
    void describeComponent (AAX_IComponentDescriptor& descriptor,
                            const juce::AudioProcessor::BusesLayout& fullLayout,
                            juce::AudioProcessor& processor,
                            int numMeters);

    // The processor's full layout with the given main input and output, if
    // the processor accepts one.
    bool fullLayoutFromMainLayout (const juce::AudioProcessor& processor,
                                   const juce::AudioChannelSet& mainInput,
                                   const juce::AudioChannelSet& mainOutput,
                                   juce::AudioProcessor::BusesLayout& fullLayout);
}

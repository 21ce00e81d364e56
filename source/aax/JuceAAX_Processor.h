#pragma once

#include <AAX_CEffectParameters.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace AAXClasses
{
    // One plug-in instance as the AAX host sees it: owns one processor
    // built through the plug-in creation function and processes the blocks
    // that the algorithm callback hands it.
    class JuceAAX_Processor final : public AAX_CEffectParameters
    {
    public:
        JuceAAX_Processor();
        ~JuceAAX_Processor() override;

        // Creation procedure registered under kAAX_ProcPtrID_Create_EffectParameters.
        static AAX_CEffectParameters* AAX_CALLBACK Create();

        // The native processing procedure of every component.
        static void AAX_CALLBACK algorithmCallback (void* const instancesBegin[], const void* instancesEnd);

        AAX_Result Uninitialize() override;
        AAX_Result ResetFieldData (AAX_CFieldIndex field, void* data, std::uint32_t dataSize) const override;

        juce::AudioProcessor& getPluginInstance() const noexcept { return *pluginInstance; }

        // Processes one block in place in outputs; inputs are copied over first
        // where they are separate buffers.
        void process (const float* const* inputs, float* const* outputs, int numSamples, bool bypass);

        // The largest block the processor is prepared for; longer blocks are
        // processed in pieces of this length.
        static constexpr int maxBlockLength = 1024;

    private:
        bool preparePlugin();
        void releasePlugin();

        juce::ScopedJuceInitialiser_GUI libraryInitialiser;
        std::unique_ptr<juce::AudioProcessor> pluginInstance;
        juce::MidiBuffer midiBuffer;
        bool prepared = false;

        JUCE_DECLARE_NON_COPYABLE (JuceAAX_Processor)
    };
}

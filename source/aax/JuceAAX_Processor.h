#pragma once

#include "AAX_IEffectParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class AAX_IController;

namespace AAXClasses
{
    // One plug-in instance as the AAX host sees it: owns one processor
    // built through the plug-in creation function and processes the blocks
    // that the algorithm callback hands it.
    class JuceAAX_Processor final : public AAX_IEffectParameters
    {
    public:
        JuceAAX_Processor();
        ~JuceAAX_Processor() override;

        // Creation procedure registered under kAAX_ProcPtrID_Create_EffectParameters.
        static AAX_IEffectParameters* Create();

        // The native processing procedure of every component.
        static void algorithmCallback (void* const instancesBegin[], const void* instancesEnd);

        AAX_Result Initialize (AAX_IController* controller) override;
        AAX_Result Uninitialize() override;
        AAX_Result ResetFieldData (AAX_CFieldIndex field, void* data, std::uint32_t dataSize) const override;

        juce::AudioProcessor& getPluginInstance() const noexcept { return *pluginInstance; }

        // Processes one block in place in outputs; inputs are copied over first
        // where they are separate buffers.
        void process (const float* const* inputs, float* const* outputs, int numSamples, bool bypass);

    private:
        bool preparePlugin();

        juce::ScopedJuceInitialiser_GUI libraryInitialiser;
        std::unique_ptr<juce::AudioProcessor> pluginInstance;
        AAX_IController* controller = nullptr;
        juce::MidiBuffer midiBuffer;
        bool prepared = false;

        JUCE_DECLARE_NON_COPYABLE (JuceAAX_Processor)
    };
}

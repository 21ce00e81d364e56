#pragma once

#include "AAX_IEffectGUI.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace AAXClasses
{
    // The editor object of one plug-in instance: shows the processor's own editor.
    class JuceAAX_GUI final : public AAX_IEffectGUI
    {
    public:
        JuceAAX_GUI() = default;
        ~JuceAAX_GUI() override;

        // Creation procedure registered under kAAX_ProcPtrID_Create_EffectGUI.
        static AAX_IEffectGUI* Create();

        AAX_Result Initialize (AAX_IEffectParameters* parameters) override;
        AAX_Result Uninitialize() override;
        AAX_Result SetViewContainer (void* nativeParent) override;
        AAX_Result GetViewSize (float* width, float* height) const override;

        juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

    private:
        juce::ScopedJuceInitialiser_GUI libraryInitialiser;
        std::unique_ptr<juce::AudioProcessorEditor> editor;

        JUCE_DECLARE_NON_COPYABLE (JuceAAX_GUI)
    };
}

#pragma once

#include <AAX_CEffectGUI.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace AAXClasses
{
    // The editor object of one plug-in instance: shows the processor's own editor.
    class JuceAAX_GUI final : public AAX_CEffectGUI
    {
    public:
        JuceAAX_GUI() = default;
        ~JuceAAX_GUI() override;

        // Creation procedure registered under kAAX_ProcPtrID_Create_EffectGUI.
        static AAX_IEffectGUI* AAX_CALLBACK Create();

        // Binds the GUI to the instance that the host's controller hands over
        // and builds the editor; fails when there is no editor to show.
        AAX_Result Initialize (IACFUnknown* controller) override;
        AAX_Result Uninitialize() override;
        AAX_Result GetViewSize (AAX_Point* size) const override;

        juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

    private:
        void CreateViewContents() override;
        void CreateViewContainer() override;
        void DeleteViewContainer() override;
        void deleteEditor();

        juce::ScopedJuceInitialiser_GUI libraryInitialiser;
        std::unique_ptr<juce::AudioProcessorEditor> editor;

        JUCE_DECLARE_NON_COPYABLE (JuceAAX_GUI)
    };
}

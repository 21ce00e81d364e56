/*
 * Declares a processor that runs one transformer model per channel on double-precision audio,
 * routing the float entry through a double working copy. A parameter change from any thread only
 * raises a flag through the listener callback, and the next processed block reads all parameters
 * into both models. A restored state passes through a preparation step before the parameter tree
 * takes it, and a background thread sets the update flag once.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "TransformerModel.h"

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

class HalvorekAudioProcessor : public juce::AudioProcessor,
                               public juce::AudioProcessorValueTreeState::Listener
{
public:
    HalvorekAudioProcessor();
    ~HalvorekAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;

    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    bool supportsDoublePrecisionProcessing() const override { return true; }

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Every ranged parameter in it has this processor as listener from construction until
    // destruction.
    juce::AudioProcessorValueTreeState parameters;

private:
    void updateModelParameters();
    void checkPresetChange();
    void applyPreset (int index);
    void reportRestoredValues();

    struct RestoredValue
    {
        juce::RangedAudioParameter* parameter;
        juce::ValueTree element;
        std::optional<float> value; // nothing: keeps its current value
    };

    std::vector<RestoredValue> prepareRestoredState (juce::ValueTree& state);

    void startUpdateCheck();
    void checkForUpdates();

    TransformerModel modelLeft;
    TransformerModel modelRight;
    TransformerParameters modelParams;

public:
    bool coverShown = true;

private:
    // Starts at -1 so that the first parameter update applies the selected preset's row;
    // afterwards it holds the index last applied or restored.
    std::int32_t lastPresetIndex = -1;
    // Raised only while a state is being restored, so that a preset row does not overwrite the
    // restored values.
    bool suppressPresetApply = false;
    // Breaks the recursion of applyPreset, which ends by updating the model parameters and so
    // checks the preset again.
    bool applyingPreset = false;
    std::atomic<bool> parametersDirty { false };
    std::atomic<bool> restoredValuesUnreported { false };
    // Lets the constructor start at most one update thread per instance; the destructor joins that
    // thread.
    std::atomic<bool> updateCheckStarted { false };
    std::thread updateThread;

    // Float64 working copy for the float32 entry, sized in prepareToPlay.
    juce::AudioBuffer<double> conversionBuffer;

public:
    std::atomic<bool> updateAvailable { false };

private:
    friend struct HalvorekAudioProcessorInspector;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvorekAudioProcessor)
};

#include "HalvorekAudioProcessor.h"
#include "HalvorekAudioProcessorEditor.h"

#include "BuildSettings.h"
#include "ParameterLayout.h"
#include "PresetTable.h"
#include "UpdateCheck.h"

#include <cmath>
#include <system_error>

HalvorekAudioProcessor::HalvorekAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMS", createParameterLayout())
{
    startUpdateCheck();

    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            parameters.addParameterListener (ranged->getParameterID(), this);
}

HalvorekAudioProcessor::~HalvorekAudioProcessor()
{
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            parameters.removeParameterListener (ranged->getParameterID(), this);

    if (updateThread.joinable())
        updateThread.join();
}

const juce::String HalvorekAudioProcessor::getName() const
{
    return JucePlugin_Name;
}

//==============================================================================
bool HalvorekAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

//==============================================================================
void HalvorekAudioProcessor::updateModelParameters()
{
    checkPresetChange();

    const auto read = [this] (const char* id) { return (double) parameters.getRawParameterValue (id)->load(); };

    modelParams.N1 = read ("N1");
    modelParams.N2 = read ("N2");
    modelParams.R1 = read ("R1");
    modelParams.R2 = read ("R2");
    modelParams.Lsig1 = read ("Lsig1");
    modelParams.Lsig2 = read ("Lsig2");
    modelParams.RL = read ("RL");
    modelParams.Ac = read ("Ac");
    modelParams.lc = read ("lc");
    modelParams.Ms = read ("Ms");
    modelParams.a = read ("a_ja");
    modelParams.k = read ("k_ja");
    modelParams.c = read ("c_rev");
    modelParams.alpha = read ("alpha");

    const double driveDb = read ("drive");
    modelParams.driveGain10 = std::pow (10.0, driveDb / 20.0) * 10.0;
    modelParams.trimDb = read ("trim");
    modelParams.substeps = (std::int32_t) parameters.getRawParameterValue ("substeps")->load();

    // The right channel's transformer is a slightly different specimen.
    constexpr double spread = 1.03;
    TransformerParameters rightParams = modelParams;
    rightParams.R1 *= spread;
    rightParams.R2 *= spread;
    rightParams.Lsig1 *= spread;
    rightParams.Lsig2 *= spread;
    rightParams.RL *= spread;
    rightParams.Ac *= spread;
    rightParams.lc *= spread;
    rightParams.Ms *= spread;
    rightParams.a *= spread;
    rightParams.k *= spread;
    rightParams.c *= spread;

    modelLeft.setParameters (modelParams);
    modelRight.setParameters (rightParams);
}

void HalvorekAudioProcessor::checkPresetChange()
{
    if (suppressPresetApply)
        return;

    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter ("preset"));
    if (choice == nullptr)
        return;

    const int index = choice->getIndex();
    if (index == lastPresetIndex || applyingPreset)
        return;

    applyPreset (index);
    lastPresetIndex = index;
}

void HalvorekAudioProcessor::applyPreset (int index)
{
    if ((unsigned int) index > (unsigned int) (presetCount - 1))
        return;

    const juce::ScopedValueSetter<bool> applying (applyingPreset, true);

    const auto setParameterValue = [this] (const char* id, double value)
    {
        auto* parameter = parameters.getParameter (id);
        if (parameter == nullptr)
            return;

        const auto v = (float) value;
        parameter->setValueNotifyingHost (parameter->getNormalisableRange().convertTo0to1 (v));
    };

    const auto& row = PresetTable[index];
    setParameterValue ("N1", row.N1);
    setParameterValue ("N2", row.N2);
    setParameterValue ("R1", row.R1);
    setParameterValue ("R2", row.R2);
    setParameterValue ("Lsig1", row.Lsig1);
    setParameterValue ("Lsig2", row.Lsig2);
    setParameterValue ("RL", row.RL);
    setParameterValue ("Ac", row.Ac);
    setParameterValue ("lc", row.lc);
    setParameterValue ("Ms", row.Ms);
    setParameterValue ("a_ja", row.a);
    setParameterValue ("k_ja", row.k);
    setParameterValue ("c_rev", row.c);
    setParameterValue ("alpha", row.alpha);
    setParameterValue ("drive", row.driveDb);
    setParameterValue ("trim", row.trimDb);
    setParameterValue ("substeps", (double) row.substeps);

    updateModelParameters();
}

//==============================================================================
void HalvorekAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    modelLeft.prepare (sampleRate);
    modelRight.prepare (sampleRate);

    updateModelParameters();

    for (auto* model : { &modelLeft, &modelRight })
    {
        model->lowCutState = 0.0;
        model->highCutState = 0.0;
        model->followerState = 0.0;
    }

    // Room for the float32 entry's float64 copy, so that blocks up to the
    // expected size never allocate on the audio thread.
    const int channels = juce::jmax (2, getTotalNumInputChannels(), getTotalNumOutputChannels());
    conversionBuffer.setSize (channels, juce::jmax (1, samplesPerBlock), false, true, false);
}

void HalvorekAudioProcessor::releaseResources()
{
}

void HalvorekAudioProcessor::parameterChanged (const juce::String&, float)
{
    parametersDirty.store (true, std::memory_order_release);
}

void HalvorekAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    reportRestoredValues();

    const float power = parameters.getRawParameterValue ("power")->load();
    const bool powerOn = power > 0.5f;

    auto mainInput = getBusBuffer (buffer, true, 0);

    const int numSamples = buffer.getNumSamples();
    const int totalIn = getTotalNumInputChannels();
    const int totalOut = getTotalNumOutputChannels();

    for (int channel = totalIn; channel < totalOut; ++channel)
        if (channel < buffer.getNumChannels())
            buffer.clear (channel, 0, numSamples);

    const int viewChannels = mainInput.getNumChannels();
    const double* inL = viewChannels > 0 ? mainInput.getReadPointer (0) : nullptr;
    double* outL = viewChannels > 0 ? mainInput.getWritePointer (0) : nullptr;
    const double* inR = (totalIn > 1 && viewChannels > 1) ? mainInput.getReadPointer (1) : inL;
    double* outR = (totalOut > 1 && viewChannels > 1) ? mainInput.getWritePointer (1) : outL;

    if (! powerOn)
        return;

    if (inL == nullptr || outL == nullptr || inR == nullptr || outR == nullptr)
        inR = inL;

    if (parametersDirty.exchange (false))
        updateModelParameters();

    // Nothing may be written through a missing pointer.
    if (inL == nullptr || outL == nullptr)
        return;

    if (totalIn > 1)
    {
        for (int j = 0; j < numSamples; ++j)
        {
            const double left = inL[j];
            const double right = inR[j];
            const double yL = modelLeft.process (left);
            const double yR = modelRight.process (right);
            outL[j] = yL;
            if (outR != nullptr)
                outR[j] = yR;
        }
    }
    else
    {
        for (int j = 0; j < numSamples; ++j)
        {
            const double right = inR[j];
            const double yL = modelLeft.process (inL[j]);
            modelRight.process (right);
            outL[j] = yL;
        }
    }
}

void HalvorekAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Reuses the float64 buffer; only a block larger than prepareToPlay
    // announced can allocate here.
    conversionBuffer.makeCopyOf (buffer, true);
    processBlock (conversionBuffer, midi);
    buffer.makeCopyOf (conversionBuffer, true);
}

void HalvorekAudioProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    reportRestoredValues();
    AudioProcessor::processBlockBypassed (buffer, midi);
}

void HalvorekAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    reportRestoredValues();
    AudioProcessor::processBlockBypassed (buffer, midi);
}

//==============================================================================
void HalvorekAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = parameters.copyState();
    const std::unique_ptr<juce::XmlElement> xml (state.createXml());
    copyXmlToBinary (*xml, destData);
}

namespace
{
    // The framework would set a parameter that the document does not name to
    // its default and leave its element without a value. Such a parameter
    // keeps its current value instead: it gets an element carrying that value,
    // appended in ascending ID order, before the document becomes the tree.
    void appendMissingParameters (juce::ValueTree& state,
                                  juce::AudioProcessorValueTreeState& tree,
                                  const juce::Array<juce::AudioProcessorParameter*>& list)
    {
        juce::StringArray missing;
        for (auto* parameter : list)
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (! state.getChildWithProperty ("id", ranged->getParameterID()).isValid())
                    missing.add (ranged->getParameterID());

        missing.sort (false);

        for (const auto& id : missing)
        {
            juce::ValueTree element ("PARAM");
            element.setProperty ("id", id, nullptr);
            element.setProperty ("value", (double) tree.getRawParameterValue (id)->load(), nullptr);
            state.appendChild (element, nullptr);
        }
    }
}

void HalvorekAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const std::unique_ptr<juce::XmlElement> xml (getXmlFromBinary (data, sizeInBytes));
    if (xml == nullptr)
        return;

    auto state = juce::ValueTree::fromXml (*xml);
    appendMissingParameters (state, parameters, getParameters());

    suppressPresetApply = true;
    parameters.replaceState (state);

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter ("preset")))
        lastPresetIndex = choice->getIndex();

    updateModelParameters();
    suppressPresetApply = false;

    // The VST3 client does not pass on the changes of a restore, and it still
    // holds what was reported before (the preset row that prepareToPlay wrote
    // into a fresh instance); the next block would report those stale values
    // to the host, which then writes them back. That block, bypassed or not,
    // reports the restored values instead.
    if (wrapperType == wrapperType_VST3)
        restoredValuesUnreported.store (true, std::memory_order_release);
}

void HalvorekAudioProcessor::reportRestoredValues()
{
    if (! restoredValuesUnreported.exchange (false))
        return;

    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

//==============================================================================
void HalvorekAudioProcessor::startUpdateCheck()
{
    bool expected = false;
    if (! updateCheckStarted.compare_exchange_strong (expected, true))
        return;

    try
    {
        updateThread = std::thread ([this] { checkForUpdates(); });
    }
    catch (const std::system_error&)
    {
        // No thread, no request: the instance works on without an update notice.
    }
}

void HalvorekAudioProcessor::checkForUpdates()
{
    updateAvailable.store (UpdateCheck::isUpdateAvailable (UpdateCheck::makeBuildAddress()));
}

//==============================================================================
juce::AudioProcessorEditor* HalvorekAudioProcessor::createEditor()
{
    return new HalvorekAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new HalvorekAudioProcessor();
}

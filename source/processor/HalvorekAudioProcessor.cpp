#include "HalvorekAudioProcessor.h"
#include "HalvorekAudioProcessorEditor.h"

#include "BuildSettings.h"
#include "ParameterLayout.h"
#include "PresetTable.h"
#include "SavedStateReader.h"
#include "UpdateCheck.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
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
    const juce::Identifier idKey ("id");
    const juce::Identifier valueKey ("value");

    // Keeps the first of several properties with the same name.
    void dropRepeatedProperties (juce::ValueTree& element)
    {
        const int count = element.getNumProperties();
        if (count < 2)
            return;

        // Identifiers with the same name share one pooled text.
        std::set<const void*> seen;
        bool repeated = false;
        for (int i = 0; i < count && ! repeated; ++i)
            repeated = ! seen.insert (element.getPropertyName (i).getCharPointer().getAddress()).second;

        if (! repeated)
            return;

        juce::NamedValueSet first;
        juce::Array<juce::Identifier> order;

        for (int i = 0; i < count; ++i)
        {
            const auto name = element.getPropertyName (i);
            if (! first.contains (name))
            {
                first.set (name, element.getProperty (name));
                order.add (name);
            }
        }

        element.removeAllProperties (nullptr);
        for (const auto& name : order)
            element.setProperty (name, first[name], nullptr);
    }
}

// How a restored document decides each parameter, so that what the
// parameters take is exactly what the next save writes:
// - in every child of the root the first of repeated attributes counts, and
//   the others leave the tree (the framework reads the first, its XML writer
//   would keep the last);
// - the children are matched to parameters by their "id", whatever their
//   name; of several children with the same "id" the last one decides and
//   the others leave the tree;
// - a value that reads as a number (SavedStateReader::parseNumber) is
//   clamped to the range and settled; one that does not keeps the current
//   value; a child without a value gives the default;
// - a parameter that no child names keeps its current value, and gets a
//   child carrying it, appended in ascending ID order (the framework would
//   append one without a value, which sets the parameter to its default).
// Every deciding child then carries its value as a number, which is all the
// framework reads from it.
std::vector<HalvorekAudioProcessor::RestoredValue> HalvorekAudioProcessor::prepareRestoredState (juce::ValueTree& state)
{
    std::vector<RestoredValue> restored;
    std::map<juce::String, std::size_t> slots;

    for (auto* parameter : getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            slots[ranged->getParameterID()] = restored.size();
            restored.push_back ({ ranged, {}, std::nullopt });
        }
    }

    const int count = state.getNumChildren();
    std::vector<bool> keep ((std::size_t) count, true);
    bool dropped = false;

    for (int i = count; --i >= 0;)
    {
        auto child = state.getChild (i);
        dropRepeatedProperties (child);

        const auto slot = slots.find (child.getProperty (idKey).toString());
        if (slot == slots.end())
            continue;

        auto& value = restored[slot->second];
        if (value.element.isValid())
        {
            keep[(std::size_t) i] = false;
            dropped = true;
        }
        else
        {
            value.element = child;
        }
    }

    if (dropped)
    {
        juce::Array<juce::ValueTree> kept;
        for (int i = 0; i < count; ++i)
            if (keep[(std::size_t) i])
                kept.add (state.getChild (i));

        state.removeAllChildren (nullptr);
        for (const auto& child : kept)
            state.appendChild (child, nullptr);
    }

    for (auto& value : restored)
    {
        if (! value.element.isValid())
            continue;

        const auto& parameter = *value.parameter;

        if (! value.element.hasProperty (valueKey))
            value.value = SavedStateReader::settle (parameter, parameter.convertFrom0to1 (parameter.getDefaultValue()));
        else if (const auto number = SavedStateReader::parseNumber (value.element.getProperty (valueKey).toString().toStdString()))
            value.value = SavedStateReader::settle (parameter, *number);
    }

    // Unnamed parameters get their elements in ascending ID order.
    std::sort (restored.begin(), restored.end(), [] (const RestoredValue& a, const RestoredValue& b)
               { return a.parameter->getParameterID().compare (b.parameter->getParameterID()) < 0; });

    for (auto& value : restored)
    {
        if (value.element.isValid())
            continue;

        value.element = juce::ValueTree ("PARAM");
        value.element.setProperty (idKey, value.parameter->getParameterID(), nullptr);
        state.appendChild (value.element, nullptr);
    }

    return restored;
}

void HalvorekAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Nothing of a state reaches the framework before its text is known to
    // be valid UTF-8: the framework's parser would read past the end of
    // a text that ends inside a character.
    const auto text = SavedStateReader::readText (data, sizeInBytes);
    if (! text.has_value())
        return;

    const std::unique_ptr<juce::XmlElement> xml (juce::parseXML (*text));
    if (xml == nullptr)
        return;

    auto state = juce::ValueTree::fromXml (*xml);
    auto restored = prepareRestoredState (state);

    // The framework's clients call processBlock under the callback lock and
    // skip it while processing is suspended; suspending takes that lock, so
    // it waits for a block under way, and no block runs until the restore
    // is complete (a block that comes meanwhile is silent).
    suspendProcessing (true);

    for (auto& value : restored)
    {
        // The framework leaves a parameter alone when the value is within
        // float precision of its current one; the element then carries the
        // value kept.
        const float current = parameters.getRawParameterValue (value.parameter->getParameterID())->load();
        const float target = value.value.value_or (current);
        const bool kept = juce::approximatelyEqual (target, current);
        value.element.setProperty (valueKey, (double) (kept ? current : target), nullptr);
    }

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

    suspendProcessing (false);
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

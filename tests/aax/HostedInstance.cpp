/*
 * Drives one registered plug-in as an AAX host would, and runs the same processor in process for
 * comparison. The library is registered once into a shared RecordingHost, and describedEffect and
 * createThroughProcedure read the procedures that registration recorded. HostedInstance creates
 * effect parameters through the recorded procedure, initialises them with its controller and has
 * them fill the private-data fields. It then calls the first component's process procedure with a
 * hand-built context per block. runInProcess feeds the same signal straight into a
 * HalvorekAudioProcessor so tests can compare outputs sample for sample.
 */
#include "HostedInstance.h"

#include "AaxLibrary.h"
#include "HalvorekAudioProcessor.h"

#include <AAX_CString.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
    // The largest block the framework's AAX client prepares its processor for.
    constexpr int clientPreparedBlock = 1024;

    // Registers once per test process: the static host outlives every test, and the immediately
    // called lambda runs on first use only. The EXPECT runs on every call, so each test that needs
    // the host fails if that one registration did.
    RecordingHost& registeredHost()
    {
        static RecordingHost host;
        static const bool registered = []
        {
            IACFPluginDefinition* definition = nullptr;
            return AaxLibrary::get().registerPlugin (&host, &definition) == AAX_SUCCESS;
        }();

        EXPECT_TRUE (registered);
        return host;
    }
}

const RecordingEffect& describedEffect()
{
    // Throws std::out_of_range if registration recorded no effect.
    return *registeredHost().effects.at (0);
}

IACFUnknown* createThroughProcedure (AAX_CProcPtrID procedure, const acfIID& iid)
{
    // Throws if the procedure ID was never added; the stored pointer is called as a no-argument
    // factory returning IACFUnknown*.
    const auto create = reinterpret_cast<IACFUnknown* (AAX_CALLBACK *) ()> (describedEffect().procedures.at (procedure));
    IACFUnknown* object = create();
    IACFUnknown* wanted = nullptr;

    // Null comes back both when the factory made nothing and when the object lacks the interface.
    // On success the caller holds the reference that QueryInterface counted.
    if (object == nullptr || object->QueryInterface (iid, reinterpret_cast<void**> (&wanted)) != ACF_OK)
        return nullptr;

    return wanted;
}

Signal testSignal (int channels, int blocks)
{
    // Every channel holds hostBlockSize × blocks samples, e.g. 512 × 8 = 4096; channel c is a
    // 0.5-amplitude sine at 220 + 110c Hz, so channel 1 sits at 330 Hz.
    Signal signal ((size_t) channels, std::vector<float> ((size_t) (hostBlockSize * blocks)));

    for (int c = 0; c < channels; ++c)
        for (size_t i = 0; i < signal[(size_t) c].size(); ++i)
            signal[(size_t) c][i] = 0.5f * (float) std::sin (2.0 * M_PI * (220.0 + 110.0 * c) * (double) i / hostSampleRate);

    return signal;
}

HostedInstance::HostedInstance (AAX_EStemFormat inputFormat, AAX_EStemFormat outputFormat)
    : controller ((AAX_CSampleRate) hostSampleRate, inputFormat, outputFormat)
{
    const auto& effect = describedEffect();
    // The process procedure comes from the first component the effect recorded; at() throws if
    // there is none.
    processProc = effect.components.at (0)->processProc;

    parameters = createThrough<AAX_IACFEffectParameters> (kAAX_ProcPtrID_Create_EffectParameters, IID_IAAXEffectParametersV1);

    // On this path initResult keeps AAX_ERROR_NULL_OBJECT, so initialised() reports the failure
    // too.
    if (parameters == nullptr)
    {
        ADD_FAILURE() << "procedure 0 made no effect parameters";
        return;
    }

    // The controller already refers to the parameters when Initialize is called with it.
    controller.effectParameters = parameters.get();
    initResult = parameters->Initialize (controller.unknown());

    if (initResult != AAX_SUCCESS)
        return;

    // Fields 6 to 9 are the same indices that process() fills in the context. The instance writes
    // its private data into these members, and preparedFlag moving from its initial -1 to 1 shows
    // it did.
    EXPECT_EQ (parameters->ResetFieldData (6, &instanceData, sizeof (instanceData)), AAX_SUCCESS);
    EXPECT_EQ (parameters->ResetFieldData (7, &preparedFlag, sizeof (preparedFlag)), AAX_SUCCESS);
    EXPECT_EQ (parameters->ResetFieldData (8, &meterData, sizeof (meterData)), AAX_SUCCESS);
    EXPECT_EQ (parameters->ResetFieldData (9, &sideChainData, sizeof (sideChainData)), AAX_SUCCESS);
    EXPECT_EQ (preparedFlag, 1);
}

HostedInstance::~HostedInstance()
{
    // Uninitialize runs only when creation succeeded; the AcfReference then releases the
    // parameters.
    if (parameters != nullptr)
        parameters->Uninitialize();
}

int HostedInstance::parameterCount() const
{
    // The -1 start value shows through if the call fails without writing; the other getters below
    // use the same pattern.
    int32_t count = -1;
    EXPECT_EQ (parameters->GetNumberOfParameters (&count), AAX_SUCCESS);
    return count;
}

std::string HostedInstance::parameterID (int index) const
{
    AAX_CString id;
    EXPECT_EQ (parameters->GetParameterIDFromIndex (index, &id), AAX_SUCCESS) << index;
    return id.Get();
}

std::string HostedInstance::parameterName (const std::string& id) const
{
    AAX_CString name;
    EXPECT_EQ (parameters->GetParameterName (id.c_str(), &name), AAX_SUCCESS) << id;
    return name.Get();
}

double HostedInstance::normalisedValue (const std::string& id) const
{
    double value = -1.0;
    EXPECT_EQ (parameters->GetParameterNormalizedValue (id.c_str(), &value), AAX_SUCCESS) << id;
    return value;
}

double HostedInstance::defaultValue (const std::string& id) const
{
    double value = -1.0;
    EXPECT_EQ (parameters->GetParameterDefaultNormalizedValue (id.c_str(), &value), AAX_SUCCESS) << id;
    return value;
}

std::string HostedInstance::masterBypassID() const
{
    AAX_CString id;
    EXPECT_EQ (parameters->GetMasterBypassParameter (&id), AAX_SUCCESS);
    return id.Get();
}

void HostedInstance::setNormalisedValue (const std::string& id, double value)
{
    EXPECT_EQ (parameters->UpdateParameterNormalizedValue (id.c_str(), value, AAX_eUpdateSource_Unspecified), AAX_SUCCESS) << id;
}

std::vector<AAX_CTypeID> HostedInstance::chunkIDs() const
{
    int32_t count = 0;
    // A failed count leaves 0, giving an empty list.
    EXPECT_EQ (parameters->GetNumberOfChunks (&count), AAX_SUCCESS);
    std::vector<AAX_CTypeID> ids;

    for (int32_t i = 0; i < count; ++i)
    {
        AAX_CTypeID id = 0;
        EXPECT_EQ (parameters->GetChunkIDFromIndex (i, &id), AAX_SUCCESS) << i;
        ids.push_back (id);
    }

    return ids;
}

std::vector<std::uint8_t> HostedInstance::chunk (AAX_CTypeID id) const
{
    uint32_t size = 0;

    // An empty vector stands for either call failing.
    if (parameters->GetChunkSize (id, &size) != AAX_SUCCESS)
        return {};

    // The host's buffer: the header, then room for the reported size.
    std::vector<std::uint8_t> storage (sizeof (AAX_SPlugInChunkHeader) + size + 16, 0xA5);
    // Any byte the plug-in leaves unwritten keeps the 0xA5 fill, and the buffer is 16 bytes larger
    // than the header plus the reported size. Only fSize bytes of fData are returned, and fSize
    // must match the earlier GetChunkSize.
    auto* hostChunk = reinterpret_cast<AAX_SPlugInChunk*> (storage.data());

    if (parameters->GetChunk (id, hostChunk) != AAX_SUCCESS)
        return {};

    EXPECT_EQ ((uint32_t) hostChunk->fSize, size);
    const auto* data = reinterpret_cast<const std::uint8_t*> (hostChunk->fData);
    return { data, data + hostChunk->fSize };
}

AAX_Result HostedInstance::setChunk (AAX_CTypeID id, const std::vector<std::uint8_t>& data)
{
    // The buffer holds the header, the data and one zero byte, e.g. 10 data bytes give header +
    // 11. fSize and fChunkID are filled in before SetChunk.
    std::vector<std::uint8_t> storage (sizeof (AAX_SPlugInChunkHeader) + data.size() + 1, 0);
    auto* hostChunk = reinterpret_cast<AAX_SPlugInChunk*> (storage.data());
    hostChunk->fSize = (int32_t) data.size();
    hostChunk->fChunkID = id;
    std::copy (data.begin(), data.end(), reinterpret_cast<std::uint8_t*> (hostChunk->fData));
    return parameters->SetChunk (id, hostChunk);
}

void HostedInstance::process (Signal& block, std::int32_t bypassField)
{
    std::vector<float*> pointers;

    for (auto& channel : block)
        pointers.push_back (channel.data());

    // The block length is taken from channel 0, so all channels are expected to have the same
    // length.
    std::int32_t length = (std::int32_t) block.at (0).size();

    // Slots 0 and 1 point to the same channel array, so the input and output buffers coincide and
    // processing happens in place. Slots 6 to 9 reuse the private-data members that ResetFieldData
    // filled, and the unset slots stay null.
    std::array<void*, 10> context {};
    context[0] = pointers.data();
    context[1] = pointers.data();
    context[2] = &length;
    context[3] = &bypassField;
    context[6] = &instanceData;
    context[7] = &preparedFlag;
    context[8] = &meterData;
    context[9] = &sideChainData;

    void* const instances[] = { context.data() };
    // The procedure takes a begin and end pointer over instance contexts; here the range holds
    // one.
    processProc (instances, instances + 1);
}

Signal HostedInstance::run (Signal signal, std::int32_t bypassField)
{
    // Signal is taken by value, so the caller's copy is untouched. Its length should be a multiple
    // of hostBlockSize, e.g. 4096 samples give blocks starting at 0, 512, …, 3584.
    for (size_t start = 0; start < signal[0].size(); start += hostBlockSize)
    {
        Signal block;

        for (auto& channel : signal)
            block.emplace_back (channel.begin() + (long) start, channel.begin() + (long) (start + hostBlockSize));

        process (block, bypassField);

        for (size_t c = 0; c < signal.size(); ++c)
            std::copy (block[c].begin(), block[c].end(), signal[c].begin() + (long) start);
    }

    return signal;
}

Signal runInProcess (Signal signal, const std::function<void (juce::AudioProcessor&)>& change, int blockSize)
{
    HalvorekAudioProcessor processor;
    // One channel gives mono and any other count gives stereo, on both input and output.
    const auto layout = signal.size() == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout buses;
    buses.inputBuses.add (layout);
    buses.outputBuses.add (layout);
    EXPECT_TRUE (processor.setBusesLayout (buses));
    processor.setRateAndBufferSizeDetails (hostSampleRate, clientPreparedBlock);
    // The first preparation is for the client's 1024-sample block, and change runs only after it.
    processor.prepareToPlay (hostSampleRate, clientPreparedBlock);

    if (change)
        change (processor);

    // A host block longer than 1024, e.g. 2048, prepares the processor again at that size; blocks
    // of 1024 or less keep the first preparation.
    if (blockSize > clientPreparedBlock)
    {
        processor.setRateAndBufferSizeDetails (hostSampleRate, blockSize);
        processor.prepareToPlay (hostSampleRate, blockSize);
    }

    juce::MidiBuffer midi;

    for (size_t start = 0; start < signal[0].size(); start += (size_t) blockSize)
    {
        std::vector<float*> pointers;

        for (auto& channel : signal)
            pointers.push_back (channel.data() + start);

        // The buffer wraps pointers into signal itself, so processBlock writes its result into the
        // copy that is returned.
        juce::AudioBuffer<float> buffer (pointers.data(), (int) pointers.size(), blockSize);
        processor.processBlock (buffer, midi);
    }

    return signal;
}

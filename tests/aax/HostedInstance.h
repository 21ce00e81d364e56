#pragma once

#include "RecordingHost.h"
#include "TestController.h"

#include <AAX_IACFEffectGUI.h>
#include <AAX_IACFEffectParameters.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

constexpr double hostSampleRate = 48000.0;
constexpr int hostBlockSize = 512;

// The host's reference to an object of the library, given back when the host is done.
struct AcfRelease
{
    void operator() (IACFUnknown* object) const { object->Release(); }
};

template <typename Interface>
using AcfReference = std::unique_ptr<Interface, AcfRelease>;

// The effect that one registration of the library described.
const RecordingEffect& describedEffect();

// Calls the effect's creation procedure and asks the new object for one interface.
IACFUnknown* createThroughProcedure (AAX_CProcPtrID procedure, const acfIID& iid);

template <typename Interface>
AcfReference<Interface> createThrough (AAX_CProcPtrID procedure, const acfIID& iid)
{
    return AcfReference<Interface> (static_cast<Interface*> (createThroughProcedure (procedure, iid)));
}

using Signal = std::vector<std::vector<float>>;

// A sine per channel, blocks of hostBlockSize samples long.
Signal testSignal (int channels, int blocks);

// One plug-in instance run the way an AAX host runs it: effect parameters
// from procedure 0 initialised with a controller, private data filled by
// the instance, and the component's process procedure called with one
// algorithm context per block.
class HostedInstance
{
public:
    explicit HostedInstance (AAX_EStemFormat format) : HostedInstance (format, format) {}
    HostedInstance (AAX_EStemFormat inputFormat, AAX_EStemFormat outputFormat);
    ~HostedInstance();

    // The result of Initialize.
    AAX_Result initialised() const noexcept { return initResult; }

    int parameterCount() const;
    std::string parameterID (int index) const;
    std::string parameterName (const std::string& id) const;
    double normalisedValue (const std::string& id) const;
    double defaultValue (const std::string& id) const;
    std::string masterBypassID() const;
    // As a host hands the instance a value: from automation, a control
    // surface or the plug-in's own request to change it.
    void setNormalisedValue (const std::string& id, double value);

    // The chunk IDs in index order, and one chunk's data.
    std::vector<AAX_CTypeID> chunkIDs() const;
    std::vector<std::uint8_t> chunk (AAX_CTypeID id) const;
    AAX_Result setChunk (AAX_CTypeID id, const std::vector<std::uint8_t>& data);

    // Processes one block in place, the host's input and output buffers being
    // the same; bypassField is what the host's bypass field holds.
    void process (Signal& block, std::int32_t bypassField);
    // Runs the signal through block by block.
    Signal run (Signal signal, std::int32_t bypassField);

    TestController controller;
    AcfReference<AAX_IACFEffectParameters> parameters;

private:
    AAX_Result initResult = AAX_ERROR_NULL_OBJECT;
    AAX_CProcessProc processProc = nullptr;
    std::uint64_t instanceData = 0;
    std::int32_t preparedFlag = -1;
    std::uint64_t meterData = 1;
    std::uint64_t sideChainData = 1;
};

// The processor run in this process the way the AAX client runs it: prepared
// for the client's usual largest block (and again for a longer host block),
// then processing the host's blocks in single precision. change may set
// parameters first.
Signal runInProcess (Signal signal, const std::function<void (juce::AudioProcessor&)>& change = {},
                     int blockSize = hostBlockSize);

/*
 * Implements the session host over the VST3 SDK interfaces. The constructor takes the factory's
 * first audio-effect class, creates and initialises its component and edit controller, joins their
 * connection points through two proxies and loads the controller from the component's state. Small
 * host-side objects (a growable memory stream, parameter queues and change lists, connection
 * proxies and a component handler) implement the interfaces the plug-in calls back into, answer
 * queryInterface through one helper and keep no reference counts. Parameter values live in a
 * shadow vector indexed like ids; host sets, controller edits and each processed block write it
 * and mark it pending, and getParameter hands pending values to the controller. process relies on
 * activate having prepared the processor, and uses the rate and block size activate stored.
 */
#include "Vst3SessionHost.h"

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Steinberg;

namespace
{
    // The objects below live as long as the host that owns them; the module
    // only borrows them, so reference counting is a formality.
    template <typename... Interfaces>
    tresult answer (FUnknown* self, const TUID iid, void** obj)
    {
        // Every host object also answers FUnknown, and the fold expression checks iid against each
        // listed interface, so answer<IBStream> accepts FUnknown and IBStream. On no match *obj is
        // set to nullptr.
        const bool known = FUnknownPrivate::iidEqual (iid, FUnknown::iid)
                        || (FUnknownPrivate::iidEqual (iid, Interfaces::iid) || ...);
        *obj = known ? self : nullptr;
        return known ? kResultOk : kNoInterface;
    }

    // Returns the pointer queryInterface produced, with whatever reference the plug-in added; the
    // processor is released in the destructor and the connection points right after connecting. A
    // null object or any result other than kResultOk gives nullptr.
    template <typename Interface>
    Interface* queryFrom (FUnknown* object)
    {
        void* result = nullptr;
        if (object == nullptr || object->queryInterface (Interface::iid, &result) != kResultOk)
            return nullptr;
        return static_cast<Interface*> (result);
    }

    // Encodes each 16-bit TChar as one to three UTF-8 bytes and stops at the terminating zero. For
    // example 0xE9 gives 0xC3 0xA9 (0xC0|3, 0x80|0x29), and 0x20AC gives 0xE2 0x82 0xAC.
    std::string toUtf8 (const Vst::TChar* text)
    {
        std::string s;
        for (; *text != 0; ++text)
        {
            const auto c = (std::uint32_t) *text;
            if (c < 0x80)
                s += (char) c;
            else if (c < 0x800)
                s += { (char) (0xC0 | (c >> 6)), (char) (0x80 | (c & 0x3F)) };
            else
                s += { (char) (0xE0 | (c >> 12)), (char) (0x80 | ((c >> 6) & 0x3F)), (char) (0x80 | (c & 0x3F)) };
        }
        return s;
    }
}

//==============================================================================
// A growable memory stream that also tells its size, as a host's session stream does.
class Vst3SessionHost::Stream final : public IBStream, public ISizeableStream
{
public:
    Stream() = default;
    explicit Stream (std::vector<std::uint8_t> content) : data (std::move (content)) {}

    // ISizeableStream is matched here because its pointer is a different base of this object;
    // every other iid goes to answer with the IBStream view.
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, ISizeableStream::iid))
        {
            *obj = static_cast<ISizeableStream*> (this);
            return kResultOk;
        }
        return answer<IBStream> (static_cast<IBStream*> (this), iid, obj);
    }
    // Constant counts: each stream lives on the caller's stack for the whole call that receives
    // it.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // Reads are clamped to what remains: with 10 bytes and cursor 8, a request for 4 copies 2,
        // and a cursor past the end copies nothing. The call still returns kResultOk, so a short
        // read shows only in numBytesRead.
        const auto available = (int64) data.size() - cursor;
        const auto n = (int32) std::max<int64> (0, std::min<int64> (numBytes, available));
        if (n > 0)
            std::memcpy (buffer, data.data() + cursor, (size_t) n);
        cursor += n;
        if (numBytesRead != nullptr)
            *numBytesRead = n;
        return kResultOk;
    }

    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        if (numBytes < 0)
            return kInvalidArgument;
        // Writing past the end grows the vector: with size 10 and cursor 12, writing 4 bytes
        // resizes it to 16 and bytes 10 and 11 become zero.
        if ((size_t) (cursor + numBytes) > data.size())
            data.resize ((size_t) (cursor + numBytes));
        std::memcpy (data.data() + cursor, buffer, (size_t) numBytes);
        cursor += numBytes;
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }

    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        // Any mode other than set or current counts from the end. Seeking past the end is allowed;
        // only a negative target is refused.
        const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? cursor : (int64) data.size();
        if (base + pos < 0)
            return kInvalidArgument;
        cursor = base + pos;
        if (result != nullptr)
            *result = cursor;
        return kResultOk;
    }

    tresult PLUGIN_API tell (int64* pos) override
    {
        if (pos == nullptr)
            return kInvalidArgument;
        *pos = cursor;
        return kResultOk;
    }

    tresult PLUGIN_API getStreamSize (int64& size) override
    {
        size = (int64) data.size();
        return kResultOk;
    }

    // The cursor is not moved, so after shrinking, reads past the new size return nothing.
    tresult PLUGIN_API setStreamSize (int64 size) override
    {
        data.resize ((size_t) size);
        return kResultOk;
    }

    // Public so saveState can return the bytes the component wrote.
    std::vector<std::uint8_t> data;

private:
    int64 cursor = 0;
};

//==============================================================================
class Vst3SessionHost::ParameterQueue final : public Vst::IParamValueQueue
{
public:
    explicit ParameterQueue (Vst::ParamID idIn) : id (idIn) {}

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override { return answer<Vst::IParamValueQueue> (this, queried, obj); }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return (int32) points.size(); }

    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override
    {
        if (index < 0 || index >= getPointCount())
            return kResultFalse;
        sampleOffset = points[(size_t) index].first;
        value = points[(size_t) index].second;
        return kResultTrue;
    }

    // Points are appended in call order, with no sorting or merging by offset: two sets before one
    // block give two points at offset 0.
    tresult PLUGIN_API addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index) override
    {
        index = (int32) points.size();
        points.emplace_back (sampleOffset, value);
        return kResultTrue;
    }

    Vst::ParamID id;
    // Each entry is a sample offset and a normalised value; process reads only the last entry of
    // each output queue.
    std::vector<std::pair<int32, double>> points;
};

class Vst3SessionHost::ParameterChanges final : public Vst::IParameterChanges
{
public:
    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override { return answer<Vst::IParameterChanges> (this, queried, obj); }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? queues[(size_t) index].get() : nullptr;
    }

    // Keeps at most one queue per parameter id: a repeated id gets back its existing queue and
    // index, and a new id is appended at the end.
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
    {
        for (size_t i = 0; i < queues.size(); ++i)
        {
            if (queues[i]->id == id)
            {
                index = (int32) i;
                return queues[i].get();
            }
        }
        index = (int32) queues.size();
        queues.push_back (std::make_unique<ParameterQueue> (id));
        return queues.back().get();
    }

    // Owns its queues, so the pointers handed to the plug-in stay valid until this change list is
    // replaced or destroyed.
    std::vector<std::unique_ptr<ParameterQueue>> queues;
};

//==============================================================================
// Stands between the two halves, as a host's proxy does: the plug-in's
// halves cannot reach each other directly and talk through messages.
class Vst3SessionHost::ConnectionProxy final : public Vst::IConnectionPoint
{
public:
    // source is the point of the half this proxy stands for; destination is the other half's
    // point.
    explicit ConnectionProxy (Vst::IConnectionPoint* sourceIn) : source (sourceIn) {}

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override { return answer<Vst::IConnectionPoint> (this, queried, obj); }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    // The proxy registers itself as the source's peer, so whatever the source sends arrives at
    // notify here and is passed on to other.
    tresult PLUGIN_API connect (Vst::IConnectionPoint* other) override
    {
        destination = other;
        return source->connect (this);
    }

    tresult PLUGIN_API disconnect (Vst::IConnectionPoint*) override
    {
        destination = nullptr;
        return source->disconnect (this);
    }

    // A message arriving before connect or after disconnect is dropped with kResultFalse.
    tresult PLUGIN_API notify (Vst::IMessage* message) override
    {
        return destination != nullptr ? destination->notify (message) : kResultFalse;
    }

    Vst::IConnectionPoint* source;
    Vst::IConnectionPoint* destination = nullptr;
};

class Vst3SessionHost::ComponentHandler final : public Vst::IComponentHandler
{
public:
    explicit ComponentHandler (Vst3SessionHost& ownerIn) : owner (ownerIn) {}

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override { return answer<Vst::IComponentHandler> (this, queried, obj); }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }

    // A controller edit is mapped from its id to the host's index and then follows a host set:
    // into the shadow, marked pending, and into the next block's input changes. Ids not in ids are
    // refused.
    tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue value) override
    {
        const auto it = std::find (owner.ids.begin(), owner.ids.end(), id);
        if (it == owner.ids.end())
            return kInvalidArgument;
        owner.setParameter ((int) (it - owner.ids.begin()), value);
        return kResultOk;
    }

    // Only the parameter-values flag is acted on, by reloading the shadow from the controller;
    // other flags are acknowledged with no action, and pending flags are left as they are.
    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        if ((flags & Vst::kParamValuesChanged) != 0)
            owner.readShadowFromController();
        return kResultOk;
    }

private:
    Vst3SessionHost& owner;
};

//==============================================================================
Vst3SessionHost::Vst3SessionHost (IPluginFactory& factory)
{
    // One host application object for the whole program, as a host has: the
    // framework's VST3 client keeps one reference to it that it never gives back.
    static auto* const application = new Vst::HostApplication();
    hostContext = application;

    // Classes are scanned in factory order and the first whose category matches the audio-effect
    // category is used; later matches are ignored.
    TUID componentClass {};
    bool found = false;
    for (int32 i = 0; i < factory.countClasses() && ! found; ++i)
    {
        PClassInfo info;
        if (factory.getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
        {
            std::memcpy (componentClass, info.cid, sizeof (TUID));
            found = true;
        }
    }
    // Each failure sets error and returns, leaving the later members null; the destructor checks
    // every pointer, so it undoes only what was created before the failure.
    if (! found)
    {
        error = "no audio module class";
        return;
    }

    void* object = nullptr;
    if (factory.createInstance (componentClass, Vst::IComponent::iid, &object) != kResultOk || object == nullptr)
    {
        error = "component not created";
        return;
    }
    component = static_cast<Vst::IComponent*> (object);
    if (component->initialize (hostContext) != kResultOk)
    {
        error = "component initialize failed";
        return;
    }

    TUID controllerClass {};
    object = nullptr;
    if (component->getControllerClassId (controllerClass) != kResultOk
        || factory.createInstance (controllerClass, Vst::IEditController::iid, &object) != kResultOk
        || object == nullptr)
    {
        error = "edit controller not created";
        return;
    }
    controller = static_cast<Vst::IEditController*> (object);
    if (controller->initialize (hostContext) != kResultOk)
    {
        error = "edit controller initialize failed";
        return;
    }

    // The handler is installed before any parameter is listed; until ids is filled, performEdit
    // refuses every id and readShadowFromController does nothing.
    handler = std::make_unique<ComponentHandler> (*this);
    controller->setComponentHandler (handler.get());

    processor = queryFrom<Vst::IAudioProcessor> (component);
    if (processor == nullptr)
    {
        error = "no audio processor interface";
        return;
    }

    auto* componentPoint = queryFrom<Vst::IConnectionPoint> (component);
    auto* controllerPoint = queryFrom<Vst::IConnectionPoint> (controller);
    if (componentPoint == nullptr || controllerPoint == nullptr)
    {
        error = "no connection points";
        return;
    }
    // componentSide forwards component messages to the controller and controllerSide forwards the
    // other way; each proxy's connect also connects its source back to that proxy.
    componentSide = std::make_unique<ConnectionProxy> (componentPoint);
    controllerSide = std::make_unique<ConnectionProxy> (controllerPoint);
    const bool joined = componentSide->connect (controllerPoint) == kResultOk
                     && controllerSide->connect (componentPoint) == kResultOk;
    // The references queryFrom added are dropped at once; the proxies keep only the bare pointers.
    componentPoint->release();
    controllerPoint->release();
    if (! joined)
    {
        error = "connect failed";
        return;
    }

    // Only parameters whose info is returned are kept, so ids can be shorter than the controller's
    // count. Every host index means an index into ids, and shadow and controllerUpdatePending are
    // sized to match.
    for (int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        if (controller->getParameterInfo (i, info) == kResultOk)
            ids.push_back (info.id);
    }
    shadow.assign (ids.size(), 0.0);
    controllerUpdatePending.assign (ids.size(), false);
    inputChanges = std::make_unique<ParameterChanges>();

    // The controller learns the component's current state.
    Stream state;
    // getState leaves the cursor at the end of what it wrote, so rewinding lets the controller
    // read the same bytes from the start; the shadow then takes the values the controller now
    // holds.
    if (component->getState (&state) != kResultOk)
    {
        error = "getState failed";
        return;
    }
    state.seek (0, IBStream::kIBSeekSet, nullptr);
    controller->setComponentState (&state);
    readShadowFromController();
}

Vst3SessionHost::~Vst3SessionHost()
{
    // Teardown runs setup in reverse: stop processing, disconnect both proxies, detach the handler
    // and terminate the controller, release the extra processor reference, terminate and release
    // the component, and release the controller last.
    if (active)
        deactivate();

    if (componentSide != nullptr && componentSide->destination != nullptr)
        componentSide->disconnect (componentSide->destination);
    if (controllerSide != nullptr && controllerSide->destination != nullptr)
        controllerSide->disconnect (controllerSide->destination);

    if (controller != nullptr)
    {
        controller->setComponentHandler (nullptr);
        controller->terminate();
    }
    if (processor != nullptr)
        processor->release();
    if (component != nullptr)
    {
        component->terminate();
        component->release();
    }
    if (controller != nullptr)
        controller->release();
}

// index goes straight to getParameterInfo as the controller's own parameter index.
std::string Vst3SessionHost::parameterTitle (int index) const
{
    Vst::ParameterInfo info {};
    if (controller->getParameterInfo (index, info) != kResultOk)
        return {};
    return toUtf8 (info.title);
}

// rate and block are stored before any step can fail, because process sizes its buffers and
// computes its sine from them.
bool Vst3SessionHost::activate (double sampleRate, int blockSize)
{
    rate = sampleRate;
    block = blockSize;

    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, sampleRate };
    if (processor->setupProcessing (setup) != kResultOk)
        return false;

    // Only the first audio input and output bus are switched on, and both must accept stereo,
    // matching the one two-channel bus each way that process supplies.
    component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);

    Vst::SpeakerArrangement in = Vst::SpeakerArr::kStereo, out = Vst::SpeakerArr::kStereo;
    if (processor->setBusArrangements (&in, 1, &out, 1) != kResultTrue)
        return false;

    if (component->setActive (true) != kResultOk)
        return false;
    processor->setProcessing (true);
    active = true;
    return true;
}

void Vst3SessionHost::deactivate()
{
    processor->setProcessing (false);
    component->setActive (false);
    active = false;
}

// The value reaches the shadow at once, the controller only on the next getParameter for this
// index, and the processor in the next processed block as a point at offset 0.
void Vst3SessionHost::setParameter (int index, double normalised)
{
    shadow[(size_t) index] = normalised;
    controllerUpdatePending[(size_t) index] = true;

    int32 queueIndex = 0, pointIndex = 0;
    if (auto* queue = inputChanges->addParameterData (ids[(size_t) index], queueIndex))
        queue->addPoint (0, normalised, pointIndex);
}

// A pending value is sent with setParamNormalized once and the flag is cleared; the result is the
// shadow, not what the controller reports back, which controllerValue reads instead.
double Vst3SessionHost::getParameter (int index)
{
    if (controllerUpdatePending[(size_t) index])
    {
        controllerUpdatePending[(size_t) index] = false;
        controller->setParamNormalized (ids[(size_t) index], shadow[(size_t) index]);
    }
    return shadow[(size_t) index];
}

double Vst3SessionHost::controllerValue (int index)
{
    return controller->getParamNormalized (ids[(size_t) index]);
}

void Vst3SessionHost::readShadowFromController()
{
    for (size_t i = 0; i < ids.size(); ++i)
        shadow[i] = controller->getParamNormalized (ids[i]);
}

// For each block: fill both channels with the same sine, process with the current input changes,
// start an empty change list so a host set reaches only the first block after it, advance
// samplePosition, fold output changes into the shadow and append the output interleaved left,
// right.
std::vector<float> Vst3SessionHost::process (int blocks, bool transportRolling)
{
    std::vector<float> interleaved;
    // Cleared once per call but filled by every block in it, so one id can appear once per block.
    outputChanges.clear();

    std::vector<float> left ((size_t) block), right ((size_t) block);
    float* inChannels[] = { left.data(), right.data() };
    std::vector<float> outLeft ((size_t) block), outRight ((size_t) block);
    float* outChannels[] = { outLeft.data(), outRight.data() };

    for (int b = 0; b < blocks; ++b)
    {
        // 10^(-6/20) is about 0.501, a sine 6 dB below full scale.
        const double amplitude = std::pow (10.0, -6.0 / 20.0);
        for (int n = 0; n < block; ++n)
        {
            // The phase runs on across blocks and calls because t counts from samplePosition; at
            // 48000 Hz one 1000 Hz period is 48 samples.
            const auto t = (double) (samplePosition + n);
            left[(size_t) n] = right[(size_t) n] = (float) (amplitude * std::sin (2.0 * M_PI * 1000.0 * t / rate));
        }

        Vst::AudioBusBuffers input {}, output {};
        input.numChannels = output.numChannels = 2;
        input.channelBuffers32 = inChannels;
        output.channelBuffers32 = outChannels;

        Vst::ProcessContext context {};
        context.state = transportRolling ? Vst::ProcessContext::kPlaying : 0;
        context.sampleRate = rate;
        context.projectTimeSamples = samplePosition;

        // A fresh output list per block, so only this block's reports are read below.
        ParameterChanges produced;

        Vst::ProcessData data {};
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = block;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &input;
        data.outputs = &output;
        data.inputParameterChanges = inputChanges.get();
        data.outputParameterChanges = &produced;
        data.processContext = &context;

        processor->process (data);
        inputChanges = std::make_unique<ParameterChanges>();
        samplePosition += block;

        for (auto& queue : produced.queues)
        {
            if (queue->points.empty())
                continue;
            // Only the last point of each queue counts; it goes to the shadow and is marked
            // pending for the controller, but is not queued back to the processor.
            const double value = queue->points.back().second;
            outputChanges.emplace_back (queue->id, value);

            const auto it = std::find (ids.begin(), ids.end(), queue->id);
            if (it != ids.end())
            {
                shadow[(size_t) (it - ids.begin())] = value;
                controllerUpdatePending[(size_t) (it - ids.begin())] = true;
            }
        }

        for (int n = 0; n < block; ++n)
        {
            interleaved.push_back (outLeft[(size_t) n]);
            interleaved.push_back (outRight[(size_t) n]);
        }
    }
    return interleaved;
}

// A failing getState gives an empty vector, the same result as an empty state.
std::vector<std::uint8_t> Vst3SessionHost::saveState()
{
    Stream stream;
    if (component->getState (&stream) != kResultOk)
        return {};
    return stream.data;
}

// The same bytes feed both halves, and the stream is rewound after the component reads so the
// controller starts at byte 0. A controller failure returns false after the component has already
// taken the state.
bool Vst3SessionHost::restoreState (const std::vector<std::uint8_t>& state)
{
    Stream stream (state);
    if (component->setState (&stream) != kResultOk)
        return false;
    stream.seek (0, IBStream::kIBSeekSet, nullptr);
    if (controller->setComponentState (&stream) != kResultOk)
        return false;
    readShadowFromController();
    return true;
}

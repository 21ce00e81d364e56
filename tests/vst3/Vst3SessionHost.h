// A small VST3 host that drives one instance of the built module through the
// SDK interfaces in the order in which Ardour 7 does it: component and edit
// controller created and initialised, joined through connection proxies, the
// controller synchronised from the component's state, then processing set up
// and activated, and a saved session's state restored. Like Ardour, it keeps
// a shadow of every parameter's normalised value: values the host sets go
// into the next block's input changes, values the plug-in reports in a
// block's output changes go into the shadow, and reading a parameter first
// hands any pending shadow value to the edit controller.
#pragma once

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Vst3SessionHost
{
public:
    // Creates and joins both halves and synchronises the controller; any
    // failure leaves isReady() false and a reason in failure().
    explicit Vst3SessionHost (Steinberg::IPluginFactory& factory);
    ~Vst3SessionHost();

    Vst3SessionHost (const Vst3SessionHost&) = delete;
    Vst3SessionHost& operator= (const Vst3SessionHost&) = delete;

    bool isReady() const { return failure().empty(); }
    const std::string& failure() const { return error; }

    int parameterCount() const { return (int) ids.size(); }
    Steinberg::Vst::ParamID parameterId (int index) const { return ids[(size_t) index]; }
    std::string parameterTitle (int index) const;

    // setupProcessing, both buses on, setActive (true), setProcessing (true).
    bool activate (double sampleRate, int blockSize);
    // setProcessing (false), setActive (false).
    void deactivate();

    // The host sets a value: into the shadow and into the next block's input changes.
    void setParameter (int index, double normalised);
    // The host reads a value: a pending shadow value goes to the controller first.
    double getParameter (int index);
    // What the edit controller itself holds.
    double controllerValue (int index);

    // Runs blocks of a stereo test signal. Output parameter changes of each
    // block update the shadow and are kept in lastOutputChanges().
    std::vector<float> process (int blocks, bool transportRolling = false);
    const std::vector<std::pair<Steinberg::Vst::ParamID, double>>& lastOutputChanges() const { return outputChanges; }

    // The component's state, as a session saves it.
    std::vector<std::uint8_t> saveState();
    // The session's restore: component setState, controller setComponentState,
    // then the shadow is read back from the controller.
    bool restoreState (const std::vector<std::uint8_t>& state);

private:
    class Stream;
    class ParameterQueue;
    class ParameterChanges;
    class ConnectionProxy;
    class ComponentHandler;

    void readShadowFromController();

    std::string error;
    Steinberg::FUnknown* hostContext = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    std::unique_ptr<ConnectionProxy> componentSide;
    std::unique_ptr<ConnectionProxy> controllerSide;
    std::unique_ptr<ComponentHandler> handler;
    std::unique_ptr<ParameterChanges> inputChanges;

    std::vector<Steinberg::Vst::ParamID> ids;
    std::vector<double> shadow;
    std::vector<bool> controllerUpdatePending;
    std::vector<std::pair<Steinberg::Vst::ParamID, double>> outputChanges;

    bool active = false;
    int block = 512;
    double rate = 48000.0;
    std::int64_t samplePosition = 0;
};

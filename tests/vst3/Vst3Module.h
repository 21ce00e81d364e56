#pragma once

#include "pluginterfaces/base/ipluginbase.h"

#include <array>
#include <cstdint>
#include <string>

// The built VST3 bundle's library, opened the way a host opens it: dlopen,
// ModuleEntry, then the factory from GetPluginFactory. Closed in reverse.
class Vst3Module
{
public:
    using ClassId = std::array<std::uint8_t, 16>;

    explicit Vst3Module (const char* libraryPath);
    ~Vst3Module();

    Vst3Module (const Vst3Module&) = delete;
    Vst3Module& operator= (const Vst3Module&) = delete;

    bool isOpen() const                        { return factory != nullptr; }
    const std::string& getError() const        { return error; }
    Steinberg::IPluginFactory* getFactory()    { return factory; }

    // A new reference to a factory from the entry point.
    Steinberg::IPluginFactory* callGetPluginFactory();

    // An object of class id with the interface iid, or nullptr.
    template <typename Interface>
    Interface* create (const ClassId& id, const Steinberg::TUID iid)
    {
        return static_cast<Interface*> (createRaw (id, iid));
    }

    // The class ID of the factory's class at index, as stored.
    ClassId classId (int index);

private:
    void* createRaw (const ClassId& id, const Steinberg::TUID iid);

    void* library = nullptr;
    bool entered = false;
    Steinberg::IPluginFactory* factory = nullptr;
    std::string error;
};

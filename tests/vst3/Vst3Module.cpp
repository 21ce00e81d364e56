/*
 * Loads a VST3 library with dlopen and calls its exports as a host does. The constructor runs
 * ModuleEntry and keeps one factory from GetPluginFactory, recording the first failure in error.
 * classId and createRaw go through that factory.
 */
#include "Vst3Module.h"

#include <dlfcn.h>

#include <cstring>

using namespace Steinberg;

Vst3Module::Vst3Module (const char* libraryPath)
{
    library = dlopen (libraryPath, RTLD_NOW | RTLD_LOCAL);

    if (library == nullptr)
    {
        error = dlerror();
        return;
    }

    using EntryProc = bool (*) (void*);

    if (auto entry = reinterpret_cast<EntryProc> (dlsym (library, "ModuleEntry")); entry == nullptr || ! entry (library))
    {
        error = "ModuleEntry missing or failed";
        return;
    }

    entered = true;
    factory = callGetPluginFactory();

    if (factory == nullptr)
        error = "GetPluginFactory missing or returned nothing";
}

// The factory is released before ModuleExit and dlclose, because its code lives in the library
// being unloaded. ModuleExit runs only if ModuleEntry succeeded.
Vst3Module::~Vst3Module()
{
    if (factory != nullptr)
        factory->release();

    if (entered)
        if (auto exitProc = reinterpret_cast<bool (*)()> (dlsym (library, "ModuleExit")))
            exitProc();

    if (library != nullptr)
        dlclose (library);
}

IPluginFactory* Vst3Module::callGetPluginFactory()
{
    auto getFactory = reinterpret_cast<GetFactoryProc> (dlsym (library, "GetPluginFactory"));
    return getFactory != nullptr ? getFactory() : nullptr;
}

void* Vst3Module::createRaw (const ClassId& id, const TUID iid)
{
    TUID cid;
    std::memcpy (cid, id.data(), 16);
    void* object = nullptr;

    if (factory->createInstance (cid, iid, &object) != kResultOk)
        return nullptr;

    return object;
}

Vst3Module::ClassId Vst3Module::classId (int index)
{
    // Stays zero-filled when getClassInfo fails for this index.
    ClassId id {};
    PClassInfo info;

    if (factory->getClassInfo (index, &info) == kResultOk)
        std::memcpy (id.data(), info.cid, 16);

    return id;
}

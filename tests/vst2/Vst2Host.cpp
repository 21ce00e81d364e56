#include "Vst2Host.h"

#include "Vst2Effect.h"

#include <dlfcn.h>

namespace
{
    std::string& lastLoadError()
    {
        static std::string text;
        return text;
    }
}

Vst2Host::Vst2Host (EntryPoint e) : entry (e) {}

Vst2Host* Vst2Host::get()
{
    // Loaded once and kept for the life of the process, as hosts usually do:
    // the plug-in's framework keeps threads and singletons while it is loaded.
    static Vst2Host* const host = []() -> Vst2Host*
    {
        auto* handle = dlopen (HALVOREK_VST2_PLUGIN_FILE, RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
        {
            const char* why = dlerror();
            lastLoadError() = why != nullptr ? why : "dlopen failed";
            return nullptr;
        }

        auto* symbol = dlsym (handle, "VSTPluginMain");

        if (symbol == nullptr)
        {
            lastLoadError() = "no VSTPluginMain in " HALVOREK_VST2_PLUGIN_FILE;
            return nullptr;
        }

        return new Vst2Host (reinterpret_cast<EntryPoint> (symbol));
    }();

    return host;
}

std::string Vst2Host::loadError()
{
    return lastLoadError();
}

std::unique_ptr<Vst2Effect> Vst2Host::createEffect()
{
    using Callback = std::intptr_t (*) (void*, std::int32_t, std::int32_t, std::intptr_t, void*, float);
    Callback cb = &Vst2Host::callback;

    if (auto* record = entry (reinterpret_cast<void*> (cb)))
        return std::make_unique<Vst2Effect> (record);

    return nullptr;
}

std::vector<std::int32_t> Vst2Host::opcodesSeen() const
{
    const std::lock_guard<std::mutex> lock (logLock);
    return opcodes;
}

std::intptr_t Vst2Host::callback (void*, std::int32_t opcode, std::int32_t, std::intptr_t, void*, float)
{
    // Called on the plug-in's own message thread as well as on ours.
    if (auto* host = get())
    {
        const std::lock_guard<std::mutex> lock (host->logLock);
        host->opcodes.push_back (opcode);
    }

    switch (opcode)
    {
        case hostVersion:                return hostVersionAnswer;
        case hostGetCurrentProcessLevel: return processLevelRealtime;
        case hostGetTime:                return 0; // no transport
        default:                         return 0;
    }
}

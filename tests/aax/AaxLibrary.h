#pragma once

#include "RecordingHost.h"

#include <acfbaseapi.h>

#include <dlfcn.h>

#include <stdexcept>
#include <string>

// The built AAX library, loaded once for the whole test run and never unloaded.
class AaxLibrary
{
public:
    using GetSDKVersionProc = ACFRESULT (*) (acfUInt64*);

    static AaxLibrary& get()
    {
        static AaxLibrary library;
        return library;
    }

    void* symbol (const char* name) const { return dlsym (handle, name); }

    template <typename Function>
    Function function (const char* name) const
    {
        auto* address = symbol (name);

        if (address == nullptr)
            throw std::runtime_error (std::string ("missing export ") + name);

        return reinterpret_cast<Function> (address);
    }

    // Registers the plug-in with host the way a host does on a scan: starts
    // the library with it (so that the kit traces to it), registers, shuts
    // the library down again. A null host registers without any host.
    ACFRESULT registerPlugin (RecordingHost* host, IACFPluginDefinition** definition) const
    {
        auto* unknown = host != nullptr ? host->unknown() : nullptr;
        function<ACFSTARTUPTYPE> ("ACFStartup") (unknown);
        const auto result = function<ACFREGISTERPLUGINTYPE> ("ACFRegisterPlugin") (unknown, definition);
        function<ACFSHUTDOWNTYPE> ("ACFShutdown") (unknown);
        return result;
    }

private:
    AaxLibrary()
        : handle (dlopen (HALVOREK_AAX_LIBRARY, RTLD_NOW | RTLD_LOCAL))
    {
        if (handle == nullptr)
            throw std::runtime_error (std::string ("cannot load the AAX library: ") + dlerror());
    }

    void* handle;
};

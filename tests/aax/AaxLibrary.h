#pragma once

#include "AAX_Exports.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

// The built AAX library, loaded once for the whole test run and never unloaded.
class AaxLibrary
{
public:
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

    std::int32_t registerPlugin (AAX_IHost* host, AAX_IPlugInDefinition** definition) const
    {
        return function<ACFRegisterPluginProc> ("ACFRegisterPlugin") (host, definition);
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

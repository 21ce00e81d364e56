// The library's entry points, as a host calls them.
#pragma once

#include <cstdint>

class AAX_IHost;
class AAX_IPlugInDefinition;

#if defined (__GNUC__)
 #define AAX_EXPORT __attribute__ ((visibility ("default")))
#else
 #define AAX_EXPORT
#endif

extern "C"
{
    // Describes the plug-in into the host's collection; *definition receives
    // the host's plug-in definition. Returns an AAX result, or
    // ACF_E_UNEXPECTED if anything escapes the registration.
    AAX_EXPORT std::int32_t ACFRegisterPlugin (AAX_IHost* host, AAX_IPlugInDefinition** definition);

    AAX_EXPORT std::int32_t ACFStartup (AAX_IHost* host);
    AAX_EXPORT std::int32_t ACFShutdown (AAX_IHost* host);

    // ACF_OK when no effect-parameters or GUI object of the library is alive, else ACF_FALSE.
    AAX_EXPORT std::int32_t ACFCanUnloadNow (AAX_IHost* host);

    // This library creates its objects only through the procedures that the
    // description registers: no class factory, no further components.
    AAX_EXPORT std::int32_t ACFGetClassFactory (AAX_IHost* host, const void* classID,
                                                const void* interfaceID, void** factory);
    AAX_EXPORT std::int32_t ACFRegisterComponent (AAX_IHost* host, std::uint32_t index, void** component);

    AAX_EXPORT std::int32_t ACFGetSDKVersion (std::uint64_t* version);
}

using ACFRegisterPluginProc = std::int32_t (*) (AAX_IHost*, AAX_IPlugInDefinition**);
using ACFHostProc = std::int32_t (*) (AAX_IHost*);
using ACFGetSDKVersionProc = std::int32_t (*) (std::uint64_t*);

// Version of this stand-in's interfaces, reported by ACFGetSDKVersion.
constexpr std::uint64_t AAX_StandInInterfaceVersion = 0x0001000000000000ull;

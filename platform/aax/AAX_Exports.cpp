/*
 * The C entry points a host calls on the library. Registration goes to AAXRegisterPlugin behind a
 * catch-all. Unloading is allowed only while AAX_LiveObjects counts zero objects. The
 * class-factory and component queries null their out pointer and decline.
 */
#include "AAX_Exports.h"

#include "AAX.h"
#include "AAX_LiveObjects.h"
#include "AAX_Register.h"

std::int32_t ACFRegisterPlugin (AAX_IHost* host, AAX_IPlugInDefinition** definition)
{
    // The catch-all keeps any exception from crossing the C boundary into the host.
    try
    {
        return AAXRegisterPlugin (host, definition);
    }
    catch (...)
    {
        return ACF_E_UNEXPECTED;
    }
}

std::int32_t ACFStartup (AAX_IHost*)
{
    return ACF_OK;
}

std::int32_t ACFShutdown (AAX_IHost*)
{
    return ACF_OK;
}

std::int32_t ACFCanUnloadNow (AAX_IHost*)
{
    // The count rises and falls in the effect-parameters and GUI constructors and destructors.
    return AAX_LiveObjects::count() == 0 ? ACF_OK : ACF_FALSE;
}

std::int32_t ACFGetClassFactory (AAX_IHost*, const void*, const void*, void** factory)
{
    if (factory != nullptr)
        *factory = nullptr;

    return ACF_E_NOINTERFACE;
}

std::int32_t ACFRegisterComponent (AAX_IHost*, std::uint32_t, void** component)
{
    if (component != nullptr)
        *component = nullptr;

    return ACF_E_NOTIMPL;
}

std::int32_t ACFGetSDKVersion (std::uint64_t* version)
{
    if (version == nullptr)
        return ACF_E_UNEXPECTED;

    *version = AAX_StandInInterfaceVersion;
    return ACF_OK;
}

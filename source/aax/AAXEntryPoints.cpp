// The kit's entry functions behind the library's ACF exports. The kit has its
// own; a static link takes these in their place, so that the registration
// can refuse what the framework's description lets through: a host without
// an effect descriptor or without a slot for the plug-in definition, and a
// collection call that failed.

#include "FirstFailureCollection.h"

#include <AAX_Assert.h>
#include <AAX_CHostServices.h>
#include <AAX_Exception.h>
#include <AAX_ICollection.h>
#include <AAX_Init.h>
#include <AAX_UIDs.h>
#include <AAX_VCollection.h>
#include <AAX_Version.h>
#include <CACFUnknown.h>
#include <acfbaseapi.h>

#include <exception>

// The framework's description.
AAX_Result GetEffectDescriptions (AAX_ICollection* collection);

namespace
{
    void traceCaught (const char* what)
    {
        AAX_TRACE_RELEASE (kAAX_Trace_Priority_High, "AAXRegisterPlugin exception caught: %s", what);
    }
}

AAX_Result AAXRegisterPlugin (IACFUnknown* host, IACFPluginDefinition** definition)
{
    if (definition == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    AAX_Result result = AAX_SUCCESS;

    try
    {
        AAX_VCollection kitCollection (host);
        FirstFailureCollection collection (kitCollection);

        // A failing result throws here, with its name in the error's text.
        AAX_CheckedResult checked (GetEffectDescriptions (&collection));
        checked = collection.firstFailure();

        auto* hostCollection = kitCollection.GetIUnknown();

        if (hostCollection == nullptr
            || hostCollection->QueryInterface (IID_IACFPluginDefinition, reinterpret_cast<void**> (definition)) != ACF_OK)
            checked = AAX_ERROR_NULL_OBJECT;
    }
    catch (const AAX::Exception::ResultError& error)
    {
        result = error.Result();
        traceCaught (error.What().c_str());
    }
    catch (const AAX::Exception::Any& error)
    {
        result = AAX_ERROR_UNKNOWN_EXCEPTION;
        traceCaught (error.What().c_str());
    }
    catch (const std::exception& error)
    {
        result = AAX_ERROR_UNKNOWN_EXCEPTION;
        traceCaught (error.what());
    }
    catch (...)
    {
        result = AAX_ERROR_UNKNOWN_EXCEPTION;
        traceCaught ("unknown");
    }

    return result;
}

AAX_Result AAXRegisterComponent (IACFUnknown*, acfUInt32, IACFComponentDefinition**)
{
    return AAX_SUCCESS;
}

AAX_Result AAXGetClassFactory (IACFUnknown*, const acfCLSID&, const acfIID&, void**)
{
    return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAXCanUnloadNow (IACFUnknown*)
{
    // Zero live objects reads as success.
    return static_cast<AAX_Result> (CACFUnknown::GetActiveObjectCount());
}

AAX_Result AAXStartup (IACFUnknown* host)
{
    AAX_CHostServices::Set (host);
    return AAX_SUCCESS;
}

AAX_Result AAXShutdown (IACFUnknown*)
{
    AAX_CHostServices::Set (nullptr);
    return AAX_SUCCESS;
}

AAX_Result AAXGetSDKVersion (acfUInt64* version)
{
    if (version == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;

    *version = (static_cast<acfUInt64> (AAX_SDK_VERSION) << 32) + static_cast<acfUInt64> (AAX_SDK_CURRENT_REVISION);
    return AAX_SUCCESS;
}

/*
 * Runs the plug-in's description against the host's collection, then hands the host its
 * definition. Each failure becomes a traced result code.
 */
#include "AAX_Register.h"

#include "AAX_ResultError.h"
#include "AAX_Trace.h"
#include "AAX_VCollection.h"

#include <exception>

AAX_Result AAXRegisterPlugin (AAX_IHost* host, AAX_IPlugInDefinition** definition)
{
    // The scope is created outside the try, so trace lines from the catch handlers still reach
    // this host. The previous trace target returns when the call ends.
    const AAX_ScopedTraceHost traceToHost (host);

    try
    {
        AAX_VCollection collection (host);
        AAX_ResultError::Check (GetEffectDescriptions (&collection));
        // This runs only after the description succeeded, because any failure there has already
        // thrown.
        AAX_ResultError::Check (collection.HandPlugInDefinition (definition));
        return AAX_SUCCESS;
    }
    catch (const AAX_ResultError& e)
    {
        AAX_Trace ("AAXRegisterPlugin exception caught: %s", e.what());
        return e.Result();
    }
    catch (const std::exception& e)
    {
        AAX_Trace ("AAXRegisterPlugin exception caught: %s", e.what());
        return AAX_ERROR_UNKNOWN_EXCEPTION;
    }
    catch (...)
    {
        AAX_Trace ("AAXRegisterPlugin exception caught: unknown");
        return AAX_ERROR_UNKNOWN_EXCEPTION;
    }
}

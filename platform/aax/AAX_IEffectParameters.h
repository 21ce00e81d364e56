#pragma once

#include "AAX.h"
#include "AAX_LiveObjects.h"

class AAX_IController;

// The per-instance object that procedure kAAX_ProcPtrID_Create_EffectParameters
// creates. The host deletes it.
class AAX_IEffectParameters
{
public:
    AAX_IEffectParameters() noexcept          { AAX_LiveObjects::add(); }
    virtual ~AAX_IEffectParameters()          { AAX_LiveObjects::remove(); }

    AAX_IEffectParameters (const AAX_IEffectParameters&) = delete;
    AAX_IEffectParameters& operator= (const AAX_IEffectParameters&) = delete;

    // controller may be null; it must outlive the object.
    virtual AAX_Result Initialize (AAX_IController* controller) = 0;
    virtual AAX_Result Uninitialize() = 0;

    // Fills a private-data block of the algorithm context that the host has
    // allocated with the size the description declared.
    virtual AAX_Result ResetFieldData (AAX_CFieldIndex field, void* data, std::uint32_t dataSize) const = 0;
};

using AAX_CreateEffectParametersProc = AAX_IEffectParameters* (*) ();

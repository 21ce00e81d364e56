#pragma once

#include "AAX.h"
#include "AAX_LiveObjects.h"

class AAX_IEffectParameters;

// The per-instance editor object that procedure kAAX_ProcPtrID_Create_EffectGUI
// creates. The host deletes it before the instance's effect parameters.
class AAX_IEffectGUI
{
public:
    AAX_IEffectGUI() noexcept         { AAX_LiveObjects::add(); }
    virtual ~AAX_IEffectGUI()         { AAX_LiveObjects::remove(); }

    AAX_IEffectGUI (const AAX_IEffectGUI&) = delete;
    AAX_IEffectGUI& operator= (const AAX_IEffectGUI&) = delete;

    // Binds the GUI to an instance created through the same library and builds the view.
    virtual AAX_Result Initialize (AAX_IEffectParameters* parameters) = 0;
    virtual AAX_Result Uninitialize() = 0;

    // Puts the view into a native parent window; null takes it out again.
    virtual AAX_Result SetViewContainer (void* nativeParent) = 0;
    virtual AAX_Result GetViewSize (float* width, float* height) const = 0;
};

using AAX_CreateEffectGUIProc = AAX_IEffectGUI* (*) ();

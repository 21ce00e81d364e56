#pragma once

#include "AcfObject.h"

#include <AAX.h>
#include <AAX_GUITypes.h>
#include <AAX_IACFViewContainer.h>
#include <AAX_UIDs.h>

// The host's window for a plug-in view. The kit names no window type for
// Linux, so the type is left at none and the pointer is an X11 window.
class TestViewContainer final : public AAX_IACFViewContainer
{
public:
    explicit TestViewContainer (void* nativeWindowIn) : nativeWindow (nativeWindowIn) {}
    virtual ~TestViewContainer() = default;

    IACFUnknown* unknown() noexcept { return this; }

    ACFRESULT ACFMETHODCALLTYPE QueryInterface (const acfIID& iid, void** out) override
    {
        if (sameUid (iid, IID_IACFUnknown) || sameUid (iid, IID_IAAXViewContainerV1))
            return handOut (static_cast<AAX_IACFViewContainer*> (this), out);

        return refuse (out);
    }

    acfUInt32 ACFMETHODCALLTYPE AddRef() override  { return ++references; }
    acfUInt32 ACFMETHODCALLTYPE Release() override { return --references; }

    int32_t GetType() override                                   { return AAX_eViewContainer_Type_NULL; }
    void* GetPtr() override                                      { return nativeWindow; }
    AAX_Result GetModifiers (uint32_t* modifiers) override       { *modifiers = 0; return AAX_SUCCESS; }
    AAX_Result SetViewSize (AAX_Point&) override                 { return AAX_SUCCESS; }

    AAX_Result HandleParameterMouseDown (AAX_CParamID, uint32_t) override  { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result HandleParameterMouseDrag (AAX_CParamID, uint32_t) override  { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result HandleParameterMouseUp (AAX_CParamID, uint32_t) override    { return AAX_ERROR_UNIMPLEMENTED; }

private:
    void* nativeWindow;
    acfUInt32 references = 0;
};

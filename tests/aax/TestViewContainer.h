/*
 * Hands a plug-in view the native window pointer and container type chosen at construction, and
 * reports no modifier keys. It records the last size the view asks for without resizing anything,
 * and answers parameter mouse gestures as unimplemented.
 */
#pragma once

#include "AcfObject.h"

#include <AAX.h>
#include <AAX_GUITypes.h>
#include <AAX_IACFViewContainer.h>
#include <AAX_UIDs.h>

// The host's window for a plug-in view: an X11 window, handed out under the
// container type the host chooses (the kit names none for Linux).
class TestViewContainer final : public AAX_IACFViewContainer
{
public:
    // The window is not owned and must outlive the container.
    TestViewContainer (void* nativeWindowIn, AAX_EViewContainer_Type typeIn)
        : nativeWindow (nativeWindowIn), type (typeIn)
    {
    }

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

    // The stored enum is returned as the int32_t that the interface uses.
    int32_t GetType() override                                   { return type; }
    void* GetPtr() override                                      { return nativeWindow; }
    // Always zero: no key is ever reported as held.
    AAX_Result GetModifiers (uint32_t* modifiers) override       { *modifiers = 0; return AAX_SUCCESS; }
    // Only stored in requestedSize; the native window keeps its size.
    AAX_Result SetViewSize (AAX_Point& size) override            { requestedSize = size; return AAX_SUCCESS; }

    // All three gestures return an error to the view.
    AAX_Result HandleParameterMouseDown (AAX_CParamID, uint32_t) override  { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result HandleParameterMouseDrag (AAX_CParamID, uint32_t) override  { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result HandleParameterMouseUp (AAX_CParamID, uint32_t) override    { return AAX_ERROR_UNIMPLEMENTED; }

    // The size the view last asked its container for.
    AAX_Point requestedSize { 0.0f, 0.0f };

private:
    void* nativeWindow;
    AAX_EViewContainer_Type type;
    acfUInt32 references = 0;
};

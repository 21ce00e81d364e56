/*
 * Records the effect descriptor the plug-in fills during registration, logging each call to the
 * shared CallLog and answering AAX_SUCCESS. Components given by interface pointer are resolved
 * through findComponent and kept in order. Procedure pointers are kept by ID, so later code can
 * reach the process procedure and creation procedures the plug-in registered.
 */
#pragma once

#include "AcfObject.h"
#include "CallLog.h"
#include "RecordingComponent.h"

#include <AAX_IACFEffectDescriptor.h>
#include <AAX_UIDs.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// The effect descriptor that the host makes for the plug-in.
class RecordingEffect final : public AAX_IACFEffectDescriptor
{
public:
    // findComponent names the host's component descriptor behind an interface pointer.
    RecordingEffect (CallLog& logIn, std::function<RecordingComponent* (IACFUnknown*)> findComponentIn)
        : log (logIn), findComponent (std::move (findComponentIn))
    {
    }

    virtual ~RecordingEffect() = default;

    ACFRESULT ACFMETHODCALLTYPE QueryInterface (const acfIID& iid, void** out) override
    {
        if (sameUid (iid, IID_IACFUnknown) || sameUid (iid, IID_IAAXEffectDescriptorV1))
            return handOut (static_cast<AAX_IACFEffectDescriptor*> (this), out);

        return refuse (out);
    }

    acfUInt32 ACFMETHODCALLTYPE AddRef() override  { return ++references; }
    acfUInt32 ACFMETHODCALLTYPE Release() override { return --references; }

    AAX_Result AddComponent (IACFUnknown* descriptor) override
    {
        // A descriptor that findComponent doesn't recognise is logged as unknown and not stored,
        // so components holds only recording components.
        auto* component = findComponent (descriptor);
        log.add ("effect.AddComponent " + (component != nullptr ? component->getName() : std::string ("unknown")));

        if (component != nullptr)
            components.push_back (component);

        return AAX_SUCCESS;
    }

    AAX_Result AddName (const char* name) override
    {
        // The hook runs before logging, so if it throws, the name never reaches the log.
        if (onAddName)
            onAddName();

        log.add (std::string ("effect.AddName ") + name);
        return AAX_SUCCESS;
    }

    AAX_Result AddCategory (uint32_t category) override
    {
        log.add ("effect.AddCategory " + std::to_string (category));
        return AAX_SUCCESS;
    }

    AAX_Result AddCategoryBypassParameter (uint32_t category, AAX_CParamID id) override
    {
        log.add ("effect.AddCategoryBypassParameter " + std::to_string (category) + " " + id);
        return AAX_SUCCESS;
    }

    AAX_Result AddProcPtr (void* procedure, AAX_CProcPtrID id) override
    {
        log.add ("effect.AddProcPtr " + std::to_string (id) + (procedure != nullptr ? " proc" : " null"));
        // Null pointers are stored too, and a repeated ID overwrites the earlier entry.
        procedures[id] = procedure;
        return AAX_SUCCESS;
    }

    AAX_Result SetProperties (IACFUnknown*) override
    {
        log.add ("effect.SetProperties");
        return AAX_SUCCESS;
    }

    AAX_Result AddResourceInfo (AAX_EResourceType type, const char* info) override
    {
        log.add ("effect.AddResourceInfo " + std::to_string ((int) type) + " " + info);
        return AAX_SUCCESS;
    }

    AAX_Result AddMeterDescription (AAX_CTypeID id, const char* name, IACFUnknown*) override
    {
        log.add ("effect.AddMeterDescription " + std::to_string (id) + " " + name);
        return AAX_SUCCESS;
    }

    // The components added to this effect, in order.
    std::vector<RecordingComponent*> components;
    // The harness reads this with at(), which throws for an ID that was never added.
    std::map<AAX_CProcPtrID, void*> procedures;

    // Runs before a name is recorded; a test can throw from here.
    std::function<void()> onAddName;

private:
    CallLog& log;
    std::function<RecordingComponent* (IACFUnknown*)> findComponent;
    acfUInt32 references = 0;
};

/*
 * Stands in for the host's collection during registration. Each call the plug-in makes is appended
 * to the shared CallLog, and the same object also answers as the plug-in definition returned to
 * the host. The answered calls share one counter, so RecordingHostOptions can make one chosen call
 * in the sequence return a chosen result.
 */
#pragma once

#include "AcfObject.h"
#include "CallLog.h"

#include <AAX.h>
#include <AAX_IACFCollection.h>
#include <AAX_UIDs.h>

#include <functional>
#include <string>

// How the recording host answers.
struct RecordingHostOptions
{
    bool offersDescriptionHost = true;
    bool givesDescriptor = true;
    bool givesDefinition = true;

    // The collection call (0 AddEffect, 1 SetManufacturerName, 2 and 3
    // AddPackageName, 4 SetPackageVersion) that answers refusal; -1 for none.
    int refusedCall = -1;
    // With the default AAX_SUCCESS, setting refusedCall alone changes no answer.
    AAX_Result refusal = AAX_SUCCESS;
};

// The collection that the host makes for the plug-in's description; it is
// also the plug-in definition that the host gets back.
class RecordingCollection final : public AAX_IACFCollection
{
public:
    // options is held by reference and must outlive the collection. isEffect decides whether
    // AddEffect logs its descriptor as "effect" or "other".
    RecordingCollection (CallLog& logIn, const RecordingHostOptions& optionsIn,
                         std::function<bool (IACFUnknown*)> isEffectIn)
        : log (logIn), options (optionsIn), isEffect (std::move (isEffectIn))
    {
    }

    virtual ~RecordingCollection() = default;

    ACFRESULT ACFMETHODCALLTYPE QueryInterface (const acfIID& iid, void** out) override
    {
        if (sameUid (iid, IID_IACFUnknown) || sameUid (iid, IID_IAAXCollectionV1))
            return handOut (static_cast<AAX_IACFCollection*> (this), out);

        if (sameUid (iid, IID_IACFPluginDefinition))
        {
            // The request is logged before it is answered, so a refused definition still shows in
            // the log.
            log.add ("collection.PluginDefinition");
            return options.givesDefinition ? handOut (static_cast<IACFPluginDefinition*> (this), out) : refuse (out);
        }

        return refuse (out);
    }

    // The counts only record use; nothing is deleted when they reach zero.
    acfUInt32 ACFMETHODCALLTYPE AddRef() override  { return ++references; }
    acfUInt32 ACFMETHODCALLTYPE Release() override { return --references; }

    // IACFDefinition, IACFPluginDefinition: not used by the description.
    ACFRESULT ACFMETHODCALLTYPE DefineAttribute (const acfUID&, const acfUID&, const void*, acfUInt32) override { return ACF_E_NOTIMPL; }
    ACFRESULT ACFMETHODCALLTYPE GetAttributeInfo (const acfUID&, acfUID*, acfUInt32*) override              { return ACF_E_NOTIMPL; }
    ACFRESULT ACFMETHODCALLTYPE CopyAttribute (const acfUID&, const acfUID&, void*, acfUInt32) override     { return ACF_E_NOTIMPL; }

    ACFRESULT ACFMETHODCALLTYPE InitializePlugin (const acfUID&, acfUInt32, acfUInt32, const acfWChar*, const acfUID&,
                                                  const acfWChar*, acfUInt32, acfBool) override
    {
        return ACF_E_NOTIMPL;
    }

    AAX_Result AddEffect (const char* id, IACFUnknown* descriptor) override
    {
        log.add (std::string ("collection.AddEffect ") + id + (isEffect (descriptor) ? " effect" : " other"));
        return answer();
    }

    AAX_Result SetManufacturerName (const char* name) override
    {
        log.add (std::string ("collection.SetManufacturerName ") + name);
        return answer();
    }

    AAX_Result AddPackageName (const char* name) override
    {
        log.add (std::string ("collection.AddPackageName ") + name);
        return answer();
    }

    AAX_Result SetPackageVersion (uint32_t version) override
    {
        log.add ("collection.SetPackageVersion " + std::to_string (version));
        return answer();
    }

    // Not counted by answer(), so it never takes the refusal.
    AAX_Result SetProperties (IACFUnknown*) override
    {
        log.add ("collection.SetProperties");
        return AAX_SUCCESS;
    }

private:
    AAX_Result answer()
    {
        // Post-increment compares the zero-based position of this answered call, e.g. refusedCall
        // 2 refuses the third call that reaches here, whichever method made it.
        return calls++ == options.refusedCall ? options.refusal : AAX_SUCCESS;
    }

    CallLog& log;
    const RecordingHostOptions& options;
    std::function<bool (IACFUnknown*)> isEffect;
    int calls = 0;
    acfUInt32 references = 0;
};

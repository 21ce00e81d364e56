#pragma once

#include "AAX_ICollection.h"
#include "AAX_IDescriptionHost.h"
#include "AAX_IFeatureInfo.h"
#include "AAX_IHost.h"
#include "CallLog.h"
#include "RecordingEffect.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

// A host of the stand-in kit that records everything the plug-in does with
// it: collection, optional description interface, feature information,
// effect, components and property maps.
class RecordingHost final : public AAX_IHost,
                            public AAX_ICollection,
                            public AAX_IDescriptionHost,
                            public AAX_IPlugInDefinition
{
public:
    struct Options
    {
        bool offersDescriptionHost = true;
        bool givesDescriptor = true;
        bool givesDefinition = true;

        // The collection call (0 AddEffect, 1 SetManufacturerName, 2 and 3
        // AddPackageName, 4 SetPackageVersion) that answers refusal; -1 for none.
        int refusedCall = -1;
        AAX_Result refusal = AAX_SUCCESS;
    };

    RecordingHost() : RecordingHost (Options {}) {}
    explicit RecordingHost (Options optionsIn) : options (optionsIn) {}

    // AAX_IHost
    AAX_ICollection* Collection() override            { return this; }
    void Trace (const char* text) override            { log.trace.push_back (text); }

    AAX_IPlugInDefinition* PlugInDefinition() override
    {
        log.add ("host.PlugInDefinition");
        return options.givesDefinition ? this : nullptr;
    }

    // AAX_ICollection
    AAX_IEffectDescriptor* NewDescriptor() override
    {
        log.add ("collection.NewDescriptor");

        if (! options.givesDescriptor)
            return nullptr;

        effects.push_back (std::make_unique<RecordingEffect> (log));

        if (onNewEffect)
            onNewEffect (*effects.back());

        return effects.back().get();
    }

    AAX_Result AddEffect (const char* id, AAX_IEffectDescriptor* descriptor) override
    {
        const bool known = ! effects.empty() && descriptor == effects.back().get();
        log.add (std::string ("collection.AddEffect ") + id + (known ? " effect" : " other"));
        return answerCollectionCall();
    }

    AAX_Result SetManufacturerName (const char* name) override
    {
        log.add (std::string ("collection.SetManufacturerName ") + name);
        return answerCollectionCall();
    }

    AAX_Result AddPackageName (const char* name) override
    {
        log.add (std::string ("collection.AddPackageName ") + name);
        return answerCollectionCall();
    }

    AAX_Result SetPackageVersion (std::uint32_t version) override
    {
        log.add ("collection.SetPackageVersion " + std::to_string (version));
        return answerCollectionCall();
    }

    const AAX_IDescriptionHost* DescriptionHost() const override
    {
        const_cast<CallLog&> (log).add ("collection.DescriptionHost");
        return options.offersDescriptionHost ? this : nullptr;
    }

    // AAX_IDescriptionHost
    const AAX_IFeatureInfo* AcquireFeatureProperties (const AAX_Feature_UID& feature) const override
    {
        const auto* b = feature.data4;
        char text[64];
        std::snprintf (text, sizeof (text), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                       (unsigned) feature.data1, (unsigned) feature.data2, (unsigned) feature.data3,
                       b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);

        auto& mutableLog = const_cast<CallLog&> (log);
        mutableLog.add (std::string ("host.AcquireFeatureProperties ") + text);
        return new FeatureInfo (mutableLog, feature);
    }

    CallLog log;
    std::vector<std::unique_ptr<RecordingEffect>> effects;
    std::function<void (RecordingEffect&)> onNewEffect;

private:
    class FeatureInfo final : public AAX_IFeatureInfo
    {
    public:
        FeatureInfo (CallLog& logIn, const AAX_Feature_UID& idIn) : log (logIn), id (idIn) {}
        ~FeatureInfo() override                    { log.add ("featureInfo.released"); }
        const AAX_Feature_UID& ID() const override { return id; }

    private:
        CallLog& log;
        AAX_Feature_UID id;
    };

    AAX_Result answerCollectionCall()
    {
        return collectionCalls++ == options.refusedCall ? options.refusal : AAX_SUCCESS;
    }

    Options options;
    int collectionCalls = 0;
};

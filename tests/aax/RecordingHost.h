/*
 * Acts as the ACF host that a plug-in's entry points reach through unknown(). Its component
 * factory makes the collection, effect descriptors, component descriptors and property maps, and
 * the host owns each in its own vector until it is destroyed. Every creation is logged in the one
 * CallLog that all recording objects share, so a test reads the order of the plug-in's calls from
 * a single place. Effects find their components, and components find their maps, by comparing
 * against interface pointers this factory handed out. The description host is offered only when
 * the options ask for it, and host services append assertions and messages to the log's trace.
 */
#pragma once

#include "AcfObject.h"
#include "CallLog.h"
#include "RecordingCollection.h"
#include "RecordingComponent.h"
#include "RecordingEffect.h"
#include "RecordingPropertyMap.h"

#include <AAX_IACFDescriptionHost.h>
#include <AAX_IACFFeatureInfo.h>
#include <AAX_IACFHostServices.h>
#include <AAX_UIDs.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A host that speaks the kit's ACF interfaces and records everything the
// plug-in does with them: the objects its component factory makes
// (collection, effect, components, property maps), the optional description
// interface with its feature information, and the trace of its host services.
class RecordingHost final : public IACFComponentFactory,
                            public AAX_IACFDescriptionHost,
                            public AAX_IACFHostServices
{
public:
    using Options = RecordingHostOptions;

    // Delegates to the main constructor with default-constructed options.
    RecordingHost() : RecordingHost (Options {}) {}

    // The collection's predicate matches only the most recently made effect, so a pointer to any
    // earlier effect gives false. log, effects and options are all declared before collection, so
    // they are already built when it takes them.
    explicit RecordingHost (Options optionsIn)
        : options (optionsIn),
          collection (log, options, [this] (IACFUnknown* u) { return ! effects.empty() && u == effects.back().get(); })
    {
    }

    virtual ~RecordingHost() = default;

    // The interface that the host hands to the library's entry points.
    IACFUnknown* unknown() noexcept { return static_cast<IACFComponentFactory*> (this); }

    // IACFUnknown
    ACFRESULT ACFMETHODCALLTYPE QueryInterface (const acfIID& iid, void** out) override
    {
        // Both identities return the same base pointer that unknown() returns, so pointer
        // comparisons between them agree.
        if (sameUid (iid, IID_IACFUnknown) || sameUid (iid, IID_IACFComponentFactory))
            return handOut (static_cast<IACFComponentFactory*> (this), out);

        // Without offersDescriptionHost the request is refused, and the plug-in sees a host with
        // no feature queries.
        if (sameUid (iid, IID_IAAXDescriptionHostV1) && options.offersDescriptionHost)
            return handOut (static_cast<AAX_IACFDescriptionHost*> (this), out);

        return refuse (out);
    }

    // The count is only tallied; the host's lifetime is set by the test, whatever the count says.
    acfUInt32 ACFMETHODCALLTYPE AddRef() override  { return ++references; }
    acfUInt32 ACFMETHODCALLTYPE Release() override { return --references; }

    // IACFComponentFactory
    ACFRESULT ACFMETHODCALLTYPE CreateComponent (const acfUID& id, IACFUnknown*, const acfIID& iid, void** out) override
    {
        // The collection is a single member, so every request returns the same object, and no log
        // entry is made.
        if (sameUid (id, AAXCompID_AAXCollection) && sameUid (iid, IID_IAAXCollectionV1))
            return handOut (static_cast<AAX_IACFCollection*> (&collection), out);

        if (sameUid (id, AAXCompID_AAXEffectDescriptor) && sameUid (iid, IID_IAAXEffectDescriptorV1))
        {
            // Logged before the option check, so a refused attempt still appears in the log.
            log.add ("collection.NewDescriptor");

            if (! options.givesDescriptor)
                return refuse (out);

            // The effect's lookup searches only components made by this factory; any other pointer
            // resolves to null.
            effects.push_back (std::make_unique<RecordingEffect> (log, [this] (IACFUnknown* u) { return findComponent (u); }));

            // Runs once for each new effect, after it is stored and before the plug-in gets it.
            if (onNewEffect)
                onNewEffect (*effects.back());

            return handOut (static_cast<AAX_IACFEffectDescriptor*> (effects.back().get()), out);
        }

        if (sameUid (id, AAXCompID_AAXComponentDescriptor) && sameUid (iid, IID_IAAXComponentDescriptorV1))
        {
            // The count is read before the push, so the first component is "component0", the
            // second "component1", and so on.
            const auto name = "component" + std::to_string (components.size());
            log.add ("effect.NewComponentDescriptor -> " + name);
            components.push_back (std::make_unique<RecordingComponent> (log, name, [this] (IACFUnknown* u) { return findMap (u); }));
            return handOut (static_cast<AAX_IACFComponentDescriptor*> (components.back().get()), out);
        }

        if (sameUid (id, AAXCompID_AAXPropertyMap) && sameUid (iid, IID_IAAXPropertyMapV1))
        {
            // Named in creation order like components: "map0", "map1", and so on.
            const auto name = "map" + std::to_string (maps.size());
            log.add ("NewPropertyMap -> " + name);
            maps.push_back (std::make_unique<RecordingPropertyMap> (log, name));
            return handOut (static_cast<AAX_IACFPropertyMap*> (maps.back().get()), out);
        }

        // The host-services interface is this object itself.
        if (sameUid (id, AAXCompID_HostServices) && sameUid (iid, IID_IAAXHostServicesV1))
            return handOut (static_cast<AAX_IACFHostServices*> (this), out);

        return refuse (out);
    }

    // The class-based creation paths are refused, so CreateComponent is the only way to make
    // objects.
    ACFRESULT ACFMETHODCALLTYPE CreateInstance (const acfCLSID&, IACFUnknown*, const acfIID&, void** out) override { return refuse (out); }
    ACFRESULT ACFMETHODCALLTYPE GetClassFactory (const acfCLSID&, const acfIID&, void** out) override              { return refuse (out); }
    ACFRESULT ACFMETHODCALLTYPE FindDefinition (const acfUID&, const acfIID&, IACFDefinition**) override         { return ACF_E_NOTIMPL; }
    ACFRESULT ACFMETHODCALLTYPE EnumDefinitions (const acfUID&, IACFEnumDefinitions**) override                  { return ACF_E_NOTIMPL; }

    // AAX_IACFDescriptionHost
    AAX_Result AcquireFeatureProperties (const AAX_Feature_UID& feature, IACFUnknown** out) override
    {
        // Data4's eight bytes are printed as two and then six hex pairs, giving the braced GUID
        // text that the log line shows.
        const auto* b = feature.Data4;
        char text[64];
        std::snprintf (text, sizeof (text), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                       (unsigned) feature.Data1, (unsigned) feature.Data2, (unsigned) feature.Data3,
                       b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);

        log.add (std::string ("host.AcquireFeatureProperties ") + text);
        // Every call makes a fresh FeatureInfo, even for a UID asked for before, and each one
        // stays in features.
        features.push_back (std::make_unique<FeatureInfo> (log));
        // handOut's ACF_OK maps to AAX_SUCCESS; any other result is reported as
        // AAX_ERROR_NULL_OBJECT.
        return handOut (static_cast<IACFUnknown*> (features.back().get()), reinterpret_cast<void**> (out)) == ACF_OK
                 ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT;
    }

    // AAX_IACFHostServices
    AAX_Result Assert (const char* file, int32_t line, const char* note) override
    {
        // Goes into the trace list, not the call entries. file and note must be non-null because
        // they are appended to a std::string.
        log.trace.push_back (std::string ("assert ") + file + ":" + std::to_string (line) + " " + note);
        return AAX_SUCCESS;
    }

    AAX_Result Trace (int32_t, const char* message) override
    {
        // message must be non-null, since it is turned into a std::string.
        log.trace.push_back (message);
        return AAX_SUCCESS;
    }

    // The effect whose descriptor the collection was given last, if any.
    RecordingEffect* lastEffect() const { return effects.empty() ? nullptr : effects.back().get(); }

    // The interface pointer that the host handed out as the plug-in definition.
    IACFPluginDefinition* definition() noexcept { return &collection; }

    // Shared by reference with every recording object. It is declared before all the objects that
    // refer to it, so it is destroyed after them.
    CallLog log;
    std::vector<std::unique_ptr<RecordingEffect>> effects;
    // Optional; when it is empty, new effects are not announced.
    std::function<void (RecordingEffect&)> onNewEffect;

private:
    // Reports every feature as supported, with no properties, and logs each Release so a test can
    // check that the plug-in gives back what it acquired.
    class FeatureInfo final : public AAX_IACFFeatureInfo
    {
    public:
        explicit FeatureInfo (CallLog& logIn) : log (logIn) {}
        virtual ~FeatureInfo() = default;

        ACFRESULT ACFMETHODCALLTYPE QueryInterface (const acfIID& iid, void** out) override
        {
            if (sameUid (iid, IID_IACFUnknown) || sameUid (iid, IID_IAAXFeatureInfoV1))
                return handOut (static_cast<AAX_IACFFeatureInfo*> (this), out);

            return refuse (out);
        }

        acfUInt32 ACFMETHODCALLTYPE AddRef() override { return ++references; }

        acfUInt32 ACFMETHODCALLTYPE Release() override
        {
            // Logged before the count drops, so every call shows up even if the count goes past
            // zero.
            log.add ("featureInfo.Release");
            return --references;
        }

        // The same level is returned whichever feature was asked for; level must be non-null.
        AAX_Result SupportLevel (AAX_ESupportLevel* level) const override
        {
            *level = AAX_eSupportLevel_Supported;
            return AAX_SUCCESS;
        }

        // Callers always get a null pointer together with AAX_ERROR_NULL_OBJECT.
        AAX_Result AcquireProperties (IACFUnknown** properties) override
        {
            *properties = nullptr;
            return AAX_ERROR_NULL_OBJECT;
        }

    private:
        CallLog& log;
        acfUInt32 references = 0;
    };

    // A linear search. The static_cast gives each component's IACFUnknown subobject, which is the
    // pointer form the plug-in passes back.
    RecordingComponent* findComponent (IACFUnknown* u) const
    {
        for (const auto& c : components)
            if (u == static_cast<IACFUnknown*> (c.get()))
                return c.get();

        return nullptr;
    }

    // Same search as findComponent, over the maps.
    RecordingPropertyMap* findMap (IACFUnknown* u) const
    {
        for (const auto& m : maps)
            if (u == static_cast<IACFUnknown*> (m.get()))
                return m.get();

        return nullptr;
    }

    Options options;
    RecordingCollection collection;
    std::vector<std::unique_ptr<RecordingComponent>> components;
    std::vector<std::unique_ptr<RecordingPropertyMap>> maps;
    // Kept until the host dies, so a feature pointer stays valid after the plug-in releases it.
    std::vector<std::unique_ptr<FeatureInfo>> features;
    acfUInt32 references = 0;
};

#pragma once

#include "AAX_IEffectDescriptor.h"
#include "CallLog.h"
#include "RecordingComponent.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class RecordingEffect final : public AAX_IEffectDescriptor
{
public:
    explicit RecordingEffect (CallLog& logIn) : log (logIn) {}

    AAX_IComponentDescriptor* NewComponentDescriptor() override
    {
        const auto name = "component" + std::to_string (components.size());
        log.add ("effect.NewComponentDescriptor -> " + name);
        components.push_back (std::make_unique<RecordingComponent> (log, name));
        return components.back().get();
    }

    AAX_Result AddComponent (AAX_IComponentDescriptor* component) override
    {
        for (size_t i = 0; i < components.size(); ++i)
            if (components[i].get() == component)
                log.add ("effect.AddComponent component" + std::to_string (i));

        return AAX_SUCCESS;
    }

    AAX_Result AddName (const char* name) override
    {
        if (onAddName)
            onAddName();

        log.add (std::string ("effect.AddName ") + name);
        return AAX_SUCCESS;
    }

    AAX_Result AddCategory (std::uint32_t category) override
    {
        log.add ("effect.AddCategory " + std::to_string (category));
        return AAX_SUCCESS;
    }

    AAX_Result AddProcPtr (void* procedure, AAX_CProcPtrID id) override
    {
        log.add ("effect.AddProcPtr " + std::to_string (id) + (procedure != nullptr ? " proc" : " null"));
        procedures[id] = procedure;
        return AAX_SUCCESS;
    }

    AAX_IPropertyMap* NewPropertyMap() override
    {
        log.add ("effect.NewPropertyMap");
        maps.push_back (std::make_unique<RecordingPropertyMap> (log, "effect.properties"));
        return maps.back().get();
    }

    AAX_Result AddMeterDescription (AAX_CTypeID id, const char* name, AAX_IPropertyMap*) override
    {
        log.add ("effect.AddMeterDescription " + std::to_string (id) + " " + name);
        return AAX_SUCCESS;
    }

    std::vector<std::unique_ptr<RecordingComponent>> components;
    std::map<AAX_CProcPtrID, void*> procedures;

    // Runs before a name is recorded; a test can throw from here.
    std::function<void()> onAddName;

private:
    CallLog& log;
    std::vector<std::unique_ptr<RecordingPropertyMap>> maps;
};

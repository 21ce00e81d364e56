/*
 * Records the properties a plug-in puts into one named map and logs each add and each remove on
 * the shared CallLog. Adds are appended in call order, duplicates included, and GetProperty reads
 * the latest entry for an id. Removal is only logged and leaves the stored entries, so a removed
 * property still reads back.
 */
#pragma once

#include "AcfObject.h"
#include "CallLog.h"

#include <AAX_IACFPropertyMap.h>
#include <AAX_UIDs.h>

#include <string>
#include <utility>
#include <vector>

// A property map that the host makes for the plug-in, recorded as
// "<name>.AddProperty <id> <value>" lines.
class RecordingPropertyMap final : public AAX_IACFPropertyMap
{
public:
    // The log is held by reference and must outlive the map.
    RecordingPropertyMap (CallLog& logIn, std::string nameIn) : log (logIn), name (std::move (nameIn)) {}
    virtual ~RecordingPropertyMap() = default;

    ACFRESULT ACFMETHODCALLTYPE QueryInterface (const acfIID& iid, void** out) override
    {
        if (sameUid (iid, IID_IACFUnknown) || sameUid (iid, IID_IAAXPropertyMapV1))
            return handOut (static_cast<AAX_IACFPropertyMap*> (this), out);

        return refuse (out);
    }

    acfUInt32 ACFMETHODCALLTYPE AddRef() override  { return ++references; }
    acfUInt32 ACFMETHODCALLTYPE Release() override { return --references; }

    AAX_Result AddProperty (AAX_EProperty property, AAX_CPropertyValue value) override
    {
        // For example, property 5 with value 1 on the first map logs "map0.AddProperty 5 1".
        log.add (name + ".AddProperty " + std::to_string ((int) property) + " " + std::to_string (value));
        properties.emplace_back (property, value);
        return AAX_SUCCESS;
    }

    AAX_Result RemoveProperty (AAX_EProperty property) override
    {
        log.add (name + ".RemoveProperty " + std::to_string ((int) property));
        return AAX_SUCCESS;
    }

    AAX_CBoolean GetProperty (AAX_EProperty property, AAX_CPropertyValue* value) const override
    {
        // Searches from the back, so the latest add wins: adding id 7 with 1 and then with 2 reads
        // back 2.
        for (auto it = properties.rbegin(); it != properties.rend(); ++it)
        {
            if (it->first == property)
            {
                // value may be null when the caller only asks whether the property is present.
                if (value != nullptr)
                    *value = it->second;

                return 1;
            }
        }

        // 0 means the id was never added.
        return 0;
    }

    const std::string& getName() const noexcept { return name; }

    std::vector<std::pair<AAX_EProperty, AAX_CPropertyValue>> properties;

private:
    CallLog& log;
    std::string name;
    acfUInt32 references = 0;
};

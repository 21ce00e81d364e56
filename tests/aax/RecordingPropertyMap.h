#pragma once

#include "AAX_IPropertyMap.h"
#include "CallLog.h"

#include <utility>
#include <vector>

class RecordingPropertyMap final : public AAX_IPropertyMap
{
public:
    RecordingPropertyMap (CallLog& logIn, std::string nameIn) : log (logIn), name (std::move (nameIn)) {}

    AAX_Result AddProperty (AAX_EProperty property, AAX_CPropertyValue value) override
    {
        log.add (name + ".AddProperty " + std::to_string ((int) property) + " " + std::to_string (value));
        properties.emplace_back (property, value);
        return AAX_SUCCESS;
    }

    AAX_CBoolean GetProperty (AAX_EProperty property, AAX_CPropertyValue* value) const override
    {
        for (auto it = properties.rbegin(); it != properties.rend(); ++it)
        {
            if (it->first == property)
            {
                if (value != nullptr)
                    *value = it->second;

                return 1;
            }
        }

        return 0;
    }

    std::vector<std::pair<AAX_EProperty, AAX_CPropertyValue>> properties;

private:
    CallLog& log;
    std::string name;
};

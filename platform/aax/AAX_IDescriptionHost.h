#pragma once

#include "AAX.h"

class AAX_IFeatureInfo;

// Optional host interface, offered through the collection during description.
class AAX_IDescriptionHost
{
public:
    virtual ~AAX_IDescriptionHost() = default;

    // The host's information about a feature, or null; the caller deletes it.
    virtual const AAX_IFeatureInfo* AcquireFeatureProperties (const AAX_Feature_UID& feature) const = 0;
};

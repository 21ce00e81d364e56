#pragma once

#include "AAX.h"

// The host's answer about one feature. Whoever acquired it deletes it.
class AAX_IFeatureInfo
{
public:
    virtual ~AAX_IFeatureInfo() = default;

    virtual const AAX_Feature_UID& ID() const = 0;
};

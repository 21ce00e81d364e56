#pragma once

#include "AAX.h"

class AAX_IEffectDescriptor;
class AAX_IDescriptionHost;

// The plug-in's whole description: its effects and its package information.
class AAX_ICollection
{
public:
    virtual ~AAX_ICollection() = default;

    // A new effect descriptor owned by the collection, or null.
    virtual AAX_IEffectDescriptor* NewDescriptor() = 0;
    virtual AAX_Result AddEffect (const char* effectID, AAX_IEffectDescriptor* descriptor) = 0;

    virtual AAX_Result SetManufacturerName (const char* name) = 0;
    virtual AAX_Result AddPackageName (const char* name) = 0;
    virtual AAX_Result SetPackageVersion (std::uint32_t version) = 0;

    // The host's description interface, when it offers one.
    virtual const AAX_IDescriptionHost* DescriptionHost() const = 0;
};

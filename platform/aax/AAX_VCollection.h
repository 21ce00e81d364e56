#pragma once

#include "AAX_ICollection.h"

class AAX_IHost;
class AAX_IPlugInDefinition;

// The collection that the description fills: forwards to the host's
// collection and hands the host its plug-in definition afterwards.
class AAX_VCollection final : public AAX_ICollection
{
public:
    explicit AAX_VCollection (AAX_IHost* host);

    AAX_IEffectDescriptor* NewDescriptor() override;
    AAX_Result AddEffect (const char* effectID, AAX_IEffectDescriptor* descriptor) override;
    AAX_Result SetManufacturerName (const char* name) override;
    AAX_Result AddPackageName (const char* name) override;
    AAX_Result SetPackageVersion (std::uint32_t version) override;
    const AAX_IDescriptionHost* DescriptionHost() const override;

    // Writes the host's definition into *slot; AAX_ERROR_NULL_OBJECT when
    // there is no slot or no definition.
    AAX_Result HandPlugInDefinition (AAX_IPlugInDefinition** slot);

private:
    AAX_IHost* host;
    AAX_ICollection* collection;
};

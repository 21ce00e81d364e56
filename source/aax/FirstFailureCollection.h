// The collection that the framework's description fills: it hands every call
// to the kit's collection and remembers the first one that failed. After a
// failure it adds nothing more, and it gives no effect descriptor when the
// host made none.
#pragma once

#include <AAX_ICollection.h>

class AAX_VCollection;

class FirstFailureCollection final : public AAX_ICollection
{
public:
    explicit FirstFailureCollection (AAX_VCollection& kitCollection);

    // AAX_SUCCESS, or the result of the first call that failed.
    AAX_Result firstFailure() const noexcept { return failure; }

    AAX_IEffectDescriptor* NewDescriptor() override;
    AAX_Result AddEffect (const char* effectID, AAX_IEffectDescriptor* descriptor) override;
    AAX_Result SetManufacturerName (const char* name) override;
    AAX_Result AddPackageName (const char* name) override;
    AAX_Result SetPackageVersion (uint32_t version) override;
    AAX_IPropertyMap* NewPropertyMap() override;
    AAX_Result SetProperties (AAX_IPropertyMap* properties) override;
    AAX_Result GetHostVersion (uint32_t* version) const override;
    AAX_IDescriptionHost* DescriptionHost() override;
    const AAX_IDescriptionHost* DescriptionHost() const override;
    IACFDefinition* HostDefinition() const override;

private:
    template <typename Call>
    AAX_Result unlessFailed (Call&& call);

    AAX_VCollection& kit;
    AAX_Result failure = AAX_SUCCESS;
};

/*
 * Passes the description's calls through to the kit's collection and records the first failing
 * result. After a failure, every call wrapped in unlessFailed returns that stored code without
 * reaching the kit. Calls that create or query objects (NewDescriptor, NewPropertyMap,
 * GetHostVersion, DescriptionHost, HostDefinition) are passed through regardless of any earlier
 * failure.
 */
#include "FirstFailureCollection.h"

#include <AAX_VCollection.h>
#include <AAX_VEffectDescriptor.h>

FirstFailureCollection::FirstFailureCollection (AAX_VCollection& kitCollection)
    : kit (kitCollection)
{
}

// A later success never clears failure, so firstFailure reports the earliest error even when more
// calls follow it.
template <typename Call>
AAX_Result FirstFailureCollection::unlessFailed (Call&& call)
{
    if (failure != AAX_SUCCESS)
        return failure;

    const AAX_Result result = call();

    if (result != AAX_SUCCESS)
        failure = result;

    return result;
}

AAX_IEffectDescriptor* FirstFailureCollection::NewDescriptor()
{
    // The kit always makes its descriptor object; behind it stands the
    // host's, which the host may have refused to make.
    auto* descriptor = dynamic_cast<AAX_VEffectDescriptor*> (kit.NewDescriptor());

    // The dynamic_cast also yields null when the kit returns something other than an
    // AAX_VEffectDescriptor. Either case reaches the caller as a null descriptor.
    if (descriptor == nullptr || descriptor->GetIUnknown() == nullptr)
        return nullptr;

    return descriptor;
}

AAX_Result FirstFailureCollection::AddEffect (const char* effectID, AAX_IEffectDescriptor* descriptor)
{
    return unlessFailed ([&] { return kit.AddEffect (effectID, descriptor); });
}

AAX_Result FirstFailureCollection::SetManufacturerName (const char* name)
{
    return unlessFailed ([&] { return kit.SetManufacturerName (name); });
}

AAX_Result FirstFailureCollection::AddPackageName (const char* name)
{
    return unlessFailed ([&] { return kit.AddPackageName (name); });
}

AAX_Result FirstFailureCollection::SetPackageVersion (uint32_t version)
{
    return unlessFailed ([&] { return kit.SetPackageVersion (version); });
}

AAX_IPropertyMap* FirstFailureCollection::NewPropertyMap()
{
    return kit.NewPropertyMap();
}

AAX_Result FirstFailureCollection::SetProperties (AAX_IPropertyMap* properties)
{
    return unlessFailed ([&] { return kit.SetProperties (properties); });
}

AAX_Result FirstFailureCollection::GetHostVersion (uint32_t* version) const
{
    return kit.GetHostVersion (version);
}

AAX_IDescriptionHost* FirstFailureCollection::DescriptionHost()
{
    return kit.DescriptionHost();
}

const AAX_IDescriptionHost* FirstFailureCollection::DescriptionHost() const
{
    // The cast to const selects the kit's const overload, matching this const override.
    return static_cast<const AAX_VCollection&> (kit).DescriptionHost();
}

IACFDefinition* FirstFailureCollection::HostDefinition() const
{
    return kit.HostDefinition();
}

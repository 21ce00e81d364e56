/*
 * Forwards each call to the host's collection, fetched once at construction. With no host or no
 * collection, calls answer null or AAX_ERROR_NULL_OBJECT, which AAX_ResultError::Check turns into
 * a thrown failure.
 */
#include "AAX_VCollection.h"

#include "AAX_IHost.h"

// A null host leaves the collection null, so every later call fails without touching the host.
AAX_VCollection::AAX_VCollection (AAX_IHost* hostIn)
    : host (hostIn),
      collection (hostIn != nullptr ? hostIn->Collection() : nullptr)
{
}

AAX_IEffectDescriptor* AAX_VCollection::NewDescriptor()
{
    return collection != nullptr ? collection->NewDescriptor() : nullptr;
}

AAX_Result AAX_VCollection::AddEffect (const char* effectID, AAX_IEffectDescriptor* descriptor)
{
    return collection != nullptr ? collection->AddEffect (effectID, descriptor) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VCollection::SetManufacturerName (const char* name)
{
    return collection != nullptr ? collection->SetManufacturerName (name) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VCollection::AddPackageName (const char* name)
{
    return collection != nullptr ? collection->AddPackageName (name) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VCollection::SetPackageVersion (std::uint32_t version)
{
    return collection != nullptr ? collection->SetPackageVersion (version) : AAX_ERROR_NULL_OBJECT;
}

const AAX_IDescriptionHost* AAX_VCollection::DescriptionHost() const
{
    return collection != nullptr ? collection->DescriptionHost() : nullptr;
}

// The definition is requested only after the collection was filled. A null answer is still written
// into *slot and reported as AAX_ERROR_NULL_OBJECT.
AAX_Result AAX_VCollection::HandPlugInDefinition (AAX_IPlugInDefinition** slot)
{
    if (slot == nullptr || host == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    *slot = host->PlugInDefinition();
    return *slot != nullptr ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT;
}

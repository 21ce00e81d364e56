#pragma once

#include <acfbaseapi.h>
#include <acfresult.h>
#include <acfunknown.h>

#include <cstring>

// What every host object of the recording host shares: a reference count
// that records use (the test owns the objects) and the lookup of interfaces.
inline bool sameUid (const acfUID& a, const acfUID& b) noexcept
{
    return std::memcmp (&a, &b, sizeof (acfUID)) == 0;
}

// Writes one interface of an object to *out and counts the reference.
template <typename Interface>
ACFRESULT handOut (Interface* object, void** out)
{
    if (out == nullptr)
        return ACF_E_POINTER;

    object->AddRef();
    *out = object;
    return ACF_OK;
}

inline ACFRESULT refuse (void** out)
{
    if (out != nullptr)
        *out = nullptr;

    return ACF_E_NOINTERFACE;
}

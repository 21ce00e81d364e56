#pragma once

#include "AAX.h"

class AAX_ICollection;

// What the host gets back from a successful registration. The host's own
// object; the plug-in only passes the pointer on.
class AAX_IPlugInDefinition
{
public:
    virtual ~AAX_IPlugInDefinition() = default;
};

// The host's side of a registration, passed to ACFRegisterPlugin.
class AAX_IHost
{
public:
    virtual ~AAX_IHost() = default;

    // The host's collection that receives the description, or null.
    virtual AAX_ICollection* Collection() = 0;

    // The definition built from the filled collection, or null when the
    // host cannot make one.
    virtual AAX_IPlugInDefinition* PlugInDefinition() = 0;

    // Receives the kit's trace lines during the call.
    virtual void Trace (const char* text) = 0;
};

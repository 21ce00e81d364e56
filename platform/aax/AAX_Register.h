#pragma once

#include "AAX.h"

class AAX_ICollection;
class AAX_IHost;
class AAX_IPlugInDefinition;

// Supplied by the plug-in: fills the collection with its description.
AAX_Result GetEffectDescriptions (AAX_ICollection* collection);

// The kit's registration: describes the plug-in into the host's collection
// and hands the host its plug-in definition. A failure that carries a
// result gives that result, any other exception AAX_ERROR_UNKNOWN_EXCEPTION;
// both are traced.
AAX_Result AAXRegisterPlugin (AAX_IHost* host, AAX_IPlugInDefinition** definition);

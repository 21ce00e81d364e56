// VST2 effect interface for the framework's clients: the free FST definitions,
// plus the few names they lack.
#pragma once
#ifndef FST_DONT_DEPRECATE_UNKNOWN
 #define FST_DONT_DEPRECATE_UNKNOWN 1
#endif
#include <pluginterfaces/fst/aeffect.h>
#include "vst2extras.h"

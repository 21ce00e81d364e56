// VST2 effect interface for the framework's clients: the free FST
// definitions, with the values FST does not know filled in.
#pragma once
#include "vst2extras.h"

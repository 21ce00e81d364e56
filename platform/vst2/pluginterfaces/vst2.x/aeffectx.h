// Extended VST2 interface: the free FST definitions, with the values FST
// does not know filled in.
#pragma once
#include "vst2extras.h"

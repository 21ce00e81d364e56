// VST2 names that the FST headers do not define.
#pragma once

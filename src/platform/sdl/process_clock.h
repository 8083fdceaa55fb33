#pragma once
// The age of this process, for the first-frame figure of the benchmarks. Reads
// /proc and the POSIX boot-time clock, so it lives with the back-end.

#include "platform/costs.h"

namespace trevola::platform {

// Microseconds since the kernel started this process (to within one clock
// tick), or -1 when the kernel does not say.
Micros microsSinceProcessStart();

}  // namespace trevola::platform

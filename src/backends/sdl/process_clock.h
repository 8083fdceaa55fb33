#pragma once
// The age of this process, for the first-frame figure of the benchmarks. Reads
// /proc and the POSIX boot-time clock, so it lives with the back-end.

#include "machine/costs.h"

namespace trevola::backends {

// Microseconds since the kernel started this process (to within one clock
// tick), or -1 when the kernel does not say.
machine::Micros microsSinceProcessStart();

}  // namespace trevola::backends

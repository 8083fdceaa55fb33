/*
 * Reads the steady clock, which never runs backwards, so differences between readings stay usable.
 */
#include "backends/host/frame_pacer.h"

#include <chrono>

namespace trevola::backends {

machine::Micros realMicros() {
  const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::microseconds>(sinceStart).count();
}

}  // namespace trevola::backends

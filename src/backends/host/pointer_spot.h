#pragma once
// Where the mouse pointer is to be shown, as both interactive back-ends present
// it: whether the program shows it, and the screen pixel of its hot spot.

#include "machine/host_port.h"

namespace trevola::backends {

struct PointerSpot {
  bool visible = false;
  int x = 0, y = 0;  // screen pixel of the hot spot
  bool operator==(const PointerSpot&) const = default;
};

// The pointer as the machine's mouse driver has it now.
inline PointerSpot pointerSpotOf(const machine::HostPort& host) {
  const machine::Pointer pointer = host.pointer();
  return {host.pointerVisible(), pointer.x, pointer.y};
}

}  // namespace trevola::backends

#pragma once
// A mouse event as both interactive back-ends hand it to the machine: the
// screen pixel under the host's pointer and the buttons held, with the click
// hold told of a new press.

#include "backends/host/click_hold.h"
#include "backends/host/window_layout.h"
#include "machine/host_port.h"

namespace trevola::backends {

// What one mouse event changed in the machine's mouse.
struct PointerChange {
  bool moved = false;    // the position
  bool changed = false;  // the position or the buttons
};

inline PointerChange applyPointer(machine::HostPort& host, ClickHold& hold, ScreenPoint pixel,
                                  int buttons) {
  const machine::Pointer before = host.pointer();
  host.setPointer(pixel.x, pixel.y, buttons);
  hold.applied(host, before.buttons);
  const machine::Pointer after = host.pointer();
  const bool moved = after.x != before.x || after.y != before.y;
  return {moved, moved || after.buttons != before.buttons};
}

}  // namespace trevola::backends

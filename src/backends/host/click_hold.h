#pragma once
// A click shorter than the gap between two reads of the mouse would go unseen
// by the program: a release waits until the program has read the press, or
// until the press has been down this long in virtual time. Both interactive
// back-ends ask this rule before each mouse state goes into the machine.

#include <cstdint>

#include "machine/host_port.h"

namespace trevola::backends {

class ClickHold {
 public:
  static constexpr machine::Micros kLongestHold = 50'000;

  // Whether the mouse state with `nextButtons` must wait: it releases a
  // button the machine holds, and the program has not read the last press.
  bool mustHold(int heldButtons, int nextButtons, std::uint64_t mouseReads,
                machine::Micros now) const {
    const bool releases = (heldButtons & ~nextButtons) != 0;
    const bool pressUnread = mouseReads == readsAtPress_ && now - pressedAt_ < kLongestHold;
    return releases && pressUnread;
  }
  bool mustHold(const machine::HostPort& host, int nextButtons) const {
    return mustHold(host.pointer().buttons, nextButtons, host.mouseReads(), host.now());
  }

  // Call after a mouse state went in; a button newly down starts a press.
  void applied(int buttonsBefore, int buttonsAfter, std::uint64_t mouseReads, machine::Micros now) {
    if ((buttonsAfter & ~buttonsBefore) == 0) return;
    readsAtPress_ = mouseReads;
    pressedAt_ = now;
  }
  void applied(const machine::HostPort& host, int buttonsBefore) {
    applied(buttonsBefore, host.pointer().buttons, host.mouseReads(), host.now());
  }

 private:
  std::uint64_t readsAtPress_ = 0;
  machine::Micros pressedAt_ = 0;  // virtual time
};

}  // namespace trevola::backends

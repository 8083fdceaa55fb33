#pragma once
// Keeps the machine's virtual time in step with real time: virtual time v is
// due at real time epoch + v. Pure arithmetic; the back-end does the waiting.

#include <algorithm>

#include "platform/costs.h"

namespace trevola::platform {

// Microseconds of a steady real-time clock.
Micros realMicros();

class FramePacer {
 public:
  // Further behind than this (the program was busy), the backlog is dropped
  // instead of being run off at full speed.
  static constexpr Micros kMaxLag = 100'000;
  // How far input may let virtual time run ahead of real time, so the program's
  // reaction is shown at once; the lead is paid back by the following waits.
  static constexpr Micros kInputLead = kFrameMicros;

  bool started() const { return started_; }
  void anchor(Micros virtualNow, Micros realNow) {
    epoch_ = realNow - virtualNow;
    started_ = true;
  }
  Micros dueAt(Micros virtualNow) const { return epoch_ + virtualNow; }

  void dropBacklog(Micros virtualNow, Micros realNow) {
    if (realNow - dueAt(virtualNow) > kMaxLag) anchor(virtualNow, realNow);
  }

  // How long to wait before the program may go on; input taken since the last
  // frame allows the lead.
  Micros waitNeeded(Micros virtualNow, Micros realNow, bool inputTaken) const {
    const Micros due = dueAt(virtualNow) - (inputTaken ? kInputLead : 0);
    return std::max<Micros>(0, due - realNow);
  }

  static Micros nextFrameBoundary(Micros virtualNow) {
    return (virtualNow / kFrameMicros + 1) * kFrameMicros;
  }

 private:
  Micros epoch_ = 0;
  bool started_ = false;
};

}  // namespace trevola::platform

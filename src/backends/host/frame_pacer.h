#pragma once
// Keeps the machine's virtual time in step with real time: virtual time v is
// due at real time epoch + v. Pure arithmetic; the back-end does the waiting.

#include <algorithm>

#include "machine/costs.h"

namespace trevola::backends {

// Microseconds of a steady real-time clock.
machine::Micros realMicros();

class FramePacer {
 public:
  // Further behind than this (the program was busy), the backlog is dropped
  // instead of being run off at full speed.
  static constexpr machine::Micros kMaxLag = 100'000;
  // How far input may let virtual time run ahead of real time, so the program's
  // reaction is shown at once; the lead is paid back by the following waits.
  static constexpr machine::Micros kInputLead = machine::kFrameMicros;

  bool started() const { return started_; }
  void anchor(machine::Micros virtualNow, machine::Micros realNow) {
    epoch_ = realNow - virtualNow;
    started_ = true;
  }
  machine::Micros dueAt(machine::Micros virtualNow) const { return epoch_ + virtualNow; }

  void dropBacklog(machine::Micros virtualNow, machine::Micros realNow) {
    if (realNow - dueAt(virtualNow) > kMaxLag) anchor(virtualNow, realNow);
  }

  // How long to wait before the program may go on; input taken since the last
  // frame allows the lead.
  machine::Micros waitNeeded(machine::Micros virtualNow, machine::Micros realNow,
                             bool inputTaken) const {
    const machine::Micros due = dueAt(virtualNow) - (inputTaken ? kInputLead : 0);
    return std::max<machine::Micros>(0, due - realNow);
  }

  static machine::Micros nextFrameBoundary(machine::Micros virtualNow) {
    return (virtualNow / machine::kFrameMicros + 1) * machine::kFrameMicros;
  }

  // After kStillFrames frames that showed nothing new and took no input, the
  // program idles: the back-end takes input and waits at every kIdleStride-th
  // frame only, so it wakes a quarter as often, and the program runs up to
  // three frames ahead of the clock in between.
  static constexpr int kStillFrames = 35;
  static constexpr int kIdleStride = 4;

  void frameDone(bool activity) { stillFrames_ = activity ? 0 : stillFrames_ + 1; }
  bool idle() const { return stillFrames_ >= kStillFrames; }
  bool waitsThisFrame() const { return !idle() || stillFrames_ % kIdleStride == 0; }
  // Input ends idling at once: the clock is set to the program's time, so the
  // program reacts without first waiting out the frames it ran ahead.
  void wake(machine::Micros virtualNow, machine::Micros realNow) {
    if (idle()) anchor(virtualNow, realNow);
    stillFrames_ = 0;
  }

 private:
  machine::Micros epoch_ = 0;
  bool started_ = false;
  int stillFrames_ = 0;
};

}  // namespace trevola::backends

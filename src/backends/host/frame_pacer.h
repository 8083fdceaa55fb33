#pragma once
// Keeps the machine's virtual time in step with real time: virtual time v is
// due at real time epoch + v. Pure arithmetic; the back-end does the waiting.

#include <algorithm>

#include "machine/costs.h"

namespace trevola::backends {

// Microseconds of a steady real-time clock.
machine::Micros realMicros();

// Milliseconds to wait for the host, rounded up: waking early would only wait again.
inline int waitMillis(machine::Micros micros) {
  return static_cast<int>((micros + 999) / 1000);
}

// How a back-end idles: after `quietFrames` quiet frames the program may run
// up to `lead` ahead of the clock. A lead of 0 never idles.
struct IdleRunAhead {
  int quietFrames = 0;
  machine::Micros lead = 0;
};

class FramePacer {
 public:
  explicit FramePacer(IdleRunAhead idle = {}) : idle_(idle) {}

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

  // Frames that showed nothing new and took no input make the program idle;
  // then it may run ahead of the clock by up to the lead without waiting (and,
  // in the window, without taking input), so the back-end wakes once a lead
  // instead of once a frame. Input ends idling at once.
  void frameDone(bool activity) { quietFrames_ = activity ? 0 : quietFrames_ + 1; }
  bool idle() const { return idle_.lead > 0 && quietFrames_ >= idle_.quietFrames; }
  // Whether the program goes on at this frame without waiting: idle, ahead of
  // the clock, and no further ahead than the lead. A program that is behind
  // waits for nothing anyway, and still takes its input.
  bool runsAhead(machine::Micros virtualNow, machine::Micros realNow) const {
    const machine::Micros wait = waitNeeded(virtualNow, realNow, false);
    return idle() && wait > 0 && wait <= idle_.lead;
  }
  // Input while idling sets the clock to the program's time, so the program
  // reacts without first waiting out the frames it ran ahead.
  void wake(machine::Micros virtualNow, machine::Micros realNow) {
    if (idle()) anchor(virtualNow, realNow);
    quietFrames_ = 0;
  }

 private:
  machine::Micros epoch_ = 0;
  bool started_ = false;
  IdleRunAhead idle_;
  int quietFrames_ = 0;
};

}  // namespace trevola::backends

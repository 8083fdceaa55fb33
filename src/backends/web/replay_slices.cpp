/*
 * Measures real time during a replay and hands control to the page once a slice is used up; tick
 * and step share one slice.
 */
#include "backends/web/replay_slices.h"

#include <algorithm>
#include <utility>

#include "backends/web/web_library.h"

namespace trevola::backends {

ReplaySlices::ReplaySlices(Clock clock) : clock_(std::move(clock)), sliceStart_(clock_()) {
  trevola_replay_begin();
}

void ReplaySlices::tick(const machine::HostPort& host) {
  if (++ticks_ < kTicksPerLook) return;
  ticks_ = 0;
  const double done =
      goal_ > 0 ? std::clamp(static_cast<double>(host.now()) / static_cast<double>(goal_), 0.0, 1.0)
                : 0.0;
  pauseWhenDue(done);
}

void ReplaySlices::step() {
  pauseWhenDue(0.0);
}

void ReplaySlices::pauseWhenDue(double done) {
  // The clock is read again after the pause, so time spent asleep does not count towards the next
  // slice.
  if (clock_() - sliceStart_ < kSlice) return;
  trevola_replay_pause(done);
  sliceStart_ = clock_();
}

void ReplaySlices::finish() {
  if (finished_) return;
  finished_ = true;
  trevola_replay_end();
}

}  // namespace trevola::backends

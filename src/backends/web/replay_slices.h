#pragma once
// A replay run in slices on the page: a resume, or the history's frames. The
// replay is the program's own sequential code, so between two slices it
// sleeps through Asyncify and the page runs meanwhile: it draws the progress
// and answers clicks, and the tab never stops answering for long. The page
// measures each slice (Module.trevolaReplay).

#include "machine/host_port.h"

namespace trevola::backends {

class ReplaySlices {
 public:
  // The replay begins now; its progress goes up to `goal` of session time.
  ReplaySlices();
  ReplaySlices(const ReplaySlices&) = delete;
  ReplaySlices& operator=(const ReplaySlices&) = delete;

  void setGoal(machine::Micros goal) { goal_ = goal; }
  // On every tick of the replay: after a slice's worth of real time, lets the page run.
  void tick(const machine::HostPort& host);
  // The replay is done (the last slice ends here).
  void finish();

 private:
  // Real time of one slice: well under the 100 ms after which a tab seems stuck,
  // long enough that the pauses between slices cost little.
  static constexpr machine::Micros kSlice = 25'000;
  // Ticks between two looks at the clock: a tick of the replay is much shorter.
  static constexpr int kTicksPerLook = 256;

  machine::Micros goal_ = 0;
  machine::Micros sliceStart_ = 0;
  int ticks_ = 0;
  bool finished_ = false;
};

}  // namespace trevola::backends

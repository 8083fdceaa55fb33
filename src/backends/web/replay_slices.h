#pragma once
// A replay run in slices on the page: a resume, or the history's frames. The
// replay is the program's own sequential code, so between two slices it
// sleeps through Asyncify and the page runs meanwhile: it draws the progress
// and answers clicks, and the tab never stops answering for long. The page
// measures each slice (Module.trevolaReplay).

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "backends/host/frame_pacer.h"
#include "journal/source.h"
#include "machine/host_port.h"

namespace trevola::backends {

class ReplaySlices {
 public:
  // Microseconds of real time: the steady clock, or the tests' own.
  using Clock = std::function<machine::Micros()>;

  // The replay begins now; its progress goes up to `goal` of session time.
  explicit ReplaySlices(Clock clock = realMicros);
  ReplaySlices(const ReplaySlices&) = delete;
  ReplaySlices& operator=(const ReplaySlices&) = delete;

  void setGoal(machine::Micros goal) { goal_ = goal; }
  // On every tick of the replay: after a slice's worth of real time, lets the page run.
  void tick(const machine::HostPort& host);
  // Between two steps of the work before the replay (reading the journal), likewise.
  void step();
  // The replay is done (the last slice ends here).
  void finish();

 private:
  // Real time of one slice: well under the 100 ms after which a tab seems stuck,
  // long enough that the pauses between slices cost little.
  static constexpr machine::Micros kSlice = 25'000;
  // Ticks between two looks at the clock: a tick of the replay is much shorter.
  static constexpr int kTicksPerLook = 256;

  void pauseWhenDue(double done);

  Clock clock_;
  machine::Micros goal_ = 0;
  machine::Micros sliceStart_ = 0;
  int ticks_ = 0;
  bool finished_ = false;
};

// The journal's bytes read a block at a time, the page let run between two
// blocks once a slice is over: reading a long journal takes a while too.
class SlicedSource final : public journal::Source {
 public:
  SlicedSource(std::span<const std::uint8_t> bytes, ReplaySlices& slices)
      : bytes_(bytes), slices_(slices) {}
  bool read(std::span<std::uint8_t> into, std::size_t& got, std::string& error) override {
    slices_.step();
    return bytes_.read(into, got, error);
  }
  std::uint64_t size() const override { return bytes_.size(); }

 private:
  journal::MemorySource bytes_;
  ReplaySlices& slices_;
};

}  // namespace trevola::backends

#pragma once
// The frames of a replayed session kept for the history window: the screen
// and the pointer every stretch of session time, a screen kept once for a run
// of frames that show it. Every kKeyEvery-th screen kept is run-length coded
// whole, the others as their difference from the screen before (which is
// mostly zeros), so a frame is found by at most kKeyEvery small decodings. Filled by one
// replay (often on a thread of its own) while the window reads it, so every
// member is safe to call from both.

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "frames/session_frames.h"
#include "machine/host_port.h"

namespace trevola::history {

using frames::Moment;
using frames::picture;

// Run-length coding of a screen: pairs of a run's length (1..255) and its value.
std::vector<std::uint8_t> packRuns(std::span<const std::uint8_t> pixels);
std::vector<std::uint8_t> unpackRuns(std::span<const std::uint8_t> runs);

class FrameStore {
 public:
  explicit FrameStore(machine::Micros every) : taker_(every) {}

  // Called on every tick of the replay; keeps a frame for each stretch begun.
  void take(const machine::HostPort& host);
  // The replay is over: no more frames come.
  void finish();

  machine::Micros every() const { return taker_.every(); }
  bool finished() const;
  // The session time the frames reach so far.
  machine::Micros madeUntil() const;
  // The kept frame nearest before `at` (the last one beyond the frames made);
  // nothing before the first frame.
  std::optional<Moment> at(machine::Micros at) const;
  // Bytes held by the frames.
  std::size_t bytes() const;
  std::size_t frames() const;

 private:
  struct Slot {
    std::uint32_t screen = 0;  // index into screens_
    bool pointerVisible = false;
    machine::Pointer pointer;
  };

  static constexpr std::size_t kKeyEvery = 32;
  std::vector<std::uint8_t> screenAt(std::size_t index) const;  // with the lock held

  mutable std::mutex mutex_;
  std::vector<std::vector<std::uint8_t>> screens_;  // packed whole or as a difference
  // The replay's own: the frames due and the last screen kept.
  frames::FrameTaker taker_;
  std::vector<std::uint8_t> lastScreen_;
  std::vector<Slot> slots_;  // slot k shows session time k * every()
  bool finished_ = false;
};

}  // namespace trevola::history

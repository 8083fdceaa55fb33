#pragma once
// The frames of a replayed session, taken on the replay's ticks: frame k
// stands for the moment k * every of session time and shows the screen and
// the program's pointer at the first tick at or after it, so frames that a
// jump of the clock passes over all show the tick that ends the jump. The
// history's frame store and the GIF time-lapse both take their frames here.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "machine/host_port.h"

namespace trevola::frames {

// The screen and the program's pointer at a moment of session time, kept.
struct Moment {
  machine::Micros at = 0;
  std::vector<std::uint8_t> screen;  // kScreenBytes palette indices
  bool pointerVisible = false;
  machine::Pointer pointer;  // in screen pixels
};

// What the host shows at a tick, its screen borrowed for the tick.
struct Shot {
  std::span<const std::uint8_t> screen;
  bool pointerVisible = false;
  machine::Pointer pointer;  // in screen pixels
};

Shot shotOf(const machine::HostPort& host);

// The screen with the pointer drawn in, as the history window and the GIF show it.
std::vector<std::uint8_t> picture(const Shot& shot);
std::vector<std::uint8_t> picture(const Moment& moment);

// Frames first .. first + count - 1, all showing `shot`.
struct Frames {
  std::size_t first = 0;
  std::size_t count = 0;
  Shot shot;
};

class FrameTaker {
 public:
  explicit FrameTaker(machine::Micros every) : every_(every) {}

  // Called on every tick of the replay: the frames due by the host's time
  // now, nothing when none is.
  std::optional<Frames> take(const machine::HostPort& host);

  machine::Micros every() const { return every_; }
  // The frames taken so far.
  std::size_t taken() const { return taken_; }

 private:
  machine::Micros every_;
  machine::Micros nextDue_ = 0;
  std::size_t taken_ = 0;
};

}  // namespace trevola::frames

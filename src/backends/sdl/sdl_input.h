#pragma once
// Turns SDL events into what the machine's keyboard buffer and mouse driver
// receive, the way the BIOS and the mouse driver would. Which key does what
// is the shared key table's decision (backends/host/key_table.h).

#include <SDL.h>

#include <deque>
#include <optional>
#include <string>

#include "backends/host/latency_log.h"
#include "backends/sdl/sdl_window.h"
#include "machine/host_port.h"

namespace trevola::backends {

class SdlInput {
 public:
  SdlInput(SdlWindow& window, LatencyLog& log) : window_(window), log_(log) {}

  // Each returns true when it changed the machine's input.
  // Applies one event. Closing the window throws MachineHalt{0}, as the
  // program's own end does.
  bool apply(const SDL_Event& event, machine::HostPort& host, machine::Micros realNow);
  // Before a batch of events: applies mouse events held back until now.
  bool releaseHeldMouse(machine::HostPort& host);
  // After a batch: a keypad key that typed no character goes in as its BIOS key.
  bool flushKeypadKey(machine::HostPort& host);

 private:
  struct Arrival {
    SDL_Event event;
    machine::Micros received;
  };
  // A click shorter than the gap between two reads of the mouse would go
  // unseen: a release waits until the program has read the press, or this long.
  static constexpr machine::Micros kLongestHold = 50'000;

  bool keyDown(const SDL_KeyboardEvent& key, machine::HostPort& host, machine::Micros realNow);
  bool textTyped(const SDL_TextInputEvent& text, machine::HostPort& host, machine::Micros realNow);
  bool mouseEvent(const SDL_Event& event, machine::HostPort& host, machine::Micros realNow);
  bool mustHold(const SDL_Event& event, const machine::HostPort& host) const;
  bool applyMouse(const SDL_Event& event, machine::HostPort& host, machine::Micros realNow);
  bool mouseMoved(int x, int y, int buttons, machine::HostPort& host, machine::Micros realNow);
  bool buttonChanged(const SDL_MouseButtonEvent& button, machine::HostPort& host,
                     machine::Micros realNow);
  void windowChanged(const SDL_WindowEvent& event);
  // Notes a key the buffer kept; returns whether it kept it.
  bool deliver(machine::HostPort& host, bool kept, machine::Micros realNow);

  SdlWindow& window_;
  LatencyLog& log_;
  Uint16 lastKeyModifiers_ = 0;  // of the key that a text event follows
  std::optional<std::pair<std::string, machine::Micros>> keypadPending_;
  std::deque<Arrival> heldMouse_;
  std::uint64_t readsAtPress_ = 0;
  machine::Micros pressedAt_ = 0;  // virtual time
};

}  // namespace trevola::backends

#pragma once
// Turns SDL events into what the machine's keyboard buffer and mouse driver
// receive, the way the BIOS and the mouse driver would. Which key does what
// is the shared key table's decision (platform/key_table.h).

#include <SDL.h>

#include <deque>
#include <optional>
#include <string>

#include "platform/machine.h"
#include "platform/sdl/sdl_window.h"
#include "platform/window/latency_log.h"

namespace trevola::platform {

class SdlInput {
 public:
  SdlInput(SdlWindow& window, LatencyLog& log) : window_(window), log_(log) {}

  // Each returns true when it changed the machine's input.
  // Applies one event. Closing the window throws MachineHalt{0}, as the
  // program's own end does.
  bool apply(const SDL_Event& event, Machine& machine, Micros realNow);
  // Before a batch of events: applies mouse events held back until now.
  bool releaseHeldMouse(Machine& machine);
  // After a batch: a keypad key that typed no character goes in as its BIOS key.
  bool flushKeypadKey(Machine& machine);

 private:
  struct Arrival {
    SDL_Event event;
    Micros received;
  };
  // A click shorter than the gap between two reads of the mouse would go
  // unseen: a release waits until the program has read the press, or this long.
  static constexpr Micros kLongestHold = 50'000;

  bool keyDown(const SDL_KeyboardEvent& key, Machine& machine, Micros realNow);
  bool textTyped(const SDL_TextInputEvent& text, Machine& machine, Micros realNow);
  bool mouseEvent(const SDL_Event& event, Machine& machine, Micros realNow);
  bool mustHold(const SDL_Event& event, const Machine& machine) const;
  bool applyMouse(const SDL_Event& event, Machine& machine, Micros realNow);
  bool mouseMoved(int x, int y, int buttons, Machine& machine, Micros realNow);
  bool buttonChanged(const SDL_MouseButtonEvent& button, Machine& machine, Micros realNow);
  void windowChanged(const SDL_WindowEvent& event);
  // Notes a key the buffer kept; returns whether it kept it.
  bool deliver(Machine& machine, bool kept, Micros realNow);

  SdlWindow& window_;
  LatencyLog& log_;
  Uint16 lastKeyModifiers_ = 0;  // of the key that a text event follows
  std::optional<std::pair<std::string, Micros>> keypadPending_;
  std::deque<Arrival> heldMouse_;
  std::uint64_t readsAtPress_ = 0;
  Micros pressedAt_ = 0;  // virtual time
};

}  // namespace trevola::platform

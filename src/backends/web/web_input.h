#pragma once
// Turns the browser's keyboard and mouse events into what the machine's
// keyboard buffer and mouse driver receive, as the window does: the shared key
// table decides what a key gives, held keys repeat with the browser's own
// repeat, and a click shorter than the program's reading of the mouse is kept.

#include <emscripten/html5.h>

#include <deque>
#include <string>
#include <variant>

#include "backends/host/key_table.h"
#include "backends/web/web_page.h"
#include "machine/host_port.h"

namespace trevola::backends {

class WebInput {
 public:
  explicit WebInput(WebPage& page) : page_(page) {}
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;

  // Registers the page's event handlers; they queue input and wake the program.
  void listen();
  // Applies the queued input; returns whether the machine's input changed.
  bool take(machine::HostPort& host);
  std::size_t queued() const { return queue_.size(); }

 private:
  struct KeyInput {
    keys::KeyAction action;
  };
  struct MouseInput {
    ScreenPoint pixel;
    int buttons = 0;
  };
  using Input = std::variant<KeyInput, MouseInput>;

  // A release waits until the program has read the press, or this long.
  static constexpr machine::Micros kLongestHold = 50'000;

  static EM_BOOL onKeyDown(int type, const EmscriptenKeyboardEvent* event, void* self);
  static EM_BOOL onKeyUp(int type, const EmscriptenKeyboardEvent* event, void* self);
  static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* self);
  static EM_BOOL onFocusLost(int type, const EmscriptenFocusEvent* event, void* self);
  static EM_BOOL onResize(int type, const EmscriptenUiEvent* event, void* self);
  static EM_BOOL onFullScreen(int type, const EmscriptenFullscreenChangeEvent* event, void* self);

  bool keyDown(const EmscriptenKeyboardEvent& event);
  keys::Modifiers modifiersOf(const EmscriptenKeyboardEvent& event) const;
  bool mouse(int type, const EmscriptenMouseEvent& event);
  void queue(Input input);
  bool mustHold(const MouseInput& input, const machine::HostPort& host) const;
  bool apply(const Input& input, machine::HostPort& host);
  bool applyMouse(const MouseInput& input, machine::HostPort& host);

  WebPage& page_;
  std::deque<Input> queue_;
  bool leftAltDown_ = false;
  bool rightAltDown_ = false;
  int buttons_ = 0;  // pressed over the stage and not released since
  std::uint64_t readsAtPress_ = 0;
  machine::Micros pressedAt_ = 0;  // virtual time
};

}  // namespace trevola::backends

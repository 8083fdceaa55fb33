#pragma once
// Input for a view the host draws itself in the window (the history window),
// rather than input for the machine: a key by its name, or the mouse in the
// window's pixels.

#include <string>

namespace trevola::backends {

struct HostEvent {
  enum class Kind { kKey, kPress, kDrag, kRelease, kClosed, kRepaint };
  Kind kind = Kind::kRepaint;
  // kKey: "space", "left", "right", "pageup", "pagedown", "home", "end",
  // "+", "-", "enter", "escape", or the key's own name in lower case ("s").
  std::string key;
  bool shift = false;
  int x = 0;  // kPress, kDrag, kRelease: in the window's pixels
  int y = 0;
};

}  // namespace trevola::backends

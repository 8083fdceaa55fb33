// The keyboard buffer and the mouse driver.

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "machine/machine.h"

namespace trevola::machine {

// Queues outside input for the program to poll: keys join the back of a bounded buffer and leave
// from the front, while the mouse is one current state. The pushing methods report to the tap, if
// one is set; the polling ones call service before they look at the input, even when no key waits.
std::string Machine::pollKeyboard() {
  ++keyboardPolls_;
  service(cost::kKeyboardPoll);
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  ++keysRemoved_;
  return key;
}

void Machine::capsLockOff() {
  capsLock_ = false;
  service(0);
}

void Machine::toggleCapsLock() {
  if (tap_ != nullptr) tap_->capsLockToggled(now_);
  capsLock_ = !capsLock_;
}

bool Machine::pushKey(std::string key) {
  // The tap hears the key before the size check, so it also hears of keys that a full buffer
  // drops.
  if (tap_ != nullptr) tap_->keyPushed(now_, key);
  if (keys_.size() >= kKeyBufferSize) return false;  // a full buffer drops the key
  keys_.push_back(std::move(key));
  return true;
}

bool Machine::typeCharacter(char character) {
  const auto u = static_cast<unsigned char>(character);
  if (std::isalpha(u) != 0) {
    const bool shifted = std::isupper(u) != 0;
    // Caps lock inverts shift: with it on, 'a' is stored as 'A' and 'A' as 'a'.
    const bool upperCase = shifted != capsLock_;
    character = static_cast<char>(upperCase ? std::toupper(u) : std::tolower(u));
  }
  return pushKey(std::string(1, character));
}

// ---------------------------------------------------------------- mouse

MouseState Machine::mouse(int function) {
  switch (function) {
    case kShowPointer:
      // Hides nest: after two, the counter goes from -2 to -1 on the first show, and it never
      // rises above 0.
      pointerCounter_ = std::min(pointerCounter_ + 1, 0);
      service(cost::kMouseShowHide);
      break;
    case kHidePointer:
      --pointerCounter_;
      service(cost::kMouseShowHide);
      break;
    case kReadState:
      ++mouseReads_;
      service(cost::kMouseRead);
      break;
    default:
      service(0);
      break;
  }
  return mouse_;
}

void Machine::setPointer(int x, int y, int buttons) {
  const MouseState before = mouse_;
  mouse_.horizontal = mouseHorizontal(x);
  mouse_.vertical = std::clamp(y, 0, kScreenHeight - 1);
  mouse_.buttons = buttons & 7;
  // Compared after clamping, so moves beyond an edge that store the same state are not reported.
  const bool changed = mouse_.horizontal != before.horizontal ||
                       mouse_.vertical != before.vertical || mouse_.buttons != before.buttons;
  if (changed && tap_ != nullptr) tap_->mouseChanged(now_, mouse_);
}

}  // namespace trevola::machine

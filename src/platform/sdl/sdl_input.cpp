/*
 * Translates SDL events into the machine's keys, Caps Lock state and mouse state. An event enters
 * through apply, which first settles a waiting keypad key unless the event is text. Control keys,
 * editing keys and letters are delivered from the key press, while digits and punctuation wait for
 * the text event, so the host's layout decides them. Mouse events queue up behind a held button
 * release and keep their order. Keys the buffer keeps and mouse changes are logged with the time
 * their event was received, even when they are applied later.
 */
#include "platform/sdl/sdl_input.h"

#include <array>
#include <utility>

#include "platform/keys.h"

namespace trevola::platform {

namespace {

// Text that follows a key pressed with one of these is dropped. Right Alt stays out of the set so
// that characters composed with AltGr still come through as text.
constexpr Uint16 kCommandModifiers = KMOD_CTRL | KMOD_LALT;  // right Alt may be AltGr

struct ExtendedKey {
  SDL_Scancode scancode;
  int bios;
};

constexpr std::array<ExtendedKey, 10> kEditingKeys{{
    {SDL_SCANCODE_UP, keys::scan::kUp},
    {SDL_SCANCODE_DOWN, keys::scan::kDown},
    {SDL_SCANCODE_LEFT, keys::scan::kLeft},
    {SDL_SCANCODE_RIGHT, keys::scan::kRight},
    {SDL_SCANCODE_HOME, keys::scan::kHome},
    {SDL_SCANCODE_END, keys::scan::kEnd},
    {SDL_SCANCODE_PAGEUP, keys::scan::kPageUp},
    {SDL_SCANCODE_PAGEDOWN, keys::scan::kPageDown},
    {SDL_SCANCODE_INSERT, keys::scan::kInsert},
    {SDL_SCANCODE_DELETE, keys::scan::kDelete},
}};

// With Num Lock off the keypad's digits and point are these keys; with it on
// they type their characters, which arrive as text right after the key.
constexpr std::array<ExtendedKey, 10> kKeypadKeys{{
    {SDL_SCANCODE_KP_8, keys::scan::kUp},
    {SDL_SCANCODE_KP_2, keys::scan::kDown},
    {SDL_SCANCODE_KP_4, keys::scan::kLeft},
    {SDL_SCANCODE_KP_6, keys::scan::kRight},
    {SDL_SCANCODE_KP_7, keys::scan::kHome},
    {SDL_SCANCODE_KP_1, keys::scan::kEnd},
    {SDL_SCANCODE_KP_9, keys::scan::kPageUp},
    {SDL_SCANCODE_KP_3, keys::scan::kPageDown},
    {SDL_SCANCODE_KP_0, keys::scan::kInsert},
    {SDL_SCANCODE_KP_PERIOD, keys::scan::kDelete},
}};

template <std::size_t N>
std::optional<int> lookUp(const std::array<ExtendedKey, N>& table, SDL_Scancode scancode) {
  for (const ExtendedKey& key : table) {
    if (key.scancode == scancode) return key.bios;
  }
  return std::nullopt;
}

std::optional<int> functionKeyNumber(SDL_Scancode scancode) {
  // Relies on SDL numbering F1 to F12 consecutively, so F5 gives 5.
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    return scancode - SDL_SCANCODE_F1 + 1;
  }
  return std::nullopt;
}

// SDL orders its mask left, middle, right, while the machine has right before middle, so the bits
// cannot be copied: left and right together are 5 in SDL and 3 here.
int machineButtons(Uint32 sdlButtons) {
  int buttons = 0;
  if ((sdlButtons & SDL_BUTTON_LMASK) != 0) buttons |= 1;
  if ((sdlButtons & SDL_BUTTON_RMASK) != 0) buttons |= 2;
  if ((sdlButtons & SDL_BUTTON_MMASK) != 0) buttons |= 4;
  return buttons;
}

// The same bits as machineButtons, for one button number. Other buttons give 0, which leaves the
// mask in buttonChanged as it was.
int buttonBit(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 4;
    default:
      return 0;
  }
}

bool isEnter(SDL_Scancode scancode) {
  return scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
}

// A letter key as typed: upper case with Shift, so the machine can combine it
// with its own Caps Lock; the host's Caps Lock plays no part.
char letterTyped(SDL_Keycode keycode, Uint16 modifiers) {
  // Goes by keycode, so the host's layout decides which letter a key is. Zero means the key is not
  // a plain a to z letter.
  if (keycode < SDLK_a || keycode > SDLK_z) return 0;
  const char lower = static_cast<char>(keycode);
  return (modifiers & KMOD_SHIFT) != 0 ? static_cast<char>(lower - 'a' + 'A') : lower;
}

// Letters are refused because keyDown has already delivered them. Bytes of a multi-byte UTF-8
// character fail whether char is signed or not: they are either negative or above 0x7E.
bool isTypedNonLetter(char c) {
  const bool printable = c >= 0x20 && c <= 0x7E;
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return printable && !letter;
}

}  // namespace

std::optional<std::string> extendedKey(SDL_Scancode scancode) {
  if (const auto number = functionKeyNumber(scancode)) {
    return keys::extended(keys::functionKeyScan(*number));
  }
  if (const auto bios = lookUp(kEditingKeys, scancode)) return keys::extended(*bios);
  return std::nullopt;
}

std::optional<std::string> keypadKey(SDL_Scancode scancode) {
  if (const auto bios = lookUp(kKeypadKeys, scancode)) return keys::extended(*bios);
  return std::nullopt;
}

char controlCharacter(SDL_Scancode scancode) {
  if (isEnter(scancode)) return keys::kEnter;
  switch (scancode) {
    case SDL_SCANCODE_ESCAPE:
      return keys::kEsc;
    case SDL_SCANCODE_TAB:
      return keys::kTab;
    case SDL_SCANCODE_BACKSPACE:
      return keys::kBackspace;
    default:
      return 0;
  }
}

bool SdlInput::apply(const SDL_Event& event, Machine& machine, Micros realNow) {
  // A keypad key followed by its character was a character; by anything else, a key.
  const bool keyLeft = event.type != SDL_TEXTINPUT && flushKeypadKey(machine);
  switch (event.type) {
    case SDL_QUIT:
      throw MachineHalt{0};
    case SDL_KEYDOWN:
      // The handler stands on the left of the || so that it runs even when the keypad key has
      // already changed the input.
      return keyDown(event.key, machine, realNow) || keyLeft;
    case SDL_TEXTINPUT:
      return textTyped(event.text, machine, realNow);
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return mouseEvent(event, machine, realNow) || keyLeft;
    case SDL_WINDOWEVENT:
      windowChanged(event.window);
      return keyLeft;
    // The texture may have lost its contents, and an unchanged screen would otherwise not be drawn
    // again.
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      window_.requestRepaint();
      return keyLeft;
    default:
      return keyLeft;
  }
}

bool SdlInput::flushKeypadKey(Machine& machine) {
  if (!keypadPending_) return false;
  // The stored arrival time goes along with the key, so the log counts from the key press and not
  // from this flush.
  auto [key, received] = std::move(*keypadPending_);
  keypadPending_.reset();
  return deliver(machine, machine.pushKey(std::move(key)), received);
}

bool SdlInput::deliver(Machine& machine, bool kept, Micros realNow) {
  if (kept) log_.keyEvent(machine, realNow);
  return kept;
}

bool SdlInput::keyDown(const SDL_KeyboardEvent& key, Machine& machine, Micros realNow) {
  const SDL_Scancode scancode = key.keysym.scancode;
  const Uint16 modifiers = key.keysym.mod;
  // Stored before any return, because textTyped needs the modifiers of the latest key whichever
  // branch handles it.
  lastKeyModifiers_ = modifiers;
  // Must come before controlCharacter, which would turn Alt+Enter into a plain Enter. Repeats are
  // swallowed too, so holding the keys toggles once.
  if (isEnter(scancode) && (modifiers & KMOD_ALT) != 0) {
    if (key.repeat == 0) window_.toggleFullScreen();
    return false;
  }
  // Auto-repeat is ignored, or a held key would flip the state back and forth. True is returned
  // although no key enters the buffer, since the input did change.
  if (scancode == SDL_SCANCODE_CAPSLOCK) {
    if (key.repeat != 0) return false;
    machine.toggleCapsLock();
    return true;
  }
  if (const char control = controlCharacter(scancode)) {
    return deliver(machine, machine.pushKey(std::string(1, control)), realNow);
  }
  if (auto bios = extendedKey(scancode)) {
    return deliver(machine, machine.pushKey(std::move(*bios)), realNow);
  }
  // Whether this is a key or a character is not known yet. textTyped discards the pending key if
  // text follows; otherwise flushKeypadKey pushes it.
  if (auto bios = keypadKey(scancode)) {
    keypadPending_.emplace(std::move(*bios), realNow);
    return false;
  }
  // Right Alt is excluded here as well, because AltGr with a letter key may compose a different
  // character, which then arrives as text.
  const char letter = (modifiers & (kCommandModifiers | KMOD_RALT)) == 0
                          ? letterTyped(key.keysym.sym, modifiers)
                          : 0;
  if (letter == 0) return false;
  return deliver(machine, machine.typeCharacter(letter), realNow);
}

bool SdlInput::textTyped(const SDL_TextInputEvent& text, Machine& machine, Micros realNow) {
  // The text shows that the keypad key was a character, so the pending key goes even when the
  // modifiers cause the text itself to be dropped.
  keypadPending_.reset();
  if ((lastKeyModifiers_ & kCommandModifiers) != 0) return false;
  bool typed = false;
  for (const char* c = text.text; *c != '\0'; ++c) {
    // Letters came with their key; anything beyond ASCII has no BIOS code here.
    if (!isTypedNonLetter(*c)) continue;
    // deliver stands on the left of the || so that later characters are still typed after one has
    // been kept.
    typed = deliver(machine, machine.typeCharacter(*c), realNow) || typed;
  }
  return typed;
}

bool SdlInput::mouseEvent(const SDL_Event& event, Machine& machine, Micros realNow) {
  // Once a release is held, everything after it queues as well, motion included; otherwise a later
  // press could overtake the release and the two clicks would merge.
  if (!heldMouse_.empty() || mustHold(event, machine)) {
    heldMouse_.push_back({event, realNow});
    return false;
  }
  return applyMouse(event, machine, realNow);
}

bool SdlInput::mustHold(const SDL_Event& event, const Machine& machine) const {
  // Both conditions must hold. With a press at 1,000,000 and no read since, a release at 1,020,000
  // waits; from 1,050,000 on it goes through unread. Time here is the machine's, not the host's.
  const bool pressUnread =
      machine.mouseReads() == readsAtPress_ && machine.now() - pressedAt_ < kLongestHold;
  return event.type == SDL_MOUSEBUTTONUP && pressUnread;
}

bool SdlInput::releaseHeldMouse(Machine& machine) {
  bool changed = false;
  // The front is tested afresh each time round, because applying a queued press resets the read
  // count and press time. The release of a second quick click therefore waits in its turn.
  while (!heldMouse_.empty() && !mustHold(heldMouse_.front().event, machine)) {
    // A copy, not a reference, since the element is removed before it is used.
    const Arrival arrival = heldMouse_.front();
    heldMouse_.pop_front();
    changed = applyMouse(arrival.event, machine, arrival.received) || changed;
  }
  return changed;
}

bool SdlInput::applyMouse(const SDL_Event& event, Machine& machine, Micros realNow) {
  if (event.type != SDL_MOUSEMOTION) return buttonChanged(event.button, machine, realNow);
  return mouseMoved(event.motion.x, event.motion.y, machineButtons(event.motion.state), machine,
                    realNow);
}

bool SdlInput::mouseMoved(int x, int y, int buttons, Machine& machine, Micros realNow) {
  const ScreenPoint pixel = window_.screenPixelAt(x, y);
  const MouseState before = machine.mouseState();
  // The machine counts two horizontal units per screen pixel, so pixel 100 becomes 200; vertical
  // units are pixels.
  machine.setMouse(2 * pixel.x, pixel.y, buttons);
  const MouseState after = machine.mouseState();
  const bool changed = after.horizontal != before.horizontal || after.vertical != before.vertical ||
                       after.buttons != before.buttons;
  if (changed) log_.mouseEvent(machine, realNow);
  return changed;
}

bool SdlInput::buttonChanged(const SDL_MouseButtonEvent& button, Machine& machine, Micros realNow) {
  const int bit = buttonBit(button.button);
  // Starts from the machine's own mask so that other buttons stay down: with left held (1),
  // pressing right gives 3, and releasing left then gives 2.
  int buttons = machine.mouseState().buttons;
  if (button.state == SDL_PRESSED) {
    buttons |= bit;
    // These two values start the period that mustHold measures, so each new press restarts it.
    readsAtPress_ = machine.mouseReads();
    pressedAt_ = machine.now();
  } else {
    buttons &= ~bit;
  }
  return mouseMoved(button.x, button.y, buttons, machine, realNow);
}

void SdlInput::windowChanged(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      throw MachineHalt{0};
    // The window needs drawing again although the machine's screen may be the same.
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      window_.requestRepaint();
      break;
    default:
      break;
  }
}

}  // namespace trevola::platform

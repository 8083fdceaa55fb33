/*
 * Turns SDL events into input for the machine and reports whether any got there. Keys pass through
 * the shared key table, mouse events through applyPointer. Two things may wait: a keypad key,
 * until what follows shows whether it typed a character, and mouse events that the click hold
 * keeps back. The caller has to keep calling flushKeypadKey and releaseHeldMouse, or held input
 * can stay undelivered. Quitting and closing the window leave by throwing MachineHalt.
 */
#include "backends/sdl/sdl_input.h"

#include <utility>

#include "backends/host/key_table.h"
#include "backends/host/pointer_input.h"

namespace trevola::backends {

namespace {

// SDL's scancodes are the USB HID keyboard usages that the shared key table is
// keyed by.
static_assert(SDL_SCANCODE_RETURN == 0x28 && SDL_SCANCODE_CAPSLOCK == 0x39);
static_assert(SDL_SCANCODE_F1 == 0x3A && SDL_SCANCODE_F12 == 0x45);
static_assert(SDL_SCANCODE_INSERT == 0x49 && SDL_SCANCODE_UP == 0x52);
static_assert(SDL_SCANCODE_KP_ENTER == 0x58 && SDL_SCANCODE_KP_PERIOD == 0x63);

constexpr Uint16 kCommandModifiers = KMOD_CTRL | KMOD_LALT;  // right Alt may be AltGr

// The bits cannot be copied over: SDL puts the middle button second and the right one third, the
// machine the other way round. Left and right together are 5 in SDL and 3 here.
int machineButtons(Uint32 sdlButtons) {
  int buttons = 0;
  if ((sdlButtons & SDL_BUTTON_LMASK) != 0) buttons |= 1;
  if ((sdlButtons & SDL_BUTTON_RMASK) != 0) buttons |= 2;
  if ((sdlButtons & SDL_BUTTON_MMASK) != 0) buttons |= 4;
  return buttons;
}

// Extra buttons give 0, so in buttonsAfter they leave the held buttons as they are.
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

// The values are positional and all bool, so a changed order in keys::Modifiers would still
// compile but mix up the keys.
keys::Modifiers modifiersOf(Uint16 modifiers) {
  return {(modifiers & KMOD_SHIFT) != 0, (modifiers & KMOD_CTRL) != 0, (modifiers & KMOD_LALT) != 0,
          (modifiers & KMOD_RALT) != 0};
}

// SDL's letter keycodes are the lower-case ASCII codes, so the cast is enough.
char layoutLetter(SDL_Keycode keycode) {
  return keycode >= SDLK_a && keycode <= SDLK_z ? static_cast<char>(keycode) : 0;
}

}  // namespace

bool SdlInput::apply(const SDL_Event& event, machine::HostPort& host, machine::Micros realNow) {
  // A keypad key followed by its character was a character; by anything else, a key.
  const bool keyLeft = event.type != SDL_TEXTINPUT && flushKeypadKey(host);
  switch (event.type) {
    case SDL_QUIT:
      throw machine::MachineHalt{0};
    case SDL_KEYDOWN:
      return keyDown(event.key, host, realNow) || keyLeft;
    case SDL_TEXTINPUT:
      // keyLeft is false here by its own condition; the pending key is left for textTyped to drop.
      return textTyped(event.text, host, realNow);
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return mouseEvent(event, host, realNow) || keyLeft;
    case SDL_WINDOWEVENT:
      windowChanged(event.window);
      return keyLeft;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      window_.requestRepaint();
      return keyLeft;
    default:
      return keyLeft;
  }
}

bool SdlInput::flushKeypadKey(machine::HostPort& host) {
  if (!keypadPending_) return false;
  auto [key, received] = std::move(*keypadPending_);
  // Cleared before the push, so the key cannot be delivered twice. The log gets its arrival time,
  // which makes the wait part of the latency.
  keypadPending_.reset();
  return deliver(host, host.pushKey(std::move(key)), received);
}

// A key the host did not keep is neither logged nor counted as input.
bool SdlInput::deliver(machine::HostPort& host, bool kept, machine::Micros realNow) {
  if (kept) log_.keyEvent(host, realNow);
  return kept;
}

bool SdlInput::keyDown(const SDL_KeyboardEvent& key, machine::HostPort& host,
                       machine::Micros realNow) {
  // Kept for textTyped, because SDL's text events carry no modifiers.
  lastKeyModifiers_ = key.keysym.mod;
  keys::KeyAction action =
      keys::keyPressed(keys::hostKeyByUsage(key.keysym.scancode), layoutLetter(key.keysym.sym),
                       modifiersOf(key.keysym.mod), key.repeat != 0);
  using Kind = keys::KeyAction::Kind;
  switch (action.kind) {
    case Kind::kToggleFullScreen:
      window_.toggleFullScreen();
      return false;
    case Kind::kToggleCapsLock:
      host.toggleCapsLock();
      return true;
    case Kind::kPushKey:
      return deliver(host, host.pushKey(std::move(action.key)), realNow);
    case Kind::kKeypadKey:
      // A character that follows at once makes it a character instead.
      keypadPending_.emplace(std::move(action.key), realNow);
      // Nothing has reached the program yet; flushKeypadKey reports the key if it is pushed later.
      return false;
    case Kind::kTypeCharacter:
      return deliver(host, host.typeCharacter(action.key[0]), realNow);
    case Kind::kNone:
      break;
  }
  return false;
}

bool SdlInput::textTyped(const SDL_TextInputEvent& text, machine::HostPort& host,
                         machine::Micros realNow) {
  // The character replaces the key: with Num Lock on, keypad 7 sends a key press and then the text
  // "7", and only the text is typed.
  keypadPending_.reset();
  if ((lastKeyModifiers_ & kCommandModifiers) != 0) return false;
  bool typed = false;
  // Going byte by byte is enough for UTF-8: the bytes of a multi-byte character are all above
  // 0x7F, so none looks like printable ASCII.
  for (const char* c = text.text; *c != '\0'; ++c) {
    // Letters came with their key; anything beyond ASCII has no BIOS code here.
    if (!keys::isTypedNonLetter(*c)) continue;
    typed = deliver(host, host.typeCharacter(*c), realNow) || typed;
  }
  return typed;
}

bool SdlInput::mouseEvent(const SDL_Event& event, machine::HostPort& host,
                          machine::Micros realNow) {
  // Once one event is held, later ones queue behind it, even plain moves, so presses, moves and
  // releases keep their order.
  if (!heldMouse_.empty() || clickHold_.mustHold(host, buttonsAfter(event, host))) {
    heldMouse_.push_back({event, realNow});
    return false;
  }
  return applyMouse(event, host, realNow);
}

// The buttons as they would be after the event, without applying it. A motion event carries the
// full state, a button event only its own change: with left held (1), pressing right gives 3, and
// releasing left then gives 2.
int SdlInput::buttonsAfter(const SDL_Event& event, const machine::HostPort& host) {
  if (event.type == SDL_MOUSEMOTION) return machineButtons(event.motion.state);
  const int bit = buttonBit(event.button.button);
  const int buttons = host.pointer().buttons;
  return event.button.state == SDL_PRESSED ? buttons | bit : buttons & ~bit;
}

bool SdlInput::releaseHeldMouse(machine::HostPort& host) {
  bool changed = false;
  // mustHold is asked anew for each event, against the machine as the previous one left it.
  while (!heldMouse_.empty() &&
         !clickHold_.mustHold(host, buttonsAfter(heldMouse_.front().event, host))) {
    // A copy, since pop_front destroys the element.
    const Arrival arrival = heldMouse_.front();
    heldMouse_.pop_front();
    changed = applyMouse(arrival.event, host, arrival.received) || changed;
  }
  return changed;
}

bool SdlInput::applyMouse(const SDL_Event& event, machine::HostPort& host,
                          machine::Micros realNow) {
  const bool motion = event.type == SDL_MOUSEMOTION;
  const int x = motion ? event.motion.x : event.button.x;
  const int y = motion ? event.motion.y : event.button.y;
  const ScreenPoint pixel = window_.screenPixelAt(x, y);
  const PointerChange change = applyPointer(host, clickHold_, pixel, buttonsAfter(event, host));
  // A move within one screen pixel changes nothing in the machine, so it is not logged and does
  // not count as input.
  if (change.changed) log_.mouseEvent(host, realNow);
  if (change.moved) log_.pointerMoved(pointerSpotOf(host), realNow);
  return change.changed;
}

void SdlInput::windowChanged(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      throw machine::MachineHalt{0};
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      // None of these events changes the machine's screen, so the window has to be told to draw
      // again.
      window_.requestRepaint();
      break;
    default:
      break;
  }
}

}  // namespace trevola::backends

#include "backends/web/web_input.h"

#include <string_view>
#include <utility>

#include "backends/host/pointer_input.h"
#include "backends/web/web_page.h"

namespace trevola::backends {

namespace {

constexpr const char* kStage = "#stage";

// The DOM numbers the buttons left, middle, right, but its mask of held buttons gives right 2 and
// middle 4, so the bit is not 1 << domButton. Other buttons give 0 and change nothing.
int buttonBit(unsigned short domButton) {
  switch (domButton) {
    case 0:
      return 1;  // left
    case 1:
      return 4;  // middle
    case 2:
      return 2;  // right
    default:
      return 0;
  }
}

}  // namespace

void WebInput::listen() {
  emscripten_set_keydown_callback(kStage, this, true, &WebInput::onKeyDown);
  emscripten_set_keyup_callback(kStage, this, true, &WebInput::onKeyUp);
  emscripten_set_blur_callback(kStage, this, true, &WebInput::onFocusLost);
  const char* document = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
  // On the document rather than the stage, so that a drag or a release outside the stage is still
  // seen.
  emscripten_set_mousedown_callback(document, this, true, &WebInput::onMouse);
  emscripten_set_mouseup_callback(document, this, true, &WebInput::onMouse);
  emscripten_set_mousemove_callback(document, this, true, &WebInput::onMouse);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebInput::onResize);
  emscripten_set_fullscreenchange_callback(document, this, true, &WebInput::onFullScreen);
}

EM_BOOL WebInput::onKeyDown(int, const EmscriptenKeyboardEvent* event, void* self) {
  return static_cast<WebInput*>(self)->keyDown(*event);
}

EM_BOOL WebInput::onKeyUp(int, const EmscriptenKeyboardEvent* event, void* self) {
  auto& input = *static_cast<WebInput*>(self);
  const std::string_view code = event->code;
  if (code == "AltLeft") input.leftAltDown_ = false;
  if (code == "AltRight") input.rightAltDown_ = false;
  return false;
}

EM_BOOL WebInput::onFocusLost(int, const EmscriptenFocusEvent*, void* self) {
  auto& input = *static_cast<WebInput*>(self);
  // An Alt let go while the focus is elsewhere sends the stage no keyup and would otherwise stay
  // down.
  input.leftAltDown_ = input.rightAltDown_ = false;
  return false;
}

EM_BOOL WebInput::onMouse(int type, const EmscriptenMouseEvent* event, void* self) {
  return static_cast<WebInput*>(self)->mouse(type, *event);
}

EM_BOOL WebInput::onResize(int, const EmscriptenUiEvent*, void* self) {
  static_cast<WebInput*>(self)->page_.layout();
  return false;
}

EM_BOOL WebInput::onFullScreen(int, const EmscriptenFullscreenChangeEvent*, void* self) {
  static_cast<WebInput*>(self)->page_.layout();
  return false;
}

// Returns true for every key the program takes, so the browser does not act
// on it too (Tab, Backspace, the F-keys); host commands with Ctrl stay the
// browser's.
bool WebInput::keyDown(const EmscriptenKeyboardEvent& event) {
  const std::string_view code = event.code;
  if (code == "AltLeft") leftAltDown_ = true;
  if (code == "AltRight") rightAltDown_ = true;
  // The Alt flags must be set before this, because modifiersOf() reads them to tell left from
  // right.
  keys::KeyAction action =
      keys::browserKeyPressed(code, event.key, modifiersOf(event), event.repeat != 0);
  using Kind = keys::KeyAction::Kind;
  if (action.kind == Kind::kToggleFullScreen) {
    page_.toggleFullScreen();  // inside the key's handler, as the browser demands
    return true;
  }
  if (action.kind == Kind::kNone) return false;
  queue(KeyInput{std::move(action)});
  return true;
}

keys::Modifiers WebInput::modifiersOf(const EmscriptenKeyboardEvent& event) const {
  // An Alt held since before the page had focus counts as the left one.
  const bool altUnknown = event.altKey && !leftAltDown_ && !rightAltDown_;
  return {event.shiftKey != 0, event.ctrlKey != 0 || event.metaKey != 0, leftAltDown_ || altUnknown,
          rightAltDown_};
}

bool WebInput::mouse(int type, const EmscriptenMouseEvent& event) {
  const int x = static_cast<int>(event.clientX);
  const int y = static_cast<int>(event.clientY);
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
    if (!page_.insideStage(x, y)) return false;
    // The click that gives the screen the keyboard back is the page's alone:
    // it paints nothing, and its release is not the program's either.
    const bool focused = page_.stageHasFocus();
    page_.focusStage();
    if (!focused) return true;
    buttons_ |= buttonBit(event.button);
  } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
    // A press the program did not take: off the screen, or the focusing click.
    if ((buttons_ & buttonBit(event.button)) == 0) return false;
    buttons_ &= ~buttonBit(event.button);
  } else {
    const int held = buttons_;
    buttons_ &= event.buttons;  // released where the page did not see it
    // The pointer over the rest of the page (on its way to a button) is not
    // the program's, unless a drag from the screen goes on out there.
    if (held == 0 && !page_.insideStage(x, y)) return false;
  }
  queue(MouseInput{page_.screenPixelAt(x, y), buttons_});
  return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
}

void WebInput::queue(Input input) {
  queue_.push_back(std::move(input));
  wakeForInput();
}

bool WebInput::take(machine::HostPort& host) {
  bool changed = false;
  while (!queue_.empty()) {
    const Input& next = queue_.front();
    const auto* mouse = std::get_if<MouseInput>(&next);
    if (mouse != nullptr && clickHold_.mustHold(host, mouse->buttons)) break;
    changed = apply(next, host) || changed;
    queue_.pop_front();
  }
  return changed;
}

bool WebInput::apply(const Input& input, machine::HostPort& host) {
  if (const auto* mouse = std::get_if<MouseInput>(&input)) return applyMouse(*mouse, host);
  const keys::KeyAction& action = std::get<KeyInput>(input).action;
  using Kind = keys::KeyAction::Kind;
  switch (action.kind) {
    case Kind::kToggleCapsLock:
      host.toggleCapsLock();
      return true;
    case Kind::kTypeCharacter:
      return host.typeCharacter(action.key[0]);
    case Kind::kPushKey:
    case Kind::kKeypadKey:
      return host.pushKey(action.key);
    default:
      return false;
  }
}

bool WebInput::applyMouse(const MouseInput& input, machine::HostPort& host) {
  return applyPointer(host, clickHold_, input.pixel, input.buttons).changed;
}

}  // namespace trevola::backends

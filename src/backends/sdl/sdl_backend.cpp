/*
 * Runs the window off virtual time: tick compares the machine's clock with the next frame
 * boundary, and there host events are taken, the screen is shown and the thread sleeps until real
 * time catches up. Events go through SdlInput; whether anything reached the program comes back as
 * inputTaken, which wakes the pacer and feeds into its next wait. waitHostEvent is a separate path
 * for views the host draws itself: it reads the same SDL queue but hands events to its caller and
 * bypasses SdlInput.
 */
#include "backends/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>

#include "backends/host/latency_log.h"
#include "backends/sdl/process_clock.h"
#include "backends/sdl/sdl_input.h"
#include "backends/sdl/sdl_window.h"

namespace trevola::backends {

namespace {

// Works on keycodes, so names follow the keyboard layout, not the position as in key_table.h. A
// key SDL has no name for gives an empty string.
std::string hostKeyName(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_SPACE:
      return "space";
    case SDLK_LEFT:
      return "left";
    case SDLK_RIGHT:
      return "right";
    case SDLK_PAGEUP:
      return "pageup";
    case SDLK_PAGEDOWN:
      return "pagedown";
    case SDLK_HOME:
      return "home";
    case SDLK_END:
      return "end";
    case SDLK_PLUS:
    case SDLK_EQUALS:  // the key that types + with Shift
    case SDLK_KP_PLUS:
      return "+";
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return "-";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "enter";
    case SDLK_ESCAPE:
      return "escape";
    default: {
      std::string name = SDL_GetKeyName(key.sym);
      // The cast keeps bytes above 127 in a UTF-8 key name from reaching tolower as negative
      // values, for which it is undefined.
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return name;
    }
  }
}

HostEvent only(HostEvent::Kind kind) {
  HostEvent event;
  event.kind = kind;
  return event;
}

std::optional<HostEvent> windowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      return only(HostEvent::Kind::kClosed);
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      return only(HostEvent::Kind::kRepaint);
    default:
      return std::nullopt;
  }
}

}  // namespace

// Members are built in the order the header declares them: log_, window_, input_. The input takes
// references to the other two, so it must come last, and it is destroyed first.
SdlBackend::SdlBackend()
    : log_(std::make_unique<LatencyLog>(environmentValue("TREVOLA_LATENCY_LOG"),
                                        environmentValue("TREVOLA_FIRST_FRAME_LOG"),
                                        microsSinceProcessStart)),
      window_(std::make_unique<SdlWindow>()),
      input_(std::make_unique<SdlInput>(*window_, *log_)) {}

// Defined here because the header only forward-declares the classes that the unique_ptr members
// delete.
SdlBackend::~SdlBackend() = default;

// Ticks come after every service call, so between frame boundaries this only
// compares two numbers.
void SdlBackend::tick(machine::HostPort& host) {
  if (host.now() >= nextFrame_) frameBoundary(host);
}

// A second notice replaces the first and restarts the eight seconds.
void SdlBackend::showNotice(const std::string& message) {
  window_->setTitle("TREVOLA - " + message);
  noticeEnds_ = realMicros() + kNoticeMicros;
}

void SdlBackend::endNoticeWhenDue() {
  if (noticeEnds_ == 0 || realMicros() < noticeEnds_) return;
  window_->setTitle("TREVOLA");
  // Without this reset every later frame boundary would set the title again.
  noticeEnds_ = 0;
}

void SdlBackend::frameBoundary(machine::HostPort& host) {
  nextFrame_ = FramePacer::nextFrameBoundary(host.now());
  endNoticeWhenDue();
  if (!pacer_.started()) pacer_.anchor(host.now(), realMicros());
  // On this path the frame is shown without sleeping or taking input; events stay queued in SDL
  // until a later boundary.
  if (pacer_.runsAhead(host.now(), realMicros())) {
    pacer_.frameDone(showFrame(host));
    return;
  }
  // Taken before the frame is shown, so the pointer drawn already stands where the mouse went.
  const bool inputTaken = takeEvents(host);
  if (inputTaken) pacer_.wake(host.now(), realMicros());
  // showFrame must stay left of the ||: the other way round, a frame with input would never be
  // shown.
  pacer_.frameDone(showFrame(host) || inputTaken);
  pacer_.dropBacklog(host.now(), realMicros());
  waitForRealTime(host, inputTaken);
}

bool SdlBackend::showFrame(machine::HostPort& host) {
  const bool presented = window_->show(host.screen(), pointerSpotOf(host));
  // Read after show, so the logged times include the presenting.
  const machine::Micros now = realMicros();
  if (presented) {
    log_->framePresented(window_->presentationName());
    log_->pointerShown(window_->shownPointer(), now);
  }
  // Called even when nothing was presented: the unchanged window is then already current.
  log_->frameDone(host, now);
  pointerBehind_ = false;
  return presented;
}

// Held mouse events go first because they are older than anything in the queue. The keypad key
// goes last: had its character been queued, textTyped would have dropped the key by then.
bool SdlBackend::takeEvents(machine::HostPort& host) {
  bool inputTaken = input_->releaseHeldMouse(host);
  inputTaken = drainQueue(host) || inputTaken;
  return input_->flushKeypadKey(host) || inputTaken;
}

bool SdlBackend::drainQueue(machine::HostPort& host) {
  bool inputTaken = false;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    // apply stands left of the || so that it runs for each event; swapped, events after the first
    // one taken would be pulled from the queue and lost.
    inputTaken = input_->apply(event, host, realMicros()) || inputTaken;
  }
  return inputTaken;
}

// Sleeps until real time reaches the virtual time, waking at once for input:
// then the program may run up to a frame ahead, so its reaction is presented
// right away, and later waits pay the lead back. A move of the mouse is
// presented at once, the pointer alone; the program sees it at its next read.
void SdlBackend::waitForRealTime(machine::HostPort& host, bool inputTaken) {
  for (;;) {
    const machine::Micros wait = pacer_.waitNeeded(host.now(), realMicros(), inputTaken);
    if (wait <= 0) return;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, waitMillis(waitTimeout(wait))) != 0) {
      inputTaken = input_->apply(event, host, realMicros()) || inputTaken;
      // SDL 2.26 on X11 can report an empty queue to the first poll after an
      // interrupted wait; a second pass picks up what the first missed.
      inputTaken = drainQueue(host) || inputTaken;
      inputTaken = drainQueue(host) || inputTaken;
      // Otherwise a keypad key pressed during the wait would stay pending until the next event or
      // frame boundary.
      inputTaken = input_->flushKeypadKey(host) || inputTaken;
      if (inputTaken) pacer_.wake(host.now(), realMicros());
    }
    // Runs after a timeout too, which may be the end of the gap for which waitTimeout shortened
    // the sleep.
    followPointer(host);
  }
}

// A pointer held back by the gap is presented when the gap ends.
machine::Micros SdlBackend::waitTimeout(machine::Micros wait) const {
  if (!pointerBehind_) return wait;
  // Presented at 10,000 and now 11,500, the gap of 2,000 leaves 500; a wait of 300 stays 300, and
  // a gap already over gives 0. The clamp needs wait to be at least 0, which the caller ensures.
  return std::clamp<machine::Micros>(pointerPresentedAt_ + kPointerPresentGap - realMicros(), 0,
                                     wait);
}

void SdlBackend::followPointer(const machine::HostPort& host) {
  const PointerSpot spot = pointerSpotOf(host);
  const PointerSpot& shown = window_->shownPointer();
  pointerBehind_ = false;
  if (!shown.visible || (spot.x == shown.x && spot.y == shown.y)) return;
  const machine::Micros now = realMicros();
  if (now - pointerPresentedAt_ < kPointerPresentGap) {
    // Makes waitTimeout wake at the end of the gap, when this method tries again.
    pointerBehind_ = true;
    return;
  }
  if (!window_->movePointer(spot.x, spot.y)) return;
  pointerPresentedAt_ = now;
  log_->pointerShown(window_->shownPointer(), realMicros());
}

Rect SdlBackend::pictureSize() const {
  return window_->pixelSize();
}

void SdlBackend::showPicture(std::span<const std::uint32_t> argb, int width, int height) {
  window_->showPicture(argb, width, height);
}

void SdlBackend::setTitle(const std::string& title) {
  window_->setTitle(title);
}

// Nothing comes back both on a timeout and for an event of no interest, so an empty result does
// not mean that `millis` have passed.
std::optional<HostEvent> SdlBackend::waitHostEvent(int millis) {
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, millis) == 0) return std::nullopt;
  const auto mouse = [this](HostEvent::Kind kind, int x, int y) {
    const ScreenPoint at = window_->pixelAt(x, y);
    return HostEvent{kind, "", false, at.x, at.y};
  };
  switch (event.type) {
    case SDL_QUIT:
      return only(HostEvent::Kind::kClosed);
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_F11) {
        window_->toggleFullScreen();
        // Full screen can change the window's size, so the caller has to draw its picture anew.
        return only(HostEvent::Kind::kRepaint);
      }
      return HostEvent{HostEvent::Kind::kKey, hostKeyName(event.key.keysym),
                       (event.key.keysym.mod & KMOD_SHIFT) != 0};
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT) return std::nullopt;
      return mouse(HostEvent::Kind::kPress, event.button.x, event.button.y);
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) return std::nullopt;
      return mouse(HostEvent::Kind::kRelease, event.button.x, event.button.y);
    case SDL_MOUSEMOTION:
      // Moves without the left button are dropped, so kDrag implies that it is held.
      if ((event.motion.state & SDL_BUTTON_LMASK) == 0) return std::nullopt;
      return mouse(HostEvent::Kind::kDrag, event.motion.x, event.motion.y);
    case SDL_WINDOWEVENT:
      return windowEvent(event.window);
    default:
      return std::nullopt;
  }
}

// Local wall-clock time; the tm holds whole seconds, so the fraction is added separately.
// 01:02:03.5 gives 3600 + 120 + 3 + 0.5 = 3723.5.
double SdlBackend::secondsSinceMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto fraction = now - std::chrono::system_clock::from_time_t(seconds);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         std::chrono::duration<double>(fraction).count();
}

// The null parent lets the box appear without a window, and SDL allows this call even before it is
// initialised.
bool showMessageBox(const std::string& message) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "TREVOLA", message.c_str(), nullptr) == 0;
}

}  // namespace trevola::backends

#include "backends/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "backends/host/latency_log.h"
#include "backends/sdl/process_clock.h"
#include "backends/sdl/sdl_input.h"
#include "backends/sdl/sdl_window.h"

namespace trevola::backends {

namespace {}  // namespace

SdlBackend::SdlBackend()
    : log_(std::make_unique<LatencyLog>(environmentValue("TREVOLA_LATENCY_LOG"),
                                        environmentValue("TREVOLA_FIRST_FRAME_LOG"),
                                        microsSinceProcessStart)),
      window_(std::make_unique<SdlWindow>()),
      input_(std::make_unique<SdlInput>(*window_, *log_)) {}

SdlBackend::~SdlBackend() = default;

// Ticks come after every service call, so between frame boundaries this only
// compares two numbers.
void SdlBackend::tick(machine::HostPort& host) {
  if (host.now() >= nextFrame_) frameBoundary(host);
}

void SdlBackend::showNotice(const std::string& message) {
  window_->setTitle("TREVOLA - " + message);
  noticeEnds_ = realMicros() + kNoticeMicros;
}

void SdlBackend::endNoticeWhenDue() {
  if (noticeEnds_ == 0 || realMicros() < noticeEnds_) return;
  window_->setTitle("TREVOLA");
  noticeEnds_ = 0;
}

void SdlBackend::frameBoundary(machine::HostPort& host) {
  nextFrame_ = FramePacer::nextFrameBoundary(host.now());
  endNoticeWhenDue();
  if (!pacer_.started()) pacer_.anchor(host.now(), realMicros());
  if (pacer_.runsAhead(host.now(), realMicros())) {
    pacer_.frameDone(showFrame(host));
    return;
  }
  const bool inputTaken = takeEvents(host);
  if (inputTaken) pacer_.wake(host.now(), realMicros());
  pacer_.frameDone(showFrame(host) || inputTaken);
  pacer_.dropBacklog(host.now(), realMicros());
  waitForRealTime(host, inputTaken);
}

bool SdlBackend::showFrame(machine::HostPort& host) {
  const bool presented = window_->show(host.screen(), pointerSpotOf(host));
  const machine::Micros now = realMicros();
  if (presented) {
    log_->framePresented(window_->presentationName());
    log_->pointerShown(window_->shownPointer(), now);
  }
  log_->frameDone(host, now);
  pointerBehind_ = false;
  return presented;
}

bool SdlBackend::takeEvents(machine::HostPort& host) {
  bool inputTaken = input_->releaseHeldMouse(host);
  inputTaken = drainQueue(host) || inputTaken;
  return input_->flushKeypadKey(host) || inputTaken;
}

bool SdlBackend::drainQueue(machine::HostPort& host) {
  bool inputTaken = false;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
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
      inputTaken = input_->flushKeypadKey(host) || inputTaken;
      if (inputTaken) pacer_.wake(host.now(), realMicros());
    }
    followPointer(host);
  }
}

// A pointer held back by the gap is presented when the gap ends.
machine::Micros SdlBackend::waitTimeout(machine::Micros wait) const {
  if (!pointerBehind_) return wait;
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
    pointerBehind_ = true;
    return;
  }
  if (!window_->movePointer(spot.x, spot.y)) return;
  pointerPresentedAt_ = now;
  log_->pointerShown(window_->shownPointer(), realMicros());
}

double SdlBackend::secondsSinceMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto fraction = now - std::chrono::system_clock::from_time_t(seconds);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         std::chrono::duration<double>(fraction).count();
}

bool showMessageBox(const std::string& message) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "TREVOLA", message.c_str(), nullptr) == 0;
}

}  // namespace trevola::backends

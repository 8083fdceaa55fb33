#include "backends/sdl/sdl_backend.h"

#include <chrono>
#include <ctime>

#include "backends/host/latency_log.h"
#include "backends/sdl/process_clock.h"
#include "backends/sdl/sdl_input.h"
#include "backends/sdl/sdl_window.h"

namespace trevola::backends {

namespace {

int ceilMillis(machine::Micros micros) {
  return static_cast<int>((micros + 999) / 1000);
}

PointerSpot pointerOf(const machine::HostPort& host) {
  const machine::MouseState mouse = host.mouseState();
  return {host.pointerVisible(), mouse.horizontal / 2, mouse.vertical};
}

}  // namespace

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

void SdlBackend::frameBoundary(machine::HostPort& host) {
  nextFrame_ = FramePacer::nextFrameBoundary(host.now());
  if (!pacer_.started()) pacer_.anchor(host.now(), realMicros());
  if (!pacer_.waitsThisFrame()) {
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
  const bool presented = window_->show(host.screen(), pointerOf(host));
  if (presented) log_->framePresented(window_->presentationName());
  log_->frameDone(host, realMicros());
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
// right away, and later waits pay the lead back.
void SdlBackend::waitForRealTime(machine::HostPort& host, bool inputTaken) {
  for (;;) {
    const machine::Micros wait = pacer_.waitNeeded(host.now(), realMicros(), inputTaken);
    if (wait <= 0) return;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, ceilMillis(wait)) == 0) continue;
    inputTaken = input_->apply(event, host, realMicros()) || inputTaken;
    // SDL 2.26 on X11 can report an empty queue to the first poll after an
    // interrupted wait; a second pass picks up what the first missed.
    inputTaken = drainQueue(host) || inputTaken;
    inputTaken = drainQueue(host) || inputTaken;
    inputTaken = input_->flushKeypadKey(host) || inputTaken;
    if (inputTaken) pacer_.wake(host.now(), realMicros());
  }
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

}  // namespace trevola::backends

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

PointerSpot pointerOf(const machine::Machine& machine) {
  const machine::MouseState mouse = machine.mouseState();
  return {machine.pointerVisible(), mouse.horizontal / 2, mouse.vertical};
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
void SdlBackend::tick(machine::Machine& machine) {
  if (machine.now() >= nextFrame_) frameBoundary(machine);
}

void SdlBackend::frameBoundary(machine::Machine& machine) {
  nextFrame_ = FramePacer::nextFrameBoundary(machine.now());
  if (!pacer_.started()) pacer_.anchor(machine.now(), realMicros());
  if (!pacer_.waitsThisFrame()) {
    pacer_.frameDone(showFrame(machine));
    return;
  }
  const bool inputTaken = takeEvents(machine);
  if (inputTaken) pacer_.wake(machine.now(), realMicros());
  pacer_.frameDone(showFrame(machine) || inputTaken);
  pacer_.dropBacklog(machine.now(), realMicros());
  waitForRealTime(machine, inputTaken);
}

bool SdlBackend::showFrame(machine::Machine& machine) {
  const bool presented = window_->show(machine.screen(), pointerOf(machine));
  if (presented) log_->framePresented(window_->presentationName());
  log_->frameDone(machine, realMicros());
  return presented;
}

bool SdlBackend::takeEvents(machine::Machine& machine) {
  bool inputTaken = input_->releaseHeldMouse(machine);
  inputTaken = drainQueue(machine) || inputTaken;
  return input_->flushKeypadKey(machine) || inputTaken;
}

bool SdlBackend::drainQueue(machine::Machine& machine) {
  bool inputTaken = false;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    inputTaken = input_->apply(event, machine, realMicros()) || inputTaken;
  }
  return inputTaken;
}

// Sleeps until real time reaches the virtual time, waking at once for input:
// then the program may run up to a frame ahead, so its reaction is presented
// right away, and later waits pay the lead back.
void SdlBackend::waitForRealTime(machine::Machine& machine, bool inputTaken) {
  for (;;) {
    const machine::Micros wait = pacer_.waitNeeded(machine.now(), realMicros(), inputTaken);
    if (wait <= 0) return;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, ceilMillis(wait)) == 0) continue;
    inputTaken = input_->apply(event, machine, realMicros()) || inputTaken;
    // SDL 2.26 on X11 can report an empty queue to the first poll after an
    // interrupted wait; a second pass picks up what the first missed.
    inputTaken = drainQueue(machine) || inputTaken;
    inputTaken = drainQueue(machine) || inputTaken;
    inputTaken = input_->flushKeypadKey(machine) || inputTaken;
    if (inputTaken) pacer_.wake(machine.now(), realMicros());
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

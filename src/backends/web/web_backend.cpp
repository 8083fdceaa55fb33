#include "backends/web/web_backend.h"

namespace trevola::backends {

namespace {

int ceilMillis(machine::Micros micros) {
  return static_cast<int>((micros + 999) / 1000);
}

WebPointer pointerOf(const machine::Machine& machine) {
  const machine::MouseState mouse = machine.mouseState();
  return {machine.pointerVisible(), mouse.horizontal / 2, mouse.vertical};
}

}  // namespace

WebBackend::WebBackend(std::optional<double> seed) : seed_(seed), input_(page_) {
  input_.listen();
  lastYield_ = realMicros();
}

// Ticks come after every service call, so between frame boundaries this only
// compares two numbers.
void WebBackend::tick(machine::Machine& machine) {
  if (machine.now() >= nextFrame_) frameBoundary(machine);
}

void WebBackend::frameBoundary(machine::Machine& machine) {
  nextFrame_ = FramePacer::nextFrameBoundary(machine.now());
  if (!pacer_.started()) pacer_.anchor(machine.now(), realMicros());
  const bool inputTaken = input_.take(machine);
  const bool shown = page_.show(machine.screen(), pointerOf(machine));
  quietFrames_ = inputTaken || shown ? 0 : quietFrames_ + 1;
  folder_.storeWhenChanged(machine);
  report(machine);
  pacer_.dropBacklog(machine.now(), realMicros());
  if (mayRunAhead(machine)) {
    yieldWhenBusy();
    return;
  }
  waitForRealTime(machine, inputTaken);
}

// While nothing changes on the page, the program runs a few frames ahead and
// then sleeps them off at once: an eighth of the wake-ups for the same work.
bool WebBackend::mayRunAhead(const machine::Machine& machine) const {
  return quietFrames_ >= kQuietFrames &&
         pacer_.waitNeeded(machine.now(), realMicros(), false) < kQuietLead;
}

// Sleeps until real time reaches the virtual time; input wakes it at once, and
// then the program may run a frame ahead, as in the window. A longer lead, run
// up while the page was quiet, is forgiven, so the program answers at once.
void WebBackend::waitForRealTime(machine::Machine& machine, bool inputTaken) {
  for (;;) {
    const machine::Micros wait = pacer_.waitNeeded(machine.now(), realMicros(), inputTaken);
    if (wait <= 0) break;
    sleepUntilInput(ceilMillis(wait));
    lastYield_ = realMicros();
    if (!input_.take(machine)) continue;
    inputTaken = true;
    quietFrames_ = 0;
    if (pacer_.waitNeeded(machine.now(), realMicros(), false) > machine::kFrameMicros) {
      pacer_.anchor(machine.now(), realMicros());
    }
  }
  yieldWhenBusy();
}

// The page draws and delivers events only while the program sleeps.
void WebBackend::yieldWhenBusy() {
  if (realMicros() - lastYield_ < kLongestWithoutYield) return;
  sleepUntilInput(0);
  lastYield_ = realMicros();
}

// Only changes reach the page, so a quiet frame costs no call into it.
void WebBackend::report(const machine::Machine& machine) {
  if (machine.keysWaiting() == reportedKeys_ && input_.queued() == reportedEvents_) return;
  reportedKeys_ = machine.keysWaiting();
  reportedEvents_ = input_.queued();
  reportInputState(reportedKeys_, reportedEvents_);
}

double WebBackend::secondsSinceMidnight() {
  return seed_ ? *seed_ : browserSecondsSinceMidnight();
}

void WebBackend::finish(int exitCode) {
  folder_.storeNow();
  reportProgramEnded(exitCode);
}

}  // namespace trevola::backends

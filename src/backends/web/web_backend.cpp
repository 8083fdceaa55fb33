#include "backends/web/web_backend.h"

namespace trevola::backends {

namespace {

int ceilMillis(machine::Micros micros) {
  return static_cast<int>((micros + 999) / 1000);
}

WebPointer pointerOf(const machine::HostPort& host) {
  const machine::MouseState mouse = host.mouseState();
  return {host.pointerVisible(), mouse.horizontal / 2, mouse.vertical};
}

}  // namespace

WebBackend::WebBackend(std::optional<double> seed) : seed_(seed), input_(page_) {
  input_.listen();
  lastYield_ = realMicros();
}

// Ticks come after every service call, so between frame boundaries this only
// compares two numbers.
void WebBackend::tick(machine::HostPort& host) {
  if (host.now() >= nextFrame_) frameBoundary(host);
}

void WebBackend::frameBoundary(machine::HostPort& host) {
  nextFrame_ = FramePacer::nextFrameBoundary(host.now());
  if (!pacer_.started()) pacer_.anchor(host.now(), realMicros());
  const bool inputTaken = input_.take(host);
  const bool shown = page_.show(host.screen(), pointerOf(host));
  quietFrames_ = inputTaken || shown ? 0 : quietFrames_ + 1;
  folder_.storeWhenChanged(host);
  report(host);
  pacer_.dropBacklog(host.now(), realMicros());
  if (mayRunAhead(host)) {
    yieldWhenBusy();
    return;
  }
  waitForRealTime(host, inputTaken);
}

// While nothing changes on the page, the program runs a few frames ahead and
// then sleeps them off at once: an eighth of the wake-ups for the same work.
bool WebBackend::mayRunAhead(const machine::HostPort& host) const {
  return quietFrames_ >= kQuietFrames &&
         pacer_.waitNeeded(host.now(), realMicros(), false) < kQuietLead;
}

// Sleeps until real time reaches the virtual time; input wakes it at once, and
// then the program may run a frame ahead, as in the window. A longer lead, run
// up while the page was quiet, is forgiven, so the program answers at once.
void WebBackend::waitForRealTime(machine::HostPort& host, bool inputTaken) {
  for (;;) {
    const machine::Micros wait = pacer_.waitNeeded(host.now(), realMicros(), inputTaken);
    if (wait <= 0) break;
    sleepUntilInput(ceilMillis(wait));
    lastYield_ = realMicros();
    if (!input_.take(host)) continue;
    inputTaken = true;
    quietFrames_ = 0;
    if (pacer_.waitNeeded(host.now(), realMicros(), false) > machine::kFrameMicros) {
      pacer_.anchor(host.now(), realMicros());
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
void WebBackend::report(const machine::HostPort& host) {
  if (host.keysWaiting() == reportedKeys_ && input_.queued() == reportedEvents_) return;
  reportedKeys_ = host.keysWaiting();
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

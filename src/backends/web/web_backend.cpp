#include "backends/web/web_backend.h"

#include "backends/web/web_folder.h"
#include "machine/machine.h"

namespace trevola::backends {

WebBackend::WebBackend(std::optional<double> seed) : seed_(seed), input_(page_) {
  input_.listen();
  lastYield_ = realMicros();
  lastInput_ = lastYield_;
}

// Ticks come after every service call, so between frame boundaries this only
// compares two numbers.
void WebBackend::tick(machine::HostPort& host) {
  if (host.now() >= nextFrame_) frameBoundary(host);
}

void WebBackend::frameBoundary(machine::HostPort& host) {
  if (leaveRequested()) throw machine::MachineHalt{0};
  nextFrame_ = FramePacer::nextFrameBoundary(host.now());
  if (!pacer_.started()) pacer_.anchor(host.now(), realMicros());
  if (pageHidden()) waitWhileHidden(host);
  const bool inputTaken = input_.take(host);
  if (inputTaken) wake(host);
  const bool presented = page_.show(host.screen(), pointerSpotOf(host));
  if (!folderRestored_) waitForFolder(host);
  pacer_.frameDone(inputTaken || (presented && attended()));
  report(host);
  pacer_.dropBacklog(host.now(), realMicros());
  if (pacer_.runsAhead(host.now(), realMicros())) {
    yieldWhenBusy();
    return;
  }
  waitForRealTime(host, inputTaken);
}

// Nobody sees a hidden page, so the program waits at the frame boundary until
// the page is shown again and then goes on from there, as after a backlog.
void WebBackend::waitWhileHidden(machine::HostPort& host) {
  constexpr int kLookEvery = 1000;  // ms; showing the page wakes it at once
  while (pageHidden()) sleepUntilInput(kLookEvery);
  lastYield_ = realMicros();
  pacer_.anchor(host.now(), realMicros());
}

// Sleeps until real time reaches the virtual time; input wakes it at once, and
// then the program may run a frame ahead, as in the window. The lead run up
// while the page was idle is forgiven, so the program answers at once.
void WebBackend::waitForRealTime(machine::HostPort& host, bool inputTaken) {
  for (;;) {
    const machine::Micros wait = pacer_.waitNeeded(host.now(), realMicros(), inputTaken);
    if (wait <= 0) break;
    sleepUntilInput(waitMillis(wait));
    lastYield_ = realMicros();
    if (!input_.take(host)) continue;
    inputTaken = true;
    wake(host);
  }
  yieldWhenBusy();
}

// The first frame is shown before the folder's files are all read; the
// program goes on once they are, so it never misses one. Start-up itself
// reads only the album, which is back first.
void WebBackend::waitForFolder(machine::HostPort& host) {
  WebFolder::waitUntilRestored();
  folderRestored_ = true;
  lastYield_ = realMicros();
  pacer_.anchor(host.now(), lastYield_);
}

void WebBackend::wake(machine::HostPort& host) {
  lastInput_ = realMicros();
  pacer_.wake(host.now(), lastInput_);
}

// An animation nobody has touched for a while (the screen saver, a preview
// left running) is shown as an idle screen is: the program runs a lead ahead
// and the page draws once a lead, not once a frame. Every browser frame costs
// far more than the program's own drawing, and input ends idling at once.
bool WebBackend::attended() const {
  return realMicros() - lastInput_ < kAttendedFor;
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

}  // namespace trevola::backends

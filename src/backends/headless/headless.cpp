/*
 * Plays a list of script steps into the machine as virtual time passes, driven by repeated calls
 * of tick. Each input step goes in through the host port, then the script waits until the program
 * has read that device and a short settling time has passed. Applying a step leaves behind the
 * phase, deadline, device and baseline count that later ticks test. After the last step a run-out
 * period begins, and its end halts the machine by an exception.
 */
#include "backends/headless/headless.h"

#include <stdexcept>
#include <utility>

namespace trevola::backends {

HeadlessBackend::HeadlessBackend(std::vector<ScriptStep> steps, double secondsSinceMidnight)
    : steps_(std::move(steps)), seconds_(secondsSinceMidnight) {}

// For the mouse and for keyboard polls the baseline is the count when the step went in, so one
// more read is enough; for a kept key it is a total to be reached, hence the >=.
bool HeadlessBackend::deviceWasRead(const machine::HostPort& host) const {
  switch (device_) {
    case Device::kNone:
      return true;
    case Device::kMouse:
      return host.mouseReads() > baseline_;
    case Device::kKeyboard:
      return host.keyboardPolls() > baseline_;
    case Device::kKeyLeft:
      return host.keysRemoved() >= baseline_;
  }
  return true;
}

// Delivers one input step and notes which device the program must read next.
void HeadlessBackend::applyInput(machine::HostPort& host, const ScriptStep& step) {
  if (const auto* key = std::get_if<KeyStep>(&step)) {
    const bool kept = key->typed && key->key.size() == 1 ? host.typeCharacter(key->key[0])
                                                         : host.pushKey(key->key);
    // A key the full buffer dropped waits for a poll instead.
    device_ = kept ? Device::kKeyLeft : Device::kKeyboard;
    // Keys queued earlier must leave first: with 3 removed and 2 waiting, this one included, it is
    // gone once the removed count reaches 5.
    baseline_ = kept ? host.keysRemoved() + host.keysWaiting() : host.keyboardPolls();
  } else if (std::holds_alternative<CapsStep>(step)) {
    host.toggleCapsLock();
    device_ = Device::kKeyboard;
    baseline_ = host.keyboardPolls();
  } else {
    // A step changes either the position or the buttons, so the other half is carried over from
    // the current state.
    const machine::Pointer pointer = host.pointer();
    if (const auto* move = std::get_if<MoveStep>(&step)) {
      host.setPointer(move->x, move->y, pointer.buttons);
    } else if (const auto* buttons = std::get_if<ButtonsStep>(&step)) {
      host.setPointer(pointer.x, pointer.y, buttons->buttons);
    }
    device_ = Device::kMouse;
    baseline_ = host.mouseReads();
  }
}

void HeadlessBackend::applyNext(machine::HostPort& host) {
  // Probes run at once; the first input step after them is applied now.
  while (next_ < steps_.size()) {
    ScriptStep& step = steps_[next_++];
    appliedAt_ = host.now();
    device_ = Device::kNone;
    if (auto* probe = std::get_if<ProbeStep>(&step)) {
      if (probed_ == nullptr) throw std::logic_error("a probe step runs only under runHeadless");
      probe->probe(*probed_);
      continue;
    }
    if (const auto* wait = std::get_if<WaitStep>(&step)) {
      // A wait borrows the settling phase with its own length, so no device read is awaited.
      phase_ = Phase::kSettle;
      deadline_ = host.now() + wait->micros;
      return;
    }
    applyInput(host, step);
    phase_ = Phase::kAwaitRead;
    return;
  }
  // An empty script, or one that ends in probes, gets here without waiting for a read.
  phase_ = Phase::kRunOut;
  deadline_ = host.now() + kRunOut;
}

void HeadlessBackend::tick(machine::HostPort& host) {
  if (ticking_) return;  // a probe that calls services does not re-enter the script
  ticking_ = true;
  // Clears the flag on every way out, including exceptions from a probe or the halt below.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{ticking_};
  const machine::Micros now = host.now();
  switch (phase_) {
    case Phase::kStart:
      applyNext(host);
      break;
    case Phase::kAwaitRead:
      // The time limit keeps a program that never reads the device from stalling the script: a key
      // applied at 2,000,000 and never taken is given up at 12,000,000.
      if (deviceWasRead(host) || now - appliedAt_ >= kMaxWaitForRead) {
        phase_ = Phase::kSettle;
        deadline_ = now + kSettle;
      }
      break;
    case Phase::kSettle:
      if (now >= deadline_) applyNext(host);
      break;
    case Phase::kRunOut:
      if (now >= deadline_) throw machine::MachineHalt{host.failed() ? 1 : 0};
      break;
  }
}

int runHeadless(machine::Machine& machine, HeadlessBackend& backend,
                const std::function<int(machine::Machine&)>& program) {
  return runHeadless(machine, backend, backend, program);
}

int runHeadless(machine::Machine& machine, HeadlessBackend& script, machine::Backend& outer,
                const std::function<int(machine::Machine&)>& program) {
  // Set before the run starts, because the first tick may already reach a probe.
  script.probed_ = &machine;
  return machine::runAttached(machine, outer, program);
}

}  // namespace trevola::backends

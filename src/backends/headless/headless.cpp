#include "backends/headless/headless.h"

#include <utility>

namespace trevola::backends {

HeadlessBackend::HeadlessBackend(std::vector<ScriptStep> steps, double secondsSinceMidnight)
    : steps_(std::move(steps)), seconds_(secondsSinceMidnight) {}

bool HeadlessBackend::deviceWasRead(const machine::Machine& machine) const {
  switch (device_) {
    case Device::kNone:
      return true;
    case Device::kMouse:
      return machine.mouseReads() > baseline_;
    case Device::kKeyboard:
      return machine.keyboardPolls() > baseline_;
    case Device::kKeyLeft:
      return machine.keysRemoved() >= baseline_;
  }
  return true;
}

// Delivers one input step and notes which device the program must read next.
void HeadlessBackend::applyInput(machine::Machine& machine, const ScriptStep& step) {
  if (const auto* key = std::get_if<KeyStep>(&step)) {
    const bool kept = key->typed && key->key.size() == 1 ? machine.typeCharacter(key->key[0])
                                                         : machine.pushKey(key->key);
    // A key the full buffer dropped waits for a poll instead.
    device_ = kept ? Device::kKeyLeft : Device::kKeyboard;
    baseline_ = kept ? machine.keysRemoved() + machine.keysWaiting() : machine.keyboardPolls();
  } else if (std::holds_alternative<CapsStep>(step)) {
    machine.toggleCapsLock();
    device_ = Device::kKeyboard;
    baseline_ = machine.keyboardPolls();
  } else {
    const machine::MouseState state = machine.mouseState();
    if (const auto* move = std::get_if<MoveStep>(&step)) {
      machine.setMouse(2 * move->x, move->y, state.buttons);
    } else if (const auto* buttons = std::get_if<ButtonsStep>(&step)) {
      machine.setMouse(state.horizontal, state.vertical, buttons->buttons);
    }
    device_ = Device::kMouse;
    baseline_ = machine.mouseReads();
  }
}

void HeadlessBackend::applyNext(machine::Machine& machine) {
  // Probes run at once; the first input step after them is applied now.
  while (next_ < steps_.size()) {
    ScriptStep& step = steps_[next_++];
    appliedAt_ = machine.now();
    device_ = Device::kNone;
    if (auto* probe = std::get_if<ProbeStep>(&step)) {
      probe->probe(machine);
      continue;
    }
    if (const auto* wait = std::get_if<WaitStep>(&step)) {
      phase_ = Phase::kSettle;
      deadline_ = machine.now() + wait->micros;
      return;
    }
    applyInput(machine, step);
    phase_ = Phase::kAwaitRead;
    return;
  }
  phase_ = Phase::kRunOut;
  deadline_ = machine.now() + kRunOut;
}

void HeadlessBackend::tick(machine::Machine& machine) {
  if (ticking_) return;  // a probe that calls services does not re-enter the script
  ticking_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{ticking_};
  const machine::Micros now = machine.now();
  switch (phase_) {
    case Phase::kStart:
      applyNext(machine);
      break;
    case Phase::kAwaitRead:
      if (deviceWasRead(machine) || now - appliedAt_ >= kMaxWaitForRead) {
        phase_ = Phase::kSettle;
        deadline_ = now + kSettle;
      }
      break;
    case Phase::kSettle:
      if (now >= deadline_) applyNext(machine);
      break;
    case Phase::kRunOut:
      if (now >= deadline_) throw machine::MachineHalt{machine.failed() ? 1 : 0};
      break;
  }
}

int runHeadless(machine::Machine& machine, machine::Backend& backend,
                const std::function<int(machine::Machine&)>& program) {
  // Detached again however the program leaves, so the machine never keeps a
  // pointer to a back-end that is gone.
  struct Attachment {
    machine::Machine& machine;
    ~Attachment() { machine.attach(nullptr); }
  } attachment{machine};
  machine.attach(&backend);
  try {
    return program(machine);
  } catch (const machine::MachineHalt& halt) {
    return halt.exitCode;
  }
}

}  // namespace trevola::backends

/*
 * Parses a play script into steps and feeds them to a Machine as its Backend, on the machine's own
 * virtual time. The machine calls tick() whenever its clock advances; tick() walks the phases:
 * apply a step, await the program's read of that device, settle, apply the next. When the steps
 * run out and a last delay has passed, tick() ends the program by throwing MachineHalt, which
 * runHeadless turns into an exit code.
 */
#include "platform/headless.h"

#include <charconv>
#include <sstream>

#include "platform/keys.h"

namespace trevola::platform {

namespace {

bool parseInt(std::string_view text, int& value) {
  const auto* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  // The whole word must be consumed, so "12x" is refused, as is "+5", since from_chars takes no
  // plus sign.
  return result.ec == std::errc() && result.ptr == end;
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// The result is a bit mask, 1 for left and 2 for right; -1 marks an unknown name because 0 already
// means that no button is held.
int buttonsNamed(const std::string& name) {
  if (name == "left") return 1;
  if (name == "right") return 2;
  if (name == "both") return 3;
  return -1;
}

bool parsePoint(const std::vector<std::string>& w, std::size_t at, MoveStep& move) {
  // The coordinates must be the last two words, so extra words make the line an error.
  return w.size() == at + 2 && parseInt(w[at], move.x) && parseInt(w[at + 1], move.y) &&
         move.x >= 0 && move.x < kScreenWidth && move.y >= 0 && move.y < kScreenHeight;
}

}  // namespace

bool parseScriptLine(const std::string& raw, std::vector<ScriptStep>& steps, std::string& error) {
  std::string line = raw;
  // Lines with CR LF endings reach here with the CR still on them; it would otherwise be typed as
  // text.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const auto w = words(line);
  if (w.empty() || w[0][0] == '#') return true;
  const std::string& verb = w[0];
  if (verb == "key") {
    // "key  " (a blank after the verb) is not a key; "key space" is.
    if (w.size() != 2) return error = "key needs one key name", false;
    if (w[1].size() == 1) {
      // A single character is marked as typed, so Caps Lock can change its case; a named key below
      // goes into the buffer unchanged.
      steps.push_back(KeyStep{w[1], true});
      return true;
    }
    const auto named = keys::namedKey(w[1]);
    if (!named) return error = "unknown key name '" + w[1] + "'", false;
    steps.push_back(KeyStep{*named, false});
    return true;
  }
  if (verb == "type") {
    // The text is everything after the one blank that ends the verb.
    const auto textAt = line.find_first_not_of(" \t") + verb.size() + 1;
    if (textAt >= line.size()) return error = "type needs text", false;
    for (char c : line.substr(textAt)) steps.push_back(KeyStep{std::string(1, c), true});
    return true;
  }
  if (verb == "caps") {
    if (w.size() != 1) return error = "caps takes nothing after it", false;
    steps.push_back(CapsStep{});
    return true;
  }
  if (verb == "move") {
    MoveStep move;
    if (!parsePoint(w, 1, move)) return error = "move needs X 0..319 and Y 0..199", false;
    steps.push_back(move);
    return true;
  }
  if (verb == "press") {
    const int buttons = w.size() == 2 ? buttonsNamed(w[1]) : -1;
    if (buttons < 0) return error = "press needs left, right or both", false;
    steps.push_back(ButtonsStep{buttons});
    return true;
  }
  if (verb == "release") {
    if (w.size() != 1) return error = "release takes nothing after it", false;
    steps.push_back(ButtonsStep{0});
    return true;
  }
  if (verb == "click") {
    const int buttons = w.size() == 4 ? buttonsNamed(w[1]) : -1;
    MoveStep move;
    if (buttons != 1 && buttons != 2) return error = "click needs left or right, X and Y", false;
    if (!parsePoint(w, 2, move)) return error = "click needs X 0..319 and Y 0..199", false;
    // Press and release are separate steps, each waiting for a mouse read of its own, so a polling
    // program gets to see the button down before it goes up.
    steps.push_back(move);
    steps.push_back(ButtonsStep{buttons});
    steps.push_back(ButtonsStep{0});
    return true;
  }
  if (verb == "wait") {
    int ms = 0;
    if (w.size() != 2 || !parseInt(w[1], ms) || ms < 0)
      return error = "wait needs milliseconds", false;
    // The cast comes before the multiplication, so the product is computed in Micros and not in
    // int.
    steps.push_back(WaitStep{static_cast<Micros>(ms) * 1000});
    return true;
  }
  error = "unknown line '" + line + "'";
  return false;
}

// Line numbers start at 1 and count blank and comment lines. Steps from the lines before a bad one
// stay in steps.
bool parseScript(std::istream& in, std::vector<ScriptStep>& steps, ScriptError& error) {
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!parseScriptLine(line, steps, error.message)) {
      error.line = number;
      return false;
    }
  }
  return true;
}

HeadlessBackend::HeadlessBackend(std::vector<ScriptStep> steps, double secondsSinceMidnight)
    : steps_(std::move(steps)), seconds_(secondsSinceMidnight) {}

bool HeadlessBackend::deviceWasRead(const Machine& machine) const {
  switch (device_) {
    case Device::kNone:
      return true;
    case Device::kMouse:
      return machine.mouseReads() > baseline_;
    case Device::kKeyboard:
      return machine.keyboardPolls() > baseline_;
    case Device::kKeyLeft:
      // This baseline is the removal count at which the key itself has left the buffer, hence >=
      // here and > for the plain read counters.
      return machine.keysRemoved() >= baseline_;
  }
  return true;
}

void HeadlessBackend::applyNext(Machine& machine) {
  // Probes run at once; the first input step after them is applied now.
  while (next_ < steps_.size()) {
    // The index moves on before the step runs, so a step is never applied twice, even if a probe
    // throws.
    ScriptStep& step = steps_[next_++];
    appliedAt_ = machine.now();
    device_ = Device::kNone;
    if (auto* probe = std::get_if<ProbeStep>(&step)) {
      probe->probe(machine);
      continue;
    }
    if (auto* key = std::get_if<KeyStep>(&step)) {
      const bool kept = key->typed && key->key.size() == 1 ? machine.typeCharacter(key->key[0])
                                                           : machine.pushKey(key->key);
      device_ = kept ? Device::kKeyLeft : Device::kKeyboard;
      // Taken after the push, so the waiting keys include this one: with 4 removed and 2 waiting,
      // it has been read when 6 are removed. A key the full buffer dropped waits for the next
      // keyboard poll instead.
      baseline_ = kept ? machine.keysRemoved() + machine.keysWaiting() : machine.keyboardPolls();
    } else if (std::holds_alternative<CapsStep>(step)) {
      machine.toggleCapsLock();
      device_ = Device::kKeyboard;
      baseline_ = machine.keyboardPolls();
    } else if (auto* move = std::get_if<MoveStep>(&step)) {
      // The mouse counts two horizontal units per pixel column, so x = 319 becomes 638. The
      // buttons stay as they were, which makes a drag possible.
      machine.setMouse(2 * move->x, move->y, machine.mouseState().buttons);
      device_ = Device::kMouse;
      baseline_ = machine.mouseReads();
    } else if (auto* buttons = std::get_if<ButtonsStep>(&step)) {
      const MouseState state = machine.mouseState();
      machine.setMouse(state.horizontal, state.vertical, buttons->buttons);
      device_ = Device::kMouse;
      baseline_ = machine.mouseReads();
    } else if (auto* wait = std::get_if<WaitStep>(&step)) {
      // A wait goes straight to the settle phase with its own deadline, as there is no device read
      // to await.
      phase_ = Phase::kSettle;
      deadline_ = machine.now() + wait->micros;
      return;
    }
    phase_ = Phase::kAwaitRead;
    return;
  }
  phase_ = Phase::kRunOut;
  deadline_ = machine.now() + kRunOut;
}

void HeadlessBackend::tick(Machine& machine) {
  if (ticking_) return;  // a probe that calls services does not re-enter the script
  ticking_ = true;
  struct Reset {
    bool& flag;
    // Clearing the flag in a destructor covers the exceptions too, such as the MachineHalt thrown
    // below.
    ~Reset() { flag = false; }
  } reset{ticking_};
  const Micros now = machine.now();
  switch (phase_) {
    case Phase::kStart:
      applyNext(machine);
      break;
    case Phase::kAwaitRead:
      // The limit on virtual time keeps a script moving when the program never reads the device.
      if (deviceWasRead(machine) || now - appliedAt_ >= kMaxWaitForRead) {
        phase_ = Phase::kSettle;
        deadline_ = now + kSettle;
      }
      break;
    case Phase::kSettle:
      if (now >= deadline_) applyNext(machine);
      break;
    case Phase::kRunOut:
      // A failed machine may still be waiting for a key on its message screen; the run then ends
      // with exit code 1.
      if (now >= deadline_) throw MachineHalt{machine.failed() ? 1 : 0};
      break;
  }
}

int runHeadless(Machine& machine, HeadlessBackend& backend,
                const std::function<int(Machine&)>& program) {
  // Detached again however the program leaves, so the machine never keeps a
  // pointer to a back-end that is gone.
  struct Attachment {
    Machine& machine;
    ~Attachment() { machine.attach(nullptr); }
  } attachment{machine};
  machine.attach(&backend);
  try {
    return program(machine);
  } catch (const MachineHalt& halt) {
    return halt.exitCode;
  }
}

}  // namespace trevola::platform

#pragma once
// The play-script language: one input step a line, read by trevola-play and
// by the tests, and run by the headless back-end (headless.h).

#include <functional>
#include <istream>
#include <string>
#include <variant>
#include <vector>

#include "machine/costs.h"

namespace trevola::machine {
class Machine;
}

namespace trevola::backends {

// One step of a script. Each input step is applied once the program has read
// the device concerned after the previous step, and 5 ms more have passed.
struct KeyStep {
  std::string key;     // as the BIOS buffer holds it
  bool typed = false;  // a character typed: its case follows Shift and Caps Lock
};
struct CapsStep {};
struct MoveStep {
  int x = 0, y = 0;  // screen pixel
};
struct ButtonsStep {
  int buttons = 0;
};
struct WaitStep {
  machine::Micros micros = 0;
};
// Runs a check at that point of the run (tests only).
struct ProbeStep {
  std::function<void(machine::Machine&)> probe;
};
using ScriptStep = std::variant<KeyStep, CapsStep, MoveStep, ButtonsStep, WaitStep, ProbeStep>;

struct ScriptError {
  int line = 0;
  std::string message;
};

// Parses the play-script language; on a bad line, returns false and says which.
bool parseScript(std::istream& in, std::vector<ScriptStep>& steps, ScriptError& error);
bool parseScriptLine(const std::string& line, std::vector<ScriptStep>& steps, std::string& error);

}  // namespace trevola::backends

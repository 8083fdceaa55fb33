#pragma once
// The headless machine: scripted input on virtual time, no window. Used by the
// tests and by trevola-play.

#include <functional>
#include <istream>
#include <string>
#include <variant>
#include <vector>

#include "platform/machine.h"

namespace trevola::platform {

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
  Micros micros = 0;
};
// Runs a check at that point of the run (tests only).
struct ProbeStep {
  std::function<void(Machine&)> probe;
};
using ScriptStep = std::variant<KeyStep, CapsStep, MoveStep, ButtonsStep, WaitStep, ProbeStep>;

struct ScriptError {
  int line = 0;
  std::string message;
};

// Parses the play-script language; on a bad line, returns false and says which.
bool parseScript(std::istream& in, std::vector<ScriptStep>& steps, ScriptError& error);
bool parseScriptLine(const std::string& line, std::vector<ScriptStep>& steps, std::string& error);

class HeadlessBackend final : public Backend {
 public:
  static constexpr Micros kSettle = 5'000;
  static constexpr Micros kMaxWaitForRead = 10'000'000;
  static constexpr Micros kRunOut = 100'000;

  explicit HeadlessBackend(std::vector<ScriptStep> steps, double secondsSinceMidnight = 0.0);

  void tick(Machine& machine) override;
  double secondsSinceMidnight() override { return seconds_; }

 private:
  enum class Phase { kStart, kAwaitRead, kSettle, kRunOut };
  bool deviceWasRead(const Machine& machine) const;
  void applyNext(Machine& machine);
  void applyInput(Machine& machine, const ScriptStep& step);

  std::vector<ScriptStep> steps_;
  std::size_t next_ = 0;
  double seconds_;
  Phase phase_ = Phase::kStart;
  Micros appliedAt_ = 0;
  Micros deadline_ = 0;
  enum class Device { kNone, kMouse, kKeyboard, kKeyLeft } device_ = Device::kNone;
  std::uint64_t baseline_ = 0;
  bool ticking_ = false;
};

// Runs a program on a headless machine until the script runs out or the program
// ends; returns its exit code.
int runHeadless(Machine& machine, HeadlessBackend& backend,
                const std::function<int(Machine&)>& program);

}  // namespace trevola::platform

#pragma once
// The headless machine: scripted input on virtual time, no window. Used by the
// tests and by trevola-play.

#include <functional>
#include <vector>

#include "backends/headless/play_script.h"
#include "machine/host_port.h"
#include "machine/machine.h"

namespace trevola::backends {

class HeadlessBackend final : public machine::Backend {
 public:
  static constexpr machine::Micros kSettle = 5'000;
  static constexpr machine::Micros kMaxWaitForRead = 10'000'000;
  static constexpr machine::Micros kRunOut = 100'000;

  explicit HeadlessBackend(std::vector<ScriptStep> steps, double secondsSinceMidnight = 0.0);

  void tick(machine::HostPort& host) override;
  double secondsSinceMidnight() override { return seconds_; }
  // Every step applied: what remains is the run-out before the halt.
  bool finished() const { return phase_ == Phase::kRunOut; }

 private:
  enum class Phase { kStart, kAwaitRead, kSettle, kRunOut };
  friend int runHeadless(machine::Machine&, HeadlessBackend&, machine::Backend&,
                         const std::function<int(machine::Machine&)>&);

  bool deviceWasRead(const machine::HostPort& host) const;
  void applyNext(machine::HostPort& host);
  void applyInput(machine::HostPort& host, const ScriptStep& step);

  std::vector<ScriptStep> steps_;
  std::size_t next_ = 0;
  double seconds_;
  Phase phase_ = Phase::kStart;
  machine::Micros appliedAt_ = 0;
  machine::Micros deadline_ = 0;
  enum class Device { kNone, kMouse, kKeyboard, kKeyLeft } device_ = Device::kNone;
  std::uint64_t baseline_ = 0;
  bool ticking_ = false;
  // The tests' probes see the whole machine; the script itself only the port.
  machine::Machine* probed_ = nullptr;
};

// Runs a program on a headless machine until the script runs out or the program
// ends; returns its exit code.
int runHeadless(machine::Machine& machine, HeadlessBackend& backend,
                const std::function<int(machine::Machine&)>& program);
// The same with `outer` attached, a back-end that wraps the script's (the tests
// watch every service that way).
int runHeadless(machine::Machine& machine, HeadlessBackend& script, machine::Backend& outer,
                const std::function<int(machine::Machine&)>& program);

}  // namespace trevola::backends

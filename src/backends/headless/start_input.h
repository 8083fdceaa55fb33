#pragma once
// Input that a live session starts with: a script played through the machine's
// input like the headless machine's, each step once the program has read the
// one before, while the live back-end runs alongside; once the script is done
// the live back-end has the input to itself. A recorder hears it as any other
// input, so the session's journal replays it.

#include <utility>
#include <vector>

#include "backends/headless/headless.h"
#include "machine/host_port.h"
#include "machine/machine.h"

namespace trevola::backends {

class StartInput final : public machine::Backend {
 public:
  StartInput(std::vector<ScriptStep> steps, machine::Backend& live)
      : script_(std::move(steps)), live_(live) {}

  void tick(machine::HostPort& host) override {
    if (!script_.finished()) script_.tick(host);
    live_.tick(host);
  }
  double secondsSinceMidnight() override { return live_.secondsSinceMidnight(); }
  bool finished() const { return script_.finished(); }

 private:
  HeadlessBackend script_;
  machine::Backend& live_;
};

}  // namespace trevola::backends

#pragma once
// A back-end for tests that run one operation on a bare machine: it calls a
// function after every service, which may look at the whole machine and put
// keys in through the host port.

#include <functional>
#include <utility>

#include "machine/host_port.h"
#include "machine/machine.h"

namespace trevola::testing {

class TickWatcher final : public machine::Backend {
 public:
  TickWatcher(machine::Machine& machine, std::function<void(machine::Machine&)> onTick)
      : machine_(machine), onTick_(std::move(onTick)) {}
  void tick(machine::HostPort&) override { onTick_(machine_); }
  double secondsSinceMidnight() override { return 0.0; }

 private:
  machine::Machine& machine_;
  std::function<void(machine::Machine&)> onTick_;
};

}  // namespace trevola::testing

#pragma once
// A back-end for tests that run one operation on a bare machine: it calls a
// function after every service, which may look at the machine and push keys.

#include <functional>
#include <utility>

#include "machine/machine.h"

namespace trevola::testing {

class TickWatcher final : public machine::Backend {
 public:
  explicit TickWatcher(std::function<void(machine::Machine&)> onTick)
      : onTick_(std::move(onTick)) {}
  void tick(machine::Machine& machine) override { onTick_(machine); }
  double secondsSinceMidnight() override { return 0.0; }

 private:
  std::function<void(machine::Machine&)> onTick_;
};

}  // namespace trevola::testing

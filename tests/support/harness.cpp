/*
 * Drives the whole program from script steps on a headless back-end. Each run wraps that back-end
 * in one that also calls a watcher after every tick, then hands both to runHeadless with
 * core::drive as the body. The machine and the program belong to ProgramRun, so tests can inspect
 * them after the run, while the back-ends last for one call.
 */
#include "support/harness.h"

#include <gtest/gtest.h>

#include <sstream>

namespace trevola::testing {

namespace fs = std::filesystem;

// Values lie in 1..251, so 0 does not occur. A step in x adds 7 and a step in y 13, modulo 251:
// (0,0) gives 1 and (319,199) gives 52.
int albumColour(int x, int y) {
  return (x * 7 + y * 13) % 251 + 1;
}

void writeAlbum(const fs::path& directory, const char* name) {
  std::vector<std::uint8_t> bytes(64000);
  for (int i = 0; i < 64000; ++i) {
    bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(albumColour(i % 320, i / 320));
  }
  writeFile(directory / name, bytes);
}

std::vector<backends::ScriptStep> script(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::vector<backends::ScriptStep> steps;
  backends::ScriptError error;
  if (!backends::parseScript(in, steps, error)) {
    // A non-fatal failure: the steps are still returned as the parser left them.
    ADD_FAILURE() << "script line " << error.line << ": " << error.message;
  }
  return steps;
}

backends::ScriptStep probe(std::function<void(machine::Machine&)> check) {
  return backends::ProbeStep{std::move(check)};
}

// `program` is built from `machine`, so `machine` must stay declared before it in the class.
ProgramRun::ProgramRun(const fs::path& directory, double s)
    : seed(s), machine(directory), program(machine) {}

namespace {

// The headless back-end, and a watcher called after it on every service.
class WatchedBackend final : public machine::Backend {
 public:
  // Both references are kept, so the script back-end and the machine must outlive this object.
  WatchedBackend(backends::HeadlessBackend& script, machine::Machine& machine,
                 std::function<void(machine::Machine&)> watch)
      : script_(script), machine_(machine), watch_(std::move(watch)) {}
  void tick(machine::HostPort& host) override {
    // The script goes first, so the watcher sees the machine after this tick's steps.
    script_.tick(host);
    watch_(machine_);
  }
  double secondsSinceMidnight() override { return script_.secondsSinceMidnight(); }

 private:
  backends::HeadlessBackend& script_;
  machine::Machine& machine_;
  std::function<void(machine::Machine&)> watch_;
};

}  // namespace

int ProgramRun::run(std::vector<backends::ScriptStep> steps) {
  return run(std::move(steps), [](machine::Machine&) {});
}

int ProgramRun::run(std::vector<backends::ScriptStep> steps,
                    std::function<void(machine::Machine&)> afterEveryService) {
  backends::HeadlessBackend script(std::move(steps), seed);
  WatchedBackend backend(script, machine, std::move(afterEveryService));
  return backends::runHeadless(machine, script, backend,
                               [&](machine::Machine&) { return core::drive(program); });
}

// Slots count from 1, and at() throws for one out of range; x and y are not checked. The pixels
// follow 4 leading bytes in rows of 80, so (2,3) is byte 4 + 240 + 2 = 246.
int ProgramRun::slotPixel(int slot, int x, int y) const {
  const auto& block = program.strips.slots.at(static_cast<std::size_t>(slot - 1));
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(block.data());
  return bytes[4 + y * 80 + x];
}

std::vector<backends::ScriptStep> pastTitle() {
  return script("key space\nwait 50\n");
}

// Both lists are taken by value, so the steps of `b` can be moved behind those of `a`.
std::vector<backends::ScriptStep> operator+(std::vector<backends::ScriptStep> a,
                                            std::vector<backends::ScriptStep> b) {
  for (auto& step : b) a.push_back(std::move(step));
  return a;
}

}  // namespace trevola::testing

// trevola: the editor in a window.

#include <cstdio>
#include <exception>
#include <memory>

#include "core/program.h"
#include "platform/machine.h"
#include "platform/sdl/sdl_backend.h"

namespace {

int runInWindow(trevola::platform::SdlBackend& backend) {
  trevola::platform::Machine machine;
  machine.attach(&backend);
  int exitCode = 0;
  try {
    exitCode = trevola::core::runTrevola(machine);
  } catch (const trevola::platform::MachineHalt& halt) {
    exitCode = halt.exitCode;
  }
  machine.attach(nullptr);
  return exitCode;
}

}  // namespace

int main() {
  std::unique_ptr<trevola::platform::SdlBackend> backend;
  try {
    backend = std::make_unique<trevola::platform::SdlBackend>();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "trevola: cannot open the window: %s\n", error.what());
    return 1;
  }
  try {
    return runInWindow(*backend);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "trevola: %s\n", error.what());
    return 1;
  }
}

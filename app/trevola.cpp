// trevola: the editor in a window.

#include <cstdio>
#include <exception>
#include <memory>

#include "backends/sdl/sdl_backend.h"
#include "core/program.h"
#include "machine/machine.h"

namespace {

int runInWindow(trevola::backends::SdlBackend& backend) {
  trevola::machine::Machine machine;
  machine.attach(&backend);
  int exitCode = 0;
  try {
    exitCode = trevola::core::runTrevola(machine);
  } catch (const trevola::machine::MachineHalt& halt) {
    exitCode = halt.exitCode;
  }
  machine.attach(nullptr);
  return exitCode;
}

}  // namespace

int main() {
  std::unique_ptr<trevola::backends::SdlBackend> backend;
  try {
    backend = std::make_unique<trevola::backends::SdlBackend>();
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

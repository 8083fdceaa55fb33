// trevola: the editor in a window.

#include <cstdio>
#include <exception>
#include <memory>

#include "backends/sdl/sdl_backend.h"
#include "core/program.h"
#include "machine/machine.h"

int main() {
  std::unique_ptr<trevola::backends::SdlBackend> backend;
  try {
    backend = std::make_unique<trevola::backends::SdlBackend>();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "trevola: cannot open the window: %s\n", error.what());
    return 1;
  }
  try {
    trevola::machine::Machine machine;
    return trevola::machine::runAttached(machine, *backend, trevola::core::runTrevola);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "trevola: %s\n", error.what());
    return 1;
  }
}

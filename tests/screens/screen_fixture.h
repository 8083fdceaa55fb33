#pragma once
// Runs one full-screen operation on its own: a program object in the graphics
// mode with its buffers allocated, a fixed seed and scripted input, without
// start-up or the editor, so that its random colours depend on nothing else.

#include <functional>
#include <vector>

#include "backends/headless/headless.h"
#include "core/program.h"
#include "support/screen_probe.h"

namespace trevola::testing {

class ScreenFixture {
 public:
  explicit ScreenFixture(double seed) : program(machine) {
    machine.clearScreen();
    machine.setMode13h();
    machine.randomize(seed);
    picture::allocateBuffers(program.canvas, program.strips, program.buffers);
    // Black Strips, as start-up leaves them without an album.
    for (auto& slot : program.strips.slots) machine.blockCopy(240, 0, 319, 199, slot);
    program.strips.current = 1;
  }

  // Runs the operation until it returns or the steps run out; true when it returned.
  bool run(std::vector<backends::ScriptStep> steps,
           const std::function<void(modes::Context&)>& operation) {
    bool returned = false;
    backends::HeadlessBackend backend(std::move(steps));
    backends::runHeadless(machine, backend, [&](machine::Machine&) {
      modes::Context context = program.context();
      operation(context);
      returned = true;
      return 0;
    });
    return returned;
  }

  std::vector<std::uint8_t> screen() const {
    return {machine.screen().begin(), machine.screen().end()};
  }

  TempDir dir;
  machine::Machine machine{dir.path()};
  core::Program program;
};

}  // namespace trevola::testing

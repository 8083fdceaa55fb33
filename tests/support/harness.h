#pragma once
// Runs the whole program on the headless machine from a script, in a fresh
// directory, and keeps the machine and the program state for checks.

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "backends/headless/headless.h"
#include "core/program.h"
#include "support/screen_probe.h"

namespace trevola::testing {

// A recognisable album for trevola.pix: every pixel differs from its neighbours.
int albumColour(int x, int y);
void writeAlbum(const std::filesystem::path& directory, const char* name = "trevola.pix");

// Parses script lines; a bad line fails the test.
std::vector<backends::ScriptStep> script(std::string_view text);
backends::ScriptStep probe(std::function<void(machine::Machine&)> check);

class ProgramRun {
 public:
  explicit ProgramRun(const std::filesystem::path& directory, double seed = 0.0);
  // Runs start-up and the editor until the steps run out or the program ends.
  int run(std::vector<backends::ScriptStep> steps);
  // The same, calling `afterEveryService` after each service the program calls.
  int run(std::vector<backends::ScriptStep> steps,
          std::function<void(machine::Machine&)> afterEveryService);

  int pixel(int x, int y) const { return machine.screen()[static_cast<std::size_t>(y * 320 + x)]; }
  // The pixel bytes of a StripSlot's block (80 x 200).
  int slotPixel(int slot, int x, int y) const;

  double seed;
  machine::Machine machine;
  core::Program program;
};

// Steps that leave the title with a key and let the editor settle.
std::vector<backends::ScriptStep> pastTitle();
std::vector<backends::ScriptStep> operator+(std::vector<backends::ScriptStep> a,
                                            std::vector<backends::ScriptStep> b);

}  // namespace trevola::testing

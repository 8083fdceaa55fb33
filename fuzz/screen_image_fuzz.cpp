// The screen image loader on any file: the file's first bytes replace the
// first pixels, the rest of the screen keeps its contents.

#include <algorithm>

#include "display/display_library.h"
#include "fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace trevola;
  static fuzz::FuzzProgram fuzzProgram;
  machine::Machine& machine = fuzzProgram.machine();
  auto screen = machine.screenForLibrary();
  std::fill(screen.begin(), screen.end(), std::uint8_t{7});
  fuzzProgram.writeFile("album.pix", data, size);
  display::screenImageLoad(machine, fuzzProgram.program().display, "album.pix");

  const std::size_t loaded = std::min<std::size_t>(size, machine::kScreenBytes);
  fuzz::require(std::equal(screen.begin(), screen.begin() + static_cast<long>(loaded), data));
  fuzz::require(std::all_of(screen.begin() + static_cast<long>(loaded), screen.end(),
                            [](std::uint8_t p) { return p == 7; }));
  return 0;
}

#pragma once
// One input through a TRV load of the dialog and through the pure reader: nothing
// reads or writes outside a buffer, the reader stays inside the data, and every
// StripSlot and the StripColumn hold colours 0..15 afterwards.

#include "files/strip_files.h"
#include "formats/trv_format.h"
#include "fuzz_machine.h"

namespace trevola::fuzz {

inline void trvLoad(const std::uint8_t* data, std::size_t size, formats::TrvRead mode) {
  static FuzzProgram fuzzProgram;
  core::Program& program = fuzzProgram.program();
  fuzzProgram.writeFile("in.trv", data, size);
  modes::Context context = program.context();
  modes::PointerLease pointer(context);
  if (mode == formats::TrvRead::kFirstStrip) {
    files::oneStripLoad(context, pointer, "in.trv");
  } else {
    files::wholeFileLoad(context, pointer, "in.trv");
  }

  const formats::TrvContents contents = formats::readTrvBytes({data, size}, mode);
  require(contents.strips.size() <= (mode == formats::TrvRead::kFirstStrip ? 1u : 5u));
  require(contents.endWord <= size / 2);
  for (const auto& strip : contents.strips) require(strip.size() <= formats::kTrvMaxRunWords);
  require(program.strips.current >= 1 && program.strips.current <= 5);
  for (const auto& slot : program.strips.slots) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(slot.data()) + 4;
    for (int i = 0; i < 80 * 200; ++i) require(bytes[i] < 16);
  }
  for (int y = 0; y < 200; ++y) {
    for (int x = 240; x < 320; ++x) require(program.machine.readPixel(x, y) < 16);
  }
}

}  // namespace trevola::fuzz

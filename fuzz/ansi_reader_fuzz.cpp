// The converter's ANSI reader on any bytes, under every way of reading them
// that the first byte picks: the strip holds only the 16 standard colours, the
// counts stay within what was read, and the warnings and --info text are made.

#include <algorithm>
#include <array>

#include "convert/ansi_reader.h"
#include "convert/ansi_report.h"
#include "fuzz_machine.h"

namespace {

using namespace trevola::convert;

AnsiReading readingOf(std::uint8_t choice) {
  constexpr std::array<PixelMode, 3> kModes{PixelMode::kAuto, PixelMode::kSingle,
                                            PixelMode::kDouble};
  AnsiReading reading;
  reading.mode = kModes[choice % kModes.size()];
  if (choice & 0x04) reading.wrap = choice & 0x08 ? WrapRule::kTerminal : WrapRule::kDos;
  reading.ice = (choice & 0x10) != 0;
  reading.glyphs = choice & 0x20 ? GlyphRule::kBackground : GlyphRule::kBlend;
  reading.firstColumn = choice & 0x40 ? 80 : choice & 0x80 ? 1 : 0;
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using trevola::fuzz::require;
  if (size == 0) return 0;
  const std::span<const std::uint8_t> text(data + 1, size - 1);
  const AnsiPicture picture = readAnsi(text, readingOf(data[0]));

  require(std::all_of(picture.strip.begin(), picture.strip.end(), [](auto c) { return c < 16; }));
  constexpr int kCells = kStripWidth * kStripHeight;
  require(picture.fittedCells + picture.otherCharacters <= kCells);
  require(picture.noGlyphCharacters <= kCells);
  require(picture.width >= 1 && picture.rows >= 0 && picture.rows <= kLastRow + 1);
  require(picture.linesBeyond >= 0 && picture.linesBeyond <= kLastRow + 1);
  require(static_cast<std::size_t>(picture.counts.otherSequences) <= text.size());
  require(!ansiInfo(picture).empty());
  ansiWarnings(picture);
  return 0;
}

// The converter's readers of the scene's other formats on any bytes: the first
// byte picks the format (XBin, BIN, ADF, iCE Draw, Tundra Draw, PCBoard, Avatar)
// and the way of reading; a file is either refused with a message or read to a
// strip of the 16 standard colours, and the telling of a format never fails.

#include <algorithm>
#include <array>

#include "convert/ansi_report.h"
#include "convert/art_reader.h"
#include "fuzz_machine.h"

namespace {

using namespace trevola::convert;

constexpr std::array<Format, 7> kFormats{Format::kXbin,  Format::kBin,    Format::kAdf,
                                         Format::kIdf,   Format::kTundra, Format::kPcboard,
                                         Format::kAvatar};

AnsiReading readingOf(std::uint8_t choice) {
  AnsiReading reading;
  reading.mode = choice & 0x08 ? PixelMode::kSingle : PixelMode::kAuto;
  reading.ice = (choice & 0x10) != 0;
  reading.glyphs = choice & 0x20 ? GlyphRule::kBackground : GlyphRule::kBlend;
  reading.firstColumn = choice & 0x40 ? 80 : 0;
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using trevola::fuzz::require;
  if (size == 0) return 0;
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  const Format format = kFormats[(data[0] & 0x07) % kFormats.size()];
  AnsiPicture picture;
  std::string error;
  if (!readArt(bytes, format, readingOf(data[0]), picture, error)) {
    require(!error.empty());
    return 0;
  }
  require(std::all_of(picture.strip.begin(), picture.strip.end(), [](auto c) { return c < 16; }));
  require(picture.width >= 1 && picture.rows >= 0);
  require(!ansiInfo(picture).empty());
  ansiWarnings(picture);
  require(!toldText(tellFormat(bytes, "art.dat", std::nullopt)).empty());
  return 0;
}

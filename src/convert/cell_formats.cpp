/*
 * Turns the bytes of five cell-based art formats into a CellScreen of characters in standard
 * colours. A reader resets the screen, sets its width and flags, then decodes the cells. XBin,
 * BIN, ADF and IDF hand character and attribute pairs to a CellWriter, which looks colours up in a
 * ColourMap and places cells by a running count; Tundra keeps its own cursor and pen. Both ways
 * grow the screen through CellScreen::put, which enforces kMaxCells. A false return comes with a
 * text in error, and the screen may by then be partly filled.
 */
#include "convert/cell_formats.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "machine/machine.h"

namespace trevola::convert {

namespace {

using Bytes = std::span<const std::uint8_t>;
using ColourMap = std::array<std::uint8_t, 16>;  // a file's colour to the nearest standard one

constexpr ColourMap kStandard{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr std::string_view kXbinId = "XBIN\x1a";
constexpr std::string_view kTundraId = "\x18TUNDRA24";
// Split in two literals because a hex escape takes every hex digit after it: written as one, the 1
// would join the \x04.
constexpr std::string_view kIdfId =
    "\x04"
    "1.4";
// Five bytes of id, width and height of two each, then the font height at 9 and the flags at 10.
constexpr std::size_t kXbinHeader = 11;
constexpr std::size_t kPaletteBytes = 48;      // 16 colours of three 6-bit values
constexpr std::size_t kVgaFontBytes = 4096;    // 256 glyphs of 8 x 16
constexpr std::size_t kAdfPaletteBytes = 192;  // the 64 EGA colours
constexpr std::size_t kAdfData = 1 + kAdfPaletteBytes + kVgaFontBytes;
constexpr std::size_t kIdfHeader = 12;
constexpr int kAdfWidth = 80;
// The EGA palette entries an ADF's 16 colours take.
constexpr std::array<std::size_t, 16> kAdfEntries{0,  1,  2,  3,  4,  5,  20, 7,
                                                  56, 57, 58, 59, 60, 61, 62, 63};

bool startsWith(Bytes bytes, std::string_view id) {
  return bytes.size() >= id.size() && std::equal(id.begin(), id.end(), bytes.begin());
}

// Low byte first: 0x50 0x00 gives 80. The caller must have checked that at + 1 is inside the
// bytes.
int word(Bytes bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8;
}

std::uint8_t nearest(int red, int green, int blue) {
  const auto byte = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
  return static_cast<std::uint8_t>(
      machine::nearestPaletteColour({byte(red), byte(green), byte(blue)}, 16));
}

// The colour map of 16 palette entries of three 6-bit values at `entries`.
ColourMap sixBitPalette(Bytes palette, const std::array<std::size_t, 16>& entries) {
  ColourMap map{};
  // Spreads 0..63 over 0..255, dropping the fraction: 63 gives 255 and 32 gives 129. The mask
  // ignores the two high bits, which keeps the result in range.
  const auto eight = [](std::uint8_t six) { return (six & 0x3F) * 255 / 63; };
  for (std::size_t i = 0; i < map.size(); ++i) {
    // An entry number counts colours, not bytes: the ADF's colour 6 takes entry 20, bytes 60 to
    // 62. The palette must reach past the highest entry asked for.
    const Bytes rgb = palette.subspan(entries[i] * 3, 3);
    map[i] = nearest(eight(rgb[0]), eight(rgb[1]), eight(rgb[2]));
  }
  return map;
}

ColourMap sixBitPalette(Bytes palette) {
  return sixBitPalette(palette, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
}

TerminalCell attributeCell(std::uint8_t character, std::uint8_t attribute, bool ice,
                           const ColourMap& colours) {
  // The shift binds before the mask. Attribute 0x9E has foreground 14 and, with ice, background 9;
  // without ice bit 7 is dropped and the background is 1.
  const int background = attribute >> 4 & (ice ? 0x0F : 0x07);
  return {character, colours[attribute & 0x0F], colours[static_cast<std::size_t>(background)],
          false};
}

// Cells one after the other, each row `width` long.
class CellWriter {
 public:
  // Both references are kept, so the screen and the colour map must outlive the writer. The
  // screen's width must be set and not 0 before the first put, which divides by it.
  CellWriter(CellScreen& screen, const ColourMap& colours) : screen_(screen), colours_(colours) {}

  bool put(std::uint8_t character, std::uint8_t attribute) {
    // Cell 161 of a screen 80 wide lands at column 1 of row 2, both counted from 0.
    const auto at = static_cast<int>(count_ % static_cast<std::size_t>(screen_.width));
    const auto row = static_cast<int>(count_ / static_cast<std::size_t>(screen_.width));
    ++count_;
    return screen_.put(at, row, attributeCell(character, attribute, screen_.ice, colours_));
  }
  std::size_t count() const { return count_; }

 private:
  CellScreen& screen_;
  const ColourMap& colours_;
  std::size_t count_ = 0;
};

constexpr const char* kTooLarge = "holds more cells than the converter reads (16,777,216)";

bool putPairs(Bytes data, std::size_t cells, CellWriter& writer, std::string& error) {
  for (std::size_t i = 0; i < cells; ++i) {
    // The assignment binds before the comma, so this sets the message and returns false; the
    // readers below use the same form.
    if (!writer.put(data[2 * i], data[2 * i + 1])) return error = kTooLarge, false;
  }
  return true;
}

// Every pair of the data, refused before any is read when there are too many.
bool putAllPairs(Bytes data, CellWriter& writer, std::string& error) {
  // Halving drops an odd last byte: 5 bytes give 2 cells.
  if (data.size() / 2 > kMaxCells) return error = kTooLarge, false;
  return putPairs(data, data.size() / 2, writer, error);
}

// XBin's compression: runs of 1..64 cells, each run a byte whose top two bits
// say whether the characters, the attributes or both repeat.
bool putCompressed(Bytes data, std::size_t cells, CellWriter& writer, std::string& error) {
  std::size_t at = 0;
  // Checked before each read, so that neither a run's first byte nor its cells are taken from
  // beyond the data.
  const auto need = [&](std::size_t n) {
    if (at + n <= data.size()) return true;
    error = "ends inside its compressed cells, after " + std::to_string(writer.count()) + " of " +
            std::to_string(cells);
    return false;
  };
  // The writer's count is the progress here, so the writer must be fresh when passed in.
  while (writer.count() < cells) {
    if (!need(1)) return false;
    const int kind = data[at] >> 6;
    // The low six bits hold the length less one: 0xC4 is kind 3 with a run of 5. A run going past
    // the last cell is cut to the cells left, and only the bytes for those are then required.
    const std::size_t run = std::min<std::size_t>((data[at] & 0x3F) + 1u, cells - writer.count());
    ++at;
    // Bytes stored once for the run, and below them bytes stored for each cell. Kind 0 repeats
    // nothing, 1 the character, 2 the attribute, 3 both; a run of 5 thus takes 10, 6, 6 or 2 bytes
    // after its first.
    const std::size_t fixed = kind == 0 ? 0 : kind == 3 ? 2 : 1;
    const std::size_t each = kind == 0 ? 2 : kind == 3 ? 0 : 1;
    if (!need(fixed + each * run)) return false;
    for (std::size_t i = 0; i < run; ++i) {
      const std::size_t cell = at + fixed + each * i;
      const std::uint8_t character = kind == 0 || kind == 2 ? data[cell] : data[at];
      const std::uint8_t attribute = kind == 0   ? data[cell + 1]
                                     : kind == 1 ? data[cell]
                                     : kind == 2 ? data[at]
                                                 : data[at + 1];
      if (!writer.put(character, attribute)) return error = kTooLarge, false;
    }
    at += fixed + each * run;
  }
  return true;
}

// True means refused, the reverse of the readers' own result, so callers return false on it.
bool refuseShort(Bytes bytes, std::size_t needed, std::string_view part, std::string& error) {
  if (bytes.size() >= needed) return false;
  error = "is damaged: it ends inside its " + std::string(part) + " (" +
          std::to_string(bytes.size()) + " bytes, at least " + std::to_string(needed) + " needed)";
  return true;
}

}  // namespace

// Rounded up to count a short last row: 81 cells at width 80 are 2 rows. The width must not be 0.
int CellScreen::rows() const {
  const auto w = static_cast<std::size_t>(width);
  return static_cast<int>((cells.size() + w - 1) / w);
}

bool CellScreen::put(int x, int y, const TerminalCell& cell) {
  const std::size_t at =
      static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  if (at >= kMaxCells) return false;
  // A cell set beyond the end, as after a Tundra cursor move, fills the gap before it with default
  // cells. The limit is tested first, so a far position cannot ask for the memory.
  if (cells.size() <= at) cells.resize(at + 1, TerminalCell{});
  cells[at] = cell;
  return true;
}

bool looksLikeXbin(Bytes bytes) {
  return startsWith(bytes, kXbinId);
}
bool looksLikeTundra(Bytes bytes) {
  return startsWith(bytes, kTundraId);
}
bool looksLikeIdf(Bytes bytes) {
  return startsWith(bytes, kIdfId);
}

bool readXbin(Bytes bytes, CellScreen& screen, std::string& error) {
  if (!looksLikeXbin(bytes)) return error = "is no XBin: it does not begin with XBIN", false;
  if (refuseShort(bytes, kXbinHeader, "header", error)) return false;
  const int width = word(bytes, 5), height = word(bytes, 7), fontHeight = bytes[9];
  const std::uint8_t flags = bytes[10];
  screen = {};
  screen.width = width;
  screen.palette = (flags & 0x01) != 0;
  screen.font = (flags & 0x02) != 0;
  screen.compressed = (flags & 0x04) != 0;
  screen.ice = true;  // the renderers draw 16 backgrounds whatever the non-blink flag says
  // Refused here because the writer and rows() divide by the width.
  if (width == 0) return error = "is damaged: its header gives a width of 0", false;
  if (screen.font && (fontHeight < 1 || fontHeight > 32)) {
    return error = "is damaged: its font is " + std::to_string(fontHeight) + " pixels high (1..32)",
           false;
  }
  std::size_t at = kXbinHeader;
  ColourMap colours = kStandard;
  if (screen.palette) {
    if (refuseShort(bytes, at + kPaletteBytes, "palette", error)) return false;
    colours = sixBitPalette(bytes.subspan(at, kPaletteBytes));
    at += kPaletteBytes;
  }
  if (screen.font) {
    const std::size_t fontAt = at;
    // Flag 0x10 doubles the glyphs to 512: at 16 pixels high the font takes 8192 bytes instead of
    // 4096, and the cells begin that much later.
    at += static_cast<std::size_t>(fontHeight) * (flags & 0x10 ? 512 : 256);
    if (refuseShort(bytes, at, "font", error)) return false;
    screen.ink = fontInk(bytes.subspan(fontAt), fontHeight);
  }
  const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // Two 16-bit sizes can multiply to far more than the limit, so the product is tested before any
  // cell is stored.
  if (cells > kMaxCells) return error = kTooLarge, false;
  CellWriter writer(screen, colours);
  const Bytes data = bytes.subspan(at);
  if (screen.compressed) return putCompressed(data, cells, writer, error);
  // A plain 80 x 25 file with neither palette nor font needs 11 + 4000 bytes. Bytes after the last
  // cell are ignored.
  if (refuseShort(bytes, at + 2 * cells, "cells", error)) return false;
  return putPairs(data, cells, writer, error);
}

bool readBin(Bytes bytes, int width, bool ice, CellScreen& screen, std::string& error) {
  screen = {};
  screen.iceSource = "its SAUCE record or --ice";
  screen.width = width > 0 ? width : kBinWidth;
  screen.widthSource = width > 0 ? "by its SAUCE record" : "as a BIN without a SAUCE width";
  screen.ice = ice;
  if (bytes.size() < 2) return error = "holds no character cells", false;
  CellWriter writer(screen, kStandard);
  return putAllPairs(bytes, writer, error);
}

bool readAdf(Bytes bytes, CellScreen& screen, std::string& error) {
  if (refuseShort(bytes, kAdfData, "palette and font", error)) return false;
  screen = {};
  screen.width = kAdfWidth;
  screen.ice = true;
  screen.palette = true;
  screen.font = true;
  // The palette starts at byte 1; byte 0 is stepped over unread.
  const ColourMap colours = sixBitPalette(bytes.subspan(1, kAdfPaletteBytes), kAdfEntries);
  screen.ink = fontInk(bytes.subspan(1 + kAdfPaletteBytes, kVgaFontBytes), 16);
  CellWriter writer(screen, colours);
  const Bytes data = bytes.subspan(kAdfData);
  return putAllPairs(data, writer, error);
}

bool readIdf(Bytes bytes, CellScreen& screen, std::string& error) {
  if (!looksLikeIdf(bytes)) return error = "is no iCE Draw file: its header is not 1.4", false;
  if (refuseShort(bytes, kIdfHeader + kVgaFontBytes + kPaletteBytes, "font and palette", error))
    return false;
  screen = {};
  screen.width = word(bytes, 8) + 1;
  screen.ice = screen.palette = screen.font = screen.compressed = true;
  // Font and palette are found from the end of the file, the palette last and the font just before
  // it; the cells are what lies between them and the header.
  const ColourMap colours = sixBitPalette(bytes.last(kPaletteBytes));
  screen.ink = fontInk(bytes.last(kPaletteBytes + kVgaFontBytes), 16);
  const Bytes data =
      bytes.subspan(kIdfHeader, bytes.size() - kIdfHeader - kVgaFontBytes - kPaletteBytes);
  CellWriter writer(screen, colours);
  for (std::size_t at = 0; at + 1 < data.size(); at += 2) {
    std::size_t repeat = 1;
    // 01 04 05 00 41 07 gives five cells of character 0x41 with attribute 7. Skipping 4 bytes
    // leaves at on the cell itself, and the loop's own step passes it. A length of 0 draws
    // nothing.
    if (data[at] == 1 && data[at + 1] == 4) {  // a run: its length, then the cell
      if (at + 6 > data.size()) return error = "is damaged: a run of cells ends early", false;
      repeat = static_cast<std::size_t>(word(data, at + 2));
      at += 4;
    }
    for (std::size_t i = 0; i < repeat; ++i) {
      if (!writer.put(data[at], data[at + 1])) return error = kTooLarge, false;
    }
  }
  return true;
}

namespace {

std::uint8_t tundraColour(Bytes bytes, std::size_t at) {
  return nearest(bytes[at + 1], bytes[at + 2], bytes[at + 3]);  // 0, red, green, blue
}

// The first byte is widened before its shift, since a value of 0x80 or more moved up 24 bits would
// not fit an int.
long long bigEndian(Bytes bytes, std::size_t at) {
  return static_cast<long long>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 |
         bytes[at + 3];
}

}  // namespace

bool readTundra(Bytes bytes, int width, CellScreen& screen, std::string& error) {
  if (!looksLikeTundra(bytes)) return error = "is no Tundra Draw file: no TUNDRA24 header", false;
  screen = {};
  screen.width = width > 0 ? width : kAdfWidth;
  screen.widthSource = "by its SAUCE record";
  TerminalCell pen{' ', 0, 0, false};  // black on black until a colour is given
  long long x = 0, y = 0;
  for (std::size_t at = kTundraId.size(); at < bytes.size(); ++at) {
    const std::uint8_t code = bytes[at];
    // Bytes after the code: 8 for a move (row, then column), 5 for a character and one colour, 9
    // for a character and two. Any other byte is itself the character, drawn with the pen's
    // present colours.
    const std::size_t argument = code == 1 ? 8 : code == 2 || code == 4 ? 5 : code == 6 ? 9 : 0;
    if (at + argument >= bytes.size() && argument > 0) {
      return error = "is damaged: it ends inside a command at byte " + std::to_string(at), false;
    }
    if (code == 1) {
      y = bigEndian(bytes, at + 1), x = bigEndian(bytes, at + 5);
      // Both values can reach 32 bits, so they are tested as long long before the casts to int
      // below.
      if (x >= screen.width || y * screen.width >= static_cast<long long>(kMaxCells)) {
        return error = "is damaged: it moves the cursor outside the picture", false;
      }
      at += argument;
      continue;
    }
    if (code == 2 || code == 6) pen.foreground = tundraColour(bytes, at + 2);
    if (code == 4) pen.background = tundraColour(bytes, at + 2);
    if (code == 6) pen.background = tundraColour(bytes, at + 6);
    pen.glyph = argument > 0 ? bytes[at + 1] : code;
    // Leaves at on the command's last byte; the loop's increment goes to the next code.
    at += argument;
    // A command's code as the character after a colour is not drawn, as the
    // renderers have it.
    if (pen.glyph == 1 || pen.glyph == 2 || pen.glyph == 4 || pen.glyph == 6) continue;
    // The wrap waits for the next drawn character, so a picture ending in a full row gains no
    // empty row after it.
    if (x == screen.width) x = 0, ++y;
    if (!screen.put(static_cast<int>(x), static_cast<int>(y), pen)) return error = kTooLarge, false;
    ++x;
  }
  return true;
}

}  // namespace trevola::convert

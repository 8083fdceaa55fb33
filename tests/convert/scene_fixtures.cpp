/*
 * Builds small XBIN, ADF, IDF and Tundra files and SAUCE trailers in memory, byte by byte, as
 * input for tests. Cells are pairs of character and attribute, made by patternCells and optionally
 * packed by xbinCompressed; the file builders then join header, palette, font and cells with
 * operator+. The functions share no state and return new Bytes. They do not check that the cells
 * fit the stated width and height or that the flags match the parts passed, so the caller has to
 * keep these in step.
 */
#include "scene_fixtures.h"

#include <algorithm>
#include <array>

#include "convert/sauce.h"

namespace trevola::convert::fixtures {

namespace {

// The 16 text colours in the VGA's 6-bit levels, 0 to 63. Entry 6 is brown, with its green halved
// to 21, not a dark yellow of 42, 42, 0.
constexpr std::array<std::array<std::uint8_t, 3>, 16> kStandard{{{0, 0, 0},
                                                                 {0, 0, 42},
                                                                 {0, 42, 0},
                                                                 {0, 42, 42},
                                                                 {42, 0, 0},
                                                                 {42, 0, 42},
                                                                 {42, 21, 0},
                                                                 {42, 42, 42},
                                                                 {21, 21, 21},
                                                                 {21, 21, 63},
                                                                 {21, 63, 21},
                                                                 {21, 63, 63},
                                                                 {63, 21, 21},
                                                                 {63, 21, 63},
                                                                 {63, 63, 21},
                                                                 {63, 63, 63}}};

// Low byte first, and only the low 16 bits: 300 becomes 2C 01.
void putWord(Bytes& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8 & 0xFF));
}

// Four bytes, high byte first: 300 becomes 00 00 01 2C.
void putBigEndian(Bytes& out, int value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift & 0xFF));
  }
}

}  // namespace

// The left operand is taken by value, so the caller's bytes stay as they were and a chain of +
// appends to one growing buffer.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes bytesOf(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// The character changes every 5 columns, the background every 10 and the foreground at each
// column, so neighbours in a row share characters but not attributes.
Bytes patternCells(int width, int height) {
  constexpr std::array<std::uint8_t, 4> kGlyphs{0xDB, 0xDC, 0xDF, 0x20};
  Bytes cells;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      cells.push_back(kGlyphs[static_cast<std::size_t>((x / 5 + y) % 4)]);
      // Background in the high four bits, foreground in the low four: x = 12, y = 1 gives 2 and
      // 15, so 0x2F. Backgrounds of 8 and up set the top bit, which means blinking unless the file
      // asks for bright backgrounds.
      cells.push_back(static_cast<std::uint8_t>(((x / 10 + y) % 16) << 4 | (x + 3 * y) % 16));
    }
  }
  return cells;
}

Bytes sixBitPalette(bool reversed) {
  Bytes palette;
  for (std::size_t i = 0; i < kStandard.size(); ++i) {
    // Reversed, entry 0 is white and entry 15 black, so a reader that ignores the file's palette
    // shows the wrong colours.
    const auto& rgb = kStandard[reversed ? kStandard.size() - 1 - i : i];
    palette.insert(palette.end(), rgb.begin(), rgb.end());
  }
  return palette;
}

Bytes xbinCompressed(const Bytes& cells) {
  Bytes out;
  const std::size_t count = cells.size() / 2;
  for (std::size_t at = 0; at < count;) {
    const std::uint8_t c = cells[2 * at], a = cells[2 * at + 1];
    // Three run lengths measured from the same cell: both bytes equal, character equal, attribute
    // equal. Each stops at 64, because the length less one has to fit the low six bits of the
    // run's first byte.
    std::size_t same = 1, sameChar = 1, sameAttr = 1;
    while (at + same < count && same < 64 && cells[2 * (at + same)] == c &&
           cells[2 * (at + same) + 1] == a)
      ++same;
    while (at + sameChar < count && sameChar < 64 && cells[2 * (at + sameChar)] == c) ++sameChar;
    while (at + sameAttr < count && sameAttr < 64 && cells[2 * (at + sameAttr) + 1] == a)
      ++sameAttr;
    // Must be tested first: cells equal in both bytes are also equal in character, so the next
    // branch would otherwise take them. Cells (A,7) (A,7) (A,9) give C1 A 7 and then 00 A 9.
    if (same > 1) {
      out.insert(out.end(), {static_cast<std::uint8_t>(0xC0 | (same - 1)), c, a});
      at += same;
    } else if (sameChar > 1) {
      // The character once, then one attribute a cell; the next branch does the reverse.
      out.insert(out.end(), {static_cast<std::uint8_t>(0x40 | (sameChar - 1)), c});
      for (std::size_t i = 0; i < sameChar; ++i) out.push_back(cells[2 * (at + i) + 1]);
      at += sameChar;
    } else if (sameAttr > 1) {
      out.insert(out.end(), {static_cast<std::uint8_t>(0x80 | (sameAttr - 1)), a});
      for (std::size_t i = 0; i < sameAttr; ++i) out.push_back(cells[2 * (at + i)]);
      at += sameAttr;
    } else {
      out.insert(out.end(), {0x00, c, a});
      ++at;
    }
  }
  return out;
}

Bytes sauceOf(std::uint8_t dataType, std::uint8_t fileType, int width, int lines, bool ice) {
  Bytes trailer = sauceTrailer({"Dusk", "Ana Lee", "The Group"}, {0, width, lines, "19970101"});
  // The 1 skips the end-of-file byte before the SAUCE record; 94, 95 and 105 are the record's
  // offsets of data type, file type and flags. The flags byte is replaced whole, leaving only the
  // bright-background bit.
  trailer[1 + 94] = dataType;
  trailer[1 + 95] = fileType;
  trailer[1 + 105] = ice ? 1 : 0;
  return trailer;
}

Bytes xbinFile(int width, int height, std::uint8_t flags, const Bytes& palette, const Bytes& font,
               const Bytes& cells) {
  Bytes file = bytesOf(std::string("XBIN\x1a", 5));
  putWord(file, width);
  putWord(file, height);
  // The font height in rows, so a full font of 256 characters takes 4096 bytes.
  file.push_back(16);
  file.push_back(flags);
  return file + palette + font + cells;
}

Bytes adfFile(bool reversedPalette, const Bytes& cells) {
  // Where the 16 colours sit in ADF's palette of 64: colour 6 goes to entry 20 and colour 8 to
  // entry 56, bytes 168 to 170. The other 48 entries stay black.
  constexpr std::array<std::size_t, 16> kEntries{0,  1,  2,  3,  4,  5,  20, 7,
                                                 56, 57, 58, 59, 60, 61, 62, 63};
  const Bytes colours = sixBitPalette(reversedPalette);
  Bytes palette(192, 0);
  for (std::size_t i = 0; i < kEntries.size(); ++i) {
    std::copy_n(colours.begin() + static_cast<long>(3 * i), 3,
                palette.begin() + static_cast<long>(3 * kEntries[i]));
  }
  return Bytes{1} + palette + Bytes(4096, 0) + cells;
}

Bytes idfFile(int width, bool reversedPalette, const Bytes& cells) {
  // The literal is split because a hex escape takes all the hex digits that follow it: "\x041"
  // would be a single character.
  Bytes file =
      bytesOf(std::string("\x04"
                          "1.4",
                          4));
  putWord(file, 0);
  putWord(file, 0);
  // The header holds the last column, not the width: 80 columns are written as 79.
  putWord(file, width - 1);
  putWord(file, 0);
  return file + cells + Bytes(4096, 0) + sixBitPalette(reversedPalette);
}

Bytes idfRun(int count, std::uint8_t character, std::uint8_t attribute) {
  Bytes run{1, 4};
  putWord(run, count);
  run.insert(run.end(), {character, attribute});
  return run;
}

Bytes tundraFile(const Bytes& commands) {
  return bytesOf("\x18TUNDRA24") + commands;
}

Bytes tundraColours(std::uint8_t character, int foreground, int background) {
  // Command 2 sets the foreground, 4 the background and 6 both. A negative colour means leave it
  // out; at least one must be given, or command 4 goes out with no colour after it.
  Bytes command{static_cast<std::uint8_t>(foreground < 0 ? 4 : background < 0 ? 2 : 6), character};
  if (foreground >= 0) putBigEndian(command, foreground);
  if (background >= 0) putBigEndian(command, background);
  return command;
}

Bytes tundraMove(int row, int column) {
  Bytes command{1};
  putBigEndian(command, row);
  putBigEndian(command, column);
  return command;
}

}  // namespace trevola::convert::fixtures

/*
 * Reads text by comparing the pixels of each cell with the font, trying the codes from 32 to 126
 * in order and taking the first exact match. Only zero against non-zero counts, so text in any
 * non-zero colour is read alike.
 */
#include "support/screen_text.h"

#include <cstdint>

namespace trevola::testing {

namespace {

bool lit(const machine::Machine& machine, int x, int y) {
  return machine.screen()[static_cast<std::size_t>(y * machine::kScreenWidth + x)] != 0;
}

bool glyphMatches(const machine::Machine& machine, int code, int x, int y, int scale) {
  const auto font = machine::font8x8();
  for (int g = 0; g < 8 * scale; ++g) {
    // Each font row covers scale screen rows and bit 7 is the leftmost pixel: at scale 2, g = 3
    // reads row 1 and b = 15 reads bit 0.
    const std::uint8_t bits = font[static_cast<std::size_t>(code * 8 + g / scale)];
    for (int b = 0; b < 8 * scale; ++b) {
      const bool set = ((bits >> (7 - b / scale)) & 1) != 0;
      if (set != lit(machine, x + b, y + g)) return false;
    }
  }
  return true;
}

// The character whose glyph covers the square of 8 * scale pixels at (x, y).
char glyphAt(const machine::Machine& machine, int x, int y, int scale) {
  for (int code = 32; code < 127; ++code) {
    if (glyphMatches(machine, code, x, y, scale)) return static_cast<char>(code);
  }
  return '?';
}

}  // namespace

std::string textAt(const machine::Machine& machine, int row, int column, int count) {
  std::string out;
  // Positions count from 1, so row 2, column 3 starts at pixel (16, 8).
  for (int i = 0; i < count; ++i)
    out.push_back(glyphAt(machine, (column - 1 + i) * 8, (row - 1) * 8, 1));
  return out;
}

std::string textRow(const machine::Machine& machine, int row) {
  std::string out = textAt(machine, row, 1, machine::kTextColumns);
  // In a blank row the search gives npos, and npos + 1 wraps to 0, which erases it all.
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

std::string scaledTextAt(const machine::Machine& machine, int x, int y, int count, int scale) {
  std::string out;
  for (int i = 0; i < count; ++i) out.push_back(glyphAt(machine, x + 8 * scale * i, y, scale));
  return out;
}

}  // namespace trevola::testing

// Text output on the graphics screen: cursor, printing, tabs, formatted numbers.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "machine/machine.h"

namespace trevola::machine {

namespace {

// For each glyph row, the 8 pixels as bytes (leftmost first, 0xFF where the
// bit is set), so that a row is drawn as one masked 8-byte store.
constexpr std::array<std::array<std::uint8_t, 8>, 256> kRowMasks = [] {
  std::array<std::array<std::uint8_t, 8>, 256> masks{};
  for (int bits = 0; bits < 256; ++bits)
    for (int bit = 0; bit < 8; ++bit)
      masks[static_cast<std::size_t>(bits)][static_cast<std::size_t>(bit)] =
          (bits >> (7 - bit)) & 1 ? 0xFF : 0;
  return masks;
}();

void drawGlyphRow(std::uint8_t* out, std::uint8_t bits, std::uint8_t ink) {
  std::uint64_t mask = 0;
  std::memcpy(&mask, kRowMasks[bits].data(), 8);
  const std::uint64_t pixels = mask & (std::uint64_t{ink} * 0x0101010101010101ULL);
  std::memcpy(out, &pixels, 8);
}

}  // namespace

// Draws text into the graphics screen at a cursor counted from 1. print sends characters through
// putCharacter, which plots the glyph, moves the cursor and wraps through newLine, which scrolls
// at row 24. wrappedAtEnd_ records that the last character filled its row, so that a line break
// straight after it does not skip a second row; moving the cursor by locate or tab clears it.
void Machine::locate(int row, std::optional<int> column) {
  if (row < 1 || row > kTextRows || (column && (*column < 1 || *column > kTextColumns))) {
    fail("Illegal function call", "cursor position");
  }
  cursorRow_ = row;
  if (column) cursorColumn_ = *column;
  wrappedAtEnd_ = false;
  service(0);
}

void Machine::scrollTextWindow() {
  // Rows 1 to 24 move up one text row; row 24 becomes blank.
  constexpr int kWindowPixels = 24 * 8 * kScreenWidth;
  // The two ranges overlap, hence memmove; the last text row can be blanked only after it has been
  // copied up.
  std::memmove(memory_.data(), memory_.data() + 8 * kScreenWidth, kWindowPixels - 8 * kScreenWidth);
  std::fill(memory_.begin() + (kWindowPixels - 8 * kScreenWidth), memory_.begin() + kWindowPixels,
            0);
  advanceFractional(kWindowPixels * cost::kPerBlockByte);
}

void Machine::newLine() {
  cursorColumn_ = 1;
  if (cursorRow_ >= 24) {
    // A cursor below row 24 returns to row 24 without scrolling.
    if (cursorRow_ == 24) scrollTextWindow();
    cursorRow_ = 24;
  } else {
    ++cursorRow_;
  }
}

void Machine::putCharacter(unsigned char code) {
  const auto glyph = font8x8().subspan(static_cast<std::size_t>(code) * 8, 8);
  const int left = (cursorColumn_ - 1) * 8, top = (cursorRow_ - 1) * 8;
  // A cell on the screen is written row by row; one partly off it pixel by
  // pixel. Text is most of what a replay draws, so this is its hot path.
  const bool onScreen =
      left >= 0 && top >= 0 && left + 8 <= kScreenWidth && top + 8 <= kScreenHeight;
  const auto ink = static_cast<std::uint8_t>(textColour_);
  for (int row = 0; row < 8; ++row) {
    const std::uint8_t bits = glyph[static_cast<std::size_t>(row)];
    if (!onScreen) {
      for (int bit = 0; bit < 8; ++bit)
        plot(left + bit, top + row, (bits >> (7 - bit)) & 1 ? textColour_ : 0);
      continue;
    }
    drawGlyphRow(&memory_[static_cast<std::size_t>((top + row) * kScreenWidth + left)], bits, ink);
  }
  advance(cost::kPrintPerChar);
  if (cursorColumn_ == kTextColumns) {
    newLine();
    wrappedAtEnd_ = true;
  } else {
    ++cursorColumn_;
    wrappedAtEnd_ = false;
  }
}

void Machine::putText(std::string_view text) {
  for (char c : text) putCharacter(static_cast<unsigned char>(c));
}

void Machine::endPrint(bool lineBreak) {
  if (lineBreak) {
    if (!wrappedAtEnd_) newLine();
    wrappedAtEnd_ = false;
  }
  service(cost::kPrintCall);
}

void Machine::print(std::string_view text, bool lineBreak) {
  putText(text);
  endPrint(lineBreak);
}

void Machine::tab(int column) {
  column = std::clamp(column, 1, kTextColumns);
  // A column already passed is taken on the next row: from column 10, tab 5 goes to column 5 one
  // row down.
  if (cursorColumn_ > column) newLine();
  cursorColumn_ = column;
  wrappedAtEnd_ = false;
  service(0);
}

void Machine::printNumber(std::string_view format, int value, bool lineBreak) {
  // Literal characters around one field of "#" signs; the number is right-aligned
  // in the field, and one that does not fit is printed whole after a "%". The
  // pieces go straight to the screen: the editor prints its readout this way
  // on every pass.
  const auto first = format.find('#');
  if (first == std::string_view::npos) return print(format, lineBreak);
  const std::size_t width = format.rfind('#') - first + 1;
  char text[16];
  const auto digits = std::to_chars(std::begin(text), std::end(text), value).ptr;
  const std::string_view number(text, static_cast<std::size_t>(digits - text));
  putText(format.substr(0, first));
  if (number.size() > width) putCharacter('%');
  for (std::size_t pad = number.size(); pad < width; ++pad) putCharacter(' ');
  putText(number);
  putText(format.substr(first + width));
  endPrint(lineBreak);
}

}  // namespace trevola::machine

// The ANSI export as pure functions: the exact bytes of both modes.

#include "formats/ansi_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trevola::formats {
namespace {

// Pins the exact bytes of the ANSI export, from single lines made by an AnsiLines object up to
// whole files. An AnsiLines object remembers the colours in force, so a cell writes a colour
// sequence only when something changes, and the prefix comes only before the object's first line.
// Double-pixel mode shows two picture rows in one text line with half blocks; single-pixel mode
// shows one row per line with full blocks. Whole exports add a credit line at the end.
const std::string kPrefix = "\x1b[255D";
// The block characters of code page 437: full, upper half and lower half. The foreground paints
// the block, the background the rest of the cell.
const char kFull = '\xdb';
const char kUpper = '\xdf';
const char kLower = '\xdc';

// Takes x below kTrvWidth and y below kTrvHeight. The colour is not held to 0..15, as some tests
// need one outside the tables.
void setPixel(TrvPicture& picture, int x, int y, int colour) {
  picture[static_cast<std::size_t>(y * kTrvWidth + x)] = static_cast<std::uint8_t>(colour);
}

// The picture lines of an export, without their CR LF.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  // After the loop, start is just past the last CR LF, so it equals the size only if nothing
  // follows.
  EXPECT_EQ(start, text.size()) << "the text ends with CR LF";
  return lines;
}

// The characters shown, with every SGR sequence and the prefix taken out.
std::string shownCharacters(const std::string& line) {
  std::string shown;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\x1b') {
      // Jumps to the letter that ends the sequence, m for colours or D for the cursor move; the
      // loop's own step then passes it.
      i = line.find_first_of("mD", i);
      continue;
    }
    shown += line[i];
  }
  return shown;
}

std::string repeated(char c, int n) {
  return std::string(static_cast<std::size_t>(n), c);
}

// --------------------------------------------------------------- worked examples

TEST(AnsiExport, DoublePixelWorkedExample) {
  TrvPicture picture{};
  // Each entry is upper, then lower colour. Blue is 1 and red 4 in the picture but 4 and 1 in SGR
  // codes, so lower colour 1 gives background 44.
  const int cells[8][2] = {{15, 1}, {15, 1}, {1, 15}, {12, 14}, {0, 0}, {0, 0}, {2, 0}, {0, 0}};
  for (int x = 0; x < 8; ++x) {
    setPixel(picture, x, 0, cells[x][0]);
    setPixel(picture, x, 1, cells[x][1]);
  }
  AnsiLines lines;
  const std::string line = lines.doublePixelLine(picture, 0);
  // The third cell, 1 over 15, keeps the colours of 15 over 1 and only turns the half block over.
  // The first black cell follows a blue background and is a full block; the later ones follow a
  // black background and are spaces.
  const std::string expected = kPrefix + "\x1b[1;37;44m\xdf" + "\xdf" + "\xdc" + "\x1b[1;31m\xdb" +
                               "\x1b[0;30;40m\xdb" + " " + "\x1b[0;32;40m\xdf" + "\x1b[0;30;40m ";
  EXPECT_EQ(line.substr(0, expected.size()), expected);
  EXPECT_EQ(line.substr(expected.size()), repeated(' ', 79 - 8));
}

TEST(AnsiExport, SinglePixelWorkedExample) {
  TrvPicture picture{};
  const int colours[4] = {4, 4, 14, 14};
  for (int x = 0; x < 4; ++x) setPixel(picture, x, 0, colours[x]);
  AnsiLines lines;
  const std::string line = lines.singlePixelLine(picture, 0);
  const std::string expected = kPrefix + "\x1b[0;31m\xdb\xdb" + "\x1b[1;33m\xdb\xdb";
  EXPECT_EQ(line.substr(0, expected.size()), expected);
}

// ------------------------------------------------------------------ whole files

TEST(AnsiExport, AllBlackPictures) {
  const TrvPicture black{};
  const auto doubleLines = linesOf(doublePixelExport(black));
  // 200 picture rows in pairs give 100 lines, plus the credit line.
  ASSERT_EQ(doubleLines.size(), 101u);
  EXPECT_EQ(doubleLines[0], kPrefix + "\x1b[0;30;40m\xdb" + repeated(' ', 78));
  for (std::size_t i = 1; i < 100; ++i) ASSERT_EQ(doubleLines[i], repeated(' ', 79)) << i;

  const auto singleLines = linesOf(singlePixelExport(black));
  ASSERT_EQ(singleLines.size(), 201u);
  // Single-pixel mode draws black as full blocks, not spaces, and sets no background.
  EXPECT_EQ(singleLines[0], kPrefix + "\x1b[0;30m" + repeated(kFull, 79));
  for (std::size_t i = 1; i < 200; ++i) ASSERT_EQ(singleLines[i], repeated(kFull, 79)) << i;
}

TEST(AnsiExport, EveryLineHas79CellsAndTheLastColumnIsNotWritten) {
  TrvPicture picture{};
  for (int y = 0; y < kTrvHeight; ++y) {
    for (int x = 0; x < kTrvWidth; ++x) setPixel(picture, x, y, (x * 7 + y * 3) % 16);
  }
  TrvPicture lastColumnChanged = picture;
  // Changes only column 79, for example from 12 to 9 in row 1. The exports must stay equal, since
  // only columns 0 to 78 are written.
  for (int y = 0; y < kTrvHeight; ++y) setPixel(lastColumnChanged, 79, y, 9);
  for (const bool doublePixel : {false, true}) {
    const std::string text = doublePixel ? doublePixelExport(picture) : singlePixelExport(picture);
    const auto lines = linesOf(text);
    // Stops before the last line, which is the credit and not 79 cells wide.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      ASSERT_EQ(shownCharacters(lines[i]).size(), 79u) << "line " << i;
    }
    EXPECT_EQ(text, doublePixel ? doublePixelExport(lastColumnChanged)
                                : singlePixelExport(lastColumnChanged));
  }
}

TEST(AnsiExport, BothModesEndWithTheCreditLine) {
  const std::string credit =
      "\x1b[1;37mT\x1b[0mh\x1b[1;30mis \x1b[37mA\x1b[0mn\x1b[1;30msi \x1b[37mI\x1b[0ms "
      "\x1b[1mP\x1b[0mr\x1b[1;30moduced \x1b[37mB\x1b[0my \x1b[1mT\x1b[36mR\x1b[0;36mE"
      "\x1b[1;37mV\x1b[36mO\x1b[0;36mL\x1b[1;34mA \x1b[37mB\x1b[0my \x1b[1;35mV\x1b[0;35ma"
      "\x1b[31ms\x1b[1mk \x1b[1;31m(\x1b[37m1\x1b[32m9\x1b[0;32m96 \x1b[1;37mZ\x1b[32mo"
      "\x1b[0;32mRBeL \x1b[1;37mP\x1b[32mr\x1b[0;32moductions\x1b[1;31m)\x1b[0m\x1b[255D";
  EXPECT_EQ(ansiCreditLine(), credit);
  const TrvPicture picture{};
  for (const std::string& text : {singlePixelExport(picture), doublePixelExport(picture)}) {
    const std::string end = credit + "\r\n";
    // Guards the subtraction below, which would wrap round if the text were shorter than the
    // credit.
    ASSERT_GE(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
  }
}

// ------------------------------------------------------------------- the cells

TEST(AnsiExport, ColoursCarryOverFromLineToLine) {
  TrvPicture picture{};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < kTrvWidth; ++x) setPixel(picture, x, y, 5);
  }
  // Both lines must come from the same object, as it carries the colours from one to the next.
  AnsiLines single;
  single.singlePixelLine(picture, 0);
  EXPECT_EQ(single.singlePixelLine(picture, 1), repeated(kFull, 79));

  AnsiLines pairs;
  pairs.doublePixelLine(picture, 0);
  // The argument is the upper pixel row, so 2 means the second text line, rows 2 and 3.
  EXPECT_EQ(pairs.doublePixelLine(picture, 2), repeated(kFull, 79));
}

struct CellCase {
  const char* what;
  int upper, lower;
  std::string cell;  // the first cell of the first line, after the prefix
};

class DoublePixelCell : public ::testing::TestWithParam<CellCase> {};

TEST_P(DoublePixelCell, FirstCellOfALine) {
  TrvPicture picture{};
  setPixel(picture, 0, 0, GetParam().upper);
  setPixel(picture, 0, 1, GetParam().lower);
  AnsiLines lines;
  const std::string line = lines.doublePixelLine(picture, 0);
  // Compares only as many bytes as the case gives, because the rest of the line depends on the
  // black cells that follow.
  EXPECT_EQ(line.substr(kPrefix.size(), GetParam().cell.size()), GetParam().cell);
}

// SGR backgrounds 40 to 47 have no bright form, so a bright colour has to be the foreground. Thus
// 2 over 11 becomes foreground 11 on background 2 with a lower half, and 14 over 9 gives up the 9.
INSTANTIATE_TEST_SUITE_P(
    Cells, DoublePixelCell,
    ::testing::Values(
        CellCase{"two brights become one full block of the upper", 14, 9,
                 std::string("\x1b[1;33m") + kFull},
        CellCase{"dark over bright swaps to a lower half", 2, 11,
                 std::string("\x1b[1;36;42m") + kLower},
        CellCase{"bright over dark keeps the upper half", 11, 2,
                 std::string("\x1b[1;36;42m") + kUpper},
        CellCase{"dark over dark", 3, 4, std::string("\x1b[0;36;41m") + kUpper},
        CellCase{"one dark colour is a full block", 6, 6, std::string("\x1b[0;33;43m") + kFull},
        CellCase{"a colour outside the tables adds nothing", 40, 40, std::string(1, kFull)}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

TEST(AnsiExport, ColourOutsideTheTableInSinglePixel) {
  TrvPicture picture{};
  setPixel(picture, 0, 0, 40);
  AnsiLines lines;
  // Four bytes: ESC, [, m and the block. This mode still writes a sequence, with no codes in it,
  // where double-pixel mode writes none.
  EXPECT_EQ(lines.singlePixelLine(picture, 0).substr(kPrefix.size(), 4),
            std::string("\x1b[m") + kFull);
}

TEST(AnsiExport, ABrightForegroundKeepsTheBackgroundInForce) {
  TrvPicture picture{};
  // (9 over 1), then (12 over 1): only the foreground changes, bold keeps the background.
  setPixel(picture, 0, 0, 9);
  setPixel(picture, 0, 1, 1);
  setPixel(picture, 1, 0, 12);
  setPixel(picture, 1, 1, 1);
  // (12 over 4): only the background changes.
  setPixel(picture, 2, 0, 12);
  setPixel(picture, 2, 1, 4);
  AnsiLines lines;
  const std::string line = lines.doublePixelLine(picture, 0);
  // A dark foreground starts with 0, which resets everything, so the background must be repeated
  // with it. Code 1 resets nothing, so the second cell can leave out 44 and the third can send 41
  // alone.
  const std::string expected =
      kPrefix + "\x1b[1;34;44m" + kUpper + "\x1b[1;31m" + kUpper + "\x1b[41m" + kUpper;
  EXPECT_EQ(line.substr(0, expected.size()), expected);
}

}  // namespace
}  // namespace trevola::formats

// ScaledText: the enlarged 8 x 8 font in the 256-colour mode.

#include <gtest/gtest.h>

#include <string>

#include "display/display_library.h"
#include "machine/machine.h"
#include "support/screen_probe.h"

namespace trevola::display {
namespace {

using machine::kScreenBytes;
using machine::kScreenWidth;
using testing::countColour;
using testing::paintScreen;
using testing::pixelAt;

// No test here draws with colour 9, so a pixel that still holds it was not touched, and counting
// the nines gives the size of the area left alone.
constexpr int kUnchanged = 9;  // the colour the screen is painted before each drawing

// The font holds eight bytes for each code, one per row from the top, with bit 7 as the leftmost
// pixel. For 'A' (65), row 2, column 0, this reads byte 522 and shifts it right by 7. Row and
// column must lie in 0..7, and the code must be the unsigned character value.
bool glyphBit(unsigned code, int row, int column) {
  return ((machine::font8x8()[code * 8 + static_cast<unsigned>(row)] >> (7 - column)) & 1) != 0;
}

// GoogleTest builds a new fixture for each test, so every drawing starts on a screen filled with
// kUnchanged. The paint follows the mode change because scaledText draws only in the graphics
// mode.
class ScaledTextTest : public ::testing::Test {
 protected:
  ScaledTextTest() {
    machine.setMode13h();
    paintScreen(machine, kUnchanged);
  }
  // Checks the 8s x 8s cell of one character at the linear screen offset `at`;
  // -1 for a colour means that class of pixels kept the painted colour.
  void expectCharacter(std::size_t at, unsigned code, int scale, int foreground, int background) {
    const auto screen = machine.screen();
    for (int y = 0; y < 8 * scale; ++y) {
      for (int x = 0; x < 8 * scale; ++x) {
        // Integer division maps a block of screen pixels back to one font pixel: at scale 3, y 0
        // to 2 give row 0 and y 21 to 23 give row 7.
        const bool set = glyphBit(code, y / scale, x / scale);
        const int colour = set ? foreground : background;
        // The index is linear, so a cell that starts past column 319 continues in the next row. A
        // failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(screen[at + static_cast<std::size_t>(y * kScreenWidth + x)],
                  colour < 0 ? kUnchanged : colour)
            << "code " << code << " at " << x << "," << y;
      }
    }
  }
  static std::size_t offset(int x, int y) { return static_cast<std::size_t>(y * kScreenWidth + x); }

  machine::Machine machine;
  DisplayLibrary library;
};

// Uses plain TEST because the fixture's constructor would already have set the graphics mode.
TEST(ScaledTextModeTest, DrawsNothingBeforeTheGraphicsMode) {
  machine::Machine machine;
  DisplayLibrary library;
  paintScreen(machine, kUnchanged);
  scaledText(machine, library, 10, 10, "TREVOLA", 0x000F, 2);
  EXPECT_EQ(countColour(machine, kUnchanged), kScreenBytes);
}

TEST_F(ScaledTextTest, AnEmptyTextDrawsNothing) {
  scaledText(machine, library, 10, 10, "", 0x000F, 1);
  EXPECT_EQ(countColour(machine, kUnchanged), kScreenBytes);
}

// Pairs the scale passed in with the scale expected on screen. The pairs follow ((scale - 1) & 7)
// + 1: 0 gives 8, 9 gives 1, 16 gives 8 and -1 gives 7.
struct ScaleCase {
  int scale;
  int effective;
};

class ScaleTest : public ScaledTextTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleTest, EveryFontPixelBecomesASquareBlock) {
  const int s = GetParam().effective;
  scaledText(machine, library, 8, 16, "Ag", 0x000F, GetParam().scale);
  expectCharacter(offset(8, 16), 'A', s, 15, 0);
  expectCharacter(offset(8 + 8 * s, 16), 'g', s, 15, 0);  // characters touch
  // Each character replaces a full cell of 8s x 8s pixels, background included, because the word
  // 0x000F paints colour 0 behind the glyph. At scale 8 that is 2 * 64 * 64 = 8192 pixels, and
  // none may change outside the two cells.
  EXPECT_EQ(countColour(machine, kUnchanged), kScreenBytes - 2 * 64 * s * s);
  EXPECT_EQ(pixelAt(machine, 8 + 16 * s, 16), kUnchanged);
  EXPECT_EQ(pixelAt(machine, 8, 16 + 8 * s), kUnchanged);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaleTest,
                         ::testing::Values(ScaleCase{1, 1}, ScaleCase{2, 2}, ScaleCase{5, 5},
                                           ScaleCase{8, 8}, ScaleCase{0, 8}, ScaleCase{9, 1},
                                           ScaleCase{16, 8}, ScaleCase{-1, 7}));

// A colour of -1 is passed straight to expectCharacter, which then expects kUnchanged for those
// pixels.
struct ColourCase {
  const char* name;
  int word;
  int foreground, background;  // -1: left as it was
};

class ColourWordTest : public ScaledTextTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourWordTest, LowByteIsTheForegroundAndHighByteTheBackground) {
  const auto& c = GetParam();
  scaledText(machine, library, 40, 100, "#", c.word, 3);
  expectCharacter(offset(40, 100), '#', 3, c.foreground, c.background);
}

// A byte of 0xFF leaves its pixels alone. Negative words are read as 16 bits: -100 is 0xFF9C, so
// the foreground is 0x9C = 156 and the background stays; -250 is 0xFF06, foreground 6; -1 is
// 0xFFFF and draws nothing. The names become test name suffixes, so they must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Words, ColourWordTest,
                         ::testing::Values(ColourCase{"white_on_transparent", 0xFF0F, 15, -1},
                                           ColourCase{"white_on_black", 0x000F, 15, 0},
                                           ColourCase{"background_only", 0x0FFF, -1, 15},
                                           ColourCase{"plain_number_on_black", 30, 30, 0},
                                           ColourCase{"both_colours", 0x0C0E, 14, 12},
                                           ColourCase{"negative_minus_100", -100, 156, -1},
                                           ColourCase{"negative_minus_250", -250, 6, -1},
                                           ColourCase{"negative_minus_1", -1, -1,
                                                      -1}),  // colour 255 is never drawn
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ScaledTextTest, ACodeZeroEndsTheText) {
  // The explicit length keeps the zero and the letters after it in the view; built from the
  // literal alone, it would end at "AB" and never pass the zero on.
  scaledText(machine, library, 0, 0, std::string_view("AB\0CD", 5), 0x000F, 1);
  expectCharacter(offset(0, 0), 'A', 1, 15, 0);
  expectCharacter(offset(8, 0), 'B', 1, 15, 0);
  EXPECT_EQ(countColour(machine, kUnchanged), kScreenBytes - 2 * 64);
  // A zero in first place ends the text before the first character, so the count stays at the two
  // cells drawn above.
  scaledText(machine, library, 0, 50, std::string_view("\0A", 2), 0x000F, 1);
  EXPECT_EQ(countColour(machine, kUnchanged), kScreenBytes - 2 * 64);
}

TEST_F(ScaledTextTest, ControlAndHighCodesDrawTheirCodePage437Glyphs) {
  const unsigned char codes[] = {17, 30, 16, 31, 1, 3, 128, 176, 219, 254};
  std::string text;
  // Codes from 128 up may turn negative as char, so the check below takes its font index from the
  // unsigned array and not from the text.
  for (unsigned char c : codes) text.push_back(static_cast<char>(c));
  scaledText(machine, library, 0, 40, text, 0x001E, 2);
  for (std::size_t i = 0; i < std::size(codes); ++i) {
    expectCharacter(offset(static_cast<int>(i) * 16, 40), codes[i], 2, 30, 0);
  }
}

TEST_F(ScaledTextTest, ASixtyThreeCharacterTextIsDrawnWhole) {
  // 63 x 8 = 504 pixels: the drawing runs on into the following rows of screen
  // memory, so the last character starts at 62 x 8 from the first, linearly.
  std::string text;
  // Neighbouring letters differ, so a character drawn one cell off would be noticed.
  for (int i = 0; i < 63; ++i) text.push_back(static_cast<char>('A' + i % 26));
  scaledText(machine, library, 0, 20, text, 0x000F, 1);
  // The offset is 20 * 320 + 496 = 6896, which is row 21, column 176. Characters 40 to 62 land one
  // row below the start and overlap the first ones, so the check uses the last two, which no later
  // character covers.
  expectCharacter(offset(0, 20) + 62 * 8, 'K', 1, 15, 0);  // 62 % 26 = 10
  expectCharacter(offset(0, 20) + 62 * 8 - 8, 'J', 1, 15, 0);
}

// A 64th character would start at column 184 of row 21 and reach down to row 28. The last check
// looks at row 28 because the unwrapped characters end at row 27 and cannot hide a stray cell
// there.
TEST_F(ScaledTextTest, LongerTextsDrawOnlyTheFirstSixtyThreeCharacters) {
  std::string text;
  for (int i = 0; i < 100; ++i) text.push_back(static_cast<char>('A' + i % 26));
  scaledText(machine, library, 0, 20, text.substr(0, 63), 0x000F, 1);
  // A copy is needed because the same screen is repainted and drawn again before the comparison.
  const std::vector<std::uint8_t> first63(machine.screen().begin(), machine.screen().end());
  paintScreen(machine, kUnchanged);
  scaledText(machine, library, 0, 20, text, 0x000F, 1);
  EXPECT_TRUE(std::equal(first63.begin(), first63.end(), machine.screen().begin()));
  // The 64th character would have started here.
  EXPECT_EQ(pixelAt(machine, 504 - 320, 28), kUnchanged);
}

TEST_F(ScaledTextTest, TheCallersTextIsNotChanged) {
  const std::string text = "SAVE LOAD UNDO QUIT";
  std::string copy = text;
  // The word -150 is 0xFF6A: foreground 106, background left as it was.
  scaledText(machine, library, 13, 191, copy, -150, 1);
  EXPECT_EQ(copy, text);
}

TEST_F(ScaledTextTest, AScaleEightDigitFillsA64By64Cell) {
  scaledText(machine, library, 100, 70, "3", 0xFF0F, 8);
  expectCharacter(offset(100, 70), '3', 8, 15, -1);
  // Each set font pixel becomes an 8 x 8 block of 64 white pixels. The background is not drawn and
  // the screen was painted 9, so colour 15 can come only from the digit.
  int white = 0;
  for (int g = 0; g < 8; ++g) {
    for (int b = 0; b < 8; ++b) white += glyphBit('3', g, b) ? 64 : 0;
  }
  EXPECT_EQ(countColour(machine, 15), white);
}

}  // namespace
}  // namespace trevola::display

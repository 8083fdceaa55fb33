// Text output on the graphics screen: cursor, wrapping, scrolling, tabs,
// formatted numbers and the glyphs drawn.

#include <gtest/gtest.h>

#include <string>

#include "machine/host_port.h"
#include "machine/machine.h"
#include "support/machine_probe.h"
#include "support/screen_probe.h"

namespace trevola::machine {
namespace {

using testing::countColour;
using testing::pixelAt;
using testing::textAt;
using testing::textRow;

// Drives print, printNumber, locate and tab, then reads the result back from the screen and from
// the cursor that MachineProbe exposes. Rows and columns count from 1 on a screen of 25 rows by 40
// columns, where rows 1 to 24 scroll and row 25 stays put. The fixture enters mode 13h before each
// test, and the scroll, tab and number fixtures build on it. The last tests go below whole
// characters and compare single pixels with the font's bytes.
class TextOutputTest : public ::testing::Test {
 protected:
  TextOutputTest() { machine.setMode13h(); }
  void expectCursor(int row, int column) {
    EXPECT_EQ(machine::MachineProbe::cursorRow(machine), row);
    EXPECT_EQ(machine::MachineProbe::cursorColumn(machine), column);
  }
  Machine machine;
};

TEST_F(TextOutputTest, PrintStartsAtTheCursorAndStaysAfterTheTextWithoutALineBreak) {
  machine.locate(3, 5);
  machine.print("AB", false);
  EXPECT_EQ(textRow(machine, 3), "    AB");
  expectCursor(3, 7);
  machine.print("C", false);
  EXPECT_EQ(textRow(machine, 3), "    ABC");
}

TEST_F(TextOutputTest, LineBreakMovesToColumnOneOfTheNextRow) {
  machine.locate(3, 5);
  machine.print("AB", true);
  expectCursor(4, 1);
  machine.print("", true);
  expectCursor(5, 1);
}

TEST_F(TextOutputTest, LocateWithoutAColumnKeepsTheColumn) {
  machine.locate(3, 17);
  machine.locate(9);
  expectCursor(9, 17);
  machine.print("X", false);
  EXPECT_EQ(textAt(machine, 9, 17, 1), "X");
}

// Row 26 is one past the last row. The call must throw MachineHalt and also leave failed() set, so
// both are checked.
TEST_F(TextOutputTest, LocateOutsideTheTextScreenEndsTheProgram) {
  machine::HostPort(machine).pushKey("x");
  EXPECT_THROW(machine.locate(26, 1), MachineHalt);
  EXPECT_TRUE(machine.failed());
}

// A, B and C take columns 38, 39 and 40. D and E go to columns 1 and 2 of row 3, which leaves the
// cursor at column 3.
TEST_F(TextOutputTest, TextWrapsAfterColumnForty) {
  machine.locate(2, 38);
  machine.print("ABCDE", false);
  EXPECT_EQ(textRow(machine, 2), std::string(37, ' ') + "ABC");
  EXPECT_EQ(textRow(machine, 3), "DE");
  expectCursor(3, 3);
}

// Ten characters from column 31 end exactly at column 40, and the cursor wraps at once. The
// position alone cannot say whether a following line break should move on: after an ordinary
// break, an empty print with a break does go down a row. The machine must therefore remember the
// wrap, and use it up on one break, as the move to row 4 after X shows.
TEST_F(TextOutputTest, TextEndingAtColumnFortyLeavesTheCursorOnTheNextRow) {
  machine.locate(2, 31);
  machine.print("0123456789", false);
  expectCursor(3, 1);
  machine.print("", true);  // ends the line: no blank row
  expectCursor(3, 1);
  machine.print("X", true);
  EXPECT_EQ(textRow(machine, 3), "X");
  expectCursor(4, 1);
}

TEST_F(TextOutputTest, FullRowWithLineBreakAddsNoBlankRow) {
  machine.locate(5, 1);
  machine.print(std::string(40, '='), true);
  expectCursor(6, 1);
  machine.print("next", true);
  EXPECT_EQ(textRow(machine, 6), "next");
}

// Gives every row its own text, so a scroll shows as a shift of the numbers. The rows are placed
// with locate and printed without a break, so filling the screen does not scroll it.
class ScrollTest : public TextOutputTest {
 protected:
  ScrollTest() {
    for (int row = 1; row <= 25; ++row) {
      machine.locate(row, 1);
      machine.print("row " + std::to_string(row), false);
    }
  }
  // After one scroll row 1 shows "row 2"; a second would make it "row 3" and fail here.
  void expectScrolledOnce() {
    // Row 23 holds what row 24 showed; each test checks it.
    for (int row = 1; row <= 22; ++row)
      EXPECT_EQ(textRow(machine, row), "row " + std::to_string(row + 1));
    EXPECT_EQ(textRow(machine, 25), "row 25");
  }
};

TEST_F(ScrollTest, LineBreakOnRow24ScrollsRowsOneTo24) {
  machine.locate(24, 10);
  machine.print("end", true);
  expectScrolledOnce();
  // "row 24" ends at column 6 and "end" starts at column 10, hence the three spaces.
  EXPECT_EQ(textRow(machine, 23), "row 24   end");
  EXPECT_EQ(textRow(machine, 24), "");
  expectCursor(24, 1);
}

// A fills column 40 and pushes the cursor off row 24, so the scroll carries A up to row 23 before
// B is written at column 1 of the emptied row.
TEST_F(ScrollTest, WrappingOffRow24ScrollsOnce) {
  machine.locate(24, 40);
  machine.print("AB", false);
  expectScrolledOnce();
  EXPECT_EQ(textRow(machine, 23), "row 24" + std::string(33, ' ') + "A");
  EXPECT_EQ(textRow(machine, 24), "B");
  expectCursor(24, 2);
}

// The fortieth dash already scrolls. If the line break scrolled again, the dashes would be on row
// 22.
TEST_F(ScrollTest, FullLastRowWithLineBreakScrollsOnlyOnce) {
  machine.locate(24, 1);
  machine.print(std::string(40, '-'), true);
  expectScrolledOnce();
  EXPECT_EQ(textRow(machine, 23), std::string(40, '-'));
  EXPECT_EQ(textRow(machine, 24), "");
  expectCursor(24, 1);
}

TEST_F(ScrollTest, LineBreakAboveRow24DoesNotScroll) {
  machine.locate(23, 1);
  machine.print("x", true);
  EXPECT_EQ(textRow(machine, 1), "row 1");
  expectCursor(24, 1);
}

struct TabCase {
  const char* name;
  int startColumn;
  int tab;
  int row, column;  // cursor afterwards, starting on row 5
};

class TabTest : public TextOutputTest, public ::testing::WithParamInterface<TabCase> {};

// A target to the left of the cursor is reached on the next row: from column 20, tab(10) goes from
// row 5 to row 6, column 10. A cursor already on the target stays where it is.
TEST_P(TabTest, MovesToTheColumnOrToItOnTheNextRow) {
  const auto& c = GetParam();
  machine.locate(5, c.startColumn);
  machine.tab(c.tab);
  expectCursor(c.row, c.column);
}

INSTANTIATE_TEST_SUITE_P(Tabs, TabTest,
                         ::testing::Values(TabCase{"forward", 3, 10, 5, 10},
                                           TabCase{"already_there", 10, 10, 5, 10},
                                           TabCase{"past_it", 20, 10, 6, 10},
                                           TabCase{"to_column_one", 2, 1, 6, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TextOutputTest, TabThenPrintWritesAtTheTabColumn) {
  machine.locate(7, 1);
  machine.print("ab", false);
  machine.tab(6);
  machine.print("c", false);
  EXPECT_EQ(textRow(machine, 7), "ab   c");
}

struct NumberCase {
  const char* format;
  int value;
  const char* shown;
};

class PrintNumberTest : public TextOutputTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(PrintNumberTest, RightAlignsTheNumberInTheField) {
  const auto& c = GetParam();
  machine.locate(23, 8);
  const Micros before = machine.now();
  machine.printNumber(c.format, c.value, true);
  const Micros took = machine.now() - before;
  EXPECT_EQ(textRow(machine, 23), std::string(7, ' ') + c.shown);
  expectCursor(24, 1);
  // It costs the program what printing the same text costs.
  Machine printed;
  printed.setMode13h();
  printed.locate(23, 8);
  const Micros start = printed.now();
  printed.print(c.shown, true);
  EXPECT_EQ(took, printed.now() - start);
}

// The minus sign takes a place in the field, so -5 fits "##" but -7 does not fit "#". A number too
// wide for its field is printed whole after a percent sign, and a format without a field is
// printed as it stands, dropping the value. The smallest int is written as a subtraction because
// 2147483648 does not fit an int literal.
INSTANTIATE_TEST_SUITE_P(
    Formats, PrintNumberTest,
    ::testing::Values(NumberCase{"(##", 6, "( 6"}, NumberCase{",##)", 14, ",14)"},
                      NumberCase{"(##", 0, "( 0"}, NumberCase{",##)", 79, ",79)"},
                      NumberCase{"(##", -5, "(-5"}, NumberCase{"(##", 123, "(%123"},
                      NumberCase{"#", -7, "%-7"}, NumberCase{"##px", 3, " 3px"},
                      NumberCase{"no field", 3, "no field"},
                      NumberCase{"#", -2147483647 - 1, "%-2147483648"}));

// The padding matters here: the 6 is printed as " 6", which wipes the 1 of the earlier 12.
TEST_F(TextOutputTest, PointerCellReadoutOverwritesThePreviousOne) {
  machine.locate(23, 8);
  machine.printNumber("(##", 12, true);
  machine.locate(23, 8);
  machine.printNumber("(##", 6, true);
  machine.locate(23, 11);
  machine.printNumber(",##)", 14, true);
  EXPECT_EQ(textRow(machine, 23), "       ( 6,14)");
}

TEST_F(TextOutputTest, CharactersUseTheTextColourOnColourZero) {
  machine.line(0, 0, 319, 199, 9, LineKind::kFilledBox);
  machine.setTextColour(200);
  machine.locate(1, 1);
  machine.print("A", false);
  const auto font = font8x8();
  for (int g = 0; g < 8; ++g) {
    for (int bit = 0; bit < 8; ++bit) {
      // Each glyph has eight bytes, one per pixel row, so the letter A (code 65) starts at byte
      // 520.
      const bool set = ((font[65 * 8 + static_cast<std::size_t>(g)] >> (7 - bit)) & 1) != 0;
      EXPECT_EQ(pixelAt(machine, bit, g), set ? 200 : 0) << g << "," << bit;
    }
  }
  // These two pixels lie just right of and just below the 8 by 8 cell, and must keep the box's
  // colour 9.
  EXPECT_EQ(pixelAt(machine, 8, 0), 9);
  EXPECT_EQ(pixelAt(machine, 0, 8), 9);
}

TEST_F(TextOutputTest, DefaultTextColourIsWhite) {
  machine.print("#", false);
  EXPECT_GT(countColour(machine, 15), 0);
  // White and black together fill the screen, so no third colour was drawn.
  EXPECT_EQ(countColour(machine, 15) + countColour(machine, 0), kScreenBytes);
}

TEST_F(TextOutputTest, GlyphsComeFromTheCodePage437Font) {
  const auto font = font8x8();
  // A few glyphs every copy of the font has.
  const std::uint8_t letterA[8] = {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00};
  const std::uint8_t rightArrow[8] = {0x80, 0xE0, 0xF8, 0xFE, 0xF8, 0xE0, 0x80, 0x00};
  for (int g = 0; g < 8; ++g) {
    EXPECT_EQ(font[65 * 8 + static_cast<std::size_t>(g)], letterA[g]);
    EXPECT_EQ(font[16 * 8 + static_cast<std::size_t>(g)], rightArrow[g]);
    EXPECT_EQ(font[219 * 8 + static_cast<std::size_t>(g)], 0xFF);              // full block
    EXPECT_EQ(font[220 * 8 + static_cast<std::size_t>(g)], g < 4 ? 0 : 0xFF);  // lower half
    EXPECT_EQ(font[32 * 8 + static_cast<std::size_t>(g)], 0);
  }
  // Print draws exactly those bytes, bit 7 leftmost.
  const unsigned char codes[] = {1, 16, 176, 219, 'g'};
  machine.locate(10, 1);
  for (unsigned char code : codes) machine.print(std::string(1, static_cast<char>(code)), false);
  for (std::size_t i = 0; i < std::size(codes); ++i) {
    for (int g = 0; g < 8; ++g) {
      for (int bit = 0; bit < 8; ++bit) {
        const bool set = ((font[codes[i] * 8u + static_cast<unsigned>(g)] >> (7 - bit)) & 1) != 0;
        // Row 10 starts at pixel row (10 - 1) * 8 = 72, and character i starts at pixel column i *
        // 8.
        ASSERT_EQ(pixelAt(machine, static_cast<int>(i) * 8 + bit, 72 + g), set ? 15 : 0)
            << int{codes[i]} << " " << g << "," << bit;
      }
    }
  }
}

}  // namespace
}  // namespace trevola::machine

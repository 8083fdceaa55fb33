/*
 * Checks what the editor draws when it first opens, by reading pixels of the screen that a
 * scripted run leaves behind. The fixture leaves the title in its SetUp, so each of its tests
 * starts from a finished run and only looks, apart from one that draws the ToolPanel again by a
 * direct call. The last test has its own script and compares a whole screen with a stored one.
 */
#include <gtest/gtest.h>

#include "core/tool_panel.h"
#include "support/golden.h"
#include "support/harness.h"

namespace trevola {
namespace {

using testing::ProgramRun;
using testing::TempDir;

class EditorScreen : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(run.run(testing::pastTitle()), 0); }
  // Declared before `run`, which is built from its path and has to be destroyed first.
  TempDir dir;
  ProgramRun run{dir.path(), 777};
};

TEST_F(EditorScreen, SwatchGridShowsColoursZeroToFifteen) {
  for (int k = 0; k < 2; ++k) {
    for (int j = 0; j < 8; ++j) {
      // A swatch is 8 by 25 pixels: k = 1, j = 7 covers x 232 to 239 and y 175 to 199 in colour
      // 15.
      for (int y = 150 + 25 * k; y <= 174 + 25 * k; ++y) {
        for (int x = 176 + 8 * j; x <= 183 + 8 * j; ++x) ASSERT_EQ(run.pixel(x, y), 8 * k + j);
      }
    }
  }
}

TEST_F(EditorScreen, CommandBarFrameIsWhite) {
  for (int x = 0; x <= 175; ++x) {
    EXPECT_EQ(run.pixel(x, 189), 15);
    EXPECT_EQ(run.pixel(x, 199), 15);
  }
  for (int y = 189; y <= 199; ++y) {
    EXPECT_EQ(run.pixel(0, y), 15);
    EXPECT_EQ(run.pixel(175, y), 15);
  }
}

TEST_F(EditorScreen, DigitsShowBrushOneAndSlotOne) {
  // "1" at scale 2: the glyph's rows doubled; its background is black.
  const auto font = machine::font8x8();
  for (int top : {153, 171}) {
    for (int g = 0; g < 8; ++g) {
      for (int bit = 0; bit < 8; ++bit) {
        // Bit 7 of a font row is its leftmost pixel, so `bit` counts from the left.
        const bool set = (font['1' * 8 + g] >> (7 - bit)) & 1;
        const int colour = run.pixel(4 + 2 * bit, top + 2 * g);
        if (set) {
          EXPECT_GE(colour, 25);
          EXPECT_LE(colour, 105);
        } else {
          EXPECT_EQ(colour, 0);
        }
      }
    }
  }
}

TEST_F(EditorScreen, LabelsAndArrowsAreDrawnInTheirColourRanges) {
  const int frame = run.pixel(51, 150);
  EXPECT_GE(frame, 30);
  EXPECT_LE(frame, 110);
  const int arrowFrame = run.pixel(21, 160);
  EXPECT_GE(arrowFrame, 31);
  EXPECT_LE(arrowFrame, 101);
  EXPECT_EQ(run.pixel(21, 170), arrowFrame) << "dividing line";
  const int colourFrame = run.pixel(115, 174);
  EXPECT_LE(colourFrame, 15);
}

TEST_F(EditorScreen, EveryToolPanelRedrawGivesNewColours) {
  std::vector<int> before, after;
  for (int x : {0, 51, 21, 115}) before.push_back(run.pixel(x, x == 115 ? 174 : 150));
  core::toolPanelDraw(core::panelView(run.program));
  for (int x : {0, 51, 21, 115}) after.push_back(run.pixel(x, x == 115 ? 174 : 150));
  // The four samples are compared as a whole, so a single one may get its old colour again.
  EXPECT_NE(before, after);
  EXPECT_EQ(run.pixel(0, 189), 15);
}

// The first editor screen, the title left with a long click in the Canvas: the
// banner, the ToolPanel and the readout of the cell under the pointer. The click
// paints nothing, since the title waits for its release.
TEST(FirstEditorScreen, MatchesTheGoldenScreen) {
  TempDir dir;
  ProgramRun run(dir.path(), 4242);
  ASSERT_EQ(run.run(testing::script("move 5 140\npress left\nwait 300\nrelease\nwait 100\n")), 0);
  EXPECT_NE(run.pixel(5, 140), 0) << "the clicked cell shows the background, not colour 0";
  testing::expectScreen(run.machine.screen(), "editor");
}

}  // namespace
}  // namespace trevola

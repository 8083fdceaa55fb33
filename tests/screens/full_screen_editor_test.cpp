// The full-screen editor: 4 x 4 blocks, its brush, the colour pick, the clear
// and the read-back into the working page.

#include "screens/full_screen_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "picture/picture_fixture.h"
#include "support/harness.h"
#include "support/machine_probe.h"

namespace trevola::screens {
namespace {

using backends::ScriptStep;
using machine::Machine;
using picture::cellAt;
using picture::kCellColumns;
using picture::kCellRows;
using picture::kPageCells;
using picture::Page;
using picture::testing::cellColour;
using picture::testing::PictureFixture;
using picture::testing::Screen;
using trevola::testing::operator+;

// Checks the full-screen editor at three levels: its brush arithmetic as plain functions, the
// editor called directly on a painted picture, and the editor opened from the running program.
// Scripts supply the keys and mouse; probes look at the enlarged picture while the editor is open,
// and the working page is read after it has left. The picture is 80 by 50 cells throughout, drawn
// 4 pixels square here and 3 pixels square on the Canvas, so most checks convert between pixels
// and cells.
TEST(FullScreenBrush, SizeOnEntryFollowsTheCanvasBrush) {
  // The brush keeps its size in cells: a Canvas width of 9 is 3 cells of 3 pixels, which here
  // become 3 cells of 4, or 12.
  const std::vector<std::pair<int, int>> widthToSize{{3, 4}, {6, 8}, {9, 12}, {12, 16}, {15, 20}};
  for (const auto& [width, size] : widthToSize)
    EXPECT_EQ(fullScreenBrushSize(width), size) << width;
}

TEST(FullScreenBrush, KeySStepsFourToSixteenAndTwentyBackToFour) {
  // Size 20 comes only from entering with a Canvas brush of 15. Key S leads away from it to 4, and
  // the cycle never returns to it.
  const std::vector<std::pair<int, int>> steps{{4, 8}, {8, 12}, {12, 16}, {16, 4}, {20, 4}};
  for (const auto& [size, next] : steps) EXPECT_EQ(nextFullScreenBrushSize(size), next) << size;
}

// The corner is rounded down to a multiple of 4 and then held back so that the brush fits. At
// 319,199 with size 16 the grid gives 316,196, but the limits are 320 - 16 = 304 and 200 - 16 =
// 184.
TEST(FullScreenBrush, CornerSnapsToTheBlockGridAndKeepsTheBrushOnTheScreen) {
  struct Case {
    int x, y, size, cornerX, cornerY;
  };
  // x and y are screen pixels; the driver reports 2x horizontally.
  const std::vector<Case> cases{
      {0, 0, 4, 0, 0},          {3, 3, 4, 0, 0},         {4, 7, 4, 4, 4},
      {157, 98, 8, 156, 96},    {319, 199, 4, 316, 196}, {319, 199, 16, 304, 184},
      {319, 199, 20, 300, 180}, {310, 5, 20, 300, 4},
  };
  for (const Case& c : cases) {
    const BrushCorner at = fullScreenBrushCorner({1, 2 * c.x, c.y}, c.size);
    EXPECT_EQ(at.x, c.cornerX) << c.x << "," << c.y << " size " << c.size;
    EXPECT_EQ(at.y, c.cornerY) << c.x << "," << c.y << " size " << c.size;
  }
}

class FullScreenEditorTest : public PictureFixture {
 protected:
  FullScreenEditorTest() {
    // Gives the cells the colours that cellColour() predicts, which the tests use as the expected
    // value wherever nothing was painted.
    paintEverything();
    canvas.currentColour = 9;
    machine.mouse(1);  // the dispatcher starts the editor with the pointer shown
  }

  // Runs the editor on the script; true when a key left it before the script ran out.
  bool edit(std::vector<ScriptStep> steps) {
    backends::HeadlessBackend backend(std::move(steps));
    // Set only once fullScreenEditor returns, so it stays false if the script runs out with the
    // editor still waiting. The picture belongs to the fixture and can be examined afterwards in
    // either case.
    bool left = false;
    backends::runHeadless(machine, backend, [&](Machine& m) {
      modes::Context context{m, mouse, display, canvas, strips, buffers};
      fullScreenEditor(context);
      left = true;
      return 0;
    });
    return left;
  }
  static std::vector<ScriptStep> script(std::string_view text) {
    return trevola::testing::script(text);
  }
  static ScriptStep look(std::function<void()> f) {
    return backends::ProbeStep{[f = std::move(f)](Machine&) { f(); }};
  }
  // Reads the working page, not the screen, so painting shows here only after the editor has read
  // the screen back on leaving.
  int cell(int c, int r) const { return cellAt(canvas, Page::kWorking, c, r); }
  // The colour of the 4 x 4 block (c, r) if all its pixels have it, else -1.
  int block(int c, int r) const {
    const int colour = pixel(4 * c, 4 * r);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        if (pixel(4 * c + x, 4 * r + y) != colour) return -1;
      }
    }
    return colour;
  }

  machine::MouseRecord mouse;
  display::DisplayLibrary display;
};

TEST_F(FullScreenEditorTest, EnteringAndLeavingKeepsThePictureAndTakesNoSnapshot) {
  const Screen before = screen();
  // The working page fills the first kPageCells entries; what follows it is copied here to show
  // that no snapshot is written there.
  const std::vector<std::int16_t> undoPages(canvas.cellPages.begin() + kPageCells,
                                            canvas.cellPages.end());
  bool enlarged = true;
  ASSERT_TRUE(edit(script("move 100 100\nwait 10\n") + std::vector<ScriptStep>{look([&] {
                     for (int r = 0; r < kCellRows; ++r) {
                       for (int c = 0; c < kCellColumns; ++c)
                         enlarged = enlarged && block(c, r) == cellColour(c, r);
                     }
                   })} +
                   script("key space\n")));
  EXPECT_TRUE(enlarged) << "every cell a 4 x 4 block of its colour";
  for (int r = 0; r < kCellRows; ++r) {
    for (int c = 0; c < kCellColumns; ++c) ASSERT_EQ(cell(c, r), cellColour(c, r)) << c << "," << r;
  }
  // 240 by 150 is 80 by 50 cells of 3 pixels: the Canvas area must be redrawn over the enlarged
  // picture by the time the editor returns.
  for (int y = 0; y < 150; ++y) {
    for (int x = 0; x < 240; ++x) {
      ASSERT_EQ(pixel(x, y), before[static_cast<std::size_t>(y * 320 + x)]) << x << "," << y;
    }
  }
  EXPECT_EQ(
      std::vector<std::int16_t>(canvas.cellPages.begin() + kPageCells, canvas.cellPages.end()),
      undoPages);
  EXPECT_FALSE(canvas.undoAvailable);
  EXPECT_FALSE(machine.pointerVisible()) << "left hidden for the editor screen's redraw";
  // The pointer shows at 0, so -1 is exactly one hide, which a single show undoes. A second hide
  // would leave it invisible in the editor.
  EXPECT_EQ(machine::MachineProbe::pointerCounter(machine), -1);
}

struct LeaveCase {
  // Used both in the script and as the test's name.
  const char* key;
  bool leaves;
};

class FullScreenLeaveTest : public FullScreenEditorTest,
                            public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(FullScreenLeaveTest, OnlySpaceEnterAndEscLeave) {
  // For a key that does not leave, the script runs out during the wait and edit() returns false.
  EXPECT_EQ(edit(script(std::string("key ") + GetParam().key + "\nwait 50\n")), GetParam().leaves);
}

INSTANTIATE_TEST_SUITE_P(Keys, FullScreenLeaveTest,
                         ::testing::Values(LeaveCase{"space", true}, LeaveCase{"enter", true},
                                           LeaveCase{"esc", true}, LeaveCase{"q", false},
                                           LeaveCase{"a", false}, LeaveCase{"f1", false}),
                         [](const auto& param) { return std::string(param.param.key); });

TEST_F(FullScreenEditorTest, SixteenAtTheCornerCoversTheLastSixteenPixelsEachWay) {
  // A Canvas width of 12 gives the size 16 on entry.
  canvas.brushWidth = 12;
  bool covered = true;
  ASSERT_TRUE(edit(script("move 319 199\npress left\nwait 20\nrelease\n") +
                   std::vector<ScriptStep>{look([&] {
                     for (int y = 184; y < 200; ++y) {
                       for (int x = 304; x < 320; ++x) covered = covered && pixel(x, y) == 9;
                     }
                   })} +
                   script("key space\n")));
  EXPECT_TRUE(covered);
  for (int r = 0; r < kCellRows; ++r) {
    for (int c = 0; c < kCellColumns; ++c) {
      // The brush's corner is at 304,184, so the first painted cell is 304 / 4 = 76 across and 184
      // / 4 = 46 down.
      const bool painted = c >= 76 && r >= 46;
      ASSERT_EQ(cell(c, r), painted ? 9 : cellColour(c, r)) << c << "," << r;
    }
  }
}

TEST_F(FullScreenEditorTest, AStrokePaintsABlockAtEveryReadTheReleaseIncluded) {
  // Brush 3 gives blocks of 4: one cell at each position, nothing between them.
  ASSERT_TRUE(
      edit(script("move 10 10\npress left\nwait 20\nmove 101 10\nwait 20\nmove 201 "
                  "10\nrelease\nkey space\n")));
  EXPECT_EQ(cell(2, 2), 9);
  EXPECT_EQ(cell(25, 2), 9);
  EXPECT_EQ(cell(50, 2), 9);
  EXPECT_EQ(cell(3, 2), cellColour(3, 2)) << "one block only";
  // Cells 13 and 37 lie about halfway between the painted ones, where a joined line would have
  // passed.
  EXPECT_EQ(cell(13, 2), cellColour(13, 2)) << "no line between reads";
  EXPECT_EQ(cell(37, 2), cellColour(37, 2));
}

TEST_F(FullScreenEditorTest, TwentyOnEntryThenKeySGivesFour) {
  canvas.brushWidth = 15;
  ASSERT_TRUE(
      edit(script("move 160 100\npress left\nwait 20\nrelease\nkey s\nwait 20\n"
                  "move 0 0\npress left\nwait 20\nrelease\nkey space\n")));
  // Size 20 is 5 cells, from 40,25 at the pointer to 44,29. The loops take in one more cell on
  // each side to catch a brush that is too large.
  for (int r = 24; r < 31; ++r) {
    for (int c = 39; c < 46; ++c) {
      const bool painted = c >= 40 && c < 45 && r >= 25 && r < 30;
      EXPECT_EQ(cell(c, r), painted ? 9 : cellColour(c, r)) << c << "," << r;
    }
  }
  EXPECT_EQ(cell(0, 0), 9);
  // Its neighbours are unchanged, so the brush after key S covers a single cell.
  EXPECT_EQ(cell(1, 0), cellColour(1, 0));
  EXPECT_EQ(cell(0, 1), cellColour(0, 1));
}

TEST_F(FullScreenEditorTest, ARightClickPicksTheColourUnderThePointerAndWaitsForRelease) {
  ASSERT_TRUE(
      edit(script("move 42 22\npress right\nwait 50\nmove 100 100\nwait 50\nrelease\n"
                  "move 100 100\npress left\nwait 20\nrelease\nkey space\n")));
  EXPECT_EQ(canvas.currentColour, cellColour(10, 5));
  EXPECT_EQ(cell(25, 25), cellColour(10, 5));
}

TEST_F(FullScreenEditorTest, ClearBlacksOutTheWholeScreenAndLeavingGivesABlackPicture) {
  bool black = false;
  ASSERT_TRUE(edit(script("key c\nwait 20\n") + std::vector<ScriptStep>{look([&] {
                     black = std::all_of(machine.screen().begin(), machine.screen().end(),
                                         [](auto p) { return p == 0; });
                   })} +
                   script("key enter\n")));
  EXPECT_TRUE(black);
  for (int r = 0; r < kCellRows; ++r) {
    for (int c = 0; c < kCellColumns; ++c) ASSERT_EQ(cell(c, r), 0);
  }
  // The last pixel of the Canvas picture: the redraw on leaving shows the black cells as well.
  EXPECT_EQ(pixel(239, 149), 0);
}

// ------------------------------------------------------------ in the program

class FullScreenInTheEditor : public ::testing::Test {
 protected:
  int go(std::vector<ScriptStep> steps) {
    // The picture is recorded before the test's own steps, at the Canvas size of 3, as the
    // reference for both the enlarged view and the return.
    return run.run(trevola::testing::pastTitle() + script("move 100 100\nwait 100\n") +
                   std::vector<ScriptStep>{
                       trevola::testing::probe([&](Machine&) { before = cellsOnScreen(3); })} +
                   std::move(steps));
  }
  static std::vector<ScriptStep> script(std::string_view text) {
    return trevola::testing::script(text);
  }
  // The top-left pixel of every cell drawn `size` pixels square.
  std::vector<int> cellsOnScreen(int size) const {
    // Row by row, so cell (c, r) is at r * 80 + c whatever the drawn size, and lists taken at 3
    // and at 4 pixels can be compared directly.
    std::vector<int> cells;
    for (int r = 0; r < kCellRows; ++r) {
      for (int c = 0; c < kCellColumns; ++c) cells.push_back(run.pixel(size * c, size * r));
    }
    return cells;
  }
  // Must be placed in the script while the full-screen editor is open; elsewhere it would sample
  // the wrong picture.
  ScriptStep whileEditing() {
    return trevola::testing::probe([&](Machine&) { enlarged = cellsOnScreen(4); });
  }

  trevola::testing::TempDir dir;
  trevola::testing::ProgramRun run{dir.path(), 99};
  std::vector<int> before, enlarged;
};

TEST_F(FullScreenInTheEditor, EnterOpensItAndThePaintingComesBackIntoTheCanvas) {
  // Brush 6 in the editor gives blocks of 8; the pick of a banner-free corner
  // colour is not kept after leaving.
  go(script("key s\nkey enter\nwait 100\n") + std::vector<ScriptStep>{whileEditing()} +
     script("click right 0 199\nmove 40 40\npress left\nwait 20\nrelease\nkey esc\nwait 300\n"));
  EXPECT_EQ(enlarged, before) << "the Canvas picture enlarged to the whole screen";
  std::vector<int> expected = before;
  // The right click at 0,199 is in cell 0,49, because 199 / 4 is 49. The stroke at 40,40 starts in
  // cell 10,10 and covers 2 by 2 cells.
  const int picked = before[49 * 80 + 0];
  for (int r = 10; r < 12; ++r) {
    for (int c = 10; c < 12; ++c) expected[static_cast<std::size_t>(r * 80 + c)] = picked;
  }
  EXPECT_EQ(cellsOnScreen(3), expected);
  EXPECT_EQ(run.program.canvas.currentColour, 15);
  // The Canvas brush is back at 3 as well, although key S had made it 6 before entering.
  EXPECT_EQ(run.program.canvas.brushWidth, 3);
  EXPECT_FALSE(run.program.canvas.undoAvailable);
  EXPECT_TRUE(run.machine.pointerVisible());
}

TEST_F(FullScreenInTheEditor, ALeftClickAtAnUnconfirmedPasteOpensIt) {
  go(script("move 280 25\nwait 30\nclick right 280 25\nwait 100\nclick left 280 25\nwait 200\n") +
     std::vector<ScriptStep>{whileEditing()} + script("key space\nwait 300\n"));
  // The pending paste must leave no trace in the picture, neither enlarged nor back on the Canvas.
  EXPECT_EQ(enlarged, before);
  EXPECT_EQ(cellsOnScreen(3), before);
  EXPECT_EQ(run.pixel(250, 30), 0) << "the paste was not confirmed: the Strip is black again";
}

}  // namespace
}  // namespace trevola::screens

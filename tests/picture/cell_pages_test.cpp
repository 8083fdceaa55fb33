// The cell pages behind the Canvas: capture and render between the pages, the
// Canvas and StripColumn windows, the undo snapshot and the undo command.

#include "picture/cell_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture/picture_fixture.h"

namespace trevola::picture {
namespace {

using machine::LineKind;
using testing::cellColour;
using testing::PictureFixture;
using testing::screenDifference;
using testing::stripColour;

// ------------------------------------------------------------ Canvas <-> page

class CellPagesTest : public PictureFixture, public ::testing::WithParamInterface<Page> {};

// The capture must take each cell's colour from its top-left pixel and write to no page but the
// one asked for. The stray pixel lies at (22, 14), inside cell (7, 4), whose top-left pixel is
// (21, 12). The entry must stay cellColour(7, 4) = (21 + 28) % 200 + 1 = 50. The stray 250 can't
// be mistaken for a pattern colour, since cellColour ends at 200.
TEST_P(CellPagesTest, CaptureReadsTopLeftPixelOfEveryCellIntoThatPageOnly) {
  paintCanvasCells();
  // A stray pixel inside a cell is not its colour; only the top-left pixel is.
  machine.setPixel(3 * 7 + 1, 3 * 4 + 2, 250);
  canvasCapture(machine, canvas, GetParam());

  for (int r = 0; r < kCellRows; ++r) {
    for (int c = 0; c < kCellColumns; ++c) {
      ASSERT_EQ(cellAt(canvas, GetParam(), c, r), cellColour(c, r)) << c << "," << r;
    }
  }
  // The other two pages must still hold zeros. Since cellColour starts at 1, a captured entry that
  // spilled into a wrong page can't pass for an untouched one.
  for (const Page other : {Page::kWorking, Page::kUndo, Page::kRedo}) {
    if (other == GetParam()) continue;
    for (int i = 0; i < kPageCells; ++i) {
      ASSERT_EQ(cellAt(canvas, other, i % kCellColumns, i / kCellColumns), 0) << i;
    }
  }
}

TEST_P(CellPagesTest, RenderOfCapturedPageReproducesCanvas) {
  paintEverything();
  const auto before = screen();
  canvasCapture(machine, canvas, GetParam());
  // Blackening all 240 x 150 Canvas pixels forces the render to redraw each of them. The whole
  // screen is compared afterwards, so a render that strayed into the ToolPanel or the StripColumn
  // would show as well.
  machine.line(0, 0, 239, 149, 0, LineKind::kFilledBox);

  canvasRender(machine, canvas, GetParam());
  EXPECT_EQ(screenDifference(screen(), before), "");
}

INSTANTIATE_TEST_SUITE_P(CellEachPage, CellPagesTest,
                         ::testing::Values(Page::kWorking, Page::kUndo, Page::kRedo),
                         [](const auto& tp) {
                           return tp.param == Page::kWorking ? std::string("Working")
                                  : tp.param == Page::kUndo  ? std::string("Undo")
                                                             : std::string("Redo");
                         });

// ---------------------------------------------------- StripColumn windows

class CellWindowTest : public PictureFixture, public ::testing::WithParamInterface<int> {};

TEST_P(CellWindowTest, CanvasPageRendersIntoWindowAtOneToOne) {
  const int top = GetParam();
  paintEverything();
  canvasCapture(machine, canvas, Page::kWorking);
  auto expected = screen();
  for (int r = 0; r < kCellRows; ++r) {
    for (int c = 0; c < kCellColumns; ++c) {
      // One page entry becomes one screen pixel, with the window's left edge at x = 240. For top
      // 10, cell (5, 2) lands at (12 * 320 + 245) = 4085. The rest of `expected` is the screen
      // before the render and must not change.
      expected[static_cast<std::size_t>((top + r) * 320 + 240 + c)] =
          static_cast<std::uint8_t>(cellColour(c, r));
    }
  }

  windowRender(machine, canvas, top);
  EXPECT_EQ(screenDifference(screen(), expected), "");
}

// The pattern depends on the screen row, so a capture that ignored `top` would fail. With top 73,
// cell (0, 0) must be stripColour(0, 73, 2) = (365 + 34) % 251 + 1 = 149.
TEST_P(CellWindowTest, CaptureReadsWindowPixels) {
  const int top = GetParam();
  paintStripColumn(2);
  windowCapture(machine, canvas, top);

  for (int r = 0; r < kCellRows; ++r) {
    for (int c = 0; c < kCellColumns; ++c) {
      ASSERT_EQ(cellAt(canvas, Page::kWorking, c, r), stripColour(c, top + r, 2)) << c << "," << r;
    }
  }
}

// A window is 50 rows high, so 0 and 150 are the two ends of the 200-row column; 73 checks a top
// that is no round number.
INSTANTIATE_TEST_SUITE_P(CellTops, CellWindowTest, ::testing::Values(0, 10, 73, 150));

class CellTransparentTest : public PictureFixture {
 protected:
  CellTransparentTest() {
    paintEverything();
    canvas.currentColour = 9;
  }
};

TEST_F(CellTransparentTest, SkipsEntriesOfCurrentColour) {
  const int top = 30;
  for (int r = 0; r < kCellRows; ++r) {
    for (int c = 0; c < kCellColumns; ++c) {
      cellAt(canvas, Page::kWorking, c, r) =
          static_cast<std::int16_t>((c + r) % 3 == 0 ? 9 : cellColour(c, r));
    }
  }
  auto expected = screen();
  for (int r = 0; r < kCellRows; ++r) {
    for (int c = 0; c < kCellColumns; ++c) {
      const int entry = cellAt(canvas, Page::kWorking, c, r);
      // The test is on the entry's value, not on the (c + r) % 3 pattern, because cellColour gives
      // 9 by itself in places: cell (67, 1) has (201 + 7) % 200 + 1 = 9 and must be skipped too.
      if (entry == 9) continue;
      expected[static_cast<std::size_t>((top + r) * 320 + 240 + c)] =
          static_cast<std::uint8_t>(entry);
    }
  }

  windowRender(machine, canvas, top, true);
  EXPECT_EQ(screenDifference(screen(), expected), "");
}

TEST_F(CellTransparentTest, AllEntriesOfCurrentColourChangeNothing) {
  for (auto& entry : canvas.cellPages) entry = 9;
  const auto before = screen();
  for (const int top : {0, 150}) windowRender(machine, canvas, top, true);
  EXPECT_EQ(screenDifference(screen(), before), "");
}

// ---------------------------------------------------------------- undo / redo

class UndoRedoTest : public PictureFixture {
 protected:
  UndoRedoTest() { paintEverything(); }
  // A brush stroke: a band of cells in one colour.
  void paint(int colour) { machine.line(30, 30, 119, 44, colour, LineKind::kFilledBox); }
};

// Nothing tells undoRedo what was painted, so the first press has to save the Canvas from the
// screen before it shows the snapshot; otherwise the second press could not bring `after` back.
// Four presses prove that the exchange can be repeated without loss. Both strokes in these tests
// cover whole cells, as one colour per cell is all a page keeps.
TEST_F(UndoRedoTest, PressesAlternateBeforeAfterBefore) {
  const auto before = screen();
  undoSnapshot(machine, canvas);
  paint(4);
  const auto after = screen();
  ASSERT_NE(screenDifference(after, before), "");

  const std::vector<const testing::Screen*> shown = {&before, &after, &before, &after};
  for (std::size_t press = 0; press < shown.size(); ++press) {
    undoRedo(machine, canvas);
    EXPECT_EQ(screenDifference(screen(), *shown[press]), "") << "press " << press + 1;
  }
}

// A snapshot must also reset which page comes next. If the turn left by the first undo survived,
// the press after the second stroke would show the stale redo page, with the first stroke in it.
TEST_F(UndoRedoTest, NewSnapshotAfterUndoUndoesTheNewChange) {
  undoSnapshot(machine, canvas);
  paint(4);
  undoRedo(machine, canvas);  // before the first stroke; the next press would show the redo page
  const auto beforeSecond = screen();

  undoSnapshot(machine, canvas);
  machine.line(150, 90, 200, 140, 6, LineKind::kFilledBox);
  const auto afterSecond = screen();
  undoRedo(machine, canvas);
  EXPECT_EQ(screenDifference(screen(), beforeSecond), "");
  undoRedo(machine, canvas);
  EXPECT_EQ(screenDifference(screen(), afterSecond), "");
}

// With no snapshot taken, the first press must not save the Canvas as a redo page: if it did, the
// second press would show the painted cells instead of black. Only the 240 x 150 Canvas area is
// expected to go black.
TEST_F(UndoRedoTest, BeforeAnySnapshotShowsBlackUndoPageThenBlackRedoPage) {
  auto black = screen();
  for (int y = 0; y < 150; ++y) {
    for (int x = 0; x < 240; ++x) black[static_cast<std::size_t>(y * 320 + x)] = 0;
  }

  undoRedo(machine, canvas);
  EXPECT_EQ(screenDifference(screen(), black), "");
  paint(4);  // the redo page was never captured, so it is black too
  undoRedo(machine, canvas);
  EXPECT_EQ(screenDifference(screen(), black), "");
}

TEST(CellBrushTest, SizeStepsThroughFiveSizesAndWraps) {
  CanvasState canvas;
  canvas.brushWidth = canvas.brushHeight = 3;
  // Six steps from 3 pass the wrap at 15 and take one step more, which shows that the cycle goes
  // on normally after it.
  for (const int expected : {6, 9, 12, 15, 3, 6}) {
    brushSizeStep(canvas);
    EXPECT_EQ(canvas.brushWidth, expected);
    EXPECT_EQ(canvas.brushHeight, expected);
  }
}

}  // namespace
}  // namespace trevola::picture

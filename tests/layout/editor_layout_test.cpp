// The editor layout: the edges where the pointer's rectangles depart on
// purpose from the drawn ones, each with its reason, and the rectangles that
// must fit together.

#include "layout/editor_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "layout/odd_edge.h"

namespace trevola::layout {

// Holds the check behind every OddEdge case: the answering edge minus the drawn edge must equal
// the recorded offset, and the reason is printed when it does not. The body stands only here,
// while the other layout tests add cases to the same suite under their own prefixes, so it must be
// linked once with them. This file's own cases cover the pointer's areas and the ArrowPad. The
// plain tests then count how many rectangles hold each pixel, walk the CommandBar from left to
// right, and place the readout among its neighbours.
TEST_P(OddEdges, StayWhereTheirReasonPutsThem) {
  const OddEdge& e = GetParam();
  EXPECT_EQ(e.edge - e.drawn, e.offset) << e.reason;
}

namespace {

// Two cases meet at one border. The Canvas ends at x 239 and the StripColumn starts at 240; with
// -1 and +1 the last painting column is 238 and the first answering one 241, so both border
// columns stay dead. Changing either offset alone breaks that pair.
INSTANTIATE_TEST_SUITE_P(
    Pointer, OddEdges,
    ::testing::Values(
        OddEdge{"PaintRight", kPaintHit.right, kCanvas.right, -1,
                "a press at x 239 or 240 neither paints nor loads a window"},
        OddEdge{"StripColumnLeft", kStripColumnHit.left, kStripColumn.left, +1,
                "at x 240 the pointer neither hovers over the StripColumn nor leaves it"},
        OddEdge{"ReadoutRight", kReadoutHit.right, kCanvas.right, -1,
                "the readout shows a cell only where a press paints one"},
        OddEdge{"ReadoutBottom", kReadoutHit.bottom, kCanvas.bottom, -1,
                "over row 149 a pass records the pointer row, which the idle count compares"},
        OddEdge{"SwatchPickTop", kSwatchPickHit.top, kSwatchGrid.top, +1,
                "a press on the ToolPanel's top row neither paints nor picks a colour"}),
    [](const auto& param) { return std::string(param.param.name); });

constexpr const char* kInsideFrames =
    "the pad answers inside its frames: a press on a frame scrolls nothing";

// The pad spans two frames, so its right edge is measured from the right frame and the other three
// from the left one. The dividers are single coordinates, not edges of a box: the shared column is
// x 36, and 36 - 1 puts DividerX at 35.
INSTANTIATE_TEST_SUITE_P(
    ArrowPad, OddEdges,
    ::testing::Values(
        OddEdge{"Left", kArrowPadHit.left, kArrowPadLeftFrame.left, +2, kInsideFrames},
        OddEdge{"Top", kArrowPadHit.top, kArrowPadLeftFrame.top, +1, kInsideFrames},
        OddEdge{"Right", kArrowPadHit.right, kArrowPadRightFrame.right, -3, kInsideFrames},
        OddEdge{"Bottom", kArrowPadHit.bottom, kArrowPadLeftFrame.bottom, -3, kInsideFrames},
        OddEdge{"DividerX", kArrowPadDividerX, kArrowPadLeftFrame.right, -1,
                "the frames' shared column x 36 scrolls right; x 35 runs the kept KeyCommand"},
        OddEdge{"DividerY", kArrowPadDividerY, kArrowPadMiddleLine.top, 0,
                "the drawn line y 170 runs the kept KeyCommand"}),
    [](const auto& param) { return std::string(param.param.name); });

// Adds up the answers of contains: 0 means a hole between the parts, 1 a proper cover, 2 or more
// an overlap.
int partsHolding(int x, int y) {
  int count = 0;
  for (const Rect& part : {kCanvas, kToolPanel, kStripColumn}) count += part.contains(x, y);
  return count;
}

TEST(EditorLayout, CanvasToolPanelAndStripColumnCoverTheScreenOnce) {
  // Right and bottom belong to the rectangle, hence <= in both loops. ASSERT ends the test at the
  // first bad pixel, since one shifted edge would otherwise report a whole row or column of them.
  for (int y = kScreen.top; y <= kScreen.bottom; ++y) {
    for (int x = kScreen.left; x <= kScreen.right; ++x)
      ASSERT_EQ(partsHolding(x, y), 1) << x << "," << y;
  }
  // The cover alone would still hold if a border moved and both neighbours followed it, so the
  // column's size is fixed here as well.
  EXPECT_EQ(kStripColumn.width(), 80);
  EXPECT_EQ(kStripColumn.height(), 200);
  EXPECT_EQ(editWindow(kLastWindowTop).bottom, kStripColumn.bottom);
}

TEST(EditorLayout, TheSixteenSwatchesCoverTheirGridOnce) {
  for (int y = kSwatchGrid.top; y <= kSwatchGrid.bottom; ++y) {
    for (int x = kSwatchGrid.left; x <= kSwatchGrid.right; ++x) {
      int count = 0;
      // All sixteen are asked, without stopping at the first hit, so that two swatches sharing a
      // pixel show up as 2.
      for (int colour = 0; colour < 16; ++colour) count += swatch(colour).contains(x, y);
      ASSERT_EQ(count, 1) << x << "," << y;
    }
  }
  // The loop looks only at pixels of the grid and would miss a swatch reaching outside it. These
  // four lines tie the first swatch to the grid's top left corner and the last to its bottom
  // right.
  EXPECT_EQ(swatch(0).left, kSwatchGrid.left);
  EXPECT_EQ(swatch(0).top, kSwatchGrid.top);
  EXPECT_EQ(swatch(15).right, kSwatchGrid.right);
  EXPECT_EQ(swatch(15).bottom, kSwatchGrid.bottom);
}

TEST(EditorLayout, TheCommandBarButtonsLieInItsBandLeftToRightWithGapsBetween) {
  // The order of this list is the order tested: each button is compared with the one before it.
  const std::array buttons{kSaveButton, kLoadButton, kUndoButton, kQuitButton};
  // Starting from the band's left edge puts the first button through the same comparison as the
  // others.
  int lastRight = kCommandBarHit.left;
  for (const Rect& b : buttons) {
    EXPECT_GT(b.left, lastRight) << "a gap before the button at x " << b.left;
    EXPECT_EQ(b.top, kCommandBarHit.top);
    EXPECT_EQ(b.bottom, kCommandBarHit.bottom);
    lastRight = b.right;
  }
  // As the buttons advance to the right, the last one ending on the band's edge also keeps the
  // earlier ones within it.
  EXPECT_EQ(kQuitButton.right, kCommandBarHit.right) << "QUIT reaches the band's end";
}

// Everything the ToolPanel draws or answers lies inside it.
TEST(EditorLayout, EveryToolPanelRectangleLiesInTheToolPanel) {
  // Drawn rectangles and the pointer's are mixed on purpose, since both must stay on the panel.
  // kReadoutHit is left out because it follows the Canvas, where the pointer is read, and not the
  // place where the readout is printed.
  const std::array rects{kBrushBox,         kArrowPadLeftFrame, kArrowPadRightFrame,
                         kTransparentLabel, kColourSwapLabel,   kColourIndicator,
                         kSwatchGrid,       kCommandBar,        kBrushDigitHit,
                         kSlotDigitHit,     kArrowPadHit,       kTransparentHit,
                         kColourSwapHit,    kCommandBarHit,     kSwatchPickHit};
  for (const Rect& r : rects) {
    EXPECT_TRUE(kToolPanel.contains(r.left, r.top) && kToolPanel.contains(r.right, r.bottom))
        << r.left << "," << r.top << " - " << r.right << "," << r.bottom;
  }
}

// The readout is printed into the ToolPanel's free space: between the
// ArrowPad and the ColourIndicator, below the ModeLabels, above the CommandBar.
TEST(EditorLayout, TheReadoutLiesInTheToolPanelsFreeSpace) {
  // The readout is two pieces on one text row, 3 cells and then 4. If the first took cells 10 to
  // 12, the second would have to start at 13.
  const Rect column = textCells(kReadoutTextRow, kReadoutColumnAt, 3);  // "(##"
  const Rect row = textCells(kReadoutTextRow, kReadoutRowAt, 4);        // ",##)"
  EXPECT_EQ(column.right + 1, row.left) << "the row's number follows the column's";
  // Joining the left piece's top left corner to the right piece's bottom right gives the whole box
  // only because the pieces share a row and adjoin.
  const Rect readout{column.left, column.top, row.right, row.bottom};
  // The comparisons are strict because edges are inclusive: equal values would mean a shared
  // column or row of pixels.
  EXPECT_GT(readout.left, kArrowPadRightFrame.right);
  EXPECT_LT(readout.right, kColourIndicator.left);
  EXPECT_GT(readout.top, kColourSwapLabel.bottom);
  EXPECT_LT(readout.bottom, kCommandBar.top);
}

}  // namespace
}  // namespace trevola::layout

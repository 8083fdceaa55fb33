// The StripSlots, the StripColumn and the strip commands.

#include "picture/strips.h"

#include <gtest/gtest.h>

#include <vector>

#include "picture/cell_pages.h"
#include "picture/picture_fixture.h"

namespace trevola::picture {
namespace {

using testing::cellColour;
using testing::PictureFixture;
using testing::screenDifference;
using testing::stripColour;

// -------------------------------------------------------- store and restore

class StripSlotTest : public PictureFixture {};

// Checks that the five stored slots and the StripColumn on the screen stay in step through
// storing, restoring, flipping, rolling, clearing, selecting and pasting. Position-coded patterns
// are painted first, a command runs, and then the whole screen is compared with an expected copy
// and the slot with the column. A window paste differs from the other commands: it changes only
// the screen, and reaches the slot when commitPaste is called. Slot numbers count from 1, so slot
// n is slots[n - 1].
TEST_F(StripSlotTest, StoreThenRestoreRoundTrip) {
  strips.current = 3;
  paintCanvasCells();
  paintStripColumn(3);
  stripSlotStore(machine, strips);
  const auto& block = strips.slots[2];
  // The first header word is the width in bits, 80 pixels * 8 = 640, and the second is the height
  // in rows.
  EXPECT_EQ(block[0], 640);
  EXPECT_EQ(block[1], 200);
  EXPECT_EQ(slotPixels(3), columnPixels());

  const auto before = screen();
  // Another pattern has to cover the column first, or a restore that did nothing would pass.
  paintStripColumn(4);
  stripSlotRestore(machine, strips);
  EXPECT_EQ(screenDifference(screen(), before), "");
  // The remaining slots must still be all zero, which shows that the store touched slot 3 alone.
  for (const int other : {1, 2, 4, 5}) {
    EXPECT_EQ(strips.slots[static_cast<std::size_t>(other - 1)], machine::BlockBuffer(16002, 0))
        << "slot " << other;
  }
}

class StripSlotOutOfRangeTest : public PictureFixture, public ::testing::WithParamInterface<int> {};

// 0 and 6 are the numbers just outside the slots 1 to 5; used unchecked, they would index before
// or past the array. Pattern 7 is in no slot, so a restore from any of them would change the
// screen.
TEST_P(StripSlotOutOfRangeTest, StoreAndRestoreDoNothing) {
  for (int n = 1; n <= kSlotCount; ++n) {
    strips.current = n;
    storeStripPattern(n);
  }
  paintStripColumn(7);
  const auto slotsBefore = strips.slots;
  const auto screenBefore = screen();

  strips.current = GetParam();
  stripSlotStore(machine, strips);
  stripSlotRestore(machine, strips);
  EXPECT_EQ(strips.slots, slotsBefore);
  EXPECT_EQ(screenDifference(screen(), screenBefore), "");
}

INSTANTIATE_TEST_SUITE_P(StripNumbers, StripSlotOutOfRangeTest, ::testing::Values(0, 6, -1));

// In album layout both store and restore must use the column at albumColumn, here x 80 to 159, and
// leave the usual one at 240 alone. Each gets a different pattern, so a mix-up shows.
TEST_F(StripSlotTest, AlbumLayoutUsesAlbumColumn) {
  paintStripColumn(1);  // at 240, must stay out of it
  strips.albumLayout = true;
  strips.albumColumn = 80;
  paintStripColumn(2, 80);
  stripSlotStore(machine, strips);
  EXPECT_EQ(slotPixels(1), columnPixels(80));

  paintStripColumn(5, 80);
  const auto atStripColumn = columnPixels();
  stripSlotRestore(machine, strips);
  EXPECT_EQ(columnPixels(80), slotPixels(1));
  EXPECT_EQ(columnPixels(), atStripColumn);
  // Ties the result to pattern 2. Comparing the column with the slot would also pass if both held
  // the wrong pattern.
  EXPECT_EQ(pixel(80, 0), stripColour(0, 0, 2));
}

// ------------------------------------------------------- flip and roll

class StripCommandTest : public PictureFixture {
 protected:
  // Slot 1 and the column start out equal. The album is kept so that a later holdsAlbum() of false
  // can only come from the command under test.
  StripCommandTest() {
    paintEverything();
    buffers.scratch.keepAlbum(machine);
  }
  // The screen the command should leave: the stored Strip, its rows taken from `source`.
  testing::Screen expectRows(const testing::Screen& before, int (*source)(int)) const {
    return mappedStrip(before, [source](int x, int y) { return std::pair{x, source(y)}; });
  }
};

// Rows 0 and 199 change places, as do 99 and 100, so no row stays where it was.
int flippedRow(int y) {
  return 199 - y;
}

// Gives the row that supplies row y after one roll. The upper half moves down, with row 99 coming
// round to row 0; the lower half moves up, with row 100 coming round to row 199. Row 50 thus shows
// old row 49, and row 150 shows old row 151.
int rolledRow(int y) {
  if (y == 0) return 99;
  if (y < 100) return y - 1;
  if (y == 199) return 100;
  return y + 1;
}

TEST_F(StripCommandTest, FlipMapsRowToMirrorRowAndStoresIt) {
  const auto before = screen();
  drawHighlightFrame();  // the restore at the start removes it
  flipStrip(machine, strips, buffers);
  EXPECT_EQ(screenDifference(screen(), expectRows(before, flippedRow)), "");
  EXPECT_EQ(slotPixels(1), columnPixels());
  EXPECT_FALSE(buffers.scratch.holdsAlbum());
}

TEST_F(StripCommandTest, FlipTwiceRestoresExactly) {
  const auto before = screen();
  flipStrip(machine, strips, buffers);
  flipStrip(machine, strips, buffers);
  EXPECT_EQ(screenDifference(screen(), before), "");
  EXPECT_EQ(slotPixels(1), columnPixels());
}

TEST_F(StripCommandTest, RollDrawsBothHalvesTowardTheMiddle) {
  const auto before = screen();
  drawHighlightFrame();
  rollStrip(machine, strips, buffers);
  EXPECT_EQ(screenDifference(screen(), expectRows(before, rolledRow)), "");
  EXPECT_EQ(slotPixels(1), columnPixels());
  EXPECT_FALSE(buffers.scratch.holdsAlbum());
}

// Each half is a ring of 100 rows, so 100 single steps bring every row home. A row lost or doubled
// in any step would still show at the end.
TEST_F(StripCommandTest, OneHundredRollsRestore) {
  const auto before = screen();
  for (int i = 0; i < 100; ++i) rollStrip(machine, strips, buffers);
  EXPECT_EQ(screenDifference(screen(), before), "");
  EXPECT_EQ(slotPixels(1), columnPixels());
}

TEST_F(StripCommandTest, ClearStoresAllBlackOverHighlightFrame) {
  drawHighlightFrame();
  // Taken with the frame on the screen. The frame lies wholly within x 240 to 319, so blacking out
  // the column must remove it too, while everything to the left stays.
  auto expected = screen();
  for (int y = 0; y < 200; ++y) {
    for (int x = 240; x < 320; ++x) expected[static_cast<std::size_t>(y * 320 + x)] = 0;
  }
  clearStrip(machine, strips);
  EXPECT_EQ(screenDifference(screen(), expected), "");
  EXPECT_EQ(slotPixels(1), std::vector<std::uint8_t>(16000, 0));
}

// ------------------------------------------------------- select and paste

class StripSelectTest : public PictureFixture {
 protected:
  // Slot n holds pattern 10 + n. The loop ends with slot 5's pattern on the screen, so slot 1 is
  // restored to make the column match the current number again.
  StripSelectTest() {
    paintCanvasCells();
    for (int n = 1; n <= kSlotCount; ++n) {
      strips.current = n;
      storeStripPattern(10 + n);
    }
    strips.current = 1;
    stripSlotRestore(machine, strips);
  }
};

TEST_F(StripSelectTest, SelectShowsSlotAndLeavesCanvas) {
  // Visits every slot once, going both up and down in number.
  for (const int n : {3, 5, 1, 4, 2}) {
    auto expected = screen();
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 80; ++x) {
        expected[static_cast<std::size_t>(y * 320 + 240 + x)] =
            static_cast<std::uint8_t>(stripColour(x, y, 10 + n));
      }
    }
    stripSelect(machine, strips, n);
    EXPECT_EQ(strips.current, n);
    EXPECT_EQ(screenDifference(screen(), expected), "") << "slot " << n;
  }
}

// Slot 4 is valid and filled, so the missing copy is the only reason for the paste to do nothing.
TEST_F(StripSelectTest, PasteWithNothingCopiedChangesNothing) {
  strips.current = 4;
  stripSlotRestore(machine, strips);
  drawHighlightFrame();  // neither restored away nor stored
  const auto slotsBefore = strips.slots;
  const auto screenBefore = screen();
  stripPaste(machine, strips);
  EXPECT_EQ(strips.slots, slotsBefore);
  EXPECT_EQ(screenDifference(screen(), screenBefore), "");
}

// stripCopy gets no machine, so it works from the strip state and not from the screen. After the
// paste, slot 4 and the column both hold pattern 12 in place of 14, and the copied slot is
// unchanged.
TEST_F(StripSelectTest, PasteMakesCurrentSlotACopyOfCopiedSlot) {
  stripSelect(machine, strips, 2);
  stripCopy(strips);
  stripSelect(machine, strips, 4);
  const auto slotsBefore = strips.slots;

  stripPaste(machine, strips);
  EXPECT_EQ(slotPixels(4), slotPixels(2));
  EXPECT_EQ(columnPixels(), slotPixels(2));
  for (const int other : {1, 2, 3, 5}) {
    EXPECT_EQ(strips.slots[static_cast<std::size_t>(other - 1)],
              slotsBefore[static_cast<std::size_t>(other - 1)])
        << "slot " << other;
  }
}

// ------------------------------------------- Canvas <-> StripColumn window

class StripWindowTest : public PictureFixture {
 protected:
  StripWindowTest() {
    paintEverything();
    // Colour 1 belongs to cell (0, 0) but also to others such as (62, 2), where 62 * 3 + 2 * 7 =
    // 200 wraps to 0. The transparent cases therefore have holes inside the window too.
    canvas.currentColour = cellColour(0, 0);
  }
  // The StripColumn with the Canvas cells in the window at `top`, skipping
  // cells of the current colour when `transparent`.
  testing::Screen pasted(const testing::Screen& before, int top, bool transparent) const {
    auto expected = before;
    for (int r = 0; r < kCellRows; ++r) {
      for (int c = 0; c < kCellColumns; ++c) {
        if (transparent && cellColour(c, r) == canvas.currentColour) continue;
        expected[static_cast<std::size_t>((top + r) * 320 + 240 + c)] =
            static_cast<std::uint8_t>(cellColour(c, r));
      }
    }
    return expected;
  }
};

TEST_F(StripWindowTest, LoadWindowShowsItEnlargedInCanvas) {
  const int top = 120;
  const auto before = screen();
  loadWindowIntoCanvas(machine, canvas, top);
  // Each pixel of the window becomes a 3 by 3 cell. Canvas pixel (239, 149) comes from (240 + 79,
  // 120 + 49), which is (319, 169).
  const auto expected = mappedCanvas(before, [top](int x, int y) {
    return std::pair{240 + x / 3, top + y / 3};
  });
  EXPECT_EQ(screenDifference(screen(), expected), "");
}

struct PasteCase {
  const char* name;
  bool transparent;
  int top;
};

class StripPasteWindowTest : public StripWindowTest,
                             public ::testing::WithParamInterface<PasteCase> {};

TEST_P(StripPasteWindowTest, PasteShowsCanvasOnlyOnScreenUntilCommitted) {
  const auto& p = GetParam();
  strips.transparent = p.transparent;
  const auto before = screen();
  const auto slotBefore = strips.slots[0];
  const auto expected = pasted(before, p.top, p.transparent);

  pasteCanvasIntoColumn(machine, canvas, strips, p.top);
  EXPECT_EQ(screenDifference(screen(), expected), "");
  EXPECT_EQ(strips.slots[0], slotBefore);
  // Restoring from the untouched slot takes the paste off again, so it has to be drawn a second
  // time before the commit below.
  stripSlotRestore(machine, strips);  // the pointer moved on: the paste is gone
  EXPECT_EQ(screenDifference(screen(), before), "");

  pasteCanvasIntoColumn(machine, canvas, strips, p.top);
  commitPaste(machine, canvas, strips, p.top);
  EXPECT_EQ(screenDifference(screen(), expected), "");
  EXPECT_EQ(slotPixels(1), columnPixels());
}

// 150 is the lowest place for the window, since its 50 rows then end on the last row, 199.
INSTANTIATE_TEST_SUITE_P(StripModes, StripPasteWindowTest,
                         ::testing::Values(PasteCase{"Opaque", false, 40},
                                           PasteCase{"OpaqueAtBottom", false, 150},
                                           PasteCase{"Transparent", true, 40},
                                           PasteCase{"TransparentAtBottom", true, 150}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// By the time of the commit the column shows the old Strip again. Storing what is on the screen
// would lose the paste, so commitPaste has to draw the Canvas cells at `top` once more before it
// stores.
TEST_F(StripWindowTest, CommitAfterPointerReturnsRendersWorkingPageAgain) {
  // The column was restored between the paste and the commit (frame removed).
  const int top = 60;
  const auto before = screen();
  pasteCanvasIntoColumn(machine, canvas, strips, top);
  stripSlotRestore(machine, strips);
  drawHighlightFrame();
  stripSlotRestore(machine, strips);
  commitPaste(machine, canvas, strips, top);
  EXPECT_EQ(screenDifference(screen(), pasted(before, top, false)), "");
  EXPECT_EQ(slotPixels(1), columnPixels());
}

}  // namespace
}  // namespace trevola::picture

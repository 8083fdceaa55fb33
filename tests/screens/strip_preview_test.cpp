// The strip preview: its frame tops, what each frame draws, the turn of the
// StripColumn, the end on a key, and the way back into the editor.

#include "screens/strip_preview.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "machine/host_port.h"
#include "picture/cell_pages.h"
#include "picture/picture_fixture.h"
#include "support/harness.h"
#include "support/tick_watcher.h"

namespace trevola::screens {
namespace {

using machine::Machine;
using machine::Micros;
using picture::canvasCapture;
using picture::cellAt;
using picture::kCellColumns;
using picture::kCellRows;
using picture::kStripHeight;
using picture::kStripWidth;
using picture::Page;
using picture::testing::cellColour;
using picture::testing::PictureFixture;
using picture::testing::stripColour;

// Checks the strip preview, which moves a 50-row window down and up the current Strip, then turns
// the StripColumn upside down and repeats. Pure tests compare the lists of window tops with those
// built by this helper, whose step sign sets the direction. The fixture tests run the preview on a
// painted picture, count keyboard polls as frames and push a key at a chosen one, then compare
// screen pixels and the working cell page with the expected window. The last test goes through the
// editor and undoes the preview, which relies on the snapshot taken at its start.
std::vector<int> range(int first, int last, int step) {
  std::vector<int> out;
  for (int t = first; step > 0 ? t <= last : t >= last; t += step) out.push_back(t);
  return out;
}

TEST(PreviewTops, DownFromZeroAndUpFromOneFortyNineNeverPastTheLastTop) {
  struct Case {
    int step;
    std::vector<int> down, up;
  };
  // The way up starts from 149 whatever the way down reached: step 10 goes 0 to 140, then 149 to
  // 9, 15 frames each. A step of 0 is expected to act as 1.
  const std::vector<Case> cases{
      {1, range(0, 149, 1), range(149, 0, -1)}, {3, range(0, 147, 3), range(149, 2, -3)},
      {7, range(0, 147, 7), range(149, 2, -7)}, {10, range(0, 140, 10), range(149, 9, -10)},
      {0, range(0, 149, 1), range(149, 0, -1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(previewDownTops(c.step), c.down) << c.step;
    EXPECT_EQ(previewUpTops(c.step), c.up) << c.step;
  }
}

TEST(PreviewStep, KeysSixToNineGiveOneThreeFiveAndSevenRowsAFrame) {
  // Each key adds two rows to the step, so '7' gives 3, the step the editor test below finds after
  // typing it.
  const std::vector<std::pair<char, int>> steps{{'6', 1}, {'7', 3}, {'8', 5}, {'9', 7}};
  for (const auto& [key, step] : steps) EXPECT_EQ(previewStepForKey(key), step) << key;
}

class StripPreviewTest : public PictureFixture {
 protected:
  StripPreviewTest() {
    paintEverything();
    machine.mouse(1);
  }
  // Runs the preview (from its start by a digit key, or the animation alone);
  // `onTick` decides when a key comes.
  void preview(int step, std::function<void(Machine&)> onTick, bool fromKey = false) {
    trevola::testing::TickWatcher watcher(machine, std::move(onTick));
    machine.attach(&watcher);
    // Taken just before the preview starts, since both frames() and keyAtPoll() count from it.
    pollsBefore = machine.keyboardPolls();
    if (fromKey) {
      startStripPreview(context, state, step);
    } else {
      // Running the animation alone leaves out the snapshot and the black-out that
      // startStripPreview does, so a test that needs a black background must paint it itself.
      state.step = step;
      runStripPreview(context, state);
    }
    machine.attach(nullptr);
  }
  // A key at the n-th keyboard poll of the preview, which sees it.
  std::function<void(Machine&)> keyAtPoll(std::uint64_t n) {
    // pollsBefore is read through this at each tick, not when the function is made, so it can be
    // built before preview() sets the count. Many ticks share one poll count; the flag stops a
    // second key, and a push that reports failure is tried again.
    return [this, n, pushed = false](Machine& m) mutable {
      if (!pushed && m.keyboardPolls() - pollsBefore == n)
        pushed = machine::HostPort(m).pushKey("x");
    };
  }
  std::uint64_t frames() const { return machine.keyboardPolls() - pollsBefore; }
  int cell(int c, int r) const { return cellAt(canvas, Page::kWorking, c, r); }

  machine::MouseRecord mouse;
  display::DisplayLibrary display;
  // The context works on the fixture's own canvas, strips and buffers, so the tests can read the
  // results there directly.
  modes::Context context{machine, mouse, display, canvas, strips, buffers};
  PreviewState state;
  std::uint64_t pollsBefore = 0;
};

TEST_F(StripPreviewTest, StartSnapshotsRestoresBlacksOutAndDrawsTheFirstWindowAsDiagonals) {
  drawHighlightFrame();
  const std::vector<std::int16_t> pictureBefore = [&] {
    // Reads the screen into the first 4000 cells, the working page. The copy is needed because the
    // preview later overwrites that page with its window.
    canvasCapture(machine, canvas, Page::kWorking);
    return std::vector<std::int16_t>(canvas.cellPages.begin(), canvas.cellPages.begin() + 4000);
  }();
  // Typed before the preview begins, so the poll at the end of the first frame finds it.
  machine::HostPort(machine).pushKey("7");
  preview(
      3, [](Machine&) {}, true);

  EXPECT_EQ(state.step, 3);
  EXPECT_EQ(frames(), 1u) << "the waiting key ends the first frame";
  EXPECT_EQ(machine.keysWaiting(), 0u) << "the key is consumed";
  EXPECT_TRUE(canvas.undoAvailable);
  // The second 4000 cells are the undo page, which must hold the picture as it was before the
  // black-out.
  EXPECT_EQ(
      std::vector<std::int16_t>(canvas.cellPages.begin() + 4000, canvas.cellPages.begin() + 8000),
      pictureBefore);
  EXPECT_EQ(columnPixels(), slotPixels(1)) << "the highlight frame is gone";
  EXPECT_FALSE(machine.pointerVisible());
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 240; ++x) {
      // In the preview a cell is 3 pixels wide and 4 high, and a way-down frame sets two of them
      // on a diagonal. Cell (1, 1) thus colours (3, 4) and (4, 5), while (5, 5) stays black.
      const bool diagonal = x < 239 && y < 198 && (x % 3 == 0 && y % 4 == 0);
      const bool second = x % 3 == 1 && y % 4 == 1 && y < 198;
      const int expected = diagonal ? stripColour(x / 3, y / 4, 1)
                                    : (second ? stripColour((x - 1) / 3, (y - 1) / 4, 1) : 0);
      ASSERT_EQ(pixel(x, y), expected) << x << "," << y;
    }
  }
  for (int r = 0; r < kCellRows; ++r) {
    for (int c = 0; c < kCellColumns; ++c) ASSERT_EQ(cell(c, r), stripColour(c, r, 1));
  }
}

TEST_F(StripPreviewTest, NothingIsClearedSoTheUpFramesSinglePixelsSitBesideOldDiagonals) {
  // Step 100: down at 0 and 100, then up at 149.
  machine.line(0, 0, 239, 199, 0, machine::LineKind::kFilledBox);
  preview(100, keyAtPoll(3));
  ASSERT_EQ(frames(), 3u);
  for (int r = 0; r < kCellRows; r += 3) {
    for (int c = 0; c < kCellColumns; c += 2) {
      // The way up draws only the first pixel of each cell, here with top 149. The second diagonal
      // pixel still has its colour from top 100, the last frame on the way down.
      ASSERT_EQ(pixel(3 * c, 4 * r), stripColour(c, 149 + r, 1)) << c << "," << r;
      ASSERT_EQ(pixel(3 * c + 1, 4 * r + 1), stripColour(c, 100 + r, 1)) << c << "," << r;
      ASSERT_EQ(pixel(3 * c + 1, 4 * r), 0);
    }
  }
  for (int r = 0; r < kCellRows; ++r) {
    for (int c = 0; c < kCellColumns; ++c) ASSERT_EQ(cell(c, r), stripColour(c, 149 + r, 1));
  }
}

TEST_F(StripPreviewTest, StepOneShowsEveryTopDownAndUpBeforeTheTurn) {
  // Step 1 has 150 tops each way, so frame 300 is the last one before the turn and its window is
  // back at top 0.
  preview(1, keyAtPoll(300));
  EXPECT_EQ(frames(), 300u);
  EXPECT_EQ(columnPixels(), slotPixels(1)) << "not turned yet";
  for (int r = 0; r < kCellRows; ++r) {
    for (int c = 0; c < kCellColumns; ++c) ASSERT_EQ(cell(c, r), stripColour(c, r, 1)) << "top 0";
  }
}

TEST_F(StripPreviewTest, AKeyDuringTheTurnEndsAfterTheNextFrame) {
  // Marks the scratch buffer as holding an album, so the check after the run can show that this no
  // longer holds once the turn has happened.
  buffers.scratch.keepAlbum(machine);
  const int firstRowBefore = pixel(240, 0);
  std::uint64_t pollsWhenTyped = 0;
  preview(10, [&](Machine& m) {
    // Offset 240 is the top left pixel of the StripColumn, and its first change shows that the
    // turn has begun. The poll count is then 30, not 0, so the key is pushed once.
    if (pollsWhenTyped == 0 && m.screen()[240] != firstRowBefore) {
      pollsWhenTyped = m.keyboardPolls() - pollsBefore;
      machine::HostPort(m).pushKey("x");
    }
  });
  EXPECT_EQ(pollsWhenTyped, 30u) << "15 frames down and 15 up, then the turn";
  // The turn itself does not poll the keyboard, so the key waits for the end of frame 31, the
  // first of the new cycle.
  EXPECT_EQ(frames(), 31u);
  EXPECT_FALSE(buffers.scratch.holdsAlbum());
  for (int y = 0; y < kStripHeight; ++y) {
    // The turn swaps rows and leaves columns in place: row 0 shows row 199 of the Strip at the
    // same x.
    for (int x = 0; x < kStripWidth; ++x) ASSERT_EQ(pixel(240 + x, y), stripColour(x, 199 - y, 1));
  }
  for (int r = 0; r < kCellRows; ++r) {
    // Frame 31 has top 0 but takes its rows from the turned column, so cell row r shows Strip row
    // 199 - r.
    for (int c = 0; c < kCellColumns; ++c) ASSERT_EQ(cell(c, r), stripColour(c, 199 - r, 1));
  }
  const std::vector<std::uint8_t> upright = [&] {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < kStripHeight; ++y) {
      for (int x = 0; x < kStripWidth; ++x)
        out.push_back(static_cast<std::uint8_t>(stripColour(x, y, 1)));
    }
    return out;
  }();
  EXPECT_EQ(slotPixels(1), upright) << "the StripSlot is never changed";
}

// The nominal machine's pace: 10 to 30 frames a second of virtual time at step 1.
TEST_F(StripPreviewTest, StepOneRunsTenToThirtyFramesASecondEachWay) {
  std::vector<Micros> frameEnds;  // when each frame's keyboard poll comes
  auto typeKey = keyAtPoll(300);
  preview(1, [&](Machine& m) {
    // Several ticks can see the same poll count, and only the first of them records the time.
    if (frames() > frameEnds.size()) frameEnds.push_back(m.now());
    typeKey(m);
  });
  ASSERT_GE(frameEnds.size(), 300u);
  // Entries 0 to 149 are the way down and 150 to 299 the way up. Each span holds 149 whole frames,
  // and the step from one way to the other is left out of both.
  const double downFps = 149.0 / (static_cast<double>(frameEnds[149] - frameEnds[0]) / 1e6);
  const double upFps = 149.0 / (static_cast<double>(frameEnds[299] - frameEnds[150]) / 1e6);
  EXPECT_GE(downFps, 10.0);
  EXPECT_LE(downFps, 30.0);
  EXPECT_GE(upFps, 10.0);
  EXPECT_LE(upFps, 30.0);
}

// ------------------------------------------------------------ in the program

class PreviewInTheEditor : public ::testing::Test {
 protected:
  // The editor draws cells 3 pixels high, unlike the preview's 4, so this reading fits only while
  // the editor is on the screen.
  int cellOnScreen(int c, int r) const { return run.pixel(3 * c, 3 * r); }
  std::vector<int> canvasCells() const {
    std::vector<int> cells;
    for (int r = 0; r < kCellRows; ++r) {
      for (int c = 0; c < kCellColumns; ++c) cells.push_back(cellOnScreen(c, r));
    }
    return cells;
  }
  trevola::testing::TempDir dir;
  trevola::testing::ProgramRun run{dir.path(), 777};
};

TEST_F(PreviewInTheEditor, UndoAfterThePreviewBringsBackThePictureFromBefore) {
  // The album must be on disk before the program starts, since its colours are what the Strip is
  // checked against.
  trevola::testing::writeAlbum(dir.path());
  std::vector<int> before, stopped;
  bool upsideDown = false;
  auto keep = [this](std::vector<int>& into) {
    return trevola::testing::probe([&into, this](Machine&) { into = canvasCells(); });
  };
  using trevola::testing::operator+;
  using trevola::testing::script;
  // Past the title and the album's preview, then "7", a key a little later, and "u".
  run.run(script("key space\nwait 50\nkey space\nmove 100 100\nwait 100\n") +
          std::vector<backends::ScriptStep>{keep(before)} + script("key 7\nwait 8000\n") +
          std::vector<backends::ScriptStep>{trevola::testing::probe([&](Machine&) {
            // Row 0 showing the album's row 199 means that the column is turned at this moment. At
            // step 3 each way has 50 frames, so a turn comes after 100.
            upsideDown = run.pixel(250, 0) == trevola::testing::albumColour(250, 199);
          })} +
          script("key x\nwait 300\n") + std::vector<backends::ScriptStep>{keep(stopped)} +
          script("key u\nwait 300\n"));
  ASSERT_EQ(before.size(), 4000u);
  // Without this difference, the comparison after the undo would pass even if "u" did nothing.
  EXPECT_NE(stopped, before) << "the Canvas shows the window where the preview stopped";
  EXPECT_EQ(canvasCells(), before);
  EXPECT_EQ(run.program.preview.step, 3);
  EXPECT_EQ(run.program.canvas.currentColour, 15);
  EXPECT_TRUE(run.machine.pointerVisible());
  // After 8 s at step 3 the preview is in its second cycle, the Strip shown
  // upside down; the editor shows it upright again.
  EXPECT_TRUE(upsideDown);
  for (int y = 0; y < 200; y += 9) {
    EXPECT_EQ(run.pixel(250, y), trevola::testing::albumColour(250, y)) << y;
  }
}

}  // namespace
}  // namespace trevola::screens

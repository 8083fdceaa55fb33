#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <vector>

#include "support/harness.h"

namespace trevola {
namespace {

using testing::ProgramRun;
using testing::TempDir;
using testing::operator+;

using testing::albumColour;
using testing::writeAlbum;

TEST(StartUp, WithoutAlbumTheSlotsStartBlackAndTheCanvasHoldsTheBanner) {
  TempDir dir;
  ProgramRun run(dir.path(), 1234);
  EXPECT_EQ(run.run(testing::pastTitle()), 0);
  for (int slot = 1; slot <= 5; ++slot) {
    const auto& block = run.program.strips.slots[static_cast<std::size_t>(slot - 1)];
    EXPECT_EQ(block.size(), 16002u);
    EXPECT_EQ(block[0], 640) << "width in bits, slot " << slot;
    EXPECT_EQ(block[1], 200) << "height, slot " << slot;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 80; ++x)
        ASSERT_EQ(run.slotPixel(slot, x, y), 0) << slot << " " << x << "," << y;
    }
  }
  EXPECT_EQ(run.program.strips.current, 1);
  EXPECT_FALSE(run.program.startup.albumStart);
  // The Canvas background is one colour 0..15; the banner's rows lie over it.
  const int background = run.pixel(0, 0);
  EXPECT_LE(background, 15);
  EXPECT_EQ(run.pixel(239, 149), background);
  EXPECT_EQ(run.pixel(10, 100), background);  // left of the banner
  std::set<int> bannerColours;
  for (int x = 20; x < 212; ++x) bannerColours.insert(run.pixel(x, 20));
  EXPECT_GT(bannerColours.size(), 1u) << "the banner is drawn across row 20";
  // Editor entry: brush 3, current colour still 0, ColourIndicator black.
  EXPECT_EQ(run.program.canvas.brushWidth, 3);
  EXPECT_EQ(run.program.canvas.currentColour, 0);
  EXPECT_EQ(run.pixel(140, 180), 0);
  EXPECT_TRUE(run.machine.pointerVisible());
}

TEST(StartUp, WithAlbumTheSlotsHoldItsColumnsAndSlotFiveRunsIntoTheNextRow) {
  TempDir dir;
  writeAlbum(dir.path(), "TREVOLA.PIX");  // found whatever its case
  ProgramRun run(dir.path());
  // A second key leaves the strip preview before its first turn.
  EXPECT_EQ(run.run(testing::pastTitle() + testing::pastTitle()), 0);
  EXPECT_TRUE(run.program.startup.albumStart);
  EXPECT_TRUE(run.program.buffers.scratch.holdsAlbum());
  EXPECT_EQ(run.program.preview.step, 10);
  const int leftEdge[5] = {240, 0, 80, 160, 0};
  for (int slot = 1; slot <= 4; ++slot) {
    for (int y = 0; y < 200; y += 7) {
      for (int x = 0; x < 80; x += 3) {
        ASSERT_EQ(run.slotPixel(slot, x, y), albumColour(leftEdge[slot - 1] + x, y)) << slot;
      }
    }
  }
  for (int y = 0; y < 199; ++y) {
    ASSERT_EQ(run.slotPixel(5, 0, y), albumColour(319, y)) << y;
    for (int x = 1; x < 80; ++x) ASSERT_EQ(run.slotPixel(5, x, y), albumColour(x - 1, y + 1)) << y;
  }
  EXPECT_EQ(run.slotPixel(5, 0, 199), albumColour(319, 199));
  for (int x = 1; x < 80; ++x) EXPECT_EQ(run.slotPixel(5, x, 199), 0) << "past the screen";
  // The whole album is kept in the ScratchBlock.
  const auto* scratch =
      reinterpret_cast<const std::uint8_t*>(run.program.buffers.scratch.words().data());
  EXPECT_EQ(scratch[4 + 123 * 320 + 45], albumColour(45, 123));
  // The editor was entered through the full redraw: current colour white.
  EXPECT_EQ(run.program.canvas.currentColour, 15);
  EXPECT_EQ(run.pixel(300, 100), albumColour(300, 100)) << "StripColumn shows StripSlot 1";
}

TEST(StartUp, WithAlbumTheTitleLeadsIntoThePreviewAndOnlyAKeyIntoTheEditor) {
  TempDir dir;
  writeAlbum(dir.path());
  ProgramRun run(dir.path());
  bool inPreview = false, windowOfTheStrip = true;
  auto whilePreviewing = testing::probe([&](machine::Machine& m) {
    inPreview = !m.pointerVisible() && run.program.canvas.currentColour == 0 &&
                !run.program.canvas.undoAvailable && run.pixel(1, 0) == 0;
    // Column 0 of the left area holds column 240 of the Strip, from window tops
    // 0, 10, ..., 140 going down (the probe may come in the middle of a frame).
    for (int r = 0; r < 50; ++r) {
      bool fromATop = false;
      for (int top = 0; top <= 140; top += 10)
        fromATop = fromATop || run.pixel(0, 4 * r) == albumColour(240, top + r);
      windowOfTheStrip = windowOfTheStrip && fromATop;
    }
  });
  // "c" ends the preview and is consumed: the Canvas it returns to is not cleared.
  auto steps = testing::pastTitle() + testing::script("wait 1000\n") +
               std::vector<backends::ScriptStep>{whilePreviewing} +
               testing::script("key c\nwait 300\n");
  EXPECT_EQ(run.run(std::move(steps)), 0);
  EXPECT_TRUE(inPreview);
  EXPECT_TRUE(windowOfTheStrip);
  EXPECT_EQ(run.program.preview.step, 10);
  EXPECT_EQ(run.program.canvas.currentColour, 15);
  EXPECT_TRUE(run.machine.pointerVisible());
  EXPECT_EQ(run.machine.keysWaiting(), 0u);
  EXPECT_NE(run.pixel(0, 0), 0) << "the Canvas shows the last window, not a cleared Canvas";
  EXPECT_EQ(run.pixel(0, 0), run.pixel(2, 2)) << "rendered as cells";
}

TEST(StartUp, TheTitleWaitsForAKeyWhichIsNotACommand) {
  TempDir dir;
  ProgramRun run(dir.path());
  // "q" leaves the title only; a second "q" ends the program.
  bool seenEditor = false;
  auto steps = testing::script("key q\nwait 50\n") +
               std::vector<backends::ScriptStep>{testing::probe([&](machine::Machine& m) {
                 seenEditor = m.screen()[190 * 320 + 176] == 8;  // lower-left swatch
               })} +
               testing::script("key q\nwait 5000\n");
  EXPECT_EQ(run.run(std::move(steps)), 0);
  EXPECT_TRUE(seenEditor);
  EXPECT_EQ(run.machine.keysWaiting(), 0u);
}

TEST(StartUp, AHeldButtonLeavesTheTitleOnlyWhenReleased) {
  TempDir dir;
  ProgramRun run(dir.path());
  bool titleStillShown = false;
  auto steps = testing::script("move 100 100\npress left\nwait 200\n") +
               std::vector<backends::ScriptStep>{testing::probe(
                   [&](machine::Machine& m) { titleStillShown = !m.pointerVisible(); })} +
               testing::script("release\nwait 100\n");
  run.run(std::move(steps));
  EXPECT_TRUE(titleStillShown);
  EXPECT_TRUE(run.machine.pointerVisible());
}

}  // namespace
}  // namespace trevola

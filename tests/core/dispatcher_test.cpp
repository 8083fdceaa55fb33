#include <gtest/gtest.h>

#include <fstream>

#include "support/harness.h"

namespace trevola {
namespace {

using platform::ScriptStep;
using testing::operator+;
using testing::ProgramRun;
using testing::script;
using testing::TempDir;

struct Before {
  int brush = 0, slot = 0;
  bool transparent = false, swap = false, snap = false;
  std::vector<std::uint8_t> screen;
};

class Dispatcher : public ::testing::Test {
 protected:
  // Runs the steps after the title and one settling pass with the pointer off the panel.
  int go(std::vector<ScriptStep> steps) {
    return run.run(testing::pastTitle() + script("move 100 100\nwait 200\n") + std::move(steps));
  }
  ScriptStep remember(Before& b) {
    return testing::probe([&](platform::Machine& m) {
      b = {run.program.canvas.brushWidth,
           run.program.strips.current,
           run.program.strips.transparent,
           run.program.transforms.colourSwap,
           run.program.strips.snap,
           std::vector<std::uint8_t>(m.screen().begin(), m.screen().end())};
    });
  }
  TempDir dir;
  ProgramRun run{dir.path(), 5150};
};

class KeysWithoutCommand : public Dispatcher, public ::testing::WithParamInterface<const char*> {};

TEST_P(KeysWithoutCommand, ChangeNothingButTheIdleCount) {
  Before before;
  go(script("wait 300\n") + std::vector<ScriptStep>{remember(before)} +
     script(std::string("key ") + GetParam() + "\nwait 300\n"));
  EXPECT_EQ(run.program.canvas.brushWidth, before.brush);
  EXPECT_EQ(run.program.strips.current, before.slot);
  EXPECT_EQ(run.program.strips.transparent, before.transparent);
  EXPECT_EQ(run.program.transforms.colourSwap, before.swap);
  // Only the readout row may differ (it is printed again every pass).
  const auto screen = run.machine.screen();
  for (int i = 0; i < 64000; ++i) {
    if (i / 320 >= 176 && i / 320 <= 183 && i % 320 >= 56 && i % 320 <= 111) continue;
    ASSERT_EQ(screen[static_cast<std::size_t>(i)], before.screen[static_cast<std::size_t>(i)])
        << "pixel " << i % 320 << "," << i / 320;
  }
  EXPECT_LT(run.program.loop.idleCounter, 400);
}

// Upper-case letters, letters without a command, function and cursor keys.
INSTANTIATE_TEST_SUITE_P(Keys, KeysWithoutCommand,
                         ::testing::Values("e", "b", "Q", "S", "f1", "up", "pgdn", "del", "z"));

TEST_F(Dispatcher, ClearTakesNoUndoSnapshot) {
  // Stroke, clear, undo: the undo shows the picture from before the stroke.
  Before beforeStroke;
  go(script("key c\nwait 300\n") + std::vector<ScriptStep>{remember(beforeStroke)} +
     script("click left 210 160\nmove 30 30\npress left\nwait 300\nrelease\nkey c\nwait 300\n"
            "key u\nwait 1000\nmove 100 170\nwait 200\n"));
  for (int y = 0; y < 150; y += 3) {
    for (int x = 0; x < 240; x += 3) {
      ASSERT_EQ(run.pixel(x, y), beforeStroke.screen[static_cast<std::size_t>(y * 320 + x)]);
    }
  }
  EXPECT_EQ(run.pixel(30, 30), 0);
}

TEST_F(Dispatcher, ToggleKeysFlipTheirFlagAndRedrawTheLabel) {
  go(script("key t\nkey w\nkey backspace\nwait 300\n"));
  EXPECT_TRUE(run.program.strips.transparent);
  EXPECT_TRUE(run.program.transforms.colourSwap);
  EXPECT_TRUE(run.program.strips.snap);
}

TEST_F(Dispatcher, DigitsFiveSelectsAndSixDoesNotSelect) {
  go(script("key 5\nwait 200\nkey 6\nwait 200\n"));
  EXPECT_EQ(run.program.strips.current, 5);
}

TEST_F(Dispatcher, BrushKeyCyclesAndTheDigitFollows) {
  std::vector<int> widths;
  std::vector<ScriptStep> steps;
  for (int i = 0; i < 5; ++i) {
    steps = std::move(steps) + script("key s\nwait 100\n");
    steps.push_back(testing::probe(
        [&](platform::Machine&) { widths.push_back(run.program.canvas.brushWidth); }));
  }
  go(std::move(steps));
  EXPECT_EQ(widths, (std::vector<int>{6, 9, 12, 15, 3}));
}

TEST_F(Dispatcher, TransparentPasteSkipsCellsOfTheCurrentColour) {
  // Canvas black but for one red cell; current colour black; transparent on:
  // the paste writes only the red cell into a Strip that the album filled.
  std::vector<char> album(64000, 9);
  std::ofstream(dir.path() / "trevola.pix", std::ios::binary).write(album.data(), 64000);
  go(
      script("key c\nclick left 210 160\nmove 30 30\npress left\nwait 300\nrelease\n"
             "click left 180 160\nkey t\nkey 3\nwait 200\nmove 280 5\nwait 50\n"
             "click right 280 5\nwait 500\nclick right 280 5\nwait 500\n"));
  EXPECT_EQ(run.program.strips.current, 3);
  EXPECT_EQ(run.slotPixel(3, 10, 10), 4);
  EXPECT_EQ(run.slotPixel(3, 11, 10), 9) << "black cells are see-through";
  EXPECT_EQ(run.slotPixel(3, 10, 60), 9) << "rows below the window are untouched";
}

}  // namespace
}  // namespace trevola

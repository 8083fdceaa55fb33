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

int albumColour(int x, int y) {
  return (x * 7 + y * 13) % 251 + 1;
}

class Editor : public ::testing::Test {
 protected:
  // With an album, start-up runs the strip preview after the title; a second key leaves it.
  int go(std::vector<ScriptStep> steps) {
    auto start = album ? testing::pastTitle() + testing::pastTitle() : testing::pastTitle();
    return run.run(std::move(start) + std::move(steps));
  }
  int go(std::string_view text) { return go(script(text)); }
  int cell(int c, int r) const { return run.pixel(3 * c, 3 * r); }
  ScriptStep check(std::function<void()> f) {
    return testing::probe([f = std::move(f)](platform::Machine&) { f(); });
  }
  std::vector<int> canvas() const {
    std::vector<int> cells;
    for (int r = 0; r < 50; ++r) {
      for (int c = 0; c < 80; ++c) cells.push_back(cell(c, r));
    }
    return cells;
  }
  void writeAlbum() {
    testing::writeAlbum(dir.path());
    album = true;
  }

  TempDir dir;
  ProgramRun run{dir.path(), 4242};
  bool album = false;
};

// Clears the Canvas, picks colour 4 from the swatches and paints from (30, 30) to (60, 30).
constexpr const char* kStroke =
    "key c\nclick left 210 160\nmove 30 30\npress left\nwait 300\nmove 60 30\nwait "
    "20\nrelease\nwait 20\n";

TEST_F(Editor, AStrokePaintsWholeCellsAtEachReadInTheCurrentColour) {
  std::string readoutWhilePainting;
  go(script(kStroke) + std::vector<ScriptStep>{check([&] {
       readoutWhilePainting = testing::textAt(run.machine, 23, 8, 7);
     })} +
     script("move 16 40\nwait 20\n"));
  EXPECT_EQ(run.program.canvas.currentColour, 4);
  EXPECT_EQ(run.pixel(140, 180), 4) << "ColourIndicator";
  for (int x = 30; x < 33; ++x) {
    for (int y = 30; y < 33; ++y) EXPECT_EQ(run.pixel(x, y), 4);
  }
  EXPECT_EQ(cell(20, 10), 4);
  EXPECT_NE(cell(15, 10), 4) << "no line between reads";
  EXPECT_NE(cell(10, 11), 4) << "brush 3 covers one cell";
  // The readout counts 1-based cells while hovering.
  EXPECT_EQ(testing::textAt(run.machine, 23, 8, 7), "( 6,14)");
  // The stroke's last print came from the hover pass after the release.
  EXPECT_EQ(readoutWhilePainting, "(21,11)");
}

TEST_F(Editor, WhilePaintingTheReadoutShowsTheBrushCellFromZero) {
  std::string readout;
  go(script("move 0 0\npress left\nwait 300\n") +
     std::vector<ScriptStep>{check([&] { readout = testing::textAt(run.machine, 23, 8, 7); })});
  EXPECT_EQ(readout, "( 0, 0)");
}

TEST_F(Editor, StrokesStayInsideTheCanvasAndPaintNothingAtTheRightEdgeColumns) {
  // Brush 15 dragged over the ToolPanel's corner paints the Canvas's corner box.
  std::vector<int> toolPanel;
  go(script("key c\nkey s\nkey s\nkey s\nkey s\nclick left 210 160\n") +
     std::vector<ScriptStep>{check([&] {
       for (int y = 150; y < 200; ++y) {
         for (int x = 0; x < 240; ++x) toolPanel.push_back(run.pixel(x, y));
       }
     })} +
     script("move 100 100\npress left\nwait 300\nmove 230 199\nwait 30\nmove 319 100\nwait "
            "30\nrelease\n"
            "wait 20\nmove 239 10\npress left\nwait 300\nrelease\nmove 240 10\npress left\n"
            "wait 300\nrelease\nwait 20\n"));
  EXPECT_EQ(run.program.canvas.brushWidth, 15);
  EXPECT_EQ(run.pixel(225, 135), 4);
  EXPECT_EQ(run.pixel(239, 149), 4);
  EXPECT_NE(run.pixel(224, 135), 4);
  EXPECT_EQ(run.pixel(225, 99), 4) << "clamped x at pointer row 99";
  int index = 0;
  for (int y = 150; y < 200; ++y) {
    for (int x = 0; x < 240; ++x, ++index) {
      if (x >= 51 && y <= 188) continue;  // labels and frames may be redrawn; the rest is fixed
      ASSERT_EQ(run.pixel(x, y), toolPanel[static_cast<std::size_t>(index)]) << x << "," << y;
    }
  }
  EXPECT_NE(cell(79, 3), 4) << "nothing painted from x = 239 or 240";
}

TEST_F(Editor, UndoShowsBeforeAfterBefore) {
  std::vector<int> before, states[3];
  auto snap = [&](std::vector<int>& into) { return check([&] { into = canvas(); }); };
  go(script("key c\nwait 100\n") + std::vector<ScriptStep>{snap(before)} + script(kStroke) +
     script("key u\nwait 1000\n") + std::vector<ScriptStep>{snap(states[0])} +
     script("key u\nwait 1000\n") + std::vector<ScriptStep>{snap(states[1])} +
     script("key u\nwait 1000\n") + std::vector<ScriptStep>{snap(states[2])});
  EXPECT_EQ(states[0], before);
  EXPECT_NE(states[1], before);
  EXPECT_EQ(states[1][10 * 80 + 10], 4);
  EXPECT_EQ(states[2], before);
}

TEST_F(Editor, RightClickInTheCanvasPicksTheCellColour) {
  go(script(kStroke) + script("click left 235 185\nclick right 31 31\nwait 20\n"));
  EXPECT_EQ(run.program.canvas.currentColour, 4);
  EXPECT_EQ(run.pixel(140, 180), 4);
}

TEST_F(Editor, HoverFramesTheEditWindowOnePassAfterSettlingAndLeavingRestoresTheColumn) {
  int frameColour = -1;
  bool slotUnchanged = false;
  go(script("move 280 57\nwait 50\n") + std::vector<ScriptStep>{check([&] {
       frameColour = run.pixel(240, 50);
       slotUnchanged = run.slotPixel(1, 0, 50) == 0;
     })} +
     script("move 100 57\nwait 50\n"));
  EXPECT_GE(frameColour, 0);
  EXPECT_LE(frameColour, 100);
  EXPECT_EQ(run.pixel(319, 99), 0) << "frame removed after leaving";
  EXPECT_TRUE(slotUnchanged);
  EXPECT_EQ(run.program.loop.frameShown, false);
}

TEST_F(Editor, LeftClickInTheColumnLoadsTheWindowIntoTheCanvas) {
  writeAlbum();
  go("click left 280 57\nwait 500\n");
  for (int r = 0; r < 50; r += 7) {
    for (int c = 0; c < 80; c += 5)
      ASSERT_EQ(cell(c, r), albumColour(240 + c, 50 + r)) << c << "," << r;
  }
}

TEST_F(Editor, RightClickPastesAndASecondRightClickAtTheSameBandCommits) {
  std::vector<int> canvasBefore;
  int slotAfterFirst = -1;
  go(std::vector<ScriptStep>{check([&] { canvasBefore = canvas(); })} +
     script("move 280 25\nwait 30\nclick right 280 25\nwait 300\n") +
     std::vector<ScriptStep>{check([&] { slotAfterFirst = run.slotPixel(1, 30, 20 + 10); })} +
     script("click right 280 25\nwait 300\n"));
  EXPECT_EQ(run.pixel(240 + 10, 20 + 10), canvasBefore[10 * 80 + 10]);
  EXPECT_EQ(slotAfterFirst, 0) << "unconfirmed paste lives only on the screen";
  for (int r = 0; r < 50; r += 3) {
    for (int c = 0; c < 80; c += 3) {
      ASSERT_EQ(run.slotPixel(1, c, 20 + r), canvasBefore[static_cast<std::size_t>(r * 80 + c)]);
    }
  }
}

TEST_F(Editor, APasteMovedOffItsBandIsDiscarded) {
  go("move 280 25\nwait 30\nclick right 280 25\nwait 300\nmove 280 95\nwait 100\n");
  for (int y = 20; y < 70; ++y) {
    for (int x = 241; x < 319; ++x) ASSERT_EQ(run.pixel(x, y), 0) << x << "," << y;
    ASSERT_EQ(run.slotPixel(1, 5, y), 0);
  }
}

TEST_F(Editor, StripSelectionFollowsKeysAndTheDigit) {
  int afterTwo = 0, afterFive = 0;
  go(script("key 2\nwait 20\n") +
     std::vector<ScriptStep>{check([&] { afterTwo = run.program.strips.current; })} +
     script("key 5\nwait 20\n") +
     std::vector<ScriptStep>{check([&] { afterFive = run.program.strips.current; })} +
     script("key d\nwait 20\n"));
  EXPECT_EQ(afterTwo, 2);
  EXPECT_EQ(afterFive, 5);
  EXPECT_EQ(run.program.strips.current, 1);
}

TEST_F(Editor, StripCopyAndPasteCopiesTheStrip) {
  writeAlbum();
  go("key n\nkey 2\nkey m\nwait 50\n");
  EXPECT_EQ(run.program.strips.copied, 1);
  for (int y = 0; y < 200; y += 9) {
    for (int x = 0; x < 80; x += 7) ASSERT_EQ(run.slotPixel(2, x, y), albumColour(240 + x, y));
  }
}

TEST_F(Editor, WithColourSwapOnARightClickOnASwatchReplacesThatColourInTheCanvas) {
  go(script(kStroke) + script("click left 235 185\nkey w\nwait 20\nclick right 210 160\nwait 300\n"
                              "click right 100 155\nwait 50\n"));
  EXPECT_EQ(cell(10, 10), 15);
  EXPECT_EQ(cell(20, 10), 15);
  EXPECT_EQ(run.pixel(210, 160), 4) << "the swatch itself stays";
  EXPECT_EQ(run.program.canvas.currentColour, 15) << "no colour pick";
  EXPECT_FALSE(run.program.strips.transparent) << "the label is not toggled";
}

TEST_F(Editor, LabelClicksToggleTheModes) {
  go("click left 100 155\nwait 20\nclick right 100 165\nwait 20\n");
  EXPECT_TRUE(run.program.strips.transparent);
  EXPECT_TRUE(run.program.transforms.colourSwap);
  EXPECT_EQ(testing::textAt(run.machine, 1, 1, 1).size(), 1u);
}

TEST_F(Editor, DividingLinesAndGapsRepeatTheKeptCommand) {
  // The stroke script starts with "c", which stays the KeyCommand while painting.
  int afterDivider = -1, afterGap = -1;
  go(script(kStroke) + script("click right 35 160\nwait 200\n") +
     std::vector<ScriptStep>{check([&] { afterDivider = cell(10, 10); })} + script(kStroke) +
     script("click left 5 195\nwait 200\n") +
     std::vector<ScriptStep>{check([&] { afterGap = cell(10, 10); })});
  EXPECT_EQ(afterDivider, 0) << "the kept \"c\" cleared the Canvas";
  EXPECT_EQ(afterGap, 0);
  EXPECT_EQ(run.program.transforms.scrollTarget, 1) << "the right click on the pad set it";
}

TEST_F(Editor, ArrowPadButtonSetsTheScrollTarget) {
  writeAlbum();
  go("click right 28 160\nwait 300\n");
  EXPECT_EQ(run.program.transforms.scrollTarget, 1);
  // The Strip moved left by at least one pixel; the slot holds the result.
  EXPECT_EQ(run.slotPixel(1, 0, 0), run.pixel(240, 0));
  EXPECT_NE(run.slotPixel(1, 0, 5), albumColour(240, 5));
}

TEST_F(Editor, CapsLockMakesOnlyTheNextLetterUpperCase) {
  go("caps\nkey s\nwait 20\nkey s\nwait 20\n");
  EXPECT_EQ(run.program.canvas.brushWidth, 6);
  EXPECT_FALSE(run.machine.capsLock());
}

TEST_F(Editor, QuitEndsTheProgramAtOnce) {
  bool afterQuit = false;
  EXPECT_EQ(go(script("click left 150 195\n") +
               std::vector<ScriptStep>{check([&] { afterQuit = true; })}),
            0);
  EXPECT_FALSE(afterQuit);
}

TEST_F(Editor, AQuietMinuteOverTheCanvasDispatchesTheScreenSaver) {
  std::vector<std::pair<platform::Micros, int>> samples;
  std::vector<ScriptStep> steps = script("move 100 100\nwait 20\n");
  for (int i = 0; i < 90; ++i) {
    steps.push_back(
        check([&] { samples.emplace_back(run.machine.now(), run.program.loop.idleCounter); }));
    steps.push_back(platform::WaitStep{1'000'000});
  }
  go(std::move(steps));
  platform::Micros wrappedAt = 0;
  for (std::size_t i = 1; i < samples.size() && wrappedAt == 0; ++i) {
    if (samples[i].second < samples[i - 1].second) wrappedAt = samples[i].first - samples[0].first;
  }
  EXPECT_GT(wrappedAt, 45'000'000) << "about a minute of virtual time";
  EXPECT_LT(wrappedAt, 80'000'000);
}

}  // namespace
}  // namespace trevola

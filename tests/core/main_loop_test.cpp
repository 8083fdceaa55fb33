/*
 * Runs the whole program on a simulated machine with scripted mouse, key and wait steps, then
 * checks the screen, the strip slots and the program's own state. The Editor fixture puts the
 * start-up keys in front of a test's steps, and probe steps placed between script lines copy
 * values into the test's locals while the run is going on. The assertions on those locals come
 * after go has returned. In the coordinates used here the Canvas fills x 0 to 239 and y 0 to 149
 * as 80 by 50 cells of 3 by 3 pixels, the ToolPanel lies below it and the StripColumn starts at x
 * = 240. An album has to be written before go, since it changes the start-up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <tuple>

#include "machine/host_port.h"
#include "support/harness.h"

namespace trevola {
namespace {

using backends::ScriptStep;
using testing::operator+;
using testing::ProgramRun;
using testing::script;
using testing::TempDir;

// The expected album pixel at (x, y), from 1 to 251, so it can't be confused with the 0 of an
// empty slot. Along a row, neighbours differ by 7 modulo 251, so the 80 pixels of a strip's row
// are all different and a shift shows. For example (240, 50) gives 2330 % 251 + 1 = 72.
int albumColour(int x, int y) {
  return (x * 7 + y * 13) % 251 + 1;
}

// Holds one program run per test. Steps go in through go, and the probes made by check read the
// run while it lasts.
class Editor : public ::testing::Test {
 protected:
  // With an album, start-up runs the strip preview after the title; a second key leaves it.
  int go(std::vector<ScriptStep> steps) {
    // The flag is read at the moment of the call, so writeAlbum has to come earlier. Without the
    // second key the strip preview would take the test's first input.
    auto start = album ? testing::pastTitle() + testing::pastTitle() : testing::pastTitle();
    return run.run(std::move(start) + std::move(steps));
  }
  int go(std::string_view text) { return go(script(text)); }
  // The same, calling `watch` after every service.
  int go(std::vector<ScriptStep> steps, std::function<void(machine::Machine&)> watch) {
    // Has to build the same start as the overload above, or watched and unwatched runs would begin
    // in different places.
    auto start = album ? testing::pastTitle() + testing::pastTitle() : testing::pastTitle();
    return run.run(std::move(start) + std::move(steps), std::move(watch));
  }
  // Reads the top left pixel of a cell, which stands for the cell's nine pixels. Cell (20, 10) is
  // read at pixel (60, 30).
  int cell(int c, int r) const { return run.pixel(3 * c, 3 * r); }
  // Adapts a plain closure to a probe that ignores the machine. The closure runs later, inside go,
  // so whatever it refers to must live until go returns.
  ScriptStep check(std::function<void()> f) {
    return testing::probe([f = std::move(f)](machine::Machine&) { f(); });
  }
  // Row by row, so cell (c, r) sits at index r * 80 + c. The tests index the result by this
  // formula: 10 * 80 + 10 is cell (10, 10).
  std::vector<int> canvas() const {
    std::vector<int> cells;
    for (int r = 0; r < 50; ++r) {
      for (int c = 0; c < 80; ++c) cells.push_back(cell(c, r));
    }
    return cells;
  }
  // Sets the flag along with the file, which keeps go's number of start-up keys in step with what
  // the program finds in the folder.
  void writeAlbum() {
    testing::writeAlbum(dir.path());
    album = true;
  }

  // Has to stay declared before run, whose initialiser takes its path. Members are destroyed in
  // reverse, so the folder also outlives the run.
  TempDir dir;
  ProgramRun run{dir.path(), 4242};
  bool album = false;
};

// Clears the Canvas, picks colour 4 from the swatches and paints from (30, 30) to (60, 30).
constexpr const char* kStroke =
    "key c\nclick left 210 160\nmove 30 30\npress left\nwait 300\nmove 60 30\nwait "
    "20\nrelease\nwait 20\n";

// The pointer jumps from cell 10 to cell 20 of row 10, so the cells between stay unpainted.
// Hovering counts from one: (16, 40) is cell column 5, row 13, and prints as ( 6,14).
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

// The column comes first: (60, 30) is cell column 20 of row 10.
TEST_F(Editor, WhilePaintingTheReadoutShowsTheBrushCellFromZero) {
  // Both probes run with the button still down. After a release the hover pass would print the
  // same place counted from one, as (21,11) instead of (20,10).
  std::string atCorner, further;
  go(script("move 0 0\npress left\nwait 300\n") +
     std::vector<ScriptStep>{check([&] { atCorner = testing::textAt(run.machine, 23, 8, 7); })} +
     script("move 60 30\nwait 300\n") +
     std::vector<ScriptStep>{check([&] { further = testing::textAt(run.machine, 23, 8, 7); })});
  EXPECT_EQ(atCorner, "( 0, 0)");
  EXPECT_EQ(further, "(20,10)");
}

TEST_F(Editor, StrokesStayInsideTheCanvasAndPaintNothingAtTheRightEdgeColumns) {
  // Brush 15 dragged over the ToolPanel's corner paints the Canvas's corner box.
  std::vector<int> toolPanel;
  // Four presses of "s" take the brush from 3 to 15. Brush and colour are set before the panel is
  // recorded, so the later comparison isn't disturbed by their own changes to it.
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
  // At (230, 199) the brush box is held back to the last place where it fits: 240 - 15 = 225 and
  // 150 - 15 = 135, so it covers x 225 to 239 and y 135 to 149.
  EXPECT_EQ(run.pixel(225, 135), 4);
  EXPECT_EQ(run.pixel(239, 149), 4);
  EXPECT_NE(run.pixel(224, 135), 4);
  EXPECT_EQ(run.pixel(225, 99), 4) << "clamped x at pointer row 99";
  // Walks the pixels in the order in which the probe stored them. The index also advances for
  // skipped pixels, because it is stepped in the loop header.
  int index = 0;
  for (int y = 150; y < 200; ++y) {
    for (int x = 0; x < 240; ++x, ++index) {
      if (x >= 51 && y <= 188) continue;  // labels and frames may be redrawn; the rest is fixed
      ASSERT_EQ(run.pixel(x, y), toolPanel[static_cast<std::size_t>(index)]) << x << "," << y;
    }
  }
  // The brush is still 15 wide, so a box painted for a press at y = 10 and held inside the Canvas
  // would cover x 225 to 239 from row 9 down, and with it this cell.
  EXPECT_NE(cell(79, 3), 4) << "nothing painted from x = 239 or 240";
}

TEST_F(Editor, UndoShowsBeforeAfterBefore) {
  std::vector<int> before, states[3];
  auto snap = [&](std::vector<int>& into) { return check([&] { into = canvas(); }); };
  // The Canvas is cleared before the first snapshot because kStroke starts with a clear too. The
  // picture one undo behind the stroke is then equal to `before`.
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
  // The left click moves the current colour to 15 first. Without it the colour would still be 4
  // from the stroke, and the right click's pick could not be seen.
  go(script(kStroke) + script("click left 235 185\nclick right 31 31\nwait 20\n"));
  EXPECT_EQ(run.program.canvas.currentColour, 4);
  EXPECT_EQ(run.pixel(140, 180), 4);
}

// No album is written, so the slot and the column under the frame are 0. Pointer row 57 belongs to
// the window starting at row 50, which puts the frame's lower right corner at (319, 99), the pixel
// checked after leaving.
TEST_F(Editor, HoverFramesTheEditWindowOnePassAfterSettlingAndLeavingRestoresTheColumn) {
  // Starts outside the accepted range, so the test fails if the probe doesn't run.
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

// A window pixel becomes a whole cell: cell (c, r) takes the colour of pixel (240 + c, 50 + r).
// The loops sample with steps of 7 and 5.
TEST_F(Editor, LeftClickInTheColumnLoadsTheWindowIntoTheCanvas) {
  writeAlbum();
  go("click left 280 57\nwait 500\n");
  for (int r = 0; r < 50; r += 7) {
    for (int c = 0; c < 80; c += 5)
      ASSERT_EQ(cell(c, r), albumColour(240 + c, 50 + r)) << c << "," << r;
  }
}

// A paste is the reverse of a load: cell (c, r) goes to one pixel at (240 + c, 20 + r), as pointer
// row 25 selects the window from row 20. The probe between the two clicks shows that the slot is
// written by the second.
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

// Without an album the Strip is 0, so a 0 in rows 20 to 69 means the pasted pixels were taken off
// the screen again. The slot is checked as well, because leaving the band must not commit the
// paste.
TEST_F(Editor, APasteMovedOffItsBandIsDiscarded) {
  go("move 280 25\nwait 30\nclick right 280 25\nwait 300\nmove 280 95\nwait 100\n");
  for (int y = 20; y < 70; ++y) {
    for (int x = 241; x < 319; ++x) ASSERT_EQ(run.pixel(x, y), 0) << x << "," << y;
    ASSERT_EQ(run.slotPixel(1, 5, y), 0);
  }
}

// "d" is pressed in slot 5, the last one, and goes round to slot 1.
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
  EXPECT_EQ(testing::scaledTextAt(run.machine, 4, 171, 1, 2), "1") << "the StripSlot digit";
}

TEST_F(Editor, StripCopyAndPasteCopiesTheStrip) {
  writeAlbum();
  // "n" remembers slot 1, "2" moves to the target and "m" pastes there. The source has to be
  // copied before the selection changes.
  go("key n\nkey 2\nkey m\nwait 50\n");
  EXPECT_EQ(run.program.strips.copied, 1);
  for (int y = 0; y < 200; y += 9) {
    for (int x = 0; x < 80; x += 7) ASSERT_EQ(run.slotPixel(2, x, y), albumColour(240 + x, y));
  }
}

// The stroke has colour 4 and the current colour is 15 when swatch 4 is right-clicked, so both
// ends of the stroke must turn to 15. With the mode on, a right click on the label at (100, 155)
// leaves the label's own mode alone.
TEST_F(Editor, WithColourSwapOnARightClickOnASwatchReplacesThatColourInTheCanvas) {
  go(script(kStroke) + script("click left 235 185\nkey w\nwait 20\nclick right 210 160\nwait 300\n"
                              "click right 100 155\nwait 50\n"));
  EXPECT_EQ(cell(10, 10), 15);
  EXPECT_EQ(cell(20, 10), 15);
  EXPECT_EQ(run.pixel(210, 160), 4) << "the swatch itself stays";
  EXPECT_EQ(run.program.canvas.currentColour, 15) << "no colour pick";
  EXPECT_FALSE(run.program.strips.transparent) << "the label is not toggled";
}

// One label gets the left button and the other the right. Fifteen characters are read, so the
// expected texts include the space after ON.
TEST_F(Editor, LabelClicksToggleTheModes) {
  go("click left 100 155\nwait 20\nclick right 100 165\nwait 20\n");
  EXPECT_TRUE(run.program.strips.transparent);
  EXPECT_TRUE(run.program.transforms.colourSwap);
  EXPECT_EQ(testing::scaledTextAt(run.machine, 54, 152, 15, 1), "TRANSPARENT ON ");
  EXPECT_EQ(testing::scaledTextAt(run.machine, 54, 163, 15, 1), "COLOR SWAP  ON ");
}

// A command that a stray click could repeat, a stroke, then a quiet moment:
// presses held on the CommandBar's gaps and the ArrowPad's dividing lines
// change nothing while they are held.
class QuietKeyCommand : public Editor, public ::testing::WithParamInterface<const char*> {
 protected:
  // Returns a copy, since the machine's screen goes on changing while the snapshot is kept for
  // comparison.
  std::vector<std::uint8_t> screen() const {
    const auto s = run.machine.screen();
    return {s.begin(), s.end()};
  }
  // Holds the button at (x, y) and records every changed pixel outside the readout.
  std::vector<ScriptStep> hold(const std::string& button, int x, int y) {
    auto steps =
        script("move " + std::to_string(x) + " " + std::to_string(y) + "\npress " + button + "\n");
    // Six looks, 15 ms apart, with the button down. The coordinates are captured by value because
    // these probes run long after hold has returned.
    for (int i = 0; i < 6; ++i) {
      steps.push_back(check([this, x, y] {
        const auto now = screen();
        for (int at = 0; at < 64000; ++at) {
          const int px = at % 320, py = at / 320;
          // Leaves out the readout, which follows the pointer: seven characters of 8 pixels from
          // text column 8 and row 23, counted from one. That is x = 7 * 8 = 56 to 111 and y = 22 *
          // 8 = 176 to 183.
          if (py >= 176 && py <= 183 && px >= 56 && px <= 111) continue;
          if (now[static_cast<std::size_t>(at)] != before[static_cast<std::size_t>(at)]) {
            const std::string point = std::to_string(x) + "," + std::to_string(y);
            // Looks for a point's name at the end of the list alone, which is enough because the
            // six looks at one point run in succession.
            if (changed.empty() || changed.back() != point) changed.push_back(point);
            return;
          }
        }
      }));
      steps.push_back(backends::WaitStep{15'000});
    }
    return steps + script("release\nwait 30\n");
  }
  // Filled once, by a probe ahead of the first hold, and not renewed between points. A lasting
  // change made at one point is therefore reported for the points after it too.
  std::vector<std::uint8_t> before;
  std::vector<std::string> changed;  // the held points that changed the screen
};

TEST_P(QuietKeyCommand, IsNotRepeatedByGapsAndDividingLines) {
  writeAlbum();
  // The second stroke comes after the command, so a repeated "c" would wipe it. The pointer then
  // moves away and the screen settles before the reference is taken.
  auto steps = script(kStroke) + script(std::string("key ") + GetParam() + "\n") +
               script("move 90 60\npress left\nwait 100\nrelease\nmove 100 100\nwait 500\n") +
               std::vector<ScriptStep>{check([&] { before = screen(); })};
  for (const auto& [button, x, y] :
       std::vector<std::tuple<std::string, int, int>>{{"left", 5, 195},
                                                      {"left", 48, 195},
                                                      {"right", 88, 195},
                                                      {"left", 128, 195},
                                                      {"left", 35, 160},
                                                      {"right", 35, 180},
                                                      {"left", 30, 170},
                                                      {"left", 40, 170}}) {
    steps = std::move(steps) + hold(button, x, y);
  }
  go(std::move(steps));
  EXPECT_EQ(changed, std::vector<std::string>{});
}

// Each would show a repeat: the flips, the Canvas clear, the roll.
INSTANTIATE_TEST_SUITE_P(Commands, QuietKeyCommand, ::testing::Values("r", "f", "c", "x", "."));

TEST_F(Editor, AHeldUndoDraggedIntoTheGapKeepsRepeating) {
  // Samples the undo toggle, which every run of "u" flips.
  std::vector<bool> onUndo, inGap, released;
  // Twelve samples, 40 ms apart, cover about half a second. The vectors are filled during go, so
  // they must outlive it.
  auto sample = [&](std::vector<bool>& into) {
    std::vector<ScriptStep> steps;
    for (int i = 0; i < 12; ++i) {
      steps.push_back(check([&] { into.push_back(run.program.canvas.undoShowsRedo); }));
      steps.push_back(backends::WaitStep{40'000});
    }
    return steps;
  };
  // Counts the changes between neighbouring samples: false, true, true, false gives 2. Two toggles
  // between samples cancel out, so the count is a lower bound and the test asks for at least 2,
  // not an exact number.
  auto flips = [](const std::vector<bool>& samples) {
    int count = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) count += samples[i] != samples[i - 1];
    return count;
  };
  go(script(kStroke) + script("move 100 195\npress left\n") + sample(onUndo) +
     script("move 88 195\n") + sample(inGap) + script("release\nwait 100\n") + sample(released));
  EXPECT_GE(flips(onUndo), 2);
  EXPECT_GE(flips(inGap), 2) << "the kept \"u\" runs on every pass";
  EXPECT_EQ(flips(released), 0);
}

TEST_F(Editor, ArrowPadButtonSetsTheScrollTarget) {
  writeAlbum();
  go("click right 28 160\nwait 300\n");
  EXPECT_EQ(run.program.transforms.scrollTarget, 1);
  // The Strip moved left by at least one pixel; the slot holds the result.
  EXPECT_EQ(run.slotPixel(1, 0, 0), run.pixel(240, 0));
  // At (240, 5) the album holds 240 and one pixel to the right 247, so a move by a single column
  // is enough to differ.
  EXPECT_NE(run.slotPixel(1, 0, 5), albumColour(240, 5));
}

TEST_F(Editor, CapsLockMakesOnlyTheNextLetterUpperCase) {
  // Two lower-case presses would widen the brush from 3 to 9. A width of 6 shows that just one of
  // them counted as "s".
  go("caps\nkey s\nwait 20\nkey s\nwait 20\n");
  EXPECT_EQ(run.program.canvas.brushWidth, 6);
  EXPECT_FALSE(run.machine.capsLock());
}

// The probe stands behind the click on quit, so it would set the flag if the script went on.
TEST_F(Editor, QuitEndsTheProgramAtOnce) {
  bool afterQuit = false;
  EXPECT_EQ(go(script("click left 150 195\n") +
               std::vector<ScriptStep>{check([&] { afterQuit = true; })}),
            0);
  EXPECT_FALSE(afterQuit);
}

TEST_F(Editor, AQuietMinuteOverTheCanvasDispatchesTheScreenSaver) {
  std::vector<std::pair<machine::Micros, int>> samples;
  std::vector<ScriptStep> steps = script("move 100 100\nwait 20\n");
  // Ninety samples a second apart reach past the upper limit of 80 seconds, so a late wrap is seen
  // and measured.
  for (int i = 0; i < 90; ++i) {
    steps.push_back(
        check([&] { samples.emplace_back(run.machine.now(), run.program.loop.idleCounter); }));
    steps.push_back(backends::WaitStep{1'000'000});
  }
  go(std::move(steps));
  // Zero means no drop in the counter was found. The loop stops at the first drop, and if there is
  // none the lower limit fails the test.
  machine::Micros wrappedAt = 0;
  for (std::size_t i = 1; i < samples.size() && wrappedAt == 0; ++i) {
    if (samples[i].second < samples[i - 1].second) wrappedAt = samples[i].first - samples[0].first;
  }
  EXPECT_GT(wrappedAt, 45'000'000) << "about a minute of virtual time";
  EXPECT_LT(wrappedAt, 80'000'000);
}

// The box starts at the pointer rounded down to a multiple of 3, and its size is 3 * (brushPresses
// + 1). For (35, 44) with one press that is left 33, top 42, size 6.
struct StrokeCase {
  int x, y, brushPresses;
  int left, top, size;  // the box painted
};

class OffGridStroke : public Editor, public ::testing::WithParamInterface<StrokeCase> {};

TEST_P(OffGridStroke, PaintsTheCellsUnderThePointer) {
  const StrokeCase& c = GetParam();
  std::string setup = "key c\nclick left 210 160\n";
  for (int i = 0; i < c.brushPresses; ++i) setup += "key s\n";
  go(setup + "move " + std::to_string(c.x) + " " + std::to_string(c.y) +
     "\npress left\nwait 100\nrelease\nwait 20\n");
  for (int y = 0; y < 150; ++y) {
    for (int x = 0; x < 240; ++x) {
      const bool inBox = x >= c.left && x < c.left + c.size && y >= c.top && y < c.top + c.size;
      // Comparing the two truths checks both directions at once: the box is filled, and colour 4
      // appears nowhere else on the Canvas. This relies on the clear at the start of the setup.
      ASSERT_EQ(run.pixel(x, y) == 4, inBox) << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Presses, OffGridStroke,
                         ::testing::Values(StrokeCase{31, 31, 0, 30, 30, 3},
                                           StrokeCase{35, 44, 1, 33, 42, 6},
                                           StrokeCase{2, 149, 0, 0, 147, 3}));

struct PickCase {
  int x, y, colour;  // the current colour after a left click at (x, y)
};

std::ostream& operator<<(std::ostream& out, const PickCase& c) {
  return out << "(" << c.x << "," << c.y << ")";
}

class SwatchPick : public Editor, public ::testing::WithParamInterface<PickCase> {};

// From colour 15 (the lower-right swatch), a click just inside or just outside the swatches.
TEST_P(SwatchPick, TakesTheSwatchColourOnlyInsideTheGrid) {
  const PickCase& c = GetParam();
  // Picks 15 first, so a click that takes no swatch is recognised by the colour staying 15.
  go("click left 239 199\nclick left " + std::to_string(c.x) + " " + std::to_string(c.y) +
     "\nwait 20\n");
  EXPECT_EQ(run.program.canvas.currentColour, c.colour);
}

// The hits fit swatches 8 pixels wide from x = 176: (200 - 176) / 8 = 3 and (239 - 176) / 8 = 7,
// with 8 starting the second row. The misses lie one pixel outside, at x = 175 and y = 150.
INSTANTIATE_TEST_SUITE_P(Edges, SwatchPick,
                         ::testing::Values(PickCase{176, 180, 8}, PickCase{175, 180, 15},
                                           PickCase{200, 151, 3}, PickCase{200, 150, 15},
                                           PickCase{239, 151, 7}));

// True when the box outline (240, top)-(319, top + 49) is one colour within [low, high].
bool frameShown(const ProgramRun& run, int top, int low, int high) {
  // The frame's colour varies from one drawing to the next, so the corner supplies it and the rest
  // of the outline must match. The window is 50 rows high, so top may be at most 150.
  const int colour = run.pixel(240, top);
  if (colour < low || colour > high) return false;
  for (int x = 240; x < 320; ++x) {
    if (run.pixel(x, top) != colour || run.pixel(x, top + 49) != colour) return false;
  }
  for (int y = top; y < top + 50; ++y) {
    if (run.pixel(240, y) != colour || run.pixel(319, y) != colour) return false;
  }
  return true;
}

TEST_F(Editor, APasteAwaitingConfirmationIsFramedUnlessTransparent) {
  writeAlbum();
  // Each flag starts at the value that fails its check, so a probe that doesn't run can't pass
  // unnoticed. The move to (100, 100) between the pastes drops the first one; otherwise the second
  // right click at that band would commit it.
  bool opaqueFramed = false, transparentFramed = true;
  // The Canvas takes an album window, so the pasted border is not of one colour.
  go(script("click left 280 105\nwait 300\nmove 280 25\nwait 30\nclick right 280 25\nwait "
            "300\n") +
     std::vector<ScriptStep>{check([&] { opaqueFramed = frameShown(run, 20, 30, 100); })} +
     script("move 100 100\nwait 50\nkey t\nmove 280 25\nwait 30\nclick right 280 25\nwait "
            "300\n") +
     std::vector<ScriptStep>{check([&] { transparentFramed = frameShown(run, 20, 0, 255); })});
  EXPECT_TRUE(opaqueFramed);
  EXPECT_FALSE(transparentFramed);
}

// Commands that restore the StripColumn redraw the highlight frame while the
// pointer rests over it, and the passes after them leave it as it is (a frame
// drawn again would also take a random colour from those that follow). The key
// comes while the pointer rests on its band, or in the same pass as a move to
// the next band, before the hover has framed it.
class FrameRefreshAfter : public Editor,
                          public ::testing::WithParamInterface<std::tuple<const char*, bool>> {};

TEST_P(FrameRefreshAfter, ACommandWithThePointerOverTheColumn) {
  const auto [command, withMove] = GetParam();
  const int top = withMove ? 100 : 50;
  writeAlbum();
  // Lies above 100, the highest frame colour accepted here, so a frame drawn again over the marked
  // pixel is sure to replace it.
  constexpr int kMark = 255;  // put on the frame when the command has shown the pointer again
  bool framedBefore = false, framedAfter = false, marked = false, wasVisible = true;
  // Empty until the probe fills them, which keeps the watch from reacting to the keys and pointer
  // changes of start-up and of the first hover.
  std::optional<std::uint64_t> keysBefore, readsBeforeMove;
  const auto markAfterTheCommand = [&](machine::Machine& m) {
    // A higher read count means the program has just fetched the new position. Pushing the key
    // now, and not as a script step, puts it in that same pass; the reset makes it happen once.
    if (readsBeforeMove && m.mouseReads() > *readsBeforeMove) {
      machine::HostPort(m).pushKey(command);  // the pass that reads the new position polls it
      readsBeforeMove.reset();
    }
    const bool visible = m.pointerVisible();
    // Waits for the pointer to go from hidden to visible after the command's key was taken. The
    // frame is judged at that moment, and one pixel of its top edge is marked to reveal later
    // drawing.
    if (keysBefore && !marked && visible && !wasVisible && m.keysRemoved() > *keysBefore) {
      framedAfter = frameShown(run, top, 0, 100);
      m.screenForLibrary()[static_cast<std::size_t>(top * 320 + 280)] = kMark;
      marked = true;
    }
    // Updated on each call, after the test above, since the watch finds the reappearance by
    // comparing two successive services.
    wasVisible = visible;
  };
  // "n" copies a Strip so that "m" has one to paste, and slot 3 is selected so that "2" makes a
  // real change.
  auto steps = script("key n\nkey 3\nmove 280 57\nwait 50\n") +
               std::vector<ScriptStep>{testing::probe([&](machine::Machine& m) {
                 framedBefore = frameShown(run, 50, 0, 100);
                 run.program.transforms.scrollTarget = 1;
                 keysBefore = m.keysRemoved();
                 if (withMove) readsBeforeMove = m.mouseReads();
               })};
  // With a move, the script holds no key, because the watch supplies it.
  steps = steps + script(withMove ? "move 280 107\nwait 50\n"
                                  : std::string("key ") + command + "\nwait 50\n");
  go(std::move(steps), markAfterTheCommand);
  EXPECT_TRUE(framedBefore);
  EXPECT_TRUE(framedAfter);
  ASSERT_TRUE(marked);
  EXPECT_EQ(run.pixel(280, top), kMark) << "the frame was drawn again after the command";
  EXPECT_TRUE(run.program.loop.frameShown);
}

INSTANTIATE_TEST_SUITE_P(Commands, FrameRefreshAfter,
                         ::testing::Combine(::testing::Values("2", "d", "m", "o", "p", "[", "]"),
                                            ::testing::Bool()));

// The idle counter over twelve seconds, with one input every second.
struct IdleCase {
  // Becomes part of the test's name, so it must be unique in the list and made of characters
  // GoogleTest allows there.
  const char* name;
  const char* even;  // the script lines of the even seconds
  const char* odd;   // and of the odd ones
  bool grows;        // true: the saver comes nearer; false: it is postponed
};

std::ostream& operator<<(std::ostream& out, const IdleCase& c) {
  return out << c.name;
}

class IdleCounter : public Editor, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(IdleCounter, CountsOnlyQuietPasses) {
  const IdleCase& c = GetParam();
  std::vector<int> samples;
  std::vector<ScriptStep> steps;
  for (int i = 0; i < 12; ++i) {
    steps = std::move(steps) + script(i % 2 == 0 ? c.even : c.odd);
    steps.push_back(backends::WaitStep{1'000'000});
    steps.push_back(check([&] { samples.push_back(run.program.loop.idleCounter); }));
  }
  go(script("move 100 100\nwait 20\n") + std::move(steps));
  ASSERT_EQ(samples.size(), 12u);
  // A quiet second is about 500 passes over the Canvas, about 1000 elsewhere.
  if (c.grows) {
    // Twelve quiet seconds at about 500 passes make some 6000, well over 4000. A counter that is
    // reset at least every other second gathers at most about two seconds' worth, 2000 at the
    // faster rate.
    EXPECT_GT(samples.back(), 4000);
  } else {
    EXPECT_LT(*std::max_element(samples.begin() + 1, samples.end()), 2000);
  }
}

// Over the Canvas a vertical move counts when the cell row changes: 100 / 3 and 101 / 3 are both
// 33, while 106 / 3 is 35. Over the ToolPanel, 170 to 175 postpones the saver as well. The scroll
// keys leave the counter growing, though keys without a command reset it.
INSTANTIATE_TEST_SUITE_P(
    Inputs, IdleCounter,
    ::testing::Values(
        IdleCase{"Quiet", "", "", true},
        IdleCase{"HorizontalMoves", "move 100 100\n", "move 130 100\n", true},
        IdleCase{"VerticalMovesInOneCellRow", "move 100 100\n", "move 100 101\n", true},
        IdleCase{"VerticalMovesAcrossCellRows", "move 100 100\n", "move 100 106\n", false},
        IdleCase{"VerticalMovesOverTheToolPanel", "move 100 170\n", "move 100 175\n", false},
        IdleCase{"RestingOverTheStripColumn", "move 280 55\n", "", false},
        IdleCase{"ScrollKeys", "key o\n", "key p\n", true},
        IdleCase{"KeysWithoutCommand", "key e\n", "key b\n", false}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace trevola

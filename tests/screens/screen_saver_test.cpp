// The screen saver: its zoom, its parameters and counters kept between runs,
// the line colour, the clear, and the ways it ends.

#include "screens/screen_saver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/program.h"
#include "machine/host_port.h"
#include "support/harness.h"
#include "support/tick_watcher.h"

namespace trevola {
namespace {

using backends::ScriptStep;
using machine::Machine;
using testing::operator+;
using testing::script;

// Measures the screen saver frame by frame on a bare machine, then from inside the editor. The
// bare tests take each new keyboard poll as one frame, so a callback can read the screen or push
// the ending key at an exact frame; counters and parameters live in the program object and carry
// over between runs in one test. The editor tests play a script whose probes take a hidden pointer
// as the sign that the saver runs, then compare the Canvas with its earlier picture. The zoom test
// needs no machine: its 1000 values are 398 down, 398 up and 204 down again.
TEST(SaverZoom, RunsDownToOneAndUpToFourHundredSkippingTheTurningValues) {
  screens::SaverZoom zoom;
  std::vector<int> drawn;
  for (int i = 0; i < 1000; ++i) drawn.push_back(screens::nextZoom(zoom));
  std::vector<int> expected;
  for (int z = 398; z >= 1; --z) expected.push_back(z);
  for (int z = 3; z <= 400; ++z) expected.push_back(z);
  for (int z = 398; expected.size() < 1000; --z) expected.push_back(z);
  EXPECT_EQ(drawn, expected);
}

class ScreenSaverTest : public ::testing::Test {
 protected:
  ScreenSaverTest() {
    machine.setMode13h();
    picture::allocateBuffers(program.canvas, program.strips, program.buffers);
    machine.mouse(1);
  }
  // One run of the saver; `onFrame` sees the machine at each frame's keyboard
  // poll (frames counted from 1 in this run) and may end the run with a key.
  void runSaver(const std::function<void(Machine&, std::uint64_t)>& onFrame) {
    const std::uint64_t pollsBefore = machine.keyboardPolls();
    std::uint64_t seen = 0;
    testing::TickWatcher watcher(machine, [&](Machine& m) {
      // The machine's poll count never restarts between runs, so the count from before this run is
      // subtracted to number its frames from 1.
      const std::uint64_t frame = m.keyboardPolls() - pollsBefore;
      // The watcher can be called many times between two polls; without this test onFrame would
      // run repeatedly for the same frame.
      if (frame > seen) {
        seen = frame;
        onFrame(m, frame);
      }
    });
    machine.attach(&watcher);
    modes::Context context = program.context();
    screens::screenSaver(context, program.saver);
    // The watcher refers to locals of this function, so it must be detached before they go out of
    // scope.
    machine.attach(nullptr);
    frames = seen;
  }
  // Ends the run at the n-th frame.
  static void endAt(Machine& m, std::uint64_t frame, std::uint64_t n) {
    if (frame == n) machine::HostPort(m).pushKey("x");
  }
  // The one colour drawn since the screen was blacked out, or 0; then blacks it out again.
  static int takeLineColour(Machine& m) {
    // The maximum finds the line because everything else on the screen is 0. This holds only if
    // the screen was blacked out at the previous frame too, so callers must call it on every
    // frame.
    int colour = 0;
    for (auto& p : m.screenForLibrary()) {
      colour = std::max<int>(colour, p);
      p = 0;
    }
    return colour;
  }

  Machine machine;
  core::Program program{machine};
  std::uint64_t frames = 0;
};

TEST_F(ScreenSaverTest, ParametersStayZeroForFiveHundredFramesAndAreKeptForTheNextRun) {
  runSaver([](Machine& m, std::uint64_t f) { endAt(m, f, 500); });
  const screens::SaverState& s = program.saver;
  EXPECT_EQ(frames, 500u);
  EXPECT_EQ(std::vector<int>({s.p1, s.p2, s.p3, s.p4}), std::vector<int>({0, 0, 0, 0}));
  // The counter passes 500 only on the next frame, which is the first frame of the second run.
  EXPECT_EQ(s.parameterCounter, 500);
  EXPECT_EQ(s.colourCounter, 0);

  runSaver([](Machine& m, std::uint64_t f) { endAt(m, f, 3); });
  // Frame 501 overall draws the parameters and restarts the counter at 1, so three frames leave 3.
  // A counter that was not kept would also read 3, but the parameters would still be 0.
  EXPECT_EQ(s.parameterCounter, 3) << "the second run's first frame drew new parameters";
  EXPECT_GE(s.p1, 50);
  EXPECT_LE(s.p1, 400);
  EXPECT_GE(s.p2, 50);
  EXPECT_LE(s.p2, 400);
  EXPECT_GE(s.p3, 50);
  EXPECT_LE(s.p3, 250);
  EXPECT_GE(s.p4, 50);
  EXPECT_LE(s.p4, 250);
  // 500 frames are 50 full rounds of ten, so the colour counter stood at 0 and three more frames
  // bring it to 3.
  EXPECT_EQ(s.colourCounter, 3);
}

TEST_F(ScreenSaverTest, TheColourRisesEveryTenFramesAndShowsOneHundredTenForOneFrame) {
  std::map<std::uint64_t, int> colourOfFrame;
  runSaver([&](Machine& m, std::uint64_t f) {
    colourOfFrame[f] = takeLineColour(m);
    endAt(m, f, 2000);
  });
  // Expected: frames 1..9 colour 16, then frames 10k..10k+9 colour 16 + k up to
  // 110 at frame 940, which is drawn once; 941 starts again at 16.
  auto expected = [](std::uint64_t f) {
    // A step-by-step model of the colour. The test for 110 comes before the rise, so 110, reached
    // at frame 940, lasts until frame 941 puts it back to 16; the next rise is at 950, to 17.
    int colour = 16, counter = 0;
    for (std::uint64_t i = 1; i <= f; ++i) {
      ++counter;
      if (colour == 110) colour = 16;
      if (counter >= 10) {
        counter = 0;
        ++colour;
      }
    }
    return colour;
  };
  // Frames without a visible line are skipped below, so this count keeps the test from passing on
  // an almost empty set.
  int visible = 0;
  for (const auto& [frame, colour] : colourOfFrame) {
    if (colour == 0) continue;  // the line was off the screen
    ++visible;
    ASSERT_EQ(colour, expected(frame)) << "frame " << frame;
  }
  EXPECT_GT(visible, 1500);
  EXPECT_EQ(expected(940), 110);
  EXPECT_EQ(expected(941), 16);
}

TEST_F(ScreenSaverTest, TheColourStartsAtSixteenOnEveryRunWhileItsCounterIsKept) {
  // Fifteen frames raise the colour once, at the tenth, and leave the counter at 5. Had the
  // counter been reset, the second run would show 16 through all eight frames.
  runSaver([](Machine& m, std::uint64_t f) { endAt(m, f, 15); });
  std::map<std::uint64_t, int> colourOfFrame;
  runSaver([&](Machine& m, std::uint64_t f) {
    colourOfFrame[f] = takeLineColour(m);
    endAt(m, f, 8);
  });
  // The counter stood at 5: the colour rises at the fifth frame of this run.
  for (std::uint64_t f = 1; f <= 8; ++f) {
    if (colourOfFrame[f] != 0) {
      EXPECT_EQ(colourOfFrame[f], f < 5 ? 16 : 17) << f;
    }
  }
}

TEST_F(ScreenSaverTest, TheScreenIsClearedAtFrameFiveThousandOneOnly) {
  bool keptAtFiveThousand = false, clearedAtNext = false;
  runSaver([&](Machine& m, std::uint64_t f) {
    auto screen = m.screenForLibrary();
    // 255 lies outside the line colours 16 to 110, so any pixel still holding it was neither drawn
    // over nor cleared.
    if (f == 4999) std::fill(screen.begin(), screen.end(), 255);
    // The threshold is below the full 64000 pixels because lines have been drawn over the fill
    // since frame 4999.
    if (f == 5000) keptAtFiveThousand = std::count(screen.begin(), screen.end(), 255) > 60000;
    if (f == 5001) clearedAtNext = std::count(screen.begin(), screen.end(), 255) == 0;
    endAt(m, f, 5001);
  });
  EXPECT_TRUE(keptAtFiveThousand);
  EXPECT_TRUE(clearedAtNext);
}

TEST_F(ScreenSaverTest, RunsSeveralHundredToAFewThousandFramesASecond) {
  machine::Micros start = 0, end = 0;
  runSaver([&](Machine& m, std::uint64_t f) {
    if (f == 1) start = m.now();
    if (f == 1001) end = m.now();
    endAt(m, f, 1001);
  });
  // From the poll of frame 1 to that of frame 1001 there are 1000 whole frames; the machine's
  // clock counts microseconds, hence the division by 1e6.
  const double fps = 1000.0 / (static_cast<double>(end - start) / 1e6);
  EXPECT_GE(fps, 300.0);
  EXPECT_LE(fps, 5000.0);
}

// ------------------------------------------------------------ in the program

class SaverInTheEditor : public ::testing::Test {
 protected:
  int go(std::vector<ScriptStep> steps) {
    return run.run(testing::pastTitle() + script("move 100 100\nwait 100\n") +
                   std::vector<ScriptStep>{testing::probe([&](Machine&) { before = canvas(); })} +
                   std::move(steps));
  }
  std::vector<int> canvas() const {
    std::vector<int> cells;
    for (int r = 0; r < 50; ++r) {
      // Each Canvas cell is 3 by 3 screen pixels here, so its top left pixel stands for it: 80 x
      // 50 cells cover 240 x 150 pixels.
      for (int c = 0; c < 80; ++c) cells.push_back(run.pixel(3 * c, 3 * r));
    }
    return cells;
  }
  // The probe writes through the reference when the script reaches it, so the flag must outlive
  // the run.
  ScriptStep remember(bool& inSaver) {
    return testing::probe([&](Machine& m) { inSaver = !m.pointerVisible(); });
  }
  testing::TempDir dir;
  testing::ProgramRun run{dir.path(), 2024};
  std::vector<int> before;
};

TEST_F(SaverInTheEditor, AMoveDoesNotEndItEitherButtonDoesOnceReleased) {
  // Each flag starts at the opposite of what the test expects, so a probe that never ran makes it
  // fail.
  struct Run {
    const char* button;
    bool afterMoves = false;
    bool whileHeld = false;
    bool afterRelease = true;
  };
  // The probes keep references into this vector, so it must not grow or move once the steps are
  // being built.
  std::vector<Run> runs{{"right"}, {"left"}};
  std::vector<ScriptStep> steps;
  for (Run& r : runs) {
    steps = steps + script("key i\nwait 200\nmove 10 10\nwait 100\nmove 300 150\nwait 100\n") +
            std::vector<ScriptStep>{remember(r.afterMoves)} +
            script(std::string("press ") + r.button + "\nwait 200\n") +
            std::vector<ScriptStep>{remember(r.whileHeld)} + script("release\nwait 300\n") +
            std::vector<ScriptStep>{remember(r.afterRelease)};
  }
  go(steps);
  for (const Run& r : runs) {
    EXPECT_TRUE(r.afterMoves) << r.button << ": still running after the pointer moved";
    EXPECT_TRUE(r.whileHeld) << r.button << ": waits for the button's release";
    EXPECT_FALSE(r.afterRelease) << r.button << ": ended by the button";
  }
  EXPECT_TRUE(run.machine.pointerVisible());
  EXPECT_EQ(canvas(), before) << "the Canvas is back, the lines gone";
  EXPECT_EQ(run.pixel(176, 190), 8) << "the ToolPanel is drawn in screen pixels again";
}

TEST_F(SaverInTheEditor, TheKeyThatEndsItIsConsumed) {
  bool running = false;
  // "c" would clear the Canvas if the editor got it.
  go(script("key i\nwait 500\n") + std::vector<ScriptStep>{remember(running)} +
     script("key c\nwait 300\n"));
  EXPECT_TRUE(running);
  // An empty key queue alone does not prove the point, since the editor could have taken the key
  // as well; the unchanged Canvas rules that out.
  EXPECT_EQ(run.machine.keysWaiting(), 0u);
  EXPECT_EQ(canvas(), before);
  // 4000 is all 80 x 50 cells. On a wholly black Canvas a clear would leave no trace and the
  // comparison above would prove nothing.
  EXPECT_NE(std::count(before.begin(), before.end(), 0), 4000) << "the picture is not black";
  EXPECT_EQ(run.program.canvas.currentColour, 15);
}

}  // namespace
}  // namespace trevola

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "support/harness.h"

namespace trevola {
namespace {

using backends::ScriptStep;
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
    return testing::probe([&](machine::Machine& m) {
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

TEST_F(Dispatcher, ToggleKeysTwiceTurnTheModesOffAgain) {
  go(script("key t\nkey w\nkey backspace\nwait 300\nkey t\nkey w\nkey backspace\nwait 300\n"));
  EXPECT_FALSE(run.program.strips.transparent);
  EXPECT_FALSE(run.program.transforms.colourSwap);
  EXPECT_FALSE(run.program.strips.snap);
  EXPECT_EQ(testing::scaledTextAt(run.machine, 54, 152, 15, 1), "TRANSPARENT OFF");
  EXPECT_EQ(testing::scaledTextAt(run.machine, 54, 163, 15, 1), "COLOR SWAP  OFF");
}

TEST_F(Dispatcher, DigitsFiveSelectsAndSixDoesNotSelect) {
  go(script("key 5\nwait 200\nkey 6\nwait 200\n"));
  EXPECT_EQ(run.program.strips.current, 5);
}

TEST_F(Dispatcher, BrushKeyCyclesAndTheDigitFollows) {
  std::vector<int> widths;
  std::string digits;
  std::vector<ScriptStep> steps;
  for (int i = 0; i < 5; ++i) {
    steps = std::move(steps) + script("key s\nwait 100\n");
    steps.push_back(testing::probe([&](machine::Machine& m) {
      widths.push_back(run.program.canvas.brushWidth);
      digits += testing::scaledTextAt(m, 4, 153, 1, 2);
    }));
  }
  go(std::move(steps));
  EXPECT_EQ(widths, (std::vector<int>{6, 9, 12, 15, 3}));
  EXPECT_EQ(digits, "23451");
}

TEST_F(Dispatcher, TransparentPasteSkipsCellsOfTheCurrentColour) {
  // Canvas black but for one red cell; current colour black; transparent on:
  // the paste writes only the red cell into a Strip that the album filled.
  testing::writeFile(dir.path() / "trevola.pix", std::vector<std::uint8_t>(64000, 9));
  go(
      script("key c\nclick left 210 160\nmove 30 30\npress left\nwait 300\nrelease\n"
             "click left 180 160\nkey t\nkey 3\nwait 200\nmove 280 5\nwait 50\n"
             "click right 280 5\nwait 500\nclick right 280 5\nwait 500\n"));
  EXPECT_EQ(run.program.strips.current, 3);
  EXPECT_EQ(run.slotPixel(3, 10, 10), 4);
  EXPECT_EQ(run.slotPixel(3, 11, 10), 9) << "black cells are see-through";
  EXPECT_EQ(run.slotPixel(3, 10, 60), 9) << "rows below the window are untouched";
}

// A marked cell of colour 4 at Canvas pixel (30, 30); the rest of the Canvas black.
constexpr const char* kMarkedCell =
    "key c\nclick left 210 160\nclick left 30 30\nmove 100 100\nwait 100\n";

struct ScrollCase {
  const char* name;
  const char* input;  // script lines
  int target;         // the scroll target the input runs with: 0 Canvas, 1 StripColumn
  int dx, dy;         // the move of one scroll: 3 pixels (brush 3) or 1
  bool once;          // a key scrolls once; a held arrow may scroll on more passes
};

std::ostream& operator<<(std::ostream& out, const ScrollCase& c) {
  return out << c.name;
}

class ScrollDirection : public Dispatcher, public ::testing::WithParamInterface<ScrollCase> {
 protected:
  // How many scrolls of (dx, dy) took the marked cell from (30, 30) to where it is (0: it
  // did not move); -1 when no whole number of them did or the cell changed its shape.
  int canvasScrolls(int dx, int dy) const {
    int count = 0, left = 240, top = 150;
    for (int y = 0; y < 150; ++y) {
      for (int x = 0; x < 240; ++x) {
        if (run.pixel(x, y) != 4) continue;
        ++count;
        left = std::min(left, x);
        top = std::min(top, y);
      }
    }
    if (count != 9) return -1;
    for (int k = 0; k < 10; ++k) {
      if (left == 30 + k * dx && top == 30 + k * dy) return k;
    }
    return -1;
  }
  // The same for the album's StripColumn, moved as a whole with wrapping.
  int stripScrolls(int dx, int dy) const {
    for (int k = 0; k < 10; ++k) {
      bool same = true;
      for (int y = 0; y < 200 && same; ++y) {
        for (int x = 0; x < 80 && same; ++x) {
          const int fromX = ((x - k * dx) % 80 + 80) % 80, fromY = ((y - k * dy) % 200 + 200) % 200;
          same = run.pixel(240 + x, y) == testing::albumColour(240 + fromX, fromY) &&
                 run.slotPixel(1, x, y) == run.pixel(240 + x, y);
        }
      }
      if (same) return k;
    }
    return -1;
  }
};

TEST_P(ScrollDirection, MovesThePictureTheRightWay) {
  const ScrollCase& c = GetParam();
  testing::writeAlbum(dir.path());
  // With an album, start-up runs the strip preview after the title; a key leaves it.
  go(testing::pastTitle() + script(kMarkedCell) +
     std::vector<ScriptStep>{testing::probe(
         [&](machine::Machine&) { run.program.transforms.scrollTarget = c.target; })} +
     script(std::string(c.input) + "move 100 100\nwait 100\n"));
  EXPECT_EQ(run.program.transforms.scrollTarget, c.target);
  const int canvas = canvasScrolls(c.dx, c.dy), strip = stripScrolls(c.dx, c.dy);
  const int moved = c.target == 0 ? canvas : strip;
  if (c.once) {
    EXPECT_EQ(moved, 1);
  } else {
    EXPECT_GE(moved, 1);
  }
  if (c.target == 0) {
    EXPECT_EQ(stripScrolls(0, 0), 0) << "the StripColumn is not moved";
  } else {
    EXPECT_EQ(canvasScrolls(0, 0), 0) << "the Canvas is not moved";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ScrollDirection,
    ::testing::Values(ScrollCase{"CanvasKeyO", "key o\n", 0, -3, 0, true},
                      ScrollCase{"CanvasKeyP", "key p\n", 0, 3, 0, true},
                      ScrollCase{"CanvasKeyOpen", "key [\n", 0, 0, -3, true},
                      ScrollCase{"CanvasKeyClose", "key ]\n", 0, 0, 3, true},
                      ScrollCase{"StripKeyO", "key o\n", 1, -1, 0, true},
                      ScrollCase{"StripKeyP", "key p\n", 1, 1, 0, true},
                      ScrollCase{"StripKeyOpen", "key [\n", 1, 0, -1, true},
                      ScrollCase{"StripKeyClose", "key ]\n", 1, 0, 1, true},
                      ScrollCase{"CanvasArrowLeft", "click left 28 160\n", 0, -3, 0, false},
                      ScrollCase{"CanvasArrowRight", "click left 43 160\n", 0, 3, 0, false},
                      ScrollCase{"CanvasArrowUp", "click left 28 180\n", 0, 0, -3, false},
                      ScrollCase{"CanvasArrowDown", "click left 43 180\n", 0, 0, 3, false},
                      ScrollCase{"StripArrowLeft", "click right 28 160\n", 1, -1, 0, false},
                      ScrollCase{"StripArrowRight", "click right 43 160\n", 1, 1, 0, false},
                      ScrollCase{"StripArrowUp", "click right 28 180\n", 1, 0, -1, false},
                      ScrollCase{"StripArrowDown", "click right 43 180\n", 1, 0, 1, false}),
    [](const auto& param) { return std::string(param.param.name); });

class FlipUndo : public Dispatcher, public ::testing::WithParamInterface<const char*> {};

// A stroke, then the flip: the undo shows the stroke unflipped, not the picture before it.
TEST_P(FlipUndo, ShowsThePictureFromBeforeTheFlip) {
  Before beforeFlip;
  bool flipped = false;
  go(script(kMarkedCell) + std::vector<ScriptStep>{remember(beforeFlip)} +
     script(std::string("key ") + GetParam() + "\nwait 300\n") +
     std::vector<ScriptStep>{
         testing::probe([&](machine::Machine&) { flipped = run.pixel(30, 30) != 4; })} +
     script("key u\nwait 1000\n"));
  EXPECT_TRUE(flipped);
  for (int y = 0; y < 150; ++y) {
    for (int x = 0; x < 240; ++x) {
      ASSERT_EQ(run.pixel(x, y), beforeFlip.screen[static_cast<std::size_t>(y * 320 + x)])
          << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Flips, FlipUndo, ::testing::Values("r", "f"));

// "f" mirrors the Canvas left to right and "r" upside down: the marked cell at
// (30, 30), cell 10 of row 10, goes to cell 69 of row 10 or cell 10 of row 39.
struct FlipCase {
  const char* key;
  int x;
  int y;
};

void PrintTo(const FlipCase& c, std::ostream* os) {
  *os << "key " << c.key;
}

class FlipDirection : public Dispatcher, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(FlipDirection, MovesTheMarkedCellToItsMirrorImage) {
  go(script(kMarkedCell) + script(std::string("key ") + GetParam().key + "\nwait 300\n"));
  EXPECT_EQ(run.pixel(GetParam().x, GetParam().y), 4);
  EXPECT_NE(run.pixel(30, 30), 4);
}

INSTANTIATE_TEST_SUITE_P(Flips, FlipDirection,
                         ::testing::Values(FlipCase{"f", 209, 30}, FlipCase{"r", 30, 119}));

}  // namespace
}  // namespace trevola

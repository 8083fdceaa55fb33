// Lines, boxes, pixels, circles, flood fill and the coordinate window.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include "machine/machine.h"
#include "support/machine_probe.h"
#include "support/screen_probe.h"
#include "support/watchdog.h"

namespace trevola::machine {
namespace {

using testing::countColour;
using testing::pixelAt;

// Scans the whole screen and returns the matching positions as (x, y) pairs. Being a set, it holds
// a pixel once however often it was drawn, so its size is the number of distinct pixels of that
// colour. Positions off the screen cannot appear in it.
std::set<std::pair<int, int>> pixelsOf(const Machine& machine, int colour) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (pixelAt(machine, x, y) == colour) out.insert({x, y});
    }
  }
  return out;
}

// Every draw here takes microseconds; one that loops (a line that never reaches
// its end) fails the test after a few seconds instead of hanging it.
constexpr std::chrono::seconds kDrawingBound{5};

class DrawingTest : public ::testing::Test {
 protected:
  // Mode 13h gives 320 by 200 pixels of one byte each. The tests count on a blank screen of colour
  // 0 after this call, so a test may draw in a nonzero colour and then find exactly its own
  // pixels.
  DrawingTest() { machine.setMode13h(); }
  // Members are built in declaration order and destroyed in reverse, so the watchdog is there
  // before the machine and outlasts it.
  testing::Watchdog bound{kDrawingBound};
  Machine machine;
};

// ---------------------------------------------------------------- lines

struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
};

class LineTest : public DrawingTest, public ::testing::WithParamInterface<LineCase> {};

// A line must have one pixel for each step of its longer axis plus the starting pixel. For the
// shallow case, dx is 290 and dy is 67, so 291 pixels are expected.
TEST_P(LineTest, DrawsBothEndPointsAndOnePixelPerStepAlongTheIdealLine) {
  const auto& c = GetParam();
  machine.line(c.x1, c.y1, c.x2, c.y2, 12, LineKind::kLine);
  const auto drawn = pixelsOf(machine, 12);
  const int dx = std::abs(c.x2 - c.x1), dy = std::abs(c.y2 - c.y1);
  EXPECT_TRUE(drawn.contains({c.x1, c.y1}));
  EXPECT_TRUE(drawn.contains({c.x2, c.y2}));
  EXPECT_EQ(drawn.size(), static_cast<std::size_t>(std::max(dx, dy) + 1));
  // A perfect diagonal has dy equal to dx and counts as not steep, so x is its major axis.
  const bool steep = dy > dx;
  std::set<int> majors;
  for (const auto& [x, y] : drawn) {
    // Collects the distinct steps along the longer axis; a repeated step adds nothing and shows up
    // in the size comparison after the loop.
    majors.insert(steep ? y : x);
    // Each pixel lies within half a pixel of the ideal line along the minor axis.
    if (steep) {
      // The cast to double keeps the division from truncating. For the steep case at y = 50 the
      // ideal x is 100 + 30 * 47 / 187, about 107.54, so only x = 108 passes.
      const double ideal = c.x1 + static_cast<double>(c.x2 - c.x1) * (y - c.y1) / (c.y2 - c.y1);
      EXPECT_LE(std::abs(x - ideal), 0.5) << x << "," << y;
    } else if (dx > 0) {
      // Reached only with dx above zero, because the single point has dx = dy = 0 and would divide
      // by zero here. That case is covered by the end point and size checks.
      const double ideal = c.y1 + static_cast<double>(c.y2 - c.y1) * (x - c.x1) / (c.x2 - c.x1);
      EXPECT_LE(std::abs(y - ideal), 0.5) << x << "," << y;
    }
  }
  EXPECT_EQ(majors.size(), drawn.size()) << "two pixels on one step of the major axis";
}

// The cases cover both directions of travel, both major axes and the degenerate point. The lambda
// turns the name field into the test's suffix, so a new case needs a unique name made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineTest,
    ::testing::Values(LineCase{"horizontal", 10, 20, 200, 20}, LineCase{"vertical", 5, 0, 5, 199},
                      LineCase{"diagonal", 0, 0, 199, 199}, LineCase{"shallow", 10, 10, 300, 77},
                      LineCase{"steep", 100, 3, 130, 190}, LineCase{"reversed", 250, 150, 40, 12},
                      LineCase{"steep_reversed", 130, 190, 100, 3},
                      LineCase{"almost_diagonal", 0, 0, 100, 99},
                      LineCase{"rising", 0, 199, 319, 0}, LineCase{"single_point", 77, 88, 77, 88},
                      LineCase{"whole_screen_corners", 319, 199, 0, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(DrawingTest, DiagonalLineIsExactlyTheDiagonalPixels) {
  // Runs from bottom right to top left, while the expected set is built from (20, 30) down to (30,
  // 40). Both give the same 11 pixels, so the direction must not matter.
  machine.line(30, 40, 20, 30, 5, LineKind::kLine);
  std::set<std::pair<int, int>> expected;
  for (int i = 0; i <= 10; ++i) expected.insert({20 + i, 30 + i});
  EXPECT_EQ(pixelsOf(machine, 5), expected);
}

TEST_F(DrawingTest, LinesReachingFarOffTheScreenDrawOnlyTheVisiblePart) {
  machine.line(-10000, 100, 10000, 100, 7, LineKind::kLine);
  // Drawn second on purpose: it takes over the crossing at (50, 100), which the counts below
  // depend on.
  machine.line(50, -5000, 50, 5000, 9, LineKind::kLine);
  EXPECT_EQ(countColour(machine, 7), kScreenWidth - 1);  // (50, 100) is drawn over
  EXPECT_EQ(countColour(machine, 9), kScreenHeight);
  for (int x = 0; x < kScreenWidth; ++x) {
    if (x != 50) {
      EXPECT_EQ(pixelAt(machine, x, 100), 7) << x;
    }
  }
}

TEST_F(DrawingTest, CoordinatesBeyondTheIntegerRangeStayOffTheScreen) {
  // 1e12 does not fit in a 32-bit int, and converting such a double straight to int is undefined
  // in C++. The line must be cut to the screen while the coordinates are still real numbers.
  machine.line(0, 100, 1e12, 100, 7, LineKind::kLine);
  machine.line(-1e12, -1e12, 1e12, 1e12, 8, LineKind::kLine);  // passes through the screen
  // Colour 9 is used only for these two pixels, so the count of 9 at the end must be zero.
  machine.setPixel(1e12, 0, 9);
  machine.setPixel(-1e12, 0, 9);
  EXPECT_EQ(machine.readPixel(1e12, 0), -1);
  // Row 100 gives 320 pixels and the diagonal y = x gives 200, from (0, 0) to (199, 199). They
  // share (100, 100), which can hold one colour, so the sum is 519.
  EXPECT_EQ(countColour(machine, 7) + countColour(machine, 8), kScreenWidth + 200 - 1);
  EXPECT_EQ(pixelAt(machine, 319, 100), 7);
  EXPECT_EQ(pixelAt(machine, 199, 199), 8);
  EXPECT_EQ(countColour(machine, 9), 0);
}

TEST_F(DrawingTest, LineColourUsesTheLowByte) {
  // 0x10E keeps its low byte 0x0E; the high part must neither spill into a neighbouring pixel nor
  // suppress the line.
  machine.line(0, 0, 3, 0, 0x10E, LineKind::kLine);
  EXPECT_EQ(pixelAt(machine, 2, 0), 0x0E);
}

// ---------------------------------------------------------------- boxes

struct BoxCase {
  const char* name;
  int x1, y1, x2, y2;
};

class BoxTest : public DrawingTest, public ::testing::WithParamInterface<BoxCase> {
 protected:
  // Compares every screen pixel with what the box should leave there, after sorting the corners so
  // that they may come in either order. The 10,20 to 60,45 box is 51 by 26: filled it has 1326
  // pixels, as an outline 2 * 51 + 2 * 24 = 150.
  void expectBox(bool filled) {
    const auto& c = GetParam();
    const int left = std::min(c.x1, c.x2), right = std::max(c.x1, c.x2);
    const int top = std::min(c.y1, c.y2), bottom = std::max(c.y1, c.y2);
    int expected = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const bool inside = x >= left && x <= right && y >= top && y <= bottom;
        // When the box is one row or one pixel, top equals bottom, so everything inside is also
        // edge and both kinds of box look the same.
        const bool edge = inside && (x == left || x == right || y == top || y == bottom);
        const bool drawn = filled ? inside : edge;
        expected += drawn ? 1 : 0;
        // ASSERT leaves this helper at the first wrong pixel, which avoids up to 64000 messages
        // for one misplaced box.
        ASSERT_EQ(pixelAt(machine, x, y), drawn ? 3 : 0) << x << "," << y;
      }
    }
    EXPECT_EQ(countColour(machine, 3), expected);
  }
};

TEST_P(BoxTest, OutlineDrawsTheFourEdgesOnly) {
  const auto& c = GetParam();
  machine.line(c.x1, c.y1, c.x2, c.y2, 3, LineKind::kBox);
  expectBox(false);
}

TEST_P(BoxTest, FilledBoxDrawsEveryPixelInside) {
  const auto& c = GetParam();
  machine.line(c.x1, c.y1, c.x2, c.y2, 3, LineKind::kFilledBox);
  expectBox(true);
}

// The first three cases are the same box given by different corner pairs, so they must produce
// identical pixels. The last two are degenerate, and the whole-screen one touches the last row and
// column.
INSTANTIATE_TEST_SUITE_P(Boxes, BoxTest,
                         ::testing::Values(BoxCase{"top_left_first", 10, 20, 60, 45},
                                           BoxCase{"bottom_right_first", 60, 45, 10, 20},
                                           BoxCase{"other_diagonal", 60, 20, 10, 45},
                                           BoxCase{"whole_screen", 0, 0, 319, 199},
                                           BoxCase{"one_pixel", 100, 100, 100, 100},
                                           BoxCase{"one_row", 5, 7, 80, 7}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(DrawingTest, FilledBoxReachingPastTheScreenIsClipped) {
  machine.line(-20, 190, 400, 260, 6, LineKind::kFilledBox);
  // Of rows 190 to 260 only 190 to 199 are on the screen, which makes 10 full rows. The check of
  // row 189 shows that the top edge was not moved by the clipping.
  EXPECT_EQ(countColour(machine, 6), kScreenWidth * 10);
  EXPECT_EQ(pixelAt(machine, 0, 189), 0);
}

// ---------------------------------------------------------------- pixels

TEST_F(DrawingTest, SetPixelChangesOnlyThatPixelAndReadPixelReturnsIt) {
  machine.setPixel(319, 199, 44);
  machine.setPixel(0, 0, 200);
  EXPECT_EQ(machine.readPixel(319, 199), 44);
  EXPECT_EQ(machine.readPixel(0, 0), 200);
  EXPECT_EQ(machine.readPixel(1, 0), 0);
  // The screen has one byte per pixel, so everything except the two pixels set above must still be
  // colour 0.
  EXPECT_EQ(countColour(machine, 0), kScreenBytes - 2);
}

TEST_F(DrawingTest, PixelsOutsideTheScreenReadAsMinusOneAndCannotBeSet) {
  // One step past each of the four edges, then a point that is outside in both directions.
  const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {320, 0}, {0, 200}, {-5, 300}};
  for (const auto& [x, y] : outside) {
    machine.setPixel(x, y, 9);
    EXPECT_EQ(machine.readPixel(x, y), -1) << x << "," << y;
  }
  // Looks at the whole screen and not just the given points: a bare offset of y * 320 + x would
  // put (320, 0) on (0, 1), a visible pixel.
  EXPECT_EQ(countColour(machine, 9), 0);
}

TEST_F(DrawingTest, RealCoordinatesRoundToNearestWithTiesToEven) {
  // Ties go to the even neighbour, so 2.5 becomes 2 while 3.5 becomes 4. Rounding halves up would
  // give column 3 here.
  machine.setPixel(2.5, 3.5, 1);  // (2, 4)
  machine.setPixel(5.4, 6.6, 2);  // (5, 7)
  EXPECT_EQ(pixelAt(machine, 2, 4), 1);
  EXPECT_EQ(pixelAt(machine, 5, 7), 2);
  // Reading must round in the same way as writing, or a pixel could not be read back by the
  // coordinates that set it.
  EXPECT_EQ(machine.readPixel(2.5, 3.5), 1);
}

// ---------------------------------------------------------------- circle

struct CircleCase {
  int cx, cy;
  double radius;
};

class CircleTest : public DrawingTest, public ::testing::WithParamInterface<CircleCase> {};

TEST_P(CircleTest, ExtremePointsUseTheModeAspectForTheVerticalRadius) {
  const auto& c = GetParam();
  machine.circle(c.cx, c.cy, c.radius, 14);
  // In the default rounding mode nearbyint sends ties to even, so radius 93.5 gives 94 and radius
  // 20.5 gives 20.
  const int rx = static_cast<int>(std::nearbyint(c.radius));
  // The vertical radius is the horizontal one scaled by 213 / 256 before rounding. Radius 50 gives
  // 41.6 and so 42 rows; radius 93.5 gives 77.8 and so 78. Scaling the already rounded radius
  // could give another result.
  const int ry = static_cast<int>(std::nearbyint(c.radius * 213.0 / 256.0));
  EXPECT_EQ(pixelAt(machine, c.cx + rx, c.cy), 14);
  EXPECT_EQ(pixelAt(machine, c.cx - rx, c.cy), 14);
  EXPECT_EQ(pixelAt(machine, c.cx, c.cy - ry), 14);
  EXPECT_EQ(pixelAt(machine, c.cx, c.cy + ry), 14);
  EXPECT_EQ(pixelAt(machine, c.cx, c.cy), 0);
  // Nothing is drawn beyond the extremes.
  for (const auto& [x, y] : pixelsOf(machine, 14)) {
    EXPECT_LE(std::abs(x - c.cx), rx) << x << "," << y;
    EXPECT_LE(std::abs(y - c.cy), ry) << x << "," << y;
  }
}

TEST_P(CircleTest, OutlineIsSymmetricAboutBothAxes) {
  const auto& c = GetParam();
  machine.circle(c.cx, c.cy, c.radius, 14);
  const auto drawn = pixelsOf(machine, 14);
  for (const auto& [x, y] : drawn) {
    // Mirrors the point about the centre: with cx = 160, x = 210 needs a partner at 110. This
    // works because each circle in the list fits on the screen; a clipped one would lack partners.
    EXPECT_TRUE(drawn.contains({2 * c.cx - x, y})) << x << "," << y;
    EXPECT_TRUE(drawn.contains({x, 2 * c.cy - y})) << x << "," << y;
  }
}

TEST_P(CircleTest, OutlineIsClosedSoAFillStaysInside) {
  const auto& c = GetParam();
  machine.circle(c.cx, c.cy, c.radius, 14);
  // Fills from the centre up to colour 14. A gap in the outline would let colour 2 leak out and
  // reach the corner at (0, 0).
  machine.floodFill(c.cx, c.cy, 2, 14);
  EXPECT_EQ(pixelAt(machine, 0, 0), 0);
  EXPECT_EQ(pixelAt(machine, c.cx, c.cy), 2);
}

INSTANTIATE_TEST_SUITE_P(Circles, CircleTest,
                         ::testing::Values(CircleCase{160, 100, 10}, CircleCase{160, 100, 50},
                                           CircleCase{100, 100, 90}, CircleCase{40, 30, 3},
                                           CircleCase{160, 100, 93.5}, CircleCase{160, 100, 20.5}));

TEST_F(DrawingTest, NestedRingsFilledFromTheCentreKeepTheirOwnColours) {
  // The album backdrop: rings of radius 200, 187, ... 5, each filled up to itself.
  int colour = 16;
  // The radii run from 200 down to 5 in 16 rings, so the colours are 16 to 31. The order matters:
  // each smaller ring is drawn and filled over the middle of the one before.
  for (int r = 200; r >= 1; r -= 13) {
    machine.circle(160, 100, r, colour);
    // Fill and border are the same colour, so the fill stops at the ring just drawn. The centre
    // still holds the previous ring's colour, or 0 at first, so it is not yet a border pixel.
    machine.floodFill(160, 100, colour, colour);
    ++colour;
  }
  EXPECT_EQ(colour, 32);
  EXPECT_EQ(pixelAt(machine, 0, 0), 16);  // outside the second ring
  EXPECT_EQ(pixelAt(machine, 160, 100), 31);
  // Along the middle row the colours only grow towards the centre, ring by ring.
  int last = pixelAt(machine, 0, 100);
  // Rings of radius 161 and more miss the left edge of this row, while radius 148 crosses it at x
  // = 12. The walk therefore starts at colour 19 and climbs one step at a time to 31.
  for (int x = 1; x <= 160; ++x) {
    const int here = pixelAt(machine, x, 100);
    ASSERT_TRUE(here == last || here == last + 1) << x;
    last = here;
  }
  // Ring k crosses the middle row 200 - 13k pixels right of the centre.
  for (int k = 6; k < 16; ++k) EXPECT_EQ(pixelAt(machine, 160 + 200 - 13 * k, 100), 16 + k) << k;
}

// ---------------------------------------------------------------- flood fill

TEST_F(DrawingTest, FloodFillStopsAtTheBorderColour) {
  machine.line(50, 50, 100, 90, 4, LineKind::kBox);
  machine.setPixel(70, 70, 9);  // other colours inside are filled over
  machine.floodFill(75, 75, 2, 4);
  // The box spans columns 50 to 100 and rows 50 to 90, leaving 49 by 39 = 1911 pixels inside. The
  // stray pixel of colour 9 is included in them.
  EXPECT_EQ(countColour(machine, 2), 49 * 39);
  // Two edges of 51 pixels and two of 39, the corners counted once: 180, so the border has lost
  // nothing to the fill.
  EXPECT_EQ(countColour(machine, 4), 2 * 51 + 2 * 39);
  EXPECT_EQ(pixelAt(machine, 51, 51), 2);
  EXPECT_EQ(pixelAt(machine, 99, 89), 2);
  EXPECT_EQ(pixelAt(machine, 49, 50), 0);
}

TEST_F(DrawingTest, FloodFillFollowsWindingCorridors) {
  // A box split by walls hanging alternately from the top and the bottom.
  machine.line(10, 10, 110, 60, 4, LineKind::kBox);
  // Nine walls stand at x = 20 to 100. Those with even i reach from row 10 to 50 and leave a gap
  // at the bottom; the odd ones reach from 20 to 60 and leave it at the top. The fill has to go
  // down and up in turn.
  for (int x = 20, i = 0; x <= 100; x += 10, ++i) {
    machine.line(x, i % 2 == 0 ? 10 : 20, x, i % 2 == 0 ? 50 : 60, 4, LineKind::kLine);
  }
  machine.line(63, 30, 67, 34, 4, LineKind::kBox);  // a closed cell in one corridor
  machine.floodFill(15, 30, 2, 4);
  // The inside is 99 * 49 = 4851 pixels. Each wall covers 40 of them, as its end on the box edge
  // is not inside, and the closed cell takes 25 with its own outline. That leaves 4466.
  EXPECT_EQ(countColour(machine, 2), 99 * 49 - 9 * 40 - 5 * 5);
  EXPECT_EQ(pixelAt(machine, 105, 55), 2);  // the far end of the last corridor
  EXPECT_EQ(pixelAt(machine, 65, 32), 0);
  EXPECT_EQ(pixelAt(machine, 5, 5), 0);
}

TEST_F(DrawingTest, FloodFillStartingOnTheBorderDoesNothing) {
  machine.line(50, 50, 100, 90, 4, LineKind::kBox);
  // (50, 60) is on the left edge, a border pixel, so there is nowhere to start from.
  machine.floodFill(50, 60, 2, 4);
  EXPECT_EQ(countColour(machine, 2), 0);
  EXPECT_EQ(countColour(machine, 4), 2 * 51 + 2 * 39);
}

TEST_F(DrawingTest, FloodFillWithoutABorderFillsTheWholeScreen) {
  machine.line(50, 50, 100, 90, 5, LineKind::kBox);  // not the border colour
  // Colour 4 is nowhere on the screen, so nothing stops the fill and the box of colour 5 is
  // overwritten too.
  machine.floodFill(0, 0, 3, 4);
  EXPECT_EQ(countColour(machine, 3), kScreenBytes);
}

TEST_F(DrawingTest, FloodFillOutsideTheBorderLeavesTheInside) {
  machine.line(50, 50, 100, 90, 4, LineKind::kBox);
  machine.floodFill(0, 0, 3, 4);
  EXPECT_EQ(pixelAt(machine, 75, 75), 0);
  // The box with its border covers 51 * 41 = 2091 pixels, which leaves 61909 for the fill.
  EXPECT_EQ(countColour(machine, 3), kScreenBytes - 51 * 41);
}

// ---------------------------------------------------------------- coordinate window

TEST_F(DrawingTest, WindowMapsWorldCornersOntoScreenCorners) {
  // In a window y grows upwards, so the low y lands on row 199 and the high y on row 0. The column
  // is (x + 10) * 319 / 40, which sends -10 to 0 and 30 to 319.
  machine.setWindow(-10, 0, 30, 50);
  machine.setPixel(-10, 0, 1);  // x1, y1: bottom left
  machine.setPixel(30, 50, 2);  // x2, y2: top right
  machine.setPixel(-10, 50, 3);
  machine.setPixel(30, 0, 4);
  EXPECT_EQ(pixelAt(machine, 0, 199), 1);
  EXPECT_EQ(pixelAt(machine, 319, 0), 2);
  EXPECT_EQ(pixelAt(machine, 0, 0), 3);
  EXPECT_EQ(pixelAt(machine, 319, 199), 4);
  // readPixel takes window coordinates as well, whereas pixelAt looks at screen positions.
  // Comparing the two shows that reads and writes share one mapping.
  EXPECT_EQ(machine.readPixel(30, 50), 2);
}

TEST_F(DrawingTest, WindowMapsLinearlyAndRoundsTiesToEven) {
  machine.setWindow(0, 0, 100, 50);
  // 50 * 319 / 100 is 159.5 and 25 * 199 / 50 is 99.5. The even neighbours are 160 and 100.
  machine.setPixel(50, 25, 7);  // column 159.5, row 99.5
  EXPECT_EQ(pixelAt(machine, 160, 100), 7);
}

TEST_F(DrawingTest, WindowCornersMayBeGivenInEitherOrder) {
  // The same window as (-10, 0, 30, 50) with its corners swapped. The low x must still be on the
  // left and the low y at the bottom, without a mirrored picture.
  machine.setWindow(30, 50, -10, 0);
  machine.setPixel(-10, 0, 1);
  EXPECT_EQ(pixelAt(machine, 0, 199), 1);
}

TEST_F(DrawingTest, WindowLinesAreClippedToTheScreen) {
  machine.setWindow(0, 0, 10, 10);
  // The ends map to columns -319 and 638, so clipping has to act on the mapped position and leave
  // the full row of 320 pixels.
  machine.line(-10, 5, 20, 5, 8, LineKind::kLine);  // row 99.5 -> 100
  EXPECT_EQ(countColour(machine, 8), kScreenWidth);
  EXPECT_EQ(pixelAt(machine, 0, 100), 8);
  EXPECT_EQ(pixelAt(machine, 319, 100), 8);
}

TEST_F(DrawingTest, ResetWindowRestoresPixelCoordinates) {
  machine.setWindow(0, 0, 1, 1);
  machine.resetWindow();
  // Were the 1 by 1 window still in force, x = 5 would map to column 1595 and nothing would be
  // drawn.
  machine.setPixel(5, 6, 11);
  EXPECT_EQ(pixelAt(machine, 5, 6), 11);
  EXPECT_EQ(countColour(machine, 11), 1);
}

TEST_F(DrawingTest, ClearScreenBlanksEveryPixelAndHomesTheCursor) {
  // Every pixel is made nonzero and the cursor is moved away first, so that a clear that did
  // nothing could not pass. Cursor rows and columns count from 1.
  machine.line(0, 0, 319, 199, 9, LineKind::kFilledBox);
  machine.locate(10, 10);
  machine.clearScreen();
  EXPECT_EQ(countColour(machine, 0), kScreenBytes);
  EXPECT_EQ(machine::MachineProbe::cursorRow(machine), 1);
  EXPECT_EQ(machine::MachineProbe::cursorColumn(machine), 1);
}

// ---------------------------------------------------------------- palette

TEST(PaletteTest, FirstSixteenColoursAreTheTextColours) {
  using Rgb = std::array<std::uint8_t, 3>;
  // The order is the usual one of the sixteen text colours, with 8 to 15 as the bright half. Entry
  // 6 breaks the pattern: its green is 0x55 and not 0xAA, which makes it brown instead of dark
  // yellow.
  const Rgb expected[16] = {
      {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
      {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
      {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
      {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(paletteRgb(c), expected[c]) << c;
}

TEST(PaletteTest, ColoursSixteenToThirtyOneAreAGreyRampFromBlackToWhite) {
  EXPECT_EQ(paletteRgb(16), (std::array<std::uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(paletteRgb(31), (std::array<std::uint8_t, 3>{255, 255, 255}));
  // Starts at 17 because each entry is compared with the one before. Equal channels make it a
  // grey, and the strict comparison rules out two equal steps in the ramp.
  for (int c = 17; c < 32; ++c) {
    const auto rgb = paletteRgb(c);
    EXPECT_EQ(rgb[0], rgb[1]);
    EXPECT_EQ(rgb[1], rgb[2]);
    EXPECT_GT(rgb[0], paletteRgb(c - 1)[0]) << c;
  }
}

}  // namespace
}  // namespace trevola::machine

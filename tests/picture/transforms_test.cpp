// Flips, scrolls, clearing and the colour swap of the Canvas and the StripColumn.

#include "picture/transforms.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "picture/cell_pages.h"
#include "picture/picture_fixture.h"

namespace trevola::picture {
namespace {

using machine::LineKind;
using machine::Machine;
using testing::cellColour;
using testing::PictureFixture;
using testing::screenDifference;

// In C++ the remainder takes the sign of the dividend, so adding size and reducing again brings it
// into 0..size-1: wrap(-3, 240) goes from -3 to 237, and wrap(242, 240) from 2 through 242 back to
// 2. size must be above zero.
int wrap(int value, int size) {
  return ((value % size) + size) % size;
}

// Every test below starts from a painted picture, so that a moved, lost or recoloured cell shows
// up in the screen comparison.
class TransformFixture : public PictureFixture {
 protected:
  TransformFixture() {
    paintEverything();
    // Runs before each transform, so that the later holdsAlbum() checks test that the flip or
    // scroll gave up the album once kept in the scratch buffer.
    buffers.scratch.keepAlbum(machine);
  }
};

// ---------------------------------------------------------------- Canvas flips

struct FlipCase {
  // Becomes the end of the test's name, so googletest needs it unique among the cases and made of
  // letters, digits and underscores.
  const char* name;
  void (*flip)(Machine&, WorkBuffers&);
  // The cell whose colour cell (c, r) shows after one flip.
  std::pair<int, int> (*source)(int c, int r);
};

// Runs each flip through the same two tests; a new flip only needs another FlipCase.
class TransformFlipTest : public TransformFixture,
                          public ::testing::WithParamInterface<FlipCase> {};

// The expected screen is built backwards, by asking for each Canvas pixel which old pixel it now
// shows. Cells move whole and are not mirrored inside: after a left-to-right flip, pixel (3, 0) is
// the left edge of cell 1 and shows the left edge of cell 78, pixel 234, where a mirror of single
// pixels would give 236.
TEST_P(TransformFlipTest, OnceMovesCellsToMirrorPosition) {
  const auto before = screen();
  GetParam().flip(machine, buffers);
  const auto expected = mappedCanvas(before, [](int x, int y) {
    const auto [c, r] = GetParam().source(x / 3, y / 3);
    // The cell comes from the flip's own mapping, while the offset x % 3, y % 3 within the cell is
    // kept.
    return std::pair{3 * c + x % 3, 3 * r + y % 3};
  });
  EXPECT_EQ(screenDifference(screen(), expected), "");
  EXPECT_FALSE(buffers.scratch.holdsAlbum());
}

// A flip is its own inverse, since 49 - (49 - r) is r. The second flip also starts with a scratch
// buffer that no longer holds the album.
TEST_P(TransformFlipTest, TwiceRestores) {
  const auto before = screen();
  GetParam().flip(machine, buffers);
  GetParam().flip(machine, buffers);
  EXPECT_EQ(screenDifference(screen(), before), "");
}

INSTANTIATE_TEST_SUITE_P(TransformFlips, TransformFlipTest,
                         ::testing::Values(FlipCase{"UpsideDown", flipCanvasUpsideDown,
                                                    [](int c, int r) {
                                                      // 150 pixel rows make 50 rows of cells, 0 to 49, so
                                                      // row 0 trades places with row 49.
                                                      return std::pair{c, 49 - r};
                                                    }},
                                           FlipCase{"LeftToRight", flipCanvasLeftToRight,
                                                    [](int c, int r) {
                                                      // 240 pixels across make 80 columns of cells, 0 to
                                                      // 79, so columns 39 and 40 trade places in the
                                                      // middle.
                                                      return std::pair{79 - c, r};
                                                    }}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// -------------------------------------------------------------- Canvas scrolls

const char* directionName(Scroll direction) {
  switch (direction) {
    case Scroll::kLeft:
      return "Left";
    case Scroll::kRight:
      return "Right";
    case Scroll::kUp:
      return "Up";
    case Scroll::kDown:
      return "Down";
  }
  // Reached only by a value that is none of the four directions; googletest does not accept a
  // question mark in a parameter name.
  return "?";
}

// The old pixel that pixel (x, y) of an area width x height shows after one
// scroll by `distance`, wrapping around.
std::pair<int, int> scrolledSource(Scroll direction, int distance, int x, int y, int width,
                                   int height) {
  // The signs look reversed because the result is where a pixel comes from, not where it goes.
  // After a scroll left by 3 on a width of 240, x = 0 shows old x = 3 and x = 238 shows old x = 1;
  // after a scroll right by 3, x = 0 shows old x = 237.
  switch (direction) {
    case Scroll::kLeft:
      return {wrap(x + distance, width), y};
    case Scroll::kRight:
      return {wrap(x - distance, width), y};
    case Scroll::kUp:
      return {x, wrap(y + distance, height)};
    case Scroll::kDown:
      return {x, wrap(y - distance, height)};
  }
  return {x, y};
}

using ScrollCase = std::tuple<Scroll, int>;

class TransformCanvasScrollTest : public TransformFixture,
                                  public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(TransformCanvasScrollTest, MovesByBrushWidthWrappingAround) {
  const auto [direction, width] = GetParam();
  const auto before = screen();
  scrollCanvas(machine, buffers, direction, width);
  // The lambda captures structured bindings by name, which needs C++20.
  const auto expected = mappedCanvas(before, [direction, width](int x, int y) {
    return scrolledSource(direction, width, x, y, 240, 150);
  });
  EXPECT_EQ(screenDifference(screen(), expected), "");
  EXPECT_FALSE(buffers.scratch.holdsAlbum());
}

// Combine pairs each direction with each width, eight tests named like Left3 or Down15. Both
// widths are whole cells, one and five, so the picture stays on the cell grid.
INSTANTIATE_TEST_SUITE_P(TransformDirectionsAndWidths, TransformCanvasScrollTest,
                         ::testing::Combine(::testing::Values(Scroll::kLeft, Scroll::kRight,
                                                              Scroll::kUp, Scroll::kDown),
                                            ::testing::Values(3, 15)),
                         [](const auto& tp) {
                           return std::string(directionName(std::get<0>(tp.param))) +
                                  std::to_string(std::get<1>(tp.param));
                         });

// For a full turn, width times times must be a multiple of the Canvas's length along the
// direction: 240 across, 150 up and down.
struct RepeatCase {
  Scroll direction;
  int width;
  int times;
};

class TransformCanvasRepeatTest : public TransformFixture,
                                  public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(TransformCanvasRepeatTest, FullTurnRestores) {
  const auto& p = GetParam();
  const auto before = screen();
  for (int i = 0; i < p.times; ++i) {
    scrollCanvas(machine, buffers, p.direction, p.width);
    // Without this check a scroll that does nothing would pass, as the screen would equal the old
    // one at the end too.
    if (i == 0) {
      ASSERT_NE(screenDifference(screen(), before), "");
    }
  }
  EXPECT_EQ(screenDifference(screen(), before), "");
}

// The products are 15 x 16 and 3 x 80, both 240, for the horizontal cases, and 3 x 50 and 15 x 10,
// both 150, for the vertical ones.
INSTANTIATE_TEST_SUITE_P(
    TransformRepeats, TransformCanvasRepeatTest,
    ::testing::Values(RepeatCase{Scroll::kLeft, 15, 16}, RepeatCase{Scroll::kRight, 15, 16},
                      RepeatCase{Scroll::kLeft, 3, 80}, RepeatCase{Scroll::kRight, 3, 80},
                      RepeatCase{Scroll::kUp, 3, 50}, RepeatCase{Scroll::kDown, 3, 50},
                      RepeatCase{Scroll::kDown, 15, 10}),
    [](const auto& tp) {
      return std::string(directionName(tp.param.direction)) + std::to_string(tp.param.width) + "x" +
             std::to_string(tp.param.times);
    });

// --------------------------------------------------------- StripColumn scrolls

class TransformStripScrollTest : public TransformFixture,
                                 public ::testing::WithParamInterface<Scroll> {};

TEST_P(TransformStripScrollTest, MovesOnePixelAndStoresIt) {
  const Scroll direction = GetParam();
  const auto before = screen();
  // Drawn after the screen was saved, so the expected picture has no frame and one left behind, or
  // scrolled along, fails the comparison.
  drawHighlightFrame();  // the restore at the start removes it
  scrollStrip(machine, strips, buffers, direction);
  // Here x and y count within the strip, and the distance is a single pixel instead of a brush
  // width.
  const auto expected = mappedStrip(before, [direction](int x, int y) {
    return scrolledSource(direction, 1, x, y, kStripWidth, kStripHeight);
  });
  EXPECT_EQ(screenDifference(screen(), expected), "");
  // The scroll must reach the stored strip as well as the screen, so slot 1 has to match the
  // column as it now stands.
  EXPECT_EQ(slotPixels(1), columnPixels());
  EXPECT_FALSE(buffers.scratch.holdsAlbum());
}

TEST_P(TransformStripScrollTest, FullTurnRestores) {
  const Scroll direction = GetParam();
  // One call moves one pixel, so a full turn takes 80 calls across and 200 up or down. Should
  // kStripWidth or kStripHeight change, these counts must follow.
  const int times = direction == Scroll::kLeft || direction == Scroll::kRight ? 80 : 200;
  const auto before = screen();
  for (int i = 0; i < times; ++i) scrollStrip(machine, strips, buffers, direction);
  EXPECT_EQ(screenDifference(screen(), before), "");
  EXPECT_EQ(slotPixels(1), columnPixels());
}

INSTANTIATE_TEST_SUITE_P(TransformDirections, TransformStripScrollTest,
                         ::testing::Values(Scroll::kLeft, Scroll::kRight, Scroll::kUp,
                                           Scroll::kDown),
                         [](const auto& tp) { return std::string(directionName(tp.param)); });

// --------------------------------------------------------------- clear, swap

class TransformCanvasTest : public TransformFixture {
 protected:
  // The screen with every Canvas cell whose top-left pixel is oldColour in newColour.
  static testing::Screen withCells(const testing::Screen& from, int oldColour, int newColour) {
    // Colours are tested in from and written to out, so a corner already recoloured cannot change
    // the decision for the rest of its cell.
    testing::Screen out = from;
    for (int y = 0; y < 150; ++y) {
      for (int x = 0; x < 240; ++x) {
        // Rounds both coordinates down to the cell's corner, with 320 pixels to a screen row: (32,
        // 61) belongs to the corner (30, 60), index 60 * 320 + 30 = 19230.
        const auto topLeft = static_cast<std::size_t>((y - y % 3) * 320 + (x - x % 3));
        if (from[topLeft] == oldColour)
          out[static_cast<std::size_t>(y * 320 + x)] = static_cast<std::uint8_t>(newColour);
      }
    }
    return out;
  }
};

TEST_F(TransformCanvasTest, ClearBlacksOutCanvasOnly) {
  const auto before = screen();
  clearCanvas(machine);
  // Starting from a copy of the old screen means that everything outside the 240 x 150 area must
  // be unchanged.
  auto black = before;
  for (int y = 0; y < 150; ++y) {
    for (int x = 0; x < 240; ++x) black[static_cast<std::size_t>(y * 320 + x)] = 0;
  }
  EXPECT_EQ(screenDifference(screen(), black), "");
}

TEST_F(TransformCanvasTest, SwapRepaintsWholeCellsWhoseTopLeftHasOldColour) {
  // Taken from a painted cell, so the swap has at least one ordinary cell to find.
  const int oldColour = cellColour(5, 5);
  // A cell whose top-left is the old colour but whose other pixels are not,
  // and one whose other pixels are the old colour but whose top-left is not.
  machine.line(3 * 10, 3 * 20, 3 * 10 + 2, 3 * 20 + 2, 230, LineKind::kFilledBox);
  // Has to follow the filled box, which covers the corner too and would paint over this pixel.
  machine.setPixel(3 * 10, 3 * 20, oldColour);
  machine.line(3 * 11, 3 * 20, 3 * 11 + 2, 3 * 20 + 2, oldColour, LineKind::kFilledBox);
  machine.setPixel(3 * 11, 3 * 20, 231);
  // The old colour outside the Canvas stays.
  machine.line(0, 150, 20, 160, oldColour, LineKind::kFilledBox);
  // Column 240 is the first to the right of the Canvas and row 150 the first below it, so a swap
  // that runs one cell too far recolours part of these boxes.
  machine.line(240, 0, 260, 10, oldColour, LineKind::kFilledBox);
  // Saved only after all the special cells and boxes are drawn, since the expected screen is
  // derived from it.
  const auto before = screen();

  colourSwap(machine, oldColour, 12);
  EXPECT_EQ(screenDifference(screen(), withCells(before, oldColour, 12)), "");
  // These two pixels are checked directly as well, so the rule for the mixed cells does not rest
  // on withCells alone.
  EXPECT_EQ(pixel(3 * 10 + 2, 3 * 20 + 2), 12);
  EXPECT_EQ(pixel(3 * 11 + 1, 3 * 20 + 1), oldColour);
}

TEST_F(TransformCanvasTest, SwapChangesNothingForSameOrAbsentColour) {
  const auto before = screen();
  // Old and new colour are equal here, so even the matching cells must come out as they were.
  colourSwap(machine, cellColour(5, 5), cellColour(5, 5));
  EXPECT_EQ(screenDifference(screen(), before), "");
  colourSwap(machine, 240, 12);  // no cell has colour 240
  EXPECT_EQ(screenDifference(screen(), before), "");
}

}  // namespace
}  // namespace trevola::picture

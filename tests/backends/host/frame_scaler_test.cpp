// The software presentation: which parts of a frame changed, and scaling them
// into the window with the sampling that the pointer mapping uses.

#include "backends/host/frame_scaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace trevola::backends {
namespace {

using Pixels = std::vector<std::uint32_t>;

// Each screen pixel a colour of its own: its offset.
Pixels numberedFrame() {
  Pixels frame(machine::kScreenBytes);
  // The stored value is the offset plus one, so no pixel is 0 and a test that writes 0 through
  // setPixel is sure to make a change.
  for (int i = 0; i < machine::kScreenBytes; ++i) frame[static_cast<std::size_t>(i)] = i + 1;
  return frame;
}

void setPixel(Pixels& frame, int x, int y, std::uint32_t value) {
  frame[static_cast<std::size_t>(y * machine::kScreenWidth + x)] = value;
}

// Argument-dependent lookup from inside gtest does not reach this unnamed namespace, so the tests
// compare with EXPECT_TRUE(a == b) instead of EXPECT_EQ.
bool operator==(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST(ChangedAreasTest, EqualFramesHaveNone) {
  const Pixels frame = numberedFrame();
  EXPECT_TRUE(changedAreas(frame, frame).empty());
}

TEST(ChangedAreasTest, OneRectangleABandOverItsChangedColumns) {
  const Pixels before = numberedFrame();
  Pixels after = before;
  setPixel(after, 5, 0, 0);
  setPixel(after, 17, 7, 0);     // same band as (5, 0)
  setPixel(after, 319, 199, 0);  // the last band, 200 = 25 x 8 rows
  setPixel(after, 100, 64, 0);
  const auto areas = changedAreas(before, after);
  ASSERT_EQ(areas.size(), 3u);
  // Rows 0 and 7 share the band of rows 0 to 7, and columns 5 to 17 span 13, unchanged ones
  // between included. Row 199 falls in band 199 / 8 = 24, which starts at row 192.
  EXPECT_TRUE(areas[0] == (Rect{5, 0, 13, 8}));
  EXPECT_TRUE(areas[1] == (Rect{100, 64, 1, 8}));
  EXPECT_TRUE(areas[2] == (Rect{319, 192, 1, 8}));
}

// Draws the whole frame into a window of the given size and checks every
// window pixel against the pointer mapping's screen pixel.
struct WindowCase {
  int width, height;
};

class FrameScaleTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(FrameScaleTest, EveryWindowPixelShowsTheScreenPixelThePointerMapsTo) {
  const auto [width, height] = GetParam();
  const Pixels frame = numberedFrame();
  Pixels window(static_cast<std::size_t>(width * height), 0xDEAD);
  const WindowPicture picture{window.data(), width, height, width};
  const Rect shown = letterbox(width, height);
  // The first rectangle places the whole picture, the second limits what is drawn; passing the
  // same one twice draws everything.
  scaleInto(frame, shown, shown, picture);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool inside =
          x >= shown.x && x < shown.x + shown.width && y >= shown.y && y < shown.y + shown.height;
      const std::uint32_t got = window[static_cast<std::size_t>(y * width + x)];
      if (!inside) {
        ASSERT_EQ(got, 0xDEADu) << x << "," << y;  // the bars are not drawn on
        continue;
      }
      const ScreenPoint p = screenPixelAt(shown, x, y);
      // This undoes the numbering of numberedFrame: screen pixel (5, 0) must show as 6. ASSERT
      // ends the case at the first wrong pixel, which avoids a message for each one.
      ASSERT_EQ(got, static_cast<std::uint32_t>(p.y * machine::kScreenWidth + p.x + 1))
          << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FrameScaleTest,
                         ::testing::Values(WindowCase{320, 240}, WindowCase{960, 720},
                                           WindowCase{1001, 700}, WindowCase{700, 1001},
                                           WindowCase{333, 251}));

TEST(ScaleIntoTest, ChangedAreasRedrawnAloneGiveTheWholeNewPicture) {
  constexpr int kWidth = 1366, kHeight = 768;  // neither a whole multiple nor 4:3
  const Rect shown = letterbox(kWidth, kHeight);
  const Pixels before = numberedFrame();
  Pixels after = before;
  for (int x = 30; x < 60; ++x) setPixel(after, x, 41, 7);
  setPixel(after, 0, 0, 9);
  setPixel(after, 319, 199, 9);
  Pixels patched(static_cast<std::size_t>(kWidth * kHeight), 0);
  Pixels whole = patched;
  scaleInto(before, shown, shown, {patched.data(), kWidth, kHeight, kWidth});
  // Only the changed bands are redrawn over the old picture. The scale is not a whole number, so
  // windowArea has to cover each window pixel that samples a changed screen pixel; rounding
  // inwards would leave old colours at the edges and the final comparison would fail.
  for (const Rect& area : changedAreas(before, after)) {
    scaleInto(after, shown, windowArea(shown, area), {patched.data(), kWidth, kHeight, kWidth});
  }
  scaleInto(after, shown, shown, {whole.data(), kWidth, kHeight, kWidth});
  EXPECT_EQ(patched, whole);
}

TEST(ScaleIntoTest, AnAreaReachingPastThePictureIsClipped) {
  constexpr int kWidth = 64, kHeight = 48;
  const Pixels frame = numberedFrame();
  // The 16 extra pixels catch writes past the end. The area below reaches 10 pixels beyond each
  // side, so without clipping the last row would run on to x = 73 and overwrite 10 of them.
  Pixels window(static_cast<std::size_t>(kWidth * kHeight) + 16, 0);
  const Rect shown = letterbox(kWidth, kHeight);
  scaleInto(frame, shown, {-10, -10, kWidth + 20, kHeight + 20},
            {window.data(), kWidth, kHeight, kWidth});
  for (std::size_t i = static_cast<std::size_t>(kWidth * kHeight); i < window.size(); ++i) {
    EXPECT_EQ(window[i], 0u);
  }
}

}  // namespace
}  // namespace trevola::backends

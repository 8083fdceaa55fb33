// Where the screen goes in the window: the 4:3 letterbox, window pixels back to
// screen pixels, and the window's first size.

#include "backends/host/window_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>

namespace trevola::backends {
namespace {

// x, y, width, height: comparable and printable.
std::tuple<int, int, int, int> fields(const Rect& r) {
  return {r.x, r.y, r.width, r.height};
}

// ---------------------------------------------------------------- letterbox

TEST(LetterboxTest, FillsOneSideAndCentresAlongTheOther) {
  struct Case {
    int width, height;
    Rect shown;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},        // exactly 4:3
      {1280, 960, {0, 0, 1280, 960}},      // exactly 4:3
      {1920, 1080, {240, 0, 1440, 1080}},  // wider: bars left and right
      {1366, 768, {171, 0, 1024, 768}},    // wider
      {1001, 600, {100, 0, 800, 600}},     // odd bar total: the right bar is the larger
      {800, 1000, {0, 200, 800, 600}},     // taller: bars above and below
      {321, 400, {0, 79, 321, 241}},       // 321 * 3 / 4 = 240.75 rounds up
      {322, 240, {1, 0, 320, 240}},        // one pixel too wide
      {1, 1, {0, 0, 1, 1}},                // tiny
      {5, 1, {2, 0, 1, 1}},                // tiny and wide
      {1, 5, {0, 2, 1, 1}},                // tiny and tall
      {0, 0, {0, 0, 0, 0}},                // minimised
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fields(letterbox(c.width, c.height)), fields(c.shown))
        << c.width << " x " << c.height;
  }
}

TEST(LetterboxTest, StaysInsideTheWindowNearestToFourByThree) {
  for (int width = 1; width <= 2000; width += 7) {
    for (int height = 1; height <= 1500; height += 11) {
      const Rect r = letterbox(width, height);
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
      ASSERT_GE(r.x, 0);
      ASSERT_GE(r.y, 0);
      ASSERT_LE(r.x + r.width, width);
      ASSERT_LE(r.y + r.height, height);
      // One side fills the window, and the bars on either side of the other
      // differ by at most a pixel.
      ASSERT_TRUE(r.width == width || r.height == height);
      ASSERT_LE(std::abs((width - r.x - r.width) - r.x), 1);
      ASSERT_LE(std::abs((height - r.y - r.height) - r.y), 1);
      // The other side is the filled side's 4:3 partner, rounded to nearest.
      if (r.width == width) {
        ASSERT_LE(std::abs(4 * r.height - 3 * width), 2) << r.height;
      } else {
        ASSERT_LE(std::abs(3 * r.width - 4 * height), 1) << r.width;
      }
    }
  }
}

// ---------------------------------------------------------------- window to screen

TEST(ScreenPixelAtTest, CornersCentreAndBarsOfAWideWindow) {
  const Rect shown = letterbox(1920, 1080);  // {240, 0, 1440 x 1080}: 4.5 x 5.4 per pixel
  struct Case {
    int x, y, screenX, screenY;
  };
  const Case cases[] = {
      {240, 0, 0, 0},          // top-left of the picture
      {1679, 0, 319, 0},       // top-right
      {240, 1079, 0, 199},     // bottom-left
      {1679, 1079, 319, 199},  // bottom-right
      {960, 540, 160, 100},    // centre
      {243, 4, 0, 0},          // the last window pixel whose centre is in the first
      {244, 5, 1, 1},          // centre 4.5 and 5.5 pixels in: the second
      {0, 540, 0, 100},        // left bar
      {239, 540, 0, 100},      // last column of the left bar
      {1680, 540, 319, 100},   // first column of the right bar
      {1919, 540, 319, 100},   // right bar
      {-50, -50, 0, 0},        // outside the window (the mouse is grabbed)
      {5000, 5000, 319, 199},
  };
  for (const Case& c : cases) {
    const ScreenPoint p = screenPixelAt(shown, c.x, c.y);
    EXPECT_EQ(p.x, c.screenX) << "window " << c.x << ", " << c.y;
    EXPECT_EQ(p.y, c.screenY) << "window " << c.x << ", " << c.y;
  }
}

TEST(ScreenPixelAtTest, BarsAboveAndBelowClampToTheTopAndBottomRows) {
  const Rect shown = letterbox(800, 1000);  // {0, 200, 800 x 600}
  struct Case {
    int x, y, screenX, screenY;
  };
  const Case cases[] = {
      {0, 0, 0, 0},         {799, 199, 319, 0},   {400, 200, 160, 0},
      {400, 799, 160, 199}, {400, 800, 160, 199}, {400, 999, 160, 199},
  };
  for (const Case& c : cases) {
    const ScreenPoint p = screenPixelAt(shown, c.x, c.y);
    EXPECT_EQ(p.x, c.screenX) << "window " << c.x << ", " << c.y;
    EXPECT_EQ(p.y, c.screenY) << "window " << c.x << ", " << c.y;
  }
}

TEST(ScreenPixelAtTest, AWholeMultipleGivesEachScreenColumnTheSameWidth) {
  const Rect shown = letterbox(960, 720);  // 3 window pixels per column, 3.6 per row
  for (int x = 0; x < 960; ++x) ASSERT_EQ(screenPixelAt(shown, x, 0).x, x / 3) << x;
  for (int y = 0; y < 720; ++y) {
    const int row = screenPixelAt(shown, 0, y).y;
    // Nearest to the window pixel's centre: rows are 3 or 4 window pixels tall.
    ASSERT_EQ(row, (2 * y + 1) * 200 / 1440) << y;
  }
}

TEST(ScreenPixelAtTest, EveryScreenPixelIsReachedInOrderAtAnyWindowSize) {
  const int sizes[][2] = {{320, 240},   {333, 250},  {640, 480}, {1024, 768},
                          {1920, 1080}, {1366, 768}, {700, 2000}};
  for (const auto& size : sizes) {
    const Rect shown = letterbox(size[0], size[1]);
    SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
    int expectX = 0;
    for (int x = -3; x < size[0] + 3; ++x) {
      const int sx = screenPixelAt(shown, x, shown.y).x;
      ASSERT_TRUE(sx == expectX || sx == expectX + 1) << "window x " << x;
      expectX = sx;
    }
    EXPECT_EQ(expectX, machine::kScreenWidth - 1);
    int expectY = 0;
    for (int y = -3; y < size[1] + 3; ++y) {
      const int sy = screenPixelAt(shown, shown.x, y).y;
      ASSERT_TRUE(sy == expectY || sy == expectY + 1) << "window y " << y;
      expectY = sy;
    }
    EXPECT_EQ(expectY, machine::kScreenHeight - 1);
  }
}

TEST(ScreenPixelAtTest, AnEmptyPictureGivesTheTopLeftPixel) {
  const ScreenPoint p = screenPixelAt(letterbox(0, 0), 10, 10);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
}

// ---------------------------------------------------------------- first window size

TEST(DefaultWindowSizeTest, AWholeMultipleOnCommonDesktops) {
  struct Case {
    int desktopWidth, desktopHeight, width, height;
  };
  const Case cases[] = {
      {1280, 800, 960, 720},  // the smallest desktop with room for three times
      {1280, 1024, 960, 720},   {1920, 1080, 1280, 960},  // four times
      {1920, 1200, 1280, 960},                            // room 1728 x 1080: the height limits
      {2560, 1440, 1600, 1200},                           // five times
      {3840, 2160, 2560, 1920},                           // eight times
      {1080, 1920, 960, 720},                             // portrait: the width limits
  };
  for (const Case& c : cases) {
    const Rect size = defaultWindowSize(c.desktopWidth, c.desktopHeight);
    EXPECT_EQ(size.width, c.width) << c.desktopWidth << " x " << c.desktopHeight;
    EXPECT_EQ(size.height, c.height) << c.desktopWidth << " x " << c.desktopHeight;
  }
}

TEST(DefaultWindowSizeTest, TheLargestFourByThreeOnASmallDesktop) {
  struct Case {
    int desktopWidth, desktopHeight, width, height;
  };
  const Case cases[] = {
      {1024, 768, 921, 691},  // room 921 x 691
      {800, 600, 720, 540},  {640, 480, 576, 432},
      {1280, 720, 864, 648},  // wide but too short for 720 rows
      {320, 200, 240, 180},
  };
  for (const Case& c : cases) {
    const Rect size = defaultWindowSize(c.desktopWidth, c.desktopHeight);
    EXPECT_EQ(size.width, c.width) << c.desktopWidth << " x " << c.desktopHeight;
    EXPECT_EQ(size.height, c.height) << c.desktopWidth << " x " << c.desktopHeight;
  }
}

TEST(DefaultWindowSizeTest, FitsTheDesktopWithRoomForFrameAndPanels) {
  for (int desktopWidth = 300; desktopWidth <= 4000; desktopWidth += 37) {
    for (int desktopHeight = 200; desktopHeight <= 3000; desktopHeight += 29) {
      SCOPED_TRACE(std::to_string(desktopWidth) + " x " + std::to_string(desktopHeight));
      const Rect size = defaultWindowSize(desktopWidth, desktopHeight);
      const int roomWidth = desktopWidth * 9 / 10, roomHeight = desktopHeight * 9 / 10;
      ASSERT_LE(size.width, roomWidth);
      ASSERT_LE(size.height, roomHeight);
      ASSERT_EQ(size.x, 0);
      ASSERT_EQ(size.y, 0);
      if (roomWidth >= 960 && roomHeight >= 720) {
        // A whole multiple of 320 x 240, the largest that fits.
        ASSERT_EQ(size.width % kShownWidth, 0) << size.width;
        ASSERT_EQ(size.width / kShownWidth * kShownHeight, size.height);
        ASSERT_GE(size.width, 960);
        ASSERT_TRUE(size.width + kShownWidth > roomWidth ||
                    size.height + kShownHeight > roomHeight);
      } else {
        // As large as the room allows.
        ASSERT_TRUE(size.width == roomWidth || size.height == roomHeight);
      }
    }
  }
}

}  // namespace
}  // namespace trevola::backends

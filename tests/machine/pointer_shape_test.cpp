// The arrow pointer and its overlay on the presented picture.

#include "machine/pointer_shape.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace trevola::machine {
namespace {

constexpr std::uint8_t kScreenColour = 7;
constexpr std::uint8_t kOutline = 1;
constexpr std::uint8_t kFill = 2;

// A screen-sized picture with the arrow laid over it at (x, y). The picture
// sits between guard rows that must stay untouched.
struct Overlaid {
  static constexpr int kGuard = 4 * kScreenWidth;
  std::vector<std::uint8_t> memory;

  Overlaid(int x, int y) : memory(kGuard + kScreenBytes + kGuard, kScreenColour) {
    pointer::overlay(picture(), kScreenWidth, kScreenHeight, x, y, kOutline, kFill);
  }
  std::span<std::uint8_t> picture() {
    return std::span<std::uint8_t>(memory).subspan(kGuard, kScreenBytes);
  }
  int at(int x, int y) const {
    return memory[static_cast<std::size_t>(kGuard + y * kScreenWidth + x)];
  }
  bool guardsUntouched() const {
    for (int i = 0; i < kGuard; ++i) {
      if (memory[static_cast<std::size_t>(i)] != kScreenColour) return false;
      if (memory[memory.size() - 1 - static_cast<std::size_t>(i)] != kScreenColour) return false;
    }
    return true;
  }
};

// What the arrow leaves at a pixel of the shape.
int expected(int column, int row) {
  if (pointer::isOutline(column, row)) return kOutline;
  if (pointer::isFill(column, row)) return kFill;
  return kScreenColour;
}

TEST(PointerShapeTest, TheHotSpotIsTheTipAndTheFillIsEnclosedByTheOutline) {
  EXPECT_TRUE(pointer::isOutline(0, 0));
  for (int column = 1; column < pointer::kWidth; ++column) {
    EXPECT_FALSE(pointer::isOutline(column, 0) || pointer::isFill(column, 0)) << column;
  }
  int fill = 0;
  for (int row = 0; row < pointer::kHeight; ++row) {
    for (int column = 0; column < pointer::kWidth; ++column) {
      if (!pointer::isFill(column, row)) continue;
      ++fill;
      // The screen never touches the fill: each neighbour is fill or outline.
      const int around[][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
      for (const auto& d : around) {
        const int c = column + d[0], r = row + d[1];
        ASSERT_TRUE(c >= 0 && c < pointer::kWidth && r >= 0 && r < pointer::kHeight);
        EXPECT_TRUE(pointer::isOutline(c, r) || pointer::isFill(c, r))
            << "fill at " << column << ", " << row << " touches " << c << ", " << r;
      }
    }
  }
  EXPECT_GT(fill, 30);
}

TEST(PointerShapeTest, DrawsOutlineAndFillAtThePositionAndLeavesTheRest) {
  const int x = 100, y = 50;
  Overlaid o(x, y);
  EXPECT_EQ(o.at(x, y), kOutline);  // the hot spot
  int changed = 0;
  for (int sy = 0; sy < kScreenHeight; ++sy) {
    for (int sx = 0; sx < kScreenWidth; ++sx) {
      const int column = sx - x, row = sy - y;
      const bool inShape =
          column >= 0 && column < pointer::kWidth && row >= 0 && row < pointer::kHeight;
      const int want = inShape ? expected(column, row) : kScreenColour;
      ASSERT_EQ(o.at(sx, sy), want) << sx << ", " << sy;
      changed += want != kScreenColour ? 1 : 0;
    }
  }
  EXPECT_GT(changed, 0);
  EXPECT_TRUE(o.guardsUntouched());
}

TEST(PointerShapeTest, ClipsAtEveryEdgeWithoutWritingOutsideThePicture) {
  struct Case {
    int x, y;
  };
  const Case cases[] = {
      {0, 0},     {319, 199},  // the last pixel: only the tip shows
      {319, 100},              // the right edge: only the first column
      {160, 199},              // the bottom edge: only the first row
      {315, 190},              // partly past both
      {-5, -8},                // past the left and top (never from the mouse, but safe)
      {-20, 50},               // wholly outside
      {320, 200}, {1000, -1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    Overlaid o(c.x, c.y);
    EXPECT_TRUE(o.guardsUntouched());
    for (int sy = 0; sy < kScreenHeight; ++sy) {
      for (int sx = 0; sx < kScreenWidth; ++sx) {
        const int column = sx - c.x, row = sy - c.y;
        const bool inShape =
            column >= 0 && column < pointer::kWidth && row >= 0 && row < pointer::kHeight;
        ASSERT_EQ(o.at(sx, sy), inShape ? expected(column, row) : kScreenColour)
            << sx << ", " << sy;
      }
    }
  }
  // No row wraps onto the next: at the right edge, column 0 of the picture
  // keeps the screen's colour.
  Overlaid right(318, 20);
  for (int sy = 0; sy < kScreenHeight; ++sy) EXPECT_EQ(right.at(0, sy), kScreenColour) << sy;
  EXPECT_EQ(right.at(319, 20), kScreenColour);  // the arrow's second column on row 0 is clear
  EXPECT_EQ(right.at(319, 21), kOutline);
}

TEST(PointerShapeTest, WorksOnAnyPixelTypeAndPictureSize) {
  constexpr std::uint32_t b = 0x11223344u, X = 0xFF000000u, o = 0xFFFFFFFFu;
  std::vector<std::uint32_t> picture(5 * 3, b);
  pointer::overlay(std::span<std::uint32_t>(picture), 5, 3, 1, 0, X, o);
  const std::vector<std::uint32_t> want = {
      b, X, b, b, b,  //
      b, X, X, b, b,  //
      b, X, o, X, b,  //
  };
  EXPECT_EQ(picture, want);
}

}  // namespace
}  // namespace trevola::machine

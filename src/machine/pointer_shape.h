#pragma once
// The mouse pointer the driver shows in graphics modes: a white arrow with a
// black outline, hot spot at its tip (the top-left pixel). It is laid over the
// screen when the screen is presented and never enters screen memory.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace trevola::machine::pointer {

// 'X' is the outline, 'o' the fill, '.' lets the screen show through.
inline constexpr std::array<std::string_view, 17> kArrow{{
    "X..........",
    "XX.........",
    "XoX........",
    "XooX.......",
    "XoooX......",
    "XooooX.....",
    "XoooooX....",
    "XooooooX...",
    "XoooooooX..",
    "XooooooooX.",
    "XoooooXXXXX",
    "XooXooX....",
    "XoX.XooX...",
    "XX..XooX...",
    ".....XooX..",
    ".....XooX..",
    "......XX...",
}};

inline constexpr int kHeight = static_cast<int>(kArrow.size());
inline constexpr int kWidth = static_cast<int>(kArrow[0].size());

static_assert([] {
  for (std::string_view row : kArrow) {
    if (static_cast<int>(row.size()) != kWidth) return false;
  }
  return true;
}());

inline constexpr bool isOutline(int x, int y) {
  return kArrow[y][x] == 'X';
}
inline constexpr bool isFill(int x, int y) {
  return kArrow[y][x] == 'o';
}

// Draws the arrow with its hot spot at (hotX, hotY) into a row-major picture of
// width x height pixels, clipped at the picture's edges.
template <typename Pixel>
void overlay(std::span<Pixel> picture, int width, int height, int hotX, int hotY, Pixel outline,
             Pixel fill) {
  for (int row = 0; row < kHeight; ++row) {
    const int y = hotY + row;
    if (y < 0 || y >= height) continue;
    for (int column = 0; column < kWidth; ++column) {
      const int x = hotX + column;
      if (x < 0 || x >= width) continue;
      Pixel& pixel = picture[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x)];
      if (isOutline(column, row)) pixel = outline;
      if (isFill(column, row)) pixel = fill;
    }
  }
}

}  // namespace trevola::machine::pointer

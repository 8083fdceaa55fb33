#pragma once
// The points and inclusive pixel rectangles that every layout table of the
// 320 x 200 screen is written in.

namespace trevola::layout {

struct Point {
  int x = 0;
  int y = 0;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr int width() const { return right - left + 1; }
  constexpr int height() const { return bottom - top + 1; }
  constexpr bool spansX(int x) const { return x >= left && x <= right; }
  constexpr bool spansY(int y) const { return y >= top && y <= bottom; }
  constexpr bool contains(int x, int y) const { return spansX(x) && spansY(y); }
  // The rectangle d pixels in from every edge.
  constexpr Rect inset(int d) const { return {left + d, top + d, right - d, bottom - d}; }
};

// The 8 x 8 font's glyph cell, which a text at scale s draws s times as large.
inline constexpr int kGlyphSize = 8;

// What a text of n characters at scale s covers when drawn from its top-left at.
constexpr Rect textBox(Point at, int characters, int scale) {
  return {at.x, at.y, at.x + characters * kGlyphSize * scale - 1, at.y + kGlyphSize * scale - 1};
}

// The text output's character cells: 8 x 8 pixels, rows and columns counted
// from 1 at the screen's top left. What n characters printed from (row,
// column) cover.
constexpr Rect textCells(int row, int column, int characters) {
  const int left = (column - 1) * kGlyphSize;
  const int top = (row - 1) * kGlyphSize;
  return {left, top, left + characters * kGlyphSize - 1, top + kGlyphSize - 1};
}

}  // namespace trevola::layout

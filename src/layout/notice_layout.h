#pragma once
// The layout of the notice that a file could not be written or read, over the
// middle of the screen: a black box in a frame, a heading at scale 2, then the
// message and a hint at scale 1 on text rows 14 and 16, each centred on the
// text output's 8-pixel character grid. The notice takes any key or button.
// tests/layout pins that every message fits inside the frame.

#include "layout/editor_layout.h"
#include "layout/rect.h"

namespace trevola::layout {

inline constexpr Rect kNoticeBox{16, 68, 303, 135};
inline constexpr int kNoticeHeadingTop = 76;
inline constexpr int kNoticeHeadingScale = 2;
inline constexpr int kNoticeMessageTop = textCells(14, 1, 1).top;
inline constexpr int kNoticeHintTop = textCells(16, 1, 1).top;
inline constexpr int kNoticeTextScale = 1;

// The left of a text of n characters at scale s, centred on the screen's 40
// columns and rounded down to a whole column.
constexpr int centredOnColumns(int characters, int scale) {
  const int columns = kScreen.width() / kGlyphSize - characters * scale;
  return columns / 2 * kGlyphSize;
}

}  // namespace trevola::layout

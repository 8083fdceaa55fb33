#pragma once
// The album screen's layout and its file-name dialog's: every position named
// once, as it is drawn. The album has no hit boxes: the pointer picks a column
// by x alone, and the dialog takes keys only. tests/layout pins how the parts
// fit together.

#include "layout/editor_layout.h"
#include "layout/rect.h"

namespace trevola::layout {

// ------------------------------------------------------------ the album screen

// The current Strip floats at a column under the pointer: every 40 pixels, so
// that the 80-wide Strip can overlap half of its neighbour, and no further
// right than where the editor shows it.
inline constexpr int kAlbumColumnStep = 40;
inline constexpr int kLastAlbumColumn = kStripColumn.left;
// The frame round the Strip at a column.
constexpr Rect albumFrame(int column) {
  return {column, kStripColumn.top, column + kStripColumn.width() - 1, kStripColumn.bottom};
}
// The StripSlot's number over the Strip, at scale 8, from the column's left.
inline constexpr Point kAlbumDigitOffset{15, 70};
inline constexpr int kAlbumDigitScale = 8;

// ------------------------------------------------------------ the album's name dialog

// Rings from the screen's centre, the first larger than the screen, each step
// pixels smaller and in the next colour.
inline constexpr Point kRingCentre{160, 100};
inline constexpr int kFirstRingRadius = 200;
inline constexpr int kRingStep = 13;
inline constexpr int kFirstRingColour = 16;

inline constexpr int kAlbumTextScale = 3;
inline constexpr Rect kAlbumDialogFrame{30, 30, 290, 160};
inline constexpr Point kAlbumTitleText{40, 55};
// The rings behind the name are kept as a block and put back before each
// redraw of the name, so the field covers the longest name.
inline constexpr Rect kAlbumNameField{55, 94, 263, 128};
inline constexpr Point kAlbumNameText{kAlbumNameField.left + 10, kAlbumNameField.top + 6};

}  // namespace trevola::layout
